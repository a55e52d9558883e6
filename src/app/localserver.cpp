#include "localserver.h"

#include "databaseerror.h"
#include "schema.h"
#include "settings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

const auto serverProgram = QStringLiteral("mariadbd");
const auto installProgram = QStringLiteral("mariadb-install-db");
const int startTimeoutMs = 60000;
const int installTimeoutMs = 120000;
const int stopTimeoutMs = 60000;
const int pollIntervalMs = 100;

QString osUser()
{
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString startFailedMessage(const QString &logFile, const QString &reason)
{
    QString message = QStringLiteral("Não foi possível iniciar o servidor MariaDB local. "
                                     "Veja o registro em %1.")
                          .arg(logFile);
    if (!reason.isEmpty())
        message += u'\n' + reason;
    return message;
}

} // namespace

LocalServerError::LocalServerError(const QString &logFile, const QString &reason)
    : std::runtime_error(startFailedMessage(logFile, reason).toStdString())
    , m_message(startFailedMessage(logFile, reason))
{
}

LocalServer::LocalServer(const QString &folder, const QStringList &programDirs)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
    , m_programDirs(programDirs.isEmpty() ? defaultProgramDirs() : programDirs)
{
}

QString LocalServer::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Ordivane");
}

QStringList LocalServer::defaultProgramDirs()
{
    QStringList dirs = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    dirs << QStringLiteral("/usr/local/sbin") << QStringLiteral("/usr/sbin")
         << QStringLiteral("/sbin");
    return dirs;
}

QString LocalServer::dataDir() const
{
    return m_folder + QStringLiteral("/data");
}
QString LocalServer::socketPath() const
{
    return m_folder + QStringLiteral("/mariadb.sock");
}
QString LocalServer::pidFilePath() const
{
    return m_folder + QStringLiteral("/mariadb.pid");
}
QString LocalServer::logFilePath() const
{
    return m_folder + QStringLiteral("/mariadb.log");
}

ConnectionParams LocalServer::superuserParams() const
{
    ConnectionParams params;
    params.socket = socketPath();
    params.user = osUser();
    return params;
}

bool LocalServer::isRunning() const
{
    Connection probe;
    probe.setParams(superuserParams());
    try {
        probe.open();
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

qint64 LocalServer::serverPid() const
{
    QFile file(pidFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

void LocalServer::fail(const QString &reason) const
{
    // Put the reason into the log too, so the log tells the whole story.
    QFile log(logFilePath());
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) +
                   QStringLiteral(" Ordivane: ") + reason + u'\n')
                      .toUtf8());
    throw LocalServerError(logFilePath(), reason);
}

QString LocalServer::findProgram(const QString &name) const
{
    const QString path = QStandardPaths::findExecutable(name, m_programDirs);
    if (path.isEmpty())
        fail(QStringLiteral("O programa %1 não foi encontrado.").arg(name));
    return path;
}

ConnectionParams LocalServer::start(const DatabaseSettings &settings)
{
    if (!QDir().mkpath(m_folder))
        fail(QStringLiteral("A pasta %1 não pôde ser criada.").arg(m_folder));
    if (!isRunning()) {
        const qint64 pid = serverPid();
        if (processAlive(pid)) {
            // Another copy has just started the server; wait for it rather than start a
            // second one on the same data folder.
            waitUntilAnswering(pid);
        } else {
            initialiseDataDir();
            launchServer();
        }
    }
    createDatabase(settings);
    m_user = settings.user;

    ConnectionParams params;
    params.socket = socketPath();
    params.database = settings.name;
    params.user = settings.user;
    params.password = settings.password;
    return params;
}

void LocalServer::initialiseDataDir()
{
    if (QDir(dataDir() + QStringLiteral("/mysql")).exists())
        return;
    QProcess install;
    install.setProgram(findProgram(installProgram));
    const QString user = osUser();
    install.setArguments({QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
                          QStringLiteral("--user=") + user,
                          QStringLiteral("--auth-root-authentication-method=socket"),
                          QStringLiteral("--auth-root-socket-user=") + user,
                          QStringLiteral("--skip-test-db")});
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.setStandardOutputFile(logFilePath(), QIODevice::Append);
    install.setStandardInputFile(QProcess::nullDevice());
    install.start();
    if (!install.waitForStarted())
        fail(QStringLiteral("O programa %1 não pôde ser executado.").arg(installProgram));
    if (!install.waitForFinished(installTimeoutMs) ||
        install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        install.kill();
        install.waitForFinished();
        // A half-made data folder would pass for an initialised one at the next start.
        QDir(dataDir()).removeRecursively();
        fail(QStringLiteral("A preparação da pasta de dados (%1) falhou.").arg(installProgram));
    }
}

void LocalServer::launchServer()
{
    QProcess server;
    server.setProgram(findProgram(serverProgram));
    server.setArguments(
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
         QStringLiteral("--socket=") + socketPath(), QStringLiteral("--pid-file=") + pidFilePath(),
         QStringLiteral("--log-error=") + logFilePath(), QStringLiteral("--skip-networking"),
         QStringLiteral("--user=") + osUser()});
    // Detached: the server gets a session of its own, so a terminal's Ctrl+C aimed at the
    // application does not reach it; it is stopped by its PID instead.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(logFilePath(), QIODevice::Append);
    server.setStandardErrorFile(logFilePath(), QIODevice::Append);
    qint64 pid = 0;
    if (!server.startDetached(&pid))
        fail(QStringLiteral("O programa %1 não pôde ser executado.").arg(serverProgram));
    waitUntilAnswering(pid);
}

void LocalServer::waitUntilAnswering(qint64 pid)
{
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (isRunning())
            return;
        if (!processAlive(pid)) {
            // It may have lost the race to a server that another copy started meanwhile.
            if (isRunning())
                return;
            fail(QStringLiteral("O servidor terminou durante o início."));
        }
        QThread::msleep(pollIntervalMs);
    }
    ::kill(pid_t(pid), SIGTERM);
    fail(QStringLiteral("O servidor não respondeu em %1 segundos.").arg(startTimeoutMs / 1000));
}

void LocalServer::createDatabase(const DatabaseSettings &settings)
{
    Connection admin;
    admin.setParams(superuserParams());
    const QByteArray database = Connection::quoteIdentifier(settings.name.toUtf8());
    const QByteArray account = admin.quote(settings.user) + "@'localhost'";
    admin.execute("CREATE DATABASE IF NOT EXISTS " + database +
                  " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    // The server is ours alone: the user follows the settings file, so a password changed
    // there keeps working instead of locking the application out.
    const QByteArray password = admin.quote(settings.password);
    admin.execute("CREATE USER IF NOT EXISTS " + account + " IDENTIFIED BY " + password);
    admin.execute("ALTER USER " + account + " IDENTIFIED BY " + password);
    admin.execute("GRANT ALL PRIVILEGES ON " + database + ".* TO " + account);

    ConnectionParams onDatabase = superuserParams();
    onDatabase.database = settings.name;
    admin.setParams(onDatabase);
    Schema::migrate(admin);
}

bool LocalServer::stopIfLastClient(Connection *ours)
{
    if (m_user.isEmpty())
        return false;
    try {
        QByteArray exceptOurs;
        if (ours && ours->isOpen())
            exceptOurs = " AND ID <> " +
                         ours->query("SELECT CONNECTION_ID()")->value(0, 0).view().toByteArray();
        Connection admin;
        admin.setParams(superuserParams());
        const auto others =
            admin.query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = " +
                        admin.quote(m_user) + exceptOurs);
        if (others->value(0, 0).view() != "0")
            return false;
    } catch (const DatabaseError &) {
        return false; // not answering: nothing of ours to stop
    }

    const qint64 pid = serverPid();
    if (!processAlive(pid) || ::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    const QDeadlineTimer deadline(stopTimeoutMs);
    while (processAlive(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollIntervalMs);
    }
    return true;
}
