#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// What the output side raises when a file cannot be written or read: its message names
// the file and the reason, fit to be shown to the user as it is.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace report
