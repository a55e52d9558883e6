/*
 * Runs report::Report end to end over small templates and in-memory rows, then checks the prepared
 * pages it builds: the texts on each page, their millimetre boxes, paint order, outline, warnings
 * and failure messages. Each test loads a template by name or writes it inline as XML, binds data
 * sources under the names its bands use, calls prepare (or build with a page layout) and reads
 * preparedReport afterwards. OrderItems gives a detail band the items of whichever order its
 * master source is on, and CountingRows counts how often a band restarted its rows. Most tests are
 * data-driven: each _data slot adds rows whose columns the matching test fetches in the same
 * order.
 */
#include "enginetesting.h"
#include "report/engine/pagecount_p.h"
#include "report/engine/report.h"
#include "report/output/pagepainter.h"
#include "testtemplates.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using report::PrepareResult;

namespace {

// A detail source that, like a query with a master, holds the current order's items.
class OrderItems : public report::ReportDataSource {
public:
    // Keeps a reference to the master source, so `orders` must outlive this object; items are
    // keyed by order id, several to an id.
    OrderItems(const RowsSource &orders, QMultiMap<int, QVariant> items)
        : m_orders(orders)
        , m_items(std::move(items))
    {
    }
    QStringList fieldNames() const override { return {u"item"_s}; }
    // Called each time the detail band restarts, which is once for every master record. It
    // collects the current order's items afresh and sorts them by text, so order 1 with items "b"
    // and "a" yields "a", "b" whatever order the map returns them in.
    void first() override
    {
        // An order with no items leaves the list empty, so eof() is true at once; the
        // master-detail test relies on that to see no detail header or footer for order 2.
        m_current = m_items.values(m_orders.current().value(u"id"_s).toInt());
        std::sort(m_current.begin(), m_current.end(),
                  [](const QVariant &a, const QVariant &b) { return a.toString() < b.toString(); });
        m_row = 0;
    }
    // Moves on by one; eof() becomes true once the index reaches the number of items collected by
    // first().
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_current.size(); }
    // Only the one field "item" exists, which is why value() can ignore the field name it is
    // given.
    bool hasField(const QString &field) const override { return field == u"item"; }
    QVariant value(const QString &) const override
    {
        // Past the end there is no item, so an invalid QVariant is returned rather than indexing
        // out of range.
        return eof() ? QVariant() : m_current.at(m_row);
    }

private:
    // A reference and not a copy: first() reads whichever record the master source is on at the
    // moment it is called.
    const RowsSource &m_orders;
    QMultiMap<int, QVariant> m_items;
    // The current order's items, rebuilt by each call to first(); m_row indexes into them.
    QVariantList m_current;
    int m_row = 0;
};

// Rows that count how often a band read them from the start: once a pass.
class CountingRows : public RowsSource {
public:
    using RowsSource::RowsSource;
    // Counts before handing on to RowsSource, so every restart is counted, including the first;
    // the page count tests compare this number with the expected number of passes.
    void first() override
    {
        ++starts;
        RowsSource::first();
    }
    int starts = 0;
};

// Depth-first search by the Name attribute. When nothing matches it returns `parent` itself, so a
// caller searching the root for a missing name gets the root back. For root > Page1 > MasterData1,
// a search for "MasterData1" checks Page1, recurses into it and returns the band.
report::Element &elementNamed(report::Element &parent, QStringView name)
{
    for (report::Element &child : parent.children()) {
        if (child.value(u"Name") == name)
            return child;
        // A recursive call that found nothing returns the child it was given, so comparing
        // addresses tells a real match from a miss; on a miss the search goes on with the next
        // sibling.
        if (report::Element *found = &elementNamed(child, name); found != &child)
            return *found;
    }
    return parent;
}

// Both ends are included: numbered("Row ", 1, 3) gives "Row 1", "Row 2", "Row 3"; with `from`
// above `to` the list is empty.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

} // namespace

// QTest runs the private slots as tests in the order they are declared, and calls each _data slot
// first to fill the rows its namesake runs once for.
class TestPageBuilder : public QObject {
    Q_OBJECT
private slots:
    void whatIsNotPrintedIsAWarning_data();
    void whatIsNotPrintedIsAWarning();
    void pageBreaksWithHeaderAndFooterOnEveryPage_data();
    void pageBreaksWithHeaderAndFooterOnEveryPage();
    void pageCountFilledInOrCountedFirst_data();
    void pageCountFilledInOrCountedFirst();
    void masterDetailWithTheDetailHeaderAndFooter();
    void memosStretchTheirBand();
    void objectsBelowAStretchedMemoMoveDown();
    void groupsAndDisplayFormats();
    void groupPagesAndOverlays_data();
    void groupPagesAndOverlays();
    void dataBandInColumns();
    void keepingAndSplittingBands_data();
    void keepingAndSplittingBands();
    void blocksKeptTogether_data();
    void blocksKeptTogether();
    void columnHeaderAndFooterOnEveryPage();
    void subreportsPrintAnotherPagesBands();
    void subreportsThatCannotPrint_data();
    void subreportsThatCannotPrint();
    void totalsOfGroupsPagesAndTheReport();
    void totalsStartAgainForEachMasterRecord();
    void totalsOutsideTheirPlaceFail_data();
    void totalsOutsideTheirPlaceFail();
    void linesShapesAndPictures();
    void dialogPagesWithoutWindows_data();
    void dialogPagesWithoutWindows();
    void dialogResults_data();
    void dialogResults();
    void scripts_data();
    void scripts();
    void scriptChangesAMemosFontABandsHeightAndThePosition();
    void scriptSetsABandsChild_data();
    void scriptSetsABandsChild();
    void scriptsGiveNumbersOutOfRange_data();
    void scriptsGiveNumbersOutOfRange();
    void childBandsFollowTheirBand();
    void longAndLoopingChildChains_data();
    void longAndLoopingChildChains();
    void bandOverAMissingSourceFails();
    void cancelledBuildHasNoPages();
    void bandsTallerThanThePageAreCutAndTheRunEnds_data();
    void bandsTallerThanThePageAreCutAndTheRunEnds();
    void pageSetupChangesThePaper();
    void inheritedTemplateAddsToItsParent();
};

// Paper 100 mm high with 10 mm margins and 10 mm bands: the first page holds the title,
// the header and five rows above the footer, every later page the header and six rows.
void TestPageBuilder::pageBreaksWithHeaderAndFooterOnEveryPage_data()
{
    // How many records the Rows source holds for this run.
    QTest::addColumn<int>("rows");
    // The texts expected on each page in turn, top to bottom.
    QTest::addColumn<QList<QStringList>>("pages");

    // Builds one page's texts: the page header with its number, the body, then the footer reading
    // "Page n of total".
    const auto page = [](int number, int total, QStringList body) {
        return QStringList{u"Header %1"_s.arg(number)} + body +
               QStringList{u"Page %1 of %2"_s.arg(number).arg(total)};
    };
    // With no records only the title, one page header, the summary and the footer print, all on
    // one page of one.
    QTest::newRow("no rows") << 0
                             << QList<QStringList>{QStringList{u"Title"_s} +
                                                   page(1, 1, {u"Summary"_s})};
    // Three records leave room under them for the summary on the first page.
    QTest::newRow("one page")
        << 3
        << QList<QStringList>{QStringList{u"Title"_s} +
                              page(1, 1, numbered(u"Row "_s, 1, 3) + QStringList{u"Summary"_s})};
    // Five records fill the first page's five places, so the summary alone goes on to a second
    // page, which then reads "of 2".
    QTest::newRow("summary to the next page")
        << 5
        << QList<QStringList>{QStringList{u"Title"_s} + page(1, 2, numbered(u"Row "_s, 1, 5)),
                              page(2, 2, {u"Summary"_s})};
    // Twelve records split five, six and one; the summary fits after the last one on page three.
    QTest::newRow("three pages")
        << 12
        << QList<QStringList>{QStringList{u"Title"_s} + page(1, 3, numbered(u"Row "_s, 1, 5)),
                              page(2, 3, numbered(u"Row "_s, 6, 11)),
                              page(3, 3, numbered(u"Row "_s, 12, 12) + QStringList{u"Summary"_s})};
}

void TestPageBuilder::pageBreaksWithHeaderAndFooterOnEveryPage()
{
    QFETCH(int, rows);
    QFETCH(QList<QStringList>, pages);

    // Records whose values are "1" to "n" with no prefix; no records gives an empty list.
    RowsSource source(namedRows(rows ? numbered({}, 1, rows) : QStringList{}));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-pages.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    // The template's data band reads "Rows", the name under which the source was bound just
    // before.
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Built);
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.title, u"Pages"_s);
    QCOMPARE(built.pages.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(pageTexts(built.pages.at(i)), pages.at(i));
        // Every page keeps the template's 100 mm paper.
        QCOMPARE(built.pages.at(i).sizeMm, QSizeF(100, 100));
        const auto texts = pageTextItems(built.pages.at(i));
        // The footer sits on the bottom margin; nothing reaches into it.
        QCOMPARE(texts.last().rectMm.bottom(), 90.0);
        // Every text before the footer must end at or above the footer's top; 1e-6 allows for
        // rounding in the millimetre arithmetic.
        for (int j = 0; j + 1 < texts.size(); ++j)
            QVERIFY(texts.at(j).rectMm.bottom() <= texts.last().rectMm.top() + 1e-6);
    }
}

// A page count shown by memo texts alone is filled in once the pages are built; read anywhere
// else, the pages are counted in a pass of their own first. The pages are the same either way;
// how often the rows were read from the start tells how many passes there were.
void TestPageBuilder::pageCountFilledInOrCountedFirst_data()
{
    QTest::addColumn<QString>("footer");      // the footer memo's text
    QTest::addColumn<QString>("rowHandler");  // the rows' OnBeforePrint; none when null
    QTest::addColumn<QString>("pageHandler"); // the page footer's OnBeforePrint
    QTest::addColumn<QString>("filter");      // the rows' band's
    QTest::addColumn<bool>("doublePass");     // the template's setting
    // Put in front of the records "2" to "12" as the first record's value.
    QTest::addColumn<QString>("firstRow");
    // The number of times the records were read from the start, as CountingRows counts them.
    QTest::addColumn<int>("passes");

    // The footer's usual text, with the page count read only by the memo.
    const QString plain = u"Page [Page#] of [TotalPages#]"_s;
    // A null string, which handle() takes as "no handler"; filter checks isEmpty, which is true
    // for it as well.
    const QString none;
    // The count is read only by the memo, so one pass builds the pages and the count is filled in
    // afterwards.
    QTest::newRow("in a memo") << plain << none << none << none << false << u"1"_s << 1;
    // The mark is matched whatever its case, and still needs only the one pass.
    QTest::newRow("in a memo, in capitals")
        << u"Page [Page#] of [TOTALPAGES]"_s << none << none << none << false << u"1"_s << 1;
    // DoublePass is asked for, yet with nothing run while printing there is no second pass to
    // make.
    QTest::newRow("two passes asked for, nothing runs in them")
        << plain << none << none << none << true << u"1"_s << 1;
    // A handler runs while rows print, so the asked-for second pass happens and the rows are read
    // twice.
    QTest::newRow("two passes asked for, a handler runs in each")
        << plain << u"printed := printed + 1;"_s << none << none << true << u"1"_s << 2;
    // The count takes part in a calculation rather than being shown as it is, so it must be known
    // first: two reads.
    QTest::newRow("computed with in a memo")
        << u"Page [Page#] of [TotalPages# + 0]"_s << none << none << none << false << u"1"_s << 2;
    // A handler that reads the count can change what prints, so the pages are counted in a pass of
    // their own first.
    QTest::newRow("in an OnBeforePrint condition")
        << plain << u"if <TotalPages#> < 0 then printed := 0;"_s << none << none << false << u"1"_s
        << 2;
    // Reading the count through the Engine object counts as reading it too.
    QTest::newRow("through Engine.TotalPages")
        << plain << u"if Engine.TotalPages < 0 then printed := 0;"_s << none << none << false
        << u"1"_s << 2;
    // A script that asks which pass it is in is given a first pass and a final one.
    QTest::newRow("the script reads the pass")
        << plain << u"if Engine.FinalPass then printed := printed + 1;"_s << none << none << false
        << u"1"_s << 2;
    // A filter that reads the count decides which rows print, so it needs the count before the
    // real pass.
    QTest::newRow("in a band's filter")
        << plain << none << none << u"<TotalPages#> >= 0"_s << false << u"1"_s << 2;
    // Neither shows in the template: the single pass finds out, and the pages are counted
    // after it.
    QTest::newRow("a text the script puts together")
        << u"Page [Page#]"_s << none << u"mFooter.Text := 'Page [Page#] of [Total' + 'Pages#]';"_s
        << none << false << u"1"_s << 3;
    // The first record's own value carries the mark, so its expected text carries it as well,
    // through rowTexts below.
    QTest::newRow("data with the page count's mark")
        << plain << none << none << none << false << u"1"_s + report::pageCountMark << 3;
}

void TestPageBuilder::pageCountFilledInOrCountedFirst()
{
    QFETCH(QString, footer);
    QFETCH(QString, rowHandler);
    QFETCH(QString, pageHandler);
    QFETCH(QString, filter);
    QFETCH(bool, doublePass);
    QFETCH(QString, firstRow);
    QFETCH(int, passes);

    // Loaded into a value of its own so it can be edited before the report takes it.
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-pagecount.fr3"_s);
    report::Element &root = reportTemplate.root();
    // The script opens with the global `printed`; handle() appends procedures and the main block
    // comes last.
    QString script = u"var printed: Integer;\r\n"_s;
    // A null body skips the band. Otherwise the band's OnBeforePrint names "<band>OnBeforePrint",
    // and a procedure of that name wrapping the body is appended: handle("MasterData1", "printed
    // := printed + 1;") binds MasterData1OnBeforePrint.
    const auto handle = [&](const QString &band, const QString &body) {
        if (body.isNull())
            return;
        elementNamed(root, band).set(u"OnBeforePrint"_s, band + u"OnBeforePrint"_s);
        script += u"procedure %1OnBeforePrint(Sender: TfrxComponent);\r\n"
                  "begin\r\n  %2\r\nend;\r\n"_s.arg(band, body);
    };
    handle(u"MasterData1"_s, rowHandler);
    handle(u"PageFooter1"_s, pageHandler);
    // The main block must follow every procedure in the script text, which is why it is appended
    // only after both handle() calls.
    root.set(u"ScriptText.Text"_s, script + u"begin\r\n  printed := 0;\r\nend."_s);
    elementNamed(root, u"mFooter").set(u"Text"_s, footer);
    // Both a null and an empty filter leave the band without one.
    if (!filter.isEmpty())
        elementNamed(root, u"MasterData1").set(u"Filter"_s, filter);
    if (doublePass)
        root.set(u"EngineOptions.DoublePass"_s, u"True"_s);
    // Eleven records "2" to "12"; with the first put in front they make twelve, the count that
    // fills three pages.
    QStringList rows = numbered({}, 2, 12);
    rows.prepend(firstRow);
    CountingRows source(namedRows(rows));
    report::Report report;
    // `root` refers into reportTemplate, so every edit above has to happen before the template is
    // moved into the report.
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    // Comparing the message with an empty string shows the failure's text if the build fails.
    QCOMPARE(report.prepare().message, QString());

    QCOMPARE(source.starts, passes);
    // The expected texts of `count` records from position `from`, each prefixed "Row ".
    const auto rowTexts = [&](qsizetype from, qsizetype count) {
        QStringList texts;
        for (const QString &row : rows.mid(from, count))
            texts << u"Row "_s + row;
        return texts;
    };
    // The same pages whatever the case: five records under the title, six, then one with the
    // summary.
    const QList<QStringList> pages{
        QStringList{u"Title"_s, u"Header 1"_s} + rowTexts(0, 5) + QStringList{u"Page 1 of 3"_s},
        QStringList{u"Header 2"_s} + rowTexts(5, 6) + QStringList{u"Page 2 of 3"_s},
        QStringList{u"Header 3"_s} + rowTexts(11, 1) + QStringList{u"Summary"_s, u"Page 3 of 3"_s}};
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.pages.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        QCOMPARE(pageTexts(built.pages.at(i)), pages.at(i));
}

void TestPageBuilder::masterDetailWithTheDetailHeaderAndFooter()
{
    RowsSource orders({{{u"id"_s, 1}}, {{u"id"_s, 2}}, {{u"id"_s, 3}}});
    // Order 1 has items "a" and "b", order 2 none, order 3 "c".
    OrderItems items(orders, {{1, u"a"_s}, {1, u"b"_s}, {3, u"c"_s}});
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-masterdetail.fr3"_s));
    // Both names match the DataSet names the template's bands read.
    report.setDataSource(u"Orders"_s, &orders);
    report.setDataSource(u"Items"_s, &items);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    // An order without items prints neither the items' header nor their footer.
    QCOMPARE(
        reportTexts(report.preparedReport()),
        (QStringList{u"Order 1"_s, u"Items of 1"_s, u"Item a"_s, u"Item b"_s, u"End of 1"_s,
                     u"Order 2"_s, u"Order 3"_s, u"Items of 3"_s, u"Item c"_s, u"End of 3"_s}));
    const auto texts = pageTextItems(report.preparedReport().pages.first());
    // The third text is "Item a": 10 mm plus the memo's Left of 20 units at 3.77953 units a
    // millimetre, about 5.29 mm.
    QCOMPARE(texts.at(2).rectMm.left(), 10 + 20 / 3.77953); // the detail memo's own Left
}

void TestPageBuilder::memosStretchTheirBand()
{
    const QString longText = u"a long text that needs several lines in a memo thirty "
                             "millimetres wide, so that the band grows to hold it"_s;
    // The short record first, then the long one, so the second record's band must grow.
    RowsSource source(namedRows({u"short"_s, longText}));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-stretch.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    const auto texts = pageTextItems(report.preparedReport().pages.first());
    // Two memos for each record and the summary: the short record's pair, the long record's pair,
    // then "Summary".
    QCOMPARE(texts.size(), 5);
    // The height the template gives the band and its memos.
    const double bandHeight = 10;
    // A short text keeps the designed height; a long one grows the stretching memo and its
    // band, and the next band starts below it. The memo that does not stretch keeps its box.
    QCOMPARE(texts.at(0).rectMm.height(), bandHeight);
    const report::TextItem &stretched = texts.at(2);
    const report::TextItem &fixed = texts.at(3);
    QCOMPARE(stretched.text, longText);
    // Past 25 mm, that is several lines in a 30 mm memo rather than a rounding difference.
    QVERIFY2(stretched.rectMm.height() > 2.5 * bandHeight,
             qPrintable(QString::number(stretched.rectMm.height())));
    QCOMPARE(fixed.rectMm.height(), bandHeight);
    QCOMPARE(texts.at(4).text, u"Summary"_s);
    // The summary starts exactly where the grown memo ends, so the band grew by just what the memo
    // needed.
    QCOMPARE(texts.at(4).rectMm.top(), stretched.rectMm.bottom());
}

// The memo 30 mm wide grows by far more than 5 mm with the long text: what lies wholly below
// it in its columns moves down as much, an object it reaches into moves as far as it reaches,
// and objects in other columns or that never shift stay. The next row follows the band's new
// height; a short text moves nothing.
void TestPageBuilder::objectsBelowAStretchedMemoMoveDown()
{
    const QString longText = u"a long text that needs several lines in a memo thirty "
                             "millimetres wide, so that the band grows to hold it"_s;
    // The long text first, so the second record's positions show how the first record's growth
    // carries down.
    RowsSource source(namedRows({longText, u"short"_s}));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-shift.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().message, QString());
    const report::PreparedPage &page = report.preparedReport().pages.first();
    // One list per text, one top per record; the long text is filed under "long".
    QHash<QString, QList<double>> tops; // by text, one a row
    QList<double> lines;
    for (const report::PageItem &item : page.items) {
        if (const auto *text = std::get_if<report::TextItem>(&item))
            tops[text->text == longText ? u"long"_s : text->text] << text->rectMm.top();
        else if (const auto *line = std::get_if<report::LineItem>(&item))
            lines << line->fromMm.y();
    }
    // "below" is placed at 20 mm in the first record, so its first top less 20 is what the memo
    // grew by. A missing entry gives 0, which fails the next check rather than crashing.
    const double grown = tops.value(u"below"_s).value(0) - 20;
    QVERIFY2(grown > 5, qPrintable(QString::number(grown)));
    // Where the second record's band starts: 30 mm as designed plus the growth of the first.
    const double secondRow = 30 + grown;
    // True when both lists are equally long and each pair differs by no more than 1e-6 mm.
    const auto near = [](const QList<double> &actual, const QList<double> &expected) {
        if (actual.size() != expected.size())
            return false;
        for (qsizetype i = 0; i < actual.size(); ++i) {
            if (qAbs(actual.at(i) - expected.at(i)) > 1e-6)
                return false;
        }
        return true;
    };
    QVERIFY(near(tops.value(u"long"_s), {10}));
    QVERIFY(near(tops.value(u"short"_s), {secondRow}));
    // Moved by the full growth in the first record; in the second, with the short text, it keeps
    // its designed place 10 mm into the band.
    QVERIFY(near(tops.value(u"below"_s), {20 + grown, secondRow + 10}));
    // In another column than the memo, it stays at 20 mm while the band around it grows.
    QVERIFY(near(tops.value(u"beside"_s), {20, secondRow + 10}));
    QVERIFY(near(tops.value(u"stays"_s), {20, secondRow + 10}));
    // It starts 5 mm higher than "below", inside the memo's extent, so it moves by the growth less
    // those 5 mm: with a growth of 12 mm it lands at 32.
    QVERIFY(near(tops.value(u"reached"_s), {25 + grown - 5, secondRow + 15}));
    // The line sits at the band's foot, 30 + grown in the first record and 20 mm into the second.
    QVERIFY(near(lines, {30 + grown, secondRow + 20}));
}

void TestPageBuilder::groupsAndDisplayFormats()
{
    // Builds one record with a city for the group, a name, a price and a day.
    const auto row = [](const QString &city, const QString &name, double price, QDate day) {
        return QVariantMap{
            {u"city"_s, city}, {u"name"_s, name}, {u"price"_s, price}, {u"day"_s, day}};
    };
    RowsSource source({row(u"Rio"_s, u"a"_s, 1234.5, {2026, 1, 2}),
                       row(u"Rio"_s, u"b"_s, 0.25, {2026, 2, 3}),
                       row(u"Santos"_s, u"c"_s, -7, {2026, 12, 31})});
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-groups.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    // The expected texts show the display formats the template gives: comma decimals with dots for
    // thousands, so 1234.5 reads "1.234,50", and dd/mm/yy dates, so 2 January 2026 reads
    // "02/01/26". Each city gets its own header and footer.
    QCOMPARE(reportTexts(report.preparedReport()),
             (QStringList{u"City Rio"_s, u"a"_s, u"1.234,50"_s, u"02/01/26"_s, u"b"_s, u"0,25"_s,
                          u"03/02/26"_s, u"End of group"_s, u"City Santos"_s, u"c"_s, u"-7,00"_s,
                          u"31/12/26"_s, u"End of group"_s}));
}

// Paper 100 mm high with 10 mm bands: seven bands fit above the page footer. The row named
// "hidden" is hidden by the script: only the count that asks for hidden rows takes it.
// A group header's StartNewPage starts a page for every group after the first; its
// ReprintOnNewPage prints it again at the top of each page its group goes on to. An overlay
// band prints on every page, under the rest unless PrintOnTop.
void TestPageBuilder::groupPagesAndOverlays_data()
{
    // Extra attributes for the group header, put into its tag as they stand.
    QTest::addColumn<QString>("headerSettings");
    QTest::addColumn<QString>("overlay"); // the overlay band's attributes, none when empty
    // The group value of each record in turn.
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QList<QStringList>>("pages");

    // Group "2" starts a page of its own; the first group does not.
    QTest::newRow("a page for each group")
        << uR"(StartNewPage="True")"_s << QString() << QStringList{u"1"_s, u"1"_s, u"2"_s}
        << QList<QStringList>{{u"G1"_s, u"1"_s, u"1"_s, u"end"_s}, {u"G2"_s, u"2"_s, u"end"_s}};
    // Seven records of one group: six bands fill page one, and page two starts with the header
    // again before the last two records and the footer.
    QTest::newRow("the header again on the next page")
        << uR"(ReprintOnNewPage="True")"_s << QString() << QStringList(7, u"1"_s)
        << QList<QStringList>{QStringList{u"G1"_s} + QStringList(5, u"1"_s),
                              {u"G1"_s, u"1"_s, u"1"_s, u"end"_s}};
    // G2 starts at the foot of page one, so it is printed again at the top of page two; G1 has
    // ended by then and is not.
    QTest::newRow("not again after its group ended")
        << uR"(ReprintOnNewPage="True")"_s << QString()
        << QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"2"_s}
        << QList<QStringList>{{u"G1"_s, u"1"_s, u"1"_s, u"end"_s, u"G2"_s, u"2"_s},
                              {u"G2"_s, u"2"_s, u"2"_s, u"end"_s}};
    // The overlay's first text is painted before the others, so it lies under them on both pages.
    QTest::newRow("an overlay under every page")
        << uR"(StartNewPage="True")"_s << uR"(Top="300")"_s << QStringList{u"1"_s, u"2"_s}
        << QList<QStringList>{{u"DRAFT"_s, u"G1"_s, u"1"_s, u"end"_s},
                              {u"DRAFT"_s, u"G2"_s, u"2"_s, u"end"_s}};
    // With PrintOnTop the overlay is painted after everything else on the page.
    QTest::newRow("an overlay on top")
        << uR"(StartNewPage="True")"_s << uR"(Top="300" PrintOnTop="True")"_s << QStringList{u"1"_s}
        << QList<QStringList>{{u"G1"_s, u"1"_s, u"end"_s, u"DRAFT"_s}};
}

void TestPageBuilder::groupPagesAndOverlays()
{
    QFETCH(QString, headerSettings);
    QFETCH(QString, overlay);
    QFETCH(QStringList, groups);
    QFETCH(QList<QStringList>, pages);

    QList<QVariantMap> rows;
    // One record for each group value, the only field being "g".
    for (const QString &group : groups)
        rows << QVariantMap{{u"g"_s, group}};
    RowsSource source(rows);
    // Bands of 10 mm on pages of 60 mm without margins: six bands to a page.
    const QString memo = uR"(<TfrxMemoView Name="m%1" Width="100" Height="37.7953" Text="%2"/>)"_s;
    // With no overlay the string is empty and the page's %1 takes nothing.
    const QString overlayBand =
        overlay.isEmpty()
            ? QString()
            : uR"(<TfrxOverlay Name="Overlay1" Height="37.7953" %1>%2</TfrxOverlay>)"_s.arg(
                  overlay, memo.arg(u"Draft"_s, u"DRAFT"_s));
    report::Report report;
    // &#34; is an escaped double quote, so the condition reads Rows."g". A single arg call with
    // five values fills %1 to %5 in one go, so a value holding a percent sign is not filled in
    // again.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="60" )"
        uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">%1)"
        uR"(<TfrxGroupHeader Name="GroupHeader1" Top="20" Height="37.7953" )"
        uR"(Condition="Rows.&#34;g&#34;" %2>%3</TfrxGroupHeader>)"
        uR"(<TfrxMasterData Name="MasterData1" Top="70" Height="37.7953" DataSet="Rows" )"
        uR"(DataSetName="Rows">%4</TfrxMasterData>)"
        uR"(<TfrxGroupFooter Name="GroupFooter1" Top="120" Height="37.7953">%5</TfrxGroupFooter>)"
        uR"(</TfrxReportPage></TfrxReport>)"_s
            .arg(overlayBand, headerSettings, memo.arg(u"Group"_s, u"G[Rows.&#34;g&#34;]"_s),
                 memo.arg(u"Row"_s, u"[Rows.&#34;g&#34;]"_s), memo.arg(u"End"_s, u"end"_s))
            .toUtf8()));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    // Every band and setting here is one the engine prints, so no warning is expected.
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.pages.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // In the order they are painted, which is what puts an overlay under or over the rest.
        QStringList painted;
        // The items keep the order in which they are painted; only the texts are compared.
        for (const report::PageItem &item : built.pages.at(i).items) {
            if (const auto *text = std::get_if<report::TextItem>(&item))
                painted << text->text;
        }
        QCOMPARE(painted, pages.at(i));
    }
}

// A data band in columns prints its records left to right, three to a line, each line below
// the one before; the band after it starts below the last line.
void TestPageBuilder::dataBandInColumns()
{
    QList<QVariantMap> rows;
    // Seven records named "1" to "7": two full lines of three and one more.
    for (int i = 1; i <= 7; ++i)
        rows << QVariantMap{{u"name"_s, QString::number(i)}};
    RowsSource source(rows);
    report::Report report;
    // Labels 60 mm wide with 5 mm between them, 10 mm high.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" )"
        uR"(LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">)"
        uR"(<TfrxMasterData Name="MasterData1" Top="20" Height="37.7953" DataSet="Rows" )"
        uR"(DataSetName="Rows" Columns="3" ColumnWidth="226.7718" ColumnGap="18.89765" )"
        uR"(><TfrxMemoView Name="m" Width="200" Height="37.7953" )"
        uR"(Text="[Rows.&#34;name&#34;]"/></TfrxMasterData>)"
        uR"(<TfrxFooter Name="Footer1" Top="100" Height="37.7953"><TfrxMemoView Name="f" )"
        uR"(Width="200" Height="37.7953" Text="end"/></TfrxFooter>)"
        uR"(</TfrxReportPage></TfrxReport>)"_s.toUtf8()));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const auto texts = pageTextItems(report.preparedReport().pages.first());
    QStringList printed;
    QList<QPointF> corners;
    for (const report::TextItem &text : texts) {
        printed << text.text;
        // Rounded to a tenth of a millimetre so that float error in the unit conversion does not
        // matter.
        corners << QPointF(qRound(text.rectMm.left() * 10) / 10.0,
                           qRound(text.rectMm.top() * 10) / 10.0);
    }
    QCOMPARE(printed,
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"end"_s}));
    // Columns start at 10, 75 (10 + 60 + 5) and 140 mm; lines are 10 mm apart, and the seventh
    // record starts a third line at its left, so the footer lands at 40 mm.
    QCOMPARE(
        corners,
        (QList<QPointF>{
            {10, 10}, {75, 10}, {140, 10}, {10, 20}, {75, 20}, {140, 20}, {10, 30}, {10, 40}}));
}

// Under a band on pages of 60 mm: a band with KeepChild moves to the next page with its
// child; one with AllowSplit prints what fits and the rest on the next page.
void TestPageBuilder::keepingAndSplittingBands_data()
{
    // The height of the band printed first, which decides how much room is left on page one.
    QTest::addColumn<double>("titleMm");
    // Attributes added to the band with the child, such as KeepChild or AllowSplit.
    QTest::addColumn<QString>("bandSettings");
    QTest::addColumn<QList<QStringList>>("pages");
    QTest::addColumn<double>("childTop"); // on the last page

    // 42 mm plus the 15 mm band is 57 mm, so the 5 mm child does not fit and starts page two at 0.
    QTest::newRow("a child on the next page")
        << 42.0 << QString()
        << QList<QStringList>{{u"title"_s, u"top"_s, u"bottom"_s}, {u"child"_s}} << 0.0;
    // KeepChild needs 20 mm for band and child, with only 18 mm left, so both move and the child
    // lands at 15 mm.
    QTest::newRow("a band kept with its child")
        << 42.0 << uR"(KeepChild="True")"_s
        << QList<QStringList>{{u"title"_s}, {u"top"_s, u"bottom"_s, u"child"_s}} << 15.0;
    // 10 mm left does not hold the 15 mm band, which moves to page two whole.
    QTest::newRow("a band moved whole")
        << 50.0 << QString()
        << QList<QStringList>{{u"title"_s}, {u"top"_s, u"bottom"_s, u"child"_s}} << 15.0;
    // AllowSplit prints "top" in the 10 mm left; "bottom" starts page two at 0, putting the child
    // at 5 mm.
    QTest::newRow("a band split at the page's end")
        << 50.0 << uR"(AllowSplit="True")"_s
        << QList<QStringList>{{u"title"_s, u"top"_s}, {u"bottom"_s, u"child"_s}} << 5.0;
}

void TestPageBuilder::keepingAndSplittingBands()
{
    QFETCH(double, titleMm);
    QFETCH(QString, bandSettings);
    QFETCH(QList<QStringList>, pages);
    QFETCH(double, childTop);

    // The band is 15 mm: "top" at 0 and "bottom" at 10 mm, 5 mm each; its child 5 mm.
    const auto memo = [](const QString &text, double topMm) {
        return uR"(<TfrxMemoView Name="m%1" Top="%2" Width="100" Height="18.89765" Text="%1"/>)"_s
            .arg(text)
            .arg(topMm * 3.779528);
    };
    report::Report report;
    // The five-value arg fills %1 to %5 and leaves %6, which the next arg call, the lowest
    // placeholder still open, fills with the first band's height. 56.6929 units is the 15 mm band.
    // Both data bands print once through RowCount, so no source is bound.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="60" )"
        uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">)"
        uR"(<TfrxMasterData Name="Before" Top="0" Height="%6" RowCount="1">%1</TfrxMasterData>)"
        uR"(<TfrxMasterData Name="MasterData1" Top="200" Height="56.6929" RowCount="1" )"
        uR"(Child="Child1" %2>%3%4</TfrxMasterData>)"
        uR"(<TfrxChild Name="Child1" Top="300" Height="18.89765">%5</TfrxChild>)"
        uR"(</TfrxReportPage></TfrxReport>)"_s
            .arg(memo(u"title"_s, 0), bandSettings, memo(u"top"_s, 0), memo(u"bottom"_s, 10),
                 memo(u"child"_s, 0))
            .arg(titleMm * 3.779528)
            .toUtf8()));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.pages.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        QCOMPARE(pageTexts(built.pages.at(i)), pages.at(i));
    const auto last = pageTextItems(built.pages.last());
    // Rounded to a hundredth of a millimetre before comparing with the expected top.
    QCOMPARE(qRound(last.last().rectMm.top() * 100) / 100.0, childTop);
}

namespace {

// A band of the page of the tests below, with one memo: 10 mm high, a hair less, so that six
// fill a page of 60 mm.
QString tenMmBand(const QString &tag, const QString &name, int top, const QString &settings,
                  const QString &text)
{
    // The first arg fills the tag and name, the next the integer top, the last the settings and
    // text; the memo is named "m" followed by the band's name.
    return uR"(<%1 Name="%2" Top="%3" Height="37.7952" %4><TfrxMemoView Name="m%2" )"
           uR"(Width="100" Height="37.7952" Text="%5"/></%1>)"_s.arg(tag, name)
               .arg(top)
               .arg(settings, text);
}

} // namespace

// Pages of 60 mm hold six bands of 10 mm. Under a first band `titleMm` high, a block kept
// together that does not fit goes to the next page whole, once: a block taller than a page
// breaks where it must.
void TestPageBuilder::blocksKeptTogether_data()
{
    QTest::addColumn<double>("titleMm");
    QTest::addColumn<QString>("bands");
    // A record's group is its first character, its name the rest.
    QTest::addColumn<QStringList>("rows"); // group and name of each record: "1a"
    QTest::addColumn<QList<QStringList>>("pages");

    // The data band's text: the record's name.
    const QString row = u"[Rows.&#34;name&#34;]"_s;
    // A group header on field "g", whose outline entry reads "G" and the group value, then the
    // data band and the group footer; the settings go into the header's tag.
    const auto grouped = [&](const QString &groupSettings) {
        return tenMmBand(
                   u"TfrxGroupHeader"_s, u"GroupHeader1"_s, 100,
                   uR"(Condition="Rows.&#34;g&#34;" OutlineText="'G' + Rows.&#34;g&#34;" )"_s +
                       groupSettings,
                   u"G[Rows.&#34;g&#34;]"_s) +
               tenMmBand(u"TfrxMasterData"_s, u"MasterData1"_s, 200,
                         uR"(DataSet="Rows" DataSetName="Rows")"_s, row) +
               tenMmBand(u"TfrxGroupFooter"_s, u"GroupFooter1"_s, 300, {}, u"end"_s);
    };
    // Header, data band and footer over Rows, followed by whatever detail band is passed in.
    const auto listed = [&](const QString &headerSettings, const QString &dataSettings,
                            const QString &detail) {
        return tenMmBand(u"TfrxHeader"_s, u"Header1"_s, 100, headerSettings, u"head"_s) +
               tenMmBand(u"TfrxMasterData"_s, u"MasterData1"_s, 200,
                         uR"(DataSet="Rows" DataSetName="Rows" )"_s + dataSettings, row) +
               tenMmBand(u"TfrxFooter"_s, u"Footer1"_s, 250, {}, u"foot"_s) + detail;
    };
    // A detail band that prints "d" twice after each master record.
    const QString twoDetails =
        tenMmBand(u"TfrxDetailData"_s, u"DetailData1"_s, 300, uR"(RowCount="2")"_s, u"d"_s);

    // Under a 10 mm title, five bands fit on page one, so G2's header is left at its foot and its
    // records go on to the next page.
    QTest::newRow("a group breaks where it must")
        << 10.0 << grouped({}) << QStringList{u"1a"_s, u"1b"_s, u"2c"_s, u"2d"_s}
        << QList<QStringList>{{u"title"_s, u"G1"_s, u"a"_s, u"b"_s, u"end"_s, u"G2"_s},
                              {u"c"_s, u"d"_s, u"end"_s}};
    // KeepTogether takes G2's header, records and footer to page two together.
    QTest::newRow("a group kept together goes to the next page whole")
        << 10.0 << grouped(uR"(KeepTogether="True")"_s)
        << QStringList{u"1a"_s, u"1b"_s, u"2c"_s, u"2d"_s}
        << QList<QStringList>{{u"title"_s, u"G1"_s, u"a"_s, u"b"_s, u"end"_s},
                              {u"G2"_s, u"c"_s, u"d"_s, u"end"_s}};
    // The group moved with its header, so ReprintOnNewPage has no second copy to print at the top.
    QTest::newRow("a group kept together brings its header, not printed twice")
        << 10.0 << grouped(uR"(KeepTogether="True" ReprintOnNewPage="True")"_s)
        << QStringList{u"1a"_s, u"1b"_s, u"2c"_s, u"2d"_s}
        << QList<QStringList>{{u"title"_s, u"G1"_s, u"a"_s, u"b"_s, u"end"_s},
                              {u"G2"_s, u"c"_s, u"d"_s, u"end"_s}};
    // Header, seven records and footer are nine bands, more than a page: the group moves once to
    // page two, then breaks, and page three starts with its header again.
    QTest::newRow("a group taller than a page, its header again on the last")
        << 10.0 << grouped(uR"(KeepTogether="True" ReprintOnNewPage="True")"_s)
        << QStringList(7, u"1r"_s)
        << QList<QStringList>{{u"title"_s},
                              {u"G1"_s, u"r"_s, u"r"_s, u"r"_s, u"r"_s, u"r"_s},
                              {u"G1"_s, u"r"_s, u"r"_s, u"end"_s}};
    // The same group without ReprintOnNewPage: it moves once and its last records start page three
    // with no header.
    QTest::newRow("a group taller than a page moves once")
        << 10.0 << grouped(uR"(KeepTogether="True")"_s) << QStringList(7, u"1r"_s)
        << QList<QStringList>{{u"title"_s},
                              {u"G1"_s, u"r"_s, u"r"_s, u"r"_s, u"r"_s, u"r"_s},
                              {u"r"_s, u"r"_s, u"end"_s}};
    // Under a 50 mm title only the header fits, so it is left alone at the foot of page one.
    QTest::newRow("a header alone at the page's end")
        << 50.0 << listed({}, {}, {}) << QStringList{u"1a"_s, u"1b"_s}
        << QList<QStringList>{{u"title"_s, u"head"_s}, {u"a"_s, u"b"_s, u"foot"_s}};
    // KeepHeader moves the header to page two along with the first record.
    QTest::newRow("the header kept with its first record")
        << 50.0 << listed({}, uR"(KeepHeader="True")"_s, {}) << QStringList{u"1a"_s, u"1b"_s}
        << QList<QStringList>{{u"title"_s}, {u"head"_s, u"a"_s, u"b"_s, u"foot"_s}};
    // Header and four records fill the 50 mm left; KeepFooter will not leave the footer alone on
    // page two, so "d" goes with it.
    QTest::newRow("the footer kept with the last record")
        << 10.0 << listed({}, uR"(KeepFooter="True")"_s, {})
        << QStringList{u"1a"_s, u"1b"_s, u"1c"_s, u"1d"_s}
        << QList<QStringList>{{u"title"_s, u"head"_s, u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, u"foot"_s}};
    // 40 mm hold head, "a" and its footer; "b" and its own footer would need 20 mm with 10 left,
    // so both move together.
    QTest::newRow("the footer after each record, kept with it")
        << 20.0 << listed({}, uR"(FooterAfterEach="True" KeepFooter="True")"_s, {})
        << QStringList{u"1a"_s, u"1b"_s}
        << QList<QStringList>{{u"title"_s, u"head"_s, u"a"_s, u"foot"_s}, {u"b"_s, u"foot"_s}};
    // 30 mm left: head, "a" and one "d" fit, and the second "d" starts page two on its own.
    QTest::newRow("a record and its details apart")
        << 30.0 << listed({}, {}, twoDetails) << QStringList{u"1a"_s, u"1b"_s}
        << QList<QStringList>{{u"title"_s, u"head"_s, u"a"_s, u"d"_s},
                              {u"d"_s, u"b"_s, u"d"_s, u"d"_s, u"foot"_s}};
    // KeepTogether moves "a" with both its details, 30 mm that do not fit in the 20 left after the
    // header; page two then fills up and the footer gets page three.
    QTest::newRow("a record kept with its details")
        << 30.0 << listed({}, uR"(KeepTogether="True")"_s, twoDetails)
        << QStringList{u"1a"_s, u"1b"_s}
        << QList<QStringList>{{u"title"_s, u"head"_s},
                              {u"a"_s, u"d"_s, u"d"_s, u"b"_s, u"d"_s, u"d"_s},
                              {u"foot"_s}};
}

void TestPageBuilder::blocksKeptTogether()
{
    QFETCH(double, titleMm);
    QFETCH(QString, bands);
    QFETCH(QStringList, rows);
    QFETCH(QList<QStringList>, pages);

    QList<QVariantMap> records;
    // "1a" becomes group "1" and name "a"; the group is always the single first character.
    for (const QString &row : std::as_const(rows))
        records << QVariantMap{{u"g"_s, row.left(1)}, {u"name"_s, row.mid(1)}};
    RowsSource source(records);
    report::Report report;
    // The first arg fills the title band's height at %1 and the second the bands at %2, one after
    // the other.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="60" )"
        uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">)"
        uR"(<TfrxMasterData Name="Before" Top="0" Height="%1" RowCount="1"><TfrxMemoView )"
        uR"(Name="mTitle" Width="100" Height="18.89765" Text="title"/></TfrxMasterData>%2)"
        uR"(</TfrxReportPage></TfrxReport>)"_s.arg(titleMm * 3.779528)
            .arg(bands)
            .toUtf8()));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    QList<QStringList> printed;
    for (const report::PreparedPage &page : built.pages)
        printed << pageTexts(page);
    QCOMPARE(printed, pages);
    // The outline points where its band went, moved with its block or not.
    for (const report::OutlineEntry &entry : built.outline) {
        const auto texts = pageTextItems(built.pages.at(entry.page));
        const auto band = std::ranges::find_if(
            texts, [&](const report::TextItem &text) { return text.text == entry.title; });
        QVERIFY2(band != texts.end(), qPrintable(entry.title));
        QCOMPARE(band->rectMm.top(), entry.topMm);
    }
}

// The column header prints under the page header on every page, the column footer above the
// page footer; the rows stay between them.
void TestPageBuilder::columnHeaderAndFooterOnEveryPage()
{
    QList<QVariantMap> records;
    for (const QString &name : numbered(u"r"_s, 1, 4))
        records << QVariantMap{{u"name"_s, name}};
    RowsSource source(records);
    report::Report report;
    // The bands are written in the XML in another order than they print, footers before headers.
    report.setTemplate(report::readTemplate(
        (uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="60" )"
         uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">)"_s +
         tenMmBand(u"TfrxColumnFooter"_s, u"ColumnFooter1"_s, 300, {}, u"colfoot"_s) +
         tenMmBand(u"TfrxPageFooter"_s, u"PageFooter1"_s, 400, {}, u"pagefoot"_s) +
         tenMmBand(u"TfrxMasterData"_s, u"MasterData1"_s, 200,
                   uR"(DataSet="Rows" DataSetName="Rows")"_s, u"[Rows.&#34;name&#34;]"_s) +
         tenMmBand(u"TfrxColumnHeader"_s, u"ColumnHeader1"_s, 100, {}, u"colhead"_s) +
         tenMmBand(u"TfrxPageHeader"_s, u"PageHeader1"_s, 0, {}, u"pagehead"_s) +
         u"</TfrxReportPage></TfrxReport>"_s)
            .toUtf8()));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    // Page header, column header, column footer and page footer take 40 of the 60 mm, leaving 20
    // mm: two records a page, two pages for four.
    QCOMPARE(built.pages.size(), 2);
    const QStringList first{u"pagehead"_s, u"colhead"_s, u"r1"_s,
                            u"r2"_s,       u"colfoot"_s, u"pagefoot"_s};
    QCOMPARE(pageTexts(built.pages.at(0)), first);
    QCOMPARE(pageTexts(built.pages.at(1)), (QStringList{u"pagehead"_s, u"colhead"_s, u"r3"_s,
                                                        u"r4"_s, u"colfoot"_s, u"pagefoot"_s}));
    const auto items = pageTextItems(built.pages.at(1));
    // On the second page the column footer sits at 40 mm and the page footer at 50 mm, at the
    // paper's foot.
    QCOMPARE(qRound(items.at(4).rectMm.top()), 40);
    QCOMPARE(qRound(items.at(5).rectMm.top()), 50);
}

// Each order prints its items through a subreport beside it, the items' page's bands with
// its total; the next order goes below the taller of the two, and the items' page does not
// print on its own.
void TestPageBuilder::subreportsPrintAnotherPagesBands()
{
    RowsSource orders({{{u"id"_s, 1}}, {{u"id"_s, 2}}});
    // Order 1 has "a" and "b", order 2 has "c".
    OrderItems items(orders, {{1, u"a"_s}, {1, u"b"_s}, {2, u"c"_s}});
    // A page 100 mm by 80 mm without margins; %1 is its name and %2 its bands.
    const QString page = uR"(<TfrxReportPage Name="%1" PaperWidth="100" PaperHeight="80" )"
                         uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">)"
                         uR"(%2</TfrxReportPage>)"_s;
    report::Report report;
    // The closing tag of MasterData1 is replaced so the subreport sits inside the order band, at
    // Left 113.3858 units, 30 mm in. The Items page holds the item band and a footer counting the
    // item rows.
    report.setTemplate(report::readTemplate(
        (u"<TfrxReport>"_s +
         page.arg(
             u"Page1"_s,
             tenMmBand(u"TfrxMasterData"_s, u"MasterData1"_s, 0,
                       uR"(DataSet="Orders" DataSetName="Orders")"_s,
                       u"order [Orders.&#34;id&#34;]"_s)
                 .replace(u"</TfrxMasterData>"_s,
                          uR"(<TfrxSubreport Name="Subreport1" Left="113.3858" Top="0" )"
                          uR"(Width="100" Height="37.7952" Page="Items"/></TfrxMasterData>)"_s)) +
         page.arg(u"Items"_s, tenMmBand(u"TfrxMasterData"_s, u"ItemsData"_s, 0,
                                        uR"(DataSet="Items" DataSetName="Items")"_s,
                                        u"[Items.&#34;item&#34;]"_s) +
                                  tenMmBand(u"TfrxFooter"_s, u"ItemsFooter"_s, 100, {},
                                            u"[COUNT(ItemsData)] items"_s)) +
         u"</TfrxReport>"_s)
            .toUtf8()));
    report.setDataSource(u"Orders"_s, &orders);
    report.setDataSource(u"Items"_s, &items);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    // The Items page prints only through the subreport, never as pages of its own.
    QCOMPARE(built.pages.size(), 1);
    QStringList placed;
    for (const report::TextItem &text : pageTextItems(built.pages.first()))
        placed << u"%1 at %2,%3"_s.arg(text.text)
                      .arg(qRound(text.rectMm.left()))
                      .arg(qRound(text.rectMm.top()));
    // Order 1's items with their count take 30 mm, so order 2 starts at 30 mm, below the taller of
    // the two.
    QCOMPARE(placed, (QStringList{u"order 1 at 0,0"_s, u"a at 30,0"_s, u"b at 30,10"_s,
                                  u"2 items at 30,20"_s, u"order 2 at 0,30"_s, u"c at 30,30"_s,
                                  u"1 items at 30,40"_s}));
}

// Page1's subreport prints `first`, Page2's prints `second`.
void TestPageBuilder::subreportsThatCannotPrint_data()
{
    // The page Subreport1 prints; `second` is the page Subreport2 prints.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("warnings");

    // A missing page is only a warning: the build goes on without it.
    QTest::newRow("a page that is not there")
        << u"Page9"_s << u"Page3"_s << QString()
        << QStringList{u"Subreport1 (TfrxSubreport): the page \"Page9\" it prints is not in "
                       u"the template"_s};
    // A subreport printing its own page fails the build with this message.
    QTest::newRow("a page that holds the subreport")
        << u"Page1"_s << u"Page3"_s
        << u"Subreport1: the subreport prints the page Page1, which holds it"_s << QStringList();
    // Page1 prints Page2 and Page2 prints Page1: the loop is found at Subreport2.
    QTest::newRow("a page whose subreport prints it back")
        << u"Page2"_s << u"Page1"_s
        << u"Subreport2: the subreport prints the page Page1, which holds it"_s << QStringList();
}

void TestPageBuilder::subreportsThatCannotPrint()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(QStringList, warnings);

    // A band printed once holding one subreport; %1 numbers band and subreport, %2 names the page
    // printed.
    const QString subreport =
        uR"(<TfrxMasterData Name="Data%1" Height="37.7952" RowCount="1"><TfrxSubreport )"
        uR"(Name="Subreport%1" Width="100" Height="37.7952" Page="%2"/></TfrxMasterData>)"_s;
    report::Report report;
    // Page3 holds a plain band printing "3", a page whose printing leads nowhere else.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1">%1</TfrxReportPage>)"
        uR"(<TfrxReportPage Name="Page2">%2</TfrxReportPage>)"
        uR"(<TfrxReportPage Name="Page3">%3</TfrxReportPage></TfrxReport>)"_s
            .arg(subreport.arg(u"1"_s, first), subreport.arg(u"2"_s, second),
                 tenMmBand(u"TfrxMasterData"_s, u"Data3"_s, 0, uR"(RowCount="1")"_s, u"3"_s))
            .toUtf8()));
    const PrepareResult result = report.prepare();
    // An empty message means the build did not fail.
    QCOMPARE(result.message, message);
    QCOMPARE(result.warnings, warnings);
}

void TestPageBuilder::totalsOfGroupsPagesAndTheReport()
{
    // Builds one record with a city for the group, a name and a value `n`, which may be null.
    const auto row = [](const QString &city, const QString &name, const QVariant &n) {
        return QVariantMap{{u"city"_s, city}, {u"name"_s, name}, {u"n"_s, n}};
    };
    // The record named "hidden" never prints and its 100 enters no sum shown; the record named
    // "null" has no value.
    RowsSource source({row(u"Rio"_s, u"a"_s, 1), row(u"Rio"_s, u"b"_s, 2),
                       row(u"Rio"_s, u"hidden"_s, 100), row(u"Rio"_s, u"null"_s, QVariant()),
                       row(u"Santos"_s, u"c"_s, 4.5), row(u"Santos"_s, u"d"_s, 8)});
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-totals.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().message, QString());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.pages.size(), 2);
    // A null value is no value: it counts as a row but leaves the sum, average and least
    // value alone.
    QCOMPARE(pageTexts(built.pages.at(0)),
             (QStringList{u"City Rio"_s, u"a 1 running 1"_s, u"b 2 running 3"_s,
                          u"null  running 3"_s, u"Group 3 rows sum 3"_s, u"City Santos"_s,
                          u"c 4,5 running 7,5"_s, u"Page total 7,5"_s}));
    // 15,5 is 1 + 2 + 4,5 + 8, and 3,875 is that sum over the four values present. Page one's
    // total 7,5 is 1 + 2 + 4,5, page two's is the 8 alone.
    QCOMPARE(
        pageTexts(built.pages.at(1)),
        (QStringList{u"d 8 running 15,5"_s, u"Group 2 rows sum 12,5"_s,
                     u"Total 15,5 avg 3,875 min 1 max 8 all 6 of two 3"_s, u"Page total 8"_s}));
}

// A detail footer's total covers its master record's rows; the master's footer, over the
// same detail band, covers them all.
void TestPageBuilder::totalsStartAgainForEachMasterRecord()
{
    RowsSource orders({{{u"id"_s, 1}}, {{u"id"_s, 2}}, {{u"id"_s, 3}}});
    // Order 1's items are 10 and 20, order 2 has none and order 3 has 5.
    OrderItems items(orders, {{1, 10}, {1, 20}, {3, 5}});
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-totals-detail.fr3"_s));
    report.setDataSource(u"Orders"_s, &orders);
    report.setDataSource(u"Items"_s, &items);
    QCOMPARE(report.prepare().message, QString());
    // Each order's count and sum cover its own items only, while the final footer sums all of
    // them: 10 + 20 + 5 = 35.
    QCOMPARE(reportTexts(report.preparedReport()),
             (QStringList{u"Order 1"_s, u"Item 10"_s, u"Item 20"_s, u"2 items of 1 make 30"_s,
                          u"Order 2"_s, u"Order 3"_s, u"Item 5"_s, u"1 items of 3 make 5"_s,
                          u"3 orders make 35"_s}));
}

void TestPageBuilder::totalsOutsideTheirPlaceFail_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // SUM names a group footer, which is not a data band.
    QTest::newRow("a band that is no data band")
        << u"mTotal"_s << u"[SUM(<Rows.\"n\">,GroupFooter1)]"_s
        << u"SUM in ReportSummary1: no data band named 'GroupFooter1' on this page"_s;
    // The memo's text becomes harmless, leaving the script's COUNT, set into a memo of the data
    // band at print time, to fail.
    QTest::newRow("a total set by a script")
        << u"mRow"_s << u"[Rows.\"name\"]"_s
        << u"[COUNT(MasterData1)]: COUNT totals the rows of a data band"_s;
}

void TestPageBuilder::totalsOutsideTheirPlaceFail()
{
    QFETCH(QString, memo);
    QFETCH(QString, text);
    QFETCH(QString, error);

    // One record is enough for the failure to show.
    RowsSource source({{{u"city"_s, u"Rio"_s}, {u"name"_s, u"a"_s}, {u"n"_s, 1}}});
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-totals.fr3"_s);
    // Both rows get this script, which puts a COUNT into mRow while the data band prints.
    reportTemplate.root().set(
        u"ScriptText.Text"_s,
        u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
        "begin\r\n  mRow.Text := '[COUNT(MasterData1)]';\r\nend;\r\nbegin\r\nend."_s);
    // Looks at pages, their bands and the objects on the bands, three levels down; only objects
    // straight on a band are changed.
    for (report::Element &page : reportTemplate.root().children()) {
        for (report::Element &band : page.children()) {
            for (report::Element &object : band.children()) {
                if (object.value(u"Name") == memo)
                    object.set(u"Text"_s, text);
            }
        }
    }
    report::Report report;
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    // The message only needs to contain the expected text.
    QVERIFY2(result.message.contains(error), qPrintable(result.message));
}

void TestPageBuilder::linesShapesAndPictures()
{
    report::Report report;
    report.setTemplate(loadTestTemplate(u"graphics.fr3"_s));
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    const report::PreparedPage &page = report.preparedReport().pages.first();
    QList<report::LineItem> lines;
    QList<report::ShapeItem> shapes;
    QList<report::PictureItem> pictures;
    for (const report::PageItem &item : page.items) {
        if (const auto *line = std::get_if<report::LineItem>(&item))
            lines << *line;
        else if (const auto *shape = std::get_if<report::ShapeItem>(&item))
            shapes << *shape;
        else if (const auto *picture = std::get_if<report::PictureItem>(&item))
            pictures << *picture;
    }
    QCOMPARE(lines.size(), 2);
    // Item positions are measured from the paper's corner, so the page's margins are added to the
    // template's offsets.
    const double left = page.marginsMm.left();
    const double top = page.marginsMm.top();
    // Two points within 0.01 mm count as the same.
    const auto near = [](QPointF a, QPointF b) {
        return QLineF(a, b).length() < 0.01;
    };
    // The second line is vertical, 100 units (about 26.46 mm) from the left margin, running 10 mm
    // down from the top margin.
    QVERIFY(near(lines.at(1).fromMm, {left + 100 / 3.77953, top}));
    QVERIFY(near(lines.at(1).toMm, {left + 100 / 3.77953, top + 10}));
    QCOMPARE(lines.at(1).stroke.color, QColor(Qt::blue));
    QCOMPARE(shapes.size(), 3);
    QCOMPARE(shapes.at(0).kind, report::ShapeKind::RoundedRectangle);
    QCOMPARE(shapes.at(1).kind, report::ShapeKind::Ellipse);
    QCOMPARE(shapes.at(2).kind, report::ShapeKind::Rectangle);
    QCOMPARE(shapes.at(0).outline.color, QColor(Qt::red));
    QCOMPARE(pictures.size(), 2);
    // The first picture holds an image of 3 by 2 pixels; the second has none and still keeps its
    // fit setting.
    QCOMPARE(pictures.at(0).image.size(), QSize(3, 2));
    QCOMPARE(pictures.at(0).fit, report::PictureFit::Stretch);
    QVERIFY(pictures.at(1).image.isNull());
    QCOMPARE(pictures.at(1).fit, report::PictureFit::Centre);
}

// Without windows a dialog page's OnShow runs and its OK button is clicked; its controls
// hold their stored values or the values given by name, texts taking the control's type.
void TestPageBuilder::dialogPagesWithoutWindows_data()
{
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("text");

    // No values given: the controls keep the ones stored in the template.
    QTest::newRow("stored values") << QStringList{} << u"shown, stored; 09/12/2025"_s;
    // Each entry is "control.Property=value".
    QTest::newRow("values set by name")
        << QStringList{u"edname.Text=given"_s, u"eddate.Date=01/02/2026"_s, u"cbAll.Checked=true"_s}
        << u"shown, given, all; 01/02/2026"_s;
}

void TestPageBuilder::dialogPagesWithoutWindows()
{
    QFETCH(QStringList, assignments);
    QFETCH(QString, text);

    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-dialog.fr3"_s));
    for (const QString &assignment : assignments) {
        // "edname.Text=given" gives control "edname", property "Text" and value "given"; section
        // from field 1 to the end keeps any further "=" in the value.
        const QString name = assignment.section(u'=', 0, 0);
        report.setControlValue(name.section(u'.', 0, 0), name.section(u'.', 1),
                               assignment.section(u'=', 1));
    }
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    // The report prints a single text built from the dialog's values.
    QCOMPARE(reportTexts(report.preparedReport()), QStringList{text});
}

// Only the cancel result (closing the window gives it) ends the run.
void TestPageBuilder::dialogResults_data()
{
    QTest::addColumn<int>("result");
    // The run's expected status for the modal result the handler returns.
    QTest::addColumn<PrepareResult::Status>("status");

    QTest::newRow("ok") << int(report::ModalOk) << PrepareResult::Status::Built;
    QTest::newRow("yes") << int(report::ModalYes) << PrepareResult::Status::Built;
    // Only cancel stops the run; ok and yes both build.
    QTest::newRow("cancel") << int(report::ModalCancel) << PrepareResult::Status::Cancelled;
}

void TestPageBuilder::dialogResults()
{
    QFETCH(int, result);
    QFETCH(PrepareResult::Status, status);

    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-dialog.fr3"_s));
    QStringList shown;
    // Called for each dialog page in place of showing a window; the int it returns is taken as the
    // page's modal result.
    const PrepareResult prepared = report.prepare([&](const report::DialogPage &page) {
        shown << page.name();
        return result;
    });
    QCOMPARE(shown, QStringList{u"DialogPage1"_s});
    QCOMPARE(prepared.status, status);
    // A cancelled run leaves no pages behind.
    QCOMPARE(report.preparedReport().pages.size(), status == PrepareResult::Status::Built ? 1 : 0);
}

void TestPageBuilder::scripts_data()
{
    // The whole script text put into the template.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("texts");
    // Empty when the build must succeed; otherwise the start of the failure message.
    QTest::addColumn<QString>("error");

    // Row "b" hides its band, so its text is missing.
    QTest::newRow("OnBeforePrint hides a band")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  MasterData1.Visible := <Rows.\"name\"> <> 'b';\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{u"Row a"_s, u"Row c"_s} << QString();
    // The main block sets n to 10 and each row adds one; the [Line#] in the assigned text is
    // filled in afterwards with the row's number, 1 to 3.
    QTest::newRow("OnBeforePrint sets a memo's text")
        << u"var n: Integer;\r\n"
           "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  n := n + 1;\r\n"
           "  mValue.Text := IntToStr(n) + ' of ' + <Rows.\"name\"> + ' [Line#]';\r\n"
           "end;\r\n"
           "begin\r\n  n := 10;\r\nend."_s
        << QStringList{u"11 of a 1"_s, u"12 of b 2"_s, u"13 of c 3"_s} << QString();
    // The main block sets 5, report start doubles it to 10 and page start adds one, so each row
    // shows 11; other orders would give other numbers.
    QTest::newRow("report and page events in their order")
        << u"var n: Integer;\r\n"
           "procedure ReportStart(Sender: TfrxComponent);\r\n"
           "begin\r\n  n := n * 2;\r\nend;\r\n"
           "procedure PageStart(Sender: TfrxComponent);\r\n"
           "begin\r\n  n := n + 1;\r\nend;\r\n"
           "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n  mValue.Text := IntToStr(n);\r\nend;\r\n"
           "begin\r\n  n := 5;\r\nend."_s
        << QStringList{u"11"_s, u"11"_s, u"11"_s} << QString();
    // The message names the band, the script line and the handler.
    QTest::newRow("error in a handler")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  mValue.Text := Undeclared;\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{} << u"MasterData1: Line 3 (MasterData1OnBeforePrint)"_s;
    // Class names used as casts are matched whatever their case.
    QTest::newRow("casts to the template's classes, in any case")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  TFRXMASTERDATA(Sender).Visible := <Rows.\"name\"> <> 'b';\r\n"
           "  tfrxmemoview(mValue).Text := TfrxBand(Sender).Name + ' ' + <Rows.\"name\">;\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{u"MasterData1 a"_s, u"MasterData1 c"_s} << QString();
    // Tan starts with a T but names no class, so it is looked up as a function and not found.
    QTest::newRow("a function named with a T is no cast")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  mValue.Text := Tan(1);\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{}
        << u"MasterData1: Line 3 (MasterData1OnBeforePrint): Unknown procedure or function 'Tan'"_s;
    QTest::newRow("error in the main block")
        << u"begin\r\n  mValue.Text := 1 div 0;\r\nend."_s << QStringList{} << u"Line 2"_s;
    // A script that does not parse fails at the line where parsing stops.
    QTest::newRow("syntax error") << u"begin\r\n  if then\r\nend."_s << QStringList{}
                                  << u"Line 2"_s;
    QTest::newRow("with sets an object's properties")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  with mValue do\r\n"
           "  begin\r\n"
           "    Text := 'W ' + <Rows.\"name\">;\r\n"
           "    Visible := <Rows.\"name\"> <> 'b';\r\n"
           "  end;\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{u"W a"_s, u"W c"_s} << QString();
    // Lines and Memo are the same lines: after Clear and one Add the count is 1, added as a second
    // line, and "!" ends the first, so row "a" gives "xa!\n1".
    QTest::newRow("a memo's Lines and Memo")
        << u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  mValue.Lines.Clear;\r\n"
           "  mValue.Lines.Add('x' + <Rows.\"name\">);\r\n"
           "  mValue.Memo.Add(IntToStr(mValue.Lines.Count));\r\n"
           "  mValue.Lines[0] := mValue.Lines[0] + '!';\r\n"
           "end;\r\n"
           "begin\r\nend."_s
        << QStringList{u"xa!\n1"_s, u"xb!\n1"_s, u"xc!\n1"_s} << QString();
    // A memo made in the main block on MasterData1 prints with every row after the band's own
    // memo, its text filled in from each record.
    QTest::newRow("a memo made on the band")
        << u"var M: TfrxMemoView;\r\n"
           "begin\r\n"
           "  M := TfrxMemoView.Create(MasterData1);\r\n"
           "  with M do begin Left := 400; Width := 100; Height := 20; end;\r\n"
           "  M.Text := 'made [Rows.\"name\"]';\r\n"
           "  M.Frame.Typ := 15;\r\n"
           "end."_s
        << QStringList{u"Row a"_s, u"made a"_s, u"Row b"_s, u"made b"_s, u"Row c"_s, u"made c"_s}
        << QString();
    // Freed before row "b" prints, so "b" and "c" print without it.
    QTest::newRow("a made memo freed")
        << u"var M: TfrxMemoView;\r\n"
           "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
           "begin\r\n"
           "  if <Rows.\"name\"> = 'b' then M.Free;\r\n"
           "end;\r\n"
           "begin\r\n"
           "  M := TfrxMemoView.Create(MasterData1);\r\n"
           "  M.Left := 400; M.Width := 100; M.Height := 20; M.Text := 'made';\r\n"
           "end."_s
        << QStringList{u"Row a"_s, u"made"_s, u"Row b"_s, u"Row c"_s} << QString();
    // The loop runs 10001 times, one over the limit on objects a script may make.
    QTest::newRow("objects made without end")
        << u"var I: Integer;\r\n"
           "begin\r\n"
           "  for I := 0 to 10000 do TfrxMemoView.Create(MasterData1);\r\n"
           "end."_s
        << QStringList{} << u"Line 3: A report's script may make at most 10000 objects"_s;
    // Create is given a memo, not a band, and the script fails.
    QTest::newRow("made on something that is no band")
        << u"begin\r\n  TfrxMemoView.Create(mValue);\r\nend."_s << QStringList{}
        << u"Line 2: TfrxMemoView.Create needs the band to put it on"_s;
}

void TestPageBuilder::scripts()
{
    QFETCH(QString, script);
    QFETCH(QStringList, texts);
    QFETCH(QString, error);

    RowsSource source(namedRows({u"a"_s, u"b"_s, u"c"_s}));
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-script.fr3"_s);
    // The script of the row replaces the template's own.
    reportTemplate.root().set(u"ScriptText.Text"_s, script);
    // Handlers a script does not declare are ignored, as templates bind many.
    reportTemplate.root().set(u"OnStartReport"_s, u"ReportStart"_s);
    // The first child of the root is the first page; its OnBeforePrint is bound to PageStart.
    reportTemplate.root().children().front().set(u"OnBeforePrint"_s, u"PageStart"_s);
    report::Report report;
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    // Without an expected error the build must succeed and print exactly the expected texts.
    if (error.isEmpty()) {
        QCOMPARE(result.message, QString());
        QCOMPARE(reportTexts(report.preparedReport()), texts);
    } else {
        QCOMPARE(result.status, PrepareResult::Status::Failed);
        // Only the start of the message is fixed; what follows it may vary.
        QVERIFY2(result.message.startsWith(error), qPrintable(result.message));
        // A failed build keeps no pages.
        QVERIFY(report.preparedReport().pages.isEmpty());
    }
}

void TestPageBuilder::scriptChangesAMemosFontABandsHeightAndThePosition()
{
    RowsSource source(namedRows({u"a"_s, u"b"_s, u"c"_s}));
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-script.fr3"_s);
    // Font and height stay as a handler set them, as they do in the templates' engine.
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
                              "begin\r\n"
                              "  if <Rows.\"name\"> = 'b' then\r\n"
                              "  begin\r\n"
                              "    mValue.Font.Style := fsBold + fsItalic;\r\n"
                              "    mValue.Font.Color := clRed;\r\n"
                              "    mValue.Font.Size := 20;\r\n"
                              "    MasterData1.Height := MasterData1.Height * 2;\r\n"
                              "  end;\r\n"
                              "  if <Rows.\"name\"> = 'c' then\r\n"
                              "  begin\r\n"
                              "    Engine.CurY := Engine.CurY + 37.7953;\r\n"
                              "    mValue.Left := 37.7953;\r\n"
                              "  end;\r\n"
                              "end;\r\n"
                              "begin\r\nend."_s);
    report::Report report;
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().message, QString());
    const auto texts = pageTextItems(report.preparedReport().pages.first());
    QCOMPARE(texts.size(), 3);
    // Row "a" prints before any change, in the memo's own font and colour.
    QVERIFY(!texts.at(0).font.bold());
    QCOMPARE(texts.at(0).color, QColor(Qt::black));
    QVERIFY(texts.at(1).font.bold());
    QVERIFY(texts.at(1).font.italic());
    QCOMPARE(qRound(texts.at(1).font.pointSizeF()), 20); // stored in whole pixels: 20.25 pt
    QCOMPARE(texts.at(1).color, QColor(Qt::red));
    // Row "b"'s band doubled only after "a" printed, so "b" starts 10 mm below it.
    QCOMPARE(texts.at(1).rectMm.top() - texts.at(0).rectMm.top(), 10.0);
    // Row b's band is 20 mm high, and row c's handler moves on 10 mm more, and its memo
    // 10 mm to the right, keeping its size.
    QCOMPARE(texts.at(2).rectMm.top() - texts.at(1).rectMm.top(), 30.0);
    // 37.7953 units is 10 mm to the right of where row "a"'s memo stands.
    QCOMPARE(texts.at(2).rectMm.left() - texts.at(0).rectMm.left(), 10.0);
    QCOMPARE(texts.at(2).rectMm.size(), texts.at(0).rectMm.size());
}

// A script changes which child band follows a band, or that none does; a chain it makes
// loop is an error naming the band.
void TestPageBuilder::scriptSetsABandsChild_data()
{
    // Placed in an if that runs them only while row "b" prints.
    QTest::addColumn<QString>("statements"); // for row b
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("error");

    // The change lasts: "c" is followed by Child2 as well.
    QTest::newRow("another child")
        << u"MasterData1.Child := Child2;"_s
        << QStringList{u"a"_s, u"one"_s, u"b"_s, u"two"_s, u"c"_s, u"two"_s} << QString();
    // With no child, neither "b" nor "c" is followed by one.
    QTest::newRow("none") << u"MasterData1.Child := nil;"_s
                          << QStringList{u"a"_s, u"one"_s, u"b"_s, u"c"_s} << QString();
    // A child naming itself makes the build fail with this message, leaving no texts.
    QTest::newRow("a loop") << u"Child1.Child := Child1;"_s << QStringList{}
                            << u"MasterData1: the chain of child bands a script set comes back "
                               "to a band it passed"_s;
}

void TestPageBuilder::scriptSetsABandsChild()
{
    QFETCH(QString, statements);
    QFETCH(QStringList, texts);
    QFETCH(QString, error);

    // The statements run only for row "b".
    const QString script = u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
                           "begin\r\n"
                           "  if <Rows.\"name\"> = 'b' then begin %1 end;\r\n"
                           "end;\r\n"
                           "begin\r\nend."_s.arg(statements);
    RowsSource source(namedRows({u"a"_s, u"b"_s, u"c"_s}));
    report::Report report;
    // The script goes into an XML attribute, so it is escaped, and its line breaks are written as
    // character references, since plain line breaks in an attribute would be read back as spaces.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport ScriptText.Text="%1"><TfrxReportPage Name="Page1">)"
        uR"(<TfrxMasterData Name="MasterData1" Top="0" Height="20" DataSet="Rows" )"
        uR"(DataSetName="Rows" Child="Child1" OnBeforePrint="MasterData1OnBeforePrint">)"
        uR"(<TfrxMemoView Name="m0" Width="100" Height="20" Text="[Rows.&#34;name&#34;]"/>)"
        uR"(</TfrxMasterData>)"
        uR"(<TfrxChild Name="Child1" Top="40" Height="20"><TfrxMemoView Name="m1" Width="100" )"
        uR"(Height="20" Text="one"/></TfrxChild>)"
        uR"(<TfrxChild Name="Child2" Top="80" Height="20"><TfrxMemoView Name="m2" Width="100" )"
        uR"(Height="20" Text="two"/></TfrxChild>)"
        uR"(</TfrxReportPage></TfrxReport>)"_s
            .arg(script.toHtmlEscaped().replace(u"\r\n"_s, u"&#13;&#10;"_s))
            .toUtf8()));
    report.setDataSource(u"Rows"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, error);
    // On failure there are no pages, so the expected texts are empty.
    QCOMPARE(reportTexts(report.preparedReport()), texts);
}

// Each row is followed by its chain of two child bands. The page header's handler asks for a
// new page, which would start pages forever if followed. A memo placed on the page outside the
// bands prints too.
// Numbers a script gives out of any sensible range are held to the largest the engine
// takes (or to nothing for NaN), and the pages still build and paint.
void TestPageBuilder::scriptsGiveNumbersOutOfRange_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<double>("points"); // the memo's font size once printed: 9.75 its own

    // Far too large a size is held to 1500 points.
    QTest::newRow("font size of 1e10") << u"mValue.Font.Size := 1e10;"_s << 1500.0;
    // A negative size is held to the same bound.
    QTest::newRow("font size of -1e10") << u"mValue.Font.Size := -1e10;"_s << 1500.0;
    // The smallest 32-bit integer as a font height is also held to 1500 points.
    QTest::newRow("font height of the smallest integer")
        << u"mValue.Font.Height := -2147483647 - 1;"_s << 1500.0;
    QTest::newRow("font size of NaN") << u"mValue.Font.Size := Sqrt(-1);"_s << 10.0;
    // Band sizes and positions out of range leave the memo at its own 9.75 points.
    QTest::newRow("band height of 1e300") << u"MasterData1.Height := 1e300;"_s << 9.75;
    QTest::newRow("band height of NaN") << u"MasterData1.Height := Sqrt(-1);"_s << 9.75;
    QTest::newRow("position far above the page") << u"Engine.CurY := -1e300;"_s << 9.75;
    QTest::newRow("position far below the page") << u"Engine.CurY := 1e300;"_s << 9.75;
}

void TestPageBuilder::scriptsGiveNumbersOutOfRange()
{
    QFETCH(QString, statement);
    QFETCH(double, points);

    // Two rows, so the handler's change reaches the printing of at least one row after it ran.
    RowsSource source(namedRows({u"a"_s, u"b"_s}));
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-script.fr3"_s);
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
                              "begin\r\n  %1\r\nend;\r\nbegin\r\nend."_s.arg(statement));
    report::Report report;
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().message, QString());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(reportTexts(built), (QStringList{u"Row a"_s, u"Row b"_s}));
    const auto texts = pageTextItems(built.pages.last());
    // The last text of the last page is row "b"'s memo, printed after the handler ran for it.
    QCOMPARE(texts.last().font.pointSizeF(), points);
    // Each page is painted into a small image at scale 1; there is nothing to compare, but a crash
    // or a hang while painting fails the test.
    for (const report::PreparedPage &page : built.pages) {
        QImage image(210, 297, QImage::Format_RGB32);
        QPainter painter(&image);
        report::PagePainter(painter, 1).paint(page);
    }
}

void TestPageBuilder::childBandsFollowTheirBand()
{
    RowsSource source(namedRows({u"a"_s, u"b"_s}));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-children.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    QCOMPARE(report.preparedReport().pages.size(), 1);
    // Each row is followed by both its child bands in order, all on one page.
    QCOMPARE(reportTexts(report.preparedReport()),
             (QStringList{u"Header"_s, u"Draft 1"_s, u"Row a"_s, u"First child of a"_s,
                          u"Second child of a"_s, u"Row b"_s, u"First child of b"_s,
                          u"Second child of b"_s}));
}

// A title followed by a chain of child bands one millimetre high, each showing its number; the
// last one names `lastChild` as its own child.
void TestPageBuilder::longAndLoopingChildChains_data()
{
    // How many child bands follow the title in one chain.
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("lastChild");
    QTest::addColumn<QString>("failure");

    // A chain this long with no loop prints every child, one after the other.
    QTest::newRow("twelve thousand children") << 12000 << QString() << QString();
    // The last child names the first, closing the chain into a loop.
    QTest::newRow("the last names the first")
        << 12000 << u"Child1"_s << u"band Child1: its chain of child bands comes back to it"_s;
    // The third child names itself.
    QTest::newRow("a band names itself")
        << 3 << u"Child3"_s << u"band Child3: its chain of child bands comes back to it"_s;
}

void TestPageBuilder::longAndLoopingChildChains()
{
    QFETCH(int, length);
    QFETCH(QString, lastChild);
    QFETCH(QString, failure);

    // A title one millimetre high (3.77953 units) whose child is Child1.
    QString bands = uR"(<TfrxReportTitle Name="Title" Top="0" Height="3.77953" Child="Child1"/>)"_s;
    for (int i = 1; i <= length; ++i) {
        // Each child names the next; the last names `lastChild`, and an empty name means it has
        // none.
        const QString child = i < length ? u"Child%1"_s.arg(i + 1) : lastChild;
        bands +=
            uR"(<TfrxChild Name="Child%1" Top="%2" Height="3.77953" Child="%3">)"
            uR"(<TfrxMemoView Name="m%1" Width="100" Height="3.77953" Text="%1"/></TfrxChild>)"_s
                .arg(i)
                .arg(i * 10)
                .arg(child);
    }
    report::Report report;
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1">%1</TfrxReportPage></TfrxReport>)"_s.arg(bands)
            .toUtf8()));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, failure);
    // Once the build has failed there are no pages to look at.
    if (!failure.isEmpty())
        return;
    const QStringList texts = reportTexts(report.preparedReport());
    // Each child prints its number once, from "1" to the last.
    QCOMPARE(texts.size(), length);
    QCOMPARE(texts.first(), u"1"_s);
    QCOMPARE(texts.last(), QString::number(length));
}

void TestPageBuilder::bandOverAMissingSourceFails()
{
    report::Report report;
    // No source is bound under "Rows", the name the template's band reads.
    report.setTemplate(loadTestTemplate(u"engine-pages.fr3"_s));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.contains(u"'Rows'"_s), qPrintable(result.message));
}

void TestPageBuilder::cancelledBuildHasNoPages()
{
    RowsSource source(namedRows(numbered({}, 1, 40)));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-pages.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    // The progress is asked at the first record and then by time: it says stop at once.
    int seen = 0;
    // Given the number of records reached so far; returning false asks the build to stop.
    const auto cancelAtOnce = [&](int records) {
        seen = records;
        return false;
    };
    QCOMPARE(report.prepare({}, {cancelAtOnce, std::nullopt}).status,
             PrepareResult::Status::Cancelled);
    // The first call came at the first record, and the build stopped after it.
    QCOMPARE(seen, 1);
    QVERIFY(report.preparedReport().pages.isEmpty());
}

// Paper 100 mm high with 10 mm margins and footer leaves 70 mm for the 30 mm header printed
// again on every page and the 50 mm rows: no page holds a row under the header. Each row
// then takes a page of its own, cut at the footer, instead of new pages without end.
void TestPageBuilder::bandsTallerThanThePageAreCutAndTheRunEnds_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("maxPages");
    QTest::addColumn<QList<QStringList>>("pages");
    QTest::addColumn<QString>("error");

    const QString longText = u"a text that grows its memo, forty millimetres wide, far below "
                             "the bottom of the page, line after line after line after line "
                             "after line after line after line after line after line after "
                             "line after line after line after line after line after line"_s;
    // The 30 mm header fills page one by itself; each record then gets a page of its own, under
    // the header printed again.
    QTest::newRow("rows under a header printed again")
        << QStringList{u"a"_s, u"b"_s} << report::BuildOptions::defaultMaxPages
        << QList<QStringList>{{u"Header"_s, u"Footer 1"_s},
                              {u"Header"_s, u"a"_s, u"Footer 2"_s},
                              {u"Header"_s, u"b"_s, u"Footer 3"_s}}
        << QString();
    // The long text runs past the footer and is cut there on a page of its own.
    QTest::newRow("a memo that stretches past the page")
        << QStringList{longText} << report::BuildOptions::defaultMaxPages
        << QList<QStringList>{{u"Header"_s, u"Footer 1"_s}, {u"Header"_s, longText, u"Footer 2"_s}}
        << QString();
    // Five records would need six pages, over the limit of 3, so the run fails.
    QTest::newRow("more pages than allowed")
        << numbered({}, 1, 5) << 3 << QList<QStringList>{} << u"The report stopped at 3 pages"_s;
}

void TestPageBuilder::bandsTallerThanThePageAreCutAndTheRunEnds()
{
    QFETCH(QStringList, rows);
    QFETCH(int, maxPages);
    QFETCH(QList<QStringList>, pages);
    QFETCH(QString, error);

    RowsSource source(namedRows(rows));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-overflow.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    report::BuildOptions options;
    // The limit comes from the row: the default or 3.
    options.maxPages = maxPages;
    const PrepareResult result = report.prepare({}, options);
    if (!error.isEmpty()) {
        QCOMPARE(result.status, PrepareResult::Status::Failed);
        QVERIFY2(result.message.startsWith(error), qPrintable(result.message));
        return;
    }
    QCOMPARE(result.message, QString());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.pages.size(), pages.size());
    // 100 mm of paper less the 10 mm margin and the 10 mm footer.
    const double footerTop = 80;
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(pageTexts(built.pages.at(i)), pages.at(i));
        for (const report::PageItem &item : built.pages.at(i).items) {
            if (const auto *line = std::get_if<report::LineItem>(&item)) {
                // Each line runs from 40 mm down to the footer's top, where it is cut.
                QCOMPARE(line->fromMm.y(), 40.0);
                QCOMPARE(line->toMm.y(), footerTop);
            } else if (const auto *text = std::get_if<report::TextItem>(&item);
                       text && !text->text.startsWith(u"Footer")) {
                // Every text but the footer ends above the footer's top.
                QVERIFY2(text->rectMm.bottom() <= footerTop + 1e-6, qPrintable(text->text));
            }
        }
    }
}

void TestPageBuilder::pageSetupChangesThePaper()
{
    RowsSource source(namedRows(numbered({}, 1, 12)));
    report::Report report;
    report.setTemplate(loadTestTemplate(u"engine-pages.fr3"_s));
    report.setDataSource(u"Rows"_s, &source);
    QCOMPARE(report.prepare().status, PrepareResult::Status::Built);
    // On the template's 100 mm paper twelve records take three pages.
    QCOMPARE(report.preparedReport().pages.size(), 3);
    // A4 with 10 mm margins.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
    // Building again with this layout lays the same records out anew: on A4 they fit on one page.
    QCOMPARE(report.build({{}, a4}).status, PrepareResult::Status::Built);
    QCOMPARE(report.preparedReport().pages.size(), 1);
    QCOMPARE(report.preparedReport().pages.first().sizeMm, QSizeF(210, 297));
}

// A template's part the engine does not print is named in the run's warnings, and the rest
// is built all the same.
void TestPageBuilder::whatIsNotPrintedIsAWarning_data()
{
    // The bands and objects put into Page1 beside the title.
    QTest::addColumn<QString>("content"); // of Page1, beside a title band that prints "ok"
    // Put into the root's tag as they stand.
    QTest::addColumn<QString>("rootAttributes");
    QTest::addColumn<QStringList>("warnings");

    // A memo with plain settings raises no warning.
    QTest::newRow("everything printed")
        << uR"(<TfrxMemoView Name="mPage" Align="baNone" FillType="ftBrush" Text=""/>)"_s
        << QString() << QStringList{};
    // An object of a kind the engine does not print is named with its class.
    QTest::newRow("an object of an unknown kind")
        << uR"(<TfrxReportSummary Name="Summary1" Top="50" Height="20">)"
           uR"(<TfrxRichView Name="Rich1"/></TfrxReportSummary>)"_s
        << QString() << QStringList{u"Rich1 (TfrxRichView): not printed"_s};
    // Each barcode type or setting that is not honoured gets a warning of its own, naming the
    // attribute and its value.
    QTest::newRow("barcode types and settings libzint does not have")
        << uR"(<TfrxReportSummary Name="Summary1" Top="50" Height="20">)"
           uR"(<TfrxBarCodeView Name="BarCode1" BarType="bcCodeFancy" Text="123"/>)"
           uR"(<TfrxBarcode2DView Name="QR1" BarType="bcCode128" Text="123"/>)"
           uR"(<TfrxBarCodeView Name="BarCode2" BarType="bcCode39" WideBarRatio="2" Text="1"/>)"
           uR"(</TfrxReportSummary>)"_s
        << QString()
        << QStringList{u"BarCode1 (TfrxBarCodeView): BarType=\"bcCodeFancy\" is not printed"_s,
                       u"QR1 (TfrxBarcode2DView): BarType=\"bcCode128\" is not printed"_s,
                       u"BarCode2 (TfrxBarCodeView): WideBarRatio=\"2\" is not honoured"_s};
    // The overlay and the column header print; only the vertical band is left out, with what it
    // holds.
    QTest::newRow("bands not printed")
        << uR"(<TfrxOverlay Name="Overlay1" Top="50" Height="20"/>)"
           uR"(<TfrxColumnHeader Name="ColumnHeader1" Top="80" Height="20"/>)"
           uR"(<TfrxVerticalBand Name="Vertical1" Top="100" Height="20"/>)"_s
        << QString()
        << QStringList{u"Vertical1 (TfrxVerticalBand): not printed, with what it holds"_s};
    // Of the settings used, only DrillDown and a header's columns are reported; the rest raise no
    // warning.
    QTest::newRow("settings not honoured")
        << uR"(<TfrxMasterData Name="MasterData1" Top="50" Height="20" RowCount="1" )"
           uR"(KeepTogether="True" DrillDown="True" Columns="3"><TfrxMemoView Name="mRow" Height="20" )"
           uR"(HideZeros="True" Highlight.Condition="Value &#62; 0" Align="baRight"/>)"
           uR"(</TfrxMasterData>)"
           uR"(<TfrxGroupHeader Name="GroupHeader1" Top="40" Height="0" StartNewPage="True"/>)"
           uR"(<TfrxHeader Name="Header1" Top="45" Height="0" Columns="3"/>)"_s
        << QString()
        << QStringList{u"MasterData1 (TfrxMasterData): DrillDown is not honoured"_s,
                       u"Header1 (TfrxHeader): printed in one column, not 3"_s};
}

void TestPageBuilder::whatIsNotPrintedIsAWarning()
{
    QFETCH(QString, content);
    QFETCH(QString, rootAttributes);
    QFETCH(QStringList, warnings);

    report::Report report;
    // %1 is the root's attributes and %2 the content of Page1.
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport %1><TfrxReportPage Name="Page1">)"
        uR"(<TfrxReportTitle Name="Title1" Top="0" Height="20">)"
        uR"(<TfrxMemoView Name="mOk" Width="100" Height="20" Text="ok"/></TfrxReportTitle>)"
        uR"(%2</TfrxReportPage></TfrxReport>)"_s.arg(rootAttributes, content)
            .toUtf8()));
    const PrepareResult result = report.prepare();
    // Whatever is left out, the build must succeed.
    QCOMPARE(result.status, PrepareResult::Status::Built);
    QVERIFY(reportTexts(report.preparedReport()).contains(u"ok"_s));
    // Both lists are sorted, so the order in which warnings are raised does not matter.
    QStringList sortedWarnings = result.warnings;
    QStringList expected = warnings;
    sortedWarnings.sort();
    expected.sort();
    QCOMPARE(sortedWarnings, expected);
}

// A template derived from one in the templates folder prints the parent's page header with
// the memo the child adds to it, and the child's own band.
void TestPageBuilder::inheritedTemplateAddsToItsParent()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir root(folder.path());
    // One folder for the parent template, one for the template that derives from it.
    QVERIFY(root.mkdir(u"modelos"_s) && root.mkdir(u"meus"_s));
    // The lambda returns nothing, so QVERIFY can leave it on failure; the test then goes on.
    const auto write = [&](const QString &path, const QString &content) {
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    };
    write(u"modelos/RelBase.fr3"_s,
          uR"(<TfrxReport><TfrxReportPage Name="Page1" LeftMargin="10" TopMargin="10">)"
          uR"(<TfrxPageHeader Name="PageHeader1" Top="20" Height="40">)"
          uR"(<TfrxMemoView Name="mEmpresa" Width="200" Height="20" Text="Empresa"/>)"
          uR"(</TfrxPageHeader></TfrxReportPage></TfrxReport>)"_s);
    // The parent's path here does not exist; the test expects the parent to be found by its file
    // name in the folder given to loadFromFile.
    write(u"meus/Rel.fr3"_s,
          uR"(<inherited ParentReport="C:\Sistemas\Rel\RelBase.fr3">)"
          uR"(<inherited Name="Page1"><inherited Name="PageHeader1">)"
          uR"(<TfrxMemoView Name="mTitulo" Left="300" Width="200" Height="20" Text="Vendas"/>)"
          uR"(</inherited>)"
          uR"(<TfrxMasterData Name="MasterData1" Top="80" Height="20" RowCount="2">)"
          uR"(<TfrxMemoView Name="mLinha" Width="200" Height="20" Text="Linha [Line#]"/>)"
          uR"(</TfrxMasterData></inherited></inherited>)"_s);

    report::Report report;
    // The second argument lists the folders searched for the parent template.
    QVERIFY(report.loadFromFile(root.filePath(u"meus/Rel.fr3"_s), {root.filePath(u"modelos"_s)}));
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Built);
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(report.preparedReport().pages.size(), 1);
    const QList<report::TextItem> texts = pageTextItems(report.preparedReport().pages.first());
    // The parent's header memo, the memo the child adds to it, then the child's data band printed
    // twice.
    QCOMPARE(pageTexts(report.preparedReport().pages.first()),
             (QStringList{u"Empresa"_s, u"Vendas"_s, u"Linha 1"_s, u"Linha 2"_s}));
    // Both memos sit in the one page header.
    QCOMPARE(texts[0].rectMm.top(), texts[1].rectMm.top()); // both in the one page header
    // The added memo lies wholly to the right of the parent's memo.
    QVERIFY(texts[1].rectMm.left() > texts[0].rectMm.right());
}

// Creates the application and runs the slots; the moc output is included because the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(TestPageBuilder)
#include "tst_pagebuilder.moc"
