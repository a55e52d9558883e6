/*
 * Accumulates one value per record under a row key and a column key. Each distinct key gets a
 * header number in order of first arrival, up to a limit, and cells, row totals, column totals and
 * the grand total each keep an accumulator. rows() and columns() list the keys in the headers' own
 * order. cell, rowTotal and columnTotal take positions in those lists, which order() translates
 * into header numbers through a cache.
 */
#include "crosstabtable_p.h"

#include <QString>

#include <cmath>

namespace report {

namespace {

// Values of different kinds sort by kind: empty, booleans, numbers (dates among them), texts,
// anything else.
int rankOf(const Value &value)
{
    if (value.isNull())
        return 0;
    if (value.type() == Value::Type::Boolean)
        return 1;
    if (value.isNumber())
        return 2;
    if (value.isString())
        return 3;
    return 4;
}

// -1, 0 or 1; a strict order, so that distinct values never share a header.
int compareHeaders(const Value &left, const Value &right)
{
    const int leftRank = rankOf(left);
    const int rightRank = rankOf(right);
    if (leftRank != rightRank)
        return leftRank < rightRank ? -1 : 1;
    switch (leftRank) {
    case 1:
        return int(left.toBool()) - int(right.toBool());
    case 2: {
        const double a = left.toFloat();
        const double b = right.toFloat();
        // Not-a-number sorts last and equals itself.
        if (std::isnan(a) || std::isnan(b))
            return int(std::isnan(a)) - int(std::isnan(b));
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    case 3: {
        const QString &a = left.toStringValue();
        const QString &b = right.toStringValue();
        // Texts the locale ranks alike fall back to a case-sensitive comparison, so only identical
        // texts compare equal.
        const int byLocale = QString::localeAwareCompare(a, b);
        const int order = byLocale != 0 ? byLocale : a.compare(b);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    default:
        // Values of rank 4 compare equal to each other.
        return 0;
    }
}

} // namespace

// Compares level by level, and a key that is a prefix of another sorts first, so [2023] comes
// before [2023, Q1].
bool CrossTabTable::KeyLess::operator()(const Key &left, const Key &right) const
{
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (const int order = compareHeaders(left.at(i), right.at(i)); order != 0)
            return order < 0;
    }
    return left.size() < right.size();
}

void CrossTabTable::Accumulator::add(const Value &value)
{
    // A null value adds nothing. Any other value counts, but only numbers reach lowest, highest
    // and sum: for 3, "x" and null the count is 2, the sum 3 and the average 3.
    if (value.isNull())
        return;
    ++count;
    if (!value.isNumber())
        return;
    const double number = value.toFloat();
    // The first number seeds both lowest and highest.
    lowest = numbers == 0 ? number : std::min(lowest, number);
    highest = numbers == 0 ? number : std::max(highest, number);
    sum += number;
    ++numbers;
}

std::optional<double> CrossTabTable::Accumulator::result(CrossFunction function) const
{
    // Count answers even when no numbers arrived. Every other function gives none then.
    if (function == CrossFunction::Count)
        return double(count);
    if (numbers == 0)
        return std::nullopt;
    switch (function) {
    case CrossFunction::Sum:
        return sum;
    case CrossFunction::Min:
        return lowest;
    case CrossFunction::Max:
        return highest;
    case CrossFunction::Average:
        return sum / double(numbers);
    case CrossFunction::Count:
        break;
    }
    return double(count);
}

CrossTabTable::CrossTabTable(qsizetype maxHeaders)
    : m_maxHeaders(maxHeaders)
{
}

// Numbers are 0, 1, 2… in order of first arrival. A known key is always found, but a new key is
// refused once m_maxHeaders are held: with a limit of 2 and rows A, B, C, C is refused.
std::optional<qsizetype> CrossTabTable::numberOf(Headers &headers, const Key &key)
{
    if (const auto found = headers.find(key); found != headers.end())
        return found->second;
    if (qsizetype(headers.size()) >= m_maxHeaders)
        return std::nullopt;
    const qsizetype number = qsizetype(headers.size());
    headers.emplace(key, number);
    return number;
}

bool CrossTabTable::add(const Key &row, const Key &column, const Value &value)
{
    // A new row is not kept when its column is refused, nor the other way round.
    const bool newRow = !m_rows.contains(row);
    const auto rowNumber = numberOf(m_rows, row);
    const auto columnNumber = rowNumber ? numberOf(m_columns, column) : std::nullopt;
    if (!rowNumber || !columnNumber) {
        if (rowNumber && newRow)
            m_rows.erase(row);
        m_leftOut = true;
        return false;
    }
    // Grown after numbering so that every header number indexes its own total.
    m_rowTotals.resize(m_rows.size());
    m_columnTotals.resize(m_columns.size());
    // A cell exists only once a value arrived for its row and column; cell() gives none for the
    // rest.
    m_cells[{*rowNumber, *columnNumber}].add(value);
    m_rowTotals[*rowNumber].add(value);
    m_columnTotals[*columnNumber].add(value);
    m_grandTotal.add(value);
    return true;
}

// Keys come in the headers' iteration order, the same order order() follows, so list positions and
// cached numbers line up.
QList<CrossTabTable::Key> CrossTabTable::sortedKeys(const Headers &headers)
{
    QList<Key> keys;
    keys.reserve(qsizetype(headers.size()));
    for (const auto &[key, number] : headers)
        keys << key;
    return keys;
}

QList<CrossTabTable::Key> CrossTabTable::rows() const
{
    return sortedKeys(m_rows);
}

QList<CrossTabTable::Key> CrossTabTable::columns() const
{
    return sortedKeys(m_columns);
}

// Position i in rows() or columns() maps to cached[i], the header number the accumulators are
// stored under. The cache is rebuilt only when the header count changes, because add erases a new
// row it refuses in the same call.
const std::vector<qsizetype> &CrossTabTable::order(const Headers &headers,
                                                   std::vector<qsizetype> &cached) const
{
    if (cached.size() != headers.size()) {
        cached.clear();
        cached.reserve(headers.size());
        for (const auto &[key, number] : headers)
            cached.push_back(number);
    }
    return cached;
}

// `row` and `column` are positions in rows() and columns(), not header numbers.
std::optional<double> CrossTabTable::cell(qsizetype row, qsizetype column,
                                          CrossFunction function) const
{
    const auto found = m_cells.find({order(m_rows, m_rowOrder).at(std::size_t(row)),
                                     order(m_columns, m_columnOrder).at(std::size_t(column))});
    return found == m_cells.end() ? std::nullopt : found->second.result(function);
}

std::optional<double> CrossTabTable::rowTotal(qsizetype row, CrossFunction function) const
{
    return m_rowTotals.at(std::size_t(order(m_rows, m_rowOrder).at(std::size_t(row))))
        .result(function);
}

std::optional<double> CrossTabTable::columnTotal(qsizetype column, CrossFunction function) const
{
    return m_columnTotals.at(std::size_t(order(m_columns, m_columnOrder).at(std::size_t(column))))
        .result(function);
}

std::optional<double> CrossTabTable::grandTotal(CrossFunction function) const
{
    return m_grandTotal.result(function);
}

} // namespace report
