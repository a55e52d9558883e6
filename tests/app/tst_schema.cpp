/*
 * Checks Schema against a live test database: building the layout from nothing, the definition of
 * single columns, running migrate() again or after an interrupted run, adopting a database in the
 * earlier program's layout, the version check, and repair(). All tests share one TestDatabase.
 * Every test except columns() first empties it with m_db.clear() and then works through Schema on
 * the admin connection. Results are read back from information_schema as strings, either one value
 * at a time through columnInfo() or, through layout(), as a whole flattened structure whose lines
 * can be compared as lists between two databases.
 */
#include "connection.h"
#include "databaseerror.h"
#include "schema.h"
#include "testdatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The application's eight tables, as opposed to the version record and the three extra tables the
// migrations add. The loops below check each one's engine, collation and status column, and
// repair() on an empty database is expected to report this list's size plus three.
const QList<QByteArray> tables = {"usuario", "cliente", "empresa",      "produto",
                                  "tecnico", "pda",     "solicitacoes", "pdaitens"};

} // namespace

// QtTest case class: each private slot runs as a test, and a slot whose name ends in _data
// supplies the rows its partner runs once per row.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void createsFromEmpty();
    void columns_data();
    // Runs once per row of columns_data, against whatever the earlier tests left in the shared
    // database.
    void columns();
    void migrateIsIdempotent();
    void migrationRunsAgainOnTheDatabaseItChanged_data();
    // Runs once for each version that may have been the last one recorded.
    void migrationRunsAgainOnTheDatabaseItChanged();
    void adoptsEarlierDatabase();
    void programRefusesADatabaseOfAnotherVersion_data();
    void programRefusesADatabaseOfAnotherVersion();
    void latestLayoutMatchesTheMigrations();
    void repairMakesWhatIsMissing_data();
    void repairMakesWhatIsMissing();

private:
    // Every column of every table but the version record, with all the server says of it,
    // and every table's engine and collation.
    QStringList layout();
    // Reads one field of information_schema.columns for one column, where `what` names the field:
    // "column_type" gives, for example, "varchar(20)", and "is_nullable" gives "YES" or "NO".
    QString columnInfo(const QByteArray &table, const QByteArray &column, const QByteArray &what);
    // Turns a current database back into the earlier program's layout: latin1 tables, one
    // of them MyISAM, 10-character status columns, no password hash, none of our own tables
    // and no version record.
    void downgradeToEarlierLayout();

    // Shared by every test in the run, so structure and rows carry over from one test to the next
    // unless a test clears them.
    TestDatabase m_db;
};

QString TestSchema::columnInfo(const QByteArray &table, const QByteArray &column,
                               const QByteArray &what)
{
    // Limiting the query to DATABASE() keeps tables of the same name in other schemas on the
    // server out of the answer.
    return m_db.scalar("SELECT " + what +
                       " FROM information_schema.columns WHERE table_schema = DATABASE()"
                       " AND table_name = '" +
                       table + "' AND column_name = '" + column + "'");
}

QStringList TestSchema::layout()
{
    QStringList lines;
    // Two queries feed one list: first one line per column, ordered by table and then position,
    // then one line per table. CONCAT_WS drops NULL arguments, so IFNULL puts '-' in place of a
    // missing default or collation to keep every field at its position in the '|'-separated line.
    for (const QByteArray &sql :
         {QByteArray("SELECT CONCAT_WS('|', table_name, ordinal_position, column_name, column_type,"
                     " is_nullable, IFNULL(column_default, '-'), extra, column_key,"
                     " IFNULL(collation_name, '-')) FROM information_schema.columns"
                     " WHERE table_schema = DATABASE() AND table_name <> 'schemaversion'"
                     " ORDER BY table_name, ordinal_position"),
          QByteArray("SELECT CONCAT_WS('|', table_name, engine, table_collation)"
                     " FROM information_schema.tables WHERE table_schema = DATABASE()"
                     " AND table_name <> 'schemaversion' ORDER BY table_name")}) {
        // Reads through the admin connection; each row's single value is decoded as UTF-8.
        const auto result = m_db.admin().query(sql);
        for (int row = 0; row < result->rowCount(); ++row)
            lines << QString::fromUtf8(result->value(row, 0).view().toByteArray());
    }
    return lines;
}

void TestSchema::downgradeToEarlierLayout()
{
    // Dropping schemaversion makes currentVersion() report 0, as an earlier database would. The
    // three other tables exist only in the current layout.
    for (const char *table : {"schemaversion", "historicocampo", "historico", "atividadependente"})
        m_db.exec(QByteArray("DROP TABLE ") + table);
    // Without senhahash the migrations must add the column again when they adopt the database.
    m_db.exec("ALTER TABLE usuario DROP COLUMN senhahash");
    // A MyISAM table forces the migrations to change the engine, which createsFromEmpty never
    // exercises.
    m_db.exec("ALTER TABLE pdaitens ENGINE=MyISAM");
    for (const QByteArray &table : tables) {
        // CONVERT re-encodes both the table default and every text column, so rows inserted
        // afterwards are stored as latin1.
        m_db.exec("ALTER TABLE " + table + " CONVERT TO CHARACTER SET latin1");
        // At 10 characters the status column holds only values such as 'EM ANDAMEN', so adoption
        // has to widen it to 20 before 'EM ANDAMENTO' fits.
        m_db.exec("ALTER TABLE " + table + " MODIFY status VARCHAR(10) NULL");
    }
}

void TestSchema::createsFromEmpty()
{
    // currentVersion() reads 0 on a database without a version record; migrate() returns the
    // version it reached.
    m_db.clear();
    QCOMPARE(Schema::currentVersion(m_db.admin()), 0);
    QCOMPARE(Schema::migrate(m_db.admin()), Schema::latestVersion());
    QCOMPARE(Schema::currentVersion(m_db.admin()), Schema::latestVersion());
    for (const QByteArray &table : tables) {
        QCOMPARE(m_db.scalar("SELECT engine FROM information_schema.tables WHERE table_schema = "
                             "DATABASE() AND table_name = '" +
                             table + "'"),
                 u"InnoDB"_s);
        QCOMPARE(m_db.scalar("SELECT table_collation FROM information_schema.tables WHERE "
                             "table_schema = DATABASE() AND table_name = '" +
                             table + "'"),
                 u"utf8mb4_unicode_ci"_s);
        // Every one of the eight tables has a status column, and each must come out 20 characters
        // wide.
        QCOMPARE(columnInfo(table, "status", "column_type"), u"varchar(20)"_s);
    }
    // The eight tables refer to each other by plain numbers: a reference may point to no row.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM information_schema.referential_constraints"
                         " WHERE constraint_schema = DATABASE() AND table_name IN ('" +
                         tables.join("', '") + "')"),
             u"0"_s);
}

void TestSchema::columns_data()
{
    // The table and column are byte arrays because columnInfo() pastes them into SQL; the expected
    // values are compared as the server's strings.
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("nullable");
    QTest::addColumn<QString>("extra");

    // The extra field defaults to empty because information_schema reports an empty string, not
    // NULL, for an ordinary column. Rows are named "table.column", for example
    // "usuario.idusuario".
    const auto row = [](const char *table, const char *column, const QString &type,
                        const QString &nullable, const QString &extra = {}) {
        QTest::addRow("%s.%s", table, column)
            << QByteArray(table) << QByteArray(column) << type << nullable << extra;
    };
    row("usuario", "idusuario", u"int(11)"_s, u"NO"_s, u"auto_increment"_s);
    row("usuario", "usuario", u"varchar(20)"_s, u"YES"_s);
    row("usuario", "senha", u"int(11)"_s, u"YES"_s);
    row("usuario", "senhahash", u"varchar(255)"_s, u"YES"_s);
    row("cliente", "clinome", u"varchar(350)"_s, u"YES"_s);
    row("cliente", "dtcadastro", u"date"_s, u"NO"_s);
    row("cliente", "cpfcnpj", u"varchar(15)"_s, u"YES"_s);
    row("empresa", "cnpj", u"varchar(14)"_s, u"YES"_s);
    row("empresa", "dtcadastro", u"date"_s, u"YES"_s);
    row("produto", "nome", u"varchar(20)"_s, u"YES"_s);
    row("produto", "dtcadastro", u"date"_s, u"NO"_s);
    row("tecnico", "idtecnico", u"int(11)"_s, u"NO"_s, u"auto_increment"_s);
    row("tecnico", "dtcadastro", u"date"_s, u"NO"_s);
    row("solicitacoes", "tipo", u"varchar(25)"_s, u"YES"_s);
    row("solicitacoes", "dtcadastro", u"date"_s, u"NO"_s);
    row("solicitacoes", "hrconclusao", u"time"_s, u"YES"_s);
    row("solicitacoes", "solucao", u"varchar(500)"_s, u"YES"_s);
    row("solicitacoes", "tempoprevisao", u"decimal(10,2)"_s, u"YES"_s);
    row("pda", "dtinicial", u"datetime"_s, u"YES"_s);
    row("pda", "descricaopda", u"varchar(100)"_s, u"YES"_s);
    row("pdaitens", "idpda", u"int(11)"_s, u"YES"_s);
    row("pdaitens", "descricao", u"varchar(350)"_s, u"YES"_s);
}

void TestSchema::columns()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, column);
    QFETCH(QString, type);
    QFETCH(QString, nullable);
    QFETCH(QString, extra);

    // Up to date after the first row: migrate() then only confirms the version.
    Schema::migrate(m_db.admin());
    // All three facts are read and compared as text exactly as information_schema returns them.
    QCOMPARE(columnInfo(table, column, "column_type"), type);
    QCOMPARE(columnInfo(table, column, "is_nullable"), nullable);
    QCOMPARE(columnInfo(table, column, "extra"), extra);
}

void TestSchema::migrateIsIdempotent()
{
    // Starts empty so that the version record holds exactly the rows this test's migrations write.
    m_db.clear();
    Schema::migrate(m_db.admin());
    // A row inserted between migrations must come through the later runs untouched.
    m_db.exec("INSERT INTO produto (nome, status, dtcadastro) VALUES ('IMPRESSORA', 'ATIVO', "
              "'2024-03-01')");
    QCOMPARE(Schema::migrate(m_db.admin()), Schema::latestVersion());
    QCOMPARE(Schema::migrate(m_db.admin()), Schema::latestVersion());
    // schemaversion holds one row per applied version. Its count equals latestVersion() only if
    // the repeated runs recorded nothing twice.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM schemaversion"),
             QString::number(Schema::latestVersion()));
    QCOMPARE(m_db.scalar("SELECT nome FROM produto"), u"IMPRESSORA"_s);
}

void TestSchema::migrationRunsAgainOnTheDatabaseItChanged_data()
{
    QTest::addColumn<int>("recorded");
    // One row per version that may have been the last one recorded: 0 up to latestVersion() - 1.
    // With a latest version of 5 that gives the rows "from version 0" to "from version 4".
    for (int version = 0; version < Schema::latestVersion(); ++version)
        QTest::addRow("from version %d", version) << version;
}

// A migration that stopped before its version was recorded (MySQL commits each DDL
// statement on its own) runs again on a database it has changed already.
void TestSchema::migrationRunsAgainOnTheDatabaseItChanged()
{
    QFETCH(int, recorded);
    m_db.clear();
    Schema::migrate(m_db.admin());
    m_db.exec("INSERT INTO usuario (usuario, senhahash) VALUES ('ANA', 'hash')");
    // Deleting the records above `recorded` leaves the structure at the latest version while the
    // record says `recorded`. migrate() must therefore apply every later migration to tables that
    // already carry its changes.
    m_db.exec("DELETE FROM schemaversion WHERE version > " + QByteArray::number(recorded));
    QCOMPARE(Schema::currentVersion(m_db.admin()), recorded);

    QCOMPARE(Schema::migrate(m_db.admin()), Schema::latestVersion());
    QStringList versions;
    for (int version = 1; version <= Schema::latestVersion(); ++version)
        versions << QString::number(version);
    // The rebuilt record must list 1 to latestVersion() with no gap and no repeat, for example
    // "1,2,3,4,5".
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(version ORDER BY version) FROM schemaversion"),
             versions.join(u','));
    // The user row written before the rerun, including its senhahash, must survive the migrations
    // running again.
    QCOMPARE(m_db.scalar("SELECT CONCAT(usuario, '|', senhahash) FROM usuario"), u"ANA|hash"_s);
    QCOMPARE(columnInfo("usuario", "senhahash", "column_type"), u"varchar(255)"_s);
}

void TestSchema::adoptsEarlierDatabase()
{
    m_db.clear();
    // The earlier layout is produced by migrating first and then taking the changes back, so the
    // test needs no separate script for it.
    Schema::migrate(m_db.admin());
    downgradeToEarlierLayout();
    // The accented rows are written while the tables are latin1, so the conversion to utf8mb4 must
    // carry every character across unchanged.
    m_db.exec("INSERT INTO cliente (clinome, status, dtcadastro, tipopessoa) VALUES"
              " ('Maria da Conceição', 'ATIVO', '2023-01-02', 'PESSOA JURÍDICA'),"
              " ('JOSÉ ARAÚJO', 'INATIVO', '2023-01-03', 'PESSOA FÍSICA')");
    m_db.exec("INSERT INTO pda (descricaopda, status) VALUES ('REVISÃO', 'EM ANDAMEN'),"
              " ('INSTALAÇÃO', 'ENCERRADA'), ('MANUTENÇÃO', 'ABERTA')");
    m_db.exec("INSERT INTO usuario (usuario, senha, tipousuario) VALUES ('ANA', 1234, "
              "'ADMINISTRAÇÃO')");
    // Confirms the downgrade really left the status column in latin1 before adoption begins.
    QCOMPARE(columnInfo("pda", "status", "character_set_name"), u"latin1"_s);
    QCOMPARE(Schema::currentVersion(m_db.admin()), 0);

    QCOMPARE(Schema::migrate(m_db.admin()), Schema::latestVersion());

    // GROUP_CONCAT joins the rows with ',' in id order, so the expected string lists the two
    // clients in the order they were inserted.
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(clinome, '|', tipopessoa ORDER BY idcliente)"
                         " FROM cliente"),
             u"Maria da Conceição|PESSOA JURÍDICA,JOSÉ ARAÚJO|PESSOA FÍSICA"_s);
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(descricaopda, '|', status ORDER BY idpda) FROM pda"),
             u"REVISÃO|EM ANDAMEN,INSTALAÇÃO|ENCERRADA,MANUTENÇÃO|ABERTA"_s);
    // CONCAT turns the integer password 1234 into text between the name and the type, giving
    // "ANA1234ADMINISTRAÇÃO".
    QCOMPARE(m_db.scalar("SELECT CONCAT(usuario, senha, tipousuario) FROM usuario"),
             u"ANA1234ADMINISTRAÇÃO"_s);
    for (const QByteArray &table : tables) {
        QCOMPARE(columnInfo(table, "status", "column_type"), u"varchar(20)"_s);
        QCOMPARE(columnInfo(table, "status", "character_set_name"), u"utf8mb4"_s);
        QCOMPARE(m_db.scalar("SELECT engine FROM information_schema.tables WHERE table_schema = "
                             "DATABASE() AND table_name = '" +
                             table + "'"),
                 u"InnoDB"_s);
    }
    // Adoption must keep a width that already matches the latest layout.
    QCOMPARE(columnInfo("pdaitens", "descricao", "column_type"), u"varchar(350)"_s);
    QCOMPARE(columnInfo("usuario", "senhahash", "column_type"), u"varchar(255)"_s);

    // 'EM ANDAMENTO' is 12 characters, so it fits only in the widened column. Finding the row by
    // the whole value proves it was stored in full.
    m_db.exec("UPDATE pda SET status = 'EM ANDAMENTO' WHERE descricaopda = 'REVISÃO'");
    QCOMPARE(m_db.scalar("SELECT descricaopda FROM pda WHERE status = 'EM ANDAMENTO'"),
             u"REVISÃO"_s);
}

void TestSchema::programRefusesADatabaseOfAnotherVersion_data()
{
    QTest::addColumn<QByteArray>("change");
    // An empty refusal means the check must not throw at all.
    QTest::addColumn<QString>("refusal"); // a part of the message; empty: accepted
    QTest::newRow("current") << QByteArray() << QString();
    // Removing the latest version's record makes the database look older than the program.
    QTest::newRow("older") << QByteArray("DELETE FROM schemaversion WHERE version = 5")
                           << u"ordivane-admin init"_s;
    // A record beyond the latest version makes the database look newer than the program.
    QTest::newRow("newer") << QByteArray("INSERT INTO schemaversion VALUES (6, NOW())")
                           << u"versão mais nova"_s;
}

void TestSchema::programRefusesADatabaseOfAnotherVersion()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, refusal);
    m_db.clear();
    Schema::migrate(m_db.admin());
    // The "current" row changes nothing and must be accepted.
    if (!change.isEmpty())
        m_db.exec(change);
    QString message;
    // checkCompatible() signals a refusal only by throwing DatabaseError; an empty message
    // afterwards means the database was accepted.
    try {
        Schema::checkCompatible(m_db.admin());
    } catch (const DatabaseError &error) {
        message = error.message();
    }
    // On failure QVERIFY2 prints the message that was actually received.
    QVERIFY2(refusal.isEmpty() ? message.isEmpty() : message.contains(refusal),
             qPrintable(message));
}

// The description repair() works from and the migrations describe one layout: a database
// the migrations made lacks nothing, and one made from the description alone is alike.
void TestSchema::latestLayoutMatchesTheMigrations()
{
    m_db.clear();
    Schema::migrate(m_db.admin());
    const QStringList migrated = layout();
    // On a database the migrations just built, repair() must find nothing to make.
    QVERIFY(Schema::repair(m_db.admin()).isEmpty());

    // From an empty database repair() alone must build the whole layout, which layout() then
    // compares line by line with the migrated one.
    m_db.clear();
    QCOMPARE(Schema::repair(m_db.admin()).size(), tables.size() + 3); // and our own three
    QCOMPARE(layout(), migrated);
}

void TestSchema::repairMakesWhatIsMissing_data()
{
    // Each row's damage statements run in order on a freshly migrated database.
    QTest::addColumn<QByteArrayList>("damage");
    QTest::addColumn<QStringList>("repairs"); // table, or table.column

    QTest::newRow("a table") << QByteArrayList{"DROP TABLE pdaitens"} << QStringList{u"pdaitens"_s};
    QTest::newRow("the last column") << QByteArrayList{"ALTER TABLE usuario DROP senhahash"}
                                     << QStringList{u"usuario.senhahash"_s};
    QTest::newRow("a column in the middle")
        << QByteArrayList{"ALTER TABLE solicitacoes DROP solucao"}
        << QStringList{u"solicitacoes.solucao"_s};
    QTest::newRow("the first column") << QByteArrayList{"ALTER TABLE empresa DROP idempresa"}
                                      << QStringList{u"empresa.idempresa"_s};
    // The expected list is compared in order, so it fixes the order repair() reports in. That
    // order is not the order of the damage: cliente.status comes before cliente.fone and before
    // tecnico.
    QTest::newRow("tables and columns")
        << QByteArrayList{"DROP TABLE tecnico", "ALTER TABLE cliente DROP fone, DROP status",
                          "ALTER TABLE pda DROP dtfinal"}
        << QStringList{u"cliente.status"_s, u"cliente.fone"_s, u"tecnico"_s, u"pda.dtfinal"_s};
}

// A table or column dropped by hand from a database at the latest version comes back, at
// its place and empty; the rows of the rest stay.
void TestSchema::repairMakesWhatIsMissing()
{
    QFETCH(QByteArrayList, damage);
    QFETCH(QStringList, repairs);

    m_db.clear();
    Schema::migrate(m_db.admin());
    // The layout is captured before the damage, so after repair it must match down to each
    // column's position.
    const QStringList intact = layout();
    // Rows go into the tables whose columns are dropped, so the test can check that repair keeps
    // the remaining data.
    m_db.exec("INSERT INTO cliente (clinome, status, dtcadastro, fone) VALUES"
              " ('JOSÉ ARAÚJO', 'ATIVO', '2024-05-06', '1133334444')");
    m_db.exec("INSERT INTO solicitacoes (solicitacao, solucao, dtcadastro) VALUES"
              " ('IMPRESSORA PARADA', 'TONER TROCADO', '2024-05-07')");
    m_db.exec("INSERT INTO usuario (usuario, senhahash) VALUES ('ANA', 'hash')");
    for (const QByteArray &statement : damage)
        m_db.exec(statement);

    QStringList made;
    // A Repair with an empty column stands for a whole table, written "pdaitens"; otherwise it is
    // written "table.column".
    for (const Schema::Repair &repair : Schema::repair(m_db.admin()))
        made << QString::fromUtf8(repair.column.isEmpty() ? repair.table
                                                          : repair.table + '.' + repair.column);
    QCOMPARE(made, repairs);
    QCOMPARE(layout(), intact);
    // Repair must not touch the version record.
    QCOMPARE(Schema::currentVersion(m_db.admin()), Schema::latestVersion());
    QCOMPARE(m_db.scalar("SELECT CONCAT_WS('|', clinome, dtcadastro) FROM cliente"),
             u"JOSÉ ARAÚJO|2024-05-06"_s);
    QCOMPARE(m_db.scalar("SELECT CONCAT_WS('|', solicitacao, dtcadastro) FROM solicitacoes"),
             u"IMPRESSORA PARADA|2024-05-07"_s);
    QCOMPARE(m_db.scalar("SELECT usuario FROM usuario"), u"ANA"_s);
    // A second repair must find nothing left to make.
    QVERIFY(Schema::repair(m_db.admin()).isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
