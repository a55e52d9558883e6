#pragma once

#include "report/script/scripterror.h"

#include <QString>

#include <optional>

namespace report {

// What the designer does to a template's script, in the editor's form (lines ending in '\n').

// The script's first syntax error, with its line; none when it parses.
std::optional<ScriptError> checkScript(const QString &script);

// The script with an empty procedure `name(parameters)` added above its main block, as the
// designer makes an event's handler; the script as it is when a routine of that name is
// already there. A script without a main block gets one.
QString withHandler(const QString &script, const QString &name, const QString &parameters);

} // namespace report
