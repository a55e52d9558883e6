/*
 * Tests preparing reports against a plan database: each test builds a report::Report, gives it a
 * connection provider or a data source and a template, and may edit elements or dialog controls
 * first. Then it calls prepare() and checks the status, message, warnings, printed texts and
 * outline. The single PlanDatabase in m_db is shared by every test. The provider lambdas capture
 * this, so each prepare() asks m_db for its connection. The provider and template are always set
 * before prepare() is called.
 */
#include "connection.h"
#include "dataset.h"
#include "enginetesting.h"
#include "plandatabase.h"
#include "report/engine/report.h"
#include "testtemplates.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using report::PrepareResult;

// QtTest runs each private slot as a test, and every slot with a _data partner runs once per row
// that partner adds.
class TestReportData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void planReportQueriesWhatItsDialogSet_data();
    void planReportQueriesWhatItsDialogSet();
    void datasetSourceLeavesTheDatasetWhereItWas();
    void detailQueryFollowsItsMaster();
    void failingQueryNamesItself();
    void queryWithoutConnectionFails();
    void dataPageQueriesOpenBeforeTheBands_data();
    void dataPageQueriesOpenBeforeTheBands();
    void failuresNameTheirBandOrObject_data();
    void failuresNameTheirBandOrObject();
    void namedConnectionIsNotFollowed_data();
    void namedConnectionIsNotFollowed();

private:
    // Built in initTestCase, which QtTest runs before any data function, so
    // namedConnectionIsNotFollowed_data can already read its connection's parameters.
    std::unique_ptr<PlanDatabase> m_db;
};

void TestReportData::initTestCase()
{
    m_db = std::make_unique<PlanDatabase>();
}

// The embedded plan report's shape: the dialog's OK button runs BitBtn1OnClick, which gives
// both queries their SQL and binds the code range the dialog holds. Without windows the
// controls keep their stored values unless set by name.
void TestReportData::planReportQueriesWhatItsDialogSet_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("plans");

    // An empty first sets no control, so the dialog's stored code range applies and all three
    // plans print.
    QTest::newRow("stored range") << QString() << QString()
                                  << QStringList{u"Plano um"_s, u"Plano dois"_s, u"Plano três"_s};
    // Codes 2 to 3 select the second and third plans only.
    QTest::newRow("range set") << u"2"_s << u"3"_s << QStringList{u"Plano dois"_s, u"Plano três"_s};
    // Bound as a value, this text matches no code, so the row expects no plan at all; text pasted
    // into the SQL would make the or clause match every row.
    QTest::newRow("text is bound, never pasted into the SQL")
        << u"1' or '1'='1"_s << u"0"_s << QStringList{};
}

void TestReportData::planReportQueriesWhatItsDialogSet()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, plans);

    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    QVERIFY(report.loadFromFile(testTemplatePath(u"plan.fr3"_s)));
    // The last code is set only together with the first, so the stored-range row leaves both
    // controls untouched.
    if (!first.isEmpty()) {
        report.setControlValue(u"edcodinicial"_s, u"Text"_s, first);
        report.setControlValue(u"edcodfinal"_s, u"Text"_s, last);
    }
    const PrepareResult result = report.prepare();
    // The message is compared before the status, so a failed build shows its message in the test
    // output.
    QCOMPARE(result.message, QString());
    QCOMPARE(result.status, PrepareResult::Status::Built);
    const QStringList texts = reportTexts(report.preparedReport());
    QStringList printedPlans;
    for (const QString &text : texts) {
        // Only plan names are kept, which leaves headers, dates and titles out of the list
        // comparison while keeping print order.
        if (text.startsWith(u"Plano "_s))
            printedPlans << text;
    }
    QCOMPARE(printedPlans, plans);
    // With no plans printed, there is no page content to check, so the title and date checks are
    // skipped.
    if (!plans.isEmpty()) {
        QVERIFY(texts.contains(u"01/03/2026"_s) || texts.contains(u"02/03/2026"_s));
        QVERIFY(texts.contains(u"Relatório de Plano Diário de Ações"_s));
    }
}

// The source walks the rows (a memo bound to a field alone shows it) and puts the current
// row back.
void TestReportData::datasetSourceLeavesTheDatasetWhereItWas()
{
    // The dataset stands on row 1 before the report runs, as a screen's dataset would.
    Dataset dataset(m_db->connection());
    dataset.setSql({u"select * from pda order by idpda"_s});
    dataset.open();
    dataset.moveTo(1);
    report::DatasetSource source(dataset);

    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-datasetsource.fr3"_s));
    report.setDataSource(u"frxPda"_s, &source);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    QCOMPARE(reportTexts(report.preparedReport()),
             (QStringList{u"1 Plano um 01/03/2026"_s, u"ABERTA"_s, u"2 Plano dois 02/03/2026"_s,
                          u"ABERTA"_s, u"3 Plano três 03/03/2026"_s, u"ENCERRADA"_s}));
    // Once prepared, the dataset must still be open, on the same row, and not at its end.
    QVERIFY(dataset.isActive());
    QCOMPARE(dataset.currentRow(), 1);
    QVERIFY(!dataset.isEof());

    // A closed dataset is an empty source: the report does not open the screen's datasets.
    dataset.close();
    // The same report is prepared a second time; with the dataset closed it still builds, but
    // prints nothing.
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    QVERIFY(reportTexts(report.preparedReport()).isEmpty());
    QVERIFY(!dataset.isActive());
}

// A detail query with a master link holds each plan's own activities: its parameter takes
// the master's current plan before the band walks it.
void TestReportData::detailQueryFollowsItsMaster()
{
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(loadTestTemplate(u"engine-masterlink.fr3"_s));
    // An empty message means prepare() succeeded, so the text list below is compared only as a
    // second check.
    QCOMPARE(report.prepare().message, QString());
    // Plano dois has no activities, so nothing follows it before Plano três.
    QCOMPARE(reportTexts(report.preparedReport()),
             (QStringList{u"Plano um"_s, u"Atividade 1a"_s, u"Atividade 1b"_s, u"Plano dois"_s,
                          u"Plano três"_s, u"Atividade 3a"_s}));
}

void TestReportData::failingQueryNamesItself()
{
    report::ReportTemplate reportTemplate = loadTestTemplate(u"plan.fr3"_s);
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"begin\r\n  qPda.SQL.Text := 'select * from nowhere';\r\n"
                              "  qPda.Open;\r\nend."_s);
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(std::move(reportTemplate));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.startsWith(u"Line 3"_s), qPrintable(result.message));
    QVERIFY2(result.message.contains(u"Query qPda"_s), qPrintable(result.message));
    QVERIFY2(result.message.contains(u"nowhere"_s), qPrintable(result.message));
}

void TestReportData::queryWithoutConnectionFails()
{
    // No connection provider is given, so the template's query has nothing to run on.
    report::Report report;
    report.setTemplate(loadTestTemplate(u"plan.fr3"_s));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.contains(u"no database connection"_s), qPrintable(result.message));
}

namespace {

// Depth-first search by the Name value: the element itself is checked before its children, and the
// first match in that order is returned, or nullptr if none matches.
report::Element *findNamed(report::Element &element, const QString &name)
{
    if (element.value(u"Name") == name)
        return &element;
    for (report::Element &child : element.children()) {
        if (auto *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The data page's queries are open before the first band, so a title reads one that no band
// walks; a parameter given by an expression takes the dialog's value when its query opens;
// after the last record the fields keep its values for the summary; bands with an outline
// text fill the outline, a group's records one level below it.
void TestReportData::dataPageQueriesOpenBeforeTheBands_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("outline");

    QTest::newRow("stored value") << QString()
                                  << QStringList{u"3 planos"_s,          u"ABERTA"_s,
                                                 u"Plano um"_s,          u"Plano dois"_s,
                                                 u"ENCERRADA"_s,         u"Plano três"_s,
                                                 u"Último: Plano três"_s}
                                  << QStringList{u"0 ABERTA"_s, u"1 Plano um"_s, u"1 Plano dois"_s,
                                                 u"0 ENCERRADA"_s, u"1 Plano três"_s};
    QTest::newRow("value entered")
        << u"2"_s << QStringList{u"3 planos"_s,  u"ABERTA"_s,     u"Plano dois"_s,
                                 u"ENCERRADA"_s, u"Plano três"_s, u"Último: Plano três"_s}
        << QStringList{u"0 ABERTA"_s, u"1 Plano dois"_s, u"0 ENCERRADA"_s, u"1 Plano três"_s};
}

void TestReportData::dataPageQueriesOpenBeforeTheBands()
{
    QFETCH(QString, first);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, outline);

    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    QVERIFY(report.loadFromFile(testTemplatePath(u"engine-datapage.fr3"_s)));
    // Wrapped in QVERIFY, so a misspelt control name fails the row here instead of silently
    // printing the stored value.
    if (!first.isEmpty())
        QVERIFY(report.setControlValue(u"edfirst"_s, u"Text"_s, first));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    const report::PreparedReport &prepared = report.preparedReport();
    QCOMPARE(reportTexts(prepared), texts);

    QStringList entries;
    for (const report::OutlineEntry &entry : prepared.outline) {
        // Each entry becomes "level title", for example "1 Plano dois" for a plan listed under its
        // group.
        entries << u"%1 %2"_s.arg(entry.level).arg(entry.title);
        // An entry leads to the place its band printed at.
        const auto items = pageTextItems(prepared.pages.at(entry.page));
        QVERIFY2(std::any_of(items.cbegin(), items.cend(),
                             [&](const report::TextItem &item) {
                                 // A 0.01 mm tolerance absorbs floating-point error in the band
                                 // positions.
                                 return item.text == entry.title &&
                                        qAbs(item.rectMm.top() - entry.topMm) < 0.01;
                             }),
                 qPrintable(entry.title));
    }
    QCOMPARE(entries, outline);
}

// A failure names the band or object whose expression or handler failed.
void TestReportData::failuresNameTheirBandOrObject_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("start");

    // An unknown name in a memo's bracketed expression fails with the memo's name first.
    QTest::newRow("memo expression")
        << u"mPlan"_s << u"Text"_s << u"[NoSuchThing]"_s << u"mPlan: "_s;
    QTest::newRow("band filter") << u"MasterData1"_s << u"Filter"_s << u"1 +"_s
                                 << u"MasterData1: "_s;
    QTest::newRow("group condition")
        << u"GroupHeader1"_s << u"Condition"_s << u"Nada("_s << u"GroupHeader1: "_s;
    QTest::newRow("outline text") << u"MasterData1"_s << u"OutlineText"_s << u"Nada("_s
                                  << u"MasterData1: "_s;
    QTest::newRow("handler, with its line")
        << u"MasterData1"_s << u"OnBeforePrint"_s << u"Falha"_s << u"MasterData1: Line 4"_s;
    // The text x given to the dialog's control reaches qPlans' parameter when that query opens,
    // and the failure is named after the query.
    QTest::newRow("query parameter") << u"edfirst"_s << u"Text"_s << u"x"_s << u"Query qPlans"_s;
}

void TestReportData::failuresNameTheirBandOrObject()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, start);

    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-datapage.fr3"_s);
    // The script only defines Falha and has an empty main block, so Falha runs only where a row
    // sets it as a handler.
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"procedure Falha(Sender: TfrxComponent);\r\nvar i: Integer;\r\n"
                              "begin\r\n  i := 1 div (i - i);\r\nend;\r\n\r\nbegin\r\nend."_s);
    report::Element *element = findNamed(reportTemplate.root(), object);
    // Checked before the dereference below, so a wrong name in a row fails cleanly.
    QVERIFY(element);
    element->set(property, value);
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(std::move(reportTemplate));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.startsWith(start), qPrintable(result.message));
}

void TestReportData::namedConnectionIsNotFollowed_data()
{
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QStringList>("named"); // in the one warning; none when empty

    // The database the host connection reads; a template naming this same one is not reported.
    const QString reading = m_db->connection()->params().database;
    QTest::newRow("names nothing")
        << QString() << u"DriverID=MySQL"_s << QString() << QStringList{};
    // Parameters naming the very database being read give no warning.
    QTest::newRow("names the database it reads")
        << reading << u"Database="_s + reading << QString() << QStringList{};
    QTest::newRow("another database") << u"vendas"_s << u"DriverID=MySQL"_s << QString()
                                      << QStringList{u"the database \"vendas\""_s};
    // HostName in the parameters is reported as the server; the user name and password are not
    // expected in the warning.
    QTest::newRow("a server in its parameters")
        << QString() << u"User_Name=x\r\nHostName=intruso.example\r\nPassword=y"_s << QString()
        << QStringList{u"the server \"intruso.example\""_s};
    // From a connection string, Data Source is reported as the server and Initial Catalog as the
    // database, both in the one warning.
    QTest::newRow("a connection string")
        << QString() << QString() << u"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=erp"_s
        << QStringList{u"the server \"srv\""_s, u"the database \"erp\""_s};
}

// A template's database component is never connected: the report reads through the host's
// connection all the same and warns of a server or database it does not follow.
void TestReportData::namedConnectionIsNotFollowed()
{
    QFETCH(QString, databaseName);
    QFETCH(QString, params);
    QFETCH(QString, connectionString);
    QFETCH(QStringList, named);

    report::ReportTemplate reportTemplate = loadTestTemplate(u"plan.fr3"_s);
    // Only the pages' direct children are searched for the component named conexao.
    for (report::Element &page : reportTemplate.root().children()) {
        for (report::Element &component : page.children()) {
            if (component.value(u"Name") != u"conexao")
                continue;
            // All three properties are set on every row, empty strings included, so each row's
            // case stands alone.
            component.set(u"DatabaseName"_s, databaseName);
            component.set(u"Params.Text"_s, params);
            component.set(u"ConnectionString"_s, connectionString);
        }
    }
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(std::move(reportTemplate));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Built);
    // Data is still read through the host's connection whatever the component names.
    QVERIFY(reportTexts(report.preparedReport()).contains(u"Plano três"_s));
    if (named.isEmpty()) {
        // Nothing named means no warning of any kind.
        QCOMPARE(result.warnings, QStringList{});
        return;
    }
    // Exactly one warning, whose text must contain every expected part.
    QCOMPARE(result.warnings.size(), 1);
    const QString &warning = result.warnings.first();
    QVERIFY2(warning.startsWith(u"The connection conexao names "_s), qPrintable(warning));
    for (const QString &part : std::as_const(named))
        QVERIFY2(warning.contains(part), qPrintable(warning));
}

QTEST_MAIN(TestReportData)
#include "tst_reportdata.moc"
