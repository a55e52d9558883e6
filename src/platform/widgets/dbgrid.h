#pragma once

#include "datasetmodel.h"
#include "datasource.h"

#include <QColor>
#include <QTableView>
#include <functional>
#include <optional>

// Colours a screen gives one cell; those given replace the default and selection colours.
struct CellColors {
    std::optional<QColor> background;
    std::optional<QColor> text;
};

// A read-only data grid over a data source's dataset.
//
// Whole rows are selected (several with Ctrl or Shift) and the selection stays visible
// without the focus; selecting a row makes it the dataset's current row and a move of the
// current row by code moves the selection. Ctrl+Del asks and deletes the selected rows (or
// the current row when none is selected) when deletion is allowed. An untouched new row is
// dropped when the focus leaves the grid.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    // Called for every painted cell: `field` of `row` is shown; the hook may read any field
    // of that row (Field::asStringAt) and set colours.
    using CellPainter = std::function<void(int row, const Field *field, CellColors &colors)>;

    explicit DbGrid(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    // Columns chosen by the screen, declared with column(); by default every visible field
    // with its display label.
    void setColumns(const std::vector<GridColumn> &columns);
    void setCellPainter(CellPainter painter) { m_cellPainter = std::move(painter); }
    const CellPainter &cellPainter() const { return m_cellPainter; }
    // Whether Ctrl+Del may delete rows; when not, it asks nothing and deletes nothing.
    void setDeleteAllowed(bool allowed) { m_deleteAllowed = allowed; }
    bool isDeleteAllowed() const { return m_deleteAllowed; }

    DatasetModel *datasetModel() const { return m_model; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyColumnWidths();
    // Whether the selection follows only a move of the dataset's current row, or selects that
    // row again even where the view's current index is already on it.
    enum class Follow { Move, Reselect };
    void followDataset(Follow follow = Follow::Move);
    void onCurrentChanged(const QModelIndex &current);
    void deleteRows();

    DatasetModel *m_model;
    DataSource *m_source = nullptr;
    CellPainter m_cellPainter;
    bool m_deleteAllowed = true;
    bool m_following = false;
};
