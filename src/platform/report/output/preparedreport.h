#pragma once

#include "pageitems.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

namespace report {

// One page as it prints: its paper, its margins and its items in painting order (later
// items are drawn over earlier ones).
struct PreparedPage {
    // The sides a paper may have: what is outside is no paper but a fault of its source.
    static constexpr double minSideMm = 1;
    static constexpr double maxSideMm = 10000;

    QSizeF sizeMm{210, 297}; // as the page is seen: wider than high means landscape
    QMarginsF marginsMm;     // where the page builder kept out of; items are not clipped to them
    QList<PageItem> items;

    // Paper, orientation and margins for a paged device (printer, PDF writer).
    QPageLayout pageLayout() const;

    bool operator==(const PreparedPage &) const = default;
};

// An entry of the report's outline: a title that leads to a place in the pages.
struct OutlineEntry {
    QString title;
    int level = 0; // 0 for the top level, one more for each level below
    int page = 0;  // index into PreparedReport::pages
    double topMm = 0;

    bool operator==(const OutlineEntry &) const = default;
};

// The output of building a report: what the preview shows, prints, exports and saves.
// A plain value; an empty report (no pages) is valid everywhere.
struct PreparedReport {
    QString title;
    QList<PreparedPage> pages;
    QList<OutlineEntry> outline;

    bool operator==(const PreparedReport &) const = default;
};

} // namespace report
