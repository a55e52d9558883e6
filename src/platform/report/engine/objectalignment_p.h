#pragma once

#include "report/template/reportobjects.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace report {

struct AlignedObject {
    ObjectAlign align = ObjectAlign::None;
    QRectF box; // as the template places it, in the band
};

// Where a band's objects go under their Align, in a band of `bandSize`, in the order given.
// Left-aligned objects line up from the band's left edge in the order of their Left, right-
// aligned ones from its right edge, bottom-aligned ones stack up from its bottom; Width takes
// the width between those, Client all the room they leave, and Center centres an object in
// the band. Objects without an Align stay where they are.
QList<QRectF> alignObjects(QSizeF bandSize, const QList<AlignedObject> &objects);

} // namespace report
