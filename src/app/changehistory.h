#pragma once

#include "rowchange.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;

// The history of changes. Every row the screens, the dialogs and ordivane-admin insert,
// update or delete is recorded in `historico` (when, by the server's clock; who: the user
// logged in, or the OS account when nobody is; the workstation; the table, key and action)
// with each column it touched before and after in `historicocampo`, in the same transaction
// as the change. Passwords are recorded as changed, never with their values.
namespace ChangeHistory {

// Records `change` on `connection`, inside the transaction of the write it describes.
void record(Connection &connection, const RowChange &change);

// From now on every row a dataset of `connection` writes is recorded.
void recordWritesOf(Connection &connection);

// Whether the column's values are secrets that the history never keeps.
bool isSecret(const QString &table, const QByteArray &column);
// Whether the table is one of the history's own (`historico`, `historicocampo`).
bool isHistoryTable(const QString &table);

struct Author {
    QString who; // the user's name, or the OS account
    QDateTime when;
};
// Who changed the row last and when; nullopt when the history knows no change of it.
std::optional<Author> lastChange(Connection &connection, const QString &table,
                                 const QByteArray &key);

// The words the history stores for an action.
QString actionName(RowChange::Action action);

} // namespace ChangeHistory
