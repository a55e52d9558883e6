/*
 * Writes and reads the change history. record() inserts one `historico` row for a RowChange,
 * holding the logged-in user, OS account, host, table, key and action name. It then adds one
 * `historicocampo` row per column, linked to it by the insert id. recordWritesOf() makes record()
 * the connection's write observer, so each reported write is logged on that same connection.
 * lastChange() reads back the newest entry for a row. The password columns of `usuario` keep their
 * names but store NULL values, with `segredo` set to 1.
 */
#include "changehistory.h"

#include "connection.h"
#include "session.h"
#include "workstation.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray literalOrNull(Connection &connection, const std::optional<QByteArray> &value)
{
    // An absent value becomes SQL NULL, not a quoted empty text, so "no value" and "empty value"
    // stay apart in `antes` and `depois`.
    return value ? connection.quote(QByteArrayView(*value)) : QByteArray("NULL");
}

} // namespace

namespace ChangeHistory {

bool isSecret(const QString &table, const QByteArray &column)
{
    return table.compare(u"usuario"_s, Qt::CaseInsensitive) == 0 &&
           (column.compare("senha", Qt::CaseInsensitive) == 0 ||
            column.compare("senhahash", Qt::CaseInsensitive) == 0);
}

bool isHistoryTable(const QString &table)
{
    return table.compare(u"historico"_s, Qt::CaseInsensitive) == 0 ||
           table.compare(u"historicocampo"_s, Qt::CaseInsensitive) == 0;
}

QString actionName(RowChange::Action action)
{
    switch (action) {
    case RowChange::Action::Insert:
        return u"INCLUSÃO"_s;
    case RowChange::Action::Update:
        return u"ALTERAÇÃO"_s;
    case RowChange::Action::Delete:
        return u"EXCLUSÃO"_s;
    }
    Q_UNREACHABLE();
}

void record(Connection &connection, const RowChange &change)
{
    const Workstation &workstation = Workstation::current();
    // An id of 0 or below counts as nobody logged in: both user columns then store NULL.
    const bool loggedIn = idusuariologado > 0;
    connection.execute(
        "INSERT INTO historico (momento, idusuario, usuario, contaso, estacao, tabela, chave,"
        " acao) VALUES (NOW(), " +
        (loggedIn ? QByteArray::number(idusuariologado) : QByteArray("NULL")) + ", " +
        (loggedIn ? connection.quote(usuariologado) : QByteArray("NULL")) + ", " +
        connection.quote(workstation.account) + ", " + connection.quote(workstation.host) + ", " +
        connection.quote(change.table) + ", " + connection.quote(QByteArrayView(change.key)) +
        ", " + connection.quote(actionName(change.action)) + ")");
    // A change without columns leaves only its `historico` row.
    if (change.columns.empty())
        return;
    // Taken right after the `historico` insert and before any other statement, so it is that row's
    // id.
    const QByteArray id = QByteArray::number(connection.lastInsertId());
    QByteArray rows;
    for (const RowChange::Column &column : change.columns) {
        const bool secret = isSecret(change.table, column.name);
        if (!rows.isEmpty())
            rows += ", ";
        // Two columns give "(id, 'a', …, 0), (id, 'b', …, 1)", which is sent as one multi-row
        // insert.
        rows += '(' + id + ", " + connection.quote(QByteArrayView(column.name)) + ", " +
                (secret ? QByteArray("NULL") : literalOrNull(connection, column.before)) + ", " +
                (secret ? QByteArray("NULL") : literalOrNull(connection, column.after)) + ", " +
                (secret ? "1" : "0") + ')';
    }
    connection.execute(
        "INSERT INTO historicocampo (idhistorico, coluna, antes, depois, segredo) VALUES " + rows);
}

void recordWritesOf(Connection &connection)
{
    connection.setWriteObserver(
        [&connection](const RowChange &change) { record(connection, change); });
}

std::optional<Author> lastChange(Connection &connection, const QString &table,
                                 const QByteArray &key)
{
    // The highest `idhistorico` is the newest entry; COALESCE shows the OS account when no user
    // was logged in.
    const auto result = connection.query(
        "SELECT COALESCE(usuario, contaso), DATE_FORMAT(momento, '%Y-%m-%dT%H:%i:%s')"
        " FROM historico WHERE tabela = " +
        connection.quote(table) + " AND chave = " + connection.quote(QByteArrayView(key)) +
        " ORDER BY idhistorico DESC LIMIT 1");
    if (result->rowCount() == 0)
        return std::nullopt;
    return Author{
        QString::fromUtf8(result->value(0, 0).view()),
        QDateTime::fromString(QString::fromLatin1(result->value(0, 1).view()), Qt::ISODate)};
}

} // namespace ChangeHistory
