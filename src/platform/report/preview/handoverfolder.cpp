#include "handoverfolder.h"

#include "report/output/outputerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

const QString lockName = u"lock"_s;

int openFile(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

[[noreturn]] void failToMake(const QString &where)
{
    throw OutputError(u"Cannot make a private folder in %1: %2"_s.arg(
        QDir::toNativeSeparators(where), QString::fromLocal8Bit(std::strerror(errno))));
}

// A new folder (0700) named from `pattern` with six random characters in place of XXXXXX.
QString makeUniqueFolder(const QString &pattern)
{
    QByteArray path = QFile::encodeName(pattern);
    if (!::mkdtemp(path.data()))
        failToMake(QFileInfo(pattern).path());
    return QFile::decodeName(path);
}

// The root's lock, held while a copy makes its folder or looks for leftovers.
class RootLock {
public:
    explicit RootLock(const QString &root)
        : m_fd(openFile(QDir(root).filePath(lockName), O_RDWR | O_CREAT))
    {
        if (m_fd < 0)
            failToMake(root);
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~RootLock() { ::close(m_fd); }
    RootLock(const RootLock &) = delete;
    RootLock &operator=(const RootLock &) = delete;

private:
    int m_fd;
};

// The runtime folder is the OS account's alone (Qt checks its owner and permissions, and gives
// none when they are wrong); the root is the program's own in it.
QString runtimeRoot()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(QCoreApplication::applicationName() + u"-reports"_s);
}

} // namespace

HandOverFolder::HandOverFolder(QString root)
    : m_root(std::move(root))
{
    if (m_root.isEmpty() || !QDir().mkpath(m_root))
        return;
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    try {
        removeLeftovers();
    } catch (const OutputError &) {
        // Nothing is left over where nothing can be locked; newFolder() says why.
    }
}

HandOverFolder::~HandOverFolder()
{
    if (m_own.isEmpty())
        return;
    // Removed before the lock goes: a copy looking for leftovers meanwhile leaves it alone.
    QDir(m_own).removeRecursively();
    ::close(m_ownLock);
}

void HandOverFolder::removeLeftovers()
{
    const RootLock locked(m_root);
    const QFileInfoList folders = QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                             QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &folder : folders) {
        // Every copy's folder has its lock file from the moment others can see it.
        const int lock = openFile(QDir(folder.filePath()).filePath(lockName), O_RDWR);
        const bool ended = lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        if (ended)
            QDir(folder.filePath()).removeRecursively();
        if (lock >= 0)
            ::close(lock);
    }
}

QString HandOverFolder::newFolder()
{
    if (m_root.isEmpty())
        throw OutputError(u"There is no private folder for temporary files"_s);
    if (m_own.isEmpty()) {
        const RootLock locked(m_root);
        const QString own = makeUniqueFolder(
            QDir(m_root).filePath(u"%1-XXXXXX"_s.arg(QCoreApplication::applicationPid())));
        const int lock = openFile(QDir(own).filePath(lockName), O_RDWR | O_CREAT | O_EXCL);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            if (lock >= 0)
                ::close(lock);
            QDir(own).removeRecursively();
            errno = reason;
            failToMake(m_root);
        }
        m_own = own;
        m_ownLock = lock;
    }
    return makeUniqueFolder(QDir(m_own).filePath(u"XXXXXX"_s));
}

HandOverFolder &HandOverFolder::forThisProcess()
{
    static HandOverFolder folder(runtimeRoot());
    return folder;
}

} // namespace report
