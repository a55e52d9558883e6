#include "dbgrid.h"

#include "dataset.h"
#include "datasource.h"
#include "guardedhandler.h"
#include "messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int defaultWidthInCharacters = 10;
constexpr int widestDefaultInCharacters = 40;

// Paints a cell by default, then, when the grid's hook gives colours, paints it again in
// them: they replace the selection colours too.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DbGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->cellPainter())
            return;
        CellColors colors;
        m_grid->cellPainter()(index.row(), m_grid->datasetModel()->fieldAt(index.column()), colors);
        if (!colors.background && !colors.text)
            return;
        QStyleOptionViewItem own = option;
        initStyleOption(&own, index);
        const QColor background = colors.background.value_or(own.palette.color(QPalette::Base));
        const QColor text = colors.text.value_or(own.palette.color(QPalette::Text));
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            own.palette.setColor(group, QPalette::Highlight, background);
            own.palette.setColor(group, QPalette::HighlightedText, text);
            own.palette.setColor(group, QPalette::Text, text);
        }
        own.backgroundBrush = background;
        own.state &= ~QStyle::State_HasFocus;
        painter->fillRect(option.rect, background);
        QStyledItemDelegate::paint(painter, own, index);
    }

private:
    DbGrid *m_grid;
};

// The row indicator, a vertical header of fixed width. Its size hint is that width:
// QHeaderView's own measures the titles of up to 200 rows whenever the row count or the
// current row changes, more work than painting the rows shown.
class RowIndicator : public QHeaderView {
public:
    explicit RowIndicator(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        // As QTableView's own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override { return {maximumWidth(), defaultSectionSize()}; }
};

} // namespace

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DatasetModel(this))
{
    setVerticalHeader(new RowIndicator(this));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(u'W') * 2);
    // The selection keeps its colours when the grid loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followDataset();
    });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &DbGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
}

void DbGrid::setDataSource(DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_model->setDataset(source ? source->dataset() : nullptr);
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this] {
            if (m_model->dataset() != m_source->dataset())
                m_model->setDataset(m_source->dataset());
        });
    }
}

void DbGrid::setColumns(const std::vector<GridColumn> &columns)
{
    m_model->setColumns(columns);
}

void DbGrid::applyColumnWidths()
{
    const int character = fontMetrics().averageCharWidth();
    const int padding = character * 2;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const GridColumn &given = m_model->columns()[size_t(column)];
        int width = given.width;
        if (width <= 0) {
            const Field *field = m_model->fieldAt(column);
            const int size = field && field->size() > 0 ? field->size() : defaultWidthInCharacters;
            const QString title =
                m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            width = std::max(std::min(size, widestDefaultInCharacters) * character,
                             fontMetrics().horizontalAdvance(title)) +
                    padding;
        }
        setColumnWidth(column, width);
    }
}

void DbGrid::followDataset()
{
    const Dataset *dataset = m_model->dataset();
    const int row = dataset ? dataset->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount() || row == currentIndex().row())
        return;
    m_following = true;
    const QModelIndex target = m_model->index(row, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
    m_following = false;
}

void DbGrid::onCurrentChanged(const QModelIndex &current)
{
    Dataset *dataset = m_model->dataset();
    if (m_following || !current.isValid() || !dataset || !dataset->isActive())
        return;
    runGuarded([&] { dataset->moveTo(current.row()); });
    // A refused move (the pending row could not be posted) or a dropped new row leaves the
    // dataset elsewhere: the selection follows it.
    followDataset();
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        if (m_deleteAllowed)
            runGuarded([this] { deleteRows(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::deleteRows()
{
    Dataset *dataset = m_model->dataset();
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return;
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    const QString question = rows.size() > 1 ? QStringLiteral("Delete all selected records?")
                                             : QStringLiteral("Delete record?");
    if (!Messages::confirm(question, this))
        return;
    if (rows.empty() || dataset->state() == Dataset::State::Insert) {
        dataset->remove(); // the current row; a pending new row is cancelled instead
        return;
    }
    // From the last up, so that deleting a row moves none of those still to delete.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        dataset->moveTo(row);
        dataset->remove();
    }
}

void DbGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Another window or a popup menu taking the focus is not leaving the grid.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    Dataset *dataset = m_model->dataset();
    if (dataset && dataset->state() == Dataset::State::Insert && !dataset->isModified())
        runGuarded([dataset] { dataset->cancel(); });
}
