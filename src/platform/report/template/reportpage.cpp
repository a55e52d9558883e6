/*
 * Reads a report page and its bands out of the template's element tree and works out how the bands
 * relate for printing. Band and ReportPage are thin views over an Element, and each hands its
 * resolved font down, so bands inherit the page's font and objects inherit their band's. isBandTag
 * splits a page's children into bands and free objects. BandTree orders the bands by designer Top,
 * nests the data bands, attaches headers, footers and group bands, then links and checks child
 * chains. Its views hold element pointers, so the page's elements must outlive the tree.
 */
#include "reportpage.h"

#include "templatereader.h"

#include <numeric>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct BandClass {
    QStringView name;
    BandKind value;
};

// Looked up by both isBandTag and Band::kind; a tag missing from this table comes back from kind()
// as Unsupported.
constexpr BandClass bandClasses[] = {
    {u"TfrxReportTitle", BandKind::ReportTitle},
    {u"TfrxReportSummary", BandKind::ReportSummary},
    {u"TfrxPageHeader", BandKind::PageHeader},
    {u"TfrxPageFooter", BandKind::PageFooter},
    {u"TfrxColumnHeader", BandKind::ColumnHeader},
    {u"TfrxColumnFooter", BandKind::ColumnFooter},
    {u"TfrxHeader", BandKind::Header},
    {u"TfrxFooter", BandKind::Footer},
    {u"TfrxMasterData", BandKind::MasterData},
    {u"TfrxDetailData", BandKind::DetailData},
    {u"TfrxSubdetailData", BandKind::SubdetailData},
    {u"TfrxDataBand4", BandKind::Data4},
    {u"TfrxDataBand5", BandKind::Data5},
    {u"TfrxDataBand6", BandKind::Data6},
    {u"TfrxGroupHeader", BandKind::GroupHeader},
    {u"TfrxGroupFooter", BandKind::GroupFooter},
    {u"TfrxChild", BandKind::Child},
    {u"TfrxOverlay", BandKind::Overlay},
};

} // namespace

// A tag caught only by the second test is a band here, yet kind() still returns Unsupported for
// it.
bool isBandTag(QStringView tag, Qt::CaseSensitivity sensitivity)
{
    // Vertical and other bands of later versions are still bands: never printed as objects.
    return findNamed(bandClasses, tag, sensitivity) ||
           (tag.startsWith(u"Tfrx", sensitivity) && tag.endsWith(u"Band", sensitivity));
}

Band::Band(const Element &element, const ReportFont &pageFont)
    : m_element(&element)
    , m_pageFont(pageFont)
{
}

BandKind Band::kind() const
{
    return valueNamed(bandClasses, m_element->tag(), BandKind::Unsupported);
}

int Band::dataLevel() const
{
    // Level 0 marks a non-data band. BandTree indexes its seven-slot openByLevel table by this
    // value.
    switch (kind()) {
    case BandKind::MasterData:
        return 1;
    case BandKind::DetailData:
        return 2;
    case BandKind::SubdetailData:
        return 3;
    case BandKind::Data4:
        return 4;
    case BandKind::Data5:
        return 5;
    case BandKind::Data6:
        return 6;
    default:
        return 0;
    }
}

QList<ReportObject> Band::objects() const
{
    QList<ReportObject> objects;
    // The font is resolved once for the band and shared by every child; no child is filtered out.
    const ReportFont bandFont = font();
    for (const Element &child : m_element->children())
        objects.append(ReportObject(child, bandFont));
    return objects;
}

ReportPage::ReportPage(const Element &element, const ReportFont &reportFont)
    : m_element(&element)
    , m_reportFont(reportFont)
{
}

QSizeF ReportPage::paperSizeMm() const
{
    // Absent attributes fall back to A4 portrait, 210 by 297 mm.
    return {m_element->number(u"PaperWidth", 210), m_element->number(u"PaperHeight", 297)};
}

ReportPage::Orientation ReportPage::orientation() const
{
    // Any other value, including a missing one, is portrait.
    return m_element->value(u"Orientation") == u"poLandscape" ? Orientation::Landscape
                                                              : Orientation::Portrait;
}

QMarginsF ReportPage::marginsMm() const
{
    return {m_element->number(u"LeftMargin", 10), m_element->number(u"TopMargin", 10),
            m_element->number(u"RightMargin", 10), m_element->number(u"BottomMargin", 10)};
}

QSizeF ReportPage::printableSizeMm() const
{
    // For example, A4 with the default 10 mm margins gives 190 by 277 mm. Nothing is clamped, so
    // margins wider than the paper give a negative size.
    const QSizeF paper = paperSizeMm();
    const QMarginsF margins = marginsMm();
    return {paper.width() - margins.left() - margins.right(),
            paper.height() - margins.top() - margins.bottom()};
}

QList<Band> ReportPage::bands() const
{
    QList<Band> bands;
    const ReportFont pageFont = font();
    for (const Element &child : m_element->children()) {
        if (isBandTag(child.tag()))
            bands.append(Band(child, pageFont));
    }
    return bands;
}

std::optional<Band> ReportPage::band(QStringView name) const
{
    // Names compare case-insensitively and the first match in file order wins. The band list is
    // rebuilt on each call.
    for (const Band &band : bands()) {
        if (band.name().compare(name, Qt::CaseInsensitive) == 0)
            return band;
    }
    return std::nullopt;
}

QList<ReportObject> ReportPage::objects() const
{
    QList<ReportObject> objects;
    const ReportFont pageFont = font();
    for (const Element &child : m_element->children()) {
        if (!isBandTag(child.tag()))
            objects.append(ReportObject(child, pageFont));
    }
    return objects;
}

BandTree::BandTree(const ReportPage &page)
{
    const QList<Band> fileOrder = page.bands();
    QList<int> order(fileOrder.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so bands with equal Top keep their file order.
    std::ranges::stable_sort(order,
                             [&](int a, int b) { return fileOrder[a].top() < fileOrder[b].top(); });
    for (int index : order)
        m_bands.append(fileOrder[index]);
    m_firstOfKind.fill(-1);
    // The loop runs backwards so each slot ends with the lowest index. For example, page headers
    // at 5 and 2 store 5, then 2.
    for (int i = int(m_bands.size()) - 1; i >= 0; --i)
        m_firstOfKind[std::size_t(m_bands[i].kind())] = i;

    // Data bands first, so headers and footers find them; node i is for band nodeBand[i].
    QList<int> nodeOfBand(m_bands.size(), -1);
    QList<int> openByLevel(7, -1); // the last data node seen at each level
    for (int i = 0; i < m_bands.size(); ++i) {
        const int level = m_bands[i].dataLevel();
        if (level == 0)
            continue;
        DataNode node;
        node.band = i;
        nodeOfBand[i] = int(m_nodes.size());
        m_nodes.append(node);
        int parent = -1;
        // The parent is the nearest open node at a shallower level, so missing levels are skipped.
        // A Data4 with only a master open nests under that master.
        for (int above = level - 1; above >= 1 && parent < 0; --above)
            parent = openByLevel[above];
        if (parent >= 0)
            m_nodes[parent].details.append(nodeOfBand[i]);
        else
            m_roots.append(nodeOfBand[i]);
        openByLevel[level] = nodeOfBand[i];
        // This closes deeper levels. For Master A, Detail B, Master C, Subdetail E, the reset
        // stops E from nesting under B; it falls back to C instead.
        for (int deeper = level + 1; deeper <= 6; ++deeper)
            openByLevel[deeper] = -1;
    }

    // Headers and footers take the nearest data band that has none yet, so a master's footer
    // placed below its detail's footer still finds the master. Group bands stack: as many
    // group footers as a data band has group headers.
    const auto dataNodeBelow = [&](int from, const auto &accepts) {
        // The scan runs forward in designer order. Header bands take the first data node that has
        // no header yet. Group headers take the first data node below, appended in order, so the
        // outermost comes first.
        for (int i = from + 1; i < m_bands.size(); ++i) {
            if (nodeOfBand[i] >= 0 && accepts(m_nodes[nodeOfBand[i]]))
                return nodeOfBand[i];
        }
        return -1;
    };
    const auto dataNodeAbove = [&](int from, const auto &accepts) {
        // The scan runs backward. For Master M, Detail D, then two footers, the first footer takes
        // D. The second skips D, which already has a footer, and takes M.
        for (int i = from - 1; i >= 0; --i) {
            if (nodeOfBand[i] >= 0 && accepts(m_nodes[nodeOfBand[i]]))
                return nodeOfBand[i];
        }
        return -1;
    };
    const auto any = [](const DataNode &) {
        return true;
    };
    const auto withoutHeader = [](const DataNode &n) {
        return !n.header;
    };
    const auto withoutFooter = [](const DataNode &n) {
        return !n.footer;
    };
    const auto withOpenGroup = [](const DataNode &n) {
        return n.groupFooters.size() < n.groupHeaders.size();
    };
    for (int i = 0; i < m_bands.size(); ++i) {
        int node = -1;
        switch (m_bands[i].kind()) {
        case BandKind::Header:
            if ((node = dataNodeBelow(i, withoutHeader)) >= 0)
                m_nodes[node].header = i;
            break;
        case BandKind::GroupHeader:
            if ((node = dataNodeBelow(i, any)) >= 0)
                m_nodes[node].groupHeaders.append(i);
            break;
        case BandKind::Footer:
            if ((node = dataNodeAbove(i, withoutFooter)) >= 0)
                m_nodes[node].footer = i;
            break;
        case BandKind::GroupFooter:
            // The first choice is the nearest node above whose group headers outnumber its
            // footers. Failing that, the nearest node above takes the footer, even if that leaves
            // more footers than headers.
            if ((node = dataNodeAbove(i, withOpenGroup)) < 0)
                node = dataNodeAbove(i, any);
            // A header or footer with no matching data band is attached nowhere.
            if (node >= 0)
                m_nodes[node].groupFooters.append(i);
            break;
        default:
            break;
        }
    }
    linkChildren();
}

// Templates chain thousands of child bands: each link is found once, by name, and the chains
// are walked without recursion, each band visited once.
void BandTree::linkChildren()
{
    // Names are lowercased, so Child links match case-insensitively. Only Child-kind bands can be
    // link targets.
    QHash<QString, int> childBands; // the first child band of each name, in designer order
    for (int i = 0; i < m_bands.size(); ++i) {
        const QString name = m_bands[i].name().toLower();
        if (m_bands[i].kind() == BandKind::Child && !childBands.contains(name))
            childBands.insert(name, i);
    }
    QList<int> next(m_bands.size(), -1);
    for (int i = 0; i < m_bands.size(); ++i) {
        const QString name = m_bands[i].childName();
        if (!name.isEmpty())
            next[i] = childBands.value(name.toLower(), -1);
        // The key is the element's address, so child() finds the link through any Band view of the
        // same element.
        if (next[i] >= 0)
            m_child.insert(&m_bands[i].element(), next[i]);
    }

    enum class Walk { NotSeen, OnChain, Done };
    QList<Walk> state(m_bands.size(), Walk::NotSeen);
    QList<int> chain;
    for (int start = 0; start < m_bands.size(); ++start) {
        chain.clear();
        int band = start;
        // The walk stops at the end of a chain (-1), at a band already Done (a finished chain is
        // joined), or at a band OnChain (a loop).
        for (; band >= 0 && state[band] == Walk::NotSeen; band = next[band]) {
            state[band] = Walk::OnChain;
            chain << band;
        }
        // For example, if A's child is B and B's child is A, the walk from A marks A and B,
        // reaches A while it is still OnChain, and throws naming A. Marking bands Done means no
        // band is walked twice.
        if (band >= 0 && state[band] == Walk::OnChain)
            throw TemplateError(0, u"band %1: its chain of child bands comes back to it"_s.arg(
                                       m_bands[band].name()));
        for (int passed : std::as_const(chain))
            state[passed] = Walk::Done;
    }
}

std::optional<Band> BandTree::first(BandKind kind) const
{
    // The array is indexed by the enum value and sized to include Unsupported.
    const int index = m_firstOfKind[std::size_t(kind)];
    if (index < 0)
        return std::nullopt;
    return m_bands.at(index);
}

std::optional<Band> BandTree::child(const Band &band) const
{
    const auto found = m_child.constFind(&band.element());
    if (found == m_child.cend())
        return std::nullopt;
    return m_bands.at(*found);
}

} // namespace report
