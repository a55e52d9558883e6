#pragma once

#include "report/output/pagerenderer.h"

class QPrinter;

namespace report {

// Prints through the same painter as the screen and the PDF, at the printer's resolution,
// each page on its own paper. The printer's range decides the pages: all of them, from one
// page to another, or `currentPage` (an index) when the user chose the current page.
RenderResult printReport(QPrinter &printer, const PreparedReport &report, int currentPage,
                         const ProgressCallback &progress = {});

} // namespace report
