/*
 * Turns chart data into page items measured in millimetres inside a given box. drawChart picks one
 * of two layouts: if any series is a pie, the first pie series is drawn as a disc with a legend of
 * category names; otherwise bars, stacked bars and lines share one value axis with a legend of
 * series titles. Either way the legend is laid out first at the right of the box, and the chart
 * gets the room that is left. Text widths are estimated from character counts, since nothing is
 * measured on a device here.
 */
#include "chartdrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace report {

namespace {

// Converts a font's point size to millimetres: 10 pt is about 3.53 mm.
constexpr double mmPerPoint = 25.4 / 72;
constexpr double swatchMm = 3;
constexpr double gapMm = 1.5;
// A 90 degree slice is drawn with 45 straight pieces.
constexpr double pieStepDegrees = 2; // an arc's straight pieces: smooth at any printed size
// At most 13 grid lines, counting the one at the bottom.
constexpr int maxGridLines = 12;

const Stroke noOutline{0, Qt::black, Qt::NoPen};
const Stroke axisStroke{0.26, Qt::black, Qt::SolidLine};
const Stroke gridStroke{0.1, QColor(200, 200, 200), Qt::SolidLine};

TextItem label(const QRectF &rectMm, const QString &text, const QFont &font,
               HorizontalAlignment horizontal)
{
    TextItem item;
    item.rectMm = rectMm;
    item.text = text;
    item.font = font;
    item.horizontal = horizontal;
    item.vertical = VerticalAlignment::Center;
    item.wordWrap = false;
    return item;
}

// How wide a text of `length` characters roughly prints: the legend's and the value axis'
// room is set before anything is measured on a device.
double roughWidthMm(qsizetype length, double fontMm)
{
    // Each character counts as 0.6 of the font height: 10 characters at 3 mm give 18 mm.
    return double(length) * fontMm * 0.6;
}

QColor seriesColor(const ChartSeries &series, qsizetype index)
{
    return series.color.isValid() ? series.color : chartColor(index);
}

bool hasValue(const ChartSeries &series, qsizetype index)
{
    // A missing or non-finite value counts as a gap: bars and slices skip it, and lines break at
    // it.
    return index < series.values.size() && std::isfinite(series.values.at(index));
}

using LegendEntries = QList<std::pair<QString, QColor>>;

// The legend at the right of `boxMm`; answers what is left of the box for the chart.
QRectF drawLegend(const LegendEntries &entries, const QRectF &boxMm, const QFont &font,
                  double fontMm, QList<PageItem> &items)
{
    // The legend takes the room its longest entry needs but never more than 35% of the box: with a
    // 100 mm box, 10-character entries and 3 mm text it is 3 + 3 + 18 = 24 mm wide, leaving 100 -
    // 24 - 1.5 = 74.5 mm for the chart.
    if (entries.isEmpty())
        return boxMm;
    qsizetype longest = 0;
    for (const auto &entry : entries)
        longest = std::max(longest, entry.first.size());
    const double width =
        std::min(boxMm.width() * 0.35, swatchMm + 2 * gapMm + roughWidthMm(longest, fontMm));
    const double lineHeight = std::max(fontMm * 1.5, swatchMm + 1);
    const double left = boxMm.right() - width;
    double top = boxMm.top() + gapMm;
    for (const auto &[text, colour] : entries) {
        // Entries that no longer fit below are left out rather than shrunk.
        if (top + lineHeight > boxMm.bottom())
            break;
        const QRectF swatch(left, top + (lineHeight - swatchMm) / 2, swatchMm, swatchMm);
        items << ShapeItem{swatch, ShapeKind::Rectangle, 0, axisStroke, colour};
        items << label(QRectF(swatch.right() + gapMm, top, width - swatchMm - gapMm, lineHeight),
                       text, font, HorizontalAlignment::Left);
        top += lineHeight;
    }
    return QRectF(boxMm.topLeft(), QSizeF(boxMm.width() - width - gapMm, boxMm.height()));
}

void drawPie(const ChartSeries &series, const QRectF &areaMm, QList<PageItem> &items)
{
    // Only positive values get a slice; zero, negative and missing ones are skipped, and if
    // nothing is left nothing is drawn.
    double total = 0;
    for (qsizetype i = 0; i < series.values.size(); ++i) {
        if (hasValue(series, i) && series.values.at(i) > 0)
            total += series.values.at(i);
    }
    if (total <= 0)
        return;
    // The radius leaves a gap inside the smaller side; an area too small for that draws nothing.
    const double radius = std::min(areaMm.width(), areaMm.height()) / 2 - gapMm;
    if (radius <= 0)
        return;
    const QPointF centre = areaMm.center();
    const auto onCircle = [&](double degrees) {
        const double radians = degrees * std::numbers::pi / 180;
        // The y offset is negated because page y grows downward, so falling angles from 90 run
        // clockwise from the top.
        return centre + QPointF(radius * std::cos(radians), -radius * std::sin(radians));
    };
    // From twelve o'clock, clockwise.
    double start = 90;
    for (qsizetype i = 0; i < series.values.size(); ++i) {
        if (!hasValue(series, i) || series.values.at(i) <= 0)
            continue;
        // Values 1 and 3 give a total of 4, so the first slice sweeps 90 degrees, from twelve to
        // three o'clock.
        const double sweep = 360 * series.values.at(i) / total;
        QPolygonF slice{centre};
        const int steps = std::max(1, int(std::ceil(sweep / pieStepDegrees)));
        for (int step = 0; step <= steps; ++step)
            slice << onCircle(start - sweep * step / steps);
        // Slices are coloured by their index in the series, skipped ones included, so each keeps
        // the colour the legend gives its category.
        items << PolygonItem{slice, Stroke{0.2, Qt::white, Qt::SolidLine}, chartColor(i)};
        start -= sweep;
    }
}

// Round steps for the value axis: 1, 2 or 5 times a power of ten, about five of them.
double niceStep(double range)
{
    // A range of 37 gives a raw step of 7.4, which becomes 10; a range of 8 gives 1.6, which
    // becomes 2. The range must be positive, which valueRange ensures.
    const double raw = range / 5;
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * magnitude)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

QString valueText(double value, double step)
{
    // Decimals follow the step: a step of 0.2 gives one decimal, and 10 or more gives none. Values
    // within a millionth of a step from zero print as exactly 0, so rounding residue does not
    // show.
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 6);
    return QString::number(std::abs(value) < step / 1e6 ? 0.0 : value, 'f', decimals);
}

struct ValueRange {
    double low = 0;
    double high = 0;
};

// From zero to the farthest value either way, stacked bars summed.
ValueRange valueRange(const ChartData &chart, qsizetype categories)
{
    // The range starts at 0 to 0, so it always includes zero and bars grow from the axis. In a
    // category, stacked positives and negatives are summed apart: 3, -2 and 4 reach 7 above and -2
    // below.
    ValueRange range;
    for (qsizetype i = 0; i < categories; ++i) {
        double above = 0;
        double below = 0;
        for (const ChartSeries &series : chart.series) {
            if (!hasValue(series, i))
                continue;
            const double value = series.values.at(i);
            if (series.kind == SeriesKind::StackedBar) {
                (value >= 0 ? above : below) += value;
            } else {
                range.low = std::min(range.low, value);
                range.high = std::max(range.high, value);
            }
        }
        range.low = std::min(range.low, below);
        range.high = std::max(range.high, above);
    }
    // With no values, or only zeros, the range becomes 0 to 1, so later divisions by it stay
    // defined.
    if (!(range.high > range.low))
        range.high = range.low + 1;
    return range;
}

void drawAxes(const ChartData &chart, const QRectF &areaMm, const QFont &font, double fontMm,
              QList<PageItem> &items)
{
    // The category count is the longest of the label list and every series, so values beyond the
    // last label still get a slot.
    qsizetype categories = chart.categories.size();
    for (const ChartSeries &series : chart.series)
        categories = std::max(categories, series.values.size());
    ValueRange range = valueRange(chart, categories);
    const double step = niceStep(range.high - range.low);
    // Snaps the range outward to whole steps: 0 to 37 with a step of 10 becomes 0 to 40.
    range.low = std::floor(range.low / step) * step;
    range.high = std::ceil(range.high / step) * step;

    const qsizetype labelLength =
        std::max(valueText(range.low, step).size(), valueText(range.high, step).size());
    const double labelWidth = roughWidthMm(labelLength, fontMm) + gapMm;
    // The plot leaves room for value labels on the left, one font height above, a gap on the right
    // and 1.8 font heights below for the category labels.
    const QRectF plot = areaMm.adjusted(labelWidth, fontMm, -gapMm, -fontMm * 1.8);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const auto yOf = [&](double value) {
        return plot.bottom() - (value - range.low) / (range.high - range.low) * plot.height();
    };

    for (int line = 0; line <= maxGridLines; ++line) {
        const double value = range.low + line * step;
        // Half a step of slack keeps the top line when rounding puts it a hair past the high end.
        if (value > range.high + step / 2)
            break;
        const double y = yOf(value);
        items << LineItem{{plot.left(), y}, {plot.right(), y}, gridStroke};
        items << label(QRectF(areaMm.left(), y - fontMm, labelWidth - gapMm, 2 * fontMm),
                       valueText(value, step), font, HorizontalAlignment::Right);
    }
    // The zero line is where bars start; the range always includes zero.
    const double zero = yOf(std::clamp(0.0, range.low, range.high));
    items << LineItem{plot.topLeft(), plot.bottomLeft(), axisStroke};
    items << LineItem{{plot.left(), zero}, {plot.right(), zero}, axisStroke};
    if (categories == 0)
        return;

    // Each category gets an equal slot; only categories with a label get one printed, while values
    // beyond the labels are still drawn.
    const double slot = plot.width() / double(categories);
    for (qsizetype i = 0; i < chart.categories.size(); ++i)
        items << label(
            QRectF(plot.left() + i * slot, plot.bottom() + fontMm * 0.3, slot, fontMm * 1.5),
            chart.categories.at(i), font, HorizontalAlignment::Center);

    // Each bar series a column in its category's slot, the stacked ones one column together.
    QList<qsizetype> columnOf(chart.series.size(), -1);
    qsizetype columns = 0;
    qsizetype stackedColumn = -1;
    // Each Bar series gets its own column, and all StackedBar series share the one made at the
    // first of them; lines and pies stay at -1 and draw no bars. Bar, StackedBar, Bar, StackedBar
    // give columns 0, 1, 2, 1.
    for (qsizetype s = 0; s < chart.series.size(); ++s) {
        const SeriesKind kind = chart.series.at(s).kind;
        if (kind == SeriesKind::Bar)
            columnOf[s] = columns++;
        else if (kind == SeriesKind::StackedBar)
            columnOf[s] = stackedColumn >= 0 ? stackedColumn : (stackedColumn = columns++);
    }
    // A category's bars fill 70% of its slot, starting 15% in, so neighbouring categories keep a
    // gap.
    const double barWidth = columns ? slot * 0.7 / double(columns) : 0;
    for (qsizetype i = 0; i < categories; ++i) {
        const double slotLeft = plot.left() + i * slot + slot * 0.15;
        double above = 0;
        double below = 0;
        for (qsizetype s = 0; s < chart.series.size(); ++s) {
            const ChartSeries &series = chart.series.at(s);
            if (columnOf.at(s) < 0 || !hasValue(series, i))
                continue;
            const double value = series.values.at(i);
            double from = 0;
            // A stacked value starts where the last value of the same sign ended, so positives
            // stack upward and negatives downward from zero.
            if (series.kind == SeriesKind::StackedBar) {
                double &base = value >= 0 ? above : below;
                from = base;
                base += value;
            }
            const double left = slotLeft + columnOf.at(s) * barWidth;
            // normalized() turns the rectangle of a negative value, whose top lies below its
            // bottom, into a proper one.
            const QRectF bar =
                QRectF(QPointF(left, yOf(from)), QPointF(left + barWidth, yOf(from + value)))
                    .normalized();
            items << ShapeItem{bar, ShapeKind::Rectangle, 0, noOutline, seriesColor(series, s)};
        }
    }
    for (qsizetype s = 0; s < chart.series.size(); ++s) {
        const ChartSeries &series = chart.series.at(s);
        if (series.kind != SeriesKind::Line)
            continue;
        const Stroke stroke{0.5, seriesColor(series, s), Qt::SolidLine};
        // A gap resets the previous point, so the line breaks there instead of joining across it.
        std::optional<QPointF> previous;
        for (qsizetype i = 0; i < categories; ++i) {
            if (!hasValue(series, i)) {
                previous.reset();
                continue;
            }
            const QPointF point(plot.left() + (i + 0.5) * slot, yOf(series.values.at(i)));
            if (previous)
                items << LineItem{*previous, point, stroke};
            QRectF marker(0, 0, 1.2, 1.2);
            marker.moveCenter(point);
            items << ShapeItem{marker, ShapeKind::Ellipse, 0, noOutline, stroke.color};
            previous = point;
        }
    }
}

} // namespace

QColor chartColor(qsizetype index)
{
    static const QColor palette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                     QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                     QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    // Ten colours repeat in turn: index 12 gets the same colour as index 2.
    return palette[index % std::size(palette)];
}

QList<PageItem> drawChart(const ChartData &chart, const QRectF &boxMm, const QFont &font)
{
    QList<PageItem> items;
    // A QFont sized in pixels reports no point size, so 3 mm is assumed.
    const double fontMm = font.pointSizeF() > 0 ? font.pointSizeF() * mmPerPoint : 3;
    // Only the first pie series is drawn; when there is one, every other series is left out.
    const auto pie = std::find_if(chart.series.cbegin(), chart.series.cend(),
                                  [](const ChartSeries &s) { return s.kind == SeriesKind::Pie; });
    LegendEntries legend;
    if (pie != chart.series.cend()) {
        for (qsizetype i = 0; i < chart.categories.size(); ++i)
            legend.append({chart.categories.at(i), chartColor(i)});
        // The legend lists the categories with the colours drawPie gives their indices.
        drawPie(*pie, drawLegend(legend, boxMm, font, fontMm, items), items);
        return items;
    }
    for (qsizetype s = 0; s < chart.series.size(); ++s) {
        if (!chart.series.at(s).title.isEmpty())
            legend.append({chart.series.at(s).title, seriesColor(chart.series.at(s), s)});
    }
    drawAxes(chart, drawLegend(legend, boxMm, font, fontMm, items), font, fontMm, items);
    return items;
}

} // namespace report
