#pragma once

#include "picturecache.h"
#include "report/output/pageitems.h"
#include "report/template/reportobjects.h"

#include <QList>

namespace report {

// The items of a template's object as the designer draws it in its band: the look the engine
// prints it with, from the band's corner, with what the object shows before any data: a memo's
// text as written (its expressions not evaluated), a picture's own image. Objects whose look
// comes from data or a script (codes, charts, cross-tabs) and kinds the engine does not print
// are a framed box with the object's name and kind, and so is a picture that cannot be decoded
// within the budget of `pictures`, which keeps each decoded picture for the next drawing.
QList<PageItem> designItems(const ReportObject &object, PictureCache &pictures);

} // namespace report
