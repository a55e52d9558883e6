#include "schema.h"

#include "connection.h"
#include "databaseerror.h"

#include <QByteArray>
#include <QList>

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

// Several workstations on one server: the history of changes and the record of whose
// activities are not attached to a task yet are tables of our own beside the eight, whose
// columns stay as they are. The history and the checks that a row is still as it was read
// need transactions, so a table adopted in another engine moves to InnoDB (its columns
// unchanged). Programs older than this version write rows by key alone and must not share
// the database with it.
QList<Step> severalWorkstations()
{
    QList<Step> steps = forEveryTable("ALTER TABLE %1 ENGINE=InnoDB");
    const QList<QByteArray> ownTables = {
        // One row per insert, update or delete: when (the server's clock), who (the user
        // logged in, or the OS account when nobody is), from which workstation, what row.
        "CREATE TABLE IF NOT EXISTS historico ("
        " idhistorico BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " momento DATETIME NOT NULL,"
        " idusuario INT NULL,"
        " usuario VARCHAR(50) NULL,"
        " contaso VARCHAR(64) NOT NULL,"
        " estacao VARCHAR(255) NOT NULL,"
        " tabela VARCHAR(64) NOT NULL,"
        " chave VARCHAR(64) NOT NULL,"
        " acao VARCHAR(10) NOT NULL,"
        " INDEX historico_linha (tabela, chave, idhistorico))",
        // Each column the change touched, before and after; a secret's values are never kept.
        "CREATE TABLE IF NOT EXISTS historicocampo ("
        " idhistorico BIGINT NOT NULL,"
        " coluna VARCHAR(64) NOT NULL,"
        " antes TEXT NULL,"
        " depois TEXT NULL,"
        " segredo TINYINT NOT NULL DEFAULT 0,"
        " PRIMARY KEY (idhistorico, coluna),"
        " FOREIGN KEY (idhistorico) REFERENCES historico (idhistorico) ON DELETE CASCADE)",
        // An activity added and not attached to a task yet belongs to the workstation and OS
        // account that added it; its next saved task takes it. No foreign key: the eight
        // tables stay free to be emptied, and a record whose activity is gone or attached is
        // cleared when its workstation attaches.
        "CREATE TABLE IF NOT EXISTS atividadependente ("
        " idpdaitens INT NOT NULL PRIMARY KEY,"
        " estacao VARCHAR(255) NOT NULL,"
        " contaso VARCHAR(64) NOT NULL,"
        " INDEX atividadependente_dono (estacao, contaso))",
    };
    for (const QByteArray &statement : ownTables)
        steps.append({statement + tableOptions});
    return steps;
}

// The migrations in order: migration n brings a database to version n.
QList<QList<Step>> migrations()
{
    return {earlierLayout(), wideStatus(), passwordHash(), utf8mb4Tables(), severalWorkstations()};
}

const QByteArray versionTable = "schemaversion";

// Serialises migrate() across connections (two workstations starting at once).
const QByteArray migrationLock = "'ordivane.schema.migrate'";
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

// Takes the server's named lock, which belongs to the connection's session.
Connection &locked(Connection &connection)
{
    const auto result = connection.query("SELECT GET_LOCK(" + migrationLock + ", " +
                                         QByteArray::number(migrationLockSeconds) + ")");
    if (result->value(0, 0).view() != "1")
        throw DatabaseError(
            QStringLiteral("Another program is migrating the database schema; try again later"));
    return connection;
}

// Holds the server's named lock for the lifetime of the object. The migration is a unit
// of work: a connection lost under it (the lock released with it) fails the migration
// instead of going on unlocked on a fresh connection.
class MigrationLock {
public:
    explicit MigrationLock(Connection &connection)
        : m_connection(locked(connection))
        , m_unit(connection)
    {
    }
    ~MigrationLock()
    {
        try {
            m_connection.query("SELECT RELEASE_LOCK(" + migrationLock + ")");
        } catch (const DatabaseError &) {
            // A lost connection has released the lock already.
        }
    }
    MigrationLock(const MigrationLock &) = delete;
    MigrationLock &operator=(const MigrationLock &) = delete;

private:
    Connection &m_connection;
    UnitOfWork m_unit;
};

} // namespace

namespace Schema {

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

} // namespace Schema
