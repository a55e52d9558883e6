#include "barcodedrawing_p.h"

#include <zint.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr double pointsPerMm = 72 / 25.4;

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// libzint's colours of a rectangle: -1 the foreground, 1 to 8 the colours some types use.
QColor colourOf(int zintColour)
{
    static const QColor colours[] = {Qt::cyan,   Qt::blue,  Qt::magenta, Qt::red,
                                     Qt::yellow, Qt::green, Qt::black,   Qt::white};
    return zintColour >= 1 && zintColour <= 8 ? colours[zintColour - 1] : QColor(Qt::black);
}

// Millimetres per vector unit along x and y, for the vector as libzint rotated it.
struct Scale {
    double x = 0;
    double y = 0;
};

Scale scaleFor(const BarcodeSpec &spec, const zint_symbol &symbol, const QRectF &boxMm)
{
    const zint_vector &vector = *symbol.vector;
    const double width = std::max<double>(vector.width, 1);
    const double height = std::max<double>(vector.height, 1);
    switch (spec.fit) {
    case BarcodeSpec::Fit::Square: {
        const double both = std::min(boxMm.width() / width, boxMm.height() / height);
        return {both, both};
    }
    case BarcodeSpec::Fit::Stretch:
        return {boxMm.width() / width, boxMm.height() / height};
    case BarcodeSpec::Fit::ModuleWidth:
        break;
    }
    // libzint's vectors are two units to a module at scale 1.
    const double along = spec.moduleMm / (2 * std::max<double>(symbol.scale, 0.01));
    const bool upright = spec.rotation % 180 == 0;
    return upright ? Scale{along, boxMm.height() / height} : Scale{boxMm.width() / width, along};
}

// The box of a text whose baseline starts (or is centred, or ends, as libzint's `halign` says)
// at `anchor`, running in the direction libzint turned it (degrees clockwise).
QRectF textBox(QPointF anchor, double widthMm, double fontMm, int halign, int clockwise)
{
    const double start = halign == 1 ? 0 : halign == 2 ? -widthMm : -widthMm / 2;
    // Along the text (u) and towards its top (-v), from the baseline.
    const QRectF upright(start, -fontMm, widthMm, fontMm * 1.3);
    const auto turned = [&](QPointF point) {
        switch (clockwise) {
        case 90:
            return QPointF(-point.y(), point.x());
        case 180:
            return -point;
        case 270:
            return QPointF(point.y(), -point.x());
        default:
            return point;
        }
    };
    const QPointF a = turned(upright.topLeft());
    const QPointF b = turned(upright.bottomRight());
    return QRectF(a, b).normalized().translated(anchor);
}

HorizontalAlignment alignmentOf(int halign)
{
    return halign == 1   ? HorizontalAlignment::Left
           : halign == 2 ? HorizontalAlignment::Right
                         : HorizontalAlignment::Center;
}

void addItems(const zint_symbol &symbol, const BarcodeSpec &spec, Scale scale, QPointF origin,
              QList<PageItem> &items)
{
    const zint_vector &vector = *symbol.vector;
    const auto at = [&](double x, double y) {
        return origin + QPointF(x * scale.x, y * scale.y);
    };
    const Stroke noOutline{0, Qt::black, Qt::NoPen};
    for (const zint_vector_rect *rect = vector.rectangles; rect; rect = rect->next) {
        const QRectF box(at(rect->x, rect->y),
                         QSizeF(rect->width * scale.x, rect->height * scale.y));
        items << ShapeItem{box, ShapeKind::Rectangle, 0, noOutline, colourOf(rect->colour)};
    }
    for (const zint_vector_circle *circle = vector.circles; circle; circle = circle->next) {
        const QSizeF size(circle->diameter * scale.x, circle->diameter * scale.y);
        QRectF box(QPointF(), size);
        box.moveCenter(at(circle->x, circle->y));
        // A non-zero colour is drawn in the background's colour: the rings of a bullseye.
        const QColor colour = circle->colour ? QColor(Qt::white) : QColor(Qt::black);
        if (circle->width > 0)
            items << ShapeItem{box, ShapeKind::Ellipse, 0,
                               Stroke{circle->width * std::min(scale.x, scale.y), colour},
                               QColor()};
        else
            items << ShapeItem{box, ShapeKind::Ellipse, 0, noOutline, colour};
    }
    // The text is sized to the modules, never to bars stretched across a tall box.
    const double textScale = std::min(scale.x, scale.y);
    for (const zint_vector_string *string = vector.strings; string; string = string->next) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(string->text),
                                               std::max(string->length, 0));
        const double fontMm = string->fsize * textScale;
        if (text.isEmpty() || fontMm <= 0)
            continue;
        // libzint's suggested width may be none; a generous box keeps the text whole.
        const double widthMm =
            std::max(string->width * textScale, fontMm * 0.7 * double(text.size()));
        TextItem item;
        item.rectMm =
            textBox(at(string->x, string->y), widthMm, fontMm, string->halign, string->rotation);
        item.text = text;
        item.font = QFont(spec.fontFamily);
        item.font.setPointSizeF(fontMm * pointsPerMm);
        item.horizontal = alignmentOf(string->halign);
        item.vertical = VerticalAlignment::Center;
        item.wordWrap = false;
        item.rotation = (360 - string->rotation) % 360;
        items << item;
    }
}

} // namespace

BarcodeDrawing drawBarcode(const BarcodeSpec &spec, const QString &value, const QRectF &boxMm)
{
    const QByteArray data = value.toUtf8();
    if (data.isEmpty())
        return {{}, u"no value to encode"_s};
    if (data.size() > maxBarcodeValueBytes)
        return {{}, u"a value of %1 bytes is longer than any code holds"_s.arg(data.size())};
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        return {{}, u"libzint could not start"_s};
    symbol->symbology = spec.symbology;
    symbol->input_mode = spec.gs1 ? GS1_MODE | GS1PARENS_MODE : UNICODE_MODE;
    symbol->show_hrt = spec.showText ? 1 : 0;
    if (spec.checkDigit)
        symbol->option_2 = 1;
    const int clockwise = (360 - spec.rotation % 360) % 360;
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const uchar *>(data.data()), int(data.size()), clockwise);
    if (status >= ZINT_ERROR || !symbol->vector)
        return {{}, QString::fromUtf8(symbol->errtxt)};
    BarcodeDrawing drawing;
    addItems(*symbol, spec, scaleFor(spec, *symbol, boxMm), boxMm.topLeft(), drawing.items);
    return drawing;
}

} // namespace report
