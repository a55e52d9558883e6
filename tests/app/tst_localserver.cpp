#include "admintool.h"
#include "connection.h"
#include "databaseerror.h"
#include "dataset.h"
#include "localserver.h"
#include "schema.h"
#include "settings.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const auto nobody = QStringLiteral("65534");

bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QString osUser()
{
    return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
}

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// Other users are simulated by switching to `nobody`, which only root may do.
bool canSwitchUsers()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// Whether process `pid` has `path` open.
bool holdsFile(qint64 pid, const QString &path)
{
    const QFileInfoList descriptors =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::AllEntries | QDir::System);
    return std::any_of(descriptors.begin(), descriptors.end(), [&](const QFileInfo &descriptor) {
        return descriptor.symLinkTarget() == path;
    });
}

// The arguments of setpriv that run `program` as the user nobody.
QStringList asNobody(const QStringList &program)
{
    return QStringList{QStringLiteral("--reuid=") + nobody, QStringLiteral("--regid=") + nobody,
                       QStringLiteral("--clear-groups")} +
           program;
}

QString scalar(Connection &connection, const QByteArray &sql)
{
    const auto result = connection.query(sql);
    return QString::fromUtf8(result->value(0, 0).view().toByteArray());
}

// What `sql` answers, or its error as "error: …": a refused statement then fails a
// comparison instead of ending the test executable before it stops its server.
QString answerOf(Connection &connection, const QByteArray &sql)
{
    try {
        return scalar(connection, sql);
    } catch (const DatabaseError &error) {
        return QStringLiteral("error: ") + error.message();
    }
}

// Runs a statement that returns no rows; answers its error, empty when it ran.
QString errorOf(Connection &connection, const QByteArray &sql)
{
    try {
        connection.execute(sql);
        return {};
    } catch (const DatabaseError &error) {
        return error.message();
    }
}

} // namespace

// The private local server, started by this test in a folder of its own (not the
// fixture's server). The cases run in order on one server: first start, privacy, reuse by
// a second object and by a second process, then stopping by the last copy; then starts of
// stopped servers (concurrent, with a stale pid file) and the application itself.
class TestLocalServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartCreatesDatabaseUserAndSchema();
    void everyFileIsPrivate();
    void otherUsersAreShutOut();
    void secondStartReusesTheRunningServer();
    void readerReadsNoSecret_data();
    void readerReadsNoSecret();
    void readerSurvivesASecondCopy();
    void tablesMadeLaterAreReadable();
    void reportOnThePrivateServerReadsNoPassword();
    void startFollowsAChangedPassword();
    void refusesAccountsNotItsOwn_data();
    void refusesAccountsNotItsOwn();
    void restartsAServerFoundGone();
    void secondProcessReusesTheRunningServer();
    void backupAndRestoreOnThePrivateServer();
    void stopWaitsForTheLastCopy();
    void toolAloneStartsAndStopsTheServer();
    void concurrentFirstStartsBothSucceed();
    void stalePidFileIsReplaced_data();
    void stalePidFileIsReplaced();
    void terminatedApplicationEndsLikeSair_data();
    void terminatedApplicationEndsLikeSair();
    void reportsAServerThatCannotStart_data();
    void reportsAServerThatCannotStart();

private:
    // Runs the mariadb client as nobody against the server, with the configured user and
    // password; answers its result.
    AdminTool::Result connectAsNobody() const;

    QTemporaryDir m_home;
    // The tool as a second process on the same folders as m_server.
    const AdminTool m_tool{m_home.filePath(QStringLiteral("config")),
                           m_home.filePath(QStringLiteral("data"))};
    DatabaseSettings m_settings;
    std::optional<LocalServer> m_server;
    ConnectionParams m_params;
    Connection m_app;
    qint64 m_pid = 0;
};

void TestLocalServer::initTestCase()
{
    QVERIFY(m_home.isValid());
    // A temporary folder is 0700 itself; open it and the data home in it to everyone,
    // so that only the server's own folder can keep another user out.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("data")));
    QVERIFY(QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadOther |
                                                     QFile::ExeOther));
    QSettings empty(m_home.filePath(QStringLiteral("empty.conf")), QSettings::IniFormat);
    m_settings = DatabaseSettings::load(empty);
    // Quotes and backslashes must reach the server intact: the password is escaped by the
    // client library, never by hand.
    m_settings.password = QStringLiteral("s3nh@'com\\aspas\"ç");
    m_tool.writeDatabaseSettings({{QStringLiteral("Password"), m_settings.password}});
    m_server.emplace(m_home.filePath(QStringLiteral("data/Ordivane")));
    m_params = m_server->start(m_settings);
    m_pid = m_server->serverPid();
    m_app.setParams(m_params);
}

void TestLocalServer::cleanupTestCase()
{
    m_app.close();
    // A failed case may leave a server running in either folder.
    for (const QString &folder : {m_home.filePath(QStringLiteral("data/Ordivane")),
                                  m_home.filePath(QStringLiteral("twin/Ordivane"))}) {
        const LocalServer server(folder);
        const qint64 pid = server.serverPid();
        if (server.isServerProcess(pid)) {
            ::kill(pid_t(pid), SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 60000);
        }
    }
}

void TestLocalServer::firstStartCreatesDatabaseUserAndSchema()
{
    QVERIFY(QFile::exists(m_server->dataDir() + QStringLiteral("/mysql")));
    QVERIFY(processAlive(m_pid));
    QCOMPARE(m_params.socket, m_server->socketPath());
    QVERIFY(m_params.host.isEmpty());

    QCOMPARE(scalar(m_app, "SELECT CURRENT_USER()"), QStringLiteral("ordivaneteste@localhost"));
    QCOMPARE(scalar(m_app, "SELECT DATABASE()"), QStringLiteral("ordivaneteste"));
    QCOMPARE(scalar(m_app, "SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                           "WHERE SCHEMA_NAME = 'ordivaneteste'"),
             QStringLiteral("utf8mb4"));
    QCOMPARE(Schema::currentVersion(m_app), Schema::latestVersion());
    QCOMPARE(scalar(m_app, "SELECT @@skip_networking"), QStringLiteral("1"));
}

void TestLocalServer::everyFileIsPrivate()
{
    QCOMPARE(modeOf(m_server->folder()), mode_t(0700));
    // mariadbd would make its socket 0777 and its log and data files 0660 on its own.
    QStringList checked;
    QDirIterator entries(m_server->folder(),
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        checked << path;
        QVERIFY2((modeOf(path) & 077) == 0,
                 qPrintable(QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 4, 8)));
    }
    for (const QString &path : {m_server->socketPath(), m_server->logFilePath(),
                                m_server->pidFilePath(), m_server->dataDir()})
        QVERIFY2(checked.contains(path), qPrintable(path));
}

AdminTool::Result TestLocalServer::connectAsNobody() const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), m_settings.password); // not in ps
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("setpriv"),
                 asNobody({QStringLiteral("mariadb"), QStringLiteral("--no-defaults"),
                           QStringLiteral("--socket=") + m_server->socketPath(),
                           QStringLiteral("--user=") + m_settings.user, QStringLiteral("--batch"),
                           QStringLiteral("--skip-column-names"),
                           QStringLiteral("--execute=SELECT CURRENT_USER()")}));
    client.closeWriteChannel();
    return AdminTool::finish(client);
}

// Another OS user who knows the configured password still cannot reach the server: its
// folder lets nobody else through to the socket.
void TestLocalServer::otherUsersAreShutOut()
{
    if (!canSwitchUsers())
        QSKIP("another OS user is simulated with setpriv, which needs root: run the tests as "
              "root to check that other users cannot reach the server");
    const QByteArray socket = QFile::encodeName(m_server->socketPath());
    const QByteArray folder = QFile::encodeName(m_server->folder());
    const QString permissionDenied = QStringLiteral("(13)"); // not a refused password

    QVERIFY(::chmod(socket.constData(), 0777) == 0); // as mariadbd makes it: only the folder
    AdminTool::Result result = connectAsNobody();
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(permissionDenied), qPrintable(result.errors));

    // An earlier version made the folder 0755, which let the other user in.
    QVERIFY(::chmod(folder.constData(), 0755) == 0);
    result = connectAsNobody();
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output.trimmed(), QStringLiteral("ordivaneteste@localhost"));

    // The next start repairs it.
    LocalServer(m_server->folder()).start(m_settings);
    QCOMPARE(modeOf(m_server->folder()), mode_t(0700));
    QCOMPARE(modeOf(m_server->socketPath()) & 077, mode_t(0));
    result = connectAsNobody();
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(permissionDenied), qPrintable(result.errors));
}

void TestLocalServer::secondStartReusesTheRunningServer()
{
    LocalServer second(m_server->folder());
    const ConnectionParams params = second.start(m_settings);
    QCOMPARE(second.serverPid(), m_pid);
    QCOMPARE(params.socket, m_params.socket);
    Connection connection;
    connection.setParams(params);
    QCOMPARE(scalar(connection, "SELECT CURRENT_USER()"),
             QStringLiteral("ordivaneteste@localhost"));
}

void TestLocalServer::readerReadsNoSecret_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("a register") << "SELECT COUNT(*) FROM cliente"_ba << true;
    QTest::newRow("users without their passwords")
        << "SELECT usuario, status, tipousuario FROM usuario"_ba << true;
    QTest::newRow("password hashes") << "SELECT senhahash FROM usuario"_ba << false;
    QTest::newRow("old passwords") << "SELECT senha FROM usuario"_ba << false;
    QTest::newRow("every column of the users") << "SELECT * FROM usuario"_ba << false;
    QTest::newRow("the history") << "SELECT * FROM historico"_ba << false;
    QTest::newRow("the history's values") << "SELECT * FROM historicocampo"_ba << false;
    QTest::newRow("a write") << "UPDATE cliente SET clinome = 'X'"_ba << false;
    QTest::newRow("a new table") << "CREATE TABLE copia (x INT)"_ba << false;
}

// The read-only account the start makes for reports: refused by the server itself (no
// read-only session here), not only by the report connection.
void TestLocalServer::readerReadsNoSecret()
{
    QFETCH(QByteArray, sql);
    QFETCH(bool, allowed);
    Connection reader;
    reader.setParams(m_server->readerParams());
    QCOMPARE(answerOf(reader, "SELECT CURRENT_USER()"),
             QStringLiteral("ordivaneteste_leitura@localhost"));
    try {
        reader.execute(sql);
        QVERIFY2(allowed, "the statement ran");
    } catch (const DatabaseError &error) {
        QVERIFY2(!allowed, qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("denied")), qPrintable(error.message()));
    }
}

// A second copy of the program finds the account's secret and keeps it: the first copy's
// report connection connects again with the password it has. The secret is the OS user's
// alone and in no settings file.
void TestLocalServer::readerSurvivesASecondCopy()
{
    const ConnectionParams first = m_server->readerParams();
    LocalServer second(m_server->folder());
    try {
        second.start(m_settings);
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QCOMPARE(second.readerParams().password, first.password);
    QCOMPARE(first.password.size(), 64);
    Connection reader;
    reader.setParams(first);
    QCOMPARE(answerOf(reader, "SELECT CURRENT_USER()"),
             QStringLiteral("ordivaneteste_leitura@localhost"));

    QCOMPARE(modeOf(m_server->readerSecretPath()), mode_t(0600));
    QFile settings(m_tool.configHome + QStringLiteral("/Ordivane/Ordivane.conf"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains(first.password.toUtf8()));
}

// Tables made after the account are granted: a new table at the next start, a table made
// again by the tool's repair at once.
void TestLocalServer::tablesMadeLaterAreReadable()
{
    ConnectionParams superuser;
    superuser.socket = m_server->socketPath();
    superuser.user = osUser();
    superuser.database = m_settings.name;
    Connection admin;
    admin.setParams(superuser);
    for (const QByteArray &statement :
         {"CREATE TABLE novatabela (x INT)"_ba, "INSERT INTO novatabela VALUES (7)"_ba,
          // As for an account made while the table was missing.
          "REVOKE SELECT ON tecnico FROM 'ordivaneteste_leitura'@'localhost'"_ba,
          "DROP TABLE tecnico"_ba})
        QCOMPARE(errorOf(admin, statement), QString());
    Connection reader;
    reader.setParams(m_server->readerParams());
    QVERIFY(answerOf(reader, "SELECT x FROM novatabela").contains(QStringLiteral("denied")));

    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QVERIFY2(result.output.contains(QStringLiteral("Tabela tecnico recriada")),
             qPrintable(result.output));
    QCOMPARE(answerOf(reader, "SELECT x FROM novatabela"), QStringLiteral("7"));
    QCOMPARE(answerOf(reader, "SELECT COUNT(*) FROM tecnico"), QStringLiteral("0"));
    QCOMPARE(errorOf(admin, "DROP TABLE novatabela"), QString());
}

// Through the real command on the private server: a template reading the passwords fails,
// naming its query, and writes no PDF.
void TestLocalServer::reportOnThePrivateServerReadsNoPassword()
{
    const QString pdf = m_home.filePath(QStringLiteral("segredos.pdf"));
    const AdminTool::Result result = m_tool.run(
        {QStringLiteral("report"), QStringLiteral(ORDIVANE_ADMIN_TEST_TEMPLATES "/readsecrets.fr3"),
         QStringLiteral("-o"), pdf});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("Query qSegredos: ")),
             qPrintable(result.errors));
    QVERIFY2(result.errors.contains(QStringLiteral("senhahash")), qPrintable(result.errors));
    QVERIFY(!QFile::exists(pdf));
}

// A password changed in the settings file takes effect at the next start.
void TestLocalServer::startFollowsAChangedPassword()
{
    DatabaseSettings changed = m_settings;
    changed.password = QStringLiteral("n0va;senha'");
    Connection connection;
    // An exception would abort the whole test executable before it stops its server.
    try {
        LocalServer again(m_server->folder());
        connection.setParams(again.start(changed));
        QCOMPARE(scalar(connection, "SELECT CURRENT_USER()"),
                 QStringLiteral("ordivaneteste@localhost"));
        LocalServer back(m_server->folder());
        connection.setParams(back.start(m_settings));
        QCOMPARE(scalar(connection, "SELECT DATABASE()"), QStringLiteral("ordivaneteste"));
    } catch (const DatabaseError &error) {
        QFAIL(qPrintable(error.message()));
    }
}

void TestLocalServer::refusesAccountsNotItsOwn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("create");      // run as the superuser before the start
    QTest::addColumn<QString>("refusedAccount"); // the account the message names

    QTest::newRow("the OS account") << osUser() << QByteArray() << osUser();
    QTest::newRow("root") << QStringLiteral("root") << QByteArray() << QStringLiteral("root");
    QTest::newRow("an account with rights on the whole server")
        << QStringLiteral("gerente")
        << QByteArray("CREATE OR REPLACE USER 'gerente'@'localhost' IDENTIFIED BY 'antiga';"
                      "GRANT ALL PRIVILEGES ON *.* TO 'gerente'@'localhost'")
        << QStringLiteral("gerente");
    QTest::newRow("the server's system account")
        << QStringLiteral("mariadb.sys") << QByteArray() << QStringLiteral("mariadb.sys");
    // The read-only account's name is taken by one that may write.
    QTest::newRow("a reader that may write")
        << QStringLiteral("caixa")
        << QByteArray("CREATE OR REPLACE USER 'caixa_leitura'@'localhost' IDENTIFIED BY 'antiga';"
                      "GRANT SELECT, INSERT ON ordivaneteste.cliente TO "
                      "'caixa_leitura'@'localhost'")
        << QStringLiteral("caixa_leitura");
}

// The server's superusers log in through the socket without a password: the start must
// never give one of them the settings' password, nor alter any account it did not make.
void TestLocalServer::refusesAccountsNotItsOwn()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, create);
    QFETCH(QString, refusedAccount);

    ConnectionParams superuser;
    superuser.socket = m_server->socketPath();
    superuser.user = osUser();
    Connection admin;
    admin.setParams(superuser);
    for (const QByteArray &statement : create.split(';'))
        if (!statement.isEmpty())
            admin.execute(statement);

    const QByteArray accounts =
        "SELECT GROUP_CONCAT(User, '@', Host, ' ', Priv ORDER BY User, Host SEPARATOR '\\n') "
        "FROM mysql.global_priv";
    const QString accountsBefore = scalar(admin, accounts);

    DatabaseSettings refused = m_settings;
    refused.user = user;
    try {
        LocalServer again(m_server->folder());
        again.start(refused);
        QFAIL("start() accepted the account");
    } catch (const LocalServerError &error) {
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("O usuário \"%1\" é um administrador do servidor MariaDB local "
                                    "e não pode ser usado pelo Ordivane")
                         .arg(refusedAccount)),
                 qPrintable(error.message()));
    }

    // Nothing changed: every account is as it was, the superuser still logs in without a
    // password, the other account with its own, and the server still runs for the copy
    // that holds it.
    Connection stillSuperuser;
    stillSuperuser.setParams(superuser);
    QCOMPARE(scalar(stillSuperuser, accounts), accountsBefore);
    if (!create.isEmpty()) {
        ConnectionParams own = superuser;
        own.user = refusedAccount;
        own.password = QStringLiteral("antiga");
        Connection withOwnPassword;
        withOwnPassword.setParams(own);
        QCOMPARE(scalar(withOwnPassword, "SELECT CURRENT_USER()"),
                 refusedAccount + QStringLiteral("@localhost"));
        admin.execute("DROP USER " + admin.quote(refusedAccount) + "@'localhost'");
    }
    QVERIFY(m_server->isRunning());
}

// A statement that finds the server gone has it started again; the statement fails with
// its own error, the row stays pending, and posting it again stores it.
void TestLocalServer::restartsAServerFoundGone()
{
    Connection connection;
    connection.setParams(m_params);
    m_server->restartWhenLost(connection);
    Dataset clientes(&connection);
    clientes.setSql({QStringLiteral("select * from cliente")});
    clientes.open();
    clientes.append();
    clientes.findField(QStringLiteral("clinome"))->setAsString(QStringLiteral("PENDENTE"));
    clientes.findField(QStringLiteral("dtcadastro"))->setAsDate(QDate(2024, 5, 6));

    const qint64 crashed = m_server->serverPid();
    QVERIFY(m_server->isServerProcess(crashed));
    ::kill(pid_t(crashed), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(crashed), 60000);

    QVERIFY_THROWS_EXCEPTION(DatabaseError, clientes.post());
    QCOMPARE(clientes.state(), Dataset::State::Insert);
    QVERIFY(m_server->isRunning());
    m_pid = m_server->serverPid();
    QVERIFY(m_pid != crashed);

    clientes.post();
    QCOMPARE(clientes.state(), Dataset::State::Browse);
    QCOMPARE(scalar(m_app, "SELECT COUNT(*) FROM cliente WHERE clinome = 'PENDENTE'"),
             QStringLiteral("1"));
    m_app.execute("DELETE FROM cliente");
}

void TestLocalServer::secondProcessReusesTheRunningServer()
{
    QVERIFY(m_app.isOpen()); // an application still connected: the tool must leave the server
    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.output.contains(QStringLiteral("versão %1").arg(Schema::latestVersion())),
             qPrintable(result.output));

    QCOMPARE(m_server->serverPid(), m_pid);
    QVERIFY(processAlive(m_pid));
    QFile log(m_server->logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The first start and the restart after the crash; the tool started none.
    QCOMPARE(log.readAll().count("ready for connections"), 2);
    QCOMPARE(scalar(m_app, "SELECT 1"), QStringLiteral("1"));
}

// The tool reaches the running private server through its socket with the application's
// account (its password, quotes and all, in the clients' options file) while the
// application goes on using it.
void TestLocalServer::backupAndRestoreOnThePrivateServer()
{
    m_app.execute("INSERT INTO cliente (clinome, dtcadastro) VALUES ('ANTES DA CÓPIA', "
                  "'2024-01-02')");
    const QString file = m_home.filePath(QStringLiteral("privado.sql.gz"));
    AdminTool::Result result = m_tool.run({QStringLiteral("backup"), file});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    m_app.execute("UPDATE cliente SET clinome = 'DEPOIS DA CÓPIA'");

    result = m_tool.run({QStringLiteral("restore"), file}, m_settings.name.toUtf8() + '\n');
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(scalar(m_app, "SELECT CONCAT(clinome, ' ', dtcadastro) FROM cliente"),
             QStringLiteral("ANTES DA CÓPIA 2024-01-02"));
    QCOMPARE(QDir(m_server->folder() + QStringLiteral("/backups")).entryList(QDir::Files).size(),
             1);
    QCOMPARE(m_server->serverPid(), m_pid);
    m_app.execute("DELETE FROM cliente");
}

// Copies are counted by their registrations, not by their connections: a copy without
// any connection keeps the server running.
void TestLocalServer::stopWaitsForTheLastCopy()
{
    LocalServer other(m_server->folder());
    other.start(m_settings);
    m_app.close();
    QVERIFY(!m_server->stopIfLastCopy());
    QVERIFY(m_server->isRunning());
    QVERIFY(processAlive(m_pid));

    QVERIFY(other.stopIfLastCopy());
    QVERIFY(!processAlive(m_pid));
    QVERIFY(!QFile::exists(m_server->socketPath()));
    QVERIFY(!m_server->isRunning());
}

void TestLocalServer::toolAloneStartsAndStopsTheServer()
{
    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!m_server->isRunning());
    QVERIFY(!processAlive(m_server->serverPid()));
    QVERIFY(!QFile::exists(m_server->socketPath()));
}

// Two copies starting at once on a new folder: the second waits for the first to prepare
// the data folder and start the server, then uses it.
void TestLocalServer::concurrentFirstStartsBothSucceed()
{
    const AdminTool twin{m_tool.configHome, m_home.filePath(QStringLiteral("twin"))};
    const auto first = twin.start(QStringLiteral("ordivane-admin"), {QStringLiteral("init")});
    const auto second = twin.start(QStringLiteral("ordivane-admin"), {QStringLiteral("init")});
    const AdminTool::Result firstResult = AdminTool::finish(*first);
    const AdminTool::Result secondResult = AdminTool::finish(*second);
    QVERIFY2(firstResult.exitCode == 0, qPrintable(firstResult.errors));
    QVERIFY2(secondResult.exitCode == 0, qPrintable(secondResult.errors));

    LocalServer server(twin.dataHome + QStringLiteral("/Ordivane"));
    QVERIFY(QFile::exists(server.dataDir() + QStringLiteral("/mysql")));
    QVERIFY(!server.isRunning()); // the copy that ended last stopped it
    // The data folder was prepared once and one server was launched: the second copy
    // waited for the first and used its server.
    QFile log(server.logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    QCOMPARE(logText.count("Installing MariaDB/MySQL system tables"), 1);
    QCOMPARE(logText.count("] Starting MariaDB"), 1);
}

void TestLocalServer::stalePidFileIsReplaced_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("asOtherUser");

    QTest::newRow("a process of this user")
        << QStringList{QStringLiteral("sleep"), QStringLiteral("600")} << false;
    QTest::newRow("a program named mariadbd, serving no folder of ours")
        << QStringList{QStringLiteral("bash"), QStringLiteral("-c"),
                       QStringLiteral("exec -a mariadbd sleep 600")}
        << false;
    // One this user may not signal (as root, one it must not signal).
    QTest::newRow("a process of another user")
        << QStringList{QStringLiteral("setpriv")} +
               asNobody({QStringLiteral("sleep"), QStringLiteral("600")})
        << true;
}

// A pid file left by a crash may name an unrelated process when the number is reused: the
// start neither waits for it nor signals it.
void TestLocalServer::stalePidFileIsReplaced()
{
    QFETCH(QStringList, command);
    QFETCH(bool, asOtherUser);
    if (asOtherUser && !canSwitchUsers())
        QSKIP("another OS user is simulated with setpriv, which needs root");

    QProcess stray;
    stray.start(command.first(), command.mid(1));
    QVERIFY(stray.waitForStarted());
    const qint64 strayPid = stray.processId();
    QFile pidFile(m_server->pidFilePath());
    QVERIFY(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pidFile.write(QByteArray::number(strayPid) + '\n');
    pidFile.close();

    LocalServer server(m_server->folder());
    QVERIFY(!server.isRunning());
    QVERIFY(!server.isServerProcess(strayPid));
    try {
        server.start(m_settings);
    } catch (const std::exception &error) {
        stray.kill();
        stray.waitForFinished();
        QFAIL(error.what());
    }
    QVERIFY(server.serverPid() != strayPid);
    QVERIFY(server.isServerProcess(server.serverPid()));
    QVERIFY(server.stopIfLastCopy());

    QCOMPARE(stray.state(), QProcess::Running);
    QVERIFY(processAlive(strayPid));
    stray.kill();
    stray.waitForFinished();
}

void TestLocalServer::terminatedApplicationEndsLikeSair_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("otherCopy");

    QTest::newRow("SIGTERM, the last copy") << int(SIGTERM) << false;
    QTest::newRow("SIGINT, the last copy") << int(SIGINT) << false;
    QTest::newRow("SIGTERM, another copy registered") << int(SIGTERM) << true;
}

// The real application, on the private server: a signal ends it as "Sair" does, with exit
// code 0, and it stops the server unless another copy is still registered.
void TestLocalServer::terminatedApplicationEndsLikeSair()
{
    QFETCH(int, signal);
    QFETCH(bool, otherCopy);

    std::optional<LocalServer> other;
    if (otherCopy) {
        other.emplace(m_server->folder());
        other->start(m_settings);
    }
    const auto application = m_tool.start(QStringLiteral("ordivane"), {});
    QVERIFY(application->waitForStarted());
    const qint64 pid = application->processId();
    // Registered: the server is started and the signals are handled by then.
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(pid, m_server->registrationPath()) ||
                                 application->state() == QProcess::NotRunning,
                             60000);
    QCOMPARE(application->state(), QProcess::Running);
    // What it writes (reports exported or printed to a file, its settings) is private.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QVERIFY(status.readAll().contains("\nUmask:\t0077\n"));

    ::kill(pid_t(pid), signal);
    const AdminTool::Result result = AdminTool::finish(*application);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    LocalServer server(m_server->folder());
    QCOMPARE(server.isRunning(), otherCopy);
    if (other)
        QVERIFY(other->stopIfLastCopy());
    QVERIFY(!server.isServerProcess(server.serverPid()));
}

void TestLocalServer::reportsAServerThatCannotStart_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("withoutPrograms");

    QTest::newRow("programs missing") << QStringLiteral("missing/Ordivane") << true;
    // A regular file where the folder should be.
    QTest::newRow("folder cannot be created") << QStringLiteral("file/Ordivane") << false;
    // mariadbd itself refuses a socket path longer than a Unix socket address holds.
    QTest::newRow("server fails") << QStringLiteral("long/") + QString(100, u'x') << false;
}

void TestLocalServer::reportsAServerThatCannotStart()
{
    QFETCH(QString, folder);
    QFETCH(bool, withoutPrograms);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("empty")));

    LocalServer server(dir.filePath(folder),
                       withoutPrograms ? QStringList{dir.filePath(QStringLiteral("empty"))}
                                       : QStringList{});
    try {
        server.start(m_settings);
        QFAIL("start() succeeded");
    } catch (const LocalServerError &error) {
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("Não foi possível iniciar o servidor MariaDB local. "
                                    "Veja o registro em %1.")
                         .arg(server.logFilePath())),
                 qPrintable(error.message()));
        QCOMPARE(QString::fromUtf8(error.what()), error.message());
    }
    QVERIFY(!processAlive(server.serverPid()));
}

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
