#pragma once

#include "appearance.h"
#include "element.h"
#include "reportobjects.h"

#include <QHash>
#include <QMarginsF>
#include <QSizeF>
#include <array>
#include <climits>
#include <optional>

namespace report {

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    ColumnHeader,
    ColumnFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubdetailData,
    Data4,
    Data5,
    Data6,
    GroupHeader,
    GroupFooter,
    Child,
    Overlay,
    Unsupported, // a class this engine does not know: kept, never printed
};

// Whether a tag is a band's; the objects outside bands on a page are the other children.
bool isBandTag(QStringView tag, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

class Band {
public:
    Band(const Element &element, const ReportFont &pageFont);

    const Element &element() const { return *m_element; }
    BandKind kind() const;
    QString name() const { return m_element->value(u"Name"); }
    // Designer position: orders the bands and ties headers and footers to their data band;
    // not a print position.
    double top() const { return m_element->number(u"Top"); }
    double height() const
    {
        return std::max(units::pixelsWithin(m_element->number(u"Height")), 0.0);
    }
    double width() const { return m_element->number(u"Width"); }
    double heightMm() const { return units::pixelsToMillimetres(height()); }
    bool isVisible() const { return m_element->boolean(u"Visible", true); }
    bool isStretched() const { return m_element->boolean(u"Stretched", false); }
    bool startsNewPage() const { return m_element->boolean(u"StartNewPage", false); }
    bool allowsSplit() const { return m_element->boolean(u"AllowSplit", false); }
    bool printsOnFirstPage() const { return m_element->boolean(u"PrintOnFirstPage", true); }
    bool printsOnLastPage() const { return m_element->boolean(u"PrintOnLastPage", true); }
    bool reprintsOnNewPage() const { return m_element->boolean(u"ReprintOnNewPage", false); }
    bool keepsTogether() const { return m_element->boolean(u"KeepTogether", false); }
    bool keepsHeader() const { return m_element->boolean(u"KeepHeader", false); }
    bool keepsFooter() const { return m_element->boolean(u"KeepFooter", false); }
    // Data bands: the footer prints after each record, not once after the last.
    bool footerAfterEach() const { return m_element->boolean(u"FooterAfterEach", false); }
    bool printsIfDetailEmpty() const { return m_element->boolean(u"PrintIfDetailEmpty", false); }
    // The band printed right after this one, by name; empty when none.
    QString childName() const { return m_element->value(u"Child"); }
    bool printsChildIfInvisible() const
    {
        return m_element->boolean(u"PrintChildIfInvisible", false);
    }
    ReportFont font() const { return resolveFont(*m_element, m_pageFont); }
    ReportFrame frame() const { return readFrame(*m_element); }
    QColor fill() const { return readFill(*m_element); }
    QList<EventBinding> events() const { return readEvents(*m_element); }

    // Data bands: level 1 (master) to 6; 0 for other bands.
    int dataLevel() const;
    bool isDataBand() const { return dataLevel() > 0; }
    QString dataSetName() const { return m_element->value(u"DataSetName"); }
    // Without a dataset a data band prints this many times.
    int rowCount() const { return m_element->integerWithin(u"RowCount", 0, 0, INT_MAX); }
    // Expression that skips the records for which it is false; empty when none.
    QString filter() const { return m_element->value(u"Filter"); }
    // The expression whose value names the band's place in the report's outline; empty when
    // the band has none.
    QString outlineText() const { return m_element->value(u"OutlineText"); }
    // Group headers: the expression whose change starts a new group.
    QString condition() const { return m_element->value(u"Condition"); }
    int columns() const { return m_element->integerWithin(u"Columns", 1, 1, INT_MAX); }
    double columnWidth() const { return m_element->number(u"ColumnWidth", 0); }
    double columnGap() const { return m_element->number(u"ColumnGap", 0); }

    // The objects on the band in file order; supported or not (consumers skip Unsupported).
    QList<ReportObject> objects() const;

private:
    const Element *m_element;
    ReportFont m_pageFont;
};

class ReportPage {
public:
    ReportPage(const Element &element, const ReportFont &reportFont);

    enum class Orientation { Portrait, Landscape };

    const Element &element() const { return *m_element; }
    QString name() const { return m_element->value(u"Name"); }
    // Paper in millimetres, already swapped for landscape as the files store it.
    QSizeF paperSizeMm() const;
    int paperSizeCode() const { return static_cast<int>(m_element->integer(u"PaperSize", 9)); }
    Orientation orientation() const;
    QMarginsF marginsMm() const;
    int columns() const { return static_cast<int>(m_element->integer(u"Columns", 1)); }
    double columnWidthMm() const { return m_element->number(u"ColumnWidth", 0); }
    // Printable width and height, in millimetres.
    QSizeF printableSizeMm() const;
    bool titleBeforeHeader() const { return m_element->boolean(u"TitleBeforeHeader", true); }
    bool printsOnPreviousPage() const { return m_element->boolean(u"PrintOnPreviousPage", false); }
    bool resetsPageNumbers() const { return m_element->boolean(u"ResetPageNumbers", false); }
    bool isVisible() const { return m_element->boolean(u"Visible", true); }
    // A page repeated once per record of a dataset; empty when none.
    QString dataSetName() const { return m_element->value(u"DataSetName"); }
    ReportFont font() const { return resolveFont(*m_element, m_reportFont); }
    QList<EventBinding> events() const { return readEvents(*m_element); }

    // The bands in file order (creation order, not print order: see BandTree).
    QList<Band> bands() const;
    // The band of this name, or nothing.
    std::optional<Band> band(QStringView name) const;
    // Objects placed on the page outside any band.
    QList<ReportObject> objects() const;

private:
    const Element *m_element;
    ReportFont m_reportFont;
};

// How the bands of a page relate, inferred as the engine's designer lays them out: bands
// ordered by their designer Top; a data band nests under the nearest data band of the level
// above it; a header belongs to the nearest data band below it that has no header yet and a
// footer to the nearest one above it that has no footer yet (a master's footer sits below
// its detail's); group headers stack above their data band (outermost first) and group
// footers below it (innermost first). Children are linked by name only (Band::childName);
// a chain of children that comes back to a band it passed is a TemplateError naming that band.
class BandTree {
public:
    struct DataNode {
        int band = -1;             // index into bands()
        std::optional<int> header; // Header above the rows
        std::optional<int> footer; // Footer below the rows
        QList<int> groupHeaders;   // outermost first
        QList<int> groupFooters;   // innermost first
        QList<int> details;        // indexes into nodes(): the next level's bands
    };

    // Throws TemplateError when a chain of child bands loops.
    explicit BandTree(const ReportPage &page);

    // The page's bands in designer order.
    const QList<Band> &bands() const { return m_bands; }
    const QList<DataNode> &nodes() const { return m_nodes; }
    // The top-level data bands (usually the master bands), in designer order.
    const QList<int> &roots() const { return m_roots; }
    // The first band of a kind (title, summary, page header and footer, column header and
    // footer, overlay), or nothing.
    std::optional<Band> first(BandKind kind) const;
    // The band a band's Child attribute names, or nothing.
    std::optional<Band> child(const Band &band) const;

private:
    void linkChildren();

    QList<Band> m_bands;
    QList<DataNode> m_nodes;
    QList<int> m_roots;
    // By kind, the index of its first band, or -1; asked for every band the builder prints.
    std::array<int, std::size_t(BandKind::Unsupported) + 1> m_firstOfKind;
    QHash<const Element *, int> m_child; // a band's element to its child's index in bands()
};

} // namespace report
