#include "report/engine/pagination.h"

#include <QtTest>

using report::Pagination;

Q_DECLARE_METATYPE(QList<QRectF>)

namespace {

// A5-like paper, 100 × 60 mm with 5 mm margins: the body runs from 5 to 55 mm.
Pagination smallSheet()
{
    Pagination pagination({100, 60}, {5, 5, 5, 5});
    pagination.startSheet();
    return pagination;
}

} // namespace

class TestPagination : public QObject {
    Q_OBJECT
private slots:
    void whetherABandFits_data();
    void whetherABandFits();
    void whereASplitCuts_data();
    void whereASplitCuts();
    void recordsInColumns();
    void keptBlocks_data();
    void keptBlocks();
    void aCarriedBlockMovesOnce();
};

void TestPagination::whetherABandFits_data()
{
    QTest::addColumn<double>("penMm"); // where the last band ended
    QTest::addColumn<double>("footMm");
    QTest::addColumn<double>("bandMm");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("newSheet");

    QTest::newRow("room to spare") << 20.0 << 0.0 << 10.0 << true << false;
    QTest::newRow("to the last hair") << 45.0 << 0.0 << 10.0 << true << false;
    QTest::newRow("too tall for what is left") << 46.0 << 0.0 << 10.0 << false << true;
    QTest::newRow("the footer takes the room") << 40.0 << 6.0 << 10.0 << false << true;
    // Nothing under the headers yet: a later sheet would have no more room.
    QTest::newRow("taller than an empty body") << 5.0 << 0.0 << 80.0 << false << false;
}

void TestPagination::whetherABandFits()
{
    QFETCH(double, penMm);
    QFETCH(double, footMm);
    QFETCH(double, bandMm);
    QFETCH(bool, fits);
    QFETCH(bool, newSheet);

    Pagination pagination = smallSheet();
    pagination.markBodyTop();
    pagination.reserveBottom(footMm);
    pagination.setY(penMm);
    QCOMPARE(pagination.fits(bandMm), fits);
    QCOMPARE(pagination.needsNewSheet(bandMm), newSheet);
    QCOMPARE(pagination.room(), 55 - footMm - penMm);
}

void TestPagination::whereASplitCuts_data()
{
    QTest::addColumn<QList<QRectF>>("objects");
    QTest::addColumn<double>("roomMm");
    QTest::addColumn<double>("cutMm");

    QTest::newRow("nothing crosses the end")
        << QList<QRectF>{{0, 0, 10, 5}, {0, 5, 10, 5}} << 12.0 << 12.0;
    QTest::newRow("above the object the end crosses")
        << QList<QRectF>{{0, 0, 10, 5}, {0, 8, 10, 10}} << 12.0 << 8.0;
    QTest::newRow("above the highest of those crossing")
        << QList<QRectF>{{0, 9, 10, 10}, {20, 6, 10, 10}} << 12.0 << 6.0;
    QTest::newRow("an object reaching above the band")
        << QList<QRectF>{{0, -2, 10, 20}} << 12.0 << 0.0;
}

void TestPagination::whereASplitCuts()
{
    QFETCH(QList<QRectF>, objects);
    QFETCH(double, roomMm);
    QFETCH(double, cutMm);

    QCOMPARE(Pagination::splitCut(objects, roomMm), cutMm);
}

// Three across, 20 mm wide with 5 mm between: each line starts below the tallest record of
// the one before, and a record of another band ends the line.
void TestPagination::recordsInColumns()
{
    Pagination pagination = smallSheet();
    const int labels = 0;
    const Pagination::ColumnLayout layout{3, 20, 5};
    QList<QPointF> corners;
    for (const double height : {8.0, 12.0, 10.0, 6.0})
        corners << pagination.placeInColumn(&labels, layout, height);
    QCOMPARE(corners, (QList<QPointF>{{5, 5}, {30, 5}, {55, 5}, {5, 17}}));
    QVERIFY(pagination.fillsColumnLine(&labels));
    const int other = 0;
    QVERIFY(!pagination.fillsColumnLine(&other));
    pagination.endColumnLine();
    QCOMPARE(pagination.y(), 23.0);
    // Without a width of their own, the columns share the printable width out.
    QCOMPARE(pagination.placeInColumn(&other, {2, 0, 0}, 5), QPointF(5, 23));
    QCOMPARE(pagination.placeInColumn(&other, {2, 0, 0}, 5), QPointF(50, 23));
    QCOMPARE(pagination.y(), 28.0);
}

// Blocks opened at given pens on the first sheet (the body starting at 15 mm), a break with
// the pen at 50 mm: which block goes to the next sheet.
void TestPagination::keptBlocks_data()
{
    QTest::addColumn<QList<double>>("opened"); // the pen where each block began, outermost first
    QTest::addColumn<int>("ended");            // blocks ended before the break, innermost first
    QTest::addColumn<double>("carriedTopMm");  // -1: none

    QTest::newRow("none open") << QList<double>{} << 0 << -1.0;
    QTest::newRow("one open") << QList<double>{30} << 0 << 30.0;
    QTest::newRow("the outermost of those that can move") << QList<double>{20, 30, 40} << 0 << 20.0;
    QTest::newRow("one at the body's top stays, one inside it goes")
        << QList<double>{15, 35} << 0 << 35.0;
    QTest::newRow("ended blocks stay") << QList<double>{30} << 1 << -1.0;
    QTest::newRow("ending a block ends those inside it") << QList<double>{20, 30} << 1 << 20.0;
}

void TestPagination::keptBlocks()
{
    QFETCH(QList<double>, opened);
    QFETCH(int, ended);
    QFETCH(double, carriedTopMm);

    Pagination pagination = smallSheet();
    pagination.setY(15);
    pagination.markBodyTop();
    QList<Pagination::KeepId> keeps;
    for (const double pen : std::as_const(opened)) {
        pagination.setY(pen);
        keeps << pagination.beginKeep(qsizetype(pen));
    }
    for (int i = 0; i < ended; ++i)
        pagination.endKeep(keeps.at(keeps.size() - 1 - i));
    pagination.setY(50);
    const auto block = pagination.blockToCarry();
    QCOMPARE(block ? block->topMm : -1.0, carriedTopMm);
    if (block) {
        QCOMPARE(block->firstItem, qsizetype(carriedTopMm));
        QCOMPARE(block->heightMm, 50 - carriedTopMm);
    }
}

// A block carried to the next sheet starts at its body's top, so it does not move again; a
// block open inside it moves with it, and may still go on its own.
void TestPagination::aCarriedBlockMovesOnce()
{
    Pagination pagination = smallSheet();
    pagination.setY(20);
    const auto outer = pagination.beginKeep(4);
    pagination.setY(35);
    pagination.beginKeep(9);
    pagination.setY(52);
    const auto block = pagination.blockToCarry();
    QVERIFY(block);
    QCOMPARE(block->topMm, 20.0);
    pagination.startSheet();
    pagination.setY(12); // under the new sheet's header
    pagination.markBodyTop();
    pagination.carried(*block, 2);
    QCOMPARE(pagination.y(), 12 + 32.0);
    const auto inner = pagination.blockToCarry();
    QVERIFY(inner);
    QCOMPARE(inner->firstItem, 7);
    QCOMPARE(inner->topMm, 27.0);
    QCOMPARE(inner->heightMm, 17.0);
    pagination.endKeep(outer);
    QVERIFY(!pagination.blockToCarry());
}

QTEST_APPLESS_MAIN(TestPagination)
#include "tst_pagination.moc"
