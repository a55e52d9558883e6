#pragma once

#include "formatsettings.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

namespace report {

// Date-times as scripts see them: a float serial, whole days since 30/12/1899 and the time
// of day as the fraction. Conversions that meet a serial outside the years 1 to 9999 throw
// a ScriptError.
double dateToSerial(const QDate &date);
double timeToSerial(const QTime &time);
QDateTime serialToDateTime(double serial);

// FormatDateTime's patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after an
// h), yy yyyy, h hh, n nn, s ss, z zzz, c t tt, am/pm a/p ampm, / :, and quoted literals.
QString formatDateTime(const QString &pattern, double serial, const FormatSettings &settings);

// StrToDate/StrToTime/StrToDateTime: day, month and year in the order of the short date
// format (a two-digit year is in this century up to 49), hours, minutes and optional
// seconds; nullopt for a text that is no such date or time.
std::optional<double> parseDate(const QString &text, const FormatSettings &settings);
std::optional<double> parseTime(const QString &text, const FormatSettings &settings);
std::optional<double> parseDateTime(const QString &text, const FormatSettings &settings);

} // namespace report
