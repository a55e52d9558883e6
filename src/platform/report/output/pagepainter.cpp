#include "pagepainter.h"

#include "textblock.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace report {

namespace {

constexpr double mmPerInch = 25.4;
constexpr double templateDotsPerInch = 96; // the resolution a picture's natural size is at

// Where a text `height` high starts in `box`.
double alignedTop(VerticalAlignment vertical, const QRectF &box, double height)
{
    switch (vertical) {
    case VerticalAlignment::Top:
        break;
    case VerticalAlignment::Center:
        return box.top() + (box.height() - height) / 2;
    case VerticalAlignment::Bottom:
        return box.bottom() - height;
    }
    return box.top();
}

QPolygonF shapePolygon(ShapeKind kind, const QRectF &rect)
{
    if (kind == ShapeKind::Triangle)
        return QPolygonF(
            {QPointF(rect.center().x(), rect.top()), rect.bottomRight(), rect.bottomLeft()});
    return QPolygonF(
        {QPointF(rect.center().x(), rect.top()), QPointF(rect.right(), rect.center().y()),
         QPointF(rect.center().x(), rect.bottom()), QPointF(rect.left(), rect.center().y())});
}

// The part of `box` a picture of `imageSize` pixels covers.
QRectF pictureTarget(PictureFit fit, const QRectF &box, QSizeF imageSize, double pixelsPerMm)
{
    switch (fit) {
    case PictureFit::Stretch:
        return box;
    case PictureFit::KeepAspect:
        imageSize.scale(box.size(), Qt::KeepAspectRatio);
        break;
    case PictureFit::Centre:
        imageSize *= pixelsPerMm * mmPerInch / templateDotsPerInch;
        break;
    }
    QRectF target(QPointF(), imageSize);
    target.moveCenter(box.center());
    return target;
}

} // namespace

namespace {

QBrush gradientBrush(const Gradient &gradient)
{
    QGradient brushGradient;
    if (gradient.kind == Gradient::Kind::Radial) {
        const QPointF reach = gradient.to - gradient.from;
        brushGradient = QRadialGradient(gradient.from, std::hypot(reach.x(), reach.y()));
    } else {
        brushGradient = QLinearGradient(gradient.from, gradient.to);
    }
    // Its points are fractions of the box the brush fills.
    brushGradient.setCoordinateMode(QGradient::ObjectMode);
    brushGradient.setStops(gradient.stops);
    return QBrush(brushGradient);
}

} // namespace

PagePainter::PagePainter(QPainter &painter, double pixelsPerMm)
    : m_painter(painter)
    , m_pixelsPerMm(pixelsPerMm)
{
}

void PagePainter::paint(const PreparedPage &page)
{
    for (const PageItem &item : page.items)
        paint(item);
}

void PagePainter::paint(const PageItem &item)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    std::visit(
        [this](const auto &concrete) {
            using Item = std::decay_t<decltype(concrete)>;
            if constexpr (std::is_same_v<Item, TextItem>)
                paintText(concrete);
            else if constexpr (std::is_same_v<Item, LineItem>)
                paintLine(concrete);
            else if constexpr (std::is_same_v<Item, ShapeItem>)
                paintShape(concrete);
            else if constexpr (std::is_same_v<Item, PolygonItem>)
                paintPolygon(concrete);
            else
                paintPicture(concrete);
        },
        item);
    m_painter.restore();
}

QRectF PagePainter::toDevice(const QRectF &rectMm) const
{
    return QRectF(rectMm.topLeft() * m_pixelsPerMm, rectMm.size() * m_pixelsPerMm);
}

void PagePainter::paintText(const TextItem &text)
{
    const QRectF box = toDevice(text.rectMm);
    if (text.fill.isValid())
        m_painter.fillRect(box, text.fill);

    // Rotated text is laid out in a box turned with it around the box's centre.
    m_painter.save();
    QRectF layoutBox = box;
    if (text.rotation % 360 != 0) {
        m_painter.translate(box.center());
        m_painter.rotate(-text.rotation);
        const bool across = text.rotation % 180 != 0;
        const QSizeF size = across ? box.size().transposed() : box.size();
        layoutBox = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    const QRectF textBox = layoutBox.marginsRemoved(text.paddingMm * m_pixelsPerMm);
    const TextBlock &block =
        m_textBlocks.block(text, deviceFont(text.font), m_painter.device(), textBox.width());
    const double top = alignedTop(text.vertical, textBox, block.size().height());
    // Most cells of a report fit their box; a clip for each of them would nearly double the
    // time and the size of a PDF, so only text that leaves its box is clipped.
    if (top < layoutBox.top() || top + block.size().height() > layoutBox.bottom() ||
        block.size().width() > textBox.width())
        m_painter.setClipRect(layoutBox, Qt::IntersectClip);
    block.draw(m_painter, QPointF(textBox.left(), top), text.color);
    m_painter.restore();

    paintFrame(box, text.frame);
}

void PagePainter::paintLine(const LineItem &line)
{
    m_painter.setPen(pen(line.stroke));
    m_painter.drawLine(line.fromMm * m_pixelsPerMm, line.toMm * m_pixelsPerMm);
}

void PagePainter::paintShape(const ShapeItem &shape)
{
    const QRectF box = toDevice(shape.rectMm);
    m_painter.setPen(pen(shape.outline));
    if (shape.gradient)
        m_painter.setBrush(gradientBrush(*shape.gradient));
    else
        m_painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
    switch (shape.kind) {
    case ShapeKind::Rectangle:
        m_painter.drawRect(box);
        break;
    case ShapeKind::RoundedRectangle: {
        const double radius = shape.cornerRadiusMm * m_pixelsPerMm;
        m_painter.drawRoundedRect(box, radius, radius);
        break;
    }
    case ShapeKind::Ellipse:
        m_painter.drawEllipse(box);
        break;
    case ShapeKind::Triangle:
    case ShapeKind::Diamond:
        m_painter.drawPolygon(shapePolygon(shape.kind, box));
        break;
    }
}

void PagePainter::paintPolygon(const PolygonItem &polygon)
{
    QPolygonF device;
    device.reserve(polygon.pointsMm.size());
    for (const QPointF &point : polygon.pointsMm)
        device << point * m_pixelsPerMm;
    m_painter.setPen(pen(polygon.outline));
    m_painter.setBrush(polygon.fill.isValid() ? QBrush(polygon.fill) : QBrush(Qt::NoBrush));
    m_painter.drawPolygon(device);
}

void PagePainter::paintPicture(const PictureItem &picture)
{
    const QRectF box = toDevice(picture.rectMm);
    if (!picture.image.isNull()) {
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.drawImage(pictureTarget(picture.fit, box, picture.image.size(), m_pixelsPerMm),
                            picture.image);
        m_painter.restore();
    }
    paintFrame(box, picture.frame);
}

// Each side is a line of its own, so that a box framed on some sides only looks as the
// template drew it and neighbouring boxes' lines meet without doubling at the corners.
void PagePainter::paintFrame(const QRectF &rect, const Frame &frame)
{
    if (!frame.sides)
        return;
    // Square ends close the corners where two thick sides meet.
    QPen sidePen = pen(frame.stroke);
    sidePen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(sidePen);
    if (frame.sides.testFlag(FrameSide::Left))
        m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.sides.testFlag(FrameSide::Right))
        m_painter.drawLine(rect.topRight(), rect.bottomRight());
    if (frame.sides.testFlag(FrameSide::Top))
        m_painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.sides.testFlag(FrameSide::Bottom))
        m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

QPen PagePainter::pen(const Stroke &stroke) const
{
    return QPen(stroke.color, stroke.widthMm * m_pixelsPerMm, stroke.style, Qt::FlatCap);
}

// A font's point size is resolved against the device's dots per inch; scaled so that the
// text keeps its size relative to the page at any zoom.
QFont PagePainter::deviceFont(const QFont &font) const
{
    QFont scaled = font;
    const double naturalScale = m_painter.device()->logicalDpiY() / mmPerInch;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * m_pixelsPerMm / naturalScale);
    return scaled;
}

double naturalPixelsPerMm(const QPainter &painter)
{
    return painter.device()->logicalDpiX() / mmPerInch;
}

} // namespace report
