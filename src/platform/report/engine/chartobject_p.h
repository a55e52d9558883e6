#pragma once

#include "report/output/chartdrawing.h"
#include "report/template/reportobjects.h"

#include <QStringList>

namespace report {

class BuildHost;
class RunBudget;

// A template's chart (TfrxChartView). The kind of each series (bar, stacked bar, line, pie)
// is in the TChart its `Chart` attribute streams; its points come from the TfrxSeriesItem
// child of the same position: fixed values (`dtFixedData`, "a;b;c" in Source1/XSource and
// "1;2;3" in Source2/YSource) or a data set walked when the chart prints, the label and the
// value expressions evaluated for each record (Source1/XSource, Source2/YSource), then
// ordered by value (`SortOrder`) and cut to the `TopN` largest, the rest summed under
// `TopNCaption`.

// What the template asks of a chart that does not print: an unreadable `Chart` attribute
// (the chart prints nothing), series of kinds not drawn (left out), one warning each.
QStringList chartWarnings(const ReportObject &chart);

// The chart's items at `boxMm` for the current state of its data. Every record walked is
// spent from `budget` (a spent budget throws ReportError with its message), and a data set
// that is missing or that the band being laid out is walking (walking it here would move
// that band's record) leaves its series out with a warning of the run. An expression that fails
// throws ReportError.
QList<PageItem> chartItems(const ReportObject &chart, const QFont &font, const QRectF &boxMm,
                           BuildHost &host, RunBudget &budget);

} // namespace report
