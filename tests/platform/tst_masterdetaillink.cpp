/*
 * Tests MasterDetailLink on a real test database: the detail dataset's :idorder parameter follows
 * the key of the master's current row, and the detail is read again when that key changes.
 * initTestCase makes the database and one Connection shared by all tests. init recreates both
 * tables and fresh datasets before each test, so every test starts from orders 1 to 3 and the same
 * lines. lineTexts reads the detail's item column, or "(closed)" when the detail is inactive. The
 * tests cover moving, appending, editing without a key change, closing, and an error raised while
 * the detail is read again.
 */
#include "connection.h"
#include "databaseerror.h"
#include "dataset.h"
#include "masterdetaillink.h"
#include "testdatabase.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Orders and their lines: order 1 has two lines, order 2 one, order 3 none.
class TestMasterDetailLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void detailFollowsTheMastersCurrentRow_data();
    void detailFollowsTheMastersCurrentRow();
    void newMasterRowHasNoDetailUntilPosted();
    void sameKeyLeavesTheDetailAlone();
    void closingTheMasterClosesTheDetail();
    void detailErrorReachesTheMastersCaller();

private:
    QStringList lineTexts() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Dataset> m_orders;
    std::unique_ptr<Dataset> m_lines;
};

void TestMasterDetailLink::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_connection = std::make_unique<Connection>();
    m_connection->setParams(m_db->params());
}

void TestMasterDetailLink::init()
{
    m_db->clear();
    m_db->exec(
        "CREATE TABLE orders (idorder INT AUTO_INCREMENT PRIMARY KEY, customer VARCHAR(20))");
    m_db->exec("CREATE TABLE orderline (idline INT AUTO_INCREMENT PRIMARY KEY, idorder INT,"
               " item VARCHAR(20))");
    m_db->exec("INSERT INTO orders (customer) VALUES ('ANA'), ('BRUNO'), ('CARLA')");
    // The line with idorder 0 belongs to no order; it shows that a NULL parameter matches nothing.
    m_db->exec("INSERT INTO orderline (idorder, item) VALUES (1, 'PEN'), (1, 'INK'), (2, 'PAPER'),"
               " (0, 'LOOSE')");
    m_orders = std::make_unique<Dataset>(m_connection.get());
    m_orders->setSql({u"select * from orders order by idorder"_s});
    m_lines = std::make_unique<Dataset>(m_connection.get());
    m_lines->setSql({u"select * from orderline where idorder = :idorder order by idline"_s});
}

QStringList TestMasterDetailLink::lineTexts() const
{
    QStringList texts;
    if (!m_lines->isActive())
        return {u"(closed)"_s};
    const Field *text = m_lines->fieldByName(u"item"_s);
    for (int row = 0; row < m_lines->rowCount(); ++row)
        texts << text->asStringAt(row);
    return texts;
}

void TestMasterDetailLink::detailFollowsTheMastersCurrentRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("first order") << 0 << QStringList{u"PEN"_s, u"INK"_s};
    QTest::newRow("second order") << 1 << QStringList{u"PAPER"_s};
    QTest::newRow("order without lines") << 2 << QStringList{};
}

void TestMasterDetailLink::detailFollowsTheMastersCurrentRow()
{
    QFETCH(int, row);
    QFETCH(QStringList, lines);
    MasterDetailLink link(m_orders.get(), u"idorder"_s, m_lines.get(), u"idorder"_s);
    // The link alone does not open the detail; it stays closed until the master opens.
    QCOMPARE(lineTexts(), QStringList{u"(closed)"_s});
    m_orders->open();
    // Opening the master lands on its first row, so the detail shows order 1's lines.
    QCOMPARE(lineTexts(), (QStringList{u"PEN"_s, u"INK"_s}));
    m_orders->last(); // away first, so that every row is reached by a move
    m_orders->moveTo(row);
    QCOMPARE(lineTexts(), lines);
    // The ids were assigned 1 to 3 in insert order and the query sorts by idorder, so row r has
    // key r + 1.
    QCOMPARE(m_lines->paramByName(u"idorder"_s)->value().toInt(), row + 1);
}

void TestMasterDetailLink::newMasterRowHasNoDetailUntilPosted()
{
    m_orders->open();
    MasterDetailLink link(m_orders.get(), u"idorder"_s, m_lines.get(), u"idorder"_s);
    m_orders->append();
    QCOMPARE(lineTexts(), QStringList{}); // NULL matches no line, not even the loose one
    QVERIFY(m_lines->paramByName(u"idorder"_s)->value().isNull());
    m_orders->fieldByName(u"customer"_s)->setAsString(u"DIEGO"_s);
    m_orders->post();
    // The posted order got auto-increment id 4, and the parameter picked it up when the row was
    // posted.
    QCOMPARE(m_lines->paramByName(u"idorder"_s)->value().toInt(), 4);
    m_orders->append();
    m_orders->cancel(); // back on the posted order
    QCOMPARE(m_lines->paramByName(u"idorder"_s)->value().toInt(), 4);
    m_orders->first();
    QCOMPARE(lineTexts(), (QStringList{u"PEN"_s, u"INK"_s}));
}

void TestMasterDetailLink::sameKeyLeavesTheDetailAlone()
{
    m_orders->open();
    MasterDetailLink link(m_orders.get(), u"idorder"_s, m_lines.get(), u"idorder"_s);
    // The detail moves to its second row and holds an unposted change, which a re-read would lose;
    // the checks below expect it to stay on that row, still in Edit.
    m_lines->next();
    m_lines->edit();
    m_lines->fieldByName(u"item"_s)->setAsString(u"PENCIL"_s);
    QSignalSpy reopened(m_lines.get(), &Dataset::rowsReset);
    m_orders->edit();
    m_orders->fieldByName(u"customer"_s)->setAsString(u"ANA MARIA"_s);
    m_orders->post(); // the order's row changed, its key did not
    QCOMPARE(reopened.count(), 0);
    QCOMPARE(m_lines->state(), Dataset::State::Edit);
    QCOMPARE(m_lines->currentRow(), 1);
}

void TestMasterDetailLink::closingTheMasterClosesTheDetail()
{
    m_orders->open();
    MasterDetailLink link(m_orders.get(), u"idorder"_s, m_lines.get(), u"idorder"_s);
    m_orders->moveTo(1);
    m_orders->close();
    QVERIFY(!m_lines->isActive());
    m_orders->open(); // re-read: back on the first order
    QCOMPARE(lineTexts(), (QStringList{u"PEN"_s, u"INK"_s}));
}

void TestMasterDetailLink::detailErrorReachesTheMastersCaller()
{
    m_orders->open();
    MasterDetailLink link(m_orders.get(), u"idorder"_s, m_lines.get(), u"idorder"_s);
    // With the table gone, reading the detail for the next order must fail. The error is expected
    // out of the master's next(), with the master already on row 1 and the detail closed.
    m_db->exec("DROP TABLE orderline");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_orders->next());
    QCOMPARE(m_orders->currentRow(), 1);
    QVERIFY(!m_lines->isActive());
}

QTEST_GUILESS_MAIN(TestMasterDetailLink)
#include "tst_masterdetaillink.moc"
