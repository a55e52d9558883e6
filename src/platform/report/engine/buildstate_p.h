#pragma once

#include "report/script/value.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace report {

class Element;
class ScriptObject;

// Where the builder is, for the script's Engine object and the system variables.
struct BuildState {
    int page = 0;       // 1 for the first page
    int totalPages = 0; // known in the second pass of a two-pass build, 0 before
    int line = 0;       // the record number within the band being printed, from 1
    double curYMm = 0;  // the next band's top, from the paper's top edge
    double freeSpaceMm = 0;
    const Element *band = nullptr; // the band being laid out: the totals its memos show
    bool finalPass = true;
    // A build of one pass learns the page count at its end (see pagecount.h). Until then a
    // memo whose count is filled in later reads pageCountMark, and whatever else reads the
    // count makes the pass one to build again, counting the pages first.
    bool pageCountPending = false;
    bool markingPageCount = false; // a memo whose count is filled in later is being expanded
    qsizetype pageCountMarksGiven = 0;
    bool pageCountReadEarly = false;
    bool newPageRequested = false; // Engine.NewPage
    // Value: what the memo being printed shows, its last expression's value.
    std::optional<Value> memoValue;
    QDateTime started = QDateTime::currentDateTime(); // what Date and Time print

    // What TotalPages# and Engine.TotalPages read.
    Value pageCount();
};

// The script's Engine over a build's state: CurY (which a script may set), FreeSpace, PageNo,
// TotalPages, FinalPass, DoublePass and NewPage. The state must outlive it.
std::shared_ptr<ScriptObject> makeEngineObject(BuildState &state, bool doublePass);

} // namespace report
