#pragma once

#include <QString>

#include <stdexcept>

// Why a backup or a restore stopped, in words for the tool's user (Portuguese).
class DumpError : public std::runtime_error {
public:
    explicit DumpError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
