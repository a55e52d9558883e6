/*
 * Maps a template's stored appearance onto page items, for both printing and the designer. Frame
 * styles become strokes, stored gradients become linear or radial gradients, and memo alignments
 * and shape kinds become their output enums. Lengths stored in template pixels go through mm() at
 * each point of use, while boxes arrive already in millimetres. memoBox, lineItem, shapeItem and
 * pictureItem each build one item from an object, and translate moves any item by an offset.
 */
#include "objectitems_p.h"

#include "report/template/units.h"

namespace report {

namespace {

Stroke strokeOf(const ReportFrame &frame)
{
    // Only the four dashed styles are listed; the frame's width is converted from pixels.
    static const struct {
        QStringView name;
        Qt::PenStyle value;
    } styles[] = {{u"fsDash", Qt::DashLine},
                  {u"fsDot", Qt::DotLine},
                  {u"fsDashDot", Qt::DashDotLine},
                  {u"fsDashDotDot", Qt::DashDotDotLine}};
    return {mm(frame.width), frame.color, valueNamed(styles, frame.style, Qt::SolidLine)};
}

Gradient gradientOf(const ReportGradient &stored)
{
    using Style = ReportGradient::Style;
    // toEnd runs from the start colour to the end colour, toMiddle reaches the end colour halfway
    // and returns to the start colour, and fromCentre puts the end colour at the centre.
    const QGradientStops toEnd{{0, stored.start}, {1, stored.end}};
    const QGradientStops toMiddle{{0, stored.start}, {0.5, stored.end}, {1, stored.start}};
    const QGradientStops fromCentre{{0, stored.end}, {1, stored.start}};
    const QPointF centre(0.5, 0.5);
    switch (stored.style) {
    case Style::Horizontal:
        return {Gradient::Kind::Linear, {0, 0}, {1, 0}, toEnd};
    case Style::Vertical:
        return {Gradient::Kind::Linear, {0, 0}, {0, 1}, toEnd};
    case Style::HorizontalCentre:
        return {Gradient::Kind::Linear, {0, 0}, {1, 0}, toMiddle};
    case Style::VerticalCentre:
        return {Gradient::Kind::Linear, {0, 0}, {0, 1}, toMiddle};
    case Style::Elliptic:
        return {Gradient::Kind::Radial, centre, {1, 0.5}, fromCentre};
    case Style::Rectangle:
        // Rings that reach the corners: rectangles of colour, rounded.
        return {Gradient::Kind::Radial, centre, {1, 1}, fromCentre};
    }
    Q_UNREACHABLE();
    return {};
}

HorizontalAlignment horizontalOf(MemoHorizontalAlignment alignment)
{
    switch (alignment) {
    case MemoHorizontalAlignment::Right:
        return HorizontalAlignment::Right;
    case MemoHorizontalAlignment::Center:
        return HorizontalAlignment::Center;
    case MemoHorizontalAlignment::Justified:
        return HorizontalAlignment::Justify;
    // Left, and any value not named above, gives Left.
    case MemoHorizontalAlignment::Left:
        break;
    }
    return HorizontalAlignment::Left;
}

VerticalAlignment verticalOf(MemoVerticalAlignment alignment)
{
    switch (alignment) {
    case MemoVerticalAlignment::Center:
        return VerticalAlignment::Center;
    case MemoVerticalAlignment::Bottom:
        return VerticalAlignment::Bottom;
    case MemoVerticalAlignment::Top:
        break;
    }
    return VerticalAlignment::Top;
}

ShapeKind shapeKindOf(Shape::Kind kind)
{
    switch (kind) {
    case Shape::Kind::RoundRectangle:
        return ShapeKind::RoundedRectangle;
    case Shape::Kind::Ellipse:
        return ShapeKind::Ellipse;
    case Shape::Kind::Triangle:
        return ShapeKind::Triangle;
    case Shape::Kind::Diamond:
        return ShapeKind::Diamond;
    // Diagonals never get here from shapeItem; every other unlisted kind is drawn as a rectangle.
    default:
        return ShapeKind::Rectangle;
    }
}

} // namespace

double mm(double pixels)
{
    return units::pixelsToMillimetres(pixels);
}

// A box painted with a gradient, under what an object draws in it.

ShapeItem gradientBox(const QRectF &boxMm, const ReportGradient &gradient)
{
    // With no pen, only the gradient shows and no border is drawn.
    ShapeItem item{boxMm, ShapeKind::Rectangle, 0, {}, {}, gradientOf(gradient)};
    item.outline.style = Qt::NoPen;
    return item;
}

Frame frameOf(const ReportFrame &frame)
{
    // Only the low four bits of the stored sides are passed on.
    return {FrameSides::fromInt(frame.sides & 0xF), strokeOf(frame)};
}

void translate(PageItem &item, QPointF offset)
{
    // LineItem moves both end points, PolygonItem moves its points, and every other variant moves
    // its rectMm; a new variant without rectMm will not compile here.
    std::visit(
        [&](auto &concrete) {
            using T = std::decay_t<decltype(concrete)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                concrete.fromMm += offset;
                concrete.toMm += offset;
            } else if constexpr (std::is_same_v<T, PolygonItem>) {
                concrete.pointsMm.translate(offset);
            } else {
                concrete.rectMm.translate(offset);
            }
        },
        item);
}

TextItem memoBox(const Memo &memo, const QRectF &boxMm)
{
    TextItem item;
    item.rectMm = boxMm;
    item.horizontal = horizontalOf(memo.horizontalAlignment());
    item.vertical = verticalOf(memo.verticalAlignment());
    item.wordWrap = memo.wordWrap();
    // The HTML flag is read straight from the element's attribute and defaults to false.
    item.html = memo.element().boolean(u"AllowHTMLTags", false);
    // gapX pads the left and right and gapY the top and bottom, each converted from pixels.
    item.paddingMm = QMarginsF(mm(memo.gapX()), mm(memo.gapY()), mm(memo.gapX()), mm(memo.gapY()));
    item.frame = frameOf(memo.frame());
    item.rotation = memo.rotation();
    return item;
}

LineItem lineItem(const Line &line, const QLineF &pixels)
{
    // A line uses its frame's width and style but its own colour.
    ReportFrame frame = line.frame();
    frame.color = line.color();
    return {
        {mm(pixels.x1()), mm(pixels.y1())}, {mm(pixels.x2()), mm(pixels.y2())}, strokeOf(frame)};
}

PageItem shapeItem(const Shape &shape, const QRectF &boxMm, const QColor &fill)
{
    const Stroke outline = strokeOf(shape.frame());
    // Diagonal1 runs from bottom-left to top-right and Diagonal2 from top-left to bottom-right;
    // both use only the outline and ignore fill.
    if (shape.shape() == Shape::Kind::Diagonal1)
        return LineItem{boxMm.bottomLeft(), boxMm.topRight(), outline};
    if (shape.shape() == Shape::Kind::Diagonal2)
        return LineItem{boxMm.topLeft(), boxMm.bottomRight(), outline};
    ShapeItem item{boxMm, shapeKindOf(shape.shape()), 0, outline, fill, {}};
    // A gradient is set alongside the plain fill colour.
    if (const auto gradient = shape.gradientFill())
        item.gradient = gradientOf(*gradient);
    if (item.kind == ShapeKind::RoundedRectangle)
        item.cornerRadiusMm = shape.curve() > 0 ? mm(shape.curve()) : 2;
    return item;
}

PictureItem pictureItem(const Picture &picture, const QRectF &boxMm, const QImage &image)
{
    // Not stretched gives Centre; stretched with keepAspectRatio gives KeepAspect; otherwise the
    // picture is stretched.
    const PictureFit fit = !picture.stretched()        ? PictureFit::Centre
                           : picture.keepAspectRatio() ? PictureFit::KeepAspect
                                                       : PictureFit::Stretch;
    return {boxMm, image, fit, frameOf(picture.frame())};
}

} // namespace report
