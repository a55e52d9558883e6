#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace report {

// Where the bands of one report page go on its sheets, in millimetres from the paper's
// top-left corner: the pen's height, the room the bands at the page's foot leave, whether a
// band fits or goes to the next sheet, where a band that may split is cut, the lines of
// records printed in several columns, and the blocks that stay together on one sheet. It
// knows heights, positions and how many items a sheet holds, nothing of what they show: the
// builder lays bands out and places their items where this says.
class Pagination {
public:
    Pagination(QSizeF paperMm, QMarginsF marginsMm);

    QSizeF paperMm() const { return m_paperMm; }
    QMarginsF marginsMm() const { return m_marginsMm; }
    double printableWidthMm() const
    {
        return m_paperMm.width() - m_marginsMm.left() - m_marginsMm.right();
    }

    // A new sheet, the pen at its top margin.
    void startSheet();
    int sheet() const { return m_sheet; }
    // The pen: where the next band's top goes.
    double y() const { return m_y; }
    void setY(double yMm) { m_y = yMm; }
    void advance(double heightMm) { m_y += heightMm; }
    // What the page's foot holds (its footer, the column footer): bands stop above it.
    void reserveBottom(double heightMm) { m_reservedBottomMm = heightMm; }
    double bottomLimit() const;
    double room() const { return bottomLimit() - m_y; }
    // The pen is where the sheet's body starts, under the bands every sheet repeats: a band
    // that does not fit there would fit on no later sheet either.
    void markBodyTop() { m_bodyTop = m_y; }
    bool atBodyTop() const { return m_y <= m_bodyTop + epsilonMm; }
    // Whether a band this tall fits under the pen; one that does not goes to the next sheet,
    // unless the sheet's body is still empty.
    bool fits(double heightMm) const { return m_y + heightMm <= bottomLimit() + epsilonMm; }
    bool needsNewSheet(double heightMm) const { return !fits(heightMm) && !atBodyTop(); }

    // Where a band that may split is cut, from its top, when the sheet's end is `room` below
    // it: above every object (given by its bounds in the band) the end would cross, so that
    // each prints whole on one sheet or the other.
    static double splitCut(const QList<QRectF> &objectBoundsMm, double roomMm);

    // Records printed in several columns, left to right, the next line below the tallest
    // record of the line. `key` says whose records fill the line: another band ends it.
    struct ColumnLayout {
        int columns = 1;
        double widthMm = 0; // of a column; 0: the printable width shared out
        double gapMm = 0;
    };
    bool fillsColumnLine(const void *key) const { return m_columnLine && m_columnLine->key == key; }
    // Where a record this tall goes: its top-left corner. The line ends, moving the pen
    // below it, once it is full.
    QPointF placeInColumn(const void *key, const ColumnLayout &layout, double heightMm);
    void endColumnLine();

    // Blocks that stay on one sheet (a group, a header with its first record): when a band
    // does not fit and a block open on this sheet started below the body's top, the block
    // goes to the next sheet with it. Blocks nest; the outermost one that can move goes.
    using KeepId = int;
    KeepId beginKeep(qsizetype firstItem);
    void endKeep(KeepId keep);
    struct KeptBlock {
        int sheet = 0;
        qsizetype firstItem = 0; // of the sheet's items: this one and those after it move
        double topMm = 0;
        double heightMm = 0;
    };
    // The block to carry over to the next sheet at a break, if any.
    std::optional<KeptBlock> blockToCarry() const;
    // After the break: the block's items now start at `firstItem` of the new sheet, under
    // the pen, which moves below them.
    void carried(const KeptBlock &block, qsizetype firstItem);

    static constexpr double epsilonMm = 1e-6;

private:
    struct Keep {
        KeepId id = 0;
        int sheet = 0;
        qsizetype firstItem = 0;
        double topMm = 0;
    };
    struct ColumnLine {
        const void *key = nullptr;
        int column = 0;      // of the next record
        double heightMm = 0; // of the tallest record so far
    };

    QSizeF m_paperMm;
    QMarginsF m_marginsMm;
    int m_sheet = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_reservedBottomMm = 0;
    std::optional<ColumnLine> m_columnLine;
    QList<Keep> m_keeps; // outermost first
    KeepId m_nextKeep = 1;
};

} // namespace report
