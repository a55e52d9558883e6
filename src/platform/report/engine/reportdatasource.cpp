#include "reportdatasource.h"

#include "dataset.h"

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
    m_row = m_dataset.isActive() ? m_dataset.currentRow() : -1;
}

void DatasetSource::first()
{
    m_row = 0;
}

void DatasetSource::next()
{
    if (!eof())
        ++m_row;
}

bool DatasetSource::eof() const
{
    return !m_dataset.isActive() || m_row < 0 || m_row >= m_dataset.rowCount();
}

bool DatasetSource::hasField(const QString &field) const
{
    return m_dataset.findField(field) != nullptr;
}

QVariant DatasetSource::value(const QString &field) const
{
    const Field *found = m_dataset.findField(field);
    if (!found || !m_dataset.isActive() || m_row < 0 || m_dataset.rowCount() == 0)
        return {};
    // Past the end, the last record: what footers and summaries print.
    return found->valueAt(std::min(m_row, m_dataset.rowCount() - 1));
}

} // namespace report
