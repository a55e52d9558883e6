#pragma once

#include "report/output/pageitems.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace report {

// What a code is and how it is drawn, whatever asks for it (a template's barcode object, a
// screen of the application). libzint encodes; this only turns its vector output into page
// items.
struct BarcodeSpec {
    int symbology = 0;       // libzint's BARCODE_* number
    bool showText = true;    // the human-readable text, for the types that have one
    bool checkDigit = false; // the optional check digit, for the types that have one
    bool gs1 = false;        // GS1 data: application identifiers in parentheses, "(01)..."
    int rotation = 0;        // degrees counter-clockwise: 0, 90, 180 or 270

    enum class Fit {
        // Linear codes: one module is `moduleMm` wide, the bars take the box across.
        ModuleWidth,
        // Linear codes: the code takes the whole box, along and across.
        Stretch,
        // Two-dimensional codes: square modules, as large as the box holds.
        Square,
    };
    Fit fit = Fit::ModuleWidth;
    double moduleMm = 0.26; // ModuleWidth only; one pixel at 96 dpi
    QString fontFamily;     // of the human-readable text
};

struct BarcodeDrawing {
    QList<PageItem> items; // from the paper's top-left corner, like any page's items
    QString error;         // libzint's message when the value cannot be encoded; no items then
};

// The longest value handed to libzint, in UTF-8 bytes: more than any type holds (a QR code
// takes 7,089 digits), so that a longer one is refused before any work is done on it.
inline constexpr qsizetype maxBarcodeValueBytes = 7100;

// Encodes `value` and draws it at `boxMm`'s top-left corner: filled rectangles for the bars
// and modules, filled or outlined ellipses for circles, texts for the human-readable text.
// Never throws for a value: an empty one, one too long, or characters the type cannot hold
// give an error and no items.
BarcodeDrawing drawBarcode(const BarcodeSpec &spec, const QString &value, const QRectF &boxMm);

} // namespace report
