/*
 * Adapts a Dataset to ReportDataSource without moving the dataset itself: the source keeps its own
 * row index, starting from the dataset's current row in beginRun(), and reads values by index.
 * Field lookups are sped up by a bounded table of positions keyed by the requested name.
 */
#include "reportdatasource.h"

#include "dataset.h"
#include "field.h"

namespace report {

DatasetSource::DatasetSource(Dataset &dataset)
    : m_dataset(dataset)
{
}

QStringList DatasetSource::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_dataset.fields())
        names << field->name();
    return names;
}

void DatasetSource::beginRun()
{
    // An inactive dataset gives -1, so eof() is true until first().
    m_row = m_dataset.isActive() ? m_dataset.currentRow() : -1;
}

void DatasetSource::first()
{
    // Set even on an empty dataset; eof() compares with rowCount().
    m_row = 0;
}

void DatasetSource::next()
{
    // The row never passes rowCount(), so value() has at most one step to clamp back.
    if (!eof())
        ++m_row;
}

bool DatasetSource::eof() const
{
    return !m_dataset.isActive() || m_row < 0 || m_row >= m_dataset.rowCount();
}

const Field *DatasetSource::field(const QString &name) const
{
    // Where the name was found last time, if the field there still has that name.
    if (const auto known = m_positions.constFind(name);
        known != m_positions.cend() && *known < m_dataset.fieldCount()) {
        const Field *field = m_dataset.field(*known);
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    const Field *found = m_dataset.findField(name);
    if (found) {
        // When 256 names are kept, the whole table is dropped rather than trimmed, and names that
        // were not found are never stored.
        if (m_positions.size() >= maxKeptNames)
            m_positions.clear();
        m_positions.insert(name, found->index());
    }
    return found;
}

bool DatasetSource::hasField(const QString &field) const
{
    return this->field(field) != nullptr;
}

QVariant DatasetSource::value(const QString &field) const
{
    const Field *found = this->field(field);
    if (!found || !m_dataset.isActive() || m_row < 0 || m_dataset.rowCount() == 0)
        return {};
    // Past the end, the last record: what footers and summaries print.
    return found->valueAt(std::min(m_row, m_dataset.rowCount() - 1));
}

} // namespace report
