/*
 * Draws one prepared page as white paper with a small shadow, set in by `border` pixels and scaled
 * from millimetres to pixels by the zoom and the screen's logical DPI, and turns left clicks back
 * into text items. setPage and setZoom resize the widget to the paper plus its margin, so the
 * scroll area around it scrolls over the whole page. The found and selected marks are translucent
 * fills over each item's bounds, drawn after the page. The page is only pointed to, so every paint
 * and click reads the owner's current data.
 */
#include "pageview_p.h"

#include "report/output/pagepainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace report {

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setPage(const PreparedPage *page)
{
    m_page = page;
    // A new page has other items, so indices kept from the old page would mark unrelated items or
    // point past the list; both marks are cleared.
    m_foundItem = -1;
    m_selectedItem = -1;
    updateSize();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
}

void PageView::setFoundItem(int item)
{
    m_foundItem = item;
    update();
}

void PageView::setSelectedItem(int item)
{
    m_selectedItem = item;
    update();
}

double PageView::pixelsPerMm() const
{
    // 25.4 mm to the inch: at zoom 1 and 96 dpi one millimetre is about 3.78 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

QSizeF PageView::paperSize(double zoom) const
{
    // For example, a page 210 mm wide at zoom 1 and 96 dpi is 210 * 96 / 25.4 ≈ 793.7 pixels wide.
    return m_page ? m_page->sizeMm * zoom * logicalDpiX() / 25.4 : QSizeF();
}

QSize PageView::sizeHint() const
{
    return paperSize(m_zoom).toSize() + QSize(2 * border, 2 * border);
}

void PageView::updateSize()
{
    // The scroll area takes the widget's own size as its scroll range, so the widget is resized
    // and not just given a new hint.
    resize(sizeHint());
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    if (!m_page)
        return;
    QPainter painter(this);
    const QRectF paper(QPointF(border, border), paperSize(m_zoom));
    // The shadow is drawn first and offset 3 pixels; the paper then covers all of it but a strip
    // to the right and below.
    painter.fillRect(paper.translated(3, 3), palette().shadow());
    painter.fillRect(paper, Qt::white);
    painter.save();
    // PagePainter paints from the paper's corner; restoring afterwards puts the marks back in
    // widget coordinates, which itemRect returns.
    painter.translate(paper.topLeft());
    PagePainter(painter, pixelsPerMm()).paint(*m_page);
    painter.restore();
    mark(painter, m_foundItem, QColor(255, 200, 0, 90));
    mark(painter, m_selectedItem, QColor(0, 120, 215, 70));
}

bool PageView::isItem(int item) const
{
    return m_page && item >= 0 && item < m_page->items.size();
}

QRectF PageView::itemRect(int item) const
{
    if (!isItem(item))
        return {};
    const QRectF rectMm = boundsMm(m_page->items.at(item));
    return QRectF(rectMm.topLeft() * pixelsPerMm() + QPointF(border, border),
                  rectMm.size() * pixelsPerMm());
}

void PageView::mark(QPainter &painter, int item, const QColor &colour) const
{
    // Grown by a pixel on each side so the mark also covers the item's edges.
    if (isItem(item))
        painter.fillRect(itemRect(item).adjusted(-1, -1, 1, 1), colour);
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    if (!m_page || event->button() != Qt::LeftButton)
        return;
    // The inverse of itemRect: the click in widget pixels becomes millimetres on the page.
    const QPointF atMm = (event->position() - QPointF(border, border)) / pixelsPerMm();
    // The topmost item is the last painted.
    for (qsizetype item = m_page->items.size() - 1; item >= 0; --item) {
        const PageItem &candidate = m_page->items.at(item);
        // Items that are not text are skipped, so a text still gets the click when a picture lies
        // over it.
        if (std::holds_alternative<TextItem>(candidate) && boundsMm(candidate).contains(atMm)) {
            emit textClicked(int(item));
            return;
        }
    }
    // A click beside every text sends -1, so the receiver can clear its selection.
    emit textClicked(-1);
}

} // namespace report
