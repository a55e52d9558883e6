/*
 * Turns a template chart into page items. The hex-streamed TChart in the `Chart` attribute gives
 * each series its kind, title and colour, and the TfrxSeriesItem children give the points, the two
 * matched by position. SeriesReader takes a series' points from fixed lists or by walking a data
 * set through the build host, spending each record from the run budget, and then orders and cuts
 * them. chartItems gathers the drawn series into ChartData for drawChart, while chartWarnings
 * reads only the stream and reports what of it will not print.
 */
#include "chartobject_p.h"

#include "buildhost_p.h"
#include "report/script/runbudget.h"
#include "report/template/appearance.h"
#include "report/template/propdata.h"
#include "reportdatasource.h"
#include "reporterror.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// A series of the streamed TChart: its class and what the chart draws of it.
struct StreamedSeries {
    QString className;
    QString name;
    std::optional<SeriesKind> kind; // none: a kind not drawn
    QString title;
    QColor color;
};

// Class names compare without regard to case. Both bar classes are stacked when `MultiBar` begins
// with mbStacked, and plain bars otherwise, including when `MultiBar` is missing. Line, fast-line
// and area series all draw as lines.
std::optional<SeriesKind> seriesKindOf(const StreamObject &series)
{
    const QString className = series.className;
    const auto is = [&](QStringView name) {
        return className.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is(u"TBarSeries") || is(u"THorizBarSeries")) {
        const PropData::Value *multiBar = series.properties.find(u"MultiBar");
        const QString mode = multiBar ? multiBar->scalar.toString() : QString();
        return mode.startsWith(u"mbStacked", Qt::CaseInsensitive) ? SeriesKind::StackedBar
                                                                  : SeriesKind::Bar;
    }
    if (is(u"TLineSeries") || is(u"TFastLineSeries") || is(u"TAreaSeries"))
        return SeriesKind::Line;
    if (is(u"TPieSeries"))
        return SeriesKind::Pie;
    return std::nullopt;
}

// The series of the chart's TChart, in order; none when the attribute is no readable stream.
std::optional<QList<StreamedSeries>> streamedSeries(const Element &chart)
{
    // An unreadable stream leaves the whole chart out, not just one series.
    const std::optional<StreamObject> root = StreamObject::fromHex(chart.value(u"Chart"));
    if (!root)
        return std::nullopt;
    QList<StreamedSeries> series;
    for (const StreamObject &child : root->children) {
        if (!child.className.endsWith(u"Series", Qt::CaseInsensitive))
            continue; // titles, axes, legends
        // A series of a kind not drawn is still kept, with no kind, so that entry i stays matched
        // to the i-th TfrxSeriesItem in chartItems.
        StreamedSeries entry{child.className, child.name, seriesKindOf(child), {}, {}};
        if (const PropData::Value *title = child.properties.find(u"Title"))
            entry.title = title->scalar.toString();
        // A colour that is missing or not stored as an integer leaves the default QColor.
        if (const PropData::Value *colour = child.properties.find(u"SeriesColor");
            colour && colour->type == PropData::Value::Type::Integer)
            entry.color = colorFromStored(colour->scalar.toLongLong());
        series << entry;
    }
    return series;
}

// Kept in document order, because chartItems pairs them with the streamed series by index.
QList<const Element *> seriesItems(const Element &chart)
{
    QList<const Element *> items;
    for (const Element &child : chart.children()) {
        if (child.tag().compare(u"TfrxSeriesItem", Qt::CaseInsensitive) == 0)
            items << &child;
    }
    return items;
}

QString named(const ReportObject &chart)
{
    return u"%1 (%2)"_s.arg(chart.name(), chart.className());
}

struct Point {
    QString label;
    double value = 0;
};

// The first of two attributes that says something: the format has two names for the
// sources.
QString eitherOf(const Element &item, QStringView first, QStringView second)
{
    const QString value = item.value(first).trimmed();
    return value.isEmpty() ? item.value(second).trimmed() : value;
}

// The values decide how many points there are. Each value takes the label at its position, a
// missing label becomes empty, and a value parseNumber gives nothing for becomes NaN. For labels
// "a;b" and values "1;x;3" the points are (a, 1), (b, NaN) and ("", 3).
QList<Point> fixedPoints(const Element &item)
{
    const QStringList labels = eitherOf(item, u"Source1", u"XSource").split(u';');
    const QStringList values = eitherOf(item, u"Source2", u"YSource").split(u';');
    QList<Point> points;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const std::optional<double> value = parseNumber(values.at(i).trimmed());
        points << Point{labels.value(i).trimmed(), value.value_or(qQNaN())};
    }
    return points;
}

// Largest first or smallest first; then the `TopN` largest, the rest summed under the caption
// (left out without one).
void orderAndCut(const Element &item, QList<Point> &points)
{
    const QString order = item.value(u"SortOrder");
    // Zero, the default, and any TopN not below the point count leave every point in place.
    const qint64 topN = item.integerWithin(u"TopN", 0, 0, std::numeric_limits<int>::max());
    const auto byValue = [](const Point &a, const Point &b) {
        return a.value > b.value;
    };
    if (topN > 0 && points.size() > topN) {
        QList<Point> ordered = points;
        std::stable_sort(ordered.begin(), ordered.end(), byValue);
        QList<Point> kept = ordered.mid(0, topN);
        const QString caption = item.value(u"TopNCaption");
        if (!caption.isEmpty()) {
            double rest = 0;
            for (qsizetype i = topN; i < ordered.size(); ++i)
                rest += std::isfinite(ordered.at(i).value) ? ordered.at(i).value : 0;
            kept << Point{caption, rest};
        }
        points = kept;
    }
    if (order.compare(u"soAscending", Qt::CaseInsensitive) == 0)
        std::stable_sort(points.begin(), points.end(),
                         [&](const Point &a, const Point &b) { return byValue(b, a); });
    else if (order.compare(u"soDescending", Qt::CaseInsensitive) == 0)
        std::stable_sort(points.begin(), points.end(), byValue);
}

class SeriesReader {
public:
    SeriesReader(const ReportObject &chart, BuildHost &host, RunBudget &budget)
        : m_chart(chart)
        , m_host(host)
        , m_budget(budget)
    {
    }

    // None when the series is left out, with a warning.
    std::optional<QList<Point>> points(const Element &item, qsizetype number)
    {
        QList<Point> points;
        // Fixed data needs no data set; any other DataType walks one. Points from either source
        // are then ordered and cut the same way.
        if (item.value(u"DataType").compare(u"dtFixedData", Qt::CaseInsensitive) == 0)
            points = fixedPoints(item);
        else if (!walk(item, number, points))
            return std::nullopt;
        orderAndCut(item, points);
        return points;
    }

private:
    // Each record is spent from the budget before it is read. The label and value expressions are
    // then evaluated through the host against the source's current record. A missing label
    // expression gives empty labels, and a missing value expression gives NaN values.
    bool walk(const Element &item, qsizetype number, QList<Point> &points)
    {
        const QString dataSet = item.value(u"DataSetName");
        ReportDataSource *source = dataSet.isEmpty() ? nullptr : m_host.dataSource(dataSet);
        if (!source) {
            leftOut(number, u"data set '%1' not found"_s.arg(dataSet));
            return false;
        }
        const Element *band = m_host.buildState().band;
        // Walking the band's own data set here would move the record the band is laying out.
        if (band && band->value(u"DataSetName").compare(dataSet, Qt::CaseInsensitive) == 0) {
            leftOut(number, u"its data set '%1' is the band's own"_s.arg(dataSet));
            return false;
        }
        const QString label = eitherOf(item, u"Source1", u"XSource");
        const QString value = eitherOf(item, u"Source2", u"YSource");
        for (source->first(); !source->eof(); source->next()) {
            // A spent budget throws, which ends the whole run rather than leaving out just this
            // series.
            if (!m_budget.countRow())
                throw ReportError(m_budget.message());
            points << Point{label.isEmpty() ? QString()
                                            : QString(m_host.evaluate(label).toStringValue()),
                            value.isEmpty() ? qQNaN() : m_host.evaluate(value).toFloat()};
        }
        return true;
    }

    void leftOut(qsizetype number, const QString &why)
    {
        m_host.warn(u"%1: series %2 is not printed: %3"_s.arg(named(m_chart)).arg(number).arg(why));
    }

    const ReportObject &m_chart;
    BuildHost &m_host;
    RunBudget &m_budget;
};

} // namespace

QStringList chartWarnings(const ReportObject &chart)
{
    const auto series = streamedSeries(chart.element());
    if (!series)
        return {u"%1: its Chart settings cannot be read; not printed"_s.arg(named(chart))};
    QStringList warnings;
    for (const StreamedSeries &entry : *series) {
        if (!entry.kind)
            warnings << u"%1: series %2 (%3) is not printed"_s.arg(named(chart), entry.name,
                                                                   entry.className);
    }
    return warnings;
}

QList<PageItem> chartItems(const ReportObject &chart, const QFont &font, const QRectF &boxMm,
                           BuildHost &host, RunBudget &budget)
{
    const auto streamed = streamedSeries(chart.element());
    if (!streamed)
        return {}; // among the template's warnings
    const QList<const Element *> items = seriesItems(chart.element());
    SeriesReader reader(chart, host, budget);
    ChartData data;
    // Streamed series or series items beyond the shorter of the two lists are ignored.
    for (qsizetype i = 0; i < std::min(streamed->size(), items.size()); ++i) {
        const StreamedSeries &settings = streamed->at(i);
        if (!settings.kind)
            continue;
        const auto points =
            naming(chart.name(), [&] { return reader.points(*items.at(i), i + 1); });
        if (!points)
            continue;
        ChartSeries series{settings.title, *settings.kind, {}, settings.color};
        for (const Point &point : *points) {
            series.values << point.value;
            // The first series names the categories; the others follow it, point by point.
            if (data.series.isEmpty())
                data.categories << point.label;
        }
        // A series the reader left out never joins data.series, so the first series actually added
        // is the one that names the categories.
        data.series << series;
    }
    return drawChart(data, boxMm, font);
}

} // namespace report
