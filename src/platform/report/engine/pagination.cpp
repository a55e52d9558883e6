#include "pagination.h"

#include <algorithm>

namespace report {

Pagination::Pagination(QSizeF paperMm, QMarginsF marginsMm)
    : m_paperMm(paperMm)
    , m_marginsMm(marginsMm)
{
}

void Pagination::startSheet()
{
    ++m_sheet;
    m_y = m_marginsMm.top();
    m_bodyTop = m_y;
    // A line of records does not go on over a break: the next sheet starts a line of its own.
    m_columnLine.reset();
}

double Pagination::bottomLimit() const
{
    return m_paperMm.height() - m_marginsMm.bottom() - m_reservedBottomMm;
}

double Pagination::splitCut(const QList<QRectF> &objectBoundsMm, double roomMm)
{
    double cut = roomMm;
    for (const QRectF &bounds : objectBoundsMm) {
        if (bounds.bottom() > roomMm + epsilonMm)
            cut = std::min(cut, std::max(bounds.top(), 0.0));
    }
    return cut;
}

QPointF Pagination::placeInColumn(const void *key, const ColumnLayout &layout, double heightMm)
{
    if (!fillsColumnLine(key)) {
        endColumnLine();
        m_columnLine = ColumnLine{key};
    }
    ColumnLine &line = *m_columnLine;
    const double width =
        layout.widthMm > 0 ? layout.widthMm : printableWidthMm() / std::max(layout.columns, 1);
    const QPointF corner(m_marginsMm.left() + line.column * (width + layout.gapMm), m_y);
    line.heightMm = std::max(line.heightMm, heightMm);
    if (++line.column >= layout.columns)
        endColumnLine();
    return corner;
}

void Pagination::endColumnLine()
{
    if (m_columnLine)
        m_y += m_columnLine->heightMm;
    m_columnLine.reset();
}

Pagination::KeepId Pagination::beginKeep(qsizetype firstItem)
{
    const KeepId id = m_nextKeep++;
    m_keeps << Keep{id, m_sheet, firstItem, m_y};
    return id;
}

void Pagination::endKeep(KeepId keep)
{
    // Blocks end innermost first; one that ends takes any left open inside it along.
    const auto found =
        std::ranges::find_if(m_keeps, [keep](const Keep &open) { return open.id == keep; });
    m_keeps.erase(found, m_keeps.end());
}

std::optional<Pagination::KeptBlock> Pagination::blockToCarry() const
{
    for (const Keep &keep : m_keeps) {
        // A block that started at the body's top would not fit on a fresh sheet either.
        if (keep.sheet == m_sheet && keep.topMm > m_bodyTop + epsilonMm)
            return KeptBlock{m_sheet, keep.firstItem, keep.topMm, m_y - keep.topMm};
    }
    return std::nullopt;
}

void Pagination::carried(const KeptBlock &block, qsizetype firstItem)
{
    for (Keep &keep : m_keeps) {
        if (keep.sheet != block.sheet || keep.firstItem < block.firstItem)
            continue;
        keep.sheet = m_sheet;
        keep.firstItem += firstItem - block.firstItem;
        keep.topMm += m_y - block.topMm;
    }
    m_y += block.heightMm;
}

} // namespace report
