#pragma once

#include <QString>

// While it lives, a file or an empty folder that goes should SIGINT, SIGTERM or SIGHUP end
// the tool (Ctrl+C, cron's time limit): what a command keeps only while it runs, a backup
// half written or the options file that holds the password, does not stay behind. The
// signal then ends the tool as it would have. A few at a time (see `removals` in the source);
// made and dropped on the main thread.
class RemovedOnSignal {
public:
    enum class Kind { File, Folder };

    RemovedOnSignal(const QString &path, Kind kind);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

private:
    int m_slot = -1; // -1: the path did not fit, and is left to the object's owner
};
