#pragma once

#include "pageitems.h"

#include <QList>
#include <QStringList>

namespace report {

// A chart as plain values, whoever asks for it (a template's chart object, a dashboard):
// categories along the bottom, and a value per category for each series.
enum class SeriesKind {
    Bar,        // bars side by side, one a series
    StackedBar, // the stacked bar series of a chart share one bar, in series order
    Line,       // points joined by straight lines
    Pie,        // slices of one circle, one a category
};

struct ChartSeries {
    QString title;
    SeriesKind kind = SeriesKind::Bar;
    QList<double> values; // one a category; a missing value or NaN is none
    QColor color;         // invalid: the chart's palette
};

struct ChartData {
    QStringList categories;
    QList<ChartSeries> series;
};

// Draws the chart into `boxMm` as page items: axes with their value labels and light grid
// lines, bars as filled rectangles, lines as line items, a pie's slices as polygons, and a
// legend on the right (the series, or a pie's categories). A pie chart draws its first pie
// series alone. Values that are not finite are left out; a chart without any draws its
// legend and axes only. `font` is the labels' font.
QList<PageItem> drawChart(const ChartData &chart, const QRectF &boxMm, const QFont &font);

// The palette's colour number `index` (repeating): distinct, printable colours.
QColor chartColor(qsizetype index);

} // namespace report
