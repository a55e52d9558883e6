#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class Connection;

// Activities added to the action plan and not attached to a task yet (`idpda` 0). Each
// belongs to the workstation and OS account that added it, recorded in
// `atividadependente`: the next task that workstation saves takes them (also after a
// restart, and those of a cancelled task too), and no other workstation lists, attaches or
// deletes them.
namespace AtividadesPendentes {

// A condition on `pdaitens` for this workstation's unattached activities, with the
// parameters :estacao and :contaso, whose values estaEstacao() gives.
inline const QString destaEstacao =
    QStringLiteral("(idpda = 0 and idpdaitens in (select idpdaitens from atividadependente"
                   " where estacao = :estacao and contaso = :contaso))");
QVariantMap estaEstacao();

// Records the activity `idpdaitens`, just inserted unattached, as this workstation's; in
// the insert's transaction.
void registrar(Connection &connection, const QByteArray &idpdaitens);

// Attaches this workstation's unattached activities to the task `idpda`, in the caller's
// transaction (the task's post), and answers how many. The task's row is locked first, so
// that a closing of the task waits for the attaching or the attaching for the closing.
int anexar(Connection &connection, int idpda);

// Whether `idpdaitens` is an unattached activity of this workstation.
bool pertenceAEstaEstacao(Connection &connection, int idpdaitens);

// For the administrator: every unattached activity, with whose it is.
struct Pendente {
    int idpdaitens = 0;
    QString descricao;
    QString estacao; // empty for an activity nobody's record claims (stored by older versions)
    QString contaso;
};
QList<Pendente> listar(Connection &connection);
// Attaches the given unattached activities to the task `idpda`, whoever added them; answers
// how many were attached (an activity that is not unattached is left alone). Throws
// DatabaseError when the task does not exist.
int anexarAs(Connection &connection, int idpda, const QList<int> &atividades);
// Deletes the given unattached activities; answers how many.
int excluir(Connection &connection, const QList<int> &atividades);

} // namespace AtividadesPendentes
