/*
 * Writes output under a hidden temporary name in the target's folder and renames it over the
 * target on commit. RemovedOnSignal takes the temporary file away if a signal ends the tool first.
 */
#include "privateoutputfile.h"

#include "dumperror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

PrivateOutputFile::PrivateOutputFile(const QString &targetPath)
    : m_targetPath(targetPath)
    , m_temporary(QFileInfo(targetPath)
                      .dir()
                      .filePath(u"."_s + QFileInfo(targetPath).fileName() + u".XXXXXX"_s))
{
    // QTemporaryFile creates the file 0600 whatever the umask.
    if (!m_temporary.open())
        throw DumpError(
            u"o arquivo %1 não pôde ser criado: %2."_s.arg(targetPath, m_temporary.errorString()));
    m_removedOnSignal.emplace(m_temporary.fileName(), RemovedOnSignal::Kind::File);
}

void PrivateOutputFile::commit()
{
    const QByteArray temporary = QFile::encodeName(m_temporary.fileName());
    // fsync comes before rename so the target never names content still unwritten on the disk.
    // After either failure the temporary file stays auto-removed with the object.
    if (::fsync(m_temporary.handle()) != 0 ||
        ::rename(temporary.constData(), QFile::encodeName(m_targetPath).constData()) != 0)
        throw DumpError(u"o arquivo %1 não pôde ser gravado: %2."_s.arg(
            m_targetPath, QString::fromLocal8Bit(std::strerror(errno))));
    // The file now lives under the target's name, so nothing may remove it any more.
    m_temporary.setAutoRemove(false);
    m_removedOnSignal.reset();
}
