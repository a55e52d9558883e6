#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application as its "Sair" command does when SIGTERM or SIGINT arrives:
// QCoreApplication::exit(0), then main's normal end (which stops the private server when
// this is its last copy). The signal handler only writes a byte to a socket pair, the one
// kind of work a handler may do safely; the event loop reads it and ends the run.
//
// One instance at a time; it restores the default handlers when destroyed.
class ExitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit ExitOnSignal(QObject *parent = nullptr);
    ~ExitOnSignal() override;

    // Whether a signal has asked the run to end. exit() does nothing while no event loop
    // runs, so start-up asks this before it enters the main loop.
    bool requested() const { return m_requested; }

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
