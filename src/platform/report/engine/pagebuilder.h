#pragma once

#include "memotext.h"
#include "preparedreport.h"
#include "reportpage.h"
#include "value.h"

#include <QPageLayout>

#include <functional>
#include <optional>

namespace report {

class ReportHost;
class ViewObject;

struct BuildOptions {
    // Told after every record printed, with the number of records done so far; returns false
    // to cancel. Empty: never cancels.
    std::function<bool(int recordsDone)> progress;
    // Paper and margins chosen in page setup, for every report page; none: the template's.
    std::optional<QPageLayout> layout;
    // A run that reaches this many pages stops with a message: a template whose bands start
    // page after page, or more data than anyone reads, would otherwise fill the memory.
    int maxPages = defaultMaxPages;

    static constexpr int defaultMaxPages = 20000;
};

// How an object moves when one above it in its band stretches (see PageBuilder).
enum class ShiftMode { Always, WhenOverlapped, Never };

// Builds the pages of a template's report pages through a ReportHost: the bands in order
// (report title, page header and footer on every page, each master data band once per
// record of its source with its header, footer, group headers and footers and the detail
// bands under it, the report summary, child bands), a page break before a band that does not
// fit, memos that stretch their band (moving the objects below them down), the totals memos show
// (AggregateTotals), and the system variables. A template that names TotalPages# (or asks for two
// passes) is built twice, the second time knowing the count. A band taller than the room under the
// page header prints on a page of its own, cut at the page footer.
//
// Each band's and object's OnBeforePrint and OnAfterPrint handlers run as they print; a
// script error or a failing query or expression throws ReportError, with nothing built.
class PageBuilder {
public:
    PageBuilder(ReportHost &host, BuildOptions options);

    // The pages; nullopt when the progress callback cancelled.
    std::optional<PreparedReport> build();

private:
    struct BandLayout {
        QList<PageItem> items; // relative to the band's top-left corner
        double heightMm = 0;
    };
    struct Cancelled {};
    // What a memo's template says, read once per run: the template does not change while the
    // pages are built, and reading its attributes again for every row was a good part of the
    // build's time.
    struct MemoSettings {
        TextItem item;            // box, alignment, wrapping, padding, frame and rotation
        QString text;             // the template's text, with '\n' line breaks
        bool stretchable = false; // its own stretch mode; the band decides as well
        bool allowExpressions = true;
        QString boundField; // what an empty text shows: the memo's field, if it names one
        MemoTextOptions options;
    };

    PreparedReport buildPass();
    void buildPage(const ReportPage &page);
    void startPage(bool firstOfReportPage);
    void finishPage(bool last);
    void newPage();
    // Prints a band and the chain of child bands that follows it.
    void printBand(const Band &band);
    // Prints one band alone; answers whether its child band follows.
    bool printSingleBand(const Band &band);
    void printDataNode(const BandTree::DataNode &node);
    void printGroupChanges(const BandTree::DataNode &node, QList<Value> &conditions, bool first,
                           bool last);
    BandLayout layoutBand(const Band &band, const ViewObject &bandView);
    // `band` is none for an object placed on the page itself. Answers how much taller than
    // its box a memo grew to hold its text.
    double addObject(const ReportObject &object, const std::optional<Band> &band,
                     BandLayout &layout);
    // Where the template puts an object and how it moves, read once per run as well.
    struct Placement {
        QRectF boxMm;
        ShiftMode shift = ShiftMode::Always;
    };

    const MemoSettings &memoSettings(const ReportObject &object);
    const Placement &placement(const ReportObject &object);
    double bottomLimit() const;
    const Band &bandAt(int index) const;

    ReportHost &m_host;
    BuildOptions m_options;
    PreparedReport m_report;
    int m_records = 0;

    // The report page being built.
    std::optional<BandTree> m_tree;
    std::optional<ReportPage> m_page;
    QSizeF m_paperMm;
    QMarginsF m_marginsMm;
    PreparedPage m_current;
    double m_y = 0;         // the next band's top, from the paper's top edge
    double m_bodyTop = 0;   // below the page header: a page with nothing under it takes any band
    QList<int> m_reprinted; // headers printed again at the top of each new page
    bool m_startingPage = false; // Engine.NewPage in a page header would start pages forever
    QHash<const Element *, MemoSettings> m_memoSettings;
    QHash<const Element *, Placement> m_placements;
};

} // namespace report
