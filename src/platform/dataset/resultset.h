#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <mysql.h>
#include <vector>

// What the server says about one column of a result.
struct ColumnInfo {
    QByteArray name;     // the name in the select list (alias included)
    QByteArray orgTable; // the real table the value comes from; empty for expressions
    QByteArray orgName;  // the real column name
    enum_field_types type = MYSQL_TYPE_NULL;
    unsigned long length = 0; // in bytes, for the connection's character set
    unsigned flags = 0;
    unsigned decimals = 0;
    unsigned charsetNumber = 0;
};

// One cell as the server sent it: text (or bytes) in place, or null.
struct RawValue {
    const char *data = nullptr;
    qsizetype size = 0;
    bool isNull = true;

    QByteArrayView view() const { return {data, size}; }
};

// A select's result stored on the client, read in place. The client library's stored
// result is the row store: one row offset is kept per row so that any row is reached in
// O(1), and nothing is converted here.
class ResultSet {
public:
    explicit ResultSet(MYSQL_RES *result);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const { return m_columns[size_t(index)]; }
    int columnIndex(QByteArrayView name) const; // case-insensitive; -1 when absent

    // Valid until another row of this result is read.
    RawValue value(int row, int column) const;

private:
    void seek(int row) const;

    MYSQL_RES *m_result;
    std::vector<ColumnInfo> m_columns;
    std::vector<MYSQL_ROW_OFFSET> m_rows;
    mutable int m_cachedRow = -1;
    mutable MYSQL_ROW m_cachedValues = nullptr;
    mutable unsigned long *m_cachedLengths = nullptr;
};
