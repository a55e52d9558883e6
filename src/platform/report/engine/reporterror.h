#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// What stops a report run: a script error (its text names the line and the procedure), a
// query that does not open, a memo expression that fails. The message is fit to be shown.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
