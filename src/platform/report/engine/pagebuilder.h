#pragma once

#include "pagination.h"
#include "picturecache.h"
#include "report/output/preparedreport.h"
#include "report/script/memotext.h"
#include "report/script/runbudget.h"
#include "report/script/value.h"
#include "report/template/reportpage.h"

#include <QPageLayout>
#include <QSet>

#include <functional>
#include <optional>

namespace report {

class BuildHost;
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

// Builds the pages of a template's report pages through its BuildHost (the report's host):
// the bands in order (report title, page header and footer on every page, each master data
// band once per record of its source with its header, footer, group headers and footers and
// the detail bands under it, the report summary, child bands, subreports), a page break before
// a band that does not fit (Pagination), memos that stretch their band (moving the objects
// below them down), the totals memos show (AggregateTotals), and the system variables. A
// template that shows TotalPages# in memo texts alone is built once, the count filled in at
// the end; one that reads it elsewhere (or asks for two passes) is built twice, the second
// time knowing the count (see pagecount.h). A band taller than the room under the page header
// prints on a page of its own, cut at the page footer.
//
// Each band's and object's OnBeforePrint and OnAfterPrint handlers run as they print; a
// script error or a failing query or expression throws ReportError, with nothing built, and
// so does a paper without room to print on. The records walked, the pages' texts and the
// pictures decoded are spent from the run's budget, whose message ends the run when one is
// spent.
class PageBuilder {
public:
    PageBuilder(BuildHost &host, RunBudget &budget, BuildOptions options);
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
    // Prints a band of the page's foot with its bottom at `bottomMm`; answers its height.
    double printAtFoot(const Band &band, double bottomMm);
    // The height of the bands at the page's foot, which the others stay above.
    double heightAtFoot() const;
    QMarginsF margins() const;
    void newPage();
    // A band does not fit: the next page, with the block kept together it ends, if any.
    void breakPage();
    // A band that allows a split and does not fit: places what fits above the page's end
    // (cut above any object the end would cross), starts a page and gives the rest.
    BandLayout splitAtPageEnd(BandLayout layout);
    // A band that keeps its child starts a page when the two do not fit on this one.
    void startPageForChild(const Band &band);
    // The overlay band on the finished page (a watermark).
    void printOverlay();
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
    // The data bands of the tree being walked: the page's or a subreport's.
    void printDataBands();
    void printDataNode(const BandTree::DataNode &node);
    // A report page a subreport prints (TfrxSubreport Page="Page2"): its title, its data
    // bands and its summary, where the subreport sits in its band.
    struct SubreportPage {
        ReportPage page;
        BandTree tree;
    };
    // The pages the subreports of a tree print, and theirs in turn; a page that a subreport
    // inside it prints again is refused. `within`: the pages being searched.
    void findSubreportPages(const BandTree &tree, QList<const Element *> &within);
    // The subreports of a band that printed at `topMm`, side by side; the next band goes
    // below the band and all of them.
    void printSubreports(const Band &band, double topMm);
    void printSubreport(const SubreportPage &subreport, double indentMm);
    // Prints a header; one that asks prints again at the top of each new page until
    // stopReprinting(), when its data or group ends.
    bool printHeader(const Band &header);
    void stopReprinting(const Band &header);
    // The groups of a data band open at a record, outermost first.
    struct OpenGroups {
        QList<Value> conditions;                        // their conditions' values
        QList<bool> outlined;                           // whether each has an outline entry
        QList<std::optional<Pagination::KeepId>> keeps; // the blocks of those kept together
    };
    void printGroupChanges(const BandTree::DataNode &node, OpenGroups &groups, bool first,
                           bool last);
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
    const Band &bandAt(int index) const;

    BuildHost &m_host;
    RunBudget &m_budget;
    BuildOptions m_options;
    PreparedReport m_report;
    qint64 m_pagesHeld = 0; // the bytes of this pass's pages
    PictureCache m_pictures;

    // The report page being built.
    std::optional<BandTree> m_tree;
    std::optional<ReportPage> m_page;
    const BandTree *m_walked = nullptr; // whose bands print: the page's or a subreport's
    double m_indentMm = 0;              // of a subreport's bands, from the left margin
    QSet<QString> m_subreportTargets;   // the pages subreports print, by lower-case name
    QHash<const Element *, std::shared_ptr<SubreportPage>> m_subreportPages; // by subreport;
    // their totals are found with each page's
    std::optional<Pagination> m_pagination;
    PreparedPage m_current;
    struct Reprinted {
        Band band;
        double indentMm = 0;
        int sheet = 0;           // where it printed first: a block carried over brings it
        qsizetype firstItem = 0; // along, so it is not printed again above the block
    };
    QList<Reprinted> m_reprinted; // headers printed again at the top of each new page
    int m_outlineLevel = 0;       // of the next outline entry
    bool m_startingPage = false;  // Engine.NewPage in a page header would start pages forever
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
