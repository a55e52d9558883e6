/*
 * Checks how chart objects print. Helpers write a chart's settings in the binary object stream
 * that its Chart attribute holds as hex, each setting a name, a type byte and a value. build
 * places the chart in a report title, or in a data band, over four fixed rows and prepares the
 * report. The tests then count bars (rectangles with no outline), slices (polygons) and category
 * texts on the page, and compare the exact warnings.
 */
#include "enginetesting.h"
#include "report/engine/report.h"
#include "report/template/templatereader.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using report::PrepareResult;

namespace {

// Delphi's binary object stream, as a chart's Chart attribute holds it.
QByteArray shortString(const QByteArray &text)
{
    // One length byte and then the bytes, so each text here must stay under 256 bytes.
    return char(text.size()) + text;
}

QByteArray identifier(const QByteArray &name, const QByteArray &value)
{
    return shortString(name) + '\x07' + shortString(value);
}

QByteArray text(const QByteArray &name, const QByteArray &value)
{
    return shortString(name) + '\x06' + shortString(value);
}

QByteArray component(const QByteArray &className, const QByteArray &name,
                     const QByteArray &properties, const QList<QByteArray> &children = {})
{
    // Class name, component name and properties, a zero byte closing the properties, then the
    // children, and a zero byte closing the component.
    QByteArray bytes = shortString(className) + shortString(name) + properties + '\0';
    for (const QByteArray &child : children)
        bytes += child;
    return bytes + '\0';
}

// A TChart holding these series, as the attribute's hex.
QString chartAttribute(const QList<QByteArray> &series)
{
    // The stream starts with its "TPF0" signature and is written as upper-case hex. The title and
    // legend alignment give the reader properties to pass over before the series.
    return QString::fromLatin1(
        ("TPF0" + component("TChart", "Chart",
                            text("Title.Text", "t") + identifier("Legend.Alignment", "laRight"),
                            series))
            .toHex()
            .toUpper());
}

// Items of a page by kind, in the order they were placed.
template<typename Item> QList<Item> itemsOf(const report::PreparedPage &page)
{
    QList<Item> items;
    for (const report::PageItem &item : page.items) {
        if (const auto *concrete = std::get_if<Item>(&item))
            items << *concrete;
    }
    return items;
}

QList<report::ShapeItem> barsOf(const report::PreparedPage &page)
{
    QList<report::ShapeItem> bars;
    for (const report::ShapeItem &shape : itemsOf<report::ShapeItem>(page)) {
        if (shape.kind == report::ShapeKind::Rectangle && shape.outline.style == Qt::NoPen)
            bars << shape;
    }
    return bars;
}

struct Built {
    PrepareResult result;
    report::PreparedReport pages;
};

// A chart in the report title, over "Rows" (name, amount), or one inside a data band over it.
Built build(const QString &chartContent, bool inTheDataBand = false)
{
    // The amounts 3, 5, 1 and 4 belong to Ana, Bia, Caio and Duda; the expected heights below are
    // ratios of these.
    RowsSource rows({{{u"name"_s, u"Ana"_s}, {u"amount"_s, 3}},
                     {{u"name"_s, u"Bia"_s}, {u"amount"_s, 5}},
                     {{u"name"_s, u"Caio"_s}, {u"amount"_s, 1}},
                     {{u"name"_s, u"Duda"_s}, {u"amount"_s, 4}}});
    // The chart's start tag is left open: %1 supplies its last attributes, the closing ">" and the
    // series items.
    const QString chart =
        uR"(<TfrxChartView Name="Chart1" Left="0" Top="0" Width="600" Height="300" %1</TfrxChartView>)"_s
            .arg(chartContent);
    const QString bands =
        inTheDataBand
            ? uR"(<TfrxMasterData Name="MasterData1" Top="0" Height="320" DataSetName="Rows">%1</TfrxMasterData>)"_s
                  .arg(chart)
            : uR"(<TfrxReportTitle Name="Title1" Top="0" Height="320">%1</TfrxReportTitle>)"_s.arg(
                  chart);
    report::Report report;
    report.setTemplate(report::readTemplate(
        uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" )"
        uR"(LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">%1)"
        uR"(</TfrxReportPage></TfrxReport>)"_s.arg(bands)
            .toUtf8()));
    report.setDataSource(u"Rows"_s, &rows);
    const PrepareResult result = report.prepare();
    return {result, report.preparedReport()};
}

// Categories come from the name field (Source1) and values from amount (Source2).
const QString overRows =
    uR"(DataType="dtDBData" DataSetName="Rows" Source1="Rows.&#34;name&#34;" Source2="Rows.&#34;amount&#34;")"_s;

} // namespace

// Charts of templates: the series' kinds from the TChart stream, their points from fixed
// values or a data set, drawn as page items.
class TestCharts : public QObject {
    Q_OBJECT
private slots:
    void seriesOfTheTemplate_data();
    void seriesOfTheTemplate();
    void whatIsNotDrawnIsAWarning_data();
    void whatIsNotDrawnIsAWarning();
};

void TestCharts::seriesOfTheTemplate_data()
{
    QTest::addColumn<QString>("content"); // the chart's attributes' end and its series items
    QTest::addColumn<int>("bars");
    QTest::addColumn<QList<double>>("heights"); // of the bars, as shares of the first
    QTest::addColumn<int>("slices");
    QTest::addColumn<QStringList>("categories"); // in the order they print

    const QString bar = chartAttribute({component("TBarSeries", "Series1", {})});
    // The heights relative to Ana's 3 are 3/3, 5/3, 1/3 and 4/3.
    QTest::newRow("bars over a data set")
        << uR"(Chart="%1"><TfrxSeriesItem %2/>)"_s.arg(bar, overRows) << 4
        << QList<double>{1, 5.0 / 3, 1.0 / 3, 4.0 / 3} << 0
        << QStringList{u"Ana"_s, u"Bia"_s, u"Caio"_s, u"Duda"_s};
    // Sorted descending, the two largest are Bia 5 and Duda 4, giving heights 1 and 4/5.
    QTest::newRow("bars sorted, the two largest")
        << uR"(Chart="%1"><TfrxSeriesItem %2 SortOrder="soDescending" TopN="2"/>)"_s.arg(bar,
                                                                                         overRows)
        << 2 << QList<double>{1, 4.0 / 5} << 0 << QStringList{u"Bia"_s, u"Duda"_s};
    // The first series has a = 2, b = 3 and the second a = 1, b = 4. The heights relative to 2 are
    // 1, 0.5, 1.5 and 2, so bars are placed category by category, first series first.
    QTest::newRow("stacked bars of fixed values")
        << uR"(Chart="%1"><TfrxSeriesItem DataType="dtFixedData" Source1="a;b" Source2="2;3"/>)"
           uR"(<TfrxSeriesItem DataType="dtFixedData" XSource="a;b" YSource="1;4"/>)"_s.arg(
               chartAttribute(
                   {component("TBarSeries", "Series1", identifier("MultiBar", "mbStacked")),
                    component("TBarSeries", "Series2", identifier("MultiBar", "mbStacked"))}))
        << 4 << QList<double>{1, 0.5, 1.5, 2} << 0 << QStringList{u"a"_s, u"b"_s};
    // A line draws no bars or slices, so only its categories are checked.
    QTest::newRow("a line") << uR"(Chart="%1"><TfrxSeriesItem %2/>)"_s.arg(
                                   chartAttribute({component("TLineSeries", "Series1",
                                                             text("Title", "Horas"))}),
                                   overRows)
                            << 0 << QList<double>{} << 0
                            << QStringList{u"Ana"_s, u"Bia"_s, u"Caio"_s, u"Duda"_s};
    // The two largest are Bia 5 and Duda 4, and Ana 3 plus Caio 1 make 4 under "Outros". Sorted
    // ascending this gives Duda 4, Outros 4, Bia 5, with Duda ahead in the tie.
    QTest::newRow("a pie, the rest under a caption")
        << uR"(Chart="%1"><TfrxSeriesItem %2 SortOrder="soAscending" TopN="2" TopNCaption="Outros"/>)"_s
               .arg(chartAttribute({component("TPieSeries", "Series1", {})}), overRows)
        << 0 << QList<double>{} << 3 << QStringList{u"Duda"_s, u"Outros"_s, u"Bia"_s};
}

void TestCharts::seriesOfTheTemplate()
{
    QFETCH(QString, content);
    QFETCH(int, bars);
    QFETCH(QList<double>, heights);
    QFETCH(int, slices);
    QFETCH(QStringList, categories);

    const Built built = build(content);
    QCOMPARE(built.result.message, QString());
    QCOMPARE(built.result.warnings, QStringList{});
    const report::PreparedPage &page = built.pages.pages.first();
    const QList<report::ShapeItem> shapes = barsOf(page);
    QCOMPARE(shapes.size(), bars);
    // Each bar is compared as a ratio to the first within 1e-6, so the chart's scale does not
    // matter.
    for (qsizetype i = 0; i < shapes.size(); ++i)
        QVERIFY(std::abs(shapes.at(i).rectMm.height() / shapes.first().rectMm.height() -
                         heights.at(i)) < 1e-6);
    QCOMPARE(itemsOf<report::PolygonItem>(page).size(), slices);
    QStringList printed;
    // Only texts that are expected categories are kept, in placement order, so other labels on the
    // chart cannot disturb the comparison.
    for (const report::TextItem &item : itemsOf<report::TextItem>(page)) {
        if (categories.contains(item.text))
            printed << item.text;
    }
    QCOMPARE(printed, categories);
}

void TestCharts::whatIsNotDrawnIsAWarning_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("inTheDataBand");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QStringList>("warnings");

    // The unsupported series gets a warning, while the bar series in the same chart still draws
    // its 4 bars.
    QTest::newRow("a series of a kind not drawn")
        << uR"(Chart="%1"><TfrxSeriesItem %2/><TfrxSeriesItem %2/>)"_s.arg(
               chartAttribute({component("TBubbleSeries", "Series1", {}),
                               component("TBarSeries", "Series2", {})}),
               overRows)
        << false << 4
        << QStringList{u"Chart1 (TfrxChartView): series Series1 (TBubbleSeries) is not printed"_s};
    QTest::newRow("settings that cannot be read")
        << uR"(Chart="54504630FF"><TfrxSeriesItem %1/>)"_s.arg(overRows) << false << 0
        << QStringList{u"Chart1 (TfrxChartView): its Chart settings cannot be read; not printed"_s};
    QTest::newRow("a data set that is not there")
        << uR"(Chart="%1"><TfrxSeriesItem DataType="dtDBData" DataSetName="Nada" Source2="1"/>)"_s
               .arg(chartAttribute({component("TBarSeries", "Series1", {})}))
        << false << 0
        << QStringList{
               u"Chart1 (TfrxChartView): series 1 is not printed: data set 'Nada' not found"_s};
    // A chart inside the band that walks Rows cannot use Rows as its own data set.
    QTest::newRow("the data set its band walks")
        << uR"(Chart="%1"><TfrxSeriesItem %2/>)"_s.arg(
               chartAttribute({component("TBarSeries", "Series1", {})}), overRows)
        << true << 0
        << QStringList{
               u"Chart1 (TfrxChartView): series 1 is not printed: its data set 'Rows' is the band's own"_s};
}

void TestCharts::whatIsNotDrawnIsAWarning()
{
    QFETCH(QString, content);
    QFETCH(bool, inTheDataBand);
    QFETCH(int, bars);
    QFETCH(QStringList, warnings);

    const Built built = build(content, inTheDataBand);
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    // The warnings must match in full and in order.
    QCOMPARE(built.result.warnings, warnings);
    QCOMPARE(barsOf(built.pages.pages.first()).size(), bars);
}

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
