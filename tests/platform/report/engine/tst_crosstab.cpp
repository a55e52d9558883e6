/*
 * Tests cross-tab tables in two ways. The first is directly through CrossTabTable, filled by
 * tableOf from fixed values. The second is through a whole report built from a template whose
 * cross view reads the four rows of requests(), or takes values a script adds. crossTemplate,
 * memos and propDataMemos compose the template's attributes, and build reads the template, binds
 * the rows under the name Rows and prepares it, returning the result and the pages together. The
 * slots then check header order, function results, printed texts and their boxes, and the warnings
 * or failures of what cannot print.
 */
#include "enginetesting.h"
#include "report/engine/crosstabtable_p.h"
#include "report/engine/report.h"
#include "report/template/templatereader.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using report::CrossFunction;
using report::CrossTabTable;
using report::PrepareResult;
using report::Value;

namespace {

// One value given to CrossTabTable::add: the row key and the column key, each a list of levels,
// and the value that goes in their cell.
struct Added {
    CrossTabTable::Key row;
    CrossTabTable::Key column;
    Value value;
};

// Technicians, months and hours: Ana has two values in month 2, one in month 10, one empty
// and one that is no number; Bia one.
const QList<Added> hours = {
    {{u"Ana"_s}, {2}, 3}, {{u"Ana"_s}, {10}, 5},       {{u"Bia"_s}, {2}, 4},
    {{u"Ana"_s}, {2}, 1}, {{u"Ana"_s}, {10}, Value()}, {{u"Ana"_s}, {10}, u"n/d"_s},
};

// Adds the values in their order, ignoring what add returns; the default maxHeaders of 1000 is far
// above the few headers these tests make, so no value is refused unless a test asks for a small
// limit.
CrossTabTable tableOf(const QList<Added> &values, qsizetype maxHeaders = 1000)
{
    CrossTabTable table(maxHeaders);
    for (const Added &added : values)
        table.add(added.row, added.column, added.value);
    return table;
}

using Numbers = QList<std::optional<double>>;

// Turns each key into one text, its levels joined by '/', an empty level written as '-' and a
// number through QString::number of its float: the row key {"b", 10} gives "b/10" and the column
// key {2} gives "2".
QStringList headerTexts(const QList<CrossTabTable::Key> &keys)
{
    QStringList texts;
    for (const CrossTabTable::Key &key : keys) {
        QStringList parts;
        for (const Value &value : key)
            parts << (value.isNull()     ? u"-"_s
                      : value.isString() ? value.toStringValue()
                                         : QString::number(value.toFloat()));
        texts << parts.join(u'/');
    }
    return texts;
}

// Records of requests: technician, month, hours.
RowsSource requests()
{
    // Each record holds the three fields overRequests names: tecnico for the rows, mes for the
    // columns and horas for the cells.
    const auto row = [](const QString &technician, int month, int hours) {
        return QVariantMap{{u"tecnico"_s, technician}, {u"mes"_s, month}, {u"horas"_s, hours}};
    };
    // Ana has 3 and 1 in month 2 and 5 in month 10, and Bia has 4 in month 2. That gives sums of
    // 4, 5 and 4, row totals 9 and 4, column totals 8 and 5, and a grand total of 13, as the
    // printed tables expect.
    return RowsSource(
        {row(u"Ana"_s, 2, 3), row(u"Ana"_s, 10, 5), row(u"Bia"_s, 2, 4), row(u"Ana"_s, 2, 1)});
}

// A cross-tab over "Rows" in a title band 718 pixels (190 mm) wide, a memo "fim" under it.
QByteArray crossTemplate(const QString &crossAttributes, const QString &rootAttributes = {})
{
    // A single arg call fills %1 with the cross view's attributes and %2 with the report root's;
    // the memo sits 10 pixels under the 20-pixel-high cross view, the gap
    // printsTheTableOfItsDataSet checks is kept.
    return uR"(<TfrxReport %2><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" )"
           uR"(LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">)"
           uR"(<TfrxReportTitle Name="Title1" Top="0" Height="60" Width="718.1107">)"
           uR"(<TfrxDBCrossView Name="Cross1" Top="0" Width="200" Height="20" %1/>)"
           uR"(<TfrxMemoView Name="mFim" Left="0" Top="30" Width="100" Height="20" Text="fim"/>)"
           uR"(</TfrxReportTitle></TfrxReportPage></TfrxReport>)"_s
               .arg(crossAttributes, rootAttributes)
               .toUtf8();
}

// Binds the cross view to the Rows source with one field at each level, the base that each
// data-driven row adds to.
const QString overRequests =
    uR"(DataSetName="Rows" RowFields.Text="tecnico" ColumnFields.Text="mes" CellFields.Text="horas")"_s;

// The nested document of the cells' settings, as the attribute text of a template.
QString memos(const QString &function, const QString &cellMemo = {})
{
    // %1 is the cell function and %2 any memos put in cellmemos; the whole document is
    // HTML-escaped so its quotes and angle brackets survive inside an attribute's double quotes.
    const QString document =
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?><cross><cellmemos>%2</cellmemos>"
        u"<cellfunctions><item Function=\"%1\"/></cellfunctions></cross>"_s.arg(function, cellMemo);
    return document.toHtmlEscaped();
}

// The same document in a PropData block, as older files keep it.
QString propDataMemos(const QString &function)
{
    const QByteArray document =
        u"<cross><cellfunctions><item Function=\"%1\"/></cellfunctions></cross>"_s.arg(function)
            .toUtf8();
    // The block is a byte 5, the name Memos and a byte 0x0A, then the document's length as four
    // bytes with the least significant first, then the document and a closing zero byte, all
    // written out as uppercase hex.
    QByteArray bytes = char(5) + QByteArray("Memos") + '\x0A';
    const quint32 length = quint32(document.size());
    for (int i = 0; i < 4; ++i)
        bytes += char((length >> (8 * i)) & 0xFF);
    bytes += document + '\0';
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Keeps the prepare result and the prepared pages together so each test can check both.
struct Built {
    PrepareResult result;
    report::PreparedReport pages;
};

// Prepares the template over the four request rows. The pages are copied out before rows, whose
// address the report holds, goes out of scope. limits is default-constructed unless a test sets
// it.
Built build(const QByteArray &templateText, const report::RunLimits &limits = {})
{
    RowsSource rows = requests();
    report::Report report;
    report.setTemplate(report::readTemplate(templateText));
    report.setDataSource(u"Rows"_s, &rows);
    report::BuildOptions options;
    options.limits = limits;
    const PrepareResult result = report.prepare({}, options);
    return {result, report.preparedReport()};
}

} // namespace

// Cross-tabs: values gathered by row and column, their sums (or others) with totals, printed
// as a table that pushes what is under it down.
class TestCrossTab : public QObject {
    Q_OBJECT
private slots:
    void functionsOfCellsAndTotals_data();
    void functionsOfCellsAndTotals();
    void headersSortAscendingByKind();
    void headersPastTheLimitAreLeftOut();
    void printsTheTableOfItsDataSet_data();
    void printsTheTableOfItsDataSet();
    void printsWhatTheScriptAdded();
    void aScriptCannotAddAnObject();
    void whatIsNotPrintedIsAWarning_data();
    void whatIsNotPrintedIsAWarning();
    void recordsWalkedAreSpentFromTheBudget();
};

void TestCrossTab::functionsOfCellsAndTotals_data()
{
    QTest::addColumn<int>("function");
    // Ana in month 2, Ana in month 10, Bia in month 10 (nothing), Ana's row, month 2's
    // column, all.
    QTest::addColumn<Numbers>("expected");

    // Sums: Ana in month 2 is 3 + 1 = 4, and Ana in month 10 is 5, since the empty value and the
    // text add nothing. Ana's row is 3 + 5 + 1 = 9, month 2's column is 3 + 4 + 1 = 8, and all
    // come to 13.
    QTest::newRow("sum") << int(CrossFunction::Sum) << Numbers{4, 5, {}, 9, 8, 13};
    QTest::newRow("lowest") << int(CrossFunction::Min) << Numbers{1, 5, {}, 1, 1, 1};
    QTest::newRow("highest") << int(CrossFunction::Max) << Numbers{3, 5, {}, 5, 4, 5};
    // The average divides by the numbers only: Ana's row is 9 / 3 = 3, month 2's column 8 / 3, and
    // all 13 / 4 over the four numbers. In the count row below, Ana in month 10 has 2 (5 and n/d)
    // and the grand count is 5 of the six values.
    QTest::newRow("average") << int(CrossFunction::Average)
                             << Numbers{2, 5, {}, 3, 8.0 / 3, 13.0 / 4};
    // The text counts; the empty value does not.
    QTest::newRow("count") << int(CrossFunction::Count) << Numbers{2, 2, {}, 4, 3, 5};
}

void TestCrossTab::functionsOfCellsAndTotals()
{
    QFETCH(int, function);
    QFETCH(Numbers, expected);
    // The data column carries the function as an int, turned back into CrossFunction here.
    const auto asked = CrossFunction(function);
    const CrossTabTable table = tableOf(hours);
    // Rows and columns come out sorted, so cell(r, c) indexes Ana, Bia and months 2, 10; months
    // sort as numbers, 2 before 10.
    QCOMPARE(headerTexts(table.rows()), (QStringList{u"Ana"_s, u"Bia"_s}));
    QCOMPARE(headerTexts(table.columns()), (QStringList{u"2"_s, u"10"_s}));
    // cell(1, 1) is Bia in month 10, which has no value and gives an empty optional under every
    // function.
    const Numbers actual{table.cell(0, 0, asked),     table.cell(0, 1, asked),
                         table.cell(1, 1, asked),     table.rowTotal(0, asked),
                         table.columnTotal(0, asked), table.grandTotal(asked)};
    QCOMPARE(actual, expected);
}

void TestCrossTab::headersSortAscendingByKind()
{
    // Six adds, one repeating b/9, give five row keys, since a repeated key adds no header. b/9
    // before b/10 shows numbers compare by value, not as text.
    const CrossTabTable table = tableOf({{{u"b"_s, 10}, {1}, 1},
                                         {{u"b"_s, 9}, {1}, 1},
                                         {{u"a"_s, 2}, {1}, 1},
                                         {{Value(), 1}, {1}, 1},
                                         {{3, 1}, {1}, 1},
                                         {{u"b"_s, 9}, {1}, 1}});
    // Empty first, numbers before texts, numbers by value at every level.
    QCOMPARE(headerTexts(table.rows()),
             (QStringList{u"-/1"_s, u"3/1"_s, u"a/2"_s, u"b/9"_s, u"b/10"_s}));
}

void TestCrossTab::headersPastTheLimitAreLeftOut()
{
    // A limit of 2 caps the rows and the columns each at two distinct keys.
    CrossTabTable table(2);
    QVERIFY(table.add({u"a"_s}, {1}, 1));
    QVERIFY(table.add({u"b"_s}, {2}, 1));
    QVERIFY(!table.add({u"c"_s}, {1}, 1)); // a third row
    QVERIFY(!table.add({u"a"_s}, {3}, 1)); // a third column
    QVERIFY(!table.add({u"d"_s}, {4}, 1)); // a row whose column is refused is not kept
    // leftOut reports that at least one add was refused.
    QVERIFY(table.leftOut());
    QCOMPARE(headerTexts(table.rows()), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(headerTexts(table.columns()), (QStringList{u"1"_s, u"2"_s}));
    // Only the first two adds were kept, each worth 1, so the refused values add nothing to the
    // total.
    QCOMPARE(table.grandTotal(CrossFunction::Sum), 2.0);
}

void TestCrossTab::printsTheTableOfItsDataSet_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QStringList>("texts"); // row by row, then the memo under the table

    // A cell memo with a numeric format; expected texts such as 2,00 show its two decimals with a
    // comma.
    const QString cellFormat =
        uR"(<TfrxMemoView Name="Cell" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric"/>)"_s;
    QTest::newRow("sums with both totals")
        << overRequests << QStringList{QString(),  u"2"_s, u"10"_s,  u"Total"_s, u"Ana"_s,  u"4"_s,
                                       u"5"_s,     u"9"_s, u"Bia"_s, u"4"_s,     QString(), u"4"_s,
                                       u"Total"_s, u"8"_s, u"5"_s,   u"13"_s,    u"fim"_s};
    // With the function given as 5, the cells count: Ana has two values in month 2 and one in
    // month 10, 3 in all. No Total row follows Bia's row.
    QTest::newRow("counts without the total row")
        << overRequests + uR"( ShowRowTotal="False" Memos="%1")"_s.arg(memos(u"5"_s))
        << QStringList{QString(), u"2"_s,   u"10"_s, u"Total"_s, u"Ana"_s, u"2"_s,  u"1"_s,
                       u"3"_s,    u"Bia"_s, u"1"_s,  QString(),  u"1"_s,   u"fim"_s};
    // Averages: Ana in month 2 is (3 + 1) / 2 = 2,00, and the month 2 column is (3 + 4 + 1) / 3 =
    // 2,67. The header row has no Total column.
    QTest::newRow("averages in the cells' format, without the total column")
        << overRequests +
               uR"( ShowColumnTotal="False" Memos="%1")"_s.arg(memos(u"cfAvg"_s, cellFormat))
        << QStringList{QString(), u"2"_s,    u"10"_s,    u"Ana"_s,  u"2,00"_s, u"5,00"_s, u"Bia"_s,
                       u"4,00"_s, QString(), u"Total"_s, u"2,67"_s, u"5,00"_s, u"fim"_s};
    QTest::newRow("the highest, set in an attribute")
        << overRequests + uR"( CellFunctions="cfMax")"_s
        << QStringList{QString(),  u"2"_s, u"10"_s,  u"Total"_s, u"Ana"_s,  u"3"_s,
                       u"5"_s,     u"5"_s, u"Bia"_s, u"4"_s,     QString(), u"4"_s,
                       u"Total"_s, u"4"_s, u"5"_s,   u"5"_s,     u"fim"_s};
    // The function is read from the PropData block instead of the Memos attribute; the lowest
    // values are Ana 1 in month 2 and 1 in her row.
    QTest::newRow("the lowest, set in PropData")
        << overRequests + uR"( PropData="%1")"_s.arg(propDataMemos(u"2"_s))
        << QStringList{QString(),  u"2"_s, u"10"_s,  u"Total"_s, u"Ana"_s,  u"1"_s,
                       u"5"_s,     u"1"_s, u"Bia"_s, u"4"_s,     QString(), u"4"_s,
                       u"Total"_s, u"1"_s, u"5"_s,   u"1"_s,     u"fim"_s};
}

void TestCrossTab::printsTheTableOfItsDataSet()
{
    QFETCH(QString, attributes);
    QFETCH(QStringList, texts);
    // No message, no warnings and a single page: the table fits the band crossTemplate gives it.
    const Built built = build(crossTemplate(attributes));
    QCOMPARE(built.result.message, QString());
    QCOMPARE(built.result.warnings, QStringList());
    QCOMPARE(built.pages.pages.size(), 1);
    const auto items = pageTextItems(built.pages.pages.first());
    QStringList printed;
    for (const report::TextItem &item : items)
        printed << item.text;
    QCOMPARE(printed, texts);
    // A column is as wide as its widest text: the row headers' is the same in every row,
    // and the memo under the table has moved down below it.
    const report::TextItem &corner = items.first();
    // The last text is the memo fim, so the text before it is the grand total cell.
    const report::TextItem &lastCell = items.at(items.size() - 2);
    const report::TextItem &below = items.last();
    // The first column header starts where the corner ends, so the corner's width is that of the
    // row headers' column.
    QCOMPARE(items.at(1).rectMm.left(), corner.rectMm.right());
    QVERIFY(items.at(1).font.bold());
    QCOMPARE(lastCell.horizontal, report::HorizontalAlignment::Right);
    // The template leaves a 10-pixel gap between the cross view (top 0, height 20) and the memo
    // (top 30). In mm that is 10 * 25.4 / 96, about 2.65, and it is kept below the printed table,
    // with 0.01 mm of slack.
    QVERIFY(below.rectMm.top() >= lastCell.rectMm.bottom() + 10 * 25.4 / 96 - 0.01);
}

void TestCrossTab::printsWhatTheScriptAdded()
{
    // Built twice for the page count: the values the handler adds print once.
    const QString script =
        u"procedure Cross1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\n"
        u"  Cross1.AddValue(['Ana'], [2], [3]);\r\n  Cross1.AddValue(['Ana'], [10], [5]);\r\n"
        u"  Cross1.AddValue(['Bia'], [2], [4]);\r\n  Cross1.AddValue(['Ana'], [2], [1]);\r\n"
        u"end;\r\nbegin\r\nend."_s;
    // After escaping, the script's line breaks become &#13;&#10; so they survive inside the
    // attribute value.
    QByteArray text = crossTemplate(uR"(OnBeforePrint="Cross1OnBeforePrint")"_s,
                                    uR"(ScriptText.Text="%1")"_s.arg(script.toHtmlEscaped().replace(
                                        u"\r\n"_s, u"&#13;&#10;"_s)));
    // A TfrxCrossView reads no data set; its values come only from the script's AddValue calls.
    text.replace("TfrxDBCrossView", "TfrxCrossView");
    text.replace("Text=\"fim\"", "Text=\"fim de [TotalPages#]\"");
    const Built built = build(text);
    QCOMPARE(built.result.message, QString());
    QCOMPARE(built.result.warnings, QStringList());
    // The grand total is 13, not 26, though the report is built twice.
    QCOMPARE(pageTexts(built.pages.pages.first()),
             (QStringList{QString(), u"2"_s, u"10"_s, u"Total"_s, u"Ana"_s, u"4"_s, u"5"_s, u"9"_s,
                          u"Bia"_s, u"4"_s, QString(), u"4"_s, u"Total"_s, u"8"_s, u"5"_s, u"13"_s,
                          u"fim de 1"_s}));
}

void TestCrossTab::aScriptCannotAddAnObject()
{
    // Here the line breaks are already written as character references; the row value passed is
    // the cross view object itself.
    const QString script = u"procedure Cross1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;"
                           u"begin&#13;&#10;  Cross1.AddValue([Cross1], [2], [3]);&#13;&#10;"
                           u"end;&#13;&#10;begin&#13;&#10;end."_s;
    QByteArray text = crossTemplate(uR"(OnBeforePrint="Cross1OnBeforePrint")"_s,
                                    uR"(ScriptText.Text="%1")"_s.arg(script));
    text.replace("TfrxDBCrossView", "TfrxCrossView");
    const Built built = build(text);
    // The whole prepare fails with a message rather than giving a warning.
    QCOMPARE(built.result.status, PrepareResult::Status::Failed);
    QVERIFY2(built.result.message.contains(u"AddValue cannot print Object values"_s),
             qPrintable(built.result.message));
}

void TestCrossTab::whatIsNotPrintedIsAWarning_data()
{
    QTest::addColumn<QString>("attributes");
    // The texts printed besides the memo under the table; -1: some, not all.
    QTest::addColumn<int>("cells");
    QTest::addColumn<QStringList>("warnings");

    // Each warning names the object and its class this way.
    const QString cross = u"Cross1 (TfrxDBCrossView)"_s;
    QTest::newRow("a data set that is not there")
        << uR"(DataSetName="Nada" RowFields.Text="a" ColumnFields.Text="b" CellFields.Text="c")"_s
        << 0 << QStringList{cross + u" is not printed: data set 'Nada' not found"_s};
    QTest::newRow("a field the data set does not have")
        << uR"(DataSetName="Rows" RowFields.Text="tecnico" ColumnFields.Text="ano" CellFields.Text="horas")"_s
        << 0 << QStringList{cross + u" is not printed: data set 'Rows' has no field 'ano'"_s};
    // Moving the table's left to 660 pixels in a band of about 718 leaves no room for every
    // column; a cells value of -1 checks that only part of them print.
    QTest::newRow("wider than its band")
        << QString(overRequests).replace(u"DataSetName"_s, u"Left=\"660\" DataSetName"_s) << -1
        << QStringList{cross + u": the table is wider than its band; the columns past the "
                               u"band's right edge are not printed"_s};
    // Two cell fields (the escaped line break splits horas and minutos), a hidden row header, two
    // row levels and cfNone each give a warning, yet the full table of 16 texts still prints, with
    // sums.
    QTest::newRow("settings not followed")
        << QString(overRequests).replace(u"\"horas\""_s, u"\"horas&#13;&#10;minutos\""_s) +
               uR"( ShowRowHeader="False" RowLevels="2" Memos="%1")"_s.arg(memos(u"cfNone"_s))
        << 16
        << QStringList{cross + u": ShowRowHeader=\"False\" is not honoured"_s,
                       cross + u": only its first cell field prints"_s,
                       cross + u": its headers print without subtotals"_s,
                       cross +
                           u": cell function \"cfNone\" is not printed; its cells print sums"_s};
    // The Memos document is cut short and cannot be parsed, so the cells fall back to sums.
    QTest::newRow("settings that cannot be read")
        << overRequests + uR"( Memos="&lt;cross&gt;&lt;cellfunctions&gt;")"_s << 16
        << QStringList{cross + u": its Memos settings cannot be read; its cells print sums"_s};
}

void TestCrossTab::whatIsNotPrintedIsAWarning()
{
    QFETCH(QString, attributes);
    QFETCH(int, cells);
    QFETCH(QStringList, warnings);
    const Built built = build(crossTemplate(attributes));
    QCOMPARE(built.result.message, QString());
    QCOMPARE(built.result.warnings, warnings);
    const auto items = pageTextItems(built.pages.pages.first());
    // cells + 1 also counts the memo under the table.
    if (cells >= 0) {
        QCOMPARE(items.size(), cells + 1);
        return;
    }
    // Whole columns, up to the band's right edge (the page's margin is 10 mm).
    QVERIFY(items.size() > 1 && items.size() < 17);
    // Fewer than the full 17 texts but more than the memo alone; each right edge must stay within
    // 200 mm, the 10 mm margin plus the band's 190 mm width.
    for (const report::TextItem &item : items)
        QVERIFY(item.rectMm.right() <= 200 + 0.01);
}

void TestCrossTab::recordsWalkedAreSpentFromTheBudget()
{
    // Four request rows against a budget of three: walking the data set spends more than allowed,
    // so prepare fails with a message.
    const Built built = build(crossTemplate(overRequests), report::RunLimits{.maxRows = 3});
    QCOMPARE(built.result.status, PrepareResult::Status::Failed);
    QVERIFY(!built.result.message.isEmpty());
}

QTEST_MAIN(TestCrossTab)
#include "tst_crosstab.moc"
