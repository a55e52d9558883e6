#pragma once

#include "formatsettings.h"
#include "value.h"

#include <optional>

namespace report {

// The text of a value as VarToStr and a memo show it: null is empty, booleans are
// True/False, floats as FloatToStr, date-times as DateTimeToStr (the date alone at
// midnight, the time alone on day zero). Objects and arrays have no text (ScriptError).
QString valueToText(const Value &value, const FormatSettings &settings);
QString floatToText(double value, const FormatSettings &settings);
QString dateTimeToText(double serial, const FormatSettings &settings);

// StrToInt (decimal or $hex, surrounding blanks allowed) and StrToFloat (the decimal
// separator of the settings, an optional exponent); nullopt for a text that is no number.
std::optional<qint64> textToInteger(const QString &text);
std::optional<double> textToFloat(const QString &text, const FormatSettings &settings);

// FormatFloat's picture: sections "positive;negative;zero", 0 and # digits, the first .
// for the decimal point, a , anywhere for thousands, quoted literals.
QString formatFloat(const QString &picture, double value, const FormatSettings &settings);

// Format's directives %[index:][-][width][.precision]type with d u e f g n m s x and %%;
// throws a ScriptError for a directive that does not fit its argument.
QString formatText(const QString &format, const QList<Value> &arguments,
                   const FormatSettings &settings);

} // namespace report
