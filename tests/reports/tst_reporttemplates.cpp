/*
 * Reads the compiled-in plan report and the three shipped template files once in initTestCase,
 * into a map keyed by file name, and checks them against what the program's screens and report
 * engine rely on. Helpers in the anonymous namespace walk a template's bands, memos, dialog
 * controls, data-page components and queries. The tests pair those helpers with a table of the
 * fields each dataset offers to check geometry in millimetres, fonts, dialog defaults, field
 * references and band layout. planScripts goes further and runs a template's own script through
 * the script engine against fake queries and controls.
 */
#include "embeddedplanreport.h"
#include "fakereport.h"
#include "maker.h"
#include "report/script/parser.h"
#include "report/script/scriptengine.h"
#include "report/template/templatereader.h"
#include "scripttesting.h"

#include "report/script/datetime_p.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <map>

using namespace Qt::StringLiterals;
using namespace report;

// The plan report the program carries and the three shipped templates, read back with the
// template reader: names, texts, geometry in millimetres, dialog defaults and scripts as the
// program's reports need them.
class TestReportTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void embeddedReport();
    void embeddedQueries_data();
    void embeddedQueries();
    void embeddedPage();
    void embeddedBands_data();
    void embeddedBands();
    void embeddedMemos_data();
    void embeddedMemos();
    void embeddedDialog();
    void embeddedDialogControls_data();
    void embeddedDialogControls();
    void planScripts_data();
    void planScripts();

    void shippedTemplates_data();
    void shippedTemplates();
    void shippedFields_data();
    void shippedFields();
    void planTemplateListsEachPlansActivities();
    void planTemplateOffersTheEmbeddedDialog();
    void fieldReferencesExist_data();
    void fieldReferencesExist();
    void objectsStayInsideTheirBands_data();
    void objectsStayInsideTheirBands();

private:
    // Uses at, so a name that initTestCase did not load throws instead of inserting an empty
    // template.
    const ReportTemplate &plan(const QString &name) const { return m_templates.at(name); }

    // By file name; "embedded" for the one compiled in. A map keeps each template in place,
    // as the views into it need.
    std::map<QString, ReportTemplate> m_templates;
};

namespace {

// Map key of the compiled-in report; every other key is a shipped file name.
const auto embedded = u"embedded"_s;
// Read from the reports source folder; fieldReferencesExist and objectsStayInsideTheirBands run
// once for each of these names and once for the embedded report.
const QStringList shippedNames = {u"relPda.fr3"_s, u"relSolicitacoes.fr3"_s, u"relPdaBotao.fr3"_s};

// The fields each dataset offers, as the data module's queries and the template's own have
// them.
const QHash<QString, QStringList> datasetFields = {
    {u"qPda"_s,
     {u"idpda"_s, u"idtecnico"_s, u"descricaopda"_s, u"status"_s, u"dtcadastro"_s, u"dtinicial"_s,
      u"hrinicial"_s, u"hrfinal"_s, u"dtfinal"_s}},
    {u"qPdaItens"_s,
     {u"idpdaitens"_s, u"idpda"_s, u"descricao"_s, u"status"_s, u"dtinicial"_s, u"hrinicial"_s,
      u"hrfinal"_s, u"dtfinal"_s}},
    {u"frxSolicitacoes"_s,
     {u"idsolicitacao"_s, u"idcliente"_s,   u"idproduto"_s,     u"idtecnico"_s,
      u"tipo"_s,          u"status"_s,      u"dtcadastro"_s,    u"dtinicial"_s,
      u"hrinicial"_s,     u"dtconclusao"_s, u"hrconclusao"_s,   u"solicitacao"_s,
      u"solucao"_s,       u"nomecliente"_s, u"nometecnico"_s,   u"nomeproduto"_s,
      u"cpfcnpjcli"_s,    u"fonecli"_s,     u"prevdtinicial"_s, u"prevhrinicial"_s,
      u"prevdtfinal"_s,   u"prevhrfinal"_s, u"tempoprevisao"_s}},
};

// The frx names that relPdaBotao.fr3 uses for plans and activities map onto the qPda and qPdaItens
// field lists; any other name is looked up as it stands, and an unknown one yields an empty list,
// so every reference to it fails.
QStringList fieldsOf(const QString &dataset)
{
    if (dataset == u"frxPda")
        return datasetFields.value(u"qPda"_s);
    if (dataset == u"frxPdaItens")
        return datasetFields.value(u"qPdaItens"_s);
    return datasetFields.value(dataset);
}

// The window-text system colour in which the plan report writes every text.
QColor windowText()
{
    return colorFromStored(-16777208);
}

bool near(double actual, double expected)
{
    // Millimetre values come out of pixel conversions, so exact equality would trip on rounding; a
    // thousandth of a millimetre is the tolerance.
    return std::abs(actual - expected) < 0.001;
}

// Stringifies the measured expression so a failure names it, e.g. "geometry.left() is 21.99 mm,
// expected 22".
#define COMPARE_MM(actual, expected)                                                               \
    QVERIFY2(                                                                                      \
        near(actual, expected),                                                                    \
        qPrintable(                                                                                \
            u"%1 is %2 mm, expected %3"_s.arg(QStringLiteral(#actual)).arg(actual).arg(expected)))

// Holds copies of the band and the object, so a result stays usable after the loops that found it
// end.
struct Placed {
    Band band;
    ReportObject object;
};

// An object of a page by name, with its band.
std::optional<Placed> findObject(const ReportPage &page, const QString &name)
{
    // Bands are searched in page order and the first object with the name wins; nullopt when no
    // band has it.
    for (const Band &band : page.bands()) {
        for (const ReportObject &object : band.objects()) {
            if (object.name() == name)
                return Placed{band, object};
        }
    }
    return std::nullopt;
}

std::optional<DialogControl> findControl(const DialogPage &page, const QString &name)
{
    for (const DialogControl &control : page.controls()) {
        if (control.name() == name)
            return control;
    }
    return std::nullopt;
}

const Element *findComponent(const ReportTemplate &plan, QStringView name)
{
    // Only TfrxDataPage children are searched, where components such as the connection sit; the
    // returned pointer points into the template held by m_templates.
    for (const Element &page : plan.root().children()) {
        if (page.tag() != u"TfrxDataPage")
            continue;
        for (const Element &component : page.children()) {
            if (component.value(u"Name") == name)
                return &component;
        }
    }
    return nullptr;
}

std::optional<Query> findQuery(const ReportTemplate &plan, const QString &name)
{
    for (const Query &query : plan.queries()) {
        if (query.name() == name)
            return query;
    }
    return std::nullopt;
}

// The fields a query offers under their own names (FieldAliases "name=name" lines).
QStringList aliasedFields(const Query &query)
{
    QStringList fields;
    // FieldAliases.Text holds one CRLF-separated line per field; "idpda=idpda" counts, while a
    // renamed alias or a line without exactly one '=' is skipped.
    for (const QString &line : query.element().value(u"FieldAliases.Text").split(u"\r\n"_s)) {
        const QStringList sides = line.split(u'=');
        if (sides.size() == 2 && sides[0] == sides[1])
            fields.append(sides[0]);
    }
    return fields;
}

// Plain and system memos of every band, each built with its band's font as the Memo constructor
// takes it.
QList<Memo> memosOf(const ReportPage &page)
{
    QList<Memo> memos;
    for (const Band &band : page.bands()) {
        for (const ReportObject &object : band.objects()) {
            if (object.kind() == ObjectKind::Memo || object.kind() == ObjectKind::SystemMemo)
                memos.append(Memo(object.element(), band.font()));
        }
    }
    return memos;
}

// Every `dataset."field"` a memo's text or data field names, as {dataset, field}.
QList<std::pair<QString, QString>> fieldReferences(const Memo &memo)
{
    // From the text [qPda."status"] the pattern yields {qPda, status}; every match in the text is
    // collected, and the static keeps one compiled pattern across calls.
    static const QRegularExpression reference(uR"re((\w+)\."([^"]+)")re"_s);
    QList<std::pair<QString, QString>> found;
    for (const QRegularExpressionMatch &match : reference.globalMatch(memo.text()))
        found.append({match.captured(1), match.captured(2)});
    // A memo bound through its data field counts too, even when its text names no field.
    if (!memo.dataField().isEmpty())
        found.append({memo.dataSetName(), memo.dataField()});
    return found;
}

// Property names are stored lowercased; planScripts reads the date edits' "date" back in that
// form.
std::shared_ptr<FakeControl> fakeControl(const QList<std::pair<QString, Value>> &properties)
{
    auto made = std::make_shared<FakeControl>();
    for (const auto &[name, value] : properties)
        made->properties.insert(name.toLower(), value);
    return made;
}

} // namespace

void TestReportTemplates::initTestCase()
{
    // The embedded report comes from compiled-in text; each shipped file is parsed from disk by
    // readTemplateFile.
    m_templates.emplace(embedded, embeddedPlanReport());
    const QDir folder(QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR));
    for (const QString &name : shippedNames) {
        // A TemplateError becomes a failure naming the file, and a failing initTestCase stops the
        // whole test, since every test function needs the templates it loads.
        try {
            m_templates.emplace(name, readTemplateFile(folder.filePath(name)));
        } catch (const TemplateError &error) {
            QFAIL(qPrintable(name + u": "_s + QString::fromUtf8(error.what())));
        }
    }
}

void TestReportTemplates::embeddedReport()
{
    const ReportTemplate &report = plan(embedded);
    QCOMPARE(report.version(), u"6.3.1"_s);
    QCOMPARE(report.scriptLanguage(), u"PascalScript"_s);
    QCOMPARE(report.root().value(u"ReportOptions.Name"), u"Relatório de Plano Diário de Ações"_s);
    // The fallback given to boolean and integer is the opposite of the expected value, so a key
    // missing from the template fails instead of passing on its default.
    QCOMPARE(report.root().boolean(u"DotMatrixReport", true), false);
    QCOMPARE(report.root().value(u"PrintOptions.Printer"), u"Padrão"_s);
    QCOMPARE(report.root().integer(u"PrintOptions.PrintOnSheet", -1), 0);
    QCOMPARE(report.root().number(u"PreviewOptions.Zoom"), 1.0);
    // Print, open, save, export, zoom, find, outline, page setup, tools, edit, navigator and
    // quick export (the first twelve bits), copy (bit 15) and selection (bit 17); close,
    // full screen and e-mail not suppressed, no paste or in-place editing.
    QCOMPARE(report.root().integer(u"PreviewOptions.Buttons"), 0xFFF | (1 << 15) | (1 << 17));
    // The embedded report lists both datasets under their query names, as relPda.fr3 does; the
    // other two shipped templates use frx names with an empty first member.
    const QList<DatasetReference> datasets = {{u"qPda"_s, u"qPda"_s},
                                              {u"qPdaItens"_s, u"qPdaItens"_s}};
    QCOMPARE(report.datasets(), datasets);
    QVERIFY(report.variables().isEmpty());
    QCOMPARE(report.reportPages().size(), 1);
    QCOMPARE(report.dialogPages().size(), 1);

    // The embedded report's connection names its database, where the one in relPda.fr3 names none,
    // as planTemplateListsEachPlansActivities checks.
    const Element *connection = findComponent(report, u"conexao");
    QVERIFY(connection);
    QCOMPARE(connection->value(u"DriverName"), u"MySQL"_s);
    QCOMPARE(connection->value(u"DatabaseName"), u"dazerazoz"_s);
    QCOMPARE(connection->boolean(u"LoginPrompt", true), false);
}

void TestReportTemplates::embeddedQueries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sql");
    QTest::newRow("qPda") << u"qPda"_s << u"select * from pda"_s;
    QTest::newRow("qPdaItens") << u"qPdaItens"_s << u"select * from pdaitens"_s;
}

void TestReportTemplates::embeddedQueries()
{
    QFETCH(QString, name);
    QFETCH(QString, sql);
    const std::optional<Query> query = findQuery(plan(embedded), name);
    QVERIFY(query);
    QCOMPARE(query->userName(), name);
    QCOMPARE(query->sql(), sql);
    // Neither query has parameters or a master; the dialog's script fills the plan query's SQL at
    // run time, as planScripts shows.
    QVERIFY(query->parameters().isEmpty());
    QVERIFY(query->master().isEmpty());
    QCOMPARE(query->element().value(u"Database"), u"conexao"_s);
    // Fallbacks opposite to the expected values again, so both keys must be present in the query
    // element.
    QCOMPARE(query->element().boolean(u"CloseDataSource", false), true);
    QCOMPARE(query->element().boolean(u"ReadOnly", false), false);
    // Sorting both lists compares the offered fields as sets, whatever order FieldAliases lists
    // them in.
    QStringList offered = aliasedFields(*query);
    QStringList expected = datasetFields.value(name);
    offered.sort();
    expected.sort();
    QCOMPARE(offered, expected);
}

void TestReportTemplates::embeddedPage()
{
    const ReportPage page = plan(embedded).reportPages().front();
    QCOMPARE(page.name(), u"Page1"_s);
    // The paper size code must come with 210 × 297 mm in portrait; margins of 5 mm on each side
    // leave 200 mm of printable width.
    QCOMPARE(page.paperSizeCode(), 9);
    QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
    QCOMPARE(page.orientation(), ReportPage::Orientation::Portrait);
    QCOMPARE(page.marginsMm(), QMarginsF(5, 5, 5, 5));
    QCOMPARE(page.printableSizeMm().width(), 200.0);
    QCOMPARE(page.element().integer(u"Frame.Typ"), 0);

    // Header1 heads DetailData1, which prints under MasterData1.
    const BandTree tree(page);
    // roots and details hold indexes into nodes, while a node's band and header hold indexes into
    // bands, so each step goes through the tree's tables.
    QCOMPARE(tree.roots().size(), 1);
    const BandTree::DataNode &master = tree.nodes().at(tree.roots().front());
    QCOMPARE(tree.bands().at(master.band).name(), u"MasterData1"_s);
    QCOMPARE(master.details.size(), 1);
    const BandTree::DataNode &detail = tree.nodes().at(master.details.front());
    QCOMPARE(tree.bands().at(detail.band).name(), u"DetailData1"_s);
    // A detail's header is optional, so its presence is checked before it is dereferenced.
    QVERIFY(detail.header);
    QCOMPARE(tree.bands().at(*detail.header).name(), u"Header1"_s);
}

void TestReportTemplates::embeddedBands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<BandKind>("kind");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("dataset");
    QTest::newRow("ReportTitle1") << u"ReportTitle1"_s << BandKind::ReportTitle << 10.0
                                  << QString();
    QTest::newRow("PageHeader1") << u"PageHeader1"_s << BandKind::PageHeader << 10.0 << QString();
    QTest::newRow("MasterData1") << u"MasterData1"_s << BandKind::MasterData << 6.0 << u"qPda"_s;
    QTest::newRow("Header1") << u"Header1"_s << BandKind::Header << 10.0 << QString();
    QTest::newRow("DetailData1") << u"DetailData1"_s << BandKind::DetailData << 6.0
                                 << u"qPdaItens"_s;
    QTest::newRow("PageFooter1") << u"PageFooter1"_s << BandKind::PageFooter << 6.0 << QString();
}

void TestReportTemplates::embeddedBands()
{
    QFETCH(QString, name);
    QFETCH(BandKind, kind);
    QFETCH(double, height);
    QFETCH(QString, dataset);
    // Bands are looked up by name on the single report page; a missing one fails rather than being
    // dereferenced.
    const std::optional<Band> band = plan(embedded).reportPages().front().band(name);
    QVERIFY(band);
    QCOMPARE(band->kind(), kind);
    // Each band spans the full 200 mm printable width, and none has a frame.
    COMPARE_MM(band->heightMm(), height);
    COMPARE_MM(units::pixelsToMillimetres(band->width()), 200.0);
    QCOMPARE(band->dataSetName(), dataset);
    QCOMPARE(band->frame().sides, 0);
}

void TestReportTemplates::embeddedMemos_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("fontHeight"); // pixels
    QTest::addColumn<bool>("bold");
    QTest::addColumn<MemoHorizontalAlignment>("alignment");
    QTest::addColumn<int>("frameSides");
    QTest::addColumn<double>("frameWidth");

    using enum MemoHorizontalAlignment;
    // frameWidth defaults to 1, the width of every framed memo except the title's 0.5 mm rule.
    const auto row = [](const QString &band, const QString &name, const QString &text, double left,
                        double right, double top, double height, int fontHeight, bool bold,
                        MemoHorizontalAlignment alignment, int frameSides, double frameWidth = 1) {
        QTest::newRow(qPrintable(name))
            << band << name << text << left << right << top << height << fontHeight << bold
            << alignment << frameSides << frameWidth;
    };
    const int bottom = ReportFrame::Bottom;
    // The title spans the whole 10 mm title band and is the only memo here with a 24 pixel font.
    row(u"ReportTitle1"_s, u"Memo1"_s, u"Relatório de Plano Diário de Ações"_s, 0, 200, 0, 10, 24,
        false, Center, bottom, 0.5);

    // Captions sit 4.7 mm down and are 5.3 mm tall, so they end flush with the bottom of their 10
    // mm band; all are bold, centred and ruled underneath.
    const auto caption = [&](const QString &band, const QString &name, const QString &text,
                             double left, double right) {
        row(band, name, text, left, right, 4.7, 5.3, 11, true, Center, bottom);
    };
    caption(u"PageHeader1"_s, u"Memo2"_s, u"Cód. Plano"_s, 0, 22);
    caption(u"PageHeader1"_s, u"Memo3"_s, u"Descrição da Tarefa"_s, 22, 140);
    caption(u"PageHeader1"_s, u"Memo4"_s, u"Status"_s, 140, 175);
    caption(u"PageHeader1"_s, u"Memo5"_s, u"Dt. Cadastro"_s, 175, 200);

    // Data cells are 5 mm tall, plain and unframed; top is 0 in the 6 mm master band and 1 in the
    // detail and footer bands.
    const auto cell = [&](const QString &band, const QString &name, const QString &text,
                          double left, double right, double top,
                          MemoHorizontalAlignment alignment) {
        row(band, name, text, left, right, top, 5, 11, false, alignment, 0);
    };
    // The master row's column edges 0, 22, 140, 175 and 200 match the PageHeader1 captions above
    // them.
    cell(u"MasterData1"_s, u"frxPdaidpda"_s, u"[qPda.\"idpda\"]"_s, 0, 22, 0, Center);
    cell(u"MasterData1"_s, u"frxPdadescricaopda"_s, u"[qPda.\"descricaopda\"]"_s, 22, 140, 0, Left);
    cell(u"MasterData1"_s, u"frxPdastatus"_s, u"[qPda.\"status\"]"_s, 140, 175, 0, Center);
    cell(u"MasterData1"_s, u"frxPdadtcadastro"_s, u"[qPda.\"dtcadastro\"]"_s, 175, 200, 0, Center);

    caption(u"Header1"_s, u"Memo6"_s, u"ID. Plano"_s, 0, 15);
    caption(u"Header1"_s, u"Memo7"_s, u"Descrição da Tarefa"_s, 15, 100);
    caption(u"Header1"_s, u"Memo8"_s, u"Status"_s, 100, 140);
    caption(u"Header1"_s, u"Memo9"_s, u"Hr. Incial"_s, 140, 155);
    caption(u"Header1"_s, u"Memo10"_s, u"Dt. Inicial"_s, 155, 170);
    caption(u"Header1"_s, u"Memo11"_s, u"Hr. Final"_s, 170, 185);
    caption(u"Header1"_s, u"Memo12"_s, u"Dt. Final"_s, 185, 200);

    const QString detail = u"DetailData1"_s;
    // The detail cells split at 22 and 100 where Header1 splits at 15 and 100; from 100 on the
    // columns match its captions.
    cell(detail, u"qPdaItensidpda"_s, u"[qPdaItens.\"idpda\"]"_s, 0, 22, 1, Center);
    cell(detail, u"qPdaItensdescricao"_s, u"[qPdaItens.\"descricao\"]"_s, 22, 100, 1, Left);
    cell(detail, u"qPdaItensstatus"_s, u"[qPdaItens.\"status\"]"_s, 100, 140, 1, Center);
    cell(detail, u"qPdaItenshrinicial"_s, u"[qPdaItens.\"hrinicial\"]"_s, 140, 155, 1, Center);
    cell(detail, u"qPdaItensdtinicial"_s, u"[qPdaItens.\"dtinicial\"]"_s, 155, 170, 1, Left);
    cell(detail, u"qPdaItenshrfinal"_s, u"[qPdaItens.\"hrfinal\"]"_s, 170, 185, 1, Center);
    cell(detail, u"qPdaItensdtfinal"_s, u"[qPdaItens.\"dtfinal\"]"_s, 185, 200, 1, Center);

    const QString footer = u"PageFooter1"_s;
    // Memo13 is an empty strip 6 mm tall across the full footer, ruled along its top.
    row(footer, u"Memo13"_s, QString(), 0, 200, 0, 6, 11, false, Center, ReportFrame::Top);
    cell(footer, u"Date"_s, u"[Date]"_s, 0, 20, 1, Center);
    cell(footer, u"Time"_s, u"[Time]"_s, 20, 40, 1, Center);
    // The contact line fills the gap between Time, ending at 40, and Page, starting at 175; 0.7 mm
    // down and 5.3 mm tall, it ends at the footer's 6 mm.
    row(footer, u"Memo14"_s, Maker::contactLine(), 40, 174.7, 0.7, 5.3, 11, false, Center, 0);
    cell(footer, u"Page"_s, u"Página: [Page]"_s, 175, 200, 1, Center);
}

void TestReportTemplates::embeddedMemos()
{
    QFETCH(QString, band);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(double, height);
    QFETCH(int, fontHeight);
    QFETCH(bool, bold);
    QFETCH(MemoHorizontalAlignment, alignment);
    QFETCH(int, frameSides);
    QFETCH(double, frameWidth);

    const std::optional<Placed> placed = findObject(plan(embedded).reportPages().front(), name);
    QVERIFY(placed);
    QCOMPARE(placed->band.name(), band);
    // The band's font is passed as memosOf passes it, so the font checks below see the same
    // result.
    const Memo memo(placed->object.element(), placed->band.font());
    QCOMPARE(memo.text(), text);
    const QRectF geometry = memo.geometryMm();
    COMPARE_MM(geometry.left(), left);
    COMPARE_MM(geometry.right(), right);
    COMPARE_MM(geometry.top(), top);
    COMPARE_MM(geometry.height(), height);
    const ReportFont font = memo.font();
    QCOMPARE(font.name, u"Arial"_s);
    // Font height is stored negative: a row's fontHeight of 11 expects -11.
    QCOMPARE(font.height, -fontHeight);
    QCOMPARE(font.isBold(), bold);
    // Masking off bit 0 allows bold and nothing else: a style of 1 passes, any other set bit
    // fails.
    QCOMPARE(font.style & ~1, 0);
    QCOMPARE(font.color, windowText());
    QCOMPARE(memo.horizontalAlignment(), alignment);
    QCOMPARE(memo.verticalAlignment(), MemoVerticalAlignment::Center);
    QCOMPARE(memo.frame().sides, frameSides);
    // Frame width is compared only when some side is drawn.
    if (frameSides)
        QCOMPARE(memo.frame().width, frameWidth);

    // A data cell is bound to the field its text names.
    static const QRegularExpression field(uR"re(^\[(\w+)\."(\w+)"\]$)re"_s);
    // The pattern is anchored, so "[Date]" or "Página: [Page]" match nothing and require no
    // binding, while [qPda."idpda"] requires dataset qPda and field idpda.
    const QRegularExpressionMatch match = field.match(text);
    QCOMPARE(memo.dataSetName(), match.hasMatch() ? match.captured(1) : QString());
    QCOMPARE(memo.dataField(), match.hasMatch() ? match.captured(2) : QString());
}

void TestReportTemplates::embeddedDialog()
{
    const DialogPage page = plan(embedded).dialogPages().front();
    QCOMPARE(page.name(), u"DialogPage1"_s);
    // The outer size is 8 pixels wider and 31 taller than the client area.
    QCOMPARE(page.clientSize(), QSize(279, 234));
    QCOMPARE(page.outerSize(), QSize(287, 265));
    QCOMPARE(page.element().boolean(u"Scaled", false), true);
    QCOMPARE(page.font().name, u"Arial"_s);
    // A dialog font height of -13, in the same negative form as memo fonts.
    QCOMPARE(page.font().height, -13);
    QCOMPARE(page.font().style, 0);
    QCOMPARE(eventHandler(page.element(), u"OnShow"), u"DialogPage1OnShow"_s);
    QStringList names;
    for (const DialogControl &control : page.controls())
        names.append(control.name());
    // Compared as a list, so the controls must also come back in this order.
    QCOMPARE(names, (QStringList{u"Label1"_s, u"eddtinicial"_s, u"eddtfinal"_s, u"Label5"_s,
                                 u"edcodinicial"_s, u"edcodfinal"_s, u"Label2"_s, u"edstatus"_s,
                                 u"BitBtn2"_s, u"BitBtn1"_s}));
}

void TestReportTemplates::embeddedDialogControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("property"); // the one that carries its caption, text or date
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("bold");

    // The date edits are expected to report the current date, so these rows are built from the day
    // the test runs.
    const QDate today = QDate::currentDate();
    const auto row = [](const QString &name, ControlKind kind, QRect geometry,
                        const QString &property, const QVariant &value, bool bold = false) {
        QTest::newRow(qPrintable(name)) << name << kind << geometry << property << value << bold;
    };
    using enum ControlKind;
    row(u"Label1"_s, Label, {8, 8, 213, 16}, u"Caption"_s, u"Selecione as datas para pesquisa"_s,
        true);
    row(u"eddtinicial"_s, DateEdit, {8, 32, 125, 25}, u"Date"_s, today);
    row(u"eddtfinal"_s, DateEdit, {144, 32, 125, 25}, u"Date"_s, today);
    row(u"Label5"_s, Label, {8, 68, 156, 16}, u"Caption"_s, u"Digite o código do plano"_s, true);
    row(u"edcodinicial"_s, Edit, {8, 92, 125, 25}, u"Text"_s, u"1"_s);
    row(u"edcodfinal"_s, Edit, {144, 92, 125, 25}, u"Text"_s, u"9999"_s);
    row(u"Label2"_s, Label, {8, 128, 235, 16}, u"Caption"_s,
        u"Selecione o status para sua pesquisa"_s, true);
    row(u"edstatus"_s, ComboBox, {8, 152, 261, 25}, u"Text"_s, u"ABERTA"_s);
    row(u"BitBtn2"_s, BitButton, {8, 188, 115, 35}, u"Caption"_s, u"Cancelar"_s);
    row(u"BitBtn1"_s, BitButton, {154, 188, 115, 35}, u"Caption"_s, u"Pesquisar"_s);
}

void TestReportTemplates::embeddedDialogControls()
{
    QFETCH(QString, name);
    QFETCH(ControlKind, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(bool, bold);

    const std::optional<DialogControl> control =
        findControl(plan(embedded).dialogPages().front(), name);
    QVERIFY(control);
    QCOMPARE(control->kind(), kind);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->storedValue(property), value);
    QCOMPARE(control->font().isBold(), bold);
    QCOMPARE(control->font().name, u"Arial"_s);

    // Each kind checks the properties only it carries; labels have nothing further.
    switch (kind) {
    case ControlKind::DateEdit:
        QVERIFY(!control->showsWeekNumbers());
        QVERIFY(!control->isTimeEdit());
        break;
    case ControlKind::Edit:
        QCOMPARE(control->charCase(), DialogControl::CharCase::Upper);
        QCOMPARE(control->maxLength(), 0);
        break;
    case ControlKind::ComboBox:
        QCOMPARE(control->charCase(), DialogControl::CharCase::Upper);
        QCOMPARE(control->items(),
                 (QStringList{u"ABERTA"_s, u"ENCERRADA"_s, u"CANCELADA"_s, u"EM ANDAMENTO"_s}));
        QCOMPARE(control->itemIndex(), 0);
        break;
    case ControlKind::BitButton: {
        // BitBtn1, Pesquisar, is the OK button with an OnClick handler; BitBtn2, Cancelar, cancels
        // and has no handler.
        const bool ok = name == u"BitBtn1";
        QCOMPARE(control->buttonKind(),
                 ok ? DialogControl::ButtonKind::Ok : DialogControl::ButtonKind::Cancel);
        QCOMPARE(control->modalResult(), ok ? ModalOk : ModalCancel);
        QCOMPARE(eventHandler(control->element(), u"OnClick"),
                 ok ? u"BitBtn1OnClick"_s : QString());
        break;
    }
    default:
        break;
    }
}

void TestReportTemplates::planScripts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("planSql");
    QTest::addColumn<bool>("opensActivities"); // else the engine opens them for each plan
    // The embedded script's plan SQL ends with a space and the script opens the activities itself;
    // relPda.fr3 orders by idpda and leaves the activities to the engine.
    QTest::newRow("embedded")
        << embedded
        << QStringList{u"select * from pda where idpda between :codinicial and :codfinal "_s}
        << true;
    QTest::newRow("relPda.fr3") << u"relPda.fr3"_s
                                << QStringList{u"select * from pda where idpda between "
                                               u":codinicial and :codfinal order by idpda"_s}
                                << false;
}

// The templates' own scripts run against stand-ins for their dialog and queries, the
// controls starting from the values the templates store.
void TestReportTemplates::planScripts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, planSql);
    QFETCH(bool, opensActivities);

    const ReportTemplate &report = plan(name);
    const DialogPage dialog = report.dialogPages().front();
    FakeReport host;
    auto qPda = std::make_shared<FakeQuery>();
    auto qPdaItens = std::make_shared<FakeQuery>();
    // Every object in the fake host is keyed by its lowercased name, including the queries the
    // script rebuilds.
    host.objects.insert(u"qpda"_s, qPda);
    host.objects.insert(u"qpdaitens"_s, qPdaItens);
    // Every memo is a name in the script's sight too; the footer's "Date" and "Time" must not
    // hide the functions of those names.
    for (const Memo &memo : memosOf(report.reportPages().front()))
        host.objects.insert(memo.name().toLower(), fakeControl({{u"Text"_s, memo.text()}}));
    // A fallback far in the past for storedValue, so a date that starts from it cannot already
    // equal today and the OnShow check below shows the script set it.
    const QDate longAgo(2000, 1, 1);
    for (const DialogControl &control : dialog.controls()) {
        QList<std::pair<QString, Value>> properties;
        // Only Text, Date and ItemIndex are copied; a property the control does not store gives an
        // invalid QVariant and is left out.
        for (const QString &property : {u"Text"_s, u"Date"_s, u"ItemIndex"_s}) {
            const QVariant stored = control.storedValue(property, longAgo);
            if (stored.isValid())
                properties.append({property, Value::fromVariant(stored)});
        }
        host.objects.insert(control.name().toLower(), fakeControl(properties));
    }

    ScriptEngine engine(host);
    // Both loading and running must succeed; on failure errorText describes the engine's error as
    // the message.
    QVERIFY2(engine.load(report.scriptText()) && engine.runMain(), qPrintable(errorText(engine)));
    // The OnShow handler's name is read from the dialog element; it must exist and run, after
    // which both date edits must hold today as a date-time serial.
    QVERIFY(engine.hasProcedure(eventHandler(dialog.element(), u"OnShow")));
    QVERIFY(engine.callProcedure(eventHandler(dialog.element(), u"OnShow")));
    for (const QString &edit : {u"eddtinicial"_s, u"eddtfinal"_s}) {
        const auto control = std::static_pointer_cast<FakeControl>(host.objects.value(edit));
        // Compared through describe, so the value's type and content must both agree.
        QCOMPARE(describe(control->properties.value(u"date"_s)),
                 describe(Value::dateTime(dateToSerial(QDate::currentDate()))));
    }

    // Clicking Pesquisar is simulated by calling its OnClick handler by the name the button
    // stores.
    const DialogControl ok = *findControl(dialog, u"BitBtn1"_s);
    QVERIFY(engine.callProcedure(eventHandler(ok.element(), u"OnClick")));
    // The handler must rebuild the plan query in this order: close it, clear and add its SQL, then
    // open it again.
    const QStringList rebuilt = {u"Close"_s, u"SQL.Clear"_s, u"SQL.Add"_s, u"Open"_s};
    QCOMPARE(qPda->log, rebuilt);
    QCOMPARE(qPda->sql->lines, planSql);
    // The codes reach the query as the edits' strings 1 and 9999, not as numbers.
    QCOMPARE(describe(qPda->parameters.value(u"codinicial"_s)->value), u"String 1"_s);
    QCOMPARE(describe(qPda->parameters.value(u"codfinal"_s)->value), u"String 9999"_s);
    // Only the embedded script rebuilds the activities query the same way; for relPda.fr3 it must
    // stay untouched.
    QCOMPARE(qPdaItens->log, opensActivities ? rebuilt : QStringList());
}

void TestReportTemplates::shippedTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<DatasetReference>>("datasets");
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("detail"); // under each master row, with its header; or none
    QTest::newRow("relPda") << u"relPda.fr3"_s << u"Relatório de Plano Diário de Ações"_s
                            << QList<DatasetReference>{{u"qPda"_s, u"qPda"_s},
                                                       {u"qPdaItens"_s, u"qPdaItens"_s}}
                            << u"qPda"_s << u"qPdaItens"_s;
    QTest::newRow("relSolicitacoes") << u"relSolicitacoes.fr3"_s << u"Relatório de Solicitações"_s
                                     << QList<DatasetReference>{{QString(), u"frxSolicitacoes"_s}}
                                     << u"frxSolicitacoes"_s << QString();
    QTest::newRow("relPdaBotao") << u"relPdaBotao.fr3"_s << u"Tarefa do Plano Diário de Ações"_s
                                 << QList<DatasetReference>{{QString(), u"frxPda"_s},
                                                            {QString(), u"frxPdaItens"_s}}
                                 << u"frxPda"_s << u"frxPdaItens"_s;
}

// Each shipped template: a title with the product logo, a page header, and a footer with the
// date, the time, the maker's contact line and the page numbers.
void TestReportTemplates::shippedTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QList<DatasetReference>, datasets);
    QFETCH(QString, master);
    QFETCH(QString, detail);

    const ReportTemplate &report = plan(name);
    QCOMPARE(report.datasets(), datasets);
    QCOMPARE(report.scriptLanguage(), u"PascalScript"_s);
    QVERIFY(report.isDoublePass()); // for the page count
    try {
        // parseProgram only parses, so a syntax error fails the test with the parser's text and
        // nothing is run.
        parseProgram(report.scriptText());
    } catch (const ScriptError &error) {
        QFAIL(qPrintable(error.text()));
    }
    QCOMPARE(report.reportPages().size(), 1);
    const ReportPage page = report.reportPages().front();
    QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
    // The shipped templates use 10 mm margins, where the embedded report uses 5 mm.
    QCOMPARE(page.marginsMm(), QMarginsF(10, 10, 10, 10));

    const BandTree tree(page);
    const std::optional<Band> titleBand = tree.first(BandKind::ReportTitle);
    QVERIFY(titleBand);
    QVERIFY(tree.first(BandKind::PageHeader));
    const std::optional<Band> footer = tree.first(BandKind::PageFooter);
    QVERIFY(footer);

    QStringList titleTexts;
    std::optional<QImage> logo;
    // Collects every memo text of the title band and its picture; the title must be its only memo,
    // and a logo must be found.
    for (const ReportObject &object : titleBand->objects()) {
        if (object.kind() == ObjectKind::Memo)
            titleTexts.append(Memo(object.element(), titleBand->font()).text());
        if (object.kind() == ObjectKind::Picture)
            logo = Picture(object.element(), titleBand->font()).image();
    }
    QCOMPARE(titleTexts, QStringList{title});
    QVERIFY(logo);
    const QImage expectedLogo(QStringLiteral(ORDIVANE_LOGO_PNG));
    QVERIFY(!expectedLogo.isNull());
    // Both images are converted to one pixel format, so the comparison is of pixels whatever
    // format each was stored in.
    QCOMPARE(logo->convertToFormat(QImage::Format_ARGB32),
             expectedLogo.convertToFormat(QImage::Format_ARGB32));

    QStringList footerTexts;
    for (const ReportObject &object : footer->objects()) {
        if (object.kind() == ObjectKind::Memo || object.kind() == ObjectKind::SystemMemo)
            footerTexts.append(Memo(object.element(), footer->font()).text());
    }
    // Footer memos are compared in band order, system memos included.
    QCOMPARE(footerTexts, (QStringList{u"[Date]"_s, u"[Time]"_s, Maker::contactLine(),
                                       u"Página [Page#] de [TotalPages#]"_s}));

    QCOMPARE(tree.roots().size(), 1);
    const BandTree::DataNode &masterNode = tree.nodes().at(tree.roots().front());
    QCOMPARE(tree.bands().at(masterNode.band).dataSetName(), master);
    // One detail node when the row names a detail dataset and none otherwise; a named detail must
    // come with its header.
    QCOMPARE(masterNode.details.size(), detail.isEmpty() ? 0 : 1);
    if (!detail.isEmpty()) {
        const BandTree::DataNode &detailNode = tree.nodes().at(masterNode.details.front());
        QCOMPARE(tree.bands().at(detailNode.band).dataSetName(), detail);
        QVERIFY(detailNode.header);
    }
}

void TestReportTemplates::shippedFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("relPda plans") << u"relPda.fr3"_s << u"qPda"_s
                                  << QStringList{u"idpda"_s, u"descricaopda"_s, u"status"_s,
                                                 u"dtcadastro"_s};
    QTest::newRow("relPda activities")
        << u"relPda.fr3"_s << u"qPdaItens"_s
        << QStringList{u"idpdaitens"_s, u"descricao"_s, u"status"_s, u"dtinicial"_s,
                       u"hrinicial"_s,  u"dtfinal"_s,   u"hrfinal"_s};
    QTest::newRow("relSolicitacoes")
        << u"relSolicitacoes.fr3"_s << u"frxSolicitacoes"_s
        << QStringList{u"idsolicitacao"_s, u"status"_s,        u"nomecliente"_s,   u"cpfcnpjcli"_s,
                       u"fonecli"_s,       u"nomeproduto"_s,   u"nometecnico"_s,   u"tipo"_s,
                       u"dtcadastro"_s,    u"dtinicial"_s,     u"hrinicial"_s,     u"dtconclusao"_s,
                       u"hrconclusao"_s,   u"prevdtinicial"_s, u"prevhrinicial"_s, u"prevdtfinal"_s,
                       u"prevhrfinal"_s,   u"tempoprevisao"_s, u"solicitacao"_s,   u"solucao"_s};
    QTest::newRow("relPdaBotao task")
        << u"relPdaBotao.fr3"_s << u"frxPda"_s
        << QStringList{u"idpda"_s,     u"idtecnico"_s,  u"descricaopda"_s,
                       u"status"_s,    u"dtcadastro"_s, u"dtinicial"_s,
                       u"hrinicial"_s, u"dtfinal"_s,    u"hrfinal"_s};
    QTest::newRow("relPdaBotao activities")
        << u"relPdaBotao.fr3"_s << u"frxPdaItens"_s
        << QStringList{u"idpdaitens"_s, u"descricao"_s, u"status"_s, u"dtinicial"_s,
                       u"hrinicial"_s,  u"dtfinal"_s,   u"hrfinal"_s};
}

// What the program's screens prepare is what the templates print.
void TestReportTemplates::shippedFields()
{
    QFETCH(QString, name);
    QFETCH(QString, dataset);
    QFETCH(QStringList, fields);
    // Every field the template shows from the row's dataset, whether named in a memo's text or
    // bound as its data field.
    QSet<QString> shown;
    for (const Memo &memo : memosOf(plan(name).reportPages().front())) {
        for (const auto &[referenced, field] : fieldReferences(memo)) {
            if (referenced == dataset)
                shown.insert(field);
        }
    }
    // Each listed field must be shown somewhere; fields the template shows beyond the list are
    // allowed.
    for (const QString &field : fields)
        QVERIFY2(shown.contains(field), qPrintable(field));
}

void TestReportTemplates::planTemplateListsEachPlansActivities()
{
    const ReportTemplate &report = plan(u"relPda.fr3"_s);
    const std::optional<Query> activities = findQuery(report, u"qPdaItens"_s);
    QVERIFY(activities);
    QCOMPARE(activities->master(), u"qPda"_s);
    // The idpda=idpda link ties the activities to the current plan, matching the :idpda parameter
    // in the query's SQL.
    QCOMPARE(activities->masterFields(), u"idpda=idpda"_s);
    QCOMPARE(activities->sql(),
             u"select * from pdaitens where idpda = :idpda order by idpdaitens"_s);
    // The application's connection runs the queries: the component names no database.
    const Element *connection = findComponent(report, u"conexao");
    QVERIFY(connection);
    QCOMPARE(connection->value(u"Params.Text"), u"DriverID=MySQL"_s);
    // has checks presence, so even an empty DatabaseName key would fail.
    QVERIFY(!connection->has(u"DatabaseName"));
}

// The shipped plan report asks for its plans with the embedded report's dialog.
void TestReportTemplates::planTemplateOffersTheEmbeddedDialog()
{
    const DialogPage shipped = plan(u"relPda.fr3"_s).dialogPages().front();
    const DialogPage carried = plan(embedded).dialogPages().front();
    QCOMPARE(shipped.name(), carried.name());
    QCOMPARE(shipped.clientSize(), carried.clientSize());
    QCOMPARE(eventHandler(shipped.element(), u"OnShow"),
             eventHandler(carried.element(), u"OnShow"));
    const QList<DialogControl> shippedControls = shipped.controls();
    const QList<DialogControl> carriedControls = carried.controls();
    QCOMPARE(shippedControls.size(), carriedControls.size());
    // Controls are paired by position, so the shipped dialog must also keep the embedded order.
    for (qsizetype i = 0; i < carriedControls.size(); ++i) {
        const DialogControl &a = shippedControls.at(i);
        const DialogControl &b = carriedControls.at(i);
        QCOMPARE(a.name(), b.name());
        QCOMPARE(a.kind(), b.kind());
        QCOMPARE(a.geometry(), b.geometry());
        // A property neither control stores compares two invalid QVariants, which are equal, so
        // absent properties match too.
        for (const QString &property :
             {u"Caption"_s, u"Text"_s, u"Date"_s, u"ItemIndex"_s, u"Items"_s, u"ModalResult"_s})
            QCOMPARE(a.storedValue(property), b.storedValue(property));
        QCOMPARE(a.events(), b.events());
    }
}

void TestReportTemplates::fieldReferencesExist_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("embedded") << embedded;
    for (const QString &name : shippedNames)
        QTest::newRow(qPrintable(name)) << name;
}

// A misspelt dataset or field prints nothing where a value belongs.
void TestReportTemplates::fieldReferencesExist()
{
    QFETCH(QString, name);
    const ReportTemplate &report = plan(name);
    QStringList listed;
    // Only names the template declares as datasets may appear in memo references or on data bands.
    for (const DatasetReference &dataset : report.datasets())
        listed.append(dataset.dataSetName);
    int references = 0;
    for (const Memo &memo : memosOf(report.reportPages().front())) {
        for (const auto &[dataset, field] : fieldReferences(memo)) {
            ++references;
            const QString where = memo.name() + u": "_s + dataset + u'.' + field;
            QVERIFY2(listed.contains(dataset), qPrintable(where));
            // fieldsOf maps the frx names onto the query field lists, so a reference to
            // frxPda.idpda is checked against qPda's fields.
            QVERIFY2(fieldsOf(dataset).contains(field), qPrintable(where));
        }
    }
    // At least one reference must be seen, so a template whose memos the scan misses cannot pass
    // with nothing checked.
    QVERIFY(references > 0);
    for (const Band &band : report.reportPages().front().bands()) {
        // Data bands must name a declared dataset too; other bands are not checked.
        if (band.isDataBand())
            QVERIFY2(listed.contains(band.dataSetName()), qPrintable(band.name()));
    }
}

void TestReportTemplates::objectsStayInsideTheirBands_data()
{
    // Reuses the same rows: the embedded report and each shipped file.
    fieldReferencesExist_data();
}

void TestReportTemplates::objectsStayInsideTheirBands()
{
    QFETCH(QString, name);
    const ReportPage page = plan(name).reportPages().front();
    const double printableWidth = page.printableSizeMm().width();
    for (const Band &band : page.bands()) {
        // Every band must span the printable width: 200 mm for the embedded report and 210 − 20 =
        // 190 mm for the shipped ones.
        COMPARE_MM(units::pixelsToMillimetres(band.width()), printableWidth);
        const QRectF area(0, 0, printableWidth, band.heightMm());
        for (const ReportObject &object : band.objects()) {
            const QRectF geometry = object.geometryMm();
            // A thousandth of a millimetre of slack on each edge, as in near, so an object flush
            // with a band edge passes.
            QVERIFY2(geometry.left() > -0.001 && geometry.top() > -0.001 &&
                         geometry.right() < area.right() + 0.001 &&
                         geometry.bottom() < area.bottom() + 0.001,
                     qPrintable(object.name()));
        }
    }
}

// QTEST_GUILESS_MAIN runs these tests with a QCoreApplication; reading templates and running
// scripts needs no widgets.
QTEST_GUILESS_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
