#include "localserver.h"

#include "databaseerror.h"
#include "privateumask.h"
#include "readeraccount.h"
#include "schema.h"
#include "settings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const auto serverProgram = QStringLiteral("mariadbd");
const auto installProgram = QStringLiteral("mariadb-install-db");
const auto superuserRoot = QStringLiteral("root");
const int startTimeoutMs = 60000;
const int installTimeoutMs = 120000;
const int stopTimeoutMs = 60000;
const int pollIntervalMs = 100;

QString osUser()
{
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

// Whether a process with this id exists (one of another user counts too).
bool processExists(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// mariadbd sets its own umask from these variables (0660 and 0700 when they are unset),
// so the inherited one alone would leave its log and pid file readable by the group.
QProcessEnvironment serverEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("UMASK"), QStringLiteral("0600"));
    environment.insert(QStringLiteral("UMASK_DIR"), QStringLiteral("0700"));
    return environment;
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

QString refusedUserMessage(const QString &user)
{
    return QStringLiteral("O usuário \"%1\" é um administrador do servidor MariaDB local e "
                          "não pode ser usado pelo Ordivane, que só cria e altera a sua própria "
                          "conta. Indique outro usuário (User) em %2.")
        .arg(user, DatabaseSettings::filePath());
}

// Creates the account `user`@localhost with `password`, or gives the existing one that
// password; answers the account as SQL.
QByteArray setPassword(Connection &admin, const QString &user, const QString &password)
{
    const QByteArray account = admin.quote(user) + "@'localhost'";
    const QByteArray secret = admin.quote(password);
    admin.execute("CREATE USER IF NOT EXISTS " + account + " IDENTIFIED BY " + secret);
    admin.execute("ALTER USER " + account + " IDENTIFIED BY " + secret);
    return account;
}

} // namespace

LocalServerError::LocalServerError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

LocalServerError LocalServerError::startFailed(const QString &logFile, const QString &reason)
{
    return LocalServerError(startFailedMessage(logFile, reason));
}

LocalServer::LocalServer(const QString &folder, const QStringList &programDirs)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
    , m_programDirs(programDirs.isEmpty() ? defaultProgramDirs() : programDirs)
    , m_registration(registrationPath())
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
QString LocalServer::startLockPath() const
{
    return m_folder + QStringLiteral("/ordivane.lock");
}
QString LocalServer::registrationPath() const
{
    return m_folder + QStringLiteral("/ordivane.copies");
}
QString LocalServer::readerSecretPath() const
{
    return m_folder + QStringLiteral("/leitura.senha");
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

bool LocalServer::isServerProcess(qint64 pid) const
{
    if (pid <= 0)
        return false;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    return QFileInfo(QFile::decodeName(arguments.first())).fileName() == serverProgram &&
           arguments.contains(QFile::encodeName(QStringLiteral("--datadir=") + dataDir()));
}

void LocalServer::fail(const QString &reason) const
{
    // Put the reason into the log too, so the log tells the whole story.
    QFile log(logFilePath());
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) +
                   QStringLiteral(" Ordivane: ") + reason + u'\n')
                      .toUtf8());
    throw LocalServerError::startFailed(logFilePath(), reason);
}

QString LocalServer::findProgram(const QString &name) const
{
    const QString path = QStandardPaths::findExecutable(name, m_programDirs);
    if (path.isEmpty())
        fail(QStringLiteral("O programa %1 não foi encontrado.").arg(name));
    return path;
}

void LocalServer::refuseSuperuser(const QString &user) const
{
    // The server's superusers log in through the socket without a password; giving one of
    // them the settings' password would open the whole server to that password.
    if (user == osUser() || user == superuserRoot)
        throw LocalServerError(refusedUserMessage(user));
}

ConnectionParams LocalServer::start(const DatabaseSettings &settings)
{
    refuseSuperuser(settings.user);
    refuseSuperuser(ReaderAccount::name(settings.user));
    ensureRunning();
    QString readerPassword;
    try {
        readerPassword = readerSecret();
        createDatabase(settings, readerPassword);
    } catch (...) {
        stopIfLastCopy();
        throw;
    }

    ConnectionParams params;
    params.socket = socketPath();
    params.database = settings.name;
    params.user = settings.user;
    params.password = settings.password;
    m_readerParams = params;
    m_readerParams.user = ReaderAccount::name(settings.user);
    m_readerParams.password = readerPassword;
    return params;
}

void LocalServer::prepareFolder() const
{
    const QByteArray path = QFile::encodeName(m_folder);
    if (!QDir().mkpath(QFileInfo(m_folder).path()) ||
        (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        fail(QStringLiteral("A pasta %1 não pôde ser criada.").arg(m_folder));
    // A wider mode (an earlier version made the folder 0755) is narrowed at every start.
    struct stat status;
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() ||
        ((status.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0))
        fail(QStringLiteral("A pasta %1 não pôde ser reservada a este usuário (modo 0700).")
                 .arg(m_folder));
}

void LocalServer::ensureRunning()
{
    const PrivateUmask privateFiles;
    prepareFolder();
    ::chmod(QFile::encodeName(logFilePath()).constData(), 0600); // an older log, if any
    FileLock startLock(startLockPath());
    if (!startLock.lock(FileLock::Mode::Exclusive))
        fail(QStringLiteral("O arquivo %1 não pôde ser bloqueado.").arg(startLockPath()));

    if (!isRunning()) {
        // A server of this folder that does not answer yet may be recovering after a
        // crash: give it its time rather than start a second one on the same data.
        const qint64 pid = serverPid();
        if (!isServerProcess(pid) || !waitUntilAnswering(pid)) {
            initialiseDataDir();
            launchServer();
        }
    }
    // mariadbd makes its socket 0777 whatever the umask; the folder keeps others out, and
    // the socket's own mode is narrowed as well.
    ::chmod(QFile::encodeName(socketPath()).constData(), 0600);
    if (!m_registration.isLocked() && !m_registration.lock(FileLock::Mode::Shared))
        fail(QStringLiteral("O arquivo %1 não pôde ser bloqueado.").arg(registrationPath()));
}

void LocalServer::restartWhenLost(Connection &connection)
{
    const ConnectionParams &params = connection.params();
    if (params.host.isEmpty() && params.socket == socketPath())
        connection.setServerLostHandler([this] { ensureRunning(); });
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
    install.setProcessEnvironment(serverEnvironment());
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
        // A half-made data folder would pass for an initialised one at the next start. No
        // other copy is filling it: they all wait for the start lock this copy holds.
        QDir(dataDir()).removeRecursively();
        fail(QStringLiteral("A preparação da pasta de dados (%1) falhou.").arg(installProgram));
    }
}

void LocalServer::launchServer()
{
    // The file names no server of ours (checked by the caller): a stale hint.
    QFile::remove(pidFilePath());
    QProcess server;
    server.setProgram(findProgram(serverProgram));
    server.setArguments(
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
         QStringLiteral("--socket=") + socketPath(), QStringLiteral("--pid-file=") + pidFilePath(),
         QStringLiteral("--log-error=") + logFilePath(), QStringLiteral("--skip-networking"),
         QStringLiteral("--user=") + osUser()});
    server.setProcessEnvironment(serverEnvironment());
    // Detached: the server gets a session of its own, so a terminal's Ctrl+C aimed at the
    // application does not reach it; it is stopped by its PID instead.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(logFilePath(), QIODevice::Append);
    server.setStandardErrorFile(logFilePath(), QIODevice::Append);
    qint64 pid = 0;
    if (!server.startDetached(&pid))
        fail(QStringLiteral("O programa %1 não pôde ser executado.").arg(serverProgram));
    if (!waitUntilAnswering(pid))
        fail(QStringLiteral("O servidor terminou durante o início."));
}

bool LocalServer::waitUntilAnswering(qint64 pid)
{
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!deadline.hasExpired()) {
        if (isRunning())
            return true;
        if (!processExists(pid))
            return false;
        QThread::msleep(pollIntervalMs);
    }
    if (isServerProcess(pid))
        ::kill(pid_t(pid), SIGTERM);
    fail(QStringLiteral("O servidor não respondeu em %1 segundos.").arg(startTimeoutMs / 1000));
}

void LocalServer::createDatabase(const DatabaseSettings &settings, const QString &readerPassword)
{
    Connection admin;
    admin.setParams(superuserParams());
    const QByteArray database = Connection::quoteIdentifier(settings.name.toUtf8());
    const QString reader = ReaderAccount::name(settings.user);
    admin.execute("CREATE DATABASE IF NOT EXISTS " + database +
                  " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    // Both accounts are checked before either is touched.
    refuseForeignAccount(admin, settings.user, false);
    refuseForeignAccount(admin, reader, true);
    // The server is ours alone: the user follows the settings file, so a password changed
    // there keeps working instead of locking the application out.
    const QByteArray account = setPassword(admin, settings.user, settings.password);
    admin.execute("GRANT ALL PRIVILEGES ON " + database + ".* TO " + account);
    setPassword(admin, reader, readerPassword);

    ConnectionParams onDatabase = superuserParams();
    onDatabase.database = settings.name;
    admin.setParams(onDatabase);
    Schema::migrate(admin);
    ReaderAccount::grantReading(admin, settings.name, reader);
}

void LocalServer::refuseForeignAccount(Connection &admin, const QString &user, bool readsOnly) const
{
    // Only the application's own accounts are altered: ones it made, logging in by password
    // and holding no right on the whole server. Any other is the server's or the user's.
    const QByteArray name = admin.quote(user);
    const QByteArray ofAccount = " WHERE User = " + name + " AND Host = 'localhost'";
    QByteArray count = "(SELECT COUNT(*) FROM mysql.global_priv" + ofAccount +
                       " AND (JSON_VALUE(Priv, '$.access') <> 0"
                       " OR JSON_VALUE(Priv, '$.plugin') <> 'mysql_native_password'"
                       " OR JSON_CONTAINS(Priv, 'true', '$.account_locked')))";
    // The read-only account holds nothing but the column and table reads it is given.
    if (readsOnly)
        count += " + (SELECT COUNT(*) FROM mysql.db" + ofAccount +
                 ") + (SELECT COUNT(*) FROM mysql.tables_priv" + ofAccount +
                 " AND Table_priv NOT IN ('', 'Select')) + (SELECT COUNT(*) FROM "
                 "mysql.columns_priv" +
                 ofAccount +
                 " AND Column_priv <> 'Select') + (SELECT COUNT(*) FROM mysql.procs_priv" +
                 ofAccount + ") + (SELECT COUNT(*) FROM mysql.proxies_priv" + ofAccount +
                 ") + (SELECT COUNT(*) FROM mysql.roles_mapping" + ofAccount + ')';
    if (admin.query("SELECT " + count)->value(0, 0).view() != "0")
        throw LocalServerError(refusedUserMessage(user));
}

QString LocalServer::readerSecret()
{
    // Under the start lock: two copies starting at once find or make one secret, and a
    // second copy never changes the password of the first one's report connection.
    const PrivateUmask privateFiles;
    FileLock startLock(startLockPath());
    if (!startLock.lock(FileLock::Mode::Exclusive))
        fail(QStringLiteral("O arquivo %1 não pôde ser bloqueado.").arg(startLockPath()));
    const QString secret = ReaderAccount::secret(readerSecretPath());
    if (secret.isEmpty())
        fail(QStringLiteral("O arquivo %1 não pôde ser gravado.").arg(readerSecretPath()));
    return secret;
}

void LocalServer::grantReading()
{
    Connection admin;
    admin.setParams(superuserParams());
    ReaderAccount::grantReading(admin, m_readerParams.database, m_readerParams.user);
}

bool LocalServer::stopIfLastCopy()
{
    if (!m_registration.isLocked())
        return false;
    // Under the start lock: no copy registers meanwhile, so none finds the server going.
    FileLock startLock(startLockPath());
    const bool serialised = startLock.lock(FileLock::Mode::Exclusive);
    m_registration.unlock();
    if (!serialised || !m_registration.tryLock(FileLock::Mode::Exclusive))
        return false; // another copy is still registered
    const bool stopped = stopServer();
    m_registration.unlock();
    return stopped;
}

bool LocalServer::stopServer()
{
    const qint64 pid = serverPid();
    if (!isServerProcess(pid) || ::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    const QDeadlineTimer deadline(stopTimeoutMs);
    while (processExists(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollIntervalMs);
    }
    return true;
}
