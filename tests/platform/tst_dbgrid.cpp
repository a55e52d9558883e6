/*
 * Checks DbGrid as a view over a contacts dataset. It covers the model's rows, columns, titles and
 * alignments. It checks that the dataset's current row and the grid's current index and selection
 * follow each other after mouse clicks, keys and moves by code, and after a row is appended,
 * cancelled or removed. init binds a grid to a DataSource over five contacts in an 800 by 400
 * window, with a line edit to take the focus away; cleanup destroys the window before the source
 * and dataset. Other tests cover the cell-painting hook, compare the grid's own painting with
 * QStyledItemDelegate's, answer the Ctrl+Del confirmation and check that nothing is edited in
 * place.
 */
#include "dbgrid.h"
#include "messages.h"
#include "widgetfixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The data grid over a real dataset: rows, titles, current row both ways, painting hook,
// deletion with Ctrl+Del and the untouched new row.
class TestDbGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsFieldsTitledWithDisplayLabels();
    void showsTheColumnsTheScreenGives();
    void selectingARowMakesItCurrent();
    void clickingTheRowIndicatorMakesTheRowCurrent();
    void movingByCodeMovesTheSelection();
    void aRowGoneLeavesTheCurrentRowSelected_data();
    void aRowGoneLeavesTheCurrentRowSelected();
    void readsOnlyTheRowsItShows();
    void paintingHookReplacesSelectionColours();
    void cellsLookAsTheStyleDrawsThem_data();
    void cellsLookAsTheStyleDrawsThem();
    void ctrlDelDeletesAfterConfirmation_data();
    void ctrlDelDeletesAfterConfirmation();
    void ctrlDelDoesNothingWhenNotAllowed();
    void untouchedNewRowIsDroppedWhenTheFocusLeaves();
    void noEditingInTheGrid();

private:
    void selectRows(const QList<int> &rows);
    // Counts rows in the database, so deletions are checked where they were written, not only in
    // the grid's model.
    int contactCount() { return m_fixture.scalar("select count(*) from contact").toInt(); }

    WidgetFixture m_fixture;
    std::unique_ptr<Dataset> m_contacts;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window through its layout; the pointer is reset on each init.
    DbGrid *m_grid = nullptr;
    QLineEdit *m_elsewhere = nullptr;
};

void TestDbGrid::initTestCase()
{
    Messages::setApplicationTitle(u"Test"_s);
    // The grid shows dates in this format, with a four-digit year: 11/09/2021.
    Field::setDisplayFormats(u"dd/MM/yyyy"_s, u"HH:mm:ss"_s);
}

void TestDbGrid::init()
{
    m_fixture.reset(5);
    m_contacts = m_fixture.contacts();
    m_contacts->open();
    m_source = std::make_unique<DataSource>(m_contacts.get());
    m_window = std::make_unique<QWidget>();
    // A fixed size means the grid shows only some of 2000 rows, and a 30-pixel column cannot hold
    // its text.
    m_window->resize(800, 400);
    auto *layout = new QVBoxLayout(m_window.get());
    m_grid = new DbGrid;
    m_grid->setDataSource(m_source.get());
    layout->addWidget(m_grid);
    m_elsewhere = new QLineEdit;
    layout->addWidget(m_elsewhere);
}

void TestDbGrid::cleanup()
{
    m_window.reset();
    m_source.reset();
    m_contacts.reset();
}

void TestDbGrid::selectRows(const QList<int> &rows)
{
    // Selects whole rows through the selection model only. With an empty list nothing stays
    // selected, and Ctrl+Del falls back to the dataset's current row.
    m_grid->clearSelection();
    for (int row : rows)
        m_grid->selectionModel()->select(m_grid->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestDbGrid::showsFieldsTitledWithDisplayLabels()
{
    const QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->rowCount(), 5);
    // With no columns declared, every field of the dataset becomes a column.
    QCOMPARE(model->columnCount(), m_contacts->fieldCount());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Code"_s);
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), u"at"_s);
    QCOMPARE(model->index(1, 1).data().toString(), u"NAME2"_s);
    QCOMPARE(model->index(0, 2).data().toString(), u"11/09/2021"_s);
    // Numeric cells align right.
    QVERIFY(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // Columns no screen declared keep their titles on the left.
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(model->headerData(0, Qt::Vertical).toString().size() == 1); // the current row's mark
    QVERIFY(model->headerData(1, Qt::Vertical).toString().isEmpty());
    // Closing the dataset empties the model.
    m_contacts->close();
    QCOMPARE(model->rowCount(), 0);
}

void TestDbGrid::showsTheColumnsTheScreenGives()
{
    // name is 120 pixels wide and titled Who, qty is hidden and so gets no column, and born keeps
    // a left-aligned title. A declared column without that call gets a centred title.
    m_grid->setColumns({column(u"name"_s, 120).title(u"Who"_s), column(u"qty"_s).hidden(),
                        column(u"born"_s).leftAlignedTitle()});
    const QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Who"_s);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"Born"_s);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignCenter);
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(m_grid->columnWidth(0), 120);
    QCOMPARE(model->index(2, 0).data().toString(), u"NAME3"_s);
}

void TestDbGrid::selectingARowMakesItCurrent()
{
    showActive(*m_window);
    m_grid->setFocus();
    // A click on a cell makes its row the dataset's current row. Up then moves both to row 2,
    // which holds NAME3.
    const QRect cell = m_grid->visualRect(m_grid->model()->index(3, 1));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_contacts->currentRow(), 3);
    QTest::keyClick(m_grid, Qt::Key_Up);
    QCOMPARE(m_contacts->currentRow(), 2);
    QCOMPARE(m_contacts->fieldByName(u"name"_s)->asString(), u"NAME3"_s);
}

void TestDbGrid::clickingTheRowIndicatorMakesTheRowCurrent()
{
    showActive(*m_window);
    QHeaderView *indicator = m_grid->verticalHeader();
    // The middle of row 2's section in the vertical header, in the header viewport's coordinates.
    const QPoint row2(indicator->width() / 2,
                      indicator->sectionViewportPosition(2) + indicator->sectionSize(2) / 2);
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {}, row2);
    QCOMPARE(m_contacts->currentRow(), 2);
    QVERIFY(m_grid->selectionModel()->isRowSelected(2, {}));
    // The mark moves to row 2 and leaves row 0.
    QCOMPARE(m_grid->model()->headerData(2, Qt::Vertical).toString(), u"\u25B6"_s);
    QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toString(), QString());
}

void TestDbGrid::movingByCodeMovesTheSelection()
{
    m_contacts->moveTo(4);
    QCOMPARE(m_grid->currentIndex().row(), 4);
    QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(m_grid->selectionModel()->selectedRows().first().row(), 4);
    // A cancelled new row gives the current row back to the row it was on, in the grid and
    // in the dataset, though the view moves to the last row by itself when the row goes.
    m_contacts->moveTo(1);
    m_contacts->append();
    QCOMPARE(m_grid->model()->rowCount(), 6);
    // The appended row is the sixth, at index 5, and becomes the grid's current row.
    QCOMPARE(m_grid->currentIndex().row(), 5);
    m_contacts->cancel();
    QCOMPARE(m_grid->model()->rowCount(), 5);
    QCOMPARE(m_contacts->currentRow(), 1);
    QCOMPARE(m_grid->currentIndex().row(), 1);
}

void TestDbGrid::aRowGoneLeavesTheCurrentRowSelected_data()
{
    QTest::addColumn<int>("row");     // current before
    QTest::addColumn<bool>("newRow"); // a new row appended and cancelled; else the row deleted
    QTest::addColumn<int>("current"); // after
    QTest::newRow("new row cancelled over the first row") << 0 << true << 0;
    // The view moves to the last row by itself when the new row goes: the dataset's row.
    QTest::newRow("new row cancelled over the last row") << 4 << true << 4;
    QTest::newRow("a row deleted") << 2 << false << 2;
    // Deleting the last row makes the one before it, row 3, current.
    QTest::newRow("the last row deleted") << 4 << false << 3;
}

// The grid marks the current row and highlights it, whatever the view did when a row went.
void TestDbGrid::aRowGoneLeavesTheCurrentRowSelected()
{
    QFETCH(int, row);
    QFETCH(bool, newRow);
    QFETCH(int, current);
    m_contacts->moveTo(row);
    if (newRow) {
        m_contacts->append();
        // While it exists, the appended row at index 5 is the selected one.
        QCOMPARE(m_grid->selectionModel()->selectedRows().first().row(), 5);
        m_contacts->cancel();
    } else {
        m_contacts->remove();
    }
    QCOMPARE(m_contacts->currentRow(), current);
    QCOMPARE(m_grid->currentIndex().row(), current);
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), current);
}

void TestDbGrid::readsOnlyTheRowsItShows()
{
    // The table is refilled behind the open dataset, so refresh reloads it before the count is
    // checked.
    m_fixture.reset(2000);
    m_contacts->refresh();
    QCOMPARE(m_grid->model()->rowCount(), 2000);
    QSet<int> paintedRows;
    // The hook runs for each cell painted, so the rows it records are the rows the grid read.
    m_grid->setCellPainter([&](int row, const Field *, CellColors &) { paintedRows.insert(row); });
    showActive(*m_window);
    m_grid->grab();
    QVERIFY(!paintedRows.isEmpty());
    // Fewer than 100 of 2000 rows painted shows rows are read only as they come into view; the
    // count is printed on failure.
    QVERIFY2(paintedRows.size() < 100, qPrintable(QString::number(paintedRows.size())));
    paintedRows.clear();
    // Moving to the last row scrolls the grid to row 1999, leaving row 0 out of view.
    m_contacts->last();
    m_grid->grab();
    QVERIFY(paintedRows.contains(1999));
    QVERIFY(!paintedRows.contains(0));
}

void TestDbGrid::paintingHookReplacesSelectionColours()
{
    const QColor red(200, 0, 0);
    m_grid->setCellPainter([&](int row, const Field *field, CellColors &colors) {
        // asStringAt reads the name of the row being painted without moving the current row.
        if (field->dataset()->fieldByName(u"name"_s)->asStringAt(row) == u"NAME1")
            colors = {red, Qt::white};
    });
    showActive(*m_window);
    m_contacts->first();
    QVERIFY(m_grid->selectionModel()->isRowSelected(0, {}));
    const QImage image = m_grid->viewport()->grab().toImage();
    const QRect painted = m_grid->visualRect(m_grid->model()->index(0, 1));
    const QRect plainSelected = m_grid->visualRect(m_grid->model()->index(1, 1));
    // The point is taken beside the text so it falls on background, not on a glyph. It is scaled
    // by devicePixelRatio because the grabbed image is in device pixels.
    const QPoint corner(painted.right() - 2, painted.top() + 2); // beside the text
    QCOMPARE(image.pixelColor(corner * image.devicePixelRatio()), red);
    // After the move, row 1 is selected and drawn in the palette's highlight, while row 0 stays
    // red though no longer selected.
    m_contacts->moveTo(1);
    const QImage after = m_grid->viewport()->grab().toImage();
    const QColor highlight = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(after.pixelColor(QPoint(plainSelected.right() - 2, plainSelected.top() + 2)),
             highlight);
    QCOMPARE(after.pixelColor(corner), red);
}

void TestDbGrid::cellsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("without the focus") << false;
    QTest::newRow("with the focus on the current cell") << true;
}

// The grid paints its cells itself, laying their texts out fewer times than the style's item
// drawing: plain and selected rows, numbers aligned right, a text cut to a narrow column and
// the focus frame look exactly as Qt's own delegate draws them.
void TestDbGrid::cellsLookAsTheStyleDrawsThem()
{
    QFETCH(bool, focused);
    showActive(*m_window);
    if (focused)
        m_grid->setFocus();
    m_contacts->moveTo(2);
    // At 30 pixels the name column must cut its text.
    m_grid->setColumnWidth(1, 30);
    const QImage own = m_grid->viewport()->grab().toImage();
    // The same view is redrawn by Qt's own delegate, and the two grabs must match pixel for pixel.
    m_grid->setItemDelegate(new QStyledItemDelegate(m_grid));
    const QImage styled = m_grid->viewport()->grab().toImage();
    QCOMPARE(own, styled);
}

void TestDbGrid::ctrlDelDeletesAfterConfirmation_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("remaining");
    const QStringList all{u"NAME1"_s, u"NAME2"_s, u"NAME3"_s, u"NAME4"_s, u"NAME5"_s};
    // With nothing selected, the current row (row 2 after moveTo) is deleted. One selected row
    // gets the singular question and several get the plural. Cancel keeps all five rows.
    QTest::newRow("current row") << QList<int>{} << QMessageBox::Ok << u"Delete record?"_s
                                 << QStringList{u"NAME1"_s, u"NAME2"_s, u"NAME4"_s, u"NAME5"_s};
    QTest::newRow("one selected row")
        << QList<int>{1} << QMessageBox::Ok << u"Delete record?"_s
        << QStringList{u"NAME1"_s, u"NAME3"_s, u"NAME4"_s, u"NAME5"_s};
    QTest::newRow("several selected rows")
        << QList<int>{0, 2, 4} << QMessageBox::Ok << u"Delete all selected records?"_s
        << QStringList{u"NAME2"_s, u"NAME4"_s};
    QTest::newRow("cancelled") << QList<int>{0, 1} << QMessageBox::Cancel
                               << u"Delete all selected records?"_s << all;
}

void TestDbGrid::ctrlDelDeletesAfterConfirmation()
{
    QFETCH(QList<int>, selected);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, remaining);
    showActive(*m_window);
    m_grid->setFocus();
    m_contacts->moveTo(2);
    selectRows(selected);
    QString asked;
    // asked receives the confirmation's text, compared below with question.
    m_fixture.answerNextMessageBox(answer, &asked);
    QTest::keyClick(m_grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, question);
    QStringList names;
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        names << m_grid->model()->index(row, 1).data().toString();
    QCOMPARE(names, remaining);
    // The database agrees with the rows the model still shows.
    QCOMPARE(contactCount(), remaining.size());
}

void TestDbGrid::ctrlDelDoesNothingWhenNotAllowed()
{
    showActive(*m_window);
    m_grid->setDeleteAllowed(false);
    m_grid->setFocus();
    selectRows({0, 1});
    QTest::keyClick(m_grid, Qt::Key_Delete, Qt::ControlModifier);
    // With deletion turned off no confirmation opens and no row goes.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(contactCount(), 5);
    QCOMPARE(m_grid->model()->rowCount(), 5);
}

void TestDbGrid::untouchedNewRowIsDroppedWhenTheFocusLeaves()
{
    showActive(*m_window);
    m_grid->setFocus();
    // An appended row never touched is cancelled when the focus leaves the grid: back to Browse
    // and five rows.
    m_contacts->append();
    m_elsewhere->setFocus();
    QCOMPARE(m_contacts->state(), Dataset::State::Browse);
    QCOMPARE(m_grid->model()->rowCount(), 5);

    m_grid->setFocus();
    m_contacts->append();
    // A written field keeps the new row when the focus leaves: still Insert, six rows.
    m_contacts->fieldByName(u"name"_s)->setAsString(u"KEPT"_s);
    m_elsewhere->setFocus();
    QCOMPARE(m_contacts->state(), Dataset::State::Insert);
    QCOMPARE(m_grid->model()->rowCount(), 6);
}

void TestDbGrid::noEditingInTheGrid()
{
    showActive(*m_window);
    m_grid->setFocus();
    const QModelIndex cell = m_grid->model()->index(0, 1);
    // A double click and a typed key, which start editing in a plain item view, change nothing,
    // and the cell reports itself as not editable.
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(cell).center());
    QTest::keyClicks(m_grid, u"X"_s);
    QCOMPARE(m_contacts->state(), Dataset::State::Browse);
    QVERIFY(!(m_grid->model()->flags(cell) & Qt::ItemIsEditable));
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), u"NAME1"_s);
}

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
