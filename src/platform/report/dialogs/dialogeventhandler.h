#pragma once

#include <QString>

namespace report {

// What a dialog window asks of its host: to run the script procedure a template binds to
// an event. The window knows procedures only by name, so any script engine can answer.
class DialogEventHandler {
public:
    virtual ~DialogEventHandler() = default;

    // Runs procedure `handler`, bound to `event` ("OnShow", "OnClick", "OnChange") of the
    // page or control named `sender`. An exception it throws ends the dialog: run() then
    // throws it to the caller.
    virtual void runHandler(const QString &handler, const QString &event,
                            const QString &sender) = 0;
};

} // namespace report
