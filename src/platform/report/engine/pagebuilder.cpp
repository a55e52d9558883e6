#include "pagebuilder.h"

#include "aggregatetotals_p.h"
#include "barcodeobject_p.h"
#include "buildhost_p.h"
#include "chartobject_p.h"
#include "crosstabobject_p.h"
#include "linkedpicture_p.h"
#include "memodisplayformat_p.h"
#include "objectalignment_p.h"
#include "objectitems_p.h"
#include "pagecount_p.h"
#include "report/output/textblock.h"
#include "report/template/reporttemplate.h"
#include "report/template/units.h"
#include "reportdatasource.h"
#include "reporterror.h"
#include "viewobject_p.h"

#include <QImage>
#include <QScopedValueRollback>

#include <cmath>

namespace report {

namespace {

ShiftMode shiftModeOf(const ReportObject &object)
{
    const QString mode = object.element().value(u"ShiftMode");
    if (mode.compare(u"smWhenOverlapped", Qt::CaseInsensitive) == 0)
        return ShiftMode::WhenOverlapped;
    if (mode.compare(u"smDontShift", Qt::CaseInsensitive) == 0)
        return ShiftMode::Never;
    return ShiftMode::Always;
}

// An object of a band as laid out: where the template put it, how much it grew, how far the
// growth of the objects above it moves it down, and its items in the band's layout.
struct PlacedObject {
    QRectF boxMm;
    ShiftMode mode = ShiftMode::Always;
    double grownMm = 0;
    double shiftMm = 0;
    qsizetype firstItem = 0;
    qsizetype endItem = 0;

    double bottomMm() const { return boxMm.bottom() + shiftMm + grownMm; }
};

// Objects below one that stretched move down with it, as a reader expects the second of two
// long texts to follow the first: always (an object wholly below a growing one, in the same
// columns, moves by the growth), when overlapped (only as far as the growing one reaches into
// it) or never.
void shiftBelowStretched(QList<PlacedObject> &objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto &a, const auto &b) { return a.boxMm.top() < b.boxMm.top(); });
    for (qsizetype i = 0; i < objects.size(); ++i) {
        PlacedObject &below = objects[i];
        if (below.mode == ShiftMode::Never)
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            const PlacedObject &above = objects.at(j);
            const bool sameColumns = above.boxMm.left() < below.boxMm.right() &&
                                     below.boxMm.left() < above.boxMm.right();
            if (!sameColumns || above.boxMm.top() >= below.boxMm.top())
                continue;
            if (below.mode == ShiftMode::WhenOverlapped) {
                const double reachedFrom = std::max(below.boxMm.top(), above.boxMm.bottom());
                below.shiftMm = std::max(below.shiftMm, above.bottomMm() - reachedFrom);
            } else if (above.boxMm.bottom() <= below.boxMm.top() + 0.01) {
                below.shiftMm = std::max(below.shiftMm, above.shiftMm + above.grownMm);
            }
        }
    }
}

// Cuts what lies below `bottom` off items placed from the top of their band.
QList<PageItem> cutBelow(QList<PageItem> items, double bottom)
{
    QList<PageItem> kept;
    for (PageItem &item : items) {
        const bool keep = std::visit(
            [&](auto &concrete) {
                using T = std::decay_t<decltype(concrete)>;
                if constexpr (std::is_same_v<T, LineItem>) {
                    QPointF &upper =
                        concrete.fromMm.y() <= concrete.toMm.y() ? concrete.fromMm : concrete.toMm;
                    QPointF &lower = &upper == &concrete.fromMm ? concrete.toMm : concrete.fromMm;
                    if (upper.y() >= bottom)
                        return false;
                    if (lower.y() > bottom) {
                        const double part = (bottom - upper.y()) / (lower.y() - upper.y());
                        lower = upper + (lower - upper) * part;
                    }
                    return true;
                } else if constexpr (std::is_same_v<T, PolygonItem>) {
                    // A figure is not cut: it prints whole when it starts above the cut.
                    return concrete.pointsMm.boundingRect().top() < bottom;
                } else {
                    if (concrete.rectMm.top() >= bottom)
                        return false;
                    concrete.rectMm.setBottom(std::min(concrete.rectMm.bottom(), bottom));
                    return true;
                }
            },
            item);
        if (keep)
            kept << std::move(item);
    }
    return kept;
}

// What an item keeps alive on a page: itself and its text. A picture's pixels are shared
// between the items that show it and held by the picture cache.
qint64 heldBytes(const PageItem &item)
{
    qint64 bytes = sizeof(PageItem);
    if (const auto *text = std::get_if<TextItem>(&item))
        bytes += text->text.size() * qint64(sizeof(QChar));
    else if (const auto *polygon = std::get_if<PolygonItem>(&item))
        bytes += polygon->pointsMm.size() * qint64(sizeof(QPointF));
    return bytes;
}

// The pages that subreports print, by lower-case name: they print there, not on their own.
QSet<QString> subreportTargets(const ReportTemplate &reportTemplate)
{
    QSet<QString> names;
    for (const ReportPage &page : reportTemplate.reportPages()) {
        for (const Band &band : page.bands()) {
            for (const ReportObject &object : band.objects()) {
                if (object.kind() == ObjectKind::Subreport)
                    names.insert(object.element().value(u"Page").toLower());
            }
        }
    }
    return names;
}

} // namespace

PageBuilder::PageBuilder(BuildHost &host, RunBudget &budget, BuildOptions options)
    : m_host(host)
    , m_budget(budget)
    , m_options(std::move(options))
    , m_pictures(budget)
{
}

PageBuilder::~PageBuilder()
{
    m_budget.release(m_pagesHeld);
}

void PageBuilder::budgetSpent() const
{
    if (m_budget.stoppedFromOutside())
        throw Cancelled{};
    throw ReportError(m_budget.message());
}

std::optional<PreparedReport> PageBuilder::build()
{
    const ReportTemplate &reportTemplate = m_host.reportTemplate();
    m_subreportTargets = subreportTargets(reportTemplate);
    // Every page's, found before the first band: a page that a subreport inside it prints
    // again is refused, even where no printed page reaches it.
    for (const ReportPage &page : reportTemplate.reportPages()) {
        QList<const Element *> within{&page.element()};
        findSubreportPages(BandTree(page), within);
    }
    try {
        m_host.beginRun();
        PreparedReport report = buildPasses();
        m_host.endRun();
        return report;
    } catch (const Cancelled &) {
        m_host.endRun();
        return std::nullopt;
    } catch (...) {
        m_host.endRun();
        throw;
    }
}

PreparedReport PageBuilder::buildPasses()
{
    BuildState &state = m_host.buildState();
    state.totalPages = 0;
    state.finalPass = true;
    if (!needsCountingPass(m_host.reportTemplate())) {
        const QScopedValueRollback pending(state.pageCountPending, true);
        state.pageCountMarksGiven = 0;
        state.pageCountReadEarly = false;
        PreparedReport report = buildPass();
        if (!state.pageCountReadEarly) {
            if (state.pageCountMarksGiven > 0)
                fillPageCount(report);
            return report;
        }
        // Read where the template does not show it (a text a script put together): the
        // pages are counted first after all.
    }
    state.finalPass = false;
    state.totalPages = int(buildPass().pages.size());
    state.finalPass = true;
    return buildPass();
}

PreparedReport PageBuilder::buildPass()
{
    m_report = PreparedReport{};
    m_report.title = m_host.reportTemplate().root().value(u"ReportOptions.Name");
    m_outlineLevel = 0;
    m_budget.release(std::exchange(m_pagesHeld, 0)); // the pages of the pass before are gone
    m_host.buildState().page = 0;
    for (const ReportPage &page : m_host.reportTemplate().reportPages()) {
        // A page a subreport prints is printed there, not on its own.
        if (page.isVisible() && !m_subreportTargets.contains(page.name().toLower()))
            buildPage(page);
    }
    return std::move(m_report);
}

const Band &PageBuilder::bandAt(int index) const
{
    return m_walked->bands().at(index);
}

void PageBuilder::buildPage(const ReportPage &page)
{
    m_page.emplace(page);
    m_tree.emplace(page);
    m_walked = &*m_tree;
    m_indentMm = 0;
    m_reprinted.clear();
    m_host.totals().prepare(*m_tree);
    for (const auto &subreport : std::as_const(m_subreportPages))
        m_host.totals().include(subreport->tree);
    if (m_options.layout)
        m_pagination.emplace(m_options.layout->fullRect(QPageLayout::Millimeter).size(),
                             m_options.layout->margins(QPageLayout::Millimeter));
    else
        m_pagination.emplace(page.paperSizeMm(), page.marginsMm());
    checkPaper(page);
    m_host.fire(page.element(), u"OnBeforePrint");
    startPage(true);
    printDataBands();
    if (const auto summary = m_tree->first(BandKind::ReportSummary))
        printBand(*summary);
    finishPage(true);
    m_host.fire(page.element(), u"OnAfterPrint");
}

// A paper that is no paper would print blank pages, or none, and call it done.
void PageBuilder::checkPaper(const ReportPage &page) const
{
    const QSizeF paper = m_pagination->paperMm();
    const auto side = [](double mm) {
        return std::isfinite(mm) && mm >= PreparedPage::minSideMm && mm <= PreparedPage::maxSideMm;
    };
    if (!side(paper.width()) || !side(paper.height()))
        throw ReportError(QStringLiteral("%1: the paper size %2 x %3 mm is not a paper size")
                              .arg(page.name())
                              .arg(paper.width())
                              .arg(paper.height()));
    const QMarginsF m = m_pagination->marginsMm();
    const bool marginsFinite = std::isfinite(m.left()) && std::isfinite(m.top()) &&
                               std::isfinite(m.right()) && std::isfinite(m.bottom());
    if (!marginsFinite || m.left() + m.right() >= paper.width() ||
        m.top() + m.bottom() >= paper.height())
        throw ReportError(
            QStringLiteral("%1: the margins leave no room to print on a %2 x %3 mm paper")
                .arg(page.name())
                .arg(paper.width())
                .arg(paper.height()));
}

void PageBuilder::place(QList<PageItem> items, QPointF offset)
{
    qint64 bytes = 0;
    for (PageItem &item : items) {
        translate(item, offset);
        bytes += heldBytes(item);
    }
    m_pagesHeld += bytes;
    if (!m_budget.hold(bytes))
        budgetSpent();
    m_current.items << std::move(items);
}

const PageBuilder::MemoSettings &PageBuilder::memoSettings(const ReportObject &object)
{
    const auto found = m_memoSettings.constFind(&object.element());
    if (found != m_memoSettings.cend())
        return *found;
    const Memo memo(object.element(), ReportFont());
    MemoSettings settings;
    settings.item = memoBox(memo, placement(object).boxMm);
    settings.stretchable = memo.stretchMode() != Memo::StretchMode::DontStretch;
    settings.suppressRepeated = memo.suppressRepeated();
    settings.gradient = memo.gradientFill();
    settings.highlights = memo.highlights();
    settings.allowExpressions = memo.allowExpressions();
    settings.text = memo.text();
    settings.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    settings.showsPageCount = settings.text.contains(u"TotalPages", Qt::CaseInsensitive);
    if (settings.allowExpressions) {
        MemoTextOptions &options = settings.options;
        std::tie(options.open, options.close) = memo.expressionDelimiters();
        options.format = displayFormatOf(memo.displayFormat());
        for (const MemoDisplayFormat &format : memo.formats())
            options.perExpression << displayFormatOf(format);
        options.hideZeros = memo.hideZeros();
        // A memo bound to a field with no text of its own shows the field.
        if (!memo.dataField().isEmpty())
            settings.boundField =
                options.open +
                QStringLiteral("%1.\"%2\"").arg(memo.dataSetName(), memo.dataField()) +
                options.close;
    }
    return *m_memoSettings.insert(&object.element(), settings);
}

const QFont &PageBuilder::qFont(const ReportFont &font)
{
    const FontKey key{font.name, font.height, font.style};
    if (const auto found = m_qFonts.constFind(key); found != m_qFonts.cend())
        return *found;
    if (m_qFonts.size() >= maxQFonts)
        m_qFonts.clear();
    return *m_qFonts.insert(key, font.toQFont());
}

QRectF PageBuilder::boxOf(const ReportObject &object)
{
    const ViewObject &view = m_host.view(object);
    return view.movedPx ? units::pixelsToMillimetres(*view.movedPx) : placement(object).boxMm;
}

const PageBuilder::Placement &PageBuilder::placement(const ReportObject &object)
{
    const auto found = m_placements.constFind(&object.element());
    if (found != m_placements.cend())
        return *found;
    return *m_placements.insert(&object.element(), {object.geometryMm(), shiftModeOf(object)});
}

QMarginsF PageBuilder::margins() const
{
    return m_pagination->marginsMm();
}

double PageBuilder::heightAtFoot() const
{
    double height = 0;
    for (const BandKind kind : {BandKind::PageFooter, BandKind::ColumnFooter}) {
        if (const auto band = m_tree->first(kind))
            height += mm(m_host.view(*band).heightPx);
    }
    return height;
}

void PageBuilder::startPage(bool firstOfReportPage)
{
    m_current = PreparedPage{m_pagination->paperMm(), margins(), {}};
    m_pagination->startSheet();
    m_pagination->reserveBottom(heightAtFoot());
    m_lastTexts.clear(); // a repeated value shows again at the top of each page
    const QScopedValueRollback starting(m_startingPage, true);
    BuildState &state = m_host.buildState();
    ++state.page;
    // Objects placed on the page outside any band print on every sheet, behind the bands.
    BandLayout pageObjects;
    for (const ReportObject &object : m_page->objects())
        addObject(object, std::nullopt, pageObjects);
    place(std::move(pageObjects.items), {margins().left(), margins().top()});
    const auto title = firstOfReportPage ? m_tree->first(BandKind::ReportTitle) : std::nullopt;
    const bool titleFirst = m_page->titleBeforeHeader();
    if (title && titleFirst)
        printBand(*title);
    const auto header = m_tree->first(BandKind::PageHeader);
    if (header && (!firstOfReportPage || header->printsOnFirstPage()))
        printBand(*header);
    if (title && !titleFirst)
        printBand(*title);
    if (const auto columnHeader = m_tree->first(BandKind::ColumnHeader))
        printBand(*columnHeader);
    m_pagination->markBodyTop();
    if (!firstOfReportPage) {
        for (const Reprinted &reprinted : std::as_const(m_reprinted)) {
            const QScopedValueRollback indent(m_indentMm, reprinted.indentMm);
            printBand(reprinted.band);
        }
        // A row that does not fit under the headers printed again would not fit on any
        // later page either: it takes this one.
        m_pagination->markBodyTop();
    }
}

void PageBuilder::finishPage(bool last)
{
    const auto footer = m_tree->first(BandKind::PageFooter);
    const bool first = m_host.buildState().page == 1;
    const bool footerPrints =
        footer && (!last || footer->printsOnLastPage()) && (!first || footer->printsOnFirstPage());
    double footTop = m_pagination->paperMm().height() - margins().bottom();
    if (footerPrints)
        footTop -= printAtFoot(*footer, footTop);
    // The column footer closes the page's body, above the page footer.
    if (const auto columnFooter = m_tree->first(BandKind::ColumnFooter))
        printAtFoot(*columnFooter, footTop);
    if (footer)
        m_host.totals().restart(footer->element());
    printOverlay();
    m_report.pages << std::move(m_current);
    m_current = PreparedPage{};
    if (!last && m_report.pages.size() >= m_options.maxPages) {
        throw ReportError(QStringLiteral("The report stopped at %1 pages: a band that starts a "
                                         "new page every time, or more data than a report "
                                         "should hold")
                              .arg(m_report.pages.size()));
    }
}

double PageBuilder::printAtFoot(const Band &band, double bottomMm)
{
    ViewObject &view = m_host.view(band);
    m_host.fire(band.element(), u"OnBeforePrint");
    double height = 0;
    if (view.visible) {
        BandLayout layout = layoutBand(band, view);
        height = layout.heightMm;
        place(std::move(layout.items), {margins().left(), bottomMm - height});
    }
    m_host.fire(band.element(), u"OnAfterPrint");
    return height;
}

void PageBuilder::printOverlay()
{
    const auto overlay = m_tree->first(BandKind::Overlay);
    if (!overlay)
        return;
    ViewObject &view = m_host.view(*overlay);
    m_host.fire(overlay->element(), u"OnBeforePrint");
    if (view.visible) {
        // A watermark: at the top of the printable area, under what the page holds unless it
        // asks to be on top.
        const qsizetype before = m_current.items.size();
        place(layoutBand(*overlay, view).items, {margins().left(), margins().top()});
        if (!overlay->element().boolean(u"PrintOnTop", false))
            std::rotate(m_current.items.begin(), m_current.items.begin() + before,
                        m_current.items.end());
    }
    m_host.fire(overlay->element(), u"OnAfterPrint");
}

void PageBuilder::newPage()
{
    finishPage(false);
    startPage(false);
}

void PageBuilder::breakPage()
{
    const std::optional<Pagination::KeptBlock> block = m_pagination->blockToCarry();
    if (!block) {
        newPage();
        return;
    }
    // What the block printed on this page goes to the next one with it, the outline entries
    // that point into it too.
    QList<PageItem> carried = m_current.items.sliced(block->firstItem);
    m_current.items.resize(block->firstItem);
    // A header printed within the block comes along with it, not printed again above it.
    const auto inBlock = [&](const Reprinted &header) {
        return header.sheet == block->sheet && header.firstItem >= block->firstItem;
    };
    QList<Reprinted> carriedHeaders;
    std::ranges::copy_if(m_reprinted, std::back_inserter(carriedHeaders), inBlock);
    m_reprinted.removeIf(inBlock);
    const int page = int(m_report.pages.size());
    QList<OutlineEntry *> carriedEntries;
    for (OutlineEntry &entry : m_report.outline) {
        if (entry.page == page && entry.topMm >= block->topMm - Pagination::epsilonMm)
            carriedEntries << &entry;
    }
    newPage();
    const double shift = m_pagination->y() - block->topMm;
    for (OutlineEntry *entry : std::as_const(carriedEntries)) {
        entry->page = int(m_report.pages.size());
        entry->topMm += shift;
    }
    const qsizetype firstItem = m_current.items.size();
    for (PageItem &item : carried) {
        translate(item, {0, shift});
        m_current.items << std::move(item);
    }
    for (Reprinted &header : carriedHeaders) {
        header.sheet = m_pagination->sheet();
        header.firstItem += firstItem - block->firstItem;
    }
    m_reprinted << carriedHeaders;
    m_pagination->carried(*block, firstItem);
}

PageBuilder::BandLayout PageBuilder::splitAtPageEnd(BandLayout layout)
{
    QList<QRectF> bounds;
    for (const PageItem &item : std::as_const(layout.items))
        bounds << boundsMm(item);
    const double cut = Pagination::splitCut(bounds, m_pagination->room());
    QList<PageItem> here;
    QList<PageItem> rest;
    for (PageItem &item : layout.items)
        (boundsMm(item).top() < cut ? here : rest) << std::move(item);
    place(std::move(here), {margins().left(), m_pagination->y()});
    // A band split over two pages stays where it began: what it printed here stays here.
    newPage();
    for (PageItem &item : rest)
        translate(item, {0, -cut});
    return {std::move(rest), layout.heightMm - cut};
}

void PageBuilder::startPageForChild(const Band &band)
{
    const std::optional<Band> child = childOf(band);
    ViewObject &view = m_host.view(band);
    if (!child || !view.visible || m_pagination->atBodyTop())
        return;
    // Measured by laying both out; what a memo printed last is left as it was.
    const QScopedValueRollback lastTexts(m_lastTexts);
    const double needed =
        layoutBand(band, view).heightMm + layoutBand(*child, m_host.view(*child)).heightMm;
    if (!m_pagination->fits(needed))
        breakPage();
}

bool PageBuilder::printBand(const Band &band)
{
    if (band.element().boolean(u"KeepChild", false))
        startPageForChild(band);
    bool outlined = false;
    // A loop, not a recursion: templates chain thousands of children (BandTree refuses loops).
    qsizetype printed = 0;
    for (std::optional<Band> next = band; next;) {
        const PrintedBand printedBand = printSingleBand(*next);
        outlined = outlined || printedBand.outlined;
        next = printedBand.childFollows ? childOf(*next) : std::nullopt;
        // The template's chains cannot loop; one a script changed can.
        if (next && ++printed > m_walked->bands().size())
            throw ReportError(QStringLiteral("%1: the chain of child bands a script set comes "
                                             "back to a band it passed")
                                  .arg(band.name()));
    }
    if (std::exchange(m_host.buildState().newPageRequested, false) && !m_startingPage)
        newPage();
    return outlined;
}

PageBuilder::PrintedBand PageBuilder::printSingleBand(const Band &band)
{
    const bool inColumns = band.isDataBand() && band.columns() > 1;
    if (!inColumns || !m_pagination->fillsColumnLine(&band.element()))
        m_pagination->endColumnLine();
    ViewObject &view = m_host.view(band);
    BuildState &state = m_host.buildState();
    m_pagination->reserveBottom(heightAtFoot());
    state.curYMm = m_pagination->y();
    state.freeSpaceMm = m_pagination->room();
    m_host.fire(band.element(), u"OnBeforePrint");
    m_pagination->setY(state.curYMm); // a handler may move the position (Engine.CurY)
    bool outlined = false;
    if (view.visible) {
        BandLayout layout = layoutBand(band, view);
        // The texts name the page they are on ([Page#]): a band moved to a new page is laid
        // out again, and so is a row that shows a total of its own rows, once it counts.
        bool layOutAgain = false;
        bool split = false;
        if (m_pagination->needsNewSheet(layout.heightMm)) {
            split = band.allowsSplit() && !inColumns;
            if (split)
                layout = splitAtPageEnd(std::move(layout));
            else
                breakPage();
            layOutAgain = !split;
        }
        // Counted on the page it prints on, for the page footer's totals.
        if (band.isDataBand())
            layOutAgain = m_host.countRow(band, true) || layOutAgain;
        const double top = m_pagination->y();
        if (layOutAgain && !split)
            layout = layoutBand(band, view);
        // Only a band taller than an empty page gets here without room: it is cut, since
        // no page would hold it whole.
        if (const double room = m_pagination->room(); layout.heightMm > room + 1e-6) {
            layout.items = cutBelow(std::move(layout.items), std::max(room, 0.0));
            layout.heightMm = std::max(room, 0.0);
        }
        outlined = addOutlineEntry(band);
        if (inColumns) {
            const Pagination::ColumnLayout columns{band.columns(), mm(band.columnWidth()),
                                                   mm(band.columnGap())};
            place(std::move(layout.items),
                  m_pagination->placeInColumn(&band.element(), columns, layout.heightMm) +
                      QPointF(m_indentMm, 0));
        } else {
            place(std::move(layout.items), {margins().left() + m_indentMm, top});
            m_pagination->advance(layout.heightMm);
            printSubreports(band, top);
        }
        state.curYMm = m_pagination->y();
        m_host.fire(band.element(), u"OnAfterPrint");
    } else if (band.isDataBand()) {
        m_host.countRow(band, false);
    }
    m_host.totals().restart(band.element());
    return {outlined, view.visible || band.printsChildIfInvisible()};
}

std::optional<Band> PageBuilder::childOf(const Band &band)
{
    const ViewObject &view = m_host.view(band);
    if (!view.childName)
        return m_walked->child(band);
    for (const Band &candidate : m_walked->bands()) {
        if (candidate.kind() == BandKind::Child &&
            candidate.name().compare(*view.childName, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

void PageBuilder::printDataBands()
{
    for (int root : m_walked->roots())
        printDataNode(m_walked->nodes().at(root));
}

bool PageBuilder::printHeader(const Band &header)
{
    const int sheet = m_pagination->sheet();
    const qsizetype firstItem = m_current.items.size();
    const bool outlined = printBand(header);
    // One that went to the next page itself starts it: no block of that page holds it.
    if (header.reprintsOnNewPage())
        m_reprinted << Reprinted{header, m_indentMm, m_pagination->sheet(),
                                 m_pagination->sheet() == sheet ? firstItem : 0};
    return outlined;
}

void PageBuilder::stopReprinting(const Band &header)
{
    m_reprinted.removeIf(
        [&](const Reprinted &reprinted) { return &reprinted.band.element() == &header.element(); });
}

void PageBuilder::findSubreportPages(const BandTree &tree, QList<const Element *> &within)
{
    const QList<ReportPage> pages = m_host.reportTemplate().reportPages();
    for (const Band &band : tree.bands()) {
        for (const ReportObject &object : band.objects()) {
            if (object.kind() != ObjectKind::Subreport)
                continue;
            const QString name = object.element().value(u"Page");
            const auto page = std::ranges::find_if(pages, [&](const ReportPage &candidate) {
                return candidate.name().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (page == pages.end())
                continue; // a warning of the template's

            if (within.contains(&page->element()))
                throw ReportError(
                    QStringLiteral("%1: the subreport prints the page %2, which holds it")
                        .arg(object.name(), page->name()));
            auto subreport = std::make_shared<SubreportPage>(*page, BandTree(*page));
            m_subreportPages.insert(&object.element(), subreport);
            within << &page->element();
            findSubreportPages(subreport->tree, within);
            within.removeLast();
        }
    }
}

void PageBuilder::printSubreports(const Band &band, double topMm)
{
    if (m_subreportPages.isEmpty())
        return;
    QList<std::pair<QRectF, const SubreportPage *>> subreports;
    for (const ReportObject &object : band.objects()) {
        const auto page = m_subreportPages.constFind(&object.element());
        if (page != m_subreportPages.cend() && object.isPrintable() && m_host.view(object).visible)
            subreports << std::pair(boxOf(object), page->get());
    }
    if (subreports.isEmpty())
        return;
    std::ranges::stable_sort(subreports, {}, [](const auto &entry) { return entry.first.left(); });
    // Side by side while they stay on the band's page; one that goes on to other pages takes
    // the next below where it ended.
    const int sheet = m_pagination->sheet();
    int endSheet = sheet;
    double endMm = m_pagination->y();
    for (const auto &[box, page] : std::as_const(subreports)) {
        m_pagination->setY(m_pagination->sheet() == sheet ? topMm + box.top() : endMm);
        printSubreport(*page, m_indentMm + box.left());
        if (m_pagination->sheet() != endSheet) {
            endSheet = m_pagination->sheet();
            endMm = m_pagination->y();
        } else {
            endMm = std::max(endMm, m_pagination->y());
        }
    }
    m_pagination->setY(endMm);
}

void PageBuilder::printSubreport(const SubreportPage &subreport, double indentMm)
{
    m_pagination->endColumnLine();
    const QScopedValueRollback walked(m_walked, &subreport.tree);
    const QScopedValueRollback indent(m_indentMm, indentMm);
    if (const auto title = subreport.tree.first(BandKind::ReportTitle))
        printBand(*title);
    printDataBands();
    if (const auto summary = subreport.tree.first(BandKind::ReportSummary))
        printBand(*summary);
    m_pagination->endColumnLine();
}

bool PageBuilder::addOutlineEntry(const Band &band)
{
    const QString expression = band.outlineText();
    // The pass that only counts the pages makes no outline.
    if (expression.trimmed().isEmpty() || !m_host.buildState().finalPass)
        return false;
    const QString title =
        naming(band.name(), [&] { return m_host.evaluate(expression).toStringValue(); });
    m_report.outline << OutlineEntry{title, m_outlineLevel, int(m_report.pages.size()),
                                     m_pagination->y()};
    return true;
}

PageBuilder::BandLayout PageBuilder::layoutBand(const Band &band, const ViewObject &bandView)
{
    const QScopedValueRollback laidOut(m_host.buildState().band, &band.element());
    placeAligned(band);
    BandLayout layout;
    layout.heightMm = mm(bandView.heightPx);
    QList<PlacedObject> placed;
    bool grew = false;
    QList<ReportObject> objects = band.objects();
    for (const auto &made : bandView.madeObjects())
        objects << ReportObject(made->element(), band.font());
    for (const ReportObject &object : std::as_const(objects)) {
        PlacedObject entry{boxOf(object), placement(object).shift};
        entry.firstItem = layout.items.size();
        entry.grownMm = addObject(object, band, layout);
        entry.endItem = layout.items.size();
        grew = grew || entry.grownMm > 0;
        placed << entry;
    }
    if (!grew)
        return layout;
    shiftBelowStretched(placed);
    for (const PlacedObject &object : std::as_const(placed)) {
        for (qsizetype i = object.firstItem; i < object.endItem; ++i)
            translate(layout.items[i], {0, object.shiftMm});
        if (object.endItem > object.firstItem && (object.grownMm > 0 || object.shiftMm > 0))
            layout.heightMm = std::max(layout.heightMm, object.bottomMm());
    }
    return layout;
}

double PageBuilder::addObject(const ReportObject &object, const std::optional<Band> &band,
                              BandLayout &layout)
{
    if (object.kind() == ObjectKind::Unsupported || !object.isPrintable())
        return 0;
    ViewObject &view = m_host.view(object);
    m_host.fire(object.element(), u"OnBeforePrint");
    if (!view.visible)
        return 0;
    double grownMm = 0;
    const QRectF box = boxOf(object);
    const qsizetype firstItem = layout.items.size();
    const qsizetype marksBefore = m_host.buildState().pageCountMarksGiven;
    // The typed views below are given the view's font as their parent's: what prints is the
    // view's font, and resolving the template's again for every row is a cost of its own.
    switch (object.kind()) {
    case ObjectKind::Memo:
    case ObjectKind::SystemMemo: {
        const MemoSettings &memo = memoSettings(object);
        const bool stretches = memo.stretchable && band && band->isStretched();
        QString text = memo.text;
        if (view.text)
            text = QString(*view.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The pass that only counts the pages needs the texts that set a height, nothing else:
        // half the work of a report that prints its page count.
        const bool expands = memo.allowExpressions && (stretches || m_host.buildState().finalPass);
        if (expands) {
            // The template's own text, checked to show the count alone, is filled in at the end.
            const QScopedValueRollback marking(m_host.buildState().markingPageCount,
                                               memo.showsPageCount && !view.text);
            text = naming(object.name(), [&] {
                return m_host.expand(text.isEmpty() ? memo.boundField : text, memo.options);
            });
        }
        if (memo.suppressRepeated && expands)
            text = unlessRepeated(object.element(), text);
        TextItem item = memo.item;
        item.rectMm = box;
        item.text = text;
        item.font = qFont(view.font);
        item.color = view.font.color;
        item.fill = view.fill;
        // What a memo looks like does not change the page count: the counting pass skips it.
        if (!memo.highlights.isEmpty() && m_host.buildState().finalPass &&
            !highlight(object, memo.highlights, view.font, item))
            break;
        if (stretches) {
            // Measured as the painter lays the text out at print resolution.
            const double needed = neededHeightMm(item);
            item.rectMm.setHeight(std::max(box.height(), needed));
            grownMm = item.rectMm.height() - box.height();
        }
        if (memo.gradient)
            layout.items << gradientBox(item.rectMm, *memo.gradient);
        layout.items << item;
        break;
    }
    case ObjectKind::Line: {
        const Line line(object.element(), view.font);
        layout.items << lineItem(
            line, view.movedPx ? QLineF(view.movedPx->topLeft(), view.movedPx->bottomRight())
                               : line.line());
        break;
    }
    case ObjectKind::Shape:
        layout.items << shapeItem(Shape(object.element(), view.font), box, view.fill);
        break;
    case ObjectKind::Picture: {
        const Picture picture(object.element(), view.font);
        layout.items << pictureItem(picture, box, pictureOf(picture));
        break;
    }
    case ObjectKind::Gradient:
        layout.items << gradientBox(box, readGradientObject(object.element()));
        break;
    case ObjectKind::Barcode:
    case ObjectKind::Barcode2D:
        // The pass that only counts the pages needs no codes: they never change a height.
        if (m_host.buildState().finalPass)
            layout.items << barcodeItems(Barcode(object.element(), view.font), view, box, m_host);
        break;
    case ObjectKind::Chart:
        if (m_host.buildState().finalPass)
            layout.items << chartItems(object, view.font.toQFont(), box, m_host, m_budget);
        break;
    case ObjectKind::CrossTab: {
        // The table sets the object's height: both passes lay it out.
        const double rightMm =
            band && band->width() > 0 ? mm(band->width()) : m_pagination->printableWidthMm();
        CrossTabLayout table = crossTabItems(object, view, box, rightMm, m_host, m_budget);
        layout.items << table.items;
        grownMm = std::max(table.heightMm - box.height(), 0.0);
        break;
    }
    case ObjectKind::Subreport: // prints after its band: see printSubreports
    case ObjectKind::Unsupported:
        break;
    }
    // Each mark given must be in a text, and no text may carry one of its own, for the count
    // to go where it was read (a repeated text suppressed drops its mark).
    BuildState &state = m_host.buildState();
    if (state.pageCountPending &&
        pageCountMarks(layout.items, firstItem) != state.pageCountMarksGiven - marksBefore)
        state.pageCountReadEarly = true;
    m_host.fire(object.element(), u"OnAfterPrint");
    return grownMm;
}

void PageBuilder::placeAligned(const Band &band)
{
    if (m_alignedBands.contains(&band.element()))
        return;
    m_alignedBands.insert(&band.element());
    const auto objects = band.objects();
    if (std::ranges::none_of(objects, [](const ReportObject &object) {
            return object.align() != ObjectAlign::None;
        }))
        return;
    QList<AlignedObject> aligned;
    for (const ReportObject &object : objects)
        aligned << AlignedObject{object.align(), placement(object).boxMm};
    // Bands span the page's printable width, which older files do not write.
    const double width = band.width() > 0 ? mm(band.width()) : m_pagination->printableWidthMm();
    const QList<QRectF> boxes = alignObjects({width, band.heightMm()}, aligned);
    for (qsizetype i = 0; i < objects.size(); ++i)
        m_placements[&objects.at(i).element()].boxMm = boxes.at(i);
}

QString PageBuilder::unlessRepeated(const Element &memo, const QString &text)
{
    const auto last = m_lastTexts.find(&memo);
    if (last != m_lastTexts.end() && *last == text)
        return {};
    m_lastTexts.insert(&memo, text);
    return text;
}

bool PageBuilder::highlight(const ReportObject &memo, const QList<MemoHighlight> &highlights,
                            const ReportFont &font, TextItem &item)
{
    BuildState &state = m_host.buildState();
    // A memo without expressions has no value: Null.
    const QScopedValueRollback value(state.memoValue,
                                     std::optional(m_host.lastExpandedValue().value_or(Value())));
    // Each highlight whose condition holds applies in turn: the last one wins what several set.
    for (const MemoHighlight &highlight : highlights) {
        if (!naming(memo.name(), [&] { return m_host.evaluate(highlight.condition).toBool(); }))
            continue;
        if (!highlight.visible)
            return false;
        const Element &look = highlight.look;
        if (highlight.appliesFont) {
            // A highlight that stores no font of its own paints the memo's in red.
            ReportFont highlighted = font;
            if (writesFont(look))
                highlighted = resolveFont(look, font);
            else
                highlighted.color = Qt::red;
            item.font = highlighted.toQFont();
            item.color = highlighted.color;
        }
        if (highlight.appliesFill && (look.has(u"Fill.BackColor") || look.has(u"Color")))
            item.fill = readFill(look);
        if (highlight.appliesFrame)
            item.frame = frameOf(readFrame(look));
    }
    return true;
}

QImage PageBuilder::pictureOf(const Picture &picture)
{
    ReportDataSource *source =
        picture.dataField().isEmpty() ? nullptr : m_host.dataSource(picture.dataSetName());
    if (source)
        return m_pictures.fromField(picture, source->value(picture.dataField()).toByteArray());
    QString link = picture.fileLink().trimmed();
    if (link.isEmpty())
        return m_pictures.embedded(picture);
    // A link may be built from the record: [q."foto"].
    if (link.contains(u'['))
        link = naming(picture.name(), [&] { return m_host.expand(link, {}); }).trimmed();
    const auto notPrinted = [&](const QString &problem) {
        m_host.warn(QStringLiteral("%1: %2; nothing printed").arg(picture.name(), problem));
        return QImage();
    };
    if (link.isEmpty())
        return {};
    const LinkedPictureFile file = locateLinkedPicture(link, m_host.reportTemplate().folder());
    if (file.path.isEmpty())
        return notPrinted(file.problem);
    const std::optional<QImage> image = m_pictures.fromFile(picture, file.path);
    if (!image)
        return notPrinted(QStringLiteral("the picture file \"%1\" could not be read").arg(link));
    return *image;
}

void PageBuilder::printDataNode(const BandTree::DataNode &node)
{
    const Band &band = bandAt(node.band);
    ReportDataSource *source = nullptr;
    if (!band.dataSetName().isEmpty()) {
        source = m_host.dataSource(band.dataSetName());
        if (!source)
            throw ReportError(QStringLiteral("Band %1: data set '%2' not found")
                                  .arg(band.name(), band.dataSetName()));
    } else if (band.rowCount() <= 0) {
        return;
    }
    int row = 0;
    auto atEnd = [&] {
        return source ? source->eof() : row >= band.rowCount();
    };
    if (source)
        source->first();
    if (atEnd())
        return;

    // What stays on one page: the header with the first record (KeepHeader), a record with
    // what prints under it (KeepTogether), the last record with the footer (KeepFooter).
    std::optional<Pagination::KeepId> kept;
    if (node.header) {
        if (band.keepsHeader())
            kept = m_pagination->beginKeep(m_current.items.size());
        printHeader(bandAt(*node.header));
    }
    OpenGroups groups;
    groups.outlined.fill(false, node.groupHeaders.size());
    groups.keeps.resize(node.groupHeaders.size());
    const int nodeLevel = m_outlineLevel;
    bool printedAny = false;
    BuildState &state = m_host.buildState();
    while (!atEnd()) {
        state.line = row + 1;
        const bool accepted = band.filter().trimmed().isEmpty() || naming(band.name(), [&] {
                                  return m_host.evaluate(band.filter()).toBool();
                              });
        if (accepted) {
            printGroupChanges(node, groups, !printedAny, false);
            if (band.startsNewPage() && printedAny)
                newPage();
            if (kept && printedAny)
                m_pagination->endKeep(*std::exchange(kept, std::nullopt));
            if (!kept && (band.keepsTogether() || band.keepsFooter()))
                kept = m_pagination->beginKeep(m_current.items.size());
            const int recordLevel = m_outlineLevel;
            if (printBand(band))
                ++m_outlineLevel;
            for (int detail : node.details)
                printDataNode(m_walked->nodes().at(detail));
            m_outlineLevel = recordLevel;
            if (node.footer && band.footerAfterEach())
                printBand(bandAt(*node.footer));
            if (kept && !band.keepsFooter())
                m_pagination->endKeep(*std::exchange(kept, std::nullopt));
            printedAny = true;
        }
        if (!m_budget.countRow())
            budgetSpent();
        ++row;
        if (source)
            source->next();
    }
    if (printedAny)
        printGroupChanges(node, groups, false, true);
    m_outlineLevel = nodeLevel;
    if (node.header)
        stopReprinting(bandAt(*node.header));
    if (node.footer && !band.footerAfterEach())
        printBand(bandAt(*node.footer));
    if (kept)
        m_pagination->endKeep(*kept);
}

// Group headers open before a record whose condition differs from the previous record's
// (the outer group's change reopens every inner one); group footers close the groups that
// end, innermost first, before the new headers and after the last record.
void PageBuilder::printGroupChanges(const BandTree::DataNode &node, OpenGroups &groups, bool first,
                                    bool last)
{
    QList<bool> &outlined = groups.outlined;
    const int levels = int(node.groupHeaders.size());
    const int nodeLevel = m_outlineLevel - int(outlined.count(true));
    if (levels == 0)
        return;
    int changed = levels;
    QList<Value> current;
    if (!last) {
        for (int level = 0; level < levels; ++level) {
            const Band &header = bandAt(node.groupHeaders.at(level));
            const QString condition = header.condition();
            current << (condition.trimmed().isEmpty() ? Value() : naming(header.name(), [&] {
                return m_host.evaluate(condition);
            }));
            if (changed == levels && (first || !(current.last() == groups.conditions.value(level))))
                changed = level;
        }
    } else {
        changed = 0;
    }
    if (changed == levels)
        return;
    if (!first) {
        for (int level = levels - 1; level >= changed; --level) {
            const int footer = levels - 1 - level;
            setOutlineLevel(nodeLevel, outlined, level + 1); // within its group
            if (footer < node.groupFooters.size())
                printBand(bandAt(node.groupFooters.at(footer)));
            if (const auto keep = std::exchange(groups.keeps[level], std::nullopt))
                m_pagination->endKeep(*keep);
            outlined[level] = false;
            stopReprinting(bandAt(node.groupHeaders.at(level))); // its group has ended
        }
    }
    if (last)
        return;
    // A new group starts a page when one of the headers that open asks for it; once, however
    // many do.
    const auto opening = node.groupHeaders.mid(changed);
    if (!first &&
        std::ranges::any_of(opening, [&](int header) { return bandAt(header).startsNewPage(); }))
        newPage();
    // A repeated value shows again at the top of each group.
    m_lastTexts.clear();
    for (int level = changed; level < levels; ++level) {
        setOutlineLevel(nodeLevel, outlined, level);
        const int header = node.groupHeaders.at(level);
        // A group that keeps together goes to the next page whole when it can.
        if (bandAt(header).keepsTogether())
            groups.keeps[level] = m_pagination->beginKeep(m_current.items.size());
        outlined[level] = printHeader(bandAt(header)); // again on each page its group goes on
    }
    setOutlineLevel(nodeLevel, outlined, levels);
    groups.conditions = current;
}

void PageBuilder::setOutlineLevel(int nodeLevel, const QList<bool> &outlined, qsizetype groups)
{
    m_outlineLevel =
        nodeLevel + int(std::count(outlined.cbegin(), outlined.cbegin() + groups, true));
}

} // namespace report
