/*
 * Adapts a dataset to Qt's table-model interface. setDataset wires the dataset's per-row signals
 * to the matching begin/end insert and remove calls, and sends changed rows and current-row moves
 * to views as data and header updates. A row reset, a new dataset or new columns all go through
 * resetColumns, which rebuilds the shown columns and looks up their fields inside one model reset.
 * Cells and headers are then read through the cached fields, and m_indicatorRow remembers which
 * vertical header section carries the mark.
 */
#include "datasetmodel.h"

#include "dataset.h"

DatasetModel::DatasetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DatasetModel::setDataset(Dataset *dataset)
{
    // Cuts every connection from the previous dataset to this model, so its signals stop reaching
    // the model after the switch.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::rowsReset, this, &DatasetModel::resetColumns);
        // Qt wants beginInsertRows before the rows change and endInsertRows after; the dataset's
        // paired signals are mapped one row at a time onto that pair, and removal likewise.
        connect(dataset, &Dataset::rowAboutToBeInserted, this,
                [this](int row) { beginInsertRows({}, row, row); });
        connect(dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
        connect(dataset, &Dataset::rowAboutToBeRemoved, this,
                [this](int row) { beginRemoveRows({}, row, row); });
        connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
        connect(dataset, &Dataset::rowChanged, this, &DatasetModel::onRowChanged);
        connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::onCurrentRowChanged);
        // A state change keeps the same current row but can change its mark, so the current row's
        // header is refreshed.
        connect(dataset, &Dataset::stateChanged, this,
                [this] { onCurrentRowChanged(m_dataset->currentRow()); });
    }
    // Runs even for a null dataset, so the cached fields are looked up again (all null then) and
    // views reset.
    resetColumns();
}

void DatasetModel::setColumns(const std::vector<GridColumn> &columns)
{
    // Given columns replace the defaults as a whole; an empty vector brings back one column per
    // visible field.
    m_given = columns;
    resetColumns();
}

void DatasetModel::resetColumns()
{
    // The whole rebuild sits inside one reset, so views never read m_shown and m_shownFields while
    // their sizes disagree.
    beginResetModel();
    m_shown.clear();
    // Declared columns win even without a dataset; hidden ones are dropped here, so column indices
    // count shown ones only: given A, hidden B, C gives A at 0 and C at 1.
    if (!m_given.empty()) {
        std::copy_if(m_given.begin(), m_given.end(), std::back_inserter(m_shown),
                     [](const GridColumn &column) { return !column.isHidden(); });
    } else if (m_dataset) {
        // Columns the screen did not declare keep their titles on the left.
        for (const auto &field : m_dataset->fields()) {
            if (field->isVisible())
                m_shown.push_back(GridColumn(field->name()).leftAlignedTitle());
        }
    }
    // Fields are looked up once here, not for every painted cell; a dataset without
    // persistent fields makes new ones at every open, which resets the model.
    m_shownFields.clear();
    // Kept parallel to m_shown, index for index; a column whose field the dataset lacks gets null.
    for (const GridColumn &column : m_shown)
        m_shownFields.push_back(m_dataset ? m_dataset->findField(column.fieldName()) : nullptr);
    // Set silently: the reset already makes views re-read the headers, and headerData asks the
    // dataset directly.
    m_indicatorRow = m_dataset ? m_dataset->currentRow() : -1;
    endResetModel();
}

Field *DatasetModel::fieldAt(int column) const
{
    // The one guard for data and headerData: a closed dataset or an out-of-range column yields
    // null, hence an empty cell.
    if (!m_dataset || !m_dataset->isActive() || column < 0 || column >= columnCount())
        return nullptr;
    return m_shownFields[size_t(column)];
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, and a closed dataset shows no rows although its columns remain.
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const Field *field = fieldAt(index.column());
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Converted from the stored value on each request; nothing is cached per cell.
        return field->asStringAt(index.row());
    case Qt::TextAlignmentRole:
        // The field's horizontal alignment, always centred vertically.
        return QVariant::fromValue(field->alignment() | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Only the current row's section is marked; others get an empty string for display and no
        // value for other roles.
        if (role != Qt::DisplayRole || !m_dataset || section != m_dataset->currentRow())
            return role == Qt::DisplayRole ? QString() : QVariant();
        // With row 3 current, section 3 shows "*" while inserting, "I" while editing and the arrow
        // otherwise.
        switch (m_dataset->state()) {
        case Dataset::State::Edit:
            return QStringLiteral("I");
        case Dataset::State::Insert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
        }
    }
    if (section < 0 || section >= columnCount())
        return {};
    const GridColumn &column = m_shown[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        // Title order: the column's own title, then the field's display label, then the bare field
        // name when the field is missing or closed.
        if (!column.titleText().isEmpty())
            return column.titleText();
        if (const Field *field = fieldAt(section))
            return field->displayLabel();
        return column.fieldName();
    case Qt::TextAlignmentRole:
        // Default columns from resetColumns have left-aligned titles; declared columns may centre
        // theirs.
        return QVariant::fromValue(Qt::Alignment(
            column.isTitleCentred() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    // Cells are selectable but never editable: the model has no setData.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DatasetModel::onRowChanged(int row)
{
    // One signal spans the row across every shown column.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetModel::onCurrentRowChanged(int row)
{
    // Both sections are refreshed, the old losing its mark and the new gaining it; a section past
    // the row count, such as a just-removed last row, is skipped.
    const int previous = m_indicatorRow;
    m_indicatorRow = row;
    const int count = rowCount();
    if (previous >= 0 && previous < count)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < count)
        emit headerDataChanged(Qt::Vertical, row, row);
}
