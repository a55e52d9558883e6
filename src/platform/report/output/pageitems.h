#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QGradient>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>

// What a prepared page is made of: plain values, positioned in millimetres from the paper's
// top-left corner. The page builder produces them; painting, PDF export, printing, find
// and the prepared-report file read them. Nothing here refers back to a template.
namespace report {

// How a line or an outline is drawn. Qt::NoPen as style draws nothing.
struct Stroke {
    double widthMm = 0.26; // one pixel at 96 dpi, the thinnest line a template draws
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const Stroke &) const = default;
};

// The sides of a box that its frame draws; the values are the template format's bit mask.
enum class FrameSide : unsigned {
    Left = 1,
    Right = 2,
    Top = 4,
    Bottom = 8,
};
Q_DECLARE_FLAGS(FrameSides, FrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameSides)
inline constexpr FrameSides allFrameSides = {FrameSide::Left, FrameSide::Right, FrameSide::Top,
                                             FrameSide::Bottom};

struct Frame {
    FrameSides sides; // none: no frame
    Stroke stroke;

    bool operator==(const Frame &) const = default;
};

enum class HorizontalAlignment { Left, Right, Center, Justify };
enum class VerticalAlignment { Top, Center, Bottom };

// A block of text: the printed result of a memo, its expressions already replaced.
struct TextItem {
    QRectF rectMm;
    QString text; // lines separated by '\n'
    QFont font;   // its point size is the printed size, whatever the scale
    QColor color = Qt::black;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = true; // false keeps each line whole and clips it at the box
    // The text carries the tags a memo may use (<b>, <i>, <u>, <font color=...>, <sub>, <sup>,
    // entities); its line breaks stay line breaks.
    bool html = false;
    QMarginsF paddingMm; // between the box and the text
    Frame frame;
    QColor fill;      // invalid: transparent
    int rotation = 0; // degrees counter-clockwise: 0, 90, 180 or 270

    bool operator==(const TextItem &) const = default;
};

// A straight line in any direction.
struct LineItem {
    QPointF fromMm;
    QPointF toMm;
    Stroke stroke;

    bool operator==(const LineItem &) const = default;
};

// A fill that changes colour across its box: along the line from `from` to `to`, or in
// rings from the centre `from` out to the distance to `to`; points in fractions of the box
// (0, 0 top left; 1, 1 bottom right), so a ring is an ellipse in a box that is no square.
struct Gradient {
    enum class Kind { Linear, Radial };
    Kind kind = Kind::Linear;
    QPointF from;
    QPointF to{1, 0};
    QGradientStops stops; // positions 0 to 1

    bool operator==(const Gradient &) const = default;
};

enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse, Triangle, Diamond };

// A geometric figure filling its box. A triangle points up, a diamond touches the middle
// of each side.
struct ShapeItem {
    QRectF rectMm;
    ShapeKind kind = ShapeKind::Rectangle;
    double cornerRadiusMm = 0; // rounded rectangles only
    Stroke outline;
    QColor fill;                      // invalid: transparent
    std::optional<Gradient> gradient; // instead of the fill

    bool operator==(const ShapeItem &) const = default;
};

// How a picture takes its box.
enum class PictureFit {
    Stretch,    // fills the box, aspect ratio lost
    KeepAspect, // as large as fits, centred, aspect ratio kept
    Centre,     // natural size at 96 dpi, centred and clipped
};

struct PictureItem {
    QRectF rectMm;
    QImage image; // null: the frame alone is drawn
    PictureFit fit = PictureFit::KeepAspect;
    Frame frame;

    bool operator==(const PictureItem &) const = default;
};

// A closed figure of straight sides, filled: a chart's pie slice.
struct PolygonItem {
    QPolygonF pointsMm;
    Stroke outline;
    QColor fill; // invalid: transparent

    bool operator==(const PolygonItem &) const = default;
};

using PageItem = std::variant<TextItem, LineItem, ShapeItem, PictureItem, PolygonItem>;

// The smallest box around an item, in millimetres; for hit tests and highlights.
QRectF boundsMm(const PageItem &item);

// A text item's text as HTML for QTextDocument (html items only).
QString htmlMarkup(const TextItem &text);

// What a reader sees of a text item: its text, without the tags of an html one. Find and
// copy work on it.
QString visibleText(const TextItem &text);

} // namespace report
