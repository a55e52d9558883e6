#pragma once

#include "preparedreport.h"
#include "textblock.h"

class QPainter;

namespace report {

// Paints prepared pages onto any painter: a widget's or an image's for the screen, a
// printer's, a PDF writer's. The same code draws every one, so what is printed is what
// was previewed.
//
// Geometry is turned into device pixels here (not through a scaling transform), so fonts
// are sized for the device the painter is on and text stays text in a PDF. The painter's
// own transform is kept: a caller translates it to put the page where it wants.
class PagePainter {
public:
    // `pixelsPerMm`: how many of the painter's pixels make one millimetre; 100 % on a
    // device is its logical dots per inch / 25.4.
    PagePainter(QPainter &painter, double pixelsPerMm);

    // Draws the page's items in order, with the paper's top-left corner at the painter's
    // origin. Draws no paper background: a paged device has its own, the preview paints one.
    void paint(const PreparedPage &page);
    void paint(const PageItem &item);

    // The device rectangle of a box in millimetres.
    QRectF toDevice(const QRectF &rectMm) const;

private:
    void paintText(const TextItem &text);
    void paintLine(const LineItem &line);
    void paintShape(const ShapeItem &shape);
    void paintPolygon(const PolygonItem &polygon);
    void paintPicture(const PictureItem &picture);
    void paintFrame(const QRectF &rect, const Frame &frame);
    QPen pen(const Stroke &stroke) const;
    QFont deviceFont(const QFont &font) const;

    QPainter &m_painter;
    double m_pixelsPerMm;
    TextBlockCache m_textBlocks;
};

// Device pixels for one millimetre at 100 % on the painter's device.
double naturalPixelsPerMm(const QPainter &painter);

} // namespace report
