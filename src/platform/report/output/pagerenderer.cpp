#include "pagerenderer.h"

#include "outputerror.h"
#include "pagepainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace report {

namespace {

// The whole sheet is the painting area: items are placed from the paper's edge, the
// page builder having kept the margins already.
QPageLayout fullSheet(const PreparedPage &page)
{
    QPageLayout layout = page.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

RenderResult renderPages(QPagedPaintDevice &device, const PreparedReport &report, int first,
                         int last, const ProgressCallback &progress)
{
    first = std::max(first, 0);
    last = std::min(last, int(report.pages.size()) - 1);
    const int total = std::max(last - first + 1, 0);
    if (total == 0)
        return RenderResult::Done;

    device.setPageLayout(fullSheet(report.pages.at(first)));
    QPainter painter;
    if (!painter.begin(&device))
        throw OutputError(QStringLiteral("The output device cannot be painted on"));
    // One painter for all the pages, so that a text laid out on one page is reused on the next.
    PagePainter pagePainter(painter, naturalPixelsPerMm(painter));
    for (int index = first; index <= last; ++index) {
        if (progress && !progress(index - first, total)) {
            painter.end();
            return RenderResult::Cancelled;
        }
        const PreparedPage &page = report.pages.at(index);
        if (index > first) {
            device.setPageLayout(fullSheet(page));
            device.newPage();
        }
        pagePainter.paint(page);
    }
    painter.end();
    if (progress)
        progress(total, total);
    return RenderResult::Done;
}

} // namespace report
