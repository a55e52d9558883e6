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
    m_savedRow = m_dataset.isActive() ? m_dataset.currentRow() : -1;
}

void DatasetSource::endRun()
{
    if (m_dataset.isActive() && m_savedRow >= 0 && m_savedRow < m_dataset.rowCount())
        m_dataset.moveTo(m_savedRow);
}

void DatasetSource::first()
{
    if (m_dataset.isActive())
        m_dataset.first();
}

void DatasetSource::next()
{
    if (m_dataset.isActive())
        m_dataset.next();
}

bool DatasetSource::eof() const
{
    return !m_dataset.isActive() || m_dataset.isEof();
}

bool DatasetSource::hasField(const QString &field) const
{
    return m_dataset.findField(field) != nullptr;
}

QVariant DatasetSource::value(const QString &field) const
{
    const Field *found = m_dataset.findField(field);
    if (!found || eof())
        return {};
    return found->value();
}

} // namespace report
