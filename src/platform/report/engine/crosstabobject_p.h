#pragma once

#include "report/output/pageitems.h"
#include "report/template/reportobjects.h"

#include <QStringList>

namespace report {

class BuildHost;
class RunBudget;
class ViewObject;

// A template's cross-tab: a table of one value's sums (or lowest, highest, average or count)
// by row and by column, with a total row under it and a total column beside it
// (`ShowRowTotal`, `ShowColumnTotal`, both shown unless set False). TfrxDBCrossView walks its
// data set (`DataSetName`) when it prints, its rows, columns and value being the fields named
// in `RowFields.Text`, `ColumnFields.Text` and `CellFields.Text`; TfrxCrossView prints what
// scripts added to it (Cross1.AddValue([row], [column], [value])). The function and the
// cells' display format are in the nested document of its `Memos` attribute (or of its
// `PropData`): `cellfunctions` and the memo of `cellmemos`; a `CellFunctions` attribute
// (cfSum, cfMin, cfMax, cfAvg, cfCount or its number) stands where the document has none.

// What the template asks of a cross-tab that does not print as asked, one warning each.
QStringList crossTabWarnings(const ReportObject &crossTab);

// The cells of a cross-tab, as framed texts from the top-left corner of `boxMm`, and how far
// the table reaches below the box's top. Columns past `rightEdgeMm` are left out, with a
// warning of the run, and so are rows and columns past maxCrossTabHeaders. Every record walked is
// spent from `budget` (a spent budget throws ReportError with its message); a data set that is
// missing, that the band being laid out walks, or that lacks a named field prints nothing,
// with a warning of the run.
struct CrossTabLayout {
    QList<PageItem> items;
    double heightMm = 0;
};
CrossTabLayout crossTabItems(const ReportObject &crossTab, ViewObject &view, const QRectF &boxMm,
                             double rightEdgeMm, BuildHost &host, RunBudget &budget);

// No column is wider than this, in millimetres: a long text is cut at it.
constexpr double maxCrossTabColumnMm = 100;

} // namespace report
