#include "admintool.h"
#include "connection.h"
#include "databaseerror.h"
#include "localserver.h"
#include "schema.h"
#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

namespace {

bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QString scalar(Connection &connection, const QByteArray &sql)
{
    const auto result = connection.query(sql);
    return QString::fromUtf8(result->value(0, 0).view().toByteArray());
}

} // namespace

// The private local server, started by this test in a folder of its own (not the
// fixture's server). The cases run in order on one server: first start, reuse by a second
// object and by a second process, then stopping by the last client.
class TestLocalServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartCreatesDatabaseUserAndSchema();
    void secondStartReusesTheRunningServer();
    void startFollowsAChangedPassword();
    void secondProcessReusesTheRunningServer();
    void stopWaitsForTheLastClient();
    void toolAloneStartsAndStopsTheServer();
    void reportsAServerThatCannotStart_data();
    void reportsAServerThatCannotStart();

private:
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
    const qint64 pid = m_server ? m_server->serverPid() : 0;
    if (processAlive(pid)) {
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 60000);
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
    QCOMPARE(log.readAll().count("ready for connections"), 1); // no second mariadbd
    QCOMPARE(scalar(m_app, "SELECT 1"), QStringLiteral("1"));
}

void TestLocalServer::stopWaitsForTheLastClient()
{
    Connection other;
    other.setParams(m_params);
    other.open();
    QVERIFY(!m_server->stopIfLastClient(&m_app));
    QVERIFY(m_server->isRunning());

    other.close();
    // The server drops a closed connection from its list a moment after the client left.
    QTRY_COMPARE(scalar(m_app, "SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                               "WHERE USER = 'ordivaneteste' AND ID <> CONNECTION_ID()"),
                 QStringLiteral("0"));
    QVERIFY(m_server->stopIfLastClient(&m_app));
    QVERIFY(!processAlive(m_pid));
    QVERIFY(!QFile::exists(m_server->socketPath()));
    QVERIFY(!m_server->isRunning());
}

void TestLocalServer::toolAloneStartsAndStopsTheServer()
{
    m_app.close();
    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!m_server->isRunning());
    QVERIFY(!processAlive(m_server->serverPid()));
    QVERIFY(!QFile::exists(m_server->socketPath()));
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
