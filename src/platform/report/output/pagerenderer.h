#pragma once

#include "preparedreport.h"

#include <functional>

class QPagedPaintDevice;

namespace report {

// Told before each page of a long job how many pages are done out of how many; returns
// false to cancel the job. An empty callback never cancels.
using ProgressCallback = std::function<bool(int done, int total)>;

enum class RenderResult { Done, Cancelled };

// Paints the pages from index `first` to index `last` (both included, clamped to the
// report) onto a paged device (PDF writer, printer) that is not painting yet, each page on
// a sheet of its own paper and orientation, at the device's resolution. The device's page
// layout is left at the last page's. Throws OutputError when the device cannot paint.
RenderResult renderPages(QPagedPaintDevice &device, const PreparedReport &report, int first,
                         int last, const ProgressCallback &progress = {});

} // namespace report
