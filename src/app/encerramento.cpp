/*
 * Closes a task (`pda`) or an activity (`pdaitens`) through one shared routine. That routine locks
 * the row with SELECT ... FOR UPDATE and compares its status with the one the caller read. It then
 * writes status, date and time and commits, all in one transaction. A task also passes a check
 * that counts its unclosed activities, and that check runs while the task row is held. Only the
 * columns whose value really changes are reported to the connection as a RowChange, before the
 * commit.
 */
#include "encerramento.h"

#include "connection.h"
#include "databaseerror.h"
#include "rowchange.h"
#include "transaction.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Encerramento::Resultado;

struct Linha {
    QByteArray tabela;
    QByteArray chave; // the key column
    int valor;
};

// Gives nullopt for SQL NULL, so the history's before value keeps a NULL apart from an empty
// string.
std::optional<QByteArray> valorDe(const RawValue &raw)
{
    return raw.isNull ? std::nullopt : std::optional(raw.view().toByteArray());
}

// Closes the row when its status is still `statusLido` and `podeEncerrar` agrees, in one
// transaction that holds the row locked from the check to the closing.
Resultado encerrar(Connection &connection, const Linha &linha, const QString &statusLido,
                   const QDate &dtfinal, const QTime &hrfinal,
                   const std::function<bool()> &podeEncerrar = {})
{
    const QByteArray tabela = Connection::quoteIdentifier(linha.tabela);
    const QByteArray condicao =
        Connection::quoteIdentifier(linha.chave) + " = " + QByteArray::number(linha.valor);
    Transaction transaction(connection);
    const auto atual = connection.query("SELECT status, dtfinal, hrfinal FROM " + tabela +
                                        " WHERE " + condicao + " FOR UPDATE");
    const QByteArray chave = QByteArray::number(linha.valor);
    // No row under the key means another user deleted it after it was read.
    if (atual->rowCount() == 0)
        throw RowConflictError(RowConflictError::Kind::Deleted, QString::fromUtf8(linha.tabela),
                               chave);
    const std::optional<QByteArray> status = valorDe(atual->value(0, 0));
    // A NULL status compares as empty, so an empty statusLido matches it. When the status differs,
    // a row another user closed gives JaEncerrado; any other status raises a Changed conflict.
    if (status.value_or(QByteArray()) != statusLido.toUtf8()) {
        if (status == statusEncerrada.toUtf8())
            return Resultado::JaEncerrado;
        throw RowConflictError(RowConflictError::Kind::Changed, QString::fromUtf8(linha.tabela),
                               chave);
    }
    // The check runs after the lock and before any write, so returning here writes nothing.
    if (podeEncerrar && !podeEncerrar())
        return Resultado::AtividadesEmAberto;

    // Each entry pairs the value read with the value to write; `after` is always set, which the
    // loop below dereferences. The date is written as ISO and the time as HH:mm:ss.
    const RowChange::Column antes[] = {
        {"status", status, statusEncerrada.toUtf8()},
        {"dtfinal", valorDe(atual->value(0, 1)), dtfinal.toString(Qt::ISODate).toUtf8()},
        {"hrfinal", valorDe(atual->value(0, 2)), hrfinal.toString(u"HH:mm:ss"_s).toUtf8()},
    };
    RowChange change{RowChange::Action::Update, QString::fromUtf8(linha.tabela), chave, {}};
    QByteArray atribuicoes;
    for (const RowChange::Column &coluna : antes) {
        if (!atribuicoes.isEmpty())
            atribuicoes += ", ";
        atribuicoes += coluna.name + " = " + connection.quote(QByteArrayView(*coluna.after));
        // The UPDATE always sets all three columns, but the history gets only those that differ.
        // Re-closing an activity with the same date and time reports only what changed, and
        // nothing when none did.
        if (coluna.before != coluna.after)
            change.columns.push_back(coluna);
    }
    connection.execute("UPDATE " + tabela + " SET " + atribuicoes + " WHERE " + condicao);
    if (!change.columns.empty())
        connection.reportWrite(change);
    transaction.commit();
    return Resultado::Encerrado;
}

} // namespace

namespace Encerramento {

Resultado encerrarTarefa(Connection &connection, int idpda, const QString &statusLido,
                         const QDate &dtfinal, const QTime &hrfinal)
{
    // Counts the task's activities whose status is not byte for byte the closed word. With the
    // BINARY casts, `<=>` counts a NULL status as open and ignores collation, so a lower-case
    // spelling is also open.
    const auto atividadesEncerradas = [&] {
        const auto abertas = connection.query(
            "SELECT COUNT(*) FROM pdaitens WHERE idpda = " + QByteArray::number(idpda) +
            " AND NOT (CAST(status AS BINARY) <=> CAST(" + connection.quote(statusEncerrada) +
            " AS BINARY))");
        // The count comes back as text, so "0" means every activity is closed.
        return abertas->value(0, 0).view() == "0";
    };
    return encerrar(connection, {"pda", "idpda", idpda}, statusLido, dtfinal, hrfinal,
                    atividadesEncerradas);
}

Resultado encerrarAtividade(Connection &connection, int idpdaitens, const QString &statusLido,
                            const QDate &dtfinal, const QTime &hrfinal)
{
    // An activity has no further check: it closes whenever its status still matches.
    return encerrar(connection, {"pdaitens", "idpdaitens", idpdaitens}, statusLido, dtfinal,
                    hrfinal);
}

} // namespace Encerramento
