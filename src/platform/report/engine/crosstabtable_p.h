#pragma once

#include "report/script/value.h"

#include <QList>

#include <map>
#include <optional>
#include <vector>

namespace report {

// A cross-tab keeps no more distinct rows, nor columns, than this.
constexpr qsizetype maxCrossTabHeaders = 1000;

// What a cross-tab's cells show of the values that fall in them.
enum class CrossFunction { Sum, Min, Max, Average, Count };

// A cross-tab's numbers: values added under a row and a column, each a list of header
// values (one a level), gathered into cells; rows and columns in ascending order of their
// headers, level by level (numbers by value, texts alphabetically, empty values first);
// cells and totals under any of the functions.
//
// A cell keeps the count, the sum, the lowest and the highest of what fell in it, so any
// function can be asked of it and of its totals. Empty values are not counted; values that
// are no number count but take no part in the sum, the average, the lowest or the highest.
class CrossTabTable {
public:
    using Key = QList<Value>;

    // At most `maxHeaders` distinct rows and as many columns: a value under a row or a column
    // past that is left out.
    explicit CrossTabTable(qsizetype maxHeaders = maxCrossTabHeaders);

    // False when the value was left out for a row or column past the limit.
    bool add(const Key &row, const Key &column, const Value &value);
    // Whether a value was left out since the table was made.
    bool leftOut() const { return m_leftOut; }
    bool isEmpty() const { return m_cells.empty(); }

    // The headers, sorted.
    QList<Key> rows() const;
    QList<Key> columns() const;

    // The function of the values of a cell, of a row, of a column or of all; none for a cell
    // nothing was added to and where no number counts for it (a count counts any value).
    // Rows and columns by their sorted index.
    std::optional<double> cell(qsizetype row, qsizetype column, CrossFunction function) const;
    std::optional<double> rowTotal(qsizetype row, CrossFunction function) const;
    std::optional<double> columnTotal(qsizetype column, CrossFunction function) const;
    std::optional<double> grandTotal(CrossFunction function) const;

private:
    struct Accumulator {
        qint64 count = 0;
        qint64 numbers = 0;
        double sum = 0;
        double lowest = 0;
        double highest = 0;

        void add(const Value &value);
        std::optional<double> result(CrossFunction function) const;
    };
    struct KeyLess {
        bool operator()(const Key &left, const Key &right) const;
    };
    // Each header's number in the order first added; sorted() maps it to its place.
    using Headers = std::map<Key, qsizetype, KeyLess>;

    std::optional<qsizetype> numberOf(Headers &headers, const Key &key);
    static QList<Key> sortedKeys(const Headers &headers);
    // The added numbers of the headers in sorted order, made again once a header is added.
    const std::vector<qsizetype> &order(const Headers &headers,
                                        std::vector<qsizetype> &cached) const;

    qsizetype m_maxHeaders;
    Headers m_rows;
    Headers m_columns;
    std::map<std::pair<qsizetype, qsizetype>, Accumulator> m_cells; // by added row, column
    std::vector<Accumulator> m_rowTotals;                           // by added row
    std::vector<Accumulator> m_columnTotals;                        // by added column
    Accumulator m_grandTotal;
    bool m_leftOut = false;
    mutable std::vector<qsizetype> m_rowOrder;
    mutable std::vector<qsizetype> m_columnOrder;
};

} // namespace report
