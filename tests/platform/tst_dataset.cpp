/*
 * Qt Test suite that runs Dataset, Connection, Transaction and SqlText against a live test
 * database. init rebuilds an item table with three rows and a grp table with two before every
 * test. Each test then drives a Dataset through opening, moving, editing, posting and removing,
 * and checks both the dataset's state and what the server stored. The SqlText analysis of
 * parameters, first table and read statements is tested without a server. Errors are captured as
 * DatabaseError messages through errorOf. Most tests share one Connection; some build their own to
 * change parameters, lose the server or time out.
 */
#include "connection.h"
#include "databaseerror.h"
#include "dataset.h"
#include "sqltext.h"
#include "testdatabase.h"
#include "transaction.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `operation` and answers the DatabaseError's message; empty when nothing was thrown.
QString errorOf(const std::function<void()> &operation)
{
    // Only DatabaseError is caught; exceptions of any other type propagate to the calling test.
    try {
        operation();
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

using Operation = std::function<void(Dataset &)>;

// The plain query over item. makeDataset compares the SQL with joinSql, so these two lists also
// decide which field set it declares.
const QStringList itemSql{u"select * from item"_s};
// A two-line left join whose first table is item, so item stays the update table while grouptitle
// comes from grp; GAMMA's groupid 99 has no grp row and the row is still listed.
const QStringList joinSql{u"select i.*, (g.title) grouptitle from item i"_s,
                          u"left join grp g on g.idgrp = i.groupid"_s};

} // namespace

// QTest runs each private slot as a test function; each *_data slot fills the rows for the slot of
// the same name, and init runs before every test so each one starts from the same three items.
class TestDataset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sqlParameters_data();
    void sqlParameters();
    void firstFromTable_data();
    void firstFromTable();
    void readStatements_data();
    void readStatements();
    void readOnlyConnectionNeverWrites_data();
    void readOnlyConnectionNeverWrites();
    void localFilesAreNeverSent();

    void closedDatasetRefusesOperations_data();
    void closedDatasetRefusesOperations();
    void writingWhileBrowsingIsRefused();
    void openMakesFirstRowCurrent();
    void endOfData_data();
    void endOfData();
    void movesOnAnEmptyDatasetDoNothing_data();
    void movesOnAnEmptyDatasetDoNothing();
    void appendPostsAndReadsTheServerKey();
    void appendPostsAChangedPendingRowAndDropsAnUnchangedOne();
    void insertGoesBeforeTheCurrentRow();
    void editOnEmptyDatasetInserts();
    void editWhilePendingChangesNothing();
    void cancelDropsNewRowAndDiscardsEdit();
    void removeDeletesAtOnce();
    void removeCancelsAPendingNewRow();
    void removeOnEmptyDatasetFails();
    void refreshPostsPendingRowAndRereads();
    void requiredFieldRefusesPostAndKeepsRowPending();
    void updateWritesOnlyChangedColumns();
    void writeChecksTheRowAsRead_data();
    void writeChecksTheRowAsRead();
    void conflictKeepsTheRowPendingUntilCancelled();
    void postedRowHoldsWhatTheServerStored();
    void writesAreReportedInsideTheirTransaction();
    void transactionsNest();
    void joinWritesOnlyTheUpdateTable();
    void joinListsRowsWithMissingReferences();
    void textIsCutToTheFieldSize_data();
    void textIsCutToTheFieldSize();
    void accentedTextRoundTrips();
    void fieldReadsAndWrites_data();
    void fieldReadsAndWrites();
    void dateAndTimeFieldsKeepTheirPart();
    void parametersAreBoundSafely();
    void changingSqlKeepsParameterValues();
    void executeRunsStatementsWithParameters();
    void failedConnectIsReportedAndRetried();
    void lostConnectionLosesNothing();
    void connectionLostInsideAUnitOfWorkFails_data();
    void connectionLostInsideAUnitOfWorkFails();
    void unansweredQueryEndsInAnError();

private:
    // Builds an unopened Dataset on the shared connection; with persistent false no fields are
    // declared, and the result's columns supply them.
    std::unique_ptr<Dataset> makeDataset(const QStringList &sql, bool persistent = true);
    // Counts item rows through m_db rather than through the dataset's connection.
    int itemCount() { return m_db->scalar("select count(*) from item").toInt(); }

    // Owns the test database; it is created once in initTestCase, and init empties and refills it.
    std::unique_ptr<TestDatabase> m_db;
    // The connection shared by every dataset from makeDataset; its parameters come from m_db.
    std::unique_ptr<Connection> m_connection;
};

void TestDataset::initTestCase()
{
    // Set once before all tests, so date text such as 10/09/2021 and 01/02/2023 in the tests reads
    // day first.
    Field::setDisplayFormats(u"dd/MM/yyyy"_s, u"HH:mm:ss"_s);
    m_db = std::make_unique<TestDatabase>();
    m_connection = std::make_unique<Connection>();
    m_connection->setParams(m_db->params());
}

void TestDataset::init()
{
    // The tables are created again below without IF NOT EXISTS, so clear must leave none of them;
    // fresh tables also restart ids at 1, which lets tests refer to ids 1, 2 and 3.
    m_db->clear();
    // name holds 10 characters and day is NOT NULL; utf8mb4 lets name hold characters outside the
    // basic plane, which textIsCutToTheFieldSize needs.
    m_db->exec("CREATE TABLE item (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), qty INT,"
               " day DATE NOT NULL, at TIME, stamp DATETIME, price DECIMAL(10,2), groupid INT)"
               " CHARACTER SET utf8mb4");
    m_db->exec("CREATE TABLE grp (idgrp INT AUTO_INCREMENT PRIMARY KEY, title VARCHAR(30))"
               " CHARACTER SET utf8mb4");
    // The groups get ids 1 and 2; the second title carries an accent, read back after a join is
    // reopened.
    m_db->exec("INSERT INTO grp (title) VALUES ('Ferramentas'), ('Peças')");
    // ALPHA, BETA and GAMMA get ids 1 to 3. Only ALPHA has a time and a price, which gives the
    // NULL cases the field tests read, and GAMMA points to group 99, which does not exist.
    m_db->exec("INSERT INTO item (name, qty, day, at, price, groupid) VALUES"
               " ('ALPHA', 1, '2021-09-10', '08:30:00', 12.50, 1),"
               " ('BETA', 2, '2021-09-11', NULL, NULL, 2),"
               " ('GAMMA', NULL, '2021-09-12', NULL, NULL, 99)");
}

std::unique_ptr<Dataset> TestDataset::makeDataset(const QStringList &sql, bool persistent)
{
    // The dataset holds a raw pointer to m_connection, so the connection must outlive every
    // dataset made here.
    auto dataset = std::make_unique<Dataset>(m_connection.get());
    dataset->setObjectName(u"qItem"_s);
    dataset->setSql(sql);
    // The persistent fields mirror the item columns with the flags the tests rely on: id is the
    // key; day is required, and its label appears in the required-field message; name has size 10
    // for the cutting tests.
    if (persistent) {
        dataset->addField({.name = u"id"_s,
                           .type = FieldType::Integer,
                           .displayLabel = u"Código"_s,
                           .key = true});
        dataset->addField({.name = u"name"_s, .size = 10, .displayLabel = u"Nome"_s});
        dataset->addField({.name = u"qty"_s, .type = FieldType::Integer});
        dataset->addField({.name = u"day"_s,
                           .type = FieldType::Date,
                           .displayLabel = u"Dt. Cadastro"_s,
                           .required = true});
        dataset->addField({.name = u"at"_s, .type = FieldType::Time});
        dataset->addField({.name = u"stamp"_s, .type = FieldType::DateTime});
        dataset->addField({.name = u"price"_s, .type = FieldType::Decimal});
        dataset->addField({.name = u"groupid"_s, .type = FieldType::Integer});
        // grouptitle exists only in the join result, so it is declared for joinSql alone,
        // read-only because its value comes from grp.
        if (sql == joinSql)
            dataset->addField({.name = u"grouptitle"_s, .size = 30, .readOnly = true});
    }
    return dataset;
}

void TestDataset::sqlParameters_data()
{
    // Each row lists the :name references SqlText::parameters must find, in order and with
    // repeats. Text inside quotes, backticks and comments, the :: cast and the := assignment must
    // not count.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << u"select * from t where a = :usuario"_s << QStringList{u"usuario"_s};
    QTest::newRow("repeated and several")
        << u"update t set a = :a where b = :b or c = :a"_s << QStringList{u"a"_s, u"b"_s, u"a"_s};
    QTest::newRow("inside quotes")
        << u"select ':no', \":no\", `:no` from t where x = :yes"_s << QStringList{u"yes"_s};
    QTest::newRow("escaped quote")
        << u"select 'it''s :no' , 'a\\':no' from t where x=:yes"_s << QStringList{u"yes"_s};
    QTest::newRow("comments") << u"select 1 -- :no\n from t /* :no */ where x = :yes # :no"_s
                              << QStringList{u"yes"_s};
    QTest::newRow("casts and assignments") << u"select a::int, @v := 1 from t"_s << QStringList{};
    QTest::newRow("across lines") << u"select *\nfrom t\nwhere idpda = :idpda"_s
                                  << QStringList{u"idpda"_s};
}

void TestDataset::sqlParameters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QStringList found;
    // Each reference's position and length must cover exactly ':' plus the name in the original
    // text. For example, in "select * from t where a = :usuario" the colon sits at position 26 and
    // the length is 8.
    for (const auto &ref : SqlText::parameters(sql)) {
        found << ref.name;
        QCOMPARE(sql.mid(ref.position, ref.length), u':' + ref.name);
    }
    QCOMPARE(found, names);
}

void TestDataset::firstFromTable_data()
{
    // SqlText::firstFromTable must give the table after the top-level FROM, without backticks or a
    // database prefix. It must skip a FROM inside a subquery or a string, and return a null string
    // for a derived table or a statement with no FROM.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("plain") << u"select * from usuario"_s << u"usuario"_s;
    QTest::newRow("alias and joins") << joinSql.join(u'\n') << u"item"_s;
    QTest::newRow("quoted with database") << u"SELECT x FROM `db`.`my table` t"_s << u"my table"_s;
    QTest::newRow("subquery in select list")
        << u"select (select max(a) from other) m from first_one"_s << u"first_one"_s;
    QTest::newRow("from in a string") << u"select 'from x' from real_one"_s << u"real_one"_s;
    QTest::newRow("derived table") << u"select * from (select 1) d"_s << QString();
    QTest::newRow("no from") << u"select 1"_s << QString();
}

void TestDataset::firstFromTable()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(SqlText::firstFromTable(sql), table);
}

void TestDataset::readStatements_data()
{
    // Rows cover what SqlText::isRead accepts as a pure read. The cases are the leading keyword
    // after comments, clauses that make a SELECT write or lock (INTO OUTFILE or DUMPFILE, FOR
    // UPDATE, LOCK IN SHARE MODE), executable comments, and text holding nothing but a comment.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");
    QTest::newRow("select") << u"select * from item"_s << true;
    QTest::newRow("select in parentheses after a comment")
        << u"/* list */ (select 1) union (select 2)"_s << true;
    QTest::newRow("with") << u"WITH x AS (SELECT 1) SELECT * FROM x"_s << true;
    QTest::newRow("show") << u"show tables"_s << true;
    QTest::newRow("describe") << u"DESCRIBE item"_s << true;
    QTest::newRow("desc") << u"desc item"_s << true;
    QTest::newRow("explain") << u"explain select * from item"_s << true;
    QTest::newRow("keywords inside texts and names")
        << u"select 'delete into outfile', `for` from item where name = 'for update'"_s << true;
    // INTO @outfile assigns a user variable rather than writing a file, so the select stays a
    // read.
    QTest::newRow("a variable named like a keyword") << u"select 1 into @outfile"_s << true;
    QTest::newRow("update") << u"UPDATE item SET qty = 0"_s << false;
    QTest::newRow("delete after a line comment") << u"-- limpeza\ndelete from item"_s << false;
    QTest::newRow("insert") << u"insert into item (name) values ('x')"_s << false;
    QTest::newRow("drop") << u"drop table item"_s << false;
    QTest::newRow("set") << u"SET autocommit = 0"_s << false;
    QTest::newRow("load data") << u"LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE item"_s
                               << false;
    QTest::newRow("call") << u"call limpa()"_s << false;
    QTest::newRow("into outfile") << u"select * from item into outfile '/tmp/x'"_s << false;
    QTest::newRow("into dumpfile across a comment")
        << u"select name from item into/**/dumpfile '/tmp/x'"_s << false;
    QTest::newRow("for update") << u"select * from item for update"_s << false;
    QTest::newRow("lock in share mode") << u"select * from item lock in share mode"_s << false;
    // The server runs what stands in these comments.
    QTest::newRow("executable comment") << u"/*! delete from item */"_s << false;
    QTest::newRow("executable comment with a version")
        << u"select * from item /*!50100 into outfile '/tmp/x' */"_s << false;
    QTest::newRow("executable comment for this server")
        << u"select 1 /*M!100100 for update */"_s << false;
    // "--" without a blank after it is two minus signs, not a comment.
    QTest::newRow("minus minus") << u"select 1 --1 into outfile '/tmp/x'"_s << false;
    // Text holding only a comment has no statement, and it is not taken as a read.
    QTest::newRow("empty") << u"  /* nada */ "_s << false;
}

void TestDataset::readStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, read);
    QCOMPARE(SqlText::isRead(sql), read);
}

void TestDataset::readOnlyConnectionNeverWrites_data()
{
    // Two layers are tested: the client refuses a non-read statement before sending it, and the
    // session rejects a SELECT whose function modifies data. The expected text only has to appear
    // somewhere in the error message.
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("error");
    QTest::newRow("a write, refused before it is sent")
        << "delete from item"_ba << u"a statement beginning with \"DELETE\" is refused"_s;
    // A read that writes through a function: the session refuses it.
    QTest::newRow("a read that writes") << "select wipe()"_ba << u"READ ONLY"_s;
}

// A read-only connection is so from its first connect and after every reconnect.
void TestDataset::readOnlyConnectionNeverWrites()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, error);
    // wipe() deletes every item row, so any read that got through would leave fewer than 3 rows.
    m_db->exec("CREATE FUNCTION wipe() RETURNS INT MODIFIES SQL DATA"
               " BEGIN DELETE FROM item; RETURN 1; END");
    ConnectionParams params = m_db->params();
    params.readOnly = true;
    Connection reader;
    reader.setParams(params);
    // Each pass closes first, so the first pass checks a fresh connect and the second a reconnect;
    // both sessions must be read-only.
    for (int connect = 0; connect < 2; ++connect) {
        reader.close();
        const QString message = errorOf([&] { reader.query(sql); });
        QVERIFY2(message.contains(error), qPrintable(message));
        QCOMPARE(itemCount(), 3);
    }
    // A plain read still works on the read-only connection and sees the three rows untouched.
    QCOMPARE(reader.query("select count(*) from item")->value(0, 0).view().toByteArray(), "3"_ba);
    // The function is removed after the checks so that it does not outlive this test.
    m_db->exec("DROP FUNCTION wipe");
}

// The server may ask for any file of this machine by name; the client library must refuse,
// whatever the server's local_infile setting.
void TestDataset::localFilesAreNeverSent()
{
    // The file lives in a temporary directory that is deleted when dir goes out of scope.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"local.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\tSECRET\n");
    file.close();
    // The server is set to allow local infile, so only the client side is left to refuse sending
    // the file.
    m_db->exec("SET GLOBAL local_infile = 1");
    const QString message = errorOf([&] {
        // The connection quotes the file name before it is spliced into the statement.
        m_connection->execute("LOAD DATA LOCAL INFILE " + m_connection->quote(file.fileName()) +
                              " INTO TABLE item (id, name)");
    });
    QVERIFY(!message.isEmpty());
    // No row named SECRET shows that the file's content never reached the table; the wording of
    // the failure is not checked.
    QCOMPARE(m_db->scalar("select count(*) from item where name = 'SECRET'"), u"0"_s);
}

void TestDataset::closedDatasetRefusesOperations_data()
{
    // Every operation here, including a move and a field write, must throw the same closed-dataset
    // message.
    QTest::addColumn<Operation>("operation");
    QTest::newRow("append") << Operation([](Dataset &d) { d.append(); });
    QTest::newRow("insert") << Operation([](Dataset &d) { d.insert(); });
    QTest::newRow("edit") << Operation([](Dataset &d) { d.edit(); });
    QTest::newRow("post") << Operation([](Dataset &d) { d.post(); });
    QTest::newRow("cancel") << Operation([](Dataset &d) { d.cancel(); });
    QTest::newRow("remove") << Operation([](Dataset &d) { d.remove(); });
    QTest::newRow("refresh") << Operation([](Dataset &d) { d.refresh(); });
    QTest::newRow("next") << Operation([](Dataset &d) { d.next(); });
    QTest::newRow("write field") << Operation(
        [](Dataset &d) { d.fieldByName(u"name"_s)->setAsString(u"X"_s); });
}

void TestDataset::closedDatasetRefusesOperations()
{
    QFETCH(Operation, operation);
    // The dataset is never opened, so each operation meets the closed state.
    auto dataset = makeDataset(itemSql);
    QCOMPARE(errorOf([&] { operation(*dataset); }),
             u"Cannot perform this operation on a closed dataset"_s);
    // The failed operation must not open the dataset as a side effect.
    QVERIFY(!dataset->isActive());
}

void TestDataset::writingWhileBrowsingIsRefused()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // In Browse state a field write throws and leaves the value that was read.
    QCOMPARE(errorOf([&] { dataset->fieldByName(u"name"_s)->setAsString(u"X"_s); }),
             u"Dataset not in edit or insert mode"_s);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"ALPHA"_s);
}

void TestDataset::openMakesFirstRowCurrent()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // open lands in Browse on row 0 of three; last() then moves to GAMMA.
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QCOMPARE(dataset->rowCount(), 3);
    QCOMPARE(dataset->currentRow(), 0);
    QVERIFY(!dataset->isEmpty());
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"ALPHA"_s);
    dataset->last();
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"GAMMA"_s);
}

void TestDataset::endOfData_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
}

// The loops of report scripts and closing rules: `while (!eof) { ...; next(); }` visits
// every row once, and the same backwards with bof and prior.
void TestDataset::endOfData()
{
    QFETCH(int, rows);
    // Keeps ids 1 to rows; for example, rows 1 deletes BETA and GAMMA, and rows 0 empties the
    // table.
    m_db->exec("DELETE FROM item WHERE id > " + QByteArray::number(rows));
    // The expected names in id order, cut to the rows kept.
    const QStringList names = QStringList{u"ALPHA"_s, u"BETA"_s, u"GAMMA"_s}.mid(0, rows);
    auto dataset = makeDataset(itemSql);
    Field *name = dataset->fieldByName(u"name"_s);
    dataset->open();
    // On an empty result both bof and eof hold right after open; otherwise neither does, so a
    // while (!eof) loop enters.
    QCOMPARE(dataset->isBof(), rows == 0);
    QCOMPARE(dataset->isEof(), rows == 0);

    QStringList forwards;
    // The size bound ends the loop after at most rows + 1 passes even if eof never turns true, so
    // the comparison below fails instead of the test hanging.
    while (!dataset->isEof() && forwards.size() <= rows) {
        forwards << name->asString();
        dataset->next();
    }
    QCOMPARE(forwards, names);
    QCOMPARE(dataset->currentRow(), rows - 1); // next() on the last row stays there
    // Moving forward never sets bof, except on an empty dataset, where it was set from the start.
    QCOMPARE(dataset->isBof(), rows == 0);
    QVERIFY(dataset->isEof());

    // last() clears eof when there are rows, so the backward loop starts on the last row.
    dataset->last();
    QCOMPARE(dataset->isEof(), rows == 0);
    QStringList backwards;
    // The same bound as the forward loop keeps a bof that never turns true from hanging the test.
    while (!dataset->isBof() && backwards.size() <= rows) {
        backwards.prepend(name->asString());
        dataset->prior();
    }
    QCOMPARE(backwards, names);
    // prior() on row 0 stays there and sets bof; an empty dataset has current row -1.
    QCOMPARE(dataset->currentRow(), rows > 0 ? 0 : -1);
    QVERIFY(dataset->isBof());

    // first() resets both flags.
    dataset->first();
    QCOMPARE(dataset->isBof(), rows == 0);
    QCOMPARE(dataset->isEof(), rows == 0);
    // With one row, this next() sets eof; closing and reopening must clear it, so the flag does
    // not survive a reopen.
    dataset->next();
    dataset->close();
    dataset->open();
    QCOMPARE(dataset->isEof(), rows == 0);
}

void TestDataset::movesOnAnEmptyDatasetDoNothing_data()
{
    // Each move must leave an empty dataset as it was: no currentRowChanged signal, row -1, still
    // Browse, both bof and eof.
    QTest::addColumn<Operation>("move");
    QTest::newRow("first") << Operation([](Dataset &d) { d.first(); });
    QTest::newRow("last") << Operation([](Dataset &d) { d.last(); });
    QTest::newRow("next") << Operation([](Dataset &d) { d.next(); });
    QTest::newRow("prior") << Operation([](Dataset &d) { d.prior(); });
    QTest::newRow("move to a row") << Operation([](Dataset &d) { d.moveTo(2); });
}

void TestDataset::movesOnAnEmptyDatasetDoNothing()
{
    QFETCH(Operation, move);
    m_db->exec("DELETE FROM item");
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // The spy is attached after open, so only signals from the move itself count.
    QSignalSpy moved(dataset.get(), &Dataset::currentRowChanged);
    move(*dataset);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(dataset->currentRow(), -1);
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QVERIFY(dataset->isBof() && dataset->isEof());
}

void TestDataset::appendPostsAndReadsTheServerKey()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // append puts the new row after the three rows read, at index 3, in Insert state.
    dataset->append();
    QCOMPARE(dataset->state(), Dataset::State::Insert);
    QCOMPARE(dataset->currentRow(), 3);
    dataset->fieldByName(u"name"_s)->setAsString(u"DELTA"_s);
    // day has to be set because the field is required.
    dataset->fieldByName(u"day"_s)->setAsDate(QDate(2021, 9, 13));
    QCOMPARE(itemCount(), 3); // nothing written before post
    dataset->post();
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    // After post the id field holds the key the server generated, which must equal the largest id
    // in the table.
    const QString key = dataset->fieldByName(u"id"_s)->asString();
    QCOMPARE(key, m_db->scalar("select max(id) from item"));
    QCOMPARE(m_db->scalar("select name from item where id = " + key.toUtf8()), u"DELTA"_s);
    // columns left unassigned took the table's defaults
    QCOMPARE(m_db->scalar("select qty is null from item where id = " + key.toUtf8()), u"1"_s);
    dataset->post(); // nothing pending: no effect
    // Still four rows: the second post wrote nothing.
    QCOMPARE(itemCount(), 4);
}

void TestDataset::appendPostsAChangedPendingRowAndDropsAnUnchangedOne()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->append();
    dataset->append(); // the first new row was untouched: dropped
    // The three rows read plus the single pending new row.
    QCOMPARE(dataset->rowCount(), 4);
    dataset->fieldByName(u"name"_s)->setAsString(u"NEW"_s);
    dataset->fieldByName(u"day"_s)->setAsDate(QDate(2022, 1, 1));
    // The changed new row is written to the server before the next empty row is appended.
    dataset->append(); // the changed row is posted first
    QCOMPARE(itemCount(), 4);
    QCOMPARE(dataset->rowCount(), 5);
    // cancel drops only the empty new row, and the posted NEW row becomes current.
    dataset->cancel();
    QCOMPARE(dataset->rowCount(), 4);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"NEW"_s);
}

void TestDataset::insertGoesBeforeTheCurrentRow()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->next();
    // insert places the new row at the current index 1 and pushes BETA to index 2.
    dataset->insert();
    QCOMPARE(dataset->currentRow(), 1);
    QVERIFY(dataset->fieldByName(u"name"_s)->isNull());
    QCOMPARE(dataset->fieldByName(u"name"_s)->asStringAt(2), u"BETA"_s);
    // Cancelling removes the new row, so BETA returns to index 1 and is current again.
    dataset->cancel();
    QCOMPARE(dataset->currentRow(), 1);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"BETA"_s);
}

void TestDataset::editOnEmptyDatasetInserts()
{
    m_db->exec("DELETE FROM item");
    auto dataset = makeDataset(itemSql);
    dataset->open();
    QVERIFY(dataset->isEmpty());
    QCOMPARE(dataset->currentRow(), -1);
    // With no current row, edit starts an insert instead of failing.
    dataset->edit();
    QCOMPARE(dataset->state(), Dataset::State::Insert);
    // The pending new row counts, so the dataset is no longer empty.
    QVERIFY(!dataset->isEmpty());
}

void TestDataset::editWhilePendingChangesNothing()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"CHANGED"_s);
    // A second edit while already editing keeps both the pending change and the Edit state.
    dataset->edit();
    QCOMPARE(dataset->state(), Dataset::State::Edit);
    QVERIFY(dataset->isModified());
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"CHANGED"_s);
    // After append, edit on the new row leaves the state Insert rather than switching it to Edit.
    dataset->append();
    dataset->edit();
    QCOMPARE(dataset->state(), Dataset::State::Insert);
}

void TestDataset::cancelDropsNewRowAndDiscardsEdit()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"CHANGED"_s);
    // cancel in Edit restores the value read and returns to Browse.
    dataset->cancel();
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"ALPHA"_s);
    dataset->append();
    dataset->fieldByName(u"name"_s)->setAsString(u"NEW"_s);
    // Cancelling a new row removes it and makes current the row that was current before append,
    // row 0 here.
    dataset->cancel();
    QCOMPARE(dataset->rowCount(), 3);
    QCOMPARE(dataset->currentRow(), 0);
    QCOMPARE(itemCount(), 3);
    // The server never saw either change.
    QCOMPARE(m_db->scalar("select name from item where id = 1"), u"ALPHA"_s);
}

void TestDataset::removeDeletesAtOnce()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->next();
    // remove deletes BETA on the server at once, with no post, and the row after it becomes
    // current.
    dataset->remove();
    QCOMPARE(itemCount(), 2);
    QCOMPARE(m_db->scalar("select count(*) from item where name = 'BETA'"), u"0"_s);
    QCOMPARE(dataset->rowCount(), 2);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"GAMMA"_s);
    dataset->remove(); // the last row: the one before becomes current
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"ALPHA"_s);
}

void TestDataset::removeCancelsAPendingNewRow()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->append();
    dataset->fieldByName(u"name"_s)->setAsString(u"NEW"_s);
    // remove on an unposted new row only discards it: the server deletes nothing and the count
    // stays 3.
    dataset->remove();
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QCOMPARE(dataset->rowCount(), 3);
    QCOMPARE(itemCount(), 3);
}

void TestDataset::removeOnEmptyDatasetFails()
{
    m_db->exec("DELETE FROM item");
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // Unlike the moves, remove on an empty dataset throws rather than doing nothing.
    QCOMPARE(errorOf([&] { dataset->remove(); }),
             u"Cannot perform this operation on an empty dataset"_s);
}

void TestDataset::refreshPostsPendingRowAndRereads()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->next();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"EDITED"_s);
    // A row added by someone else while this dataset is open; refresh must show it.
    m_db->exec("INSERT INTO item (name, day) VALUES ('OTHER', '2020-01-01')");
    // refresh posts the pending edit first, then reads again and keeps the edited row current.
    dataset->refresh();
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QCOMPARE(m_db->scalar("select name from item where id = 2"), u"EDITED"_s);
    QCOMPARE(dataset->rowCount(), 4);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"EDITED"_s); // still on its row
    dataset->append();
    dataset->refresh(); // an untouched new row is dropped
    QCOMPARE(dataset->rowCount(), 4);
    QCOMPARE(itemCount(), 4);
}

void TestDataset::requiredFieldRefusesPostAndKeepsRowPending()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // The spy records the field the dataset asks the interface to focus; its argument is checked
    // below.
    QSignalSpy focus(dataset.get(), &Dataset::fieldFocusRequested);
    dataset->append();
    dataset->fieldByName(u"name"_s)->setAsString(u"NODAY"_s);
    // The message uses the field's display label, not its column name.
    QCOMPARE(errorOf([&] { dataset->post(); }), u"Field 'Dt. Cadastro' must have a value"_s);
    QCOMPARE(dataset->state(), Dataset::State::Insert);
    QCOMPARE(focus.count(), 1);
    // The signal's first argument must be the day field itself.
    QCOMPARE(focus.first().first().value<Field *>(), dataset->fieldByName(u"day"_s));
    QCOMPARE(itemCount(), 3);
    // The text is parsed with the dd/MM/yyyy format set in initTestCase, so 01/02/2023 is 1
    // February and is stored as 2023-02-01.
    dataset->fieldByName(u"day"_s)->setAsString(u"01/02/2023"_s);
    dataset->post();
    QCOMPARE(m_db->scalar("select day from item where name = 'NODAY'"), u"2023-02-01"_s);
}

void TestDataset::updateWritesOnlyChangedColumns()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // another workstation changes a column after we have read the row
    m_db->exec("UPDATE item SET qty = 42 WHERE id = 1");
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"MINE"_s);
    // The update writes only name, so the qty of 42 set in the meantime survives.
    dataset->post();
    QCOMPARE(m_db->scalar("select concat(name, '/', qty) from item where id = 1"), u"MINE/42"_s);
    QCOMPARE(m_db->scalar("select count(*) from item where name = 'MINE'"), u"1"_s);
    // an update of a row another workstation deleted is not reported as done
    m_db->exec("DELETE FROM item WHERE id = 1");
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"GONE"_s);
    // Posting an edit of a row deleted on the server throws, and the row stays in Edit.
    QVERIFY(!errorOf([&] { dataset->post(); }).isEmpty());
    QCOMPARE(dataset->state(), Dataset::State::Edit);
}

// Another workstation writes row 1 after this one has read it; then this one updates the
// row's name and quantity, or deletes it.
void TestDataset::writeChecksTheRowAsRead_data()
{
    // m_db applies otherWrite between open and this dataset's write; deleting selects remove
    // instead of edit and post.
    QTest::addColumn<QByteArray>("otherWrite");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("outcome"); // stored, changed or deleted

    // Uses a DELETE as given, or wraps a SET clause into an update of row 1, and adds one data
    // row.
    const auto row = [](const char *name, const char *set, bool deleting, const char *outcome) {
        const QByteArray write = QByteArrayView(set).startsWith("DELETE")
                                     ? QByteArray(set)
                                     : "UPDATE item SET " + QByteArray(set) + " WHERE id = 1";
        QTest::newRow(name) << write << deleting << QString::fromLatin1(outcome);
    };
    // The collation calls these equal; the bytes differ.
    row("update: a written text's case", "name = 'alpha'", false, "changed");
    row("update: a written text's trailing blank", "name = 'ALPHA '", false, "changed");
    row("update: a written text's accent", "name = 'ÁLPHA'", false, "changed");
    row("update: a written number made NULL", "qty = NULL", false, "changed");
    row("update: a written number", "qty = 2", false, "changed");
    // Writing back the value the row already held leaves the compared bytes equal, so this
    // dataset's update goes through.
    row("update: the same value written again", "qty = 1", false, "stored");
    // An update is not blocked by a change to day, a column this update does not write.
    row("update: a column it does not write", "day = '2030-01-01'", false, "stored");
    row("update: the row deleted", "DELETE FROM item WHERE id = 1", false, "deleted");
    // For a delete, a change to any column of the row, even one the delete never touches, is
    // expected as a conflict.
    row("delete: a date", "day = '2030-01-01'", true, "changed");
    row("delete: a decimal", "price = 12.51", true, "changed");
    row("delete: a time", "at = '08:30:01'", true, "changed");
    row("delete: a NULL given a value", "stamp = '2021-09-10 08:00:00'", true, "changed");
    row("delete: the row deleted", "DELETE FROM item WHERE id = 1", true, "deleted");
    // qty = qty changes nothing, so the delete proceeds.
    row("delete: the row untouched", "qty = qty", true, "stored");
}

void TestDataset::writeChecksTheRowAsRead()
{
    QFETCH(QByteArray, otherWrite);
    QFETCH(bool, deleting);
    QFETCH(QString, outcome);
    auto dataset = makeDataset(itemSql);
    dataset->open();
    // The row as text before and after the other write, to compare with what remains after this
    // dataset's attempt.
    const QString before = m_db->scalar("select concat_ws('/', name, qty, day, at, stamp, price) "
                                        "from item where id = 1");
    m_db->exec(otherWrite);
    const QString other = m_db->scalar("select concat_ws('/', name, qty, day, at, stamp, price) "
                                       "from item where id = 1");
    // Only RowConflictError is caught here; any other error ends the test as a failure.
    std::optional<RowConflictError::Kind> conflict;
    try {
        if (deleting) {
            dataset->remove();
        } else {
            dataset->edit();
            dataset->fieldByName(u"name"_s)->setAsString(u"OMEGA"_s);
            dataset->fieldByName(u"qty"_s)->setAsInteger(7);
            dataset->post();
        }
    } catch (const RowConflictError &error) {
        conflict = error.kind();
        // The conflict names the table and the row's key as raw text.
        QCOMPARE(error.table(), u"item"_s);
        QCOMPARE(error.key(), QByteArray("1"));
    }
    const QString after = m_db->scalar("select concat_ws('/', name, qty, day, at, stamp, price) "
                                       "from item where id = 1");
    // stored means no conflict and this dataset's write took effect: the row is gone, or it starts
    // with OMEGA/7.
    if (outcome == u"stored"_s) {
        QVERIFY(!conflict);
        if (deleting)
            QCOMPARE(m_db->scalar("select count(*) from item where id = 1"), u"0"_s);
        else
            QVERIFY(after.startsWith(u"OMEGA/7/"_s));
        return;
    }
    QVERIFY(conflict);
    QCOMPARE(*conflict, outcome == u"deleted"_s ? RowConflictError::Kind::Deleted
                                                : RowConflictError::Kind::Changed);
    QCOMPARE(after, other); // the other workstation's write stands
    // Guards the data rows: in a changed case, the other write must really have altered the row's
    // text.
    QVERIFY(before != other || outcome == u"deleted"_s);
}

void TestDataset::conflictKeepsTheRowPendingUntilCancelled()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"MINE"_s);
    m_db->exec("UPDATE item SET name = 'THEIRS', qty = 5 WHERE id = 1");
    for (int attempt = 0; attempt < 2; ++attempt) { // saving again does not overwrite either
        QCOMPARE(errorOf([&] { dataset->post(); }),
                 u"Row changed by another user since it was read"_s);
        QCOMPARE(dataset->state(), Dataset::State::Edit);
        QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"MINE"_s);
    }
    // The other user's values stay in the table after both refused posts.
    QCOMPARE(m_db->scalar("select name from item where id = 1"), u"THEIRS"_s);
    // cancel takes the row's current server values, THEIRS and qty 5, not the values first read.
    dataset->cancel();
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"THEIRS"_s);
    QCOMPARE(dataset->fieldByName(u"qty"_s)->asInteger(), 5);
    // from what it shows now, an edit saves
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"MINE"_s);
    // With the reread row as its base, the post meets no conflict and keeps qty 5.
    dataset->post();
    QCOMPARE(m_db->scalar("select concat(name, '/', qty) from item where id = 1"), u"MINE/5"_s);

    // a row deleted meanwhile leaves the list when the edit is cancelled
    dataset->next();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"LATE"_s);
    m_db->exec("DELETE FROM item WHERE id = 2");
    // A deleted row gives a different message than a changed one.
    QCOMPARE(errorOf([&] { dataset->post(); }), u"Row deleted by another user"_s);
    // The deleted row stays listed while its edit is pending; cancel removes it, and GAMMA becomes
    // current.
    QCOMPARE(dataset->rowCount(), 3);
    dataset->cancel();
    QCOMPARE(dataset->rowCount(), 2);
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"GAMMA"_s);
    QCOMPARE(itemCount(), 2);
}

void TestDataset::postedRowHoldsWhatTheServerStored()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    Field *price = dataset->fieldByName(u"price"_s);
    dataset->edit();
    // The DECIMAL(10,2) column stores 2.51, and after post the field's raw bytes are that stored
    // text, not the double that was set.
    price->setAsFloat(2.5100000000000002);
    dataset->post();
    QCOMPARE(price->rawAt(0).view(), QByteArrayView("2.51"));
    // the next save compares with what the server holds: no conflict with itself
    dataset->edit();
    price->setAsFloat(3.0);
    dataset->fieldByName(u"name"_s)->setAsString(u"ROUNDED"_s);
    dataset->post();
    QCOMPARE(m_db->scalar("select concat(name, '/', price) from item where id = 1"),
             u"ROUNDED/3.00"_s);
    dataset->remove();
    QCOMPARE(m_db->scalar("select count(*) from item where id = 1"), u"0"_s);
    // a new row takes the server's defaults and forms too
    dataset->append();
    dataset->fieldByName(u"day"_s)->setAsDate(QDate(2024, 2, 29));
    price->setAsFloat(0.125);
    dataset->post();
    // 0.125 is stored as 0.13 by the column, and the new row's field holds that text.
    QCOMPARE(price->rawAt(dataset->currentRow()).view(), QByteArrayView("0.13"));
    dataset->edit();
    // This edit has to post without a conflict, with the new row as the server stored it as its
    // base.
    price->setAsFloat(1);
    dataset->post();
}

void TestDataset::writesAreReportedInsideTheirTransaction()
{
    std::vector<RowChange> reported;
    bool refuse = false;
    // Installed on the shared connection, so it sees the writes of every dataset on it until it is
    // cleared at the end.
    m_connection->setWriteObserver([&](const RowChange &change) {
        // the observer sees the write, before anyone else can
        QCOMPARE(m_connection->query("select count(*) from item")->value(0, 0).view() ==
                     QByteArrayView("0"),
                 false);
        // Throwing from the observer makes the post fail and the write be undone, as checked
        // below.
        if (refuse)
            throw DatabaseError(u"refused"_s);
        reported.push_back(change);
    });
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"CHANGED"_s);
    dataset->fieldByName(u"qty"_s)->setAsInteger(1); // written, but the same
    dataset->post();
    QCOMPARE(reported.size(), size_t(1));
    QCOMPARE(reported[0].action, RowChange::Action::Update);
    QCOMPARE(reported[0].table, u"item"_s);
    QCOMPARE(reported[0].key, QByteArray("1"));
    QCOMPARE(reported[0].columns.size(), size_t(1)); // the changed column alone
    QCOMPARE(reported[0].columns[0].name, QByteArray("name"));
    // before and after hold the column's text as read and as written.
    QCOMPARE(reported[0].columns[0].before, std::optional<QByteArray>("ALPHA"));
    QCOMPARE(reported[0].columns[0].after, std::optional<QByteArray>("CHANGED"));

    dataset->append();
    dataset->fieldByName(u"day"_s)->setAsDate(QDate(2024, 1, 2));
    dataset->post();
    QCOMPARE(reported.back().action, RowChange::Action::Insert);
    // An insert reports the key the server generated.
    QCOMPARE(reported.back().key, dataset->fieldByName(u"id"_s)->asString().toUtf8());
    dataset->remove();
    QCOMPARE(reported.back().action, RowChange::Action::Delete);
    QCOMPARE(reported.back().columns.size(), size_t(7)); // the row as read, but its key
    // The appended row has been deleted again, leaving three items.
    QCOMPARE(itemCount(), 3);

    // an observer or a step that fails takes the write back, and the row stays pending
    refuse = true;
    // Back on row 1, which now holds CHANGED.
    dataset->first();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(u"UNDONE"_s);
    // The observer's error reaches the caller, the row stays in Edit, and the server still holds
    // CHANGED.
    QCOMPARE(errorOf([&] { dataset->post(); }), u"refused"_s);
    QCOMPARE(dataset->state(), Dataset::State::Edit);
    QCOMPARE(m_db->scalar("select name from item where id = 1"), u"CHANGED"_s);
    refuse = false;
    // post accepts a step that runs after the write with the change; if the step fails, the write
    // is undone as well.
    QCOMPARE(
        errorOf([&] { dataset->post([](const RowChange &) { throw DatabaseError(u"step"_s); }); }),
        u"step"_s);
    QCOMPARE(m_db->scalar("select name from item where id = 1"), u"CHANGED"_s);
    // A step can write further in the same unit, so qty 99 is stored along with UNDONE.
    dataset->post([&](const RowChange &change) {
        m_connection->execute("UPDATE item SET qty = 99 WHERE id = " + change.key);
    });
    QCOMPARE(m_db->scalar("select concat(name, '/', qty) from item where id = 1"), u"UNDONE/99"_s);
    // Cleared so the observer, which captures this test's locals by reference, does not run in
    // later tests on the shared connection.
    m_connection->setWriteObserver({});
}

void TestDataset::transactionsNest()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    {
        // A transaction begun before the post; the post runs inside it instead of committing on
        // its own.
        Transaction outer(*m_connection);
        dataset->edit();
        dataset->fieldByName(u"name"_s)->setAsString(u"INNER"_s);
        dataset->post(); // joins the outer transaction, which is never committed
        QVERIFY(m_connection->inTransaction());
    }
    QVERIFY(!m_connection->inTransaction());
    QCOMPARE(m_db->scalar("select name from item where id = 1"), u"ALPHA"_s);
}

void TestDataset::joinWritesOnlyTheUpdateTable()
{
    auto dataset = makeDataset(joinSql);
    dataset->open();
    // The update table is the first FROM table, item.
    QCOMPARE(dataset->updateTable(), u"item"_s);
    Field *title = dataset->fieldByName(u"grouptitle"_s);
    QCOMPARE(title->asString(), u"Ferramentas"_s);
    // grouptitle is read-only and refuses writes even in Edit.
    QVERIFY(!title->isWritable());
    dataset->edit();
    QCOMPARE(errorOf([&] { title->setAsString(u"X"_s); }),
             u"Field 'grouptitle' cannot be modified"_s);
    // Only item columns are written, and the group titles show grp unchanged.
    dataset->fieldByName(u"groupid"_s)->setAsInteger(2);
    dataset->post();
    QCOMPARE(title->asString(), u"Ferramentas"_s); // derived values wait for the next open
    QCOMPARE(m_db->scalar("select group_concat(title order by idgrp) from grp"),
             u"Ferramentas,Peças"_s);
    dataset->append();
    dataset->fieldByName(u"name"_s)->setAsString(u"JOINED"_s);
    dataset->fieldByName(u"day"_s)->setAsDate(QDate(2024, 5, 6));
    dataset->post();
    // The joined row is inserted and removed in item only, and grp keeps its two rows.
    dataset->remove();
    QCOMPARE(itemCount(), 3);
    QCOMPARE(m_db->scalar("select count(*) from grp"), u"2"_s);
    dataset->close();
    // Reopening reruns the join, so grouptitle now shows group 2's title.
    dataset->open();
    QCOMPARE(title->asString(), u"Peças"_s);
}

void TestDataset::joinListsRowsWithMissingReferences()
{
    // Deleting group 2 leaves BETA and GAMMA without a group; the left join still lists them with
    // an empty title.
    m_db->exec("DELETE FROM grp WHERE idgrp = 2");
    auto dataset = makeDataset(joinSql);
    dataset->open();
    QCOMPARE(dataset->rowCount(), 3);
    Field *title = dataset->fieldByName(u"grouptitle"_s);
    QCOMPARE(title->asStringAt(0), u"Ferramentas"_s);
    QVERIFY(title->asStringAt(1).isEmpty());
    QVERIFY(title->asStringAt(2).isEmpty());
}

void TestDataset::textIsCutToTheFieldSize_data()
{
    // `name` holds 10 characters; the server counts code points, not UTF-16 units.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("short text is kept") << u"ABC"_s << u"ABC"_s;
    // Thirteen letters are cut to the first ten accented ones.
    QTest::newRow("accented letters") << u"ÁÉÍÓÚÇÃÕÂÊXYZ"_s << u"ÁÉÍÓÚÇÃÕÂÊ"_s;
    // The emoji is two UTF-16 units but one code point, so it is the tenth character and is kept;
    // Z is cut.
    QTest::newRow("a character outside the basic plane at the cut")
        << u"ABCDEFGHI😀Z"_s << u"ABCDEFGHI😀"_s;
    // Twelve such characters, 24 UTF-16 units, of which ten are kept.
    QTest::newRow("only such characters") << u"😀😁😂🤣😃😄😅😆😉😊😋😎"_s
                                          << u"😀😁😂🤣😃😄😅😆😉😊"_s;
}

void TestDataset::textIsCutToTheFieldSize()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    dataset->fieldByName(u"name"_s)->setAsString(text);
    // The cut happens on assignment, before post, and the server stores the same text.
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), stored);
    dataset->post();
    QCOMPARE(m_db->scalar("select name from item where id = 1"), stored);
}

void TestDataset::accentedTextRoundTrips()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    // Accented text must survive the write, a reopen and a comparison in SQL.
    dataset->fieldByName(u"name"_s)->setAsString(u"Conceição"_s);
    dataset->post();
    dataset->close();
    dataset->open();
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"Conceição"_s);
    QCOMPARE(m_db->scalar("select count(*) from item where name = 'Conceição'"), u"1"_s);
}

void TestDataset::fieldReadsAndWrites_data()
{
    // Each row reads one field on one row as text and as an integer; an empty text marks a NULL
    // field, whose integer is 0.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::newRow("integer") << u"qty"_s << 1 << u"2"_s << 2;
    QTest::newRow("null integer") << u"qty"_s << 2 << QString() << 0;
    QTest::newRow("text") << u"name"_s << 0 << u"ALPHA"_s << 0;
    QTest::newRow("null text") << u"stamp"_s << 1 << QString() << 0;
    // The date text follows the dd/MM/yyyy display format.
    QTest::newRow("date") << u"day"_s << 0 << u"10/09/2021"_s << 0;
    QTest::newRow("time") << u"at"_s << 0 << u"08:30:00"_s << 0;
    // Decimal text follows the default locale, and 12.50 read as an integer rounds to 13.
    QTest::newRow("decimal") << u"price"_s << 0 << QLocale().toString(12.5) << 13;
}

void TestDataset::fieldReadsAndWrites()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, integer);
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->moveTo(row);
    const Field *f = dataset->fieldByName(field);
    QCOMPARE(f->asString(), text);
    QCOMPARE(f->asInteger(), integer);
    // NULL exactly when the expected text is empty; no row uses an empty value that is not NULL.
    QCOMPARE(f->isNull(), text.isEmpty());
}

void TestDataset::dateAndTimeFieldsKeepTheirPart()
{
    auto dataset = makeDataset(itemSql);
    dataset->open();
    dataset->edit();
    const QDateTime moment(QDate(2023, 4, 5), QTime(14, 15, 16));
    // The same moment goes into a DATE, a TIME and a DATETIME column, and each keeps only its own
    // part.
    dataset->fieldByName(u"day"_s)->setAsDateTime(moment);
    dataset->fieldByName(u"at"_s)->setAsDateTime(moment);
    dataset->fieldByName(u"stamp"_s)->setAsDateTime(moment);
    dataset->fieldByName(u"qty"_s)->setAsString(u"-7"_s);
    // Non-numeric text in an integer field throws, and the -7 set before it is what gets posted.
    QVERIFY(!errorOf([&] { dataset->fieldByName(u"qty"_s)->setAsString(u"abc"_s); }).isEmpty());
    dataset->post();
    QCOMPARE(m_db->scalar("select concat_ws('|', day, at, stamp, qty) from item where id = 1"),
             u"2023-04-05|14:15:16|2023-04-05 14:15:16|-7"_s);
    // The date field read as a date-time has midnight as its time.
    QCOMPARE(dataset->fieldByName(u"day"_s)->asDateTime(),
             QDateTime(QDate(2023, 4, 5), QTime(0, 0)));
    QCOMPARE(dataset->fieldByName(u"at"_s)->asTime(), QTime(14, 15, 16));
}

void TestDataset::parametersAreBoundSafely()
{
    auto dataset = makeDataset({u"select * from item where name = :name and qty >= :qty"_s});
    // The quote in the value is bound as data, not SQL text, so no name matches and the dataset is
    // empty.
    dataset->paramByName(u"name"_s)->setAsString(u"x' or '1'='1"_s);
    dataset->paramByName(u"qty"_s)->setAsInteger(0);
    dataset->open();
    QVERIFY(dataset->isEmpty());
    dataset->close();
    dataset->paramByName(u"name"_s)->setAsString(u"BETA"_s);
    dataset->open();
    QCOMPARE(dataset->rowCount(), 1);
    QCOMPARE(dataset->fieldByName(u"qty"_s)->asInteger(), 2);
    // An unknown parameter name throws.
    QVERIFY(!errorOf([&] { dataset->paramByName(u"nope"_s); }).isEmpty());
}

void TestDataset::changingSqlKeepsParameterValues()
{
    auto dataset = makeDataset({u"select * from item where name = :name"_s});
    dataset->paramByName(u"name"_s)->setAsString(u"GAMMA"_s);
    dataset->open();
    // setSql joins the lines with newlines, as sql() shows below.
    dataset->setSql({u"select * from item"_s, u"where name = :name or qty = :qty"_s});
    QVERIFY(!dataset->isActive()); // changing the SQL closes the dataset
    QCOMPARE(dataset->sql(), u"select * from item\nwhere name = :name or qty = :qty"_s);
    // name keeps GAMMA from before the SQL changed; only qty is new.
    dataset->paramByName(u"qty"_s)->setAsInteger(1);
    dataset->open();
    // GAMMA by name plus ALPHA by qty 1 gives 2 rows.
    QCOMPARE(dataset->rowCount(), 2);
    // clearSql and addSql build the text line by line; this text has no parameters.
    dataset->clearSql();
    dataset->addSql(u"select * from item"_s);
    dataset->addSql(u"where id = 3"_s);
    QCOMPARE(dataset->sqlLines().size(), 2);
    dataset->open();
    QCOMPARE(dataset->fieldByName(u"name"_s)->asString(), u"GAMMA"_s);
}

void TestDataset::executeRunsStatementsWithParameters()
{
    // No persistent fields: the same dataset executes a statement and then reads.
    Dataset scratch(m_connection.get());
    scratch.setSql({u"update item set groupid = :groupid where groupid = 99"_s});
    scratch.paramByName(u"groupid"_s)->setAsInteger(1);
    // execute answers the number of affected rows; only GAMMA has groupid 99.
    QCOMPARE(scratch.execute(), 1u);
    QCOMPARE(m_db->scalar("select count(*) from item where groupid = 1"), u"2"_s);
    // without persistent fields, the result's columns make the fields
    scratch.setSql({u"select * from item order by id desc"_s});
    scratch.open();
    // The eight item columns make eight fields, and size, key and required come from the result's
    // columns.
    QCOMPARE(scratch.fieldCount(), 8);
    // order by id desc puts GAMMA first.
    QCOMPARE(scratch.fieldByName(u"name"_s)->asString(), u"GAMMA"_s);
    QCOMPARE(scratch.fieldByName(u"name"_s)->size(), 10);
    QVERIFY(scratch.fieldByName(u"id"_s)->isKey());
    QVERIFY(scratch.fieldByName(u"day"_s)->isRequired());
}

void TestDataset::failedConnectIsReportedAndRetried()
{
    QTemporaryDir dir;
    ConnectionParams params = m_db->params();
    // A socket path inside an empty temporary directory, so the connect fails.
    params.socket = dir.filePath(u"absent.sock"_s);
    Connection connection;
    connection.setParams(params);
    Dataset dataset(&connection);
    dataset.setSql(itemSql);
    QVERIFY(!errorOf([&] { dataset.open(); }).isEmpty());
    QVERIFY(!dataset.isActive());
    // With the real socket restored, the same connection and dataset must then succeed.
    params.socket = m_db->params().socket;
    connection.setParams(params);
    dataset.open(); // the next open connects
    QCOMPARE(dataset.rowCount(), 3);
}

// The server goes away under an open dataset and comes back: the failed post keeps its
// row pending and succeeds when repeated, and the next command reconnects by itself.
void TestDataset::lostConnectionLosesNothing()
{
    // The script starts and stops a private server whose socket lies in dir; the test fails when
    // the variable is unset.
    const QString script = qEnvironmentVariable("ORDIVANE_TEST_SERVER");
    QVERIFY(!script.isEmpty());
    QTemporaryDir dir;
    // Each call runs the script with an action and the directory and expects exit code 0.
    const auto server = [&](const QString &action) {
        QCOMPARE(QProcess::execute(script, {action, dir.path()}), 0);
    };
    server(u"start"_s);
    Connection admin;
    // The admin connection reaches the private server through its socket as the superuser, to
    // build the lost database with one row.
    admin.setParams({.socket = dir.filePath(u"mariadb.sock"_s), .user = TestDatabase::superuser()});
    admin.execute("CREATE DATABASE lost");
    admin.execute("CREATE TABLE lost.item (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10))");
    admin.execute("INSERT INTO lost.item (name) VALUES ('BEFORE')");
    Connection connection;
    ConnectionParams params = admin.params();
    params.database = u"lost"_s;
    connection.setParams(params);
    Dataset dataset(&connection);
    dataset.setSql(itemSql);
    dataset.open();

    // With the server stopped, the post fails, but the typed value stays pending in Edit.
    server(u"stop"_s);
    dataset.edit();
    dataset.fieldByName(u"name"_s)->setAsString(u"TYPED"_s);
    QVERIFY(!errorOf([&] { dataset.post(); }).isEmpty());
    QCOMPARE(dataset.state(), Dataset::State::Edit);
    QCOMPARE(dataset.fieldByName(u"name"_s)->asString(), u"TYPED"_s);

    server(u"start"_s);
    // After the restart, repeating the post reconnects and writes TYPED.
    dataset.post();
    QCOMPARE(dataset.state(), Dataset::State::Browse);
    dataset.append();
    dataset.fieldByName(u"name"_s)->setAsString(u"AFTER"_s);
    dataset.post();

    server(u"stop"_s);
    server(u"start"_s);
    dataset.refresh(); // a read after a restart reconnects without an error
    QCOMPARE(dataset.rowCount(), 2);
    QCOMPARE(dataset.fieldByName(u"name"_s)->asStringAt(0), u"TYPED"_s);
    QCOMPARE(dataset.fieldByName(u"name"_s)->asStringAt(1), u"AFTER"_s);
    // Stops the private server at the end of the test.
    server(u"stop"_s);
}

void TestDataset::connectionLostInsideAUnitOfWorkFails_data()
{
    using Begin = std::function<std::shared_ptr<void>(Connection &)>;
    // begin opens a unit of work and returns an owner that ends the unit when released; insideKept
    // is the number of INSIDE rows expected after the loss.
    QTest::addColumn<Begin>("begin");
    QTest::addColumn<QString>("insideKept"); // the row written before the loss
    QTest::newRow("transaction") << Begin([](Connection &c) {
        // An uncommitted transaction dies with its session, so the INSIDE row is gone.
        return std::make_shared<Transaction>(c);
    }) << u"0"_s;
    QTest::newRow("named lock") << Begin([](Connection &c) {
        // A named lock opens a unit outside any transaction, so the INSIDE insert is kept.
        c.query("SELECT GET_LOCK('ordivane.test', 10)");
        return std::make_shared<UnitOfWork>(c);
    }) << u"1"_s;
}

// A transaction or a lock lives in its session: after the connection is lost (killed here
// by the server's administrator), the rest of the unit must fail, not run on its own on a
// fresh connection. Between units the connection reconnects as before.
void TestDataset::connectionLostInsideAUnitOfWorkFails()
{
    using Begin = std::function<std::shared_ptr<void>(Connection &)>;
    QFETCH(Begin, begin);
    QFETCH(QString, insideKept);
    Connection connection;
    connection.setParams(m_db->params());
    int lostReports = 0;
    // Counts how often the connection reports losing the server.
    connection.setServerLostHandler([&] { ++lostReports; });
    // The session id is kept so that session can be killed and a later reconnect can be detected.
    const QByteArray id =
        connection.query("SELECT CONNECTION_ID()")->value(0, 0).view().toByteArray();
    {
        // The unit lasts until this block ends, and releasing it ends the unit even after the
        // loss.
        const std::shared_ptr<void> unit = begin(connection);
        QVERIFY(connection.inUnitOfWork());
        connection.execute("INSERT INTO item (name, day) VALUES ('INSIDE', '2024-01-01')");
        // m_db kills the session from outside, as the server's administrator would.
        m_db->exec("KILL CONNECTION " + id);
        // Inside the unit, the next statement fails instead of reconnecting, and the loss is
        // reported once.
        QVERIFY(!errorOf([&] {
                     connection.execute(
                         "INSERT INTO item (name, day) VALUES ('AFTER', '2024-01-01')");
                 }).isEmpty());
        QCOMPARE(lostReports, 1);
        // Even a plain read is refused while the unit is still open.
        QVERIFY(!errorOf([&] { connection.query("SELECT 1"); }).isEmpty());
    }
    QVERIFY(!connection.inUnitOfWork());
    const auto count = [&](const char *name) {
        return QString::fromUtf8(
            connection.query("SELECT COUNT(*) FROM item WHERE name = '" + QByteArray(name) + "'")
                ->value(0, 0)
                .view());
    };
    QCOMPARE(count("AFTER"), u"0"_s); // the unit is over: this reconnects
    QCOMPARE(count("INSIDE"), insideKept);
    // A different session id shows that a reconnect happened.
    QVERIFY(connection.query("SELECT CONNECTION_ID()")->value(0, 0).view() != id);
}

// A server that stops answering ends the statement with an error instead of freezing it.
void TestDataset::unansweredQueryEndsInAnError()
{
    ConnectionParams params = m_db->params();
    // A one-second read timeout against a ten-second sleep makes the query fail.
    params.readTimeoutSeconds = 1;
    Connection connection;
    connection.setParams(params);
    QVERIFY(!errorOf([&] { connection.query("SELECT SLEEP(10)"); }).isEmpty());
    // The same connection then answers a new query.
    QCOMPARE(connection.query("SELECT 1")->value(0, 0).view(), "1");
}

// QTEST_GUILESS_MAIN supplies main without a GUI application; the moc include is needed because
// TestDataset is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
