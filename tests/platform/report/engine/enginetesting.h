/*
 * Test helpers for the report engine. RowsSource is an in-memory data source whose cursor is moved
 * by first and next, tested by eof and read by value. namedRows builds rows for it. The other
 * helpers turn a prepared page or report into its texts in reading order. pageTexts builds on
 * pageTextItems and reportTexts on pageTexts, so all three give the same top-to-bottom,
 * left-to-right order.
 */
#pragma once

#include "report/engine/reportdatasource.h"
#include "report/output/preparedreport.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <functional>

// Records in memory for the page builder's tests.
class RowsSource : public report::ReportDataSource {
public:
    explicit RowsSource(QList<QVariantMap> rows = {})
        : m_rows(std::move(rows))
    {
    }
    void setRows(QList<QVariantMap> rows) { m_rows = std::move(rows); }
    const QVariantMap &current() const { return m_rows.at(m_row); }

    QStringList fieldNames() const override
    {
        // Field names come from the first row only, so the rows are expected to share their keys,
        // and an empty source has no fields.
        return m_rows.isEmpty() ? QStringList{} : m_rows.first().keys();
    }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows.size(); }
    bool hasField(const QString &field) const override
    {
        // With no rows, every field counts as present; otherwise only the first row's keys decide.
        return m_rows.isEmpty() || m_rows.first().contains(field);
    }
    QVariant value(const QString &field) const override
    {
        // Past the last row, a read gives a null QVariant instead of indexing out of range.
        return eof() ? QVariant() : m_rows.at(m_row).value(field);
    }

private:
    QList<QVariantMap> m_rows;
    // The cursor starts at 0, so a new source can be read without calling first().
    int m_row = 0;
};

// Rows named by a single text field, "name".
inline QList<QVariantMap> namedRows(const QStringList &names)
{
    QList<QVariantMap> rows;
    for (const QString &name : names)
        rows << QVariantMap{{QStringLiteral("name"), name}};
    return rows;
}

// The texts of a page from top to bottom (left to right on a line).
inline QList<report::TextItem> pageTextItems(const report::PreparedPage &page)
{
    QList<report::TextItem> texts;
    for (const report::PageItem &item : page.items) {
        if (const auto *text = std::get_if<report::TextItem>(&item))
            texts << *text;
    }
    // Tops that differ by at most 0.01 mm count as one line and sort left to right, so tops of
    // 10.000 and 10.005 share a line while 10.00 and 10.02 do not. The stable sort keeps items at
    // equal positions in the order they were placed.
    std::stable_sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
        return a.rectMm.top() < b.rectMm.top() - 0.01 ||
               (qAbs(a.rectMm.top() - b.rectMm.top()) <= 0.01 && a.rectMm.left() < b.rectMm.left());
    });
    return texts;
}

inline QStringList pageTexts(const report::PreparedPage &page)
{
    QStringList texts;
    for (const report::TextItem &text : pageTextItems(page))
        texts << text.text;
    return texts;
}

inline QStringList reportTexts(const report::PreparedReport &report)
{
    QStringList texts;
    for (const report::PreparedPage &page : report.pages)
        texts << pageTexts(page);
    return texts;
}
