#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class Connection;

// The status of a closed task or activity: the only word the closings write or test.
inline const QString statusEncerrada = QStringLiteral("ENCERRADA");

// Closing a task or an activity of the action plan: the status "ENCERRADA" with the closing
// date and time. Workstations close and edit the same rows, so a closing holds only while
// the row's status is still, byte for byte, the one this workstation read when it chose the
// row; a task's activities are tested and the task closed in one transaction, which the
// attaching of activities to a task waits for, so that no activity slips under a closed
// task. The closing is recorded in the history of changes.
namespace Encerramento {

enum class Resultado {
    Encerrado,
    AtividadesEmAberto, // the task has an activity whose status is not exactly "ENCERRADA"
    JaEncerrado,        // another user closed the row since it was read
};

// `statusLido`: the status shown when the row was chosen (empty for none). A row another
// user deleted, or whose status another user changed otherwise, is a RowConflictError, as
// for any write.
Resultado encerrarTarefa(Connection &connection, int idpda, const QString &statusLido,
                         const QDate &dtfinal, const QTime &hrfinal);
// An activity read as closed may be closed again, with the new date and time.
Resultado encerrarAtividade(Connection &connection, int idpdaitens, const QString &statusLido,
                            const QDate &dtfinal, const QTime &hrfinal);

} // namespace Encerramento
