/*
 * Passes a dataset's news on to controls bound through this source. setDataset keeps each
 * connection it makes, so switching datasets cuts exactly those, then emits dataChanged so bound
 * controls reload. Row news goes out as rowsChanged, and also as dataChanged when it touches the
 * current row.
 */
#include "datasource.h"

#include "dataset.h"

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::DataSource(Dataset *dataset, QObject *parent)
    : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    // Only this source's own connections are cut; others on the dataset stay.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        // rowsReset is connected twice, raising both dataChanged and rowsChanged.
        m_connections = {
            connect(dataset, &Dataset::rowsReset, this, &DataSource::dataChanged),
            connect(dataset, &Dataset::stateChanged, this, &DataSource::dataChanged),
            connect(dataset, &Dataset::currentRowChanged, this, &DataSource::dataChanged),
            connect(dataset, &Dataset::rowChanged, this, &DataSource::onRowChanged),
            connect(dataset, &Dataset::rowsReset, this, &DataSource::rowsChanged),
            connect(dataset, &Dataset::rowInserted, this, &DataSource::rowsChanged),
            connect(dataset, &Dataset::rowRemoved, this, &DataSource::rowsChanged),
            connect(dataset, &Dataset::fieldChanged, this, &DataSource::fieldChanged),
            connect(dataset, &Dataset::pendingValuesRequested, this,
                    &DataSource::pendingValuesRequested),
            connect(dataset, &Dataset::fieldFocusRequested, this, &DataSource::fieldFocusRequested),
        };
    }
    // Also emitted when the dataset becomes null, so bound controls empty themselves.
    emit dataChanged();
}

void DataSource::onRowChanged(int row)
{
    emit rowsChanged();
    // A change to another row only rebuilds lists, since bound controls show the current row.
    if (m_dataset && row == m_dataset->currentRow())
        emit dataChanged();
}

void DataSource::edit()
{
    // Skipped while the dataset already edits, so edit() is never called twice in a row.
    if (m_dataset && !m_dataset->isEditing())
        m_dataset->edit();
}

void DataSource::reportUserEdit()
{
    emit userEdited();
}
