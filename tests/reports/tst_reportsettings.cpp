#include "embeddedplanreport.h"
#include "reportlimitssettings.h"
#include "reportsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

// The report settings (groups `Reports` and `ReportDatabase`) and the embedded plan
// report's connection, which takes its secrets from them.
class TestReportSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void templateDefaults();
    void templateOverrides_data();
    void templateOverrides();
    void shippedFolderOfABuild();
    void shippedFolderOfAnInstallation();
    void reportDatabaseDefaults();
    void reportDatabaseOverrides();
    void embeddedConnectionFromSettings_data();
    void embeddedConnectionFromSettings();
    void noTemplateTextHoldsASecret_data();
    void noTemplateTextHoldsASecret();
    void lineBreakInASettingIsRefused_data();
    void lineBreakInASettingIsRefused();
    void runLimitsFromTheEngineGroup_data();
    void runLimitsFromTheEngineGroup();

private:
    // A settings file of the test's own, `lines` its text.
    std::unique_ptr<QSettings> settingsFile(const QByteArray &lines);

    std::optional<QTemporaryDir> m_dir;
};

namespace {

const auto defaultPassword = u"T8wnkd5@7319"_s;

// An attribute of the embedded template's connection component.
QString connectionAttribute(const report::ReportTemplate &plan, QStringView name)
{
    for (const report::Element &page : plan.root().children()) {
        for (const report::Element &component : page.children()) {
            if (component.value(u"Name") == u"conexao")
                return component.value(name);
        }
    }
    return {};
}

} // namespace

void TestReportSettings::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<QSettings> TestReportSettings::settingsFile(const QByteArray &lines)
{
    const QString path = m_dir->filePath(u"Ordivane.conf"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void TestReportSettings::templateDefaults()
{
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
    auto settings = settingsFile("[Reports]\n" + key + '=' + path.toUtf8() + '\n');
    const auto templates = ReportTemplateSettings::load(*settings, u"/usr/share/x"_s);
    const QString shipped = u"/usr/share/x/"_s;
    QCOMPARE(templates.planTemplate, key == "PlanTemplate" ? path : shipped + u"relPda.fr3"_s);
    QCOMPARE(templates.requestTemplate,
             key == "RequestTemplate" ? path : shipped + u"relSolicitacoes.fr3"_s);
    QCOMPARE(templates.taskTemplate, key == "TaskTemplate" ? path : shipped + u"relPdaBotao.fr3"_s);
}

void TestReportSettings::shippedFolderOfABuild()
{
    // This test runs from the build tree, where nothing is installed beside it.
    const QString folder = shippedTemplatesFolder();
    QCOMPARE(folder, QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR));
    QCOMPARE(shippedTemplatesFolder(QCoreApplication::applicationDirPath()), folder);
    auto settings = settingsFile({});
    const auto templates = ReportTemplateSettings::load(*settings, folder);
    for (const QString &path :
         {templates.planTemplate, templates.requestTemplate, templates.taskTemplate})
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
}

void TestReportSettings::shippedFolderOfAnInstallation()
{
    // The layout `cmake --install` makes under any prefix.
    QDir prefix(m_dir->filePath(u"usr"_s));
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
    const DatabaseSettings reportDatabase = ReportDatabaseSettings::load(*settings);
    QCOMPARE(reportDatabase.server, QString());
    QCOMPARE(reportDatabase.port, 3306);
    QCOMPARE(reportDatabase.socket, QString());
    QCOMPARE(reportDatabase.name, u"dazerazoz"_s);
    QCOMPARE(reportDatabase.user, u"dazerazoz"_s);
    QCOMPARE(reportDatabase.password, defaultPassword);
}

void TestReportSettings::reportDatabaseOverrides()
{
    auto settings = settingsFile("[ReportDatabase]\nServer= relatorios.local \nPort=3310\n"
                                 "Socket=/run/mysqld/mysqld.sock\nName=rel\nUser=leitor\n"
                                 "Password=\"s3nh@;x\"\n");
    const DatabaseSettings reportDatabase = ReportDatabaseSettings::load(*settings);
    QCOMPARE(reportDatabase.server, u"relatorios.local"_s);
    QCOMPARE(reportDatabase.port, 3310);
    QCOMPARE(reportDatabase.socket, u"/run/mysqld/mysqld.sock"_s);
    QCOMPARE(reportDatabase.name, u"rel"_s);
    QCOMPARE(reportDatabase.user, u"leitor"_s);
    QCOMPARE(reportDatabase.password, u"s3nh@;x"_s);
}

void TestReportSettings::embeddedConnectionFromSettings_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("databaseName");
    QTest::newRow("defaults") << QByteArray()
                              << u"Database=dazerazoz\r\nUser_Name=dazerazoz\r\nServer=\r\n"
                                 u"Password=T8wnkd5@7319\r\nDriverID=MySQL"_s
                              << u"dazerazoz"_s;
    QTest::newRow("own server and password")
        << "[ReportDatabase]\nServer=relatorios.local\nPassword=\"a=b;c\"\n"_ba
        << u"Database=dazerazoz\r\nUser_Name=dazerazoz\r\nServer=relatorios.local\r\n"
           u"Password=a=b;c\r\nDriverID=MySQL"_s
        << u"dazerazoz"_s;
    QTest::newRow("own database and user")
        << "[ReportDatabase]\nName=rel\nUser=leitor\n"_ba
        << u"Database=rel\r\nUser_Name=leitor\r\nServer=\r\nPassword=T8wnkd5@7319\r\n"
           u"DriverID=MySQL"_s
        << u"rel"_s;
}

void TestReportSettings::embeddedConnectionFromSettings()
{
    QFETCH(QByteArray, group);
    QFETCH(QString, parameters);
    QFETCH(QString, databaseName);
    auto settings = settingsFile(group);
    const report::ReportTemplate plan = embeddedPlanReport(ReportDatabaseSettings::load(*settings));
    QCOMPARE(connectionAttribute(plan, u"Params.Text"), parameters);
    QCOMPARE(connectionAttribute(plan, u"DatabaseName"), databaseName);
    QCOMPARE(connectionAttribute(plan, u"DriverName"), u"MySQL"_s);
    QCOMPARE(connectionAttribute(plan, u"LoginPrompt"), u"False"_s);
}

void TestReportSettings::noTemplateTextHoldsASecret_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("embedded") << embeddedPlanReportText();
    const QDir shipped(QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR));
    for (const char *name : {"relPda.fr3", "relSolicitacoes.fr3", "relPdaBotao.fr3"}) {
        QFile file(shipped.filePath(QString::fromLatin1(name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        QTest::newRow(name) << file.readAll();
    }
}

void TestReportSettings::noTemplateTextHoldsASecret()
{
    QFETCH(QByteArray, text);
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains(defaultPassword.toUtf8()));
    QVERIFY(!text.contains("Password"));
    QVERIFY(!text.contains("Server="));
}

void TestReportSettings::lineBreakInASettingIsRefused_data()
{
    QTest::addColumn<QByteArray>("key");
    for (const char *key : {"Server", "Name", "User", "Password"})
        QTest::newRow(key) << QByteArray(key);
}

void TestReportSettings::lineBreakInASettingIsRefused()
{
    QFETCH(QByteArray, key);
    // A value that would add a parameter line of its own.
    auto settings = settingsFile({});
    settings->setValue(u"ReportDatabase/"_s + QString::fromLatin1(key), u"x\r\nServer=intruso"_s);
    const DatabaseSettings reportDatabase = ReportDatabaseSettings::load(*settings);
    try {
        embeddedPlanReport(reportDatabase);
        QFAIL("a line break in a report database setting was written into the template");
    } catch (const std::invalid_argument &error) {
        QVERIFY(!QByteArray(error.what()).contains("intruso"));
        QVERIFY(QByteArray(error.what()).contains("ReportDatabase/" + key));
    }
}

void TestReportSettings::runLimitsFromTheEngineGroup_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QList<qint64>>("limits"); // steps, memory bytes, rows, pixels

    const report::RunLimits engine;
    const QList<qint64> defaults{engine.maxScriptSteps, engine.maxMemoryBytes, engine.maxRows,
                                 engine.maxPicturePixels};
    QTest::newRow("none written") << QByteArray() << defaults;
    QTest::newRow("each written")
        << "[ReportEngine]\nMaxScriptSteps=1000\nMaxMemoryMB=64\nMaxRows=500\n"
           "MaxPicturePixels=40000000\n"_ba
        << QList<qint64>{1000, qint64(64) << 20, 500, 40'000'000};
    QTest::newRow("none a positive whole number")
        << "[ReportEngine]\nMaxScriptSteps=0\nMaxMemoryMB=-5\nMaxRows=many\n"
           "MaxPicturePixels=1.5\n"_ba
        << defaults;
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

QTEST_GUILESS_MAIN(TestReportSettings)
#include "tst_reportsettings.moc"
