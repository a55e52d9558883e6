#pragma once

#include "reporttemplate.h"

#include <QStringList>

namespace report {

// What a template asks for that this engine does not print, one text each, naming the object
// or band and what is left out ("BarCode1 (TfrxBarCodeView): not printed", "MasterData1:
// KeepTogether is not honoured"): kinds of objects and bands it does not know or does not
// print, and settings it builds as if they were not there. A report built from such a
// template lists them as warnings rather than leaving parts out in silence.
QStringList unprintedParts(const ReportTemplate &reportTemplate);

} // namespace report
