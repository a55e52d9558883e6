#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "dataset.h"
#include "gridcolumn.h"

// A read-only table model over a dataset's rows. The row count is the dataset's, known
// once it has fetched; a cell is converted from the stored result only when a view asks
// for it, so a view reads just the rows it shows. The vertical header is the row
// indicator: it marks the current row ("▶" browsing, "I" editing, "*" inserting).
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);
    // The columns shown; empty: every visible field, titled with its display label.
    void setColumns(const std::vector<GridColumn> &columns);
    const std::vector<GridColumn> &columns() const { return m_shown; }
    Field *fieldAt(int column) const; // null when the dataset is closed or lacks it

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resetColumns();
    void onRowChanged(int row);
    void onCurrentRowChanged(int row);

    QPointer<Dataset> m_dataset;
    std::vector<GridColumn> m_given;
    std::vector<GridColumn> m_shown;
    std::vector<Field *> m_shownFields; // the field of each shown column, or null
    int m_indicatorRow = -1;
};
