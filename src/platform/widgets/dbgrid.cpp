#include "dbgrid.h"

#include "dataset.h"
#include "datasource.h"
#include "guardedhandler.h"
#include "messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {

constexpr int defaultWidthInCharacters = 10;
constexpr int widestDefaultInCharacters = 40;

// Paints a cell as the style paints an item view's item of text: its panel, the text elided
// to the cell in the text colour, the focus frame. The style's own item drawing lays each
// text out three times (to measure it, to elide it, to draw it), which made painting most
// of a grid's work; here a text that fits is laid out once. Colours the grid's hook gives
// replace the default and selection colours.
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
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (m_grid->cellPainter())
            applyHookColours(cell, index);
        const QWidget *widget = cell.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

        QPalette::ColorGroup group =
            cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = cell.state & QStyle::State_Selected;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, widget) + 1;
        painter->save();
        painter->setClipRect(cell.rect);
        painter->setPen(
            cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        drawText(painter, cell, cell.rect.adjusted(margin, 0, -margin, 0));
        painter->restore();

        if (cell.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(cell);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = cell.palette.color(
                group == QPalette::Disabled ? QPalette::Disabled : QPalette::Normal,
                selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

private:
    // The text on one line, aligned in `rect` as the style aligns it, elided when it is
    // wider: one layout of the text when it fits.
    static void drawText(QPainter *painter, const QStyleOptionViewItem &cell, const QRect &rect)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(cell.direction);
        option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
        QTextLayout layout(cell.text, cell.font);
        layout.setTextOption(option);
        QTextLine line = layOut(layout, rect.width());
        if (line.naturalTextWidth() > rect.width()) {
            layout.setText(
                cell.fontMetrics.elidedText(cell.text, cell.textElideMode, rect.width()));
            line = layOut(layout, rect.width());
        }
        const QSize size(rect.width(), qRound(line.height()));
        const Qt::Alignment vertical = cell.displayAlignment & Qt::AlignVertical_Mask;
        layout.draw(painter, QStyle::alignedRect(cell.direction, vertical, size, rect).topLeft());
    }

    static QTextLine layOut(QTextLayout &layout, int width)
    {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        layout.endLayout();
        return line;
    }

    void applyHookColours(QStyleOptionViewItem &cell, const QModelIndex &index) const
    {
        CellColors colors;
        m_grid->cellPainter()(index.row(), m_grid->datasetModel()->fieldAt(index.column()), colors);
        if (!colors.background && !colors.text)
            return;
        const QColor background = colors.background.value_or(cell.palette.color(QPalette::Base));
        const QColor text = colors.text.value_or(cell.palette.color(QPalette::Text));
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            cell.palette.setColor(group, QPalette::Highlight, background);
            cell.palette.setColor(group, QPalette::HighlightedText, text);
            cell.palette.setColor(group, QPalette::Text, text);
        }
        cell.backgroundBrush = background;
        cell.state &= ~QStyle::State_HasFocus;
    }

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
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { followDataset(); });
    // A row gone from under the selection (a new row dropped, a row deleted) leaves the
    // view's current index on a neighbour without selecting it, and that neighbour may be
    // the dataset's current row already: its row is selected again.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this] { followDataset(Follow::Reselect); });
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
        int width = given.width();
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

void DbGrid::followDataset(Follow follow)
{
    const Dataset *dataset = m_model->dataset();
    const int row = dataset ? dataset->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount() ||
        (row == currentIndex().row() && follow == Follow::Move))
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
