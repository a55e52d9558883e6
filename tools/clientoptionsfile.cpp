#include "clientoptionsfile.h"

#include "dumperror.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A value in double quotes, as the client programs read it back: they turn the escapes of
// backslash, quote, line breaks and tab into the characters, and a # inside quotes is part
// of the value rather than a comment.
QByteArray quotedValue(const QString &value)
{
    QByteArray quoted = "\"";
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + '"';
}

QByteArray optionsText(const ConnectionParams &params)
{
    // An empty host is the local server through the socket, as for the client library;
    // naming it keeps the programs from taking a host from their environment (MYSQL_HOST).
    QByteArray text =
        "[client]\nhost=" + quotedValue(params.host.isEmpty() ? u"localhost"_s : params.host) +
        "\nport=" + QByteArray::number(params.port) + '\n';
    if (!params.socket.isEmpty())
        text += "socket=" + quotedValue(params.socket) + '\n';
    // Options both programs take: mariadb-dump stops at one it does not know (connect-timeout).
    text += "user=" + quotedValue(params.user) + "\npassword=" + quotedValue(params.password) +
            "\ndefault-character-set=utf8mb4\n";
    return text;
}

} // namespace

ClientOptionsFile::ClientOptionsFile(const ConnectionParams &params)
    : m_folder(QDir::tempPath() + u"/ordivane-admin-XXXXXX"_s)
    , m_folderRemovedOnSignal(m_folder.path(), RemovedOnSignal::Kind::Folder)
    , m_fileRemovedOnSignal(filePath(), RemovedOnSignal::Kind::File)
{
    QFile file(filePath());
    // Created 0600 in a 0700 folder: no moment in which another account could open it.
    if (!m_folder.isValid() ||
        !file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(optionsText(params)) < 0 || !file.flush())
        throw DumpError(u"o arquivo de opções do cliente MariaDB não pôde ser gravado em %1."_s.arg(
            QDir::tempPath()));
}

QString ClientOptionsFile::argument() const
{
    return u"--defaults-file="_s + filePath();
}

QString ClientOptionsFile::filePath() const
{
    return m_folder.filePath(u"client.cnf"_s);
}
