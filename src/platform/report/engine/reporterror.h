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

// Runs `work`; a ReportError it throws comes out said of the band or object `name`
// ("MasterData1: Line 4 …"). Without a name the error goes on as it is.
template<typename Work> auto naming(const QString &name, Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const ReportError &error) {
        if (name.isEmpty())
            throw;
        throw ReportError(name + QStringLiteral(": ") + error.message());
    }
}

} // namespace report
