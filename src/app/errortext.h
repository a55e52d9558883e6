#pragma once

#include <QString>
#include <exception>

class Connection;

// What the user reads for an error a command raised. A write that met another user's
// change is told in Portuguese, with who changed the row and when when the history of
// `connection` knows; empty text for every other error, which keeps its own message.
QString describeError(const std::exception &error, Connection &connection);

// The texts of the conflicts, for the screens' own checks.
inline const QString registroAlterado = QStringLiteral(
    "Este registro foi alterado por outro usuário depois que você o abriu. Cancele para ver "
    "os dados atuais.");
inline const QString registroExcluido =
    QStringLiteral("Este registro foi excluído por outro usuário.");
