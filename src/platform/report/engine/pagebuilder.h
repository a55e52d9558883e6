#pragma once

#include "memotext.h"
#include "picturecache.h"
#include "preparedreport.h"
#include "reportpage.h"
#include "runbudget.h"
#include "value.h"

#include <QPageLayout>
#include <QSet>

#include <functional>
#include <optional>

namespace report {

class ReportHost;
class ViewObject;

struct BuildOptions {
    // Asked every RunBudget::checkIntervalMs or so while the run works, between records and
    // within a script's loops alike, with the number of records walked so far; returns false
    // to cancel. Empty: never cancels.
    std::function<bool(int recordsDone)> progress;
    // Paper and margins chosen in page setup, for every report page; none: the template's.
    std::optional<QPageLayout> layout;
    // A run that reaches this many pages stops with a message: a template whose bands start
    // page after page, or more data than anyone reads, would otherwise fill the memory.
    int maxPages = defaultMaxPages;
    // What the run may spend; see RunBudget.
    RunLimits limits;

    static constexpr int defaultMaxPages = 20000;
};

// How an object moves when one above it in its band stretches (see PageBuilder).
enum class ShiftMode { Always, WhenOverlapped, Never };

// Builds the pages of a template's report pages through a ReportHost: the bands in order
// (report title, page header and footer on every page, each master data band once per
// record of its source with its header, footer, group headers and footers and the detail
// bands under it, the report summary, child bands), a page break before a band that does not
// fit, memos that stretch their band (moving the objects below them down), the totals memos show
// (AggregateTotals), and the system variables. A template that shows TotalPages# in memo texts
// alone is built once, the count filled in at the end; one that reads it elsewhere (or asks for
// two passes) is built twice, the second time knowing the count (see pagecount.h). A band taller
// than the room under the page header prints on a page of its own, cut at the page footer.
//
// Each band's and object's OnBeforePrint and OnAfterPrint handlers run as they print; a
// script error or a failing query or expression throws ReportError, with nothing built, and
// so does a paper without room to print on. The records walked, the pages' texts and the
// pictures decoded are spent from the run's budget, whose message ends the run when one is
// spent.
class PageBuilder {
public:
    PageBuilder(ReportHost &host, RunBudget &budget, BuildOptions options);
    ~PageBuilder();
    PageBuilder(const PageBuilder &) = delete;
    PageBuilder &operator=(const PageBuilder &) = delete;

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
        bool suppressRepeated = false;
        QList<MemoHighlight> highlights;
        std::optional<ReportGradient> gradient; // under the text
        bool showsPageCount = false;            // names TotalPages
    };

    // One pass, or a pass that counts the pages and one that prints them (see pagecount.h).
    PreparedReport buildPasses();
    PreparedReport buildPass();
    void buildPage(const ReportPage &page);
    void checkPaper(const ReportPage &page) const;
    // Puts laid-out items on the current page, held against the budget.
    void place(QList<PageItem> items, QPointF offset);
    [[noreturn]] void budgetSpent() const;
    void startPage(bool firstOfReportPage);
    void finishPage(bool last);
    void newPage();
    // A band that allows a split and does not fit: places what fits above the page's end
    // (cut above any object the end would cross), starts a page and gives the rest.
    BandLayout splitAtPageEnd(BandLayout layout);
    // A band that keeps its child starts a page when the two do not fit on this one.
    void startPageForChild(const Band &band);
    // The overlay band on the finished page (a watermark).
    void printOverlay();
    // A record of a data band printed in several columns (labels three across): records go
    // left to right, and the next line starts below the tallest record of the line, once the
    // line is full or another band prints.
    void placeInColumn(const Band &band, BandLayout layout);
    void endColumnLine();
    // Prints a band and the chain of child bands that follows it. True when one of them added
    // an entry to the outline: what prints under it goes a level deeper.
    bool printBand(const Band &band);
    struct PrintedBand {
        bool outlined = false;
        bool childFollows = false;
    };
    // Prints one band alone.
    PrintedBand printSingleBand(const Band &band);
    // The band that follows a band: its child, as the template or a script sets it.
    std::optional<Band> childOf(const Band &band);
    bool addOutlineEntry(const Band &band);
    void printDataNode(const BandTree::DataNode &node);
    // `outlined` says which of the node's open groups have an outline entry.
    void printGroupChanges(const BandTree::DataNode &node, QList<Value> &conditions,
                           QList<bool> &outlined, bool first, bool last);
    // The level of the next outline entry: the one the node started at, one deeper for each
    // group open with an entry.
    void setOutlineLevel(int nodeLevel, const QList<bool> &outlined, qsizetype groups);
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

    // Moves the objects of a band that have an Align where it puts them, once per run.
    void placeAligned(const Band &band);
    // A memo's text, or nothing when it is the text the memo printed last (SuppressRepeated).
    QString unlessRepeated(const Element &memo, const QString &text);
    // Gives a memo's item the look of the highlights whose condition holds; false when one
    // of them hides the memo.
    bool highlight(const ReportObject &memo, const QList<MemoHighlight> &highlights,
                   const ReportFont &font, TextItem &item);
    // What a picture object shows: its field's picture, its linked file's or its own.
    QImage pictureOf(const Picture &picture);
    const MemoSettings &memoSettings(const ReportObject &object);
    // The QFont a template font prints in, made once: making one from a family name was a
    // good part of a memo's cost, and a report's memos share a handful of fonts.
    const QFont &qFont(const ReportFont &font);
    const Placement &placement(const ReportObject &object);
    // Where an object is in its band: where a script moved it, else its placement.
    QRectF boxOf(const ReportObject &object);
    double bottomLimit() const;
    const Band &bandAt(int index) const;

    ReportHost &m_host;
    RunBudget &m_budget;
    BuildOptions m_options;
    PreparedReport m_report;
    qint64 m_pagesHeld = 0; // the bytes of this pass's pages
    PictureCache m_pictures;

    // The report page being built.
    std::optional<BandTree> m_tree;
    std::optional<ReportPage> m_page;
    QSizeF m_paperMm;
    QMarginsF m_marginsMm;
    PreparedPage m_current;
    double m_y = 0;         // the next band's top, from the paper's top edge
    double m_bodyTop = 0;   // below the page header: a page with nothing under it takes any band
    QList<int> m_reprinted; // headers printed again at the top of each new page
    int m_outlineLevel = 0; // of the next outline entry
    struct ColumnLine {
        const Element *band = nullptr;
        int column = 0;      // of the next record
        double heightMm = 0; // of the tallest record so far
    };
    std::optional<ColumnLine> m_columnLine; // the line of records being filled
    bool m_startingPage = false; // Engine.NewPage in a page header would start pages forever
    QHash<const Element *, MemoSettings> m_memoSettings;
    QHash<const Element *, Placement> m_placements;
    QSet<const Element *> m_alignedBands;
    QHash<const Element *, QString> m_lastTexts; // SuppressRepeated memos' last texts
    struct FontKey {
        QString name;
        int height = 0;
        int style = 0;

        bool operator==(const FontKey &) const = default;
        friend size_t qHash(const FontKey &key, size_t seed)
        {
            return qHashMulti(seed, key.name, key.height, key.style);
        }
    };
    QHash<FontKey, QFont> m_qFonts;
    // Scripts may change fonts row by row; the fonts met before are forgotten past this.
    static constexpr qsizetype maxQFonts = 256;
};

} // namespace report
