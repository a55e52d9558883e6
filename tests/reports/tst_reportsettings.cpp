/*
 * Checks how report settings are read from an INI file. Template paths fall back to a shipped
 * folder, and a saved copy can replace in the settings the template it was made from. The report
 * database group is read apart from the application's own connection and turned into connection
 * parameters, and engine run limits fall back to the engine's defaults. Before every test
 * function, init makes a fresh temporary folder, and settingsFile writes the test's own file into
 * it, so no test sees another's keys. The embedded plan report and the shipped templates are also
 * checked to hold no password or server setting.
 */
#include "embeddedplanreport.h"
#include "reportlimitssettings.h"
#include "reportsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The report settings (groups `Reports` and `ReportDatabase`), the report connection they
// choose, and templates that carry no secret.
class TestReportSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void templateDefaults();
    void templateOverrides_data();
    void templateOverrides();
    void aSavedCopyReplacesTheTemplateItWasMadeFrom();
    void shippedFolderOfABuild();
    void shippedFolderOfAnInstallation();
    void reportDatabaseDefaults();
    void reportDatabaseOverrides();
    void reportConnection_data();
    void reportConnection();
    void noTemplateTextHoldsASecret_data();
    void noTemplateTextHoldsASecret();
    void runLimitsFromTheEngineGroup_data();
    void runLimitsFromTheEngineGroup();

private:
    // A settings file of the test's own, `lines` its text.
    std::unique_ptr<QSettings> settingsFile(const QByteArray &lines);

    // Replaced by init before each test function; the optional lets emplace destroy the previous
    // QTemporaryDir, which removes its folder, before a new one is made.
    std::optional<QTemporaryDir> m_dir;
};

namespace {

// The password the report database falls back to when its group names none, as
// reportDatabaseDefaults shows; noTemplateTextHoldsASecret requires that no template text contains
// it.
const auto defaultPassword = u"T8wnkd5@7319"_s;

} // namespace

void TestReportSettings::init()
{
    // emplace destroys the previous temporary folder first, so each test function starts from an
    // empty directory.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<QSettings> TestReportSettings::settingsFile(const QByteArray &lines)
{
    // Every call writes the same file name in the test's folder, so a second call in one test
    // overwrites the first file's text.
    const QString path = m_dir->filePath(u"Ordivane.conf"_s);
    QFile file(path);
    // A failed open or short write aborts the whole run with qFatal rather than failing one check,
    // since nothing read afterwards would reflect the intended keys.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    // IniFormat makes QSettings parse the file as groups of key=value lines on every platform,
    // matching the text the tests write.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void TestReportSettings::templateDefaults()
{
    // Only a Database group is written, so all three templates take the shipped folder joined with
    // their fixed file names, e.g. /opt/relatorios plus relPda.fr3.
    auto settings = settingsFile("[Database]\nServer=banco\n");
    const auto templates = ReportTemplateSettings::load(*settings, u"/opt/relatorios"_s);
    QCOMPARE(templates.planTemplate, u"/opt/relatorios/relPda.fr3"_s);
    QCOMPARE(templates.requestTemplate, u"/opt/relatorios/relSolicitacoes.fr3"_s);
    QCOMPARE(templates.taskTemplate, u"/opt/relatorios/relPdaBotao.fr3"_s);
}

void TestReportSettings::templateOverrides_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("path");
    QTest::newRow("plan") << "PlanTemplate"_ba << u"/srv/modelos/plano.fr3"_s;
    QTest::newRow("request") << "RequestTemplate"_ba << u"/srv/modelos/solicitações.fr3"_s;
    QTest::newRow("task") << "TaskTemplate"_ba << u"/home/ana/tarefa.fr3"_s;
}

void TestReportSettings::templateOverrides()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, path);
    // Builds a single Reports line such as "TaskTemplate=/home/…/tarefa.fr3"; the path goes in as
    // UTF-8 so the non-ASCII request path survives the round trip.
    auto settings = settingsFile("[Reports]\n" + key + '=' + path.toUtf8() + '\n');
    const auto templates = ReportTemplateSettings::load(*settings, u"/usr/share/x"_s);
    const QString shipped = u"/usr/share/x/"_s;
    // The written key wins only for its own template; the other two still resolve to the shipped
    // folder, so each row checks one override and two fallbacks.
    QCOMPARE(templates.planTemplate, key == "PlanTemplate" ? path : shipped + u"relPda.fr3"_s);
    QCOMPARE(templates.requestTemplate,
             key == "RequestTemplate" ? path : shipped + u"relSolicitacoes.fr3"_s);
    QCOMPARE(templates.taskTemplate, key == "TaskTemplate" ? path : shipped + u"relPdaBotao.fr3"_s);
}

// The print actions that used the template use the copy; the others keep theirs.
void TestReportSettings::aSavedCopyReplacesTheTemplateItWasMadeFrom()
{
    // TaskTemplate is already overridden before the copy is used, and that override must survive.
    auto settings = settingsFile("[Reports]\nTaskTemplate=/srv/modelos/tarefa.fr3\n");
    const QString shipped = u"/usr/share/x"_s;
    // The template path is the shipped request template as the print actions resolve it, followed
    // by the copy's path; a true result means a setting now points at the copy.
    QVERIFY(ReportTemplateSettings::useTemplate(*settings, shipped,
                                                u"/usr/share/x/relSolicitacoes.fr3"_s,
                                                u"/home/ana/relatorios/relSolicitacoes.fr3"_s));
    const auto templates = ReportTemplateSettings::load(*settings, shipped);
    QCOMPARE(templates.requestTemplate, u"/home/ana/relatorios/relSolicitacoes.fr3"_s);
    // The plan template still falls back to the shipped folder, so only the key that matched was
    // written.
    QCOMPARE(templates.planTemplate, u"/usr/share/x/relPda.fr3"_s);
    QCOMPARE(templates.taskTemplate, u"/srv/modelos/tarefa.fr3"_s);
    // A template no print action uses changes nothing.
    QVERIFY(!ReportTemplateSettings::useTemplate(*settings, shipped, u"/tmp/outro.fr3"_s,
                                                 u"/tmp/copia.fr3"_s));
}

// Run from the build tree, the lookup must settle on the source reports folder both with no
// argument and when given the program's own folder.
void TestReportSettings::shippedFolderOfABuild()
{
    // This test runs from the build tree, where nothing is installed beside it.
    const QString folder = shippedTemplatesFolder();
    QCOMPARE(folder, QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR));
    QCOMPARE(shippedTemplatesFolder(QCoreApplication::applicationDirPath()), folder);
    auto settings = settingsFile({});
    // An empty settings file makes every template the shipped default, and each of those must be
    // an existing file in that folder.
    const auto templates = ReportTemplateSettings::load(*settings, folder);
    for (const QString &path :
         {templates.planTemplate, templates.requestTemplate, templates.taskTemplate})
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
}

void TestReportSettings::shippedFolderOfAnInstallation()
{
    // The layout `cmake --install` makes under any prefix.
    QDir prefix(m_dir->filePath(u"usr"_s));
    // Creates the binary and reports folders under a fake prefix; given the binary folder, the
    // lookup must find the reports folder of the same prefix.
    QVERIFY(prefix.mkpath(QStringLiteral(ORDIVANE_INSTALL_BINDIR)));
    QVERIFY(prefix.mkpath(QStringLiteral(ORDIVANE_INSTALL_REPORTSDIR)));
    const QString programFolder = prefix.filePath(QStringLiteral(ORDIVANE_INSTALL_BINDIR));
    QCOMPARE(shippedTemplatesFolder(programFolder),
             prefix.filePath(QStringLiteral(ORDIVANE_INSTALL_REPORTSDIR)));
}

void TestReportSettings::reportDatabaseDefaults()
{
    // The application's own connection settings are not the report database's.
    auto settings = settingsFile("[Database]\nServer=banco\nPort=3307\nSocket=/run/x.sock\n"
                                 "Name=outro\nUser=outro\nPassword=outra\n");
    // The Database group belongs to the application; none of its values may reach the report
    // database, which keeps its own defaults and stays unconfigured.
    const ReportDatabaseSettings loaded = ReportDatabaseSettings::load(*settings);
    QVERIFY(!loaded.isConfigured);
    const DatabaseSettings &reportDatabase = loaded.database;
    QCOMPARE(reportDatabase.server, QString());
    // 3306 is the port used when the group writes none.
    QCOMPARE(reportDatabase.port, 3306);
    QCOMPARE(reportDatabase.socket, QString());
    QCOMPARE(reportDatabase.name, u"dazerazoz"_s);
    QCOMPARE(reportDatabase.user, u"dazerazoz"_s);
    QCOMPARE(reportDatabase.password, defaultPassword);
}

void TestReportSettings::reportDatabaseOverrides()
{
    // The server is padded with spaces and the password quoted because ';' would otherwise start
    // an INI comment; the expected values show the spaces trimmed and the quotes dropped.
    auto settings = settingsFile("[ReportDatabase]\nServer= relatorios.local \nPort=3310\n"
                                 "Socket=/run/mysqld/mysqld.sock\nName=rel\nUser=leitor\n"
                                 "Password=\"s3nh@;x\"\n");
    const ReportDatabaseSettings loaded = ReportDatabaseSettings::load(*settings);
    // Writing the ReportDatabase group makes the settings count as configured.
    QVERIFY(loaded.isConfigured);
    const DatabaseSettings &reportDatabase = loaded.database;
    QCOMPARE(reportDatabase.server, u"relatorios.local"_s);
    QCOMPARE(reportDatabase.port, 3310);
    QCOMPARE(reportDatabase.socket, u"/run/mysqld/mysqld.sock"_s);
    QCOMPARE(reportDatabase.name, u"rel"_s);
    QCOMPARE(reportDatabase.user, u"leitor"_s);
    QCOMPARE(reportDatabase.password, u"s3nh@;x"_s);
}

void TestReportSettings::reportConnection_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<bool>("privateServer"); // the private server's read-only account exists
    // Where the report connection goes: host:port socket database user password.
    QTest::addColumn<QString>("expected");

    // Expected strings list host, port, socket, database, user and password joined by single
    // spaces, so the empty host of the application's connection leaves a leading space.
    const QString application = u" 3306 /app.sock app aplicacao segredo"_s;
    const QString reader = u" 3306 /app.sock app aplicacao_leitura aleatorio"_s;
    // With nothing written, the private server's read-only account is used when it exists, and the
    // application's own account otherwise.
    QTest::newRow("nothing written, private server") << QByteArray() << true << reader;
    QTest::newRow("nothing written, shared server") << QByteArray() << false << application;
    // The defaults alone connect nothing, nor do keys that name no server or account.
    QTest::newRow("only a database and a password written")
        << "[ReportDatabase]\nName=rel\nPassword=x\n"_ba << true << reader;
    // A server named in the group takes the whole connection from the group: its port, no socket
    // (hence two spaces), the default database and user, and a password whose '=' and ';' come
    // through intact.
    QTest::newRow("a report database server")
        << "[ReportDatabase]\nServer=relatorios.local\nPort=3310\nPassword=\"a=b;c\"\n"_ba << true
        << u"relatorios.local 3310  dazerazoz dazerazoz a=b;c"_s;
    // A user named without a server keeps the application's host, port and socket but takes the
    // group's database, user and password, even on a shared server.
    QTest::newRow("a read-only account on the application's server")
        << "[ReportDatabase]\nName=app\nUser=leitor\nPassword=l3r\n"_ba << false
        << u" 3306 /app.sock app leitor l3r"_s;
}

void TestReportSettings::reportConnection()
{
    QFETCH(QByteArray, group);
    QFETCH(bool, privateServer);
    QFETCH(QString, expected);
    // The application's own connection; host and port stay at their defaults, which the expected
    // strings show as empty and 3306.
    const ConnectionParams application{.socket = u"/app.sock"_s,
                                       .database = u"app"_s,
                                       .user = u"aplicacao"_s,
                                       .password = u"segredo"_s};
    // The read-only account differs from the application's only in user and password.
    ConnectionParams readerAccount = application;
    readerAccount.user = u"aplicacao_leitura"_s;
    readerAccount.password = u"aleatorio"_s;

    auto settings = settingsFile(group);
    // The reader account is passed only for rows that say the private server has one; nullopt
    // stands for its absence.
    const ConnectionParams params = ReportDatabaseSettings::load(*settings).connectionParams(
        application, privateServer ? std::optional(readerAccount) : std::nullopt);
    // Joining all six parameters lets one comparison show every differing value in the failure
    // message.
    QCOMPARE(QStringList({params.host, QString::number(params.port), params.socket, params.database,
                          params.user, params.password})
                 .join(u' '),
             expected);
}

void TestReportSettings::noTemplateTextHoldsASecret_data()
{
    QTest::addColumn<QByteArray>("text");
    // The compiled-in plan report is checked along with the three shipped files.
    QTest::newRow("embedded") << embeddedPlanReportText();
    const QDir shipped(QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR));
    for (const char *name : {"relPda.fr3", "relSolicitacoes.fr3", "relPdaBotao.fr3"}) {
        QFile file(shipped.filePath(QString::fromLatin1(name)));
        // A shipped file that cannot be opened fails the data function and with it the whole test
        // function.
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QTest::newRow(name) << file.readAll();
    }
}

void TestReportSettings::noTemplateTextHoldsASecret()
{
    QFETCH(QByteArray, text);
    // An empty text would pass every other check with nothing to check, so emptiness itself fails.
    QVERIFY(!text.isEmpty());
    // The text must hold neither the report database's default password nor any Password key nor a
    // Server= assignment.
    QVERIFY(!text.contains(defaultPassword.toUtf8()));
    QVERIFY(!text.contains("Password"));
    QVERIFY(!text.contains("Server="));
}

void TestReportSettings::runLimitsFromTheEngineGroup_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QList<qint64>>("limits"); // steps, memory bytes, rows, pixels

    // A default-constructed RunLimits supplies the engine's own limits, expected whenever a key is
    // missing or rejected.
    const report::RunLimits engine;
    const QList<qint64> defaults{engine.maxScriptSteps, engine.maxMemoryBytes, engine.maxRows,
                                 engine.maxPicturePixels};
    QTest::newRow("none written") << QByteArray() << defaults;
    // MaxMemoryMB is read in megabytes and stored in bytes: 64 << 20 is 64 × 1 048 576 = 67 108
    // 864.
    QTest::newRow("each written")
        << "[ReportEngine]\nMaxScriptSteps=1000\nMaxMemoryMB=64\nMaxRows=500\n"
           "MaxPicturePixels=40000000\n"_ba
        << QList<qint64>{1000, qint64(64) << 20, 500, 40'000'000};
    // Zero, a negative number, a word and a fraction are each rejected, and the engine default is
    // kept for that limit.
    QTest::newRow("none a positive whole number")
        << "[ReportEngine]\nMaxScriptSteps=0\nMaxMemoryMB=-5\nMaxRows=many\n"
           "MaxPicturePixels=1.5\n"_ba
        << defaults;
    // The largest qint64 count of megabytes cannot be shifted into bytes without overflow, so the
    // default is kept for it as well.
    QTest::newRow("memory beyond what bytes can count")
        << "[ReportEngine]\nMaxMemoryMB=9223372036854775807\n"_ba << defaults;
}

void TestReportSettings::runLimitsFromTheEngineGroup()
{
    QFETCH(QByteArray, group);
    QFETCH(QList<qint64>, limits);
    auto settings = settingsFile(group);
    const report::RunLimits read = ReportLimitsSettings::load(*settings);
    QCOMPARE((QList<qint64>{read.maxScriptSteps, read.maxMemoryBytes, read.maxRows,
                            read.maxPicturePixels}),
             limits);
}

// QTEST_GUILESS_MAIN runs these tests with a QCoreApplication; none of them needs widgets.
QTEST_GUILESS_MAIN(TestReportSettings)
#include "tst_reportsettings.moc"
