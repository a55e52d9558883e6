/*
 * Wraps a stored client-library result. The constructor copies each column's metadata and records
 * one row offset per row. value() seeks to an offset, fetches that row into a one-row cache and
 * answers a cell pointing into the library's memory.
 */
#include "resultset.h"

ResultSet::ResultSet(MYSQL_RES *result)
    : m_result(result)
{
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD *fields = mysql_fetch_fields(result);
    m_columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD &f = fields[i];
        m_columns.push_back({QByteArray(f.name, f.name_length),
                             QByteArray(f.org_table, f.org_table_length),
                             QByteArray(f.org_name, f.org_name_length), f.type, f.length, f.flags,
                             f.decimals, f.charsetnr});
    }
    // A stored result's rows are a list (MYSQL_ROWS, declared in mysql.h) and a row offset
    // is a node of it: following the links finds every offset without fetching any row.
    m_rows.reserve(size_t(mysql_num_rows(result)));
    for (MYSQL_ROW_OFFSET row = mysql_row_tell(result); row; row = row->next)
        m_rows.push_back(row);
}

ResultSet::~ResultSet()
{
    // The result owns the row data, so every RawValue handed out dangles once this runs.
    mysql_free_result(m_result);
}

int ResultSet::columnIndex(QByteArrayView name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (QByteArrayView(m_columns[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void ResultSet::seek(int row) const
{
    // Reading several columns of one row costs one seek and fetch; reading any other row replaces
    // the cached pointers, which is why a RawValue lasts only until then.
    if (row == m_cachedRow)
        return;
    mysql_row_seek(m_result, m_rows[size_t(row)]);
    m_cachedValues = mysql_fetch_row(m_result);
    m_cachedLengths = mysql_fetch_lengths(m_result);
    m_cachedRow = row;
}

RawValue ResultSet::value(int row, int column) const
{
    seek(row);
    const char *data = m_cachedValues[column];
    // Only SQL NULL has a null pointer in the row; an empty string has data with length 0 and
    // comes back with isNull false.
    if (!data)
        return {};
    return {data, qsizetype(m_cachedLengths[column]), false};
}
