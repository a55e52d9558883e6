#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the data-access layer: the layer's own English text
// ("Cannot perform this operation on a closed dataset") or the server's message.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, unsigned serverCode = 0)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_serverCode(serverCode)
    {
    }

    QString message() const { return m_message; }
    // The client library's or server's error number; 0 for the layer's own errors.
    unsigned serverCode() const { return m_serverCode; }

private:
    QString m_message;
    unsigned m_serverCode;
};

// A write found its row no longer as this connection read it: another user changed or
// deleted it in between. Nothing was written; the message is the layer's English text, and
// an application that speaks to users turns the kind into its own words.
class RowConflictError : public DatabaseError {
public:
    enum class Kind { Changed, Deleted };

    RowConflictError(Kind kind, QString table, QByteArray key)
        : DatabaseError(kind == Kind::Deleted
                            ? QStringLiteral("Row deleted by another user")
                            : QStringLiteral("Row changed by another user since it was read"))
        , m_kind(kind)
        , m_table(std::move(table))
        , m_key(std::move(key))
    {
    }

    Kind kind() const { return m_kind; }
    // The update table and the row's key, as the server's text.
    const QString &table() const { return m_table; }
    const QByteArray &key() const { return m_key; }

private:
    Kind m_kind;
    QString m_table;
    QByteArray m_key;
};
