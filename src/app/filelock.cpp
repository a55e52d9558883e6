/*
 * Wraps flock on a descriptor opened on the first lock attempt and kept until destruction; unlock
 * releases the lock but leaves the file open for the next attempt.
 */
#include "filelock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString &path)
    : m_path(path)
{
}

FileLock::~FileLock()
{
    unlock();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileLock::lock(Mode mode)
{
    return acquire(mode == Mode::Shared ? LOCK_SH : LOCK_EX);
}

bool FileLock::tryLock(Mode mode)
{
    return acquire((mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
}

bool FileLock::acquire(int operation)
{
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    int result;
    // An flock interrupted by a signal before the lock is granted is retried, not reported as a
    // failure.
    do {
        result = ::flock(m_fd, operation);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    return m_locked;
}

void FileLock::unlock()
{
    if (m_locked)
        ::flock(m_fd, LOCK_UN);
    m_locked = false;
}
