#include "atividadespendentes.h"

#include "connection.h"
#include "databaseerror.h"
#include "rowchange.h"
#include "transaction.h"
#include "workstation.h"

using namespace Qt::StringLiterals;

namespace {

// The records of this workstation's activities in `atividadependente` aliased `p`.
QByteArray registrosDestaEstacao(Connection &connection)
{
    const Workstation &workstation = Workstation::current();
    return "p.estacao = " + connection.quote(workstation.host) +
           " AND p.contaso = " + connection.quote(workstation.account);
}

QByteArray listaDe(const QList<int> &numeros)
{
    QByteArrayList textos;
    for (const int numero : numeros)
        textos.append(QByteArray::number(numero));
    return textos.join(", ");
}

QList<int> numerosDe(Connection &connection, const QByteArray &select)
{
    const auto result = connection.query(select);
    QList<int> numeros;
    for (int row = 0; row < result->rowCount(); ++row)
        numeros.append(result->value(row, 0).view().toInt());
    return numeros;
}

// Sets `idpda` of the unattached activities `atividades` (locked by the caller) and drops
// their records; each change goes to the history. One row a statement, by its key: the
// server may answer a list of keys by scanning the table, which would lock other
// workstations' rows and deadlock with their saves.
void anexarAtividades(Connection &connection, int idpda, const QList<int> &atividades)
{
    const QByteArray tarefa = QByteArray::number(idpda);
    for (const int atividade : atividades) {
        const QByteArray chave = QByteArray::number(atividade);
        connection.execute("UPDATE pdaitens SET idpda = " + tarefa +
                           " WHERE idpda = 0 AND idpdaitens = " + chave);
        connection.execute("DELETE FROM atividadependente WHERE idpdaitens = " + chave);
        connection.reportWrite({RowChange::Action::Update,
                                u"pdaitens"_s,
                                chave,
                                {{"idpda", QByteArray("0"), tarefa}}});
    }
}

// Locks the task's row; throws when there is none.
void travarTarefa(Connection &connection, int idpda)
{
    if (connection
            .query("SELECT idpda FROM pda WHERE idpda = " + QByteArray::number(idpda) +
                   " FOR UPDATE")
            ->rowCount() == 0)
        throw RowConflictError(RowConflictError::Kind::Deleted, u"pda"_s,
                               QByteArray::number(idpda));
}

} // namespace

namespace AtividadesPendentes {

QVariantMap estaEstacao()
{
    const Workstation &workstation = Workstation::current();
    return {{u"estacao"_s, workstation.host}, {u"contaso"_s, workstation.account}};
}

void registrar(Connection &connection, const QByteArray &idpdaitens)
{
    const Workstation &workstation = Workstation::current();
    // A record left by an activity deleted meanwhile may carry the same number.
    connection.execute("REPLACE INTO atividadependente (idpdaitens, estacao, contaso) VALUES (" +
                       connection.quote(QByteArrayView(idpdaitens)) + ", " +
                       connection.quote(workstation.host) + ", " +
                       connection.quote(workstation.account) + ")");
}

int anexar(Connection &connection, int idpda)
{
    Transaction transaction(connection);
    travarTarefa(connection, idpda);
    const QList<int> atividades = numerosDe(
        connection, "SELECT p.idpdaitens FROM atividadependente p"
                    " JOIN pdaitens i ON i.idpdaitens = p.idpdaitens"
                    " WHERE i.idpda = 0 AND " +
                        registrosDestaEstacao(connection) + " ORDER BY p.idpdaitens FOR UPDATE");
    anexarAtividades(connection, idpda, atividades);
    // This workstation's records of activities gone or attached meanwhile. Another
    // workstation's are its own to clear: reading them here would lock them against that
    // workstation's saves, and two tasks saved at once would deadlock.
    connection.execute("DELETE p FROM atividadependente p LEFT JOIN pdaitens i"
                       " ON i.idpdaitens = p.idpdaitens"
                       " WHERE (i.idpdaitens IS NULL OR i.idpda <> 0) AND " +
                       registrosDestaEstacao(connection));
    transaction.commit();
    return int(atividades.size());
}

bool pertenceAEstaEstacao(Connection &connection, int idpdaitens)
{
    return connection
               .query("SELECT 1 FROM atividadependente p JOIN pdaitens i"
                      " ON i.idpdaitens = p.idpdaitens WHERE i.idpda = 0 AND p.idpdaitens = " +
                      QByteArray::number(idpdaitens) + " AND " + registrosDestaEstacao(connection))
               ->rowCount() > 0;
}

QList<Pendente> listar(Connection &connection)
{
    const auto result = connection.query(
        "SELECT i.idpdaitens, i.descricao, COALESCE(p.estacao, ''), COALESCE(p.contaso, '')"
        " FROM pdaitens i LEFT JOIN atividadependente p ON p.idpdaitens = i.idpdaitens"
        " WHERE i.idpda = 0 ORDER BY p.estacao, p.contaso, i.idpdaitens");
    QList<Pendente> pendentes;
    for (int row = 0; row < result->rowCount(); ++row)
        pendentes.append({result->value(row, 0).view().toInt(),
                          QString::fromUtf8(result->value(row, 1).view()),
                          QString::fromUtf8(result->value(row, 2).view()),
                          QString::fromUtf8(result->value(row, 3).view())});
    return pendentes;
}

int anexarAs(Connection &connection, int idpda, const QList<int> &atividades)
{
    Transaction transaction(connection);
    travarTarefa(connection, idpda);
    const QList<int> pendentes =
        atividades.isEmpty()
            ? QList<int>()
            : numerosDe(connection, "SELECT idpdaitens FROM pdaitens WHERE idpda = 0 AND"
                                    " idpdaitens IN (" +
                                        listaDe(atividades) + ") FOR UPDATE");
    anexarAtividades(connection, idpda, pendentes);
    transaction.commit();
    return int(pendentes.size());
}

int excluir(Connection &connection, const QList<int> &atividades)
{
    if (atividades.isEmpty())
        return 0;
    Transaction transaction(connection);
    const auto result =
        connection.query("SELECT idpdaitens, descricao, status, dtinicial, hrinicial, idpda"
                         " FROM pdaitens WHERE idpdaitens IN (" +
                         listaDe(atividades) + ") FOR UPDATE");
    QList<int> excluidas;
    for (int row = 0; row < result->rowCount(); ++row) {
        // Locked by key alone, so that no other workstation's unattached rows are locked;
        // an activity attached meanwhile is a task's now, and stays.
        if (result->value(row, 5).view() != "0")
            continue;
        const auto valor = [&](int column) {
            const RawValue raw = result->value(row, column);
            return raw.isNull ? std::nullopt : std::optional(raw.view().toByteArray());
        };
        excluidas.append(result->value(row, 0).view().toInt());
        connection.reportWrite({RowChange::Action::Delete,
                                u"pdaitens"_s,
                                QByteArray::number(excluidas.last()),
                                {{"idpda", QByteArray("0"), std::nullopt},
                                 {"descricao", valor(1), std::nullopt},
                                 {"status", valor(2), std::nullopt},
                                 {"dtinicial", valor(3), std::nullopt},
                                 {"hrinicial", valor(4), std::nullopt}}});
    }
    if (!excluidas.isEmpty())
        connection.execute("DELETE FROM pdaitens WHERE idpdaitens IN (" + listaDe(excluidas) + ")");
    transaction.commit();
    return int(excluidas.size());
}

} // namespace AtividadesPendentes
