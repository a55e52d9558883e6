#include "schema.h"

#include "connection.h"
#include "databaseerror.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

namespace {

// Every table is InnoDB in utf8mb4, so the Portuguese accented words round-trip.
const QByteArray tableOptions = " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci";

const QList<QByteArray> tables = {"usuario", "cliente", "empresa",      "produto",
                                  "tecnico", "pda",     "solicitacoes", "pdaitens"};

// One statement of a migration. MySQL commits each DDL statement on its own, so a migration
// that stopped half way runs again from its start on a database it has partly changed:
// every statement either repeats harmlessly (CREATE TABLE IF NOT EXISTS, MODIFY, CONVERT)
// or names the query that tells its change is there already (answering a non-zero count).
struct Step {
    QByteArray statement;
    QByteArray doneWhen = {}; // empty: the statement repeats harmlessly
};

// The tables as the earlier program laid them out (its column widths, 10-character status
// columns). CREATE TABLE IF NOT EXISTS adopts a database it made, rows and all. The
// reference columns are plain integers without foreign keys: a reference may point to no
// row, and pdaitens.idpda is 0 for an activity whose task is not saved yet.
QList<Step> earlierLayout()
{
    const QList<QByteArray> statements = {
        "CREATE TABLE IF NOT EXISTS usuario ("
        " idusuario INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " usuario VARCHAR(20) NULL,"
        " senha INT NULL,"
        " status VARCHAR(10) NULL,"
        " dtcadastro DATE NULL,"
        " tipousuario VARCHAR(20) NULL)",

        "CREATE TABLE IF NOT EXISTS cliente ("
        " idcliente INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " clicodigo INT NULL,"
        " clinome VARCHAR(350) NULL,"
        " status VARCHAR(10) NULL,"
        " dtcadastro DATE NOT NULL,"
        " tipopessoa VARCHAR(20) NULL,"
        " cpfcnpj VARCHAR(15) NULL,"
        " fone VARCHAR(15) NULL)",

        "CREATE TABLE IF NOT EXISTS empresa ("
        " idempresa INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " razaosocial VARCHAR(200) NULL,"
        " cnpj VARCHAR(14) NULL,"
        " dtinicio DATE NULL,"
        " dtcadastro DATE NULL,"
        " status VARCHAR(10) NULL)",

        "CREATE TABLE IF NOT EXISTS produto ("
        " idproduto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " nome VARCHAR(20) NULL,"
        " status VARCHAR(10) NULL,"
        " dtcadastro DATE NOT NULL)",

        "CREATE TABLE IF NOT EXISTS tecnico ("
        " idtecnico INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " status VARCHAR(10) NULL,"
        " nome VARCHAR(200) NULL,"
        " setor VARCHAR(20) NULL,"
        " dtcadastro DATE NOT NULL)",

        "CREATE TABLE IF NOT EXISTS solicitacoes ("
        " idsolicitacao INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " idcliente INT NULL,"
        " idproduto INT NULL,"
        " idtecnico INT NULL,"
        " tipo VARCHAR(25) NULL,"
        " status VARCHAR(10) NULL,"
        " dtcadastro DATE NOT NULL,"
        " dtinicial DATE NULL,"
        " hrinicial TIME NULL,"
        " dtconclusao DATE NULL,"
        " hrconclusao TIME NULL,"
        " solicitacao VARCHAR(500) NULL,"
        " solucao VARCHAR(500) NULL,"
        " prevdtinicial DATE NULL,"
        " prevhrinicial TIME NULL,"
        " prevdtfinal DATE NULL,"
        " prevhrfinal TIME NULL,"
        " tempoprevisao DECIMAL(10,2) NULL)",

        "CREATE TABLE IF NOT EXISTS pda ("
        " idpda INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " idtecnico INT NULL,"
        " descricaopda VARCHAR(100) NULL,"
        " status VARCHAR(10) NULL,"
        " dtcadastro DATE NULL,"
        " dtinicial DATETIME NULL,"
        " hrinicial TIME NULL,"
        " hrfinal TIME NULL,"
        " dtfinal DATE NULL)",

        "CREATE TABLE IF NOT EXISTS pdaitens ("
        " idpdaitens INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " idpda INT NULL,"
        " descricao VARCHAR(350) NULL,"
        " status VARCHAR(10) NULL,"
        " dtinicial DATE NULL,"
        " hrinicial TIME NULL,"
        " hrfinal TIME NULL,"
        " dtfinal DATE NULL)",
    };
    QList<Step> steps;
    for (const QByteArray &statement : statements)
        steps.append({statement + tableOptions});
    return steps;
}

// One statement per table, made from a template with %1 for the table's name.
QList<Step> forEveryTable(const QByteArray &statement)
{
    QList<Step> statements;
    for (const QByteArray &table : tables)
        statements.append({QByteArray(statement).replace("%1", table)});
    return statements;
}

// The status lists offer "EM ANDAMENTO" (12 characters) and the grids colour
// "EM ATENDIMENTO" (14): a 10-character column silently cut them, so a status filter
// never found the row again.
QList<Step> wideStatus()
{
    return forEveryTable("ALTER TABLE %1 MODIFY status VARCHAR(20) NULL");
}

// Room for a password hash beside the old numeric password. Adding a column twice fails,
// so the statement runs only when the column is not there yet; the check is made through
// information_schema, which MySQL servers answer too (they have no ADD COLUMN IF NOT EXISTS).
QList<Step> passwordHash()
{
    return {{.statement = "ALTER TABLE usuario ADD COLUMN senhahash VARCHAR(255) NULL",
             .doneWhen = "SELECT COUNT(*) FROM information_schema.columns"
                         " WHERE table_schema = DATABASE() AND table_name = 'usuario'"
                         " AND column_name = 'senhahash'"}};
}

// Tables of an older server may be latin1; CONVERT re-encodes every row's text, so
// accented words keep their letters.
QList<Step> utf8mb4Tables()
{
    return forEveryTable(
        "ALTER TABLE %1 CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
}

// One table of the latest version: its columns in order, each as CREATE TABLE takes it,
// its name first; then its indexes and foreign keys, which only a new table is given.
struct TableLayout {
    QByteArray name;
    QList<QByteArray> columns;
    QList<QByteArray> keys = {};
};

const QList<TableLayout> &latestLayout();
QByteArray createStatement(const TableLayout &table);

// Several workstations on one server: the history of changes and the record of whose
// activities are not attached to a task yet are tables of our own beside the eight, whose
// columns stay as they are. The history and the checks that a row is still as it was read
// need transactions, so a table adopted in another engine moves to InnoDB (its columns
// unchanged). Programs older than this version write rows by key alone and must not share
// the database with it.
QList<Step> severalWorkstations()
{
    QList<Step> steps = forEveryTable("ALTER TABLE %1 ENGINE=InnoDB");
    for (const TableLayout &table : latestLayout()) {
        if (!tables.contains(table.name))
            steps.append({createStatement(table)});
    }
    return steps;
}

// The migrations in order: migration n brings a database to version n.
QList<QList<Step>> migrations()
{
    return {earlierLayout(), wideStatus(), passwordHash(), utf8mb4Tables(), severalWorkstations()};
}

const QByteArray versionTable = "schemaversion";

// Serialises migrate() and repair() across connections (two workstations starting at once).
const QByteArray migrationLock = "ordivane.schema.migrate";
constexpr int migrationLockSeconds = 60;

bool hasVersionTable(Connection &connection)
{
    const auto result = connection.query(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
        " AND table_name = " +
        connection.quote(QByteArrayView(versionTable)));
    return result->value(0, 0).view() != "0";
}

void apply(Connection &connection, const Step &step)
{
    if (!step.doneWhen.isEmpty() && connection.query(step.doneWhen)->value(0, 0).view() != "0")
        return;
    connection.execute(step.statement);
}

void recordVersion(Connection &connection, int version)
{
    connection.execute("INSERT INTO " + versionTable + " (version, appliedat) VALUES (" +
                       QByteArray::number(version) + ", NOW())");
}

// The tables as the latest version has them, whatever the migrations that made them:
// repair() makes a missing table or column from here. A migration that changes a table
// changes its entry here too; one that adds a table adds an entry and creates it with
// createStatement(). The tests check that a database made from here and one the migrations
// made are alike.
const QList<TableLayout> &latestLayout()
{
    static const QList<TableLayout> layout = {
        {"usuario",
         {"idusuario INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "usuario VARCHAR(20) NULL",
          "senha INT NULL", "status VARCHAR(20) NULL", "dtcadastro DATE NULL",
          "tipousuario VARCHAR(20) NULL", "senhahash VARCHAR(255) NULL"}},
        {"cliente",
         {"idcliente INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "clicodigo INT NULL",
          "clinome VARCHAR(350) NULL", "status VARCHAR(20) NULL", "dtcadastro DATE NOT NULL",
          "tipopessoa VARCHAR(20) NULL", "cpfcnpj VARCHAR(15) NULL", "fone VARCHAR(15) NULL"}},
        {"empresa",
         {"idempresa INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "razaosocial VARCHAR(200) NULL",
          "cnpj VARCHAR(14) NULL", "dtinicio DATE NULL", "dtcadastro DATE NULL",
          "status VARCHAR(20) NULL"}},
        {"produto",
         {"idproduto INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "nome VARCHAR(20) NULL",
          "status VARCHAR(20) NULL", "dtcadastro DATE NOT NULL"}},
        {"tecnico",
         {"idtecnico INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "status VARCHAR(20) NULL",
          "nome VARCHAR(200) NULL", "setor VARCHAR(20) NULL", "dtcadastro DATE NOT NULL"}},
        {"solicitacoes",
         {"idsolicitacao INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "idcliente INT NULL",
          "idproduto INT NULL", "idtecnico INT NULL", "tipo VARCHAR(25) NULL",
          "status VARCHAR(20) NULL", "dtcadastro DATE NOT NULL", "dtinicial DATE NULL",
          "hrinicial TIME NULL", "dtconclusao DATE NULL", "hrconclusao TIME NULL",
          "solicitacao VARCHAR(500) NULL", "solucao VARCHAR(500) NULL", "prevdtinicial DATE NULL",
          "prevhrinicial TIME NULL", "prevdtfinal DATE NULL", "prevhrfinal TIME NULL",
          "tempoprevisao DECIMAL(10,2) NULL"}},
        {"pda",
         {"idpda INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "idtecnico INT NULL",
          "descricaopda VARCHAR(100) NULL", "status VARCHAR(20) NULL", "dtcadastro DATE NULL",
          "dtinicial DATETIME NULL", "hrinicial TIME NULL", "hrfinal TIME NULL",
          "dtfinal DATE NULL"}},
        {"pdaitens",
         {"idpdaitens INT NOT NULL AUTO_INCREMENT PRIMARY KEY", "idpda INT NULL",
          "descricao VARCHAR(350) NULL", "status VARCHAR(20) NULL", "dtinicial DATE NULL",
          "hrinicial TIME NULL", "hrfinal TIME NULL", "dtfinal DATE NULL"}},
        // Our own tables. One row per insert, update or delete: when (the server's clock), who
        // (the user logged in, or the OS account when nobody is), from which workstation,
        // what row.
        {"historico",
         {"idhistorico BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY", "momento DATETIME NOT NULL",
          "idusuario INT NULL", "usuario VARCHAR(50) NULL", "contaso VARCHAR(64) NOT NULL",
          "estacao VARCHAR(255) NOT NULL", "tabela VARCHAR(64) NOT NULL",
          "chave VARCHAR(64) NOT NULL", "acao VARCHAR(10) NOT NULL"},
         {"INDEX historico_linha (tabela, chave, idhistorico)"}},
        // Each column a change touched, before and after; a secret's values are never kept.
        {"historicocampo",
         {"idhistorico BIGINT NOT NULL", "coluna VARCHAR(64) NOT NULL", "antes TEXT NULL",
          "depois TEXT NULL", "segredo TINYINT NOT NULL DEFAULT 0"},
         {"PRIMARY KEY (idhistorico, coluna)",
          "FOREIGN KEY (idhistorico) REFERENCES historico (idhistorico) ON DELETE CASCADE"}},
        // An activity added and not attached to a task yet belongs to the workstation and OS
        // account that added it; its next saved task takes it. No foreign key: the eight
        // tables stay free to be emptied, and a record whose activity is gone or attached is
        // cleared when its workstation attaches.
        {"atividadependente",
         {"idpdaitens INT NOT NULL PRIMARY KEY", "estacao VARCHAR(255) NOT NULL",
          "contaso VARCHAR(64) NOT NULL"},
         {"INDEX atividadependente_dono (estacao, contaso)"}},
    };
    return layout;
}

QByteArray columnName(const QByteArray &column)
{
    return column.left(column.indexOf(' '));
}

QByteArray createStatement(const TableLayout &table)
{
    return "CREATE TABLE IF NOT EXISTS " + Connection::quoteIdentifier(table.name) + " (" +
           (table.columns + table.keys).join(", ") + ")" + tableOptions;
}

// The columns of every table of the database, by table. Column names are compared in lower
// case, as the server compares them.
QHash<QByteArray, QSet<QByteArray>> columnsByTable(Connection &connection)
{
    const auto result = connection.query("SELECT table_name, column_name"
                                         " FROM information_schema.columns"
                                         " WHERE table_schema = DATABASE()");
    QHash<QByteArray, QSet<QByteArray>> columns;
    for (int row = 0; row < result->rowCount(); ++row)
        columns[result->value(row, 0).view().toByteArray()].insert(
            result->value(row, 1).view().toByteArray().toLower());
    return columns;
}

// Adds `column` to `table` after `previous` (first when that is empty).
QByteArray addColumnStatement(const QByteArray &table, const QByteArray &column,
                              const QByteArray &previous)
{
    return "ALTER TABLE " + Connection::quoteIdentifier(table) + " ADD COLUMN " + column +
           (previous.isEmpty() ? QByteArray(" FIRST")
                               : " AFTER " + Connection::quoteIdentifier(previous));
}

} // namespace

namespace Schema {

MigrationLock::MigrationLock(Connection &connection)
    : ServerLock(connection, migrationLock, migrationLockSeconds,
                 QStringLiteral("Another program is migrating the database schema; try again "
                                "later"))
{
}

int latestVersion()
{
    return int(migrations().size());
}

void checkCompatible(Connection &connection)
{
    const int version = currentVersion(connection);
    if (version < latestVersion())
        throw DatabaseError(
            QStringLiteral("O banco de dados está na versão %1 e esta versão do Ordivane usa a "
                           "%2. Peça ao administrador para executar \"ordivane-admin init\".")
                .arg(version)
                .arg(latestVersion()));
    if (version > latestVersion())
        throw DatabaseError(
            QStringLiteral("O banco de dados está na versão %1, de uma versão mais nova do "
                           "Ordivane. Instale-a nesta estação antes de usá-lo.")
                .arg(version));
}

int currentVersion(Connection &connection)
{
    if (!hasVersionTable(connection))
        return 0;
    const auto result = connection.query("SELECT MAX(version) FROM " + versionTable);
    return result->value(0, 0).view().toInt();
}

bool holdsData(Connection &connection)
{
    const auto tables = connection.query("SELECT table_name FROM information_schema.tables"
                                         " WHERE table_schema = DATABASE()"
                                         " AND table_type = 'BASE TABLE' AND table_name <> " +
                                         connection.quote(QByteArrayView(versionTable)));
    for (int row = 0; row < tables->rowCount(); ++row) {
        const auto rows =
            connection.query("SELECT EXISTS (SELECT 1 FROM " +
                             Connection::quoteIdentifier(tables->value(row, 0).view()) + ")");
        if (rows->value(0, 0).view() != "0")
            return true;
    }
    return false;
}

int migrate(Connection &connection)
{
    const MigrationLock lock(connection);
    connection.execute("CREATE TABLE IF NOT EXISTS " + versionTable +
                       " (version INT NOT NULL PRIMARY KEY, appliedat DATETIME NOT NULL)" +
                       tableOptions);
    const QList<QList<Step>> steps = migrations();
    int version = currentVersion(connection);
    for (; version < int(steps.size()); ++version) {
        for (const Step &step : steps[version])
            apply(connection, step);
        recordVersion(connection, version + 1);
    }
    return version;
}

QList<Repair> repair(Connection &connection)
{
    const MigrationLock lock(connection);
    const QHash<QByteArray, QSet<QByteArray>> existing = columnsByTable(connection);
    QList<Repair> repairs;
    for (const TableLayout &table : latestLayout()) {
        const auto columns = existing.find(table.name);
        if (columns == existing.end()) {
            connection.execute(createStatement(table));
            repairs.append({table.name, {}});
            continue;
        }
        QByteArray previous;
        for (const QByteArray &column : table.columns) {
            const QByteArray name = columnName(column);
            if (!columns->contains(name.toLower())) {
                connection.execute(addColumnStatement(table.name, column, previous));
                repairs.append({table.name, name});
            }
            previous = name;
        }
    }
    return repairs;
}

} // namespace Schema
