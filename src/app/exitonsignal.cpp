/*
 * Turns SIGTERM and SIGINT into an orderly exit. The handler writes a byte into a non-blocking
 * socket pair, and a QSocketNotifier on the other end wakes the event loop. readSignal then drains
 * the bytes, sets the request flag and calls QCoreApplication::exit(0).
 */
#include "exitonsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int handledSignals[] = {SIGTERM, SIGINT};
int signalSockets[2] = {-1, -1}; // the handler writes to [0], the event loop reads [1]

void onSignal(int)
{
    // write may change errno; restoring it leaves the interrupted code's errno as it was.
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: when bytes are already waiting, one more changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

ExitOnSignal::ExitOnSignal(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
        qFatal("ExitOnSignal: socketpair failed");
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitOnSignal::readSignal);
    setHandler(onSignal);
}

ExitOnSignal::~ExitOnSignal()
{
    // The default handlers return before the sockets close, so a late signal never writes to a
    // closed descriptor.
    setHandler(SIG_DFL);
    delete m_notifier;
    for (int &socket : signalSockets) {
        ::close(socket);
        socket = -1;
    }
}

void ExitOnSignal::readSignal()
{
    char bytes[16];
    // Reads until the non-blocking socket is empty, so bytes from several signals trigger one
    // exit.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    m_requested = true;
    QCoreApplication::exit(0);
}
