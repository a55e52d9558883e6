#pragma once

#include "preparedreport.h"

namespace report {

// A text item of a prepared report: its page and its index among the page's items.
struct TextLocation {
    int page = -1;
    int item = -1;

    bool isValid() const { return page >= 0 && item >= 0; }
    bool operator==(const TextLocation &) const = default;
};

// The first text item after `after` (from the start when `after` is not valid), in page
// order and then painting order, whose visible text contains `needle`; an invalid location when
// none does or the needle is empty. The search does not wrap round: the caller decides
// whether to start again.
TextLocation findText(const PreparedReport &report, const QString &needle,
                      Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive,
                      TextLocation after = {});

// The texts of a page's text items in painting order, one a line: what a copy of a whole
// page puts on the clipboard.
QString pageText(const PreparedPage &page);

} // namespace report
