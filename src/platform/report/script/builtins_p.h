#pragma once

#include "formatsettings.h"
#include "value.h"

#include <optional>

namespace report {

// The standard functions and constants of the dialect (Length, Copy, IntToStr,
// FormatDateTime, Round, IIF, Inc, ... and True, Null, clRed, mrOk, fsBold...).
//
// A function receives its evaluated arguments; those marked in `referenceMask` are var
// parameters, which it may change in place and the interpreter writes back (Inc(X),
// Delete(S, 1, 2), DecodeDate(D, Y, M, D)).
struct Builtin {
    using Function = Value (*)(QList<Value> &arguments, const FormatSettings &settings);
    int minArguments;
    int maxArguments;
    quint32 referenceMask;
    Function function;
};

// By lower-case name; nullptr or nullopt when the dialect has no such name.
const Builtin *findBuiltin(const QString &lowerName);
std::optional<Value> builtinConstant(const QString &lowerName);

} // namespace report
