/*
 * Draws one report page of a DesignDocument at a zoom and turns mouse and key input into
 * selection, move, resize and delete requests on that document. relayout() flattens the page's
 * bands and their named objects into m_placed, in millimetres on the paper. Every paint, hit test
 * and rubber-band pick reads that list, so it is rebuilt whenever the document or the page
 * changes. Widget points map to paper millimetres through pixelsPerMm() and a fixed gap around the
 * paper.
 */
#include "designcanvas.h"

#include "designdocument.h"
#include "report/engine/designitems.h"
#include "report/output/pagepainter.h"
#include "report/template/reportpage.h"
#include "report/template/units.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The workspace around the paper, as the engine's designer shows it.
const QColor workspaceEnd(218, 214, 182);
// Gap in millimetres on every side of the paper; sizeHint, toMm, widgetRect and the paint
// translation all add or remove it.
constexpr double paperGapMm = 10;

// Element geometry is stored in pixels; this returns it in millimetres, still relative to the
// object's band.
QRectF rectOf(const Element &element)
{
    return units::pixelsToMillimetres(QRectF(element.number(u"Left"), element.number(u"Top"),
                                             element.number(u"Width"), element.number(u"Height")));
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument &document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // A document change can add, move or remove bands and objects, so placements are rebuilt
    // before repainting; a selection change needs only a repaint.
    connect(&document, &DesignDocument::changed, this, [this] {
        relayout();
        update();
    });
    connect(&document, &DesignDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

void DesignCanvas::setPage(const ElementPath &page)
{
    m_page = page;
    relayout();
    update();
}

void DesignCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    update();
}

void DesignCanvas::setGridMm(double gridMm)
{
    // A floor of 0.1 mm keeps the grid loop in paintPaper and the division in snapped() off zero.
    m_gridMm = std::max(gridMm, 0.1);
    update();
}

double DesignCanvas::pixelsPerMm() const
{
    // At 96 logical dpi and zoom 1, 96 / 25.4 gives about 3.78 pixels per millimetre.
    return logicalDpiX() / 25.4 * m_zoom;
}

QSize DesignCanvas::sizeHint() const
{
    // Paper plus the gap on each side: a 210 × 297 mm sheet gives 230 × 317 mm, about 869 × 1198
    // pixels at 3.78 px/mm.
    const QSizeF mm = m_paperMm + QSizeF(2 * paperGapMm, 2 * paperGapMm);
    return (mm * pixelsPerMm()).toSize();
}

QPointF DesignCanvas::toMm(const QPointF &widgetPoint) const
{
    // Inverse of the paint transform: divide by the scale, then remove the gap, so a point in the
    // gap comes out negative.
    return widgetPoint / pixelsPerMm() - QPointF(paperGapMm, paperGapMm);
}

void DesignCanvas::relayout()
{
    // Placements and the picture cache are both discarded; on any early return below the list
    // stays empty, so nothing is drawn or hit.
    m_placed.clear();
    m_pictures = std::make_unique<PictureCache>(m_budget);
    const Element &root = m_document.root();
    // With no page chosen, the root's first TfrxReportPage child is used and remembered; a
    // document without one leaves the canvas empty.
    if (!m_page) {
        const auto &children = root.children();
        const auto first = std::ranges::find_if(
            children, [](const Element &child) { return child.tag() == u"TfrxReportPage"; });
        if (first == children.end())
            return;
        m_page = ElementPath{int(first - children.begin())};
    }
    const Element *pageElement = elementAt(root, *m_page);
    if (!pageElement)
        return;
    const ReportPage page(*pageElement, ReportFont());
    m_paperMm = page.paperSizeMm();
    m_marginsMm = page.marginsMm();
    // Bands start at the top-left margin and span the body width; only their Top and Height come
    // from the element.
    const QPointF bodyCorner(m_marginsMm.left(), m_marginsMm.top());
    const double width = m_paperMm.width() - m_marginsMm.left() - m_marginsMm.right();
    const auto &children = pageElement->children();
    for (int i = 0; i < int(children.size()); ++i) {
        const Element &band = children[size_t(i)];
        if (!isBandTag(band.tag()))
            continue;
        const ElementPath bandPath = ElementPath(*m_page) << i;
        const ReportFont bandFont = Band(band, page.font()).font();
        const QRectF bandRect(bodyCorner +
                                  QPointF(0, units::pixelsToMillimetres(band.number(u"Top"))),
                              QSizeF(width, units::pixelsToMillimetres(band.number(u"Height"))));
        // Each band is appended before its objects, so painting m_placed in order draws the band
        // under them.
        m_placed << Placed{bandPath, bandRect, true, {}, bandFont};
        const auto &objects = band.children();
        for (int j = 0; j < int(objects.size()); ++j) {
            // Only children with a Name are placed; their rectangle is moved onto the paper and
            // the band's corner kept as their painting origin.
            if (objects[size_t(j)].has(u"Name"))
                m_placed << Placed{ElementPath(bandPath) << j,
                                   rectOf(objects[size_t(j)]).translated(bandRect.topLeft()), false,
                                   bandRect.topLeft(), bandFont};
        }
    }
    updateGeometry();
}

QRectF DesignCanvas::widgetRect(const ElementPath &path) const
{
    for (const Placed &placed : m_placed) {
        if (placed.path == path)
            return QRectF((placed.rectMm.topLeft() + QPointF(paperGapMm, paperGapMm)) *
                              pixelsPerMm(),
                          placed.rectMm.size() * pixelsPerMm());
    }
    return {};
}

const DesignCanvas::Placed *DesignCanvas::placedAt(const QPointF &widgetPoint) const
{
    const QPointF mm = toMm(widgetPoint);
    // The last drawn is on top: objects before bands, later objects before earlier ones.
    for (auto it = m_placed.crbegin(); it != m_placed.crend(); ++it) {
        // Objects are tested first with half a millimetre of slack on each side, so a thin line
        // stays clickable; bands match only inside their exact rectangle.
        if (!it->band && it->rectMm.adjusted(-0.5, -0.5, 0.5, 0.5).contains(mm))
            return &*it;
    }
    for (auto it = m_placed.crbegin(); it != m_placed.crend(); ++it) {
        if (it->band && it->rectMm.contains(mm))
            return &*it;
    }
    return nullptr;
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient workspace(0, 0, width(), height());
    workspace.setColorAt(0, palette().color(QPalette::Window));
    workspace.setColorAt(1, workspaceEnd);
    painter.fillRect(rect(), workspace);
    // From here the painter's origin is the paper's top-left corner, matching rectMm times
    // pixelsPerMm.
    painter.translate(QPointF(paperGapMm, paperGapMm) * pixelsPerMm());
    paintPaper(painter);
    PagePainter items(painter, pixelsPerMm());
    const Element &root = m_document.root();
    for (const Placed &placed : std::as_const(m_placed)) {
        if (placed.band) {
            paintBand(painter, placed);
            continue;
        }
        const Element *element = elementAt(root, placed.path);
        painter.save();
        // Objects are painted from their band's corner; save and restore undo that shift for the
        // next placement.
        painter.translate(placed.originMm * pixelsPerMm());
        for (const PageItem &item :
             designItems(ReportObject(*element, placed.bandFont), *m_pictures))
            items.paint(item);
        painter.restore();
    }
    // The selection, over everything.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const ElementPath &path : m_document.selection()) {
        const auto found = std::ranges::find_if(
            m_placed, [&](const Placed &placed) { return placed.path == path; });
        // A selected path with no placement on this page gets no frame.
        if (found == m_placed.cend())
            continue;
        const QRectF rect(found->rectMm.topLeft() * pixelsPerMm(),
                          found->rectMm.size() * pixelsPerMm());
        painter.drawRect(rect);
        // Handles are 5 × 5 pixels centred on each corner, whatever the zoom.
        const QSizeF handle(5, 5);
        for (const QPointF &corner :
             {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
            painter.fillRect(QRectF(corner - QPointF(2.5, 2.5), handle),
                             palette().color(QPalette::Highlight));
    }
    if (m_drag && m_drag->rubberBand) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DotLine));
        painter.drawRect(
            QRectF(m_drag->startMm * pixelsPerMm(), m_drag->currentMm * pixelsPerMm()));
    }
}

void DesignCanvas::paintPaper(QPainter &painter) const
{
    const double scale = pixelsPerMm();
    const QRectF paper(QPointF(0, 0), m_paperMm * scale);
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawRect(paper);
    const QRectF body = paper.adjusted(m_marginsMm.left() * scale, m_marginsMm.top() * scale,
                                       -m_marginsMm.right() * scale, -m_marginsMm.bottom() * scale);
    // The grid, as dots, where the eye can still tell them apart.
    if (m_gridMm * scale >= 4) {
        painter.setPen(QPen(QColor(200, 200, 200), 0));
        // Dots start at the body's corner and step by one grid spacing in pixels; the check above
        // skips them below 4 pixels, e.g. a 1 mm grid at 3.78 px/mm.
        for (double x = body.left(); x <= body.right(); x += m_gridMm * scale) {
            for (double y = body.top(); y <= body.bottom(); y += m_gridMm * scale)
                painter.drawPoint(QPointF(x, y));
        }
    }
    painter.setPen(QPen(Qt::lightGray, 0, Qt::DashLine));
    painter.drawRect(body);
}

void DesignCanvas::paintBand(QPainter &painter, const Placed &band) const
{
    const Element *element = elementAt(m_document.root(), band.path);
    const QRectF rect(band.rectMm.topLeft() * pixelsPerMm(), band.rectMm.size() * pixelsPerMm());
    painter.fillRect(rect, QColor(240, 240, 250));
    painter.setPen(QPen(QColor(150, 150, 190), 0));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(QColor(110, 110, 150));
    QFont caption = font();
    // The caption is 80% of the widget's font, never below 6 points.
    caption.setPointSizeF(std::max(6.0, caption.pointSizeF() * 0.8));
    painter.setFont(caption);
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("%1: %2").arg(element->value(u"Name"), element->tag()));
}

double DesignCanvas::snapped(double millimetres) const
{
    // Rounds to the nearest grid multiple: with a 5 mm grid, 7.4 becomes 5 and 7.6 becomes 10.
    return std::round(millimetres / m_gridMm) * m_gridMm;
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    const QPointF mm = toMm(event->position());
    const Placed *hit = placedAt(event->position());
    // Shift or Ctrl toggles the hit path; without them a hit on an unselected item replaces the
    // selection and a hit on a selected one keeps it, so a multi-selection can be dragged.
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    QList<ElementPath> selection = m_document.selection();
    if (!hit) {
        if (!adding)
            selection.clear();
        m_document.setSelection(selection);
        // An empty spot starts a rubber band with drag id 0; only hits take an id from
        // m_nextDragId.
        m_drag = Drag{mm, {}, 0, true, mm};
        return;
    }
    if (adding) {
        if (!selection.removeOne(hit->path))
            selection << hit->path;
    } else if (!selection.contains(hit->path)) {
        selection = {hit->path};
    }
    m_document.setSelection(selection);
    m_drag = Drag{mm, {}, m_nextDragId++, false, mm};
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    m_drag->currentMm = toMm(event->position());
    if (m_drag->rubberBand) {
        update();
        return;
    }
    // The whole offset from the press point is snapped, not each move, so small motions add up
    // until they cross a grid line.
    const QPointF wanted(snapped(m_drag->currentMm.x() - m_drag->startMm.x()),
                         snapped(m_drag->currentMm.y() - m_drag->startMm.y()));
    // Only the part not yet applied is sent: grid 5 mm, pointer 12 mm right of the press, wanted
    // 10, applied 5, so a 5 mm step goes out in pixels.
    const QPointF step = wanted - m_drag->appliedMm;
    if (step.isNull())
        return;
    m_document.moveSelection(
        {units::millimetresToPixels(step.x()), units::millimetresToPixels(step.y())}, m_drag->id);
    m_drag->appliedMm = wanted;
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    if (m_drag->rubberBand) {
        const QRectF area = QRectF(m_drag->startMm, m_drag->currentMm).normalized();
        QList<ElementPath> selection = m_document.selection();
        for (const Placed &placed : std::as_const(m_placed)) {
            // The rubber band adds each object it touches to the existing selection, never a band
            // and never twice, and deselects nothing.
            if (!placed.band && area.intersects(placed.rectMm) && !selection.contains(placed.path))
                selection << placed.path;
        }
        m_document.setSelection(selection);
    }
    m_drag.reset();
    update();
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        m_document.deleteSelection();
        return;
    }
    QPointF direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing selected, arrow keys do nothing and are not passed on.
    if (m_document.selection().isEmpty())
        return;
    // A grid step, or one pixel with Ctrl.
    const double stepPx =
        event->modifiers() & Qt::ControlModifier ? 1 : units::millimetresToPixels(m_gridMm);
    const QPointF delta = direction * stepPx;
    // Shift resizes the selection by the same delta instead of moving it.
    if (event->modifiers() & Qt::ShiftModifier)
        m_document.resizeSelection({delta.x(), delta.y()});
    else
        m_document.moveSelection(delta);
}

} // namespace report
