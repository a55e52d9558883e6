#include "linkedpicture_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

bool isWebAddress(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // "C:\..." is a drive, not a scheme: one letter before the colon.
    return scheme.match(link).hasMatch();
}

bool isNetworkShare(const QString &link)
{
    return link.startsWith(u"\\\\") || link.startsWith(u"//");
}

bool isWindowsDrivePath(const QString &link)
{
    return link.size() >= 2 && link.at(0).isLetter() && link.at(1) == u':';
}

} // namespace

LinkedPictureFile locateLinkedPicture(const QString &link, const QString &templateFolder)
{
    if (isNetworkShare(link))
        return {{},
                QStringLiteral("the picture \"%1\" is on a network share, which is not followed")
                    .arg(link)};
    if (isWindowsDrivePath(link))
        return {{},
                QStringLiteral("the picture file \"%1\" is a path of another system").arg(link)};
    if (isWebAddress(link))
        return {
            {},
            QStringLiteral("the picture \"%1\" is not a local file, and is not fetched").arg(link)};
    // Templates made on Windows write relative links with backslashes.
    const QString local = QDir::fromNativeSeparators(QString(link).replace(u'\\', u'/'));
    if (QDir::isRelativePath(local) && templateFolder.isEmpty())
        return {{},
                QStringLiteral("the picture file \"%1\" is relative to a template folder this "
                               "template does not have")
                    .arg(link)};
    const QFileInfo file(QDir(templateFolder).absoluteFilePath(local));
    if (!file.exists())
        return {{}, QStringLiteral("the picture file \"%1\" was not found").arg(link)};
    if (!file.isFile())
        return {{}, QStringLiteral("\"%1\" is not a picture file").arg(link)};
    return {file.absoluteFilePath(), {}};
}

std::optional<QByteArray> readLinkedPicture(const QString &path)
{
    // Opened without waiting and checked on the open file: the name may have become a pipe
    // since it was looked up, and opening a pipe would wait for a writer for ever.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    QFile file;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    if (file.size() > maxLinkedPictureBytes)
        return std::nullopt;
    QByteArray bytes = file.read(maxLinkedPictureBytes + 1);
    if (bytes.size() != file.size())
        return std::nullopt;
    return bytes;
}

} // namespace report
