#include "reportprinter_p.h"

#include <QPrinter>

namespace report {

RenderResult printReport(QPrinter &printer, const PreparedReport &report, int currentPage,
                         const ProgressCallback &progress)
{
    int first = 0;
    int last = int(report.pages.size()) - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
        break;
    case QPrinter::CurrentPage:
        first = last = currentPage;
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    // Items are placed from the paper's edge; the page layout carries no margins.
    printer.setFullPage(true);
    return renderPages(printer, report, first, last, progress);
}

} // namespace report
