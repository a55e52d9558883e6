#pragma once

#include "barcodedrawing_p.h"
#include "report/template/reportobjects.h"

#include <optional>

namespace report {

class BuildHost;
class ViewObject;

// How a template's barcode is drawn: the libzint type its BarType names, with the object's
// switches (ShowText, CalcCheckSum, Rotation, Zoom, AutoSize). None when the engine draws no
// type of that name.
std::optional<BarcodeSpec> barcodeSpec(const Barcode &barcode);

// The items a template's barcode prints at `boxMm` for the current row: the value of its
// Expression or of its Text (a script's text first), encoded by libzint. A value the type
// cannot hold prints nothing and is a warning of the run naming the object (a type the engine does
// not draw prints nothing: templateWarnings names it); an expression that fails throws ReportError,
// as a memo's does.
QList<PageItem> barcodeItems(const Barcode &barcode, const ViewObject &view, const QRectF &boxMm,
                             BuildHost &host);

} // namespace report
