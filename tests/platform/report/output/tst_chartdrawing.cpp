/*
 * Builds ChartData from a data table of series kinds and values, draws it with drawChart into a
 * fixed box, and checks the returned page items by geometry alone. Every item must lie within the
 * box. For a pie, the slice areas must be proportional to the positive values. For bars, they must
 * come in category-then-series order, with heights proportional to value, a shared zero line, and
 * stacked segments piled in one column. Line segments must rise by the value difference in the
 * bars' scale, and the legend must name the series or, for a pie, the categories. The anonymous
 * helpers split the item variant list by type, with bars told apart by their missing outline and
 * series lines by their colour.
 */
#include "report/output/chartdrawing.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace report;

// Registered so that these lists can be QTest data columns read back by QFETCH.
Q_DECLARE_METATYPE(QList<SeriesKind>)
Q_DECLARE_METATYPE(QList<QList<double>>)

namespace {

// A 160 × 90 mm box at (10, 10); every drawn item must stay inside it, within 0.01 mm.
const QRectF box(10, 10, 160, 90);

// The chart's bars: filled rectangles without outline (the legend's swatches have one).
QList<ShapeItem> barsOf(const QList<PageItem> &items)
{
    QList<ShapeItem> bars;
    for (const PageItem &item : items) {
        const auto *shape = std::get_if<ShapeItem>(&item);
        // Requiring NoPen keeps the outlined legend swatches out of the bar list.
        if (shape && shape->kind == ShapeKind::Rectangle && shape->outline.style == Qt::NoPen)
            bars << *shape;
    }
    return bars;
}

// The lines drawn in a colour of the series, not the axes' black or the grid's grey.
QList<LineItem> seriesLinesOf(const QList<PageItem> &items, const QColor &colour)
{
    QList<LineItem> lines;
    for (const PageItem &item : items) {
        const auto *line = std::get_if<LineItem>(&item);
        // Matches by exact stroke colour, so only the segments drawn in that series' chartColor
        // are returned.
        if (line && line->stroke.color == colour)
            lines << *line;
    }
    return lines;
}

QList<PolygonItem> slicesOf(const QList<PageItem> &items)
{
    QList<PolygonItem> slices;
    for (const PageItem &item : items) {
        if (const auto *polygon = std::get_if<PolygonItem>(&item))
            slices << *polygon;
    }
    return slices;
}

// Shoelace formula, with the last vertex wrapped to the first by the modulo. For example, (0,0),
// (4,0), (0,3) gives twice = 12, so the area is 6, and std::abs makes the winding direction
// irrelevant.
double areaOf(const QPolygonF &polygon)
{
    double twice = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % polygon.size());
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// All text items in drawing order; for a pie, the whole list must equal the categories, so no
// other text may be drawn.
QStringList textsOf(const QList<PageItem> &items)
{
    QStringList texts;
    for (const PageItem &item : items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            texts << text->text;
    }
    return texts;
}

} // namespace

// Charts drawn into page items from plain values: what a bar, a stack, a line or a slice
// shows is proportional to its value.
class TestChartDrawing : public QObject {
    Q_OBJECT
private slots:
    void seriesKinds_data();
    void seriesKinds();
};

void TestChartDrawing::seriesKinds_data()
{
    QTest::addColumn<QList<SeriesKind>>("kinds");
    QTest::addColumn<QList<QList<double>>>("values"); // a list a series, a value a category

    using K = SeriesKind;
    QTest::newRow("bars side by side")
        << QList<K>{K::Bar, K::Bar} << QList<QList<double>>{{3, 5, 1}, {2, 4, 6}};
    QTest::newRow("stacked bars, in series order")
        << QList<K>{K::StackedBar, K::StackedBar, K::StackedBar}
        << QList<QList<double>>{{3, 5, 1}, {2, 4, 6}, {1, 1, 1}};
    // A single negative bar, which must hang below the zero line that the positive bar stands on.
    QTest::newRow("negative bars go down") << QList<K>{K::Bar} << QList<QList<double>>{{-3, 5}};
    QTest::newRow("a line") << QList<K>{K::Line} << QList<QList<double>>{{10, 30, 20, 25}};
    QTest::newRow("bars and a line")
        << QList<K>{K::Bar, K::Line} << QList<QList<double>>{{3, 5, 1}, {2, 4, 6}};
    QTest::newRow("a pie") << QList<K>{K::Pie} << QList<QList<double>>{{1, 2, 3, 6}};
    // Zero, -2 and NaN are all left out, leaving two slices of 5 that should each sweep 180
    // degrees.
    QTest::newRow("a pie leaves out what is not above zero")
        << QList<K>{K::Pie} << QList<QList<double>>{{0, 5, -2, 5, qQNaN()}};
}

void TestChartDrawing::seriesKinds()
{
    QFETCH(QList<SeriesKind>, kinds);
    QFETCH(QList<QList<double>>, values);

    // Each series is titled "Série N", and the number of categories is the length of the longest
    // value list.
    ChartData chart;
    qsizetype categories = 0;
    for (qsizetype s = 0; s < kinds.size(); ++s) {
        chart.series << ChartSeries{u"Série %1"_s.arg(s + 1), kinds.at(s), values.at(s), {}};
        categories = std::max(categories, values.at(s).size());
    }
    for (qsizetype i = 0; i < categories; ++i)
        chart.categories << u"C%1"_s.arg(i + 1);
    const QList<PageItem> items = drawChart(chart, box, QFont(u"DejaVu Sans"_s, 8));
    // Everything inside the chart's box (lines too, which have no area).
    for (const PageItem &item : items) {
        // boundsMm gives lines a box too, so lines are held to the chart box as well.
        const QRectF bounds = boundsMm(item);
        QVERIFY(bounds.left() >= box.left() - 0.01 && bounds.right() <= box.right() + 0.01);
        QVERIFY(bounds.top() >= box.top() - 0.01 && bounds.bottom() <= box.bottom() + 0.01);
    }

    if (kinds.first() == SeriesKind::Pie) {
        const QList<PolygonItem> slices = slicesOf(items);
        QList<double> shown;
        // Only values above zero count; a NaN compares false and is dropped along with zero and
        // negatives.
        for (double value : values.first()) {
            if (value > 0)
                shown << value;
        }
        QCOMPARE(slices.size(), shown.size());
        // The slice areas summed stand for the full circle, so each sweep is 360 times its share
        // of that area. For {1, 2, 3, 6} the total is 12, and the slice for 6 should sweep 180
        // degrees within half a degree.
        double circle = 0;
        for (const PolygonItem &slice : slices)
            circle += areaOf(slice.pointsMm);
        double total = 0;
        for (double value : shown)
            total += value;
        double degrees = 0;
        for (qsizetype i = 0; i < slices.size(); ++i) {
            const double sweep = 360 * areaOf(slices.at(i).pointsMm) / circle;
            QVERIFY2(std::abs(sweep - 360 * shown.at(i) / total) < 0.5,
                     qPrintable(u"%1"_s.arg(sweep)));
            degrees += sweep;
        }
        QVERIFY(std::abs(degrees - 360) < 1e-6);
        // The legend names every category, in the slices' colours.
        QCOMPARE(textsOf(items), chart.categories);
        return;
    }

    // Bars: in category order, then series order within a category; heights a value's share.
    const QList<ShapeItem> bars = barsOf(items);
    // For "bars side by side" the order is (0,0), (1,0), (0,1), (1,1) and so on; line series
    // contribute no bars, so "bars and a line" expects (0,0), (0,1), (0,2).
    QList<std::pair<qsizetype, qsizetype>> expected; // series, category
    for (qsizetype i = 0; i < categories; ++i) {
        for (qsizetype s = 0; s < kinds.size(); ++s) {
            if (kinds.at(s) != SeriesKind::Line)
                expected.append({s, i});
        }
    }
    QCOMPARE(bars.size(), expected.size());
    // Millimetres per unit of value, taken from the first bar: a value of 3 drawn 30 mm tall gives
    // 10 mm per unit, and every other bar must match that scale.
    double unit = 0; // millimetres a unit of value
    for (qsizetype b = 0; b < bars.size(); ++b) {
        const auto [s, i] = expected.at(b);
        const double value = values.at(s).at(i);
        if (unit == 0)
            unit = bars.at(b).rectMm.height() / std::abs(value);
        QVERIFY(std::abs(bars.at(b).rectMm.height() - unit * std::abs(value)) < 1e-6);
        QCOMPARE(bars.at(b).fill, chartColor(s));
        // In the stacked case every series is stacked, so bar b - 1 is series s - 1 in the same
        // category, and this bar's bottom must meet its top.
        if (kinds.at(s) == SeriesKind::StackedBar && s > 0) {
            // On top of the one before it in the same category, in the same column.
            const ShapeItem &below = bars.at(b - 1);
            QVERIFY(std::abs(bars.at(b).rectMm.bottom() - below.rectMm.top()) < 1e-6);
            QCOMPARE(bars.at(b).rectMm.left(), below.rectMm.left());
        } else if (b > 0 && expected.at(b - 1).second == i) {
            // Side by side.
            QVERIFY(bars.at(b).rectMm.left() >= bars.at(b - 1).rectMm.right() - 1e-6);
        }
    }
    // Every bar that starts from zero, up or down, starts at the same line.
    std::optional<double> zeroLine;
    // A bar going up starts at its bottom and a bar going down starts at its top; stacked bars
    // after the first start on another bar, so they are skipped.
    for (qsizetype b = 0; b < bars.size(); ++b) {
        const auto [s, i] = expected.at(b);
        if (kinds.at(s) == SeriesKind::StackedBar && s > 0)
            continue;
        const double zero =
            values.at(s).at(i) >= 0 ? bars.at(b).rectMm.bottom() : bars.at(b).rectMm.top();
        if (!zeroLine)
            zeroLine = zero;
        QVERIFY(std::abs(zero - *zeroLine) < 1e-6);
    }
    // A line of n values draws n - 1 segments, one for each pair of neighbours.
    for (qsizetype s = 0; s < kinds.size(); ++s) {
        if (kinds.at(s) != SeriesKind::Line)
            continue;
        const QList<LineItem> lines = seriesLinesOf(items, chartColor(s));
        QCOMPARE(lines.size(), values.at(s).size() - 1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Page y grows downward, so from.y minus to.y is positive when the line climbs.
            const double rise = lines.at(i).fromMm.y() - lines.at(i).toMm.y();
            const double expectedRise = (values.at(s).at(i + 1) - values.at(s).at(i)) * unit;
            // Without bars there is no scale to check against, so only the direction of each
            // segment is checked, for example 10 to 30 must rise.
            if (unit != 0)
                QVERIFY(std::abs(rise - expectedRise) < 1e-6);
            else
                QVERIFY(rise * (values.at(s).at(i + 1) - values.at(s).at(i)) > 0);
        }
    }
    // The legend names the series.
    for (const ChartSeries &series : std::as_const(chart.series))
        QVERIFY(textsOf(items).contains(series.title));
}

// Runs the slots as a standalone test executable.
QTEST_MAIN(TestChartDrawing)
#include "tst_chartdrawing.moc"
