/*
 * Gives a page's paper layout for paged devices.
 */
#include "preparedreport.h"

#include <QPageSize>

namespace report {

QPageLayout PreparedPage::pageLayout() const
{
    // A 297 x 210 page becomes 210 x 297 paper, turned landscape.
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portraitSize = landscape ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(portraitSize, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, marginsMm,
                       QPageLayout::Millimeter);
}

} // namespace report
