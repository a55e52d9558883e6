#pragma once

#include <QString>

// An advisory lock (flock) on a file, held until unlock() or destruction. Processes that
// lock the same file coordinate through it; the kernel releases the lock of a process that
// ends, so a crashed holder leaves no stale lock behind.
//
// The file is opened close-on-exec: a program started while the lock is held (the server)
// must not inherit it, or the lock would outlive this process.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Creates the file (mode 0600) when it is missing; locks nothing yet.
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits until the lock is granted. False when the file cannot be opened or locked.
    bool lock(Mode mode);
    // Takes the lock only when no other holder is in the way; never waits.
    bool tryLock(Mode mode);
    void unlock();
    bool isLocked() const { return m_locked; }

private:
    bool acquire(int operation);

    QString m_path;
    int m_fd = -1;
    bool m_locked = false;
};
