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
