#pragma once

#include "report/output/preparedreport.h"

#include <QChar>
#include <QList>

namespace report {

class ReportTemplate;

// A page count ("Página 1 de 3") is known only once the last page is built. A template that
// shows it in memo texts alone, each time as a plain [TotalPages#], is built once: those memos
// print pageCountMark where the count goes, and the count is written over the marks at the
// end, in boxes laid out already. The count's few digits move no line in a memo that keeps
// its box; a memo that stretches to its text, or anything else that reads the count (the
// script, a band's filter, a highlight's condition, an expression that computes with it),
// needs the count while the pages are built: such a template is built twice, the first time
// only to count the pages.

// A noncharacter: Unicode keeps it for a program's own use, so no text a report prints has it.
inline constexpr QChar pageCountMark = QChar(0xFDD0);

// Whether the template must count its pages in a pass of their own before the pass that
// prints them: when it reads the page count anywhere but in memo texts that are filled in at
// the end, or names the passes (Engine.FinalPass, DoublePass) where it shows the count, or
// asks for two passes and has handlers or script routines that would run in each.
bool needsCountingPass(const ReportTemplate &reportTemplate);

// How many page count marks the text items from `first` on hold.
qsizetype pageCountMarks(const QList<PageItem> &items, qsizetype first);

// Writes the number of pages over the marks of every text item.
void fillPageCount(PreparedReport &report);

} // namespace report
