#pragma once

#include "report/output/pageitems.h"
#include "report/template/appearance.h"
#include "report/template/reportobjects.h"

#include <QLineF>

// How a template's objects look as page items: the builder's and the designer's alike.
namespace report {

double mm(double pixels);
Frame frameOf(const ReportFrame &frame);
// A box painted with a gradient, under what an object draws in it.
ShapeItem gradientBox(const QRectF &boxMm, const ReportGradient &gradient);
void translate(PageItem &item, QPointF offset);

// A memo's box at `boxMm` with its alignment, wrapping, padding, frame and rotation; its text,
// font, colour and fill are the caller's.
TextItem memoBox(const Memo &memo, const QRectF &boxMm);
// A line between two points in the template's pixels, as its frame draws it.
LineItem lineItem(const Line &line, const QLineF &pixels);
// A shape in its box, filled with `fill` (or its gradient); a diagonal is a line.
PageItem shapeItem(const Shape &shape, const QRectF &boxMm, const QColor &fill);
PictureItem pictureItem(const Picture &picture, const QRectF &boxMm, const QImage &image);

} // namespace report
