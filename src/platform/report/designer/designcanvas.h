#pragma once

#include "elementpath.h"

#include "report/engine/picturecache.h"
#include "report/script/runbudget.h"
#include "report/template/appearance.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace report {

class DesignDocument;

// The designer's drawing of one report page: the paper at its size with its margins and a
// grid, the bands at their designer places with their names and kinds, and their objects as
// the engine prints them (designItems, painted by the preview's PagePainter). A click selects
// what is under it (Shift or Ctrl adds or takes it away), a drag moves the selection by steps
// of the grid and undoes in one, a drag from an empty place selects what its rectangle
// touches; the arrow keys move the selection by a grid step (Ctrl: one pixel; Shift: resize),
// Delete removes it. Objects move within their band's coordinates; bands only up and down.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignDocument &document, QWidget *parent = nullptr);

    // The report page drawn; none: the first report page of the template.
    void setPage(const ElementPath &page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The grid's step in millimetres, which moves snap to.
    double gridMm() const { return m_gridMm; }
    void setGridMm(double gridMm);

    // Where an element is drawn, in the widget's pixels; empty when it is not on this page.
    QRectF widgetRect(const ElementPath &path) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A band or an object as drawn, in millimetres from the paper's corner; objects after
    // their band, and in each band in painting order.
    struct Placed {
        ElementPath path;
        QRectF rectMm;
        bool band = false;
        QPointF originMm;    // of what it is drawn in: the paper's corner for a band, its band's
        ReportFont bandFont; // what an object's font follows
    };
    void relayout();
    double pixelsPerMm() const;
    QPointF toMm(const QPointF &widgetPoint) const;
    const Placed *placedAt(const QPointF &widgetPoint) const;
    void paintPaper(QPainter &painter) const;
    void paintBand(QPainter &painter, const Placed &band) const;
    double snapped(double millimetres) const;

    DesignDocument &m_document;
    std::optional<ElementPath> m_page;
    QList<Placed> m_placed;
    QSizeF m_paperMm;
    QMarginsF m_marginsMm;
    double m_zoom = 1;
    double m_gridMm = 2.5;
    RunBudget m_budget; // what decoding the template's pictures may take
    // Made again after each edit: it knows pictures by their elements, which edits move.
    std::unique_ptr<PictureCache> m_pictures;

    struct Drag {
        QPointF startMm;
        QPointF appliedMm; // how far the selection has moved so far
        int id = 0;
        bool rubberBand = false;
        QPointF currentMm;
    };
    std::optional<Drag> m_drag;
    int m_nextDragId = 1;
};

} // namespace report
