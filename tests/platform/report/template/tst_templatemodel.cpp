/*
 * Checks that the typed views over a parsed report template give back the values a file stores,
 * and the defaults for anything it leaves out. Each test gets a ReportTemplate either from a named
 * fixture through loadTestTemplate or from inline XML through readTemplate. It then walks down
 * through pages, bands, objects or dialog controls and compares their accessors with expected
 * values. Data-driven tests pair a `_data` slot, which adds QTest rows, with a slot of the same
 * name that QFETCHes one row per run. The lookup helpers abort the run with qFatal when a name is
 * missing, so a changed fixture fails loudly instead of yielding empty objects. BandTree checks go
 * through two levels of index: node indexes lead to DataNodes, and their `band` field indexes
 * `tree.bands()`.
 */
#include "testtemplates.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace report;

// QTest keeps each row's values in QVariant, so every enum or list used as an addColumn/QFETCH
// type must be declared here; QString, QRect, QRectF and QStringList are already known to the
// meta-type system.
Q_DECLARE_METATYPE(report::BandKind)
Q_DECLARE_METATYPE(report::ControlKind)
Q_DECLARE_METATYPE(report::MemoHorizontalAlignment)
Q_DECLARE_METATYPE(QList<report::DatasetReference>)
Q_DECLARE_METATYPE(QList<report::ReportVariable>)

// What the typed views read from templates, each file showing one feature: the values the
// file stores and the engine's defaults for what it leaves out.
class TestTemplateModel : public QObject {
    Q_OBJECT
private slots:
    void reportRoot();
    void inheritedAndDotMatrixTemplates();
    // QtTest runs each private slot as one test; a slot ending in `_data` supplies rows for the
    // slot with the same name without the suffix, which then runs once per row.
    void datasetsAndVariables_data();
    void datasetsAndVariables();
    void queries();
    void reportPages();
    void bandKinds_data();
    void bandKinds();
    void bandStructure();
    void childChains_data();
    void childChains();
    void bandProperties();
    void numbersOutOfRange_data();
    void numbersOutOfRange();
    void memoWithEveryProperty();
    void memoDefaults();
    void olderMemoForms();
    void lines();
    void shapes();
    void pictures();
    void dialogPage();
    void dialogControls_data();
    void dialogControls();
    void dialogControlValues();
    void storedValues_data();
    void storedValues();
    void planReportData();
    void planReportBands();
    void planReportMemos_data();
    void planReportMemos();
    void planReportDialog_data();
    void planReportDialog();
};

namespace {

// Linear search by `name()`, returning a copy of the first match in list order, so with duplicate
// names the earlier item wins; a miss ends the whole test process, not just the current test
// function.
template<typename T> T named(const QList<T> &list, const QString &name)
{
    for (const T &item : list) {
        if (item.name() == name)
            return item;
    }
    // qFatal does not return, so control never falls off the end of this non-void function.
    qFatal("no %s in the template", qPrintable(name));
}

// Keeps the list's own order, so comparing the result with a QStringList checks both membership
// and ordering of bands.
QStringList names(const QList<Band> &bands)
{
    QStringList result;
    for (const Band &band : bands)
        result << band.name();
    return result;
}

// The names of the bands a tree's nodes stand for.
QStringList nodeNames(const BandTree &tree, const QList<int> &nodes)
{
    QStringList result;
    // Two hops: the node index selects a DataNode, whose `band` field then selects the Band in
    // `tree.bands()`; roots and `details` hold node indexes, never band indexes.
    for (int node : nodes)
        result << tree.bands()[tree.nodes()[node].band].name();
    return result;
}

// Unlike nodeNames, this indexes `tree.bands()` directly, for fields such as groupHeaders and
// groupFooters that already hold band indexes.
QStringList bandNames(const BandTree &tree, const QList<int> &bands)
{
    QStringList result;
    for (int band : bands)
        result << tree.bands()[band].name();
    return result;
}

// Only bands that have a node in the tree can be found here, so asking for a header or footer band
// aborts with the "no data band" message; the first node whose band carries the name is returned.
const BandTree::DataNode &nodeOf(const BandTree &tree, const QString &name)
{
    for (const BandTree::DataNode &node : tree.nodes()) {
        if (tree.bands()[node.band].name() == name)
            return node;
    }
    qFatal("no data band %s", qPrintable(name));
}

// Header and footer links are optional band indexes; an absent one reads as an empty QString, so a
// failed QCOMPARE prints an empty name instead of dereferencing an empty optional.
QString bandName(const BandTree &tree, std::optional<int> band)
{
    return band ? tree.bands()[*band].name() : QString();
}

// Memo and control objects of a report page, by name, wherever they sit.
Memo memoNamed(const ReportPage &page, const QString &name)
{
    // Searches the bands in file order and the objects inside each band; objects placed directly
    // on the page, outside any band, are never reached through this helper.
    for (const Band &band : page.bands()) {
        for (const ReportObject &object : band.objects()) {
            if (object.name() == name)
                return Memo(object.element(), band.font());
        }
    }
    qFatal("no memo %s", qPrintable(name));
}

// Absolute tolerance of 0.01, used for millimetre values converted from pixels; for example
// 18.89765 px converts to about 5 mm, but not exactly.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

} // namespace

// Reads the root element's attributes, script, events and page lists from a 6.x fixture, then
// checks what a default-constructed template holds.
void TestTemplateModel::reportRoot()
{
    const ReportTemplate report = loadTestTemplate(u"root.fr3"_s);
    QCOMPARE(report.version(), u"6.9.14"_s);
    QCOMPARE(report.standalone(), u"no"_s);
    QCOMPARE(report.scriptLanguage(), u"PascalScript"_s);
    QVERIFY(report.isDoublePass());
    QVERIFY(!report.isInherited());
    // Line breaks and the XML-special characters come back from their references.
    QVERIFY(report.scriptText().startsWith(u"var\r\n  Total: Extended;\r\n"_s));
    QVERIFY(report.scriptText().contains(u"if <Orders.\"Paid\"> = 1 then"_s));
    QVERIFY(report.scriptText().contains(u"Memo1.Text := 'A & B';"_s));
    // Event bindings come back in the order the file stores them, each as an event name paired
    // with the script handler it calls.
    QCOMPARE(report.events(),
             (QList<EventBinding>{{u"OnStartReport"_s, u"ReportOnStartReport"_s},
                                  {u"OnReportPrint"_s, u"frxReportOnReportPrint"_s}}));
    QCOMPARE(report.reportPages().size(), 1);
    QVERIFY(report.dialogPages().isEmpty());
    QVERIFY(report.queries().isEmpty());

    // A template built with no file still has a TfrxReport root and reports PascalScript as its
    // language, while its script and dataset list stay empty.
    const ReportTemplate empty;
    QCOMPARE(empty.root().tag(), u"TfrxReport"_s);
    QCOMPARE(empty.scriptLanguage(), u"PascalScript"_s);
    QVERIFY(empty.scriptText().isEmpty());
    QVERIFY(empty.datasets().isEmpty());
}

// Feeds inline XML for a derived template whose root is an `inherited` element naming its base
// file.
void TestTemplateModel::inheritedAndDotMatrixTemplates()
{
    // A derived template is kept as it is; using it needs its base file.
    const ReportTemplate derived =
        readTemplate("<inherited ParentReport=\"RelBase.fr3\">\n"
                     "  <inherited Name=\"Page1\" LeftMargin=\"20\"/>\n"
                     "  <TfrxDMPPage Name=\"Page2\" PaperWidth=\"72\"/>\n"
                     "</inherited>\n");
    QVERIFY(derived.isInherited());
    QCOMPARE(derived.parentReport(), u"RelBase.fr3"_s);
    // Dot-matrix pages are report pages; the repeated base page is not one.
    const QList<ReportPage> pages = derived.reportPages();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].name(), u"Page2"_s);
    // PaperWidth is stored in millimetres and read back unchanged as 72.
    QCOMPARE(pages[0].paperSizeMm().width(), 72.0);
}

// Each row pairs a fixture with the exact dataset and variable lists expected from it; both file
// layouts must produce lists of the same shape.
void TestTemplateModel::datasetsAndVariables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<DatasetReference>>("datasets");
    QTest::addColumn<QList<ReportVariable>>("variables");
    // A dataset reference with an empty first field is still listed, as the Titulo entry shows;
    // variable values keep their quotes, because they are stored as expressions.
    QTest::newRow("6.x: elements")
        << u"root.fr3"_s
        << QList<DatasetReference>{{u"frxdsCustomers"_s, u"Customers"_s}, {{}, u"Titulo"_s}}
        << QList<ReportVariable>{{u" Report"_s, {}, false},
                                 {u"UserName"_s, u"'Nancy Davolio'"_s, true},
                                 {u"Opcao_Imp"_s, {}, false}};
    QTest::newRow("4.x: the root's PropData")
        << u"legacy-4x.fr3"_s
        << QList<DatasetReference>{{u"ReportData.CustomersDS"_s, u"Customers"_s}, {{}, u"Titulo"_s}}
        << QList<ReportVariable>{{u" Report"_s, {}, false},
                                 {u"PathToDatabase"_s, u"'..\\demo.mdb'"_s, true},
                                 {u"Opcao_Imp"_s, {}, false}};
    // A file without datasets or variables must give empty lists, not default entries.
    QTest::newRow("none") << u"bands.fr3"_s << QList<DatasetReference>() << QList<ReportVariable>();
}

void TestTemplateModel::datasetsAndVariables()
{
    QFETCH(QString, file);
    QFETCH(QList<DatasetReference>, datasets);
    QFETCH(QList<ReportVariable>, variables);
    const ReportTemplate report = loadTestTemplate(file);
    QCOMPARE(report.datasets(), datasets);
    QCOMPARE(report.variables(), variables);
    // Guarded because first() and last() on an empty QList are undefined; the "none" row skips the
    // category checks.
    if (!variables.isEmpty()) {
        // The leading entry, whose name begins with a space, must count as a category and the
        // final one must not.
        QVERIFY(report.variables().first().isCategory());
        QVERIFY(!report.variables().last().isCategory());
    }
}

// Reads the query components of a data page, the SQL text and parameters of each, and the master
// link of the second.
void TestTemplateModel::queries()
{
    const ReportTemplate report = loadTestTemplate(u"datapage.fr3"_s);
    const QList<Query> queries = report.queries();
    // The database component is no query, and its connection string is not read.
    QCOMPARE(queries.size(), 2);

    const Query &clients = queries[0];
    QCOMPARE(clients.className(), u"TfrxADOQuery"_s);
    QCOMPARE(clients.name(), u"qClients"_s);
    QCOMPARE(clients.userName(), u"Clients"_s);
    QCOMPARE(clients.sql(),
             u"SELECT code, name\r\nFROM clients\r\nWHERE created_at >= :dfrom AND code = :code"_s);
    // Each parameter keeps its name and data type; dfrom carries only its fourth field, a
    // reference to the dtFrom control's Date, and code only its third, the literal 7.
    QCOMPARE(clients.parameters(),
             (QList<QueryParameter>{{u"dfrom"_s, u"ftDate"_s, {}, u"dtFrom.Date"_s},
                                    {u"code"_s, u"ftInteger"_s, u"7"_s, {}}}));

    const Query &orders = queries[1];
    QCOMPARE(orders.className(), u"TfrxDBXQuery"_s);
    QCOMPARE(orders.userName(), u"qOrders"_s); // no UserName: the Name
    // The master link is kept as the stored text, the master query's name plus the field mapping
    // "code=client", without being split into pairs.
    QCOMPARE(orders.master(), u"qClients"_s);
    QCOMPARE(orders.masterFields(), u"code=client"_s);
    QVERIFY(orders.parameters().isEmpty());
}

// Two pages: one landscape with every page property set, and one relying on Letter size and the
// default font.
void TestTemplateModel::reportPages()
{
    const ReportTemplate report = loadTestTemplate(u"pages.fr3"_s);
    const QList<ReportPage> pages = report.reportPages();
    QCOMPARE(pages.size(), 2);

    const ReportPage &landscape = pages[0];
    QCOMPARE(landscape.name(), u"Page1"_s);
    QCOMPARE(landscape.paperSizeMm(), QSizeF(297, 210));
    QCOMPARE(landscape.paperSizeCode(), 9);
    QCOMPARE(landscape.orientation(), ReportPage::Orientation::Landscape);
    // QMarginsF takes left, top, right, bottom, so the margins are 10 mm left, 20 top, 15 right
    // and 25 bottom.
    QCOMPARE(landscape.marginsMm(), QMarginsF(10, 20, 15, 25));
    // Printable size is paper minus margins: 297 − 10 − 15 = 272 wide and 210 − 20 − 25 = 165
    // high.
    QCOMPARE(landscape.printableSizeMm(), QSizeF(272, 165));
    QCOMPARE(landscape.columns(), 2);
    // Each of the 2 columns takes an equal share of the printable width: 272 / 2 = 136 mm.
    QCOMPARE(landscape.columnWidthMm(), 136.0);
    QCOMPARE(landscape.font().name, u"Tahoma"_s);
    QCOMPARE(landscape.font().height, -16);
    // A negative height is the character height in pixels at 96 dpi, so −16 becomes 16 × 72 / 96 =
    // 12 pt.
    QCOMPARE(landscape.font().pointSize(), 12.0);
    QCOMPARE(landscape.font().style, 2);
    QCOMPARE(landscape.font().color, QColor(255, 0, 0));
    QCOMPARE(landscape.events(),
             (QList<EventBinding>{{u"OnBeforePrint"_s, u"Page1OnBeforePrint"_s}}));
    // This page holds no bands; the watermark memo lies directly on the page, which is why it
    // appears in `objects()` and not under any band.
    QVERIFY(landscape.bands().isEmpty());
    const QList<ReportObject> outside = landscape.objects();
    QCOMPARE(outside.size(), 1);
    QCOMPARE(outside[0].name(), u"Watermark"_s);
    QCOMPARE(outside[0].kind(), ObjectKind::Memo);
    QVERIFY(near(outside[0].geometryMm().height(), 5));
    // An object with no font of its own takes its page's.
    QCOMPARE(outside[0].font(), landscape.font());

    const ReportPage &letter = pages[1];
    // Letter paper, paper code 1, comes back as 215.9 × 279.4 mm, the inch sizes converted
    // exactly.
    QCOMPARE(letter.paperSizeMm(), QSizeF(215.9, 279.4));
    QCOMPARE(letter.paperSizeCode(), 1);
    QCOMPARE(letter.orientation(), ReportPage::Orientation::Portrait);
    QCOMPARE(letter.marginsMm(), QMarginsF(10, 10, 10, 10));
    QCOMPARE(letter.columns(), 1);
    // With no font stored on the page, it takes the engine default; the next two checks pin that
    // default down.
    QCOMPARE(letter.font(), ReportTemplate::defaultFont());
    QCOMPARE(letter.font().name, u"Arial"_s);
    QCOMPARE(letter.font().height, -13); // 10 pt as the engine rounds it
}

// Data levels: 1 for master, 2 for detail, 3 for subdetail, and 4 to 6 for the deeper data bands;
// every other band kind has level 0.
void TestTemplateModel::bandKinds_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<BandKind>("kind");
    QTest::addColumn<int>("dataLevel");
    QTest::newRow("report title") << u"ReportTitle1"_s << BandKind::ReportTitle << 0;
    QTest::newRow("report summary") << u"ReportSummary1"_s << BandKind::ReportSummary << 0;
    QTest::newRow("page header") << u"PageHeader1"_s << BandKind::PageHeader << 0;
    QTest::newRow("page footer") << u"PageFooter1"_s << BandKind::PageFooter << 0;
    QTest::newRow("column header") << u"ColumnHeader1"_s << BandKind::ColumnHeader << 0;
    QTest::newRow("column footer") << u"ColumnFooter1"_s << BandKind::ColumnFooter << 0;
    QTest::newRow("header") << u"Header1"_s << BandKind::Header << 0;
    QTest::newRow("footer") << u"Footer1"_s << BandKind::Footer << 0;
    QTest::newRow("master data") << u"MasterData1"_s << BandKind::MasterData << 1;
    QTest::newRow("detail data") << u"DetailData1"_s << BandKind::DetailData << 2;
    QTest::newRow("subdetail data") << u"SubdetailData2"_s << BandKind::SubdetailData << 3;
    QTest::newRow("data band 4") << u"DataBand4"_s << BandKind::Data4 << 4;
    QTest::newRow("data band 5") << u"DataBand5"_s << BandKind::Data5 << 5;
    QTest::newRow("data band 6") << u"DataBand6"_s << BandKind::Data6 << 6;
    QTest::newRow("group header") << u"GroupHeader1"_s << BandKind::GroupHeader << 0;
    QTest::newRow("group footer") << u"GroupFooter1"_s << BandKind::GroupFooter << 0;
    QTest::newRow("child") << u"Child1"_s << BandKind::Child << 0;
    QTest::newRow("overlay") << u"Overlay1"_s << BandKind::Overlay << 0;
    // A band class outside the known set still loads, as Unsupported with level 0, instead of
    // failing the whole template.
    QTest::newRow("a band class this engine does not know")
        << u"Vertical1"_s << BandKind::Unsupported << 0;
}

void TestTemplateModel::bandKinds()
{
    QFETCH(QString, band);
    QFETCH(BandKind, kind);
    QFETCH(int, dataLevel);
    const ReportTemplate report = loadTestTemplate(u"bands.fr3"_s);
    // Looks the band up in the page's list in file order, not in a BandTree, so kind and level are
    // read without any ordering or linking.
    const Band found = named(report.reportPages().first().bands(), band);
    QCOMPARE(found.kind(), kind);
    QCOMPARE(found.dataLevel(), dataLevel);
    // isDataBand must agree with the level: true exactly when the level is above zero.
    QCOMPARE(found.isDataBand(), dataLevel > 0);
}

void TestTemplateModel::bandStructure()
{
    const ReportTemplate report = loadTestTemplate(u"bands.fr3"_s);
    const ReportPage page = report.reportPages().first();
    // The file lists the master first (creation order); the tree orders by designer Top.
    QCOMPARE(names(page.bands()).first(), u"MasterData1"_s);
    // Building the tree can throw TemplateError when child links form a loop; this fixture has
    // none.
    const BandTree tree(page);
    // Every band is listed, including the unsupported Vertical1, sorted by Top; MasterData1, first
    // in the file, lands seventh, between Header1 and Child1.
    QCOMPARE(names(tree.bands()),
             (QStringList{
                 u"ReportTitle1"_s,   u"PageHeader1"_s,  u"ColumnHeader1"_s,  u"GroupHeader1"_s,
                 u"GroupHeader2"_s,   u"Header1"_s,      u"MasterData1"_s,    u"Child1"_s,
                 u"Header2"_s,        u"DetailData1"_s,  u"Footer2"_s,        u"Footer1"_s,
                 u"GroupFooter2"_s,   u"GroupFooter1"_s, u"ReportSummary1"_s, u"ColumnFooter1"_s,
                 u"PageFooter1"_s,    u"Overlay1"_s,     u"MasterData2"_s,    u"DetailData2"_s,
                 u"SubdetailData2"_s, u"DataBand4"_s,    u"DataBand5"_s,      u"DataBand6"_s,
                 u"Vertical1"_s}));
    // Roots are the node indexes of the top-level data bands only, in tree order.
    QCOMPARE(nodeNames(tree, tree.roots()), (QStringList{u"MasterData1"_s, u"MasterData2"_s}));

    const BandTree::DataNode &master = nodeOf(tree, u"MasterData1"_s);
    QCOMPARE(bandName(tree, master.header), u"Header1"_s);
    // The master's footer sits below the detail's and still finds the master.
    QCOMPARE(bandName(tree, master.footer), u"Footer1"_s);
    // Group headers run outermost first and group footers innermost first, so GroupFooter2 closes
    // before GroupFooter1, mirroring the nesting.
    QCOMPARE(bandNames(tree, master.groupHeaders),
             (QStringList{u"GroupHeader1"_s, u"GroupHeader2"_s}));
    QCOMPARE(bandNames(tree, master.groupFooters),
             (QStringList{u"GroupFooter2"_s, u"GroupFooter1"_s}));
    // `details` holds the node indexes of the data bands nested one level below this one.
    QCOMPARE(nodeNames(tree, master.details), QStringList{u"DetailData1"_s});

    const BandTree::DataNode &detail = nodeOf(tree, u"DetailData1"_s);
    QCOMPARE(bandName(tree, detail.header), u"Header2"_s);
    QCOMPARE(bandName(tree, detail.footer), u"Footer2"_s);
    QVERIFY(detail.details.isEmpty());

    // Levels nest one under the other.
    QCOMPARE(nodeNames(tree, nodeOf(tree, u"MasterData2"_s).details),
             QStringList{u"DetailData2"_s});
    QCOMPARE(nodeNames(tree, nodeOf(tree, u"DetailData2"_s).details),
             QStringList{u"SubdetailData2"_s});
    QCOMPARE(nodeNames(tree, nodeOf(tree, u"SubdetailData2"_s).details),
             QStringList{u"DataBand4"_s});
    QCOMPARE(nodeNames(tree, nodeOf(tree, u"DataBand5"_s).details), QStringList{u"DataBand6"_s});
    // A data band with no Header band above it keeps an empty optional rather than borrowing
    // another band's header.
    QVERIFY(!nodeOf(tree, u"MasterData2"_s).header);

    // `child()` takes a Band and follows its stored child name, which is Child1 for MasterData1 as
    // bandProperties confirms.
    QCOMPARE(tree.child(named(page.bands(), u"MasterData1"_s))->name(), u"Child1"_s);
    // A band that names no child gives an empty optional.
    QVERIFY(!tree.child(named(page.bands(), u"Header1"_s)));
    // `first(kind)` gives the first band of that kind in tree order, or an empty optional.
    QCOMPARE(tree.first(BandKind::PageFooter)->name(), u"PageFooter1"_s);
    // Accepts either no Unsupported band found or Vertical1, so this check holds whether or not
    // `first` looks at unsupported bands.
    QVERIFY(!tree.first(BandKind::Unsupported) ||
            tree.first(BandKind::Unsupported)->name() == u"Vertical1");
}

// Bands given as "Tag Name Child", in designer order; the chain is followed from the first.
void TestTemplateModel::childChains_data()
{
    QTest::addColumn<QStringList>("bands");
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<QString>("loopsAt"); // the band a refused template names

    // Child names match without regard to case: "child1" finds Child1 and "CHILD2" finds Child2.
    QTest::newRow("by name, in any case")
        << QStringList{u"TfrxMasterData MasterData1 child1"_s, u"TfrxChild Child1 CHILD2"_s,
                       u"TfrxChild Child2"_s}
        << QStringList{u"MasterData1"_s, u"Child1"_s, u"Child2"_s} << QString();
    // A Child attribute naming a non-child band, here a footer, is not followed, so the chain
    // stops at the master.
    QTest::newRow("only child bands are children")
        << QStringList{u"TfrxMasterData MasterData1 Footer1"_s, u"TfrxFooter Footer1"_s}
        << QStringList{u"MasterData1"_s} << QString();
    // A name that matches no band ends the chain quietly instead of raising an error.
    QTest::newRow("an unknown name ends the chain")
        << QStringList{u"TfrxMasterData MasterData1 Child9"_s, u"TfrxChild Child1"_s}
        << QStringList{u"MasterData1"_s} << QString();
    // Two bands naming the same child is not a loop; followed from the first band, Child1 appears
    // once.
    QTest::newRow("two bands share a child")
        << QStringList{u"TfrxMasterData MasterData1 Child1"_s, u"TfrxFooter Footer1 Child1"_s,
                       u"TfrxChild Child1"_s}
        << QStringList{u"MasterData1"_s, u"Child1"_s} << QString();
    // Child1 and child1 collide when case is ignored; since Top grows with row order, the upper
    // one, listed earlier, is taken, and the chain continues to Child2.
    QTest::newRow("of two children of one name, the upper")
        << QStringList{u"TfrxMasterData MasterData1 Child1"_s, u"TfrxChild Child1 Child2"_s,
                       u"TfrxChild Child2"_s, u"TfrxChild child1"_s}
        << QStringList{u"MasterData1"_s, u"Child1"_s, u"Child2"_s} << QString();
    // A band naming itself is refused, and the error names that band.
    QTest::newRow("a child naming itself")
        << QStringList{u"TfrxMasterData MasterData1 Child1"_s, u"TfrxChild Child1 child1"_s}
        << QStringList() << u"Child1"_s;
    // Child1 leads into a loop between Child2 and Child3; the error names Child2, the first band
    // of the loop that the chain reaches.
    QTest::newRow("a loop behind a chain")
        << QStringList{u"TfrxMasterData MasterData1 Child1"_s, u"TfrxChild Child1 Child2"_s,
                       u"TfrxChild Child2 Child3"_s, u"TfrxChild Child3 Child2"_s}
        << QStringList() << u"Child2"_s;
    // This loop hangs off no band, yet it is still refused, so every band is checked, not only
    // chains starting from data bands; the error names the upper loop member, Child1.
    QTest::newRow("a loop no band reaches")
        << QStringList{u"TfrxMasterData MasterData1"_s, u"TfrxChild Child1 Child2"_s,
                       u"TfrxChild Child2 Child1"_s}
        << QStringList() << u"Child1"_s;
    // Child1 to Child20000 each name the next band, and the last names Child1 again; the loop,
    // 20000 links long, must still be found and reported at Child1.
    QStringList longLoop{u"TfrxMasterData MasterData1 Child1"_s};
    for (int i = 1; i < 20000; ++i)
        longLoop << u"TfrxChild Child%1 Child%2"_s.arg(i).arg(i + 1);
    longLoop << u"TfrxChild Child20000 Child1"_s;
    QTest::newRow("twenty thousand children and back") << longLoop << QStringList() << u"Child1"_s;
}

void TestTemplateModel::childChains()
{
    QFETCH(QStringList, bands);
    QFETCH(QStringList, chain);
    QFETCH(QString, loopsAt);

    // Top is i × 10, so designer order equals row order; `parts.value(2)` gives an empty string
    // when a row names no child, which writes Child="".
    QString page;
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const QStringList parts = bands[i].split(u' ');
        // The two-argument arg fills %1 and %2 at once; each following single arg then replaces
        // the lowest remaining marker, first %3 for Top, then %4 for the child.
        page += u"<%1 Name=\"%2\" Top=\"%3\" Child=\"%4\"/>"_s.arg(parts[0], parts[1])
                    .arg(i * 10)
                    .arg(parts.value(2));
    }
    // Wraps the bands in the smallest template that yields one report page.
    const ReportTemplate report = readTemplate(
        u"<TfrxReport><TfrxReportPage>%1</TfrxReportPage></TfrxReport>"_s.arg(page).toUtf8());
    // Refused templates throw from the BandTree constructor; for rows expecting a loop, the
    // QVERIFY2 after construction catches a tree that was accepted.
    try {
        const BandTree tree(report.reportPages().first());
        QVERIFY2(loopsAt.isEmpty(), "the loop was accepted");
        QStringList followed;
        // Starts at the topmost band, the first row since Top increases, and follows `child()`
        // until it gives an empty optional.
        for (std::optional<Band> band = tree.bands().first(); band; band = tree.child(*band))
            followed << band->name();
        QCOMPARE(followed, chain);
    } catch (const TemplateError &error) {
        // The reason text must match word for word, including the band name, so a throw on a row
        // with no expected loop also fails here.
        QCOMPARE(error.reason(),
                 u"band %1: its chain of child bands comes back to it"_s.arg(loopsAt));
    }
}

// What a hostile file stores is read within the range the engine paints: never the wrapped
// or negated value of a number too large for its type.
void TestTemplateModel::numbersOutOfRange_data()
{
    // Each row names the element tag, the attribute to store, its raw text and the number the view
    // must return after clamping.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("read");

    // Gives each row a name and pushes its four values in column order.
    const auto row = [](const char *name, const QString &tag, const QString &attribute,
                        const QString &stored, double read) {
        QTest::newRow(name) << tag << attribute << stored << read;
    };
    const QString memo = u"TfrxMemoView"_s;
    const QString band = u"TfrxMasterData"_s;
    // Font height is clamped to −2000…2000: the lowest 32-bit integer reads as −2000 and 1e30
    // reads as 2000, while −16 is kept.
    row("font height of the smallest integer", memo, u"Font.Height"_s, u"-2147483648"_s, -2000);
    row("font height beyond 64 bits", memo, u"Font.Height"_s, u"1e30"_s, 2000);
    row("font height in range", memo, u"Font.Height"_s, u"-16"_s, -16);
    // Frame width is held within 0…100, so 1e300 gives 100 and −5 gives 0.
    row("frame width of 1e300", memo, u"Frame.Width"_s, u"1e300"_s, 100);
    row("negative frame width", memo, u"Frame.Width"_s, u"-5"_s, 0);
    // Object positions and sizes are held within ±100000 pixels; a line's negative width survives
    // when in range, as −50 shows.
    row("left of 1e300", memo, u"Left"_s, u"1e300"_s, 100000);
    row("width of -1e300", u"TfrxLineView"_s, u"Width"_s, u"-1e300"_s, -100000);
    row("line width in range", u"TfrxLineView"_s, u"Width"_s, u"-50"_s, -50);
    // Band height is held within 0…100000, so a negative height reads as 0.
    row("band height of -1e300", band, u"Height"_s, u"-1e300"_s, 0);
    row("band height of 1e30", band, u"Height"_s, u"1e30"_s, 100000);
    // 4294967297 is 2³² + 1; read through a 32-bit wrap it would become 1, but it clamps to the
    // largest int, and negative counts read as 0.
    row("row count past 32 bits", band, u"RowCount"_s, u"4294967297"_s, 2147483647);
    row("negative row count", band, u"RowCount"_s, u"-5"_s, 0);
    // Zero columns read as 1, and counts too big for an int clamp to its maximum.
    row("no columns", band, u"Columns"_s, u"0"_s, 1);
    row("columns past 32 bits", band, u"Columns"_s, u"1e20"_s, 2147483647);
}

void TestTemplateModel::numbersOutOfRange()
{
    QFETCH(QString, tag);
    QFETCH(QString, attribute);
    QFETCH(QString, stored);
    QFETCH(double, read);

    // A lone element built in memory carries the one attribute under test, with no file or parent
    // involved.
    Element element(tag);
    element.set(attribute, stored);
    const ReportFont font = ReportTemplate::defaultFont();
    // Maps each attribute name to the accessor that reads it: object views for font, frame and
    // geometry, Band for band fields. The lambdas capture `element` and `font` by reference, which
    // both outlive the single call below.
    const QHash<QString, std::function<double()>> readers = {
        {u"Font.Height"_s,
         [&] {
             return double(ReportObject(element, font).font().height);
         }},
        {u"Frame.Width"_s,
         [&] {
             return ReportObject(element, font).frame().width;
         }},
        {u"Left"_s,
         [&] {
             return ReportObject(element, font).geometry().left();
         }},
        {u"Width"_s,
         [&] {
             return ReportObject(element, font).geometry().width();
         }},
        {u"Height"_s,
         [&] {
             return Band(element, font).height();
         }},
        {u"RowCount"_s,
         [&] {
             return double(Band(element, font).rowCount());
         }},
        {u"Columns"_s,
         [&] {
             return double(Band(element, font).columns());
         }},
    };
    // QHash::value gives an empty std::function for an unknown key, and calling that throws
    // std::bad_function_call, so every row's attribute must be a key above.
    QCOMPARE(readers.value(attribute)(), read);
}

// Reads band attributes from the shared bands fixture, in file order.
void TestTemplateModel::bandProperties()
{
    const ReportTemplate report = loadTestTemplate(u"bands.fr3"_s);
    const QList<Band> bands = report.reportPages().first().bands();
    const Band master = named(bands, u"MasterData1"_s);
    QCOMPARE(master.dataSetName(), u"Customers"_s);
    QCOMPARE(master.filter(), u"<Customers.\"Active\"> = 1"_s);
    // MasterData1 is bound to a dataset and stores no row count, so the count is 0; MasterData2
    // further down stores 3.
    QCOMPARE(master.rowCount(), 0);
    QCOMPARE(master.childName(), u"Child1"_s);
    QVERIFY(master.isStretched());
    QVERIFY(master.startsNewPage());
    QVERIFY(master.isVisible());
    // Top and width are in pixels: 718.1107 px is 190 mm at 3.77953 px per mm, while height is
    // checked in millimetres.
    QCOMPARE(master.top(), 260.0);
    QVERIFY(near(master.heightMm(), 5));
    QCOMPARE(master.width(), 718.1107);
    QCOMPARE(master.events(),
             (QList<EventBinding>{{u"OnBeforePrint"_s, u"MasterData1OnBeforePrint"_s},
                                  {u"OnAfterPrint"_s, u"MasterData1OnAfterPrint"_s}}));
    QCOMPARE(master.objects().size(), 1);

    QCOMPARE(named(bands, u"MasterData2"_s).rowCount(), 3);
    QVERIFY(!named(bands, u"MasterData2"_s).isStretched());
    // Group conditions are kept exactly as stored, with or without the angle brackets around the
    // field.
    QCOMPARE(named(bands, u"GroupHeader1"_s).condition(), u"Customers.\"State\""_s);
    QVERIFY(named(bands, u"GroupHeader1"_s).reprintsOnNewPage());
    QCOMPARE(named(bands, u"GroupHeader2"_s).condition(), u"<Customers.\"City\">"_s);
    // The page header skips the first page but prints on the last one; the page footer does the
    // reverse.
    QVERIFY(!named(bands, u"PageHeader1"_s).printsOnFirstPage());
    QVERIFY(named(bands, u"PageHeader1"_s).printsOnLastPage());
    QVERIFY(!named(bands, u"PageFooter1"_s).printsOnLastPage());
    QVERIFY(named(bands, u"PageFooter1"_s).printsOnFirstPage());
}

// A memo that stores every supported property, each compared with its stored value.
void TestTemplateModel::memoWithEveryProperty()
{
    const ReportTemplate report = loadTestTemplate(u"memos.fr3"_s);
    const Memo memo = memoNamed(report.reportPages().first(), u"Full"_s);
    QCOMPARE(memo.kind(), ObjectKind::Memo);
    // The text keeps its CR LF line break and the memo's own `<%` `%>` delimiters, without
    // evaluating anything.
    QCOMPARE(memo.text(), u"Total: <%<Orders.\"Total\">%>\r\nsecond line"_s);
    QCOMPARE(memo.dataSetName(), u"Orders"_s);
    QCOMPARE(memo.dataField(), u"Total"_s);
    // Stored pixels at 3.77953 px per mm: 3.77953 → 1 mm, 1.88976 → 0.5, 377.953 → 100 and
    // 18.89765 → 5.
    QCOMPARE(memo.geometry(), QRectF(3.77953, 1.88976, 377.953, 18.89765));
    const QRectF mm = memo.geometryMm();
    QVERIFY(near(mm.x(), 1) && near(mm.y(), 0.5) && near(mm.width(), 100) && near(mm.height(), 5));

    const ReportFont font = memo.font();
    QCOMPARE(font.name, u"Courier New"_s);
    // −11 px at 96 dpi is 11 × 72 / 96 = 8.25 pt, which the QFont check below confirms.
    QCOMPARE(font.height, -11);
    // Style 5 gives bold and underline without italic, as the toQFont checks show.
    QCOMPARE(font.style, 5);
    QVERIFY(font.isBold());
    QCOMPARE(font.color, QColor(Qt::black)); // the window-text system colour
    const QFont qfont = font.toQFont();
    QVERIFY(qfont.bold() && qfont.underline() && !qfont.italic());
    QCOMPARE(qfont.pointSizeF(), 8.25);

    const ReportFrame frame = memo.frame();
    QCOMPARE(frame.sides,
             ReportFrame::Left | ReportFrame::Right | ReportFrame::Top | ReportFrame::Bottom);
    QCOMPARE(frame.width, 0.5);
    QCOMPARE(frame.color, QColor(255, 0, 0));
    QCOMPARE(frame.style, u"fsDash"_s);
    QCOMPARE(memo.fill(), QColor(192, 192, 192));
    QCOMPARE(memo.horizontalAlignment(), MemoHorizontalAlignment::Right);
    QCOMPARE(memo.verticalAlignment(), MemoVerticalAlignment::Bottom);
    // toQtAlignment merges the two memo alignments into a single Qt::Alignment.
    QCOMPARE(toQtAlignment(memo.horizontalAlignment(), memo.verticalAlignment()),
             Qt::AlignRight | Qt::AlignBottom);
    QVERIFY(!memo.wordWrap());
    QCOMPARE(memo.stretchMode(), Memo::StretchMode::ActualHeight);
    QCOMPARE(memo.gapX(), 4.0);
    QCOMPARE(memo.gapY(), 3.0);
    QCOMPARE(memo.rotation(), 90);
    QVERIFY(memo.hideZeros());
    // The delimiters come back as an opening and closing pair, here the memo's own rather than the
    // default brackets.
    QCOMPARE(memo.expressionDelimiters(), std::make_pair(u"<%"_s, u"%>"_s));
    const MemoDisplayFormat format = memo.displayFormat();
    QCOMPARE(format.kind, MemoDisplayFormat::Kind::Numeric);
    QCOMPARE(format.formatString, u"%2.2n"_s);
    QCOMPARE(format.decimalSeparator, u","_s);
    QCOMPARE(format.thousandSeparator, u"."_s);
}

// A memo storing almost nothing, which pins down every engine default a view must supply.
void TestTemplateModel::memoDefaults()
{
    const ReportTemplate report = loadTestTemplate(u"memos.fr3"_s);
    const ReportPage page = report.reportPages().first();
    const Memo memo = memoNamed(page, u"Plain"_s);
    QCOMPARE(memo.text(), u"[Date]"_s);
    QCOMPARE(memo.horizontalAlignment(), MemoHorizontalAlignment::Left);
    QCOMPARE(memo.verticalAlignment(), MemoVerticalAlignment::Top);
    QVERIFY(memo.wordWrap());
    QCOMPARE(memo.stretchMode(), Memo::StretchMode::DontStretch);
    QCOMPARE(memo.gapX(), 2.0);
    QCOMPARE(memo.gapY(), 1.0);
    // With no spacing stored, line spacing reads as 2 and the gaps as 2 horizontal and 1 vertical.
    QCOMPARE(memo.lineSpacing(), 2.0);
    QCOMPARE(memo.rotation(), 0);
    QVERIFY(memo.allowExpressions());
    QVERIFY(memo.isVisible());
    QVERIFY(memo.isPrintable());
    QCOMPARE(memo.expressionDelimiters(), std::make_pair(u"["_s, u"]"_s));
    QCOMPARE(memo.displayFormat().kind, MemoDisplayFormat::Kind::Text);
    // No frame sides by default, but width 1 and black, so enabling a side alone draws a visible
    // line.
    QCOMPARE(memo.frame().sides, 0);
    QCOMPARE(memo.frame().width, 1.0);
    QCOMPARE(memo.frame().color, QColor(Qt::black));
    // An invalid QColor means no fill, not a fill of black or white.
    QVERIFY(!memo.fill().isValid());
    QVERIFY(memo.events().isEmpty());
    // The font comes down from the band, which has a font of its own.
    QCOMPARE(memo.font().name, u"Verdana"_s);
    QCOMPARE(memo.font().height, -16);
    QCOMPARE(memo.font(), named(page.bands(), u"MasterData1"_s).font());
}

// Older stored forms: a system memo and a memo using property names from earlier versions.
void TestTemplateModel::olderMemoForms()
{
    const ReportTemplate report = loadTestTemplate(u"memos.fr3"_s);
    const ReportPage page = report.reportPages().first();
    const Memo system = memoNamed(page, u"SysMemo1"_s);
    // A system memo reads through the same Memo view, with its own kind.
    QCOMPARE(system.kind(), ObjectKind::SystemMemo);
    QCOMPARE(system.text(), u"[SUM(<Orders.\"Total\">,MasterData1)]"_s);
    QCOMPARE(system.horizontalAlignment(), MemoHorizontalAlignment::Center);
    QCOMPARE(system.verticalAlignment(), MemoVerticalAlignment::Center);

    const Memo old = memoNamed(page, u"OldText"_s);
    QCOMPARE(old.text(), u"3.x text"_s);     // Memo.Text
    QCOMPARE(old.fill(), QColor(0, 255, 0)); // 4.x Color
    QCOMPARE(old.horizontalAlignment(), MemoHorizontalAlignment::Justified);
    // This older memo stores that expressions are off, so its text would be printed literally.
    QVERIFY(!old.allowExpressions());
}

// Lines read from the first band in file order of the graphics fixture.
void TestTemplateModel::lines()
{
    const ReportTemplate report = loadTestTemplate(u"graphics.fr3"_s);
    const Band header = report.reportPages().first().bands().first();
    const Line horizontal(named(header.objects(), u"Line1"_s).element(), header.font());
    QCOMPARE(horizontal.kind(), ObjectKind::Line);
    // Line1 spans 718.1107 px (190 mm) horizontally at y 1.88976 (0.5 mm); Line2 below is
    // vertical, 37.7953 px (10 mm) long at x 100.
    QCOMPARE(horizontal.line(), QLineF(0, 1.88976, 718.1107, 1.88976));
    QCOMPARE(horizontal.width(), 2.0);
    QCOMPARE(horizontal.color(), QColor(Qt::black));
    const Line vertical(named(header.objects(), u"Line2"_s).element(), header.font());
    QCOMPARE(vertical.line(), QLineF(100, 0, 100, 37.7953));
    QCOMPARE(vertical.width(), 1.0);
    QCOMPARE(vertical.color(), QColor(0, 0, 255)); // Frame.Color of older files, stored BGR
}

void TestTemplateModel::shapes()
{
    const ReportTemplate report = loadTestTemplate(u"graphics.fr3"_s);
    const Band header = report.reportPages().first().bands().first();
    // Builds a fresh Shape view on each call from the element and the band's font.
    const auto shape = [&](const QString &name) {
        return Shape(named(header.objects(), name).element(), header.font());
    };
    QCOMPARE(shape(u"Shape1"_s).kind(), ObjectKind::Shape);
    // A rounded rectangle keeps its corner curve, 4.
    QCOMPARE(shape(u"Shape1"_s).shape(), Shape::Kind::RoundRectangle);
    QCOMPARE(shape(u"Shape1"_s).curve(), 4.0);
    QCOMPARE(shape(u"Shape1"_s).frame().color, QColor(255, 0, 0));
    QCOMPARE(shape(u"Shape1"_s).fill(), QColor(255, 255, 255));
    QCOMPARE(shape(u"Shape2"_s).shape(), Shape::Kind::Ellipse);
    QCOMPARE(shape(u"Shape3"_s).shape(), Shape::Kind::Rectangle);
    // Shape3 stores no fill, so its fill colour is invalid.
    QVERIFY(!shape(u"Shape3"_s).fill().isValid());
}

void TestTemplateModel::pictures()
{
    const ReportTemplate report = loadTestTemplate(u"graphics.fr3"_s);
    const Band header = report.reportPages().first().bands().first();
    const Picture logo(named(header.objects(), u"Logo"_s).element(), header.font());
    QCOMPARE(logo.kind(), ObjectKind::Picture);
    // The embedded picture data is decoded into a 3 × 2 image whose pixel at column 2, row 1 is
    // pure red.
    const QImage image = logo.image();
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(image.pixelColor(2, 1), QColor(255, 0, 0));
    QVERIFY(logo.centered());
    QVERIFY(!logo.keepAspectRatio());
    QVERIFY(logo.stretched());
    // Width is about 30 mm, converted from pixels at 3.77953 px per mm.
    QVERIFY(near(logo.geometryMm().width(), 30));

    const Picture linked(named(header.objects(), u"Linked"_s).element(), header.font());
    // Linked stores only a file link, so image() is null and the link text comes back as stored.
    QVERIFY(linked.image().isNull());
    QCOMPARE(linked.fileLink(), u"naoexiste.png"_s);
    QVERIFY(!linked.stretched());
    QVERIFY(linked.keepAspectRatio());
}

// One dialog page with caption, sizes, border style, font and events.
void TestTemplateModel::dialogPage()
{
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    QCOMPARE(report.dialogPages().size(), 1);
    const DialogPage page = report.dialogPages().first();
    QCOMPARE(page.name(), u"Filter"_s);
    QCOMPARE(page.caption(), u"Client list"_s);
    QCOMPARE(page.clientSize(), QSize(404, 261));
    // Client size excludes the window frame and outer size includes it, so both are kept
    // separately: 404 × 261 inside, 420 × 300 outside.
    QCOMPARE(page.outerSize(), QSize(420, 300));
    QCOMPARE(page.borderStyle(), u"bsDialog"_s);
    QVERIFY(page.isVisible());
    QCOMPARE(page.font().name, u"Tahoma"_s);
    QCOMPARE(page.font().height, -11);
    QCOMPARE(page.events(), (QList<EventBinding>{{u"OnShow"_s, u"FilterOnShow"_s},
                                                 {u"OnActivate"_s, u"FilterOnActivate"_s}}));
    // eventHandler reads one handler name straight from the element, giving the same value
    // `events()` lists.
    QCOMPARE(eventHandler(page.element(), u"OnShow"), u"FilterOnShow"_s);
    QCOMPARE(page.controls().size(), 16);
}

// Control geometry is in whole pixels as a QRect; rows cover each kind plus one the engine does
// not know.
void TestTemplateModel::dialogControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("label") << u"lblName"_s << ControlKind::Label << QRect(16, 20, 72, 13);
    QTest::newRow("edit") << u"edName"_s << ControlKind::Edit << QRect(120, 16, 168, 21);
    // dtFrom stores fractional positions, which are rounded to the whole pixels shown.
    QTest::newRow("date edit, fractional pixels rounded")
        << u"dtFrom"_s << ControlKind::DateEdit << QRect(120, 48, 168, 21);
    QTest::newRow("combo box") << u"cbState"_s << ControlKind::ComboBox << QRect(120, 80, 168, 21);
    QTest::newRow("check box") << u"chkActive"_s << ControlKind::CheckBox
                               << QRect(120, 112, 168, 17);
    QTest::newRow("radio button") << u"rbAll"_s << ControlKind::RadioButton
                                  << QRect(300, 112, 90, 17);
    QTest::newRow("memo") << u"mmNotes"_s << ControlKind::Memo << QRect(16, 140, 180, 40);
    QTest::newRow("list box") << u"lbSort"_s << ControlKind::ListBox << QRect(210, 140, 180, 40);
    QTest::newRow("group box") << u"gbMore"_s << ControlKind::GroupBox << QRect(16, 184, 180, 30);
    QTest::newRow("bitmap button")
        << u"btnOK"_s << ControlKind::BitButton << QRect(120, 225, 80, 28);
    // An unknown control class still loads, as Unsupported, with its geometry readable.
    QTest::newRow("unknown control")
        << u"lkClient"_s << ControlKind::Unsupported << QRect(300, 184, 90, 21);
}

void TestTemplateModel::dialogControls()
{
    QFETCH(QString, control);
    QFETCH(ControlKind, kind);
    QFETCH(QRect, geometry);
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    const DialogControl found = named(report.dialogPages().first().controls(), control);
    QCOMPARE(found.kind(), kind);
    QCOMPARE(found.geometry(), geometry);
}

void TestTemplateModel::dialogControlValues()
{
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    const QList<DialogControl> controls = report.dialogPages().first().controls();
    const auto control = [&](const QString &name) {
        return named(controls, name);
    };

    QCOMPARE(control(u"lblName"_s).caption(), u"Name contains:"_s);
    QCOMPARE(control(u"lblName"_s).font().name, u"Tahoma"_s); // the page's
    QCOMPARE(control(u"edName"_s).text(), u"abc"_s);
    QCOMPARE(control(u"edName"_s).maxLength(), 30);
    // No stored char case gives Normal.
    QCOMPARE(control(u"edName"_s).charCase(), DialogControl::CharCase::Normal);
    QCOMPARE(control(u"edName"_s).events(),
             (QList<EventBinding>{{u"OnChange"_s, u"edNameOnChange"_s}}));
    QVERIFY(!control(u"edName"_s).isPassword());
    QVERIFY(control(u"edSecret"_s).isPassword());
    QVERIFY(control(u"edSecret"_s).isReadOnly());
    // Date and time come back as QDate and QTime from one control.
    QCOMPARE(control(u"dtFrom"_s).date(), QDate(2024, 1, 1));
    QCOMPARE(control(u"dtFrom"_s).time(), QTime(18, 0));
    QVERIFY(control(u"dtFrom"_s).showsWeekNumbers());
    QVERIFY(!control(u"dtFrom"_s).isTimeEdit());
    // Without a stored date a date edit starts on the current date.
    QCOMPARE(control(u"dtNoDate"_s).date(QDate(2026, 5, 4)), QDate(2026, 5, 4));
    QVERIFY(control(u"dtNoDate"_s).isTimeEdit());
    // dtNoDate is a time edit and its stored time reads as noon.
    QCOMPARE(control(u"dtNoDate"_s).time(), QTime(12, 0));
    QCOMPARE(control(u"cbState"_s).items(), (QStringList{u"(all)"_s, u"SP"_s, u"RJ"_s, u"MG"_s}));
    QCOMPARE(control(u"cbState"_s).itemIndex(), 2);
    QVERIFY(control(u"cbState"_s).isDropDownList());
    QVERIFY(control(u"cbFree"_s).items().isEmpty());
    // A combo box with no items has index −1 and keeps the text that was typed into it.
    QCOMPARE(control(u"cbFree"_s).itemIndex(), -1);
    QCOMPARE(control(u"cbFree"_s).text(), u"typed"_s);
    QVERIFY(!control(u"cbFree"_s).isDropDownList());
    QVERIFY(control(u"chkActive"_s).isChecked());
    QVERIFY(!control(u"rbAll"_s).isChecked());
    QCOMPARE(control(u"mmNotes"_s).lines(), (QStringList{u"first"_s, u"second"_s}));
    QCOMPARE(control(u"lbSort"_s).itemIndex(), 1);

    // A group box holds its own child controls; btnInner is reached only through gbMore.
    const QList<DialogControl> inner = control(u"gbMore"_s).controls();
    QCOMPARE(inner.size(), 1);
    QCOMPARE(inner[0].name(), u"btnInner"_s);
    QCOMPARE(inner[0].kind(), ControlKind::Button);
    // A plain button with no stored modal result gives ModalNone.
    QCOMPARE(inner[0].modalResult(), int(ModalNone));

    // A bitmap button's kind gives its glyph, its result and its default or cancel role.
    QCOMPARE(control(u"btnOK"_s).buttonKind(), DialogControl::ButtonKind::Ok);
    QCOMPARE(control(u"btnOK"_s).modalResult(), int(ModalOk));
    QVERIFY(control(u"btnOK"_s).isDefault());
    QVERIFY(!control(u"btnOK"_s).isCancel());
    QCOMPARE(control(u"btnCancel"_s).modalResult(), int(ModalCancel));
    QVERIFY(control(u"btnCancel"_s).isCancel());
    QCOMPARE(control(u"btnHelp"_s).buttonKind(), DialogControl::ButtonKind::Help);
    // The help kind sets no modal result, and this button is stored as disabled.
    QCOMPARE(control(u"btnHelp"_s).modalResult(), int(ModalNone));
    QVERIFY(!control(u"btnHelp"_s).isEnabled());
}

// Each row names a control, a property name as a script would use it, and the QVariant that
// `storedValue` must return.
void TestTemplateModel::storedValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    const QString dialog = u"dialog.fr3"_s;
    const QString plan = u"plan.fr3"_s;
    QTest::newRow("edit Text") << dialog << u"edName"_s << u"Text"_s << QVariant(u"abc"_s);
    // The lower-case "text" still finds the edit's Text, so property names match without regard to
    // case.
    QTest::newRow("upper-case edit") << plan << u"edcodfinal"_s << u"text"_s << QVariant(u"9999"_s);
    QTest::newRow("date") << dialog << u"dtFrom"_s << u"Date"_s << QVariant(QDate(2024, 1, 1));
    QTest::newRow("time") << dialog << u"dtFrom"_s << u"Time"_s << QVariant(QTime(18, 0));
    // The expected date is the "today" that storedValues passes in.
    QTest::newRow("no date stored: today")
        << dialog << u"dtNoDate"_s << u"Date"_s << QVariant(QDate(2026, 7, 8));
    // A combo box's Text is the caption of its selected item.
    QTest::newRow("combo Text is its item")
        << plan << u"edstatus"_s << u"Text"_s << QVariant(u"ABERTA"_s);
    QTest::newRow("combo ItemIndex") << dialog << u"cbState"_s << u"ItemIndex"_s << QVariant(2);
    QTest::newRow("combo Items") << dialog << u"cbState"_s << u"Items"_s
                                 << QVariant(QStringList{u"(all)"_s, u"SP"_s, u"RJ"_s, u"MG"_s});
    // With no selected item, a combo box's Text falls back to the text stored on it.
    QTest::newRow("combo without item: its text")
        << dialog << u"cbFree"_s << u"Text"_s << QVariant(u"typed"_s);
    QTest::newRow("list ItemIndex") << dialog << u"lbSort"_s << u"ItemIndex"_s << QVariant(1);
    QTest::newRow("memo Lines") << dialog << u"mmNotes"_s << u"Lines"_s
                                << QVariant(QStringList{u"first"_s, u"second"_s});
    // A memo's Text joins its lines with CR LF.
    QTest::newRow("memo Text") << dialog << u"mmNotes"_s << u"Text"_s
                               << QVariant(u"first\r\nsecond"_s);
    QTest::newRow("Checked") << dialog << u"chkActive"_s << u"Checked"_s << QVariant(true);
    QTest::newRow("label Caption")
        << plan << u"Label5"_s << u"Caption"_s << QVariant(u"Digite o código do plano"_s);
    QTest::newRow("button ModalResult") << plan << u"BitBtn1"_s << u"ModalResult"_s << QVariant(1);
    QTest::newRow("Enabled") << dialog << u"btnHelp"_s << u"Enabled"_s << QVariant(false);
    QTest::newRow("Visible") << dialog << u"edName"_s << u"Visible"_s << QVariant(true);
    // A property the control's kind does not have gives an invalid QVariant, as does Text on a
    // list box.
    QTest::newRow("a property the kind has not")
        << dialog << u"edName"_s << u"Checked"_s << QVariant();
    QTest::newRow("list box Text") << dialog << u"lbSort"_s << u"Text"_s << QVariant();
}

void TestTemplateModel::storedValues()
{
    QFETCH(QString, file);
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    const ReportTemplate report = loadTestTemplate(file);
    const DialogControl found = named(report.dialogPages().first().controls(), control);
    // The fixed date is returned for date edits that store no date.
    QCOMPARE(found.storedValue(property, QDate(2026, 7, 8)), value);
}

// A complete template of the kind met in use: datasets, queries and script.
void TestTemplateModel::planReportData()
{
    const ReportTemplate report = loadTestTemplate(u"plan.fr3"_s);
    QCOMPARE(report.version(), u"6.3.1"_s);
    // `root().value` takes the dotted attribute name exactly as stored in the file.
    QCOMPARE(report.root().value(u"PrintOptions.Printer"), u"Padrão"_s);
    QCOMPARE(report.datasets(),
             (QList<DatasetReference>{{u"qPda"_s, u"qPda"_s}, {u"qPdaItens"_s, u"qPdaItens"_s}}));
    QVERIFY(report.variables().isEmpty());
    const QList<Query> queries = report.queries();
    QCOMPARE(queries.size(), 2);
    QCOMPARE(queries[0].name(), u"qPda"_s);
    QCOMPARE(queries[0].sql(), u"select * from pda"_s);
    QCOMPARE(queries[1].name(), u"qPdaItens"_s);
    QCOMPARE(queries[1].sql(), u"select * from pdaitens"_s);
    QVERIFY(queries[0].parameters().isEmpty());
    const QString script = report.scriptText();
    QVERIFY(script.contains(u"procedure DialogPage1OnShow(Sender: TfrxComponent);"_s));
    QVERIFY(script.contains(
        u"qPda.SQL.Add('select * from pda where idpda between :codinicial and :codfinal ');"_s));
    // The script must end exactly as stored, with no trailing text added or lost.
    QVERIFY(script.endsWith(u"begin\r\n\r\nend."_s));
}

// Page geometry, then band order, sizes and data links through a BandTree.
void TestTemplateModel::planReportBands()
{
    const ReportTemplate report = loadTestTemplate(u"plan.fr3"_s);
    QCOMPARE(report.reportPages().size(), 1);
    const ReportPage page = report.reportPages().first();
    QCOMPARE(page.name(), u"Page1"_s);
    QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
    QCOMPARE(page.paperSizeCode(), 9);
    QCOMPARE(page.orientation(), ReportPage::Orientation::Portrait);
    QCOMPARE(page.marginsMm(), QMarginsF(5, 5, 5, 5));
    // A4 (210 mm) minus 5 mm on each side leaves 200 mm printable.
    QCOMPARE(page.printableSizeMm().width(), 200.0);

    const BandTree tree(page);
    QCOMPARE(names(tree.bands()),
             (QStringList{u"ReportTitle1"_s, u"PageHeader1"_s, u"MasterData1"_s, u"Header1"_s,
                          u"DetailData1"_s, u"PageFooter1"_s}));
    // Expected heights in mm, one per band in the tree order compared above; every band also spans
    // the full 200 mm.
    const QList<double> heights = {10, 10, 6, 10, 6, 6};
    for (int i = 0; i < heights.size(); ++i) {
        QVERIFY2(near(tree.bands()[i].heightMm(), heights[i]), qPrintable(tree.bands()[i].name()));
        QVERIFY(near(units::pixelsToMillimetres(tree.bands()[i].width()), 200));
    }
    // Only MasterData1 is top-level; DetailData1 hangs under it.
    QCOMPARE(nodeNames(tree, tree.roots()), QStringList{u"MasterData1"_s});
    const BandTree::DataNode &master = nodeOf(tree, u"MasterData1"_s);
    QCOMPARE(tree.bands()[master.band].dataSetName(), u"qPda"_s);
    // The master has no header band, while the detail has Header1 and no footer.
    QVERIFY(!master.header);
    QCOMPARE(nodeNames(tree, master.details), QStringList{u"DetailData1"_s});
    const BandTree::DataNode &detail = nodeOf(tree, u"DetailData1"_s);
    QCOMPARE(tree.bands()[detail.band].dataSetName(), u"qPdaItens"_s);
    QCOMPARE(bandName(tree, detail.header), u"Header1"_s);
    QVERIFY(!detail.footer);
}

// Columns hold the memo name, its text, its edges, alignment, font height, boldness and frame
// sides.
void TestTemplateModel::planReportMemos_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("mm"); // left, top, right, bottom in millimetres
    QTest::addColumn<MemoHorizontalAlignment>("alignment");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("frameSides");
    // Arguments are left, right, top, height, not QRectF's x, y, width, height; the rect is built
    // from corners, so Memo2 becomes 0…22 mm wide and 4.7…10.0 mm high.
    const auto row = [](const QString &memo, const QString &text, double left, double right,
                        double top, double height, MemoHorizontalAlignment alignment,
                        int fontHeight, bool bold, int frameSides) {
        QTest::newRow(qPrintable(memo))
            << memo << text << QRectF(QPointF(left, top), QPointF(right, top + height)) << alignment
            << fontHeight << bold << frameSides;
    };
    // Short names keep each row on one line.
    const auto centre = MemoHorizontalAlignment::Center;
    const auto left = MemoHorizontalAlignment::Left;
    const int bottom = ReportFrame::Bottom;
    // A font height of −24 is 18 pt at 96 dpi, the larger title font; every other memo uses −11.
    row(u"Memo1"_s, u"Relatório de Plano Diário de Ações"_s, 0, 200, 0, 10, centre, -24, false,
        bottom);
    row(u"Memo2"_s, u"Cód. Plano"_s, 0, 22, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo3"_s, u"Descrição da Tarefa"_s, 22, 140, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo4"_s, u"Status"_s, 140, 175, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo5"_s, u"Dt. Cadastro"_s, 175, 200, 4.7, 5.3, centre, -11, true, bottom);
    row(u"frxPdaidpda"_s, u"[qPda.\"idpda\"]"_s, 0, 22, 0, 5, centre, -11, false, 0);
    row(u"frxPdadescricaopda"_s, u"[qPda.\"descricaopda\"]"_s, 22, 140, 0, 5, left, -11, false, 0);
    row(u"frxPdastatus"_s, u"[qPda.\"status\"]"_s, 140, 175, 0, 5, centre, -11, false, 0);
    row(u"frxPdadtcadastro"_s, u"[qPda.\"dtcadastro\"]"_s, 175, 200, 0, 5, centre, -11, false, 0);
    row(u"Memo6"_s, u"ID. Plano"_s, 0, 15, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo7"_s, u"Descrição da Tarefa"_s, 15, 100, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo8"_s, u"Status"_s, 100, 140, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo9"_s, u"Hr. Incial"_s, 140, 155, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo10"_s, u"Dt. Inicial"_s, 155, 170, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo11"_s, u"Hr. Final"_s, 170, 185, 4.7, 5.3, centre, -11, true, bottom);
    row(u"Memo12"_s, u"Dt. Final"_s, 185, 200, 4.7, 5.3, centre, -11, true, bottom);
    row(u"qPdaItensidpda"_s, u"[qPdaItens.\"idpda\"]"_s, 0, 22, 1, 5, centre, -11, false, 0);
    row(u"qPdaItensdescricao"_s, u"[qPdaItens.\"descricao\"]"_s, 22, 100, 1, 5, left, -11, false,
        0);
    row(u"qPdaItensstatus"_s, u"[qPdaItens.\"status\"]"_s, 100, 140, 1, 5, centre, -11, false, 0);
    row(u"qPdaItenshrinicial"_s, u"[qPdaItens.\"hrinicial\"]"_s, 140, 155, 1, 5, centre, -11, false,
        0);
    row(u"qPdaItensdtinicial"_s, u"[qPdaItens.\"dtinicial\"]"_s, 155, 170, 1, 5, left, -11, false,
        0);
    row(u"qPdaItenshrfinal"_s, u"[qPdaItens.\"hrfinal\"]"_s, 170, 185, 1, 5, centre, -11, false, 0);
    row(u"qPdaItensdtfinal"_s, u"[qPdaItens.\"dtfinal\"]"_s, 185, 200, 1, 5, centre, -11, false, 0);
    // An empty memo drawing only a top frame line; its text is an empty QString.
    row(u"Memo13"_s, QString(), 0, 200, 0, 6, centre, -11, false, ReportFrame::Top);
    row(u"Date"_s, u"[Date]"_s, 0, 20, 1, 5, centre, -11, false, 0);
    row(u"Time"_s, u"[Time]"_s, 20, 40, 1, 5, centre, -11, false, 0);
    // This memo's right edge stops at 174.7 mm, not 175.
    row(u"Memo14"_s,
        u"Ordivane Sistemas - (11) 4000-1234 - E-mail: contato@ordivane.example - www.ordivane.example"_s,
        40, 174.7, 0.7, 5.3, centre, -11, false, 0);
    row(u"Page"_s, u"Página: [Page]"_s, 175, 200, 1, 5, centre, -11, false, 0);
}

// One row per memo: text, edges within 0.01 mm, alignment, font and frame.
void TestTemplateModel::planReportMemos()
{
    QFETCH(QString, memo);
    QFETCH(QString, text);
    QFETCH(QRectF, mm);
    QFETCH(MemoHorizontalAlignment, alignment);
    QFETCH(int, fontHeight);
    QFETCH(bool, bold);
    QFETCH(int, frameSides);
    const ReportTemplate report = loadTestTemplate(u"plan.fr3"_s);
    const Memo found = memoNamed(report.reportPages().first(), memo);
    QCOMPARE(found.text(), text);
    const QRectF geometry = found.geometryMm();
    // Each edge is compared within 0.01 mm, and on failure the message prints the actual edges as
    // left,top - right,bottom.
    QVERIFY2(near(geometry.left(), mm.left()) && near(geometry.right(), mm.right()) &&
                 near(geometry.top(), mm.top()) && near(geometry.bottom(), mm.bottom()),
             qPrintable(u"%1,%2 - %3,%4"_s.arg(geometry.left())
                            .arg(geometry.top())
                            .arg(geometry.right())
                            .arg(geometry.bottom())));
    QCOMPARE(found.horizontalAlignment(), alignment);
    // Every memo in this file is centred vertically in Arial, in black.
    QCOMPARE(found.verticalAlignment(), MemoVerticalAlignment::Center);
    QCOMPARE(found.font().name, u"Arial"_s);
    QCOMPARE(found.font().height, fontHeight);
    QCOMPARE(found.font().isBold(), bold);
    QCOMPARE(found.font().color, QColor(Qt::black));
    QCOMPARE(found.frame().sides, frameSides);
    // Only Memo1's frame width is checked; the other rows skip it.
    if (memo == u"Memo1")
        QCOMPARE(found.frame().width, 0.5);
    // For data memos, the field is the memo name minus its prefix: frxPda (6 characters) or
    // qPdaItens (9), so frxPdaidpda gives idpda.
    if (text.startsWith(u"[q"))
        QCOMPARE(found.dataField(), memo.mid(memo.startsWith(u"frxPda") ? 6 : 9));
}

// Each row gives a control's kind, pixel rectangle and caption; controls without a caption expect
// an empty string.
void TestTemplateModel::planReportDialog_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label1") << u"Label1"_s << ControlKind::Label << QRect(8, 8, 213, 16)
                            << u"Selecione as datas para pesquisa"_s;
    QTest::newRow("eddtinicial") << u"eddtinicial"_s << ControlKind::DateEdit
                                 << QRect(8, 32, 125, 25) << QString();
    QTest::newRow("eddtfinal") << u"eddtfinal"_s << ControlKind::DateEdit << QRect(144, 32, 125, 25)
                               << QString();
    QTest::newRow("Label5") << u"Label5"_s << ControlKind::Label << QRect(8, 68, 156, 16)
                            << u"Digite o código do plano"_s;
    QTest::newRow("edcodinicial") << u"edcodinicial"_s << ControlKind::Edit << QRect(8, 92, 125, 25)
                                  << QString();
    QTest::newRow("edcodfinal") << u"edcodfinal"_s << ControlKind::Edit << QRect(144, 92, 125, 25)
                                << QString();
    QTest::newRow("Label2") << u"Label2"_s << ControlKind::Label << QRect(8, 128, 235, 16)
                            << u"Selecione o status para sua pesquisa"_s;
    QTest::newRow("edstatus") << u"edstatus"_s << ControlKind::ComboBox << QRect(8, 152, 261, 25)
                              << QString();
    QTest::newRow("BitBtn2") << u"BitBtn2"_s << ControlKind::BitButton << QRect(8, 188, 115, 35)
                             << u"Cancelar"_s;
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << ControlKind::BitButton << QRect(154, 188, 115, 35)
                             << u"Pesquisar"_s;
}

void TestTemplateModel::planReportDialog()
{
    QFETCH(QString, control);
    QFETCH(ControlKind, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    const ReportTemplate report = loadTestTemplate(u"plan.fr3"_s);
    QCOMPARE(report.dialogPages().size(), 1);
    const DialogPage page = report.dialogPages().first();
    QCOMPARE(page.name(), u"DialogPage1"_s);
    // The page-level checks repeat on every row: client area 279 × 234, outer window 287 × 265.
    QCOMPARE(page.clientSize(), QSize(279, 234));
    QCOMPARE(page.outerSize(), QSize(287, 265));
    QCOMPARE(page.font().name, u"Arial"_s);
    QCOMPARE(page.font().height, -13);
    QCOMPARE(page.events(), (QList<EventBinding>{{u"OnShow"_s, u"DialogPage1OnShow"_s}}));

    const DialogControl found = named(page.controls(), control);
    QCOMPARE(found.kind(), kind);
    QCOMPARE(found.geometry(), geometry);
    QCOMPARE(found.caption(), caption);
    // Kind-specific checks; a row whose kind has no case here fails, so a new row needs a matching
    // case.
    switch (kind) {
    case ControlKind::Label:
        QVERIFY(found.font().isBold());
        QCOMPARE(found.font().height, -13);
        break;
    case ControlKind::DateEdit:
        QVERIFY(!found.showsWeekNumbers());
        break;
    case ControlKind::Edit:
        // Both edits force upper case and store a max length of 0; edcodinicial holds 1 and
        // edcodfinal holds 9999.
        QCOMPARE(found.text(), control == u"edcodinicial" ? u"1"_s : u"9999"_s);
        QCOMPARE(found.charCase(), DialogControl::CharCase::Upper);
        QCOMPARE(found.maxLength(), 0);
        break;
    case ControlKind::ComboBox:
        QCOMPARE(found.items(),
                 (QStringList{u"ABERTA"_s, u"ENCERRADA"_s, u"CANCELADA"_s, u"EM ANDAMENTO"_s}));
        QCOMPARE(found.itemIndex(), 0);
        QCOMPARE(found.charCase(), DialogControl::CharCase::Upper);
        break;
    case ControlKind::BitButton:
        // BitBtn1 is the OK button and BitBtn2 the Cancel button; only BitBtn1 has an OnClick
        // handler, and an absent one reads as an empty string.
        QCOMPARE(found.modalResult(), control == u"BitBtn1" ? int(ModalOk) : int(ModalCancel));
        QCOMPARE(found.buttonKind(), control == u"BitBtn1" ? DialogControl::ButtonKind::Ok
                                                           : DialogControl::ButtonKind::Cancel);
        QCOMPARE(eventHandler(found.element(), u"OnClick"),
                 control == u"BitBtn1" ? u"BitBtn1OnClick"_s : QString());
        break;
    default:
        QFAIL("unexpected kind");
    }
}

// Generates main, running every slot under a QCoreApplication rather than a GUI application
// object.
QTEST_GUILESS_MAIN(TestTemplateModel)
#include "tst_templatemodel.moc"
