#pragma once

#include "report/template/reporttemplate.h"

#include <QStringList>

class Connection;

namespace report {

// A run's warnings about its template, one text each, so that nothing is left out in
// silence:
// - what it asks for and this engine does not print, naming the object or band
//   ("Rich1 (TfrxRichView): not printed", "MasterData1 (TfrxMasterData): KeepTogether
//   is not honoured"): kinds of objects and bands it does not know or does not print, and
//   settings it builds as if they were not there;
// - its database components that name a server or database other than the one `reading`
//   (the report connection; none: nothing) reads, since they are never connected.
QStringList templateWarnings(const ReportTemplate &reportTemplate, const Connection *reading);

} // namespace report
