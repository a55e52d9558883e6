/*
 * Implements the script's built-in routines (strings, conversions, dates, mathematics) and its
 * named constants, both found by lower-case name. Each routine receives the evaluated arguments as
 * a mutable list plus the format settings, returns a Value, and reports bad input by throwing
 * ScriptError. Routines that give results through var parameters assign into the list, and the
 * third number of their table entry has one bit per argument they assign (bit 0 for a[0]). Dates
 * and times pass between routines as serial numbers: text is parsed with the settings, and other
 * values are read as floats.
 */
#include "builtins_p.h"

#include "datetime_p.h"
#include "operators.h"
#include "scripterror.h"
#include "valuetext.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

using Arguments = QList<Value>;
using Settings = FormatSettings;

// A string argument: strings as they are, other plain values as their text, as Pascal
// converts a Variant passed for a string parameter.
QString text(const Value &value, const Settings &settings)
{
    return value.isString() ? value.toStringValue() : valueToText(value, settings);
}

// Checks a wanted string length. Anything above maxStringLength throws, and a negative length
// becomes 0, so SetLength(S, -5) empties S instead of failing.
qsizetype boundedLength(qint64 length)
{
    if (length > maxStringLength)
        throw ScriptError(u"String too long"_s);
    return qsizetype(std::max<qint64>(length, 0));
}

// Strings are parsed with the settings' date rules and throw when unreadable; any other value is
// taken as the serial number itself.
double dateSerial(const Value &value, const Settings &settings)
{
    if (value.isString()) {
        if (const std::optional<double> parsed = parseDateTime(value.toStringValue(), settings))
            return *parsed;
        throw ScriptError(u"'%1' is not a valid date"_s.arg(value.toStringValue()));
    }
    return value.toFloat();
}

QDate dateOf(const Value &value, const Settings &settings)
{
    return serialToDateTime(dateSerial(value, settings)).date();
}

QTime timeOf(const Value &value, const Settings &settings)
{
    return serialToDateTime(dateSerial(value, settings)).time();
}

Value currentDate()
{
    return Value::dateTime(dateToSerial(QDate::currentDate()));
}

Value currentTime()
{
    return Value::dateTime(timeToSerial(QTime::currentTime()));
}

// Reads the clock once so that the date part and the time part come from the same instant;
// combining currentDate() and currentTime() could straddle midnight.
Value now()
{
    const QDateTime when = QDateTime::currentDateTime();
    return Value::dateTime(dateToSerial(when.date()) + timeToSerial(when.time()));
}

// Arrays count their items; anything else counts the characters of its text form, not a byte size.
Value length(Arguments &a, const Settings &s)
{
    if (a[0].type() == Value::Type::Array)
        return qint64(a[0].toArray().items.size());
    return qint64(text(a[0], s).size());
}

// Start is 1-based and raised to at least 1, and a missing count means the rest of the string. For
// example, Copy('abcdef', 0, 3) starts at 1 and gives 'abc', and Copy('abcdef', 5, 10) gives 'ef'.
// A start past the end or a count of 0 or less gives ''.
Value copy(Arguments &a, const Settings &s)
{
    const QString source = text(a[0], s);
    const qint64 start = std::max<qint64>(a[1].toInteger(), 1);
    const qint64 count = a.size() > 2 ? a[2].toInteger() : source.size();
    if (start > source.size() || count <= 0)
        return QString();
    return source.mid(start - 1, qsizetype(std::min<qint64>(count, source.size())));
}

// The needle comes first. The result is 1-based, so indexOf's -1 for "not found" becomes 0, and an
// empty needle also gives 0.
Value pos(Arguments &a, const Settings &s)
{
    const QString needle = text(a[0], s);
    if (needle.isEmpty())
        return 0;
    return qint64(text(a[1], s).indexOf(needle) + 1);
}

// Removes count characters from the 1-based start: Delete('abcdef', 2, 3) leaves 'aef'. An
// out-of-range start or a count of 0 or less leaves the text unchanged, but a[0] is still written
// back as text.
Value deleteText(Arguments &a, const Settings &s)
{
    QString target = text(a[0], s);
    const qint64 start = a[1].toInteger();
    const qint64 count = a[2].toInteger();
    if (start >= 1 && start <= target.size() && count > 0)
        target.remove(start - 1, qsizetype(std::min<qint64>(count, target.size())));
    a[0] = target;
    return {};
}

// Argument order is (source, target, index). The combined length is checked before anything
// changes. The index is clamped to 1..length+1, so 0 prepends and any index past the end appends.
Value insertText(Arguments &a, const Settings &s)
{
    QString target = text(a[1], s);
    const QString insert = text(a[0], s);
    boundedLength(qint64(target.size()) + insert.size());
    const qint64 at = std::clamp<qint64>(a[2].toInteger(), 1, target.size() + 1);
    target.insert(at - 1, insert);
    a[1] = target;
    return {};
}

// Truncates, or pads with spaces up to the bounded length, then writes the text back to a[0].
Value setLength(Arguments &a, const Settings &s)
{
    QString target = text(a[0], s);
    target.resize(boundedLength(a[1].toInteger()), u' ');
    a[0] = target;
    return {};
}

// Accepts only a single UTF-16 code unit; codes above 0xFFFF throw rather than producing a
// surrogate pair.
Value chr(Arguments &a, const Settings &)
{
    const qint64 code = a[0].toInteger();
    if (code < 0 || code > 0xFFFF)
        throw ScriptError(u"Character code %1 out of range"_s.arg(code));
    return QString(QChar(char16_t(code)));
}

// Booleans give 0 or 1 and integers pass through unchanged. A string must be exactly one character
// long; empty or longer strings, floats and the rest throw.
Value ord(Arguments &a, const Settings &)
{
    switch (a[0].type()) {
    case Value::Type::Boolean:
        return qint64(a[0].toBool());
    case Value::Type::Integer:
        return a[0];
    case Value::Type::String:
        if (a[0].toStringValue().size() == 1)
            return qint64(a[0].toStringValue().at(0).unicode());
        break;
    default:
        break;
    }
    throw ScriptError(u"Ord needs a character, a boolean or an integer"_s);
}

// Shared by StrToInt and StrToIntDef. When the text is not an integer and a second argument
// exists, that argument is returned as it is, not converted.
Value strToInt(Arguments &a, const Settings &s)
{
    const QString source = text(a[0], s);
    if (const std::optional<qint64> value = textToInteger(source))
        return *value;
    if (a.size() > 1)
        return a[1];
    throw ScriptError(u"'%1' is not a valid integer value"_s.arg(source));
}

Value strToFloat(Arguments &a, const Settings &s)
{
    const QString source = text(a[0], s);
    if (const std::optional<double> value = textToFloat(source, s))
        return *value;
    throw ScriptError(u"'%1' is not a valid floating point value"_s.arg(source));
}

// The parser chosen by the template argument (date, time or both) decides what text is accepted;
// the result is marked as a date-time value.
template<std::optional<double> (*parse)(const QString &, const FormatSettings &)>
Value strToDateTime(Arguments &a, const Settings &s)
{
    const QString source = text(a[0], s);
    if (const std::optional<double> value = parse(source, s))
        return Value::dateTime(*value);
    throw ScriptError(u"'%1' is not a valid date or time"_s.arg(source));
}

template<std::optional<double> (*parse)(const QString &, const FormatSettings &)>
Value isValidDateTime(Arguments &a, const Settings &s)
{
    return parse(text(a[0], s), s).has_value();
}

Value intToStr(Arguments &a, const Settings &)
{
    return QString::number(a[0].toInteger());
}

Value floatToStr(Arguments &a, const Settings &s)
{
    return floatToText(a[0].toFloat(), s);
}

// Clamping before building the QDate keeps the int conversions in range while still letting bad
// input fail. Month 13 or day 32 yield an invalid date, and day 30 of month 2 is never valid, so
// each of these throws. Years outside 1..9999 are rejected explicitly.
Value encodeDate(Arguments &a, const Settings &)
{
    const qint64 year = a[0].toInteger(), month = a[1].toInteger(), day = a[2].toInteger();
    const QDate date(int(std::clamp<qint64>(year, 0, 10000)), int(std::clamp<qint64>(month, 0, 13)),
                     int(std::clamp<qint64>(day, 0, 32)));
    if (!date.isValid() || year < 1 || year > 9999)
        throw ScriptError(u"Invalid date %1-%2-%3"_s.arg(year).arg(month).arg(day));
    return Value::dateTime(dateToSerial(date));
}

// Hour, minute, second and millisecond are clamped to -1..1000 only to fit into int; QTime then
// rejects anything out of range. For example, EncodeTime(25, 0, 0, 0) throws.
Value encodeTime(Arguments &a, const Settings &)
{
    qint64 parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = std::clamp<qint64>(a[i].toInteger(), -1, 1000);
    const QTime time{int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3])};
    if (!time.isValid())
        throw ScriptError(u"Invalid time"_s);
    return Value::dateTime(timeToSerial(time));
}

// Writes year, month and day into a[1..3], matching the 0b1110 mask in the table.
Value decodeDate(Arguments &a, const Settings &s)
{
    const QDate date = dateOf(a[0], s);
    a[1] = qint64(date.year());
    a[2] = qint64(date.month());
    a[3] = qint64(date.day());
    return {};
}

Value decodeTime(Arguments &a, const Settings &s)
{
    const QTime time = timeOf(a[0], s);
    a[1] = qint64(time.hour());
    a[2] = qint64(time.minute());
    a[3] = qint64(time.second());
    a[4] = qint64(time.msec());
    return {};
}

// The month count defaults to 1 and is clamped to ±120000 to fit an int. The time of day is kept,
// and QDate::addMonths moves a day past the new month's end back to its last day, so day 31 plus
// one month into a 30-day month gives day 30.
Value incMonth(Arguments &a, const Settings &s)
{
    const QDateTime when = serialToDateTime(dateSerial(a[0], s));
    const qint64 months = a.size() > 1 ? std::clamp<qint64>(a[1].toInteger(), -120000, 120000) : 1;
    const QDate moved = when.date().addMonths(int(months));
    return Value::dateTime(dateToSerial(moved) + timeToSerial(when.time()));
}

Value roundValue(Arguments &a, const Settings &)
{
    return roundToInteger(a[0].toFloat());
}

Value truncValue(Arguments &a, const Settings &)
{
    return truncateToInteger(a[0].toFloat());
}

// Integers go through applyUnary so that the result stays an integer under the operator rules;
// every other value is read as a float.
Value absValue(Arguments &a, const Settings &)
{
    if (a[0].type() == Value::Type::Integer)
        return applyUnary(a[0].toInteger() < 0 ? Operator::Negate : Operator::Identity, a[0]);
    return std::fabs(a[0].toFloat());
}

template<double (*function)(double)> Value mathematics(Arguments &a, const Settings &)
{
    return function(a[0].toFloat());
}

// Max returns a[1] only when a[0] compares lower; Min returns a[1] unless a[0] compares lower. On
// a tie, Max therefore gives a[0] and Min gives a[1].
Value extreme(Arguments &a, bool larger)
{
    const int order = compareValues(a[0], a[1]);
    return (order < 0) == larger ? a[1] : a[0];
}

// With no argument the result is a float in [0, 1); with a range n the result is an integer in
// 0..n-1, and a range of 0 or less gives 0.
Value random(Arguments &a, const Settings &)
{
    if (a.isEmpty())
        return QRandomGenerator::global()->generateDouble();
    const qint64 range = a[0].toInteger();
    return range <= 0 ? qint64(0) : qint64(QRandomGenerator::global()->bounded(quint64(range)));
}

// The step defaults to 1, and the result follows applyBinary's rules for the operand types before
// being written back to a[0].
Value increment(Arguments &a, bool up)
{
    const Value step = a.size() > 1 ? a[1] : Value(1);
    a[0] = applyBinary(up ? Operator::Add : Operator::Subtract, a[0], step);
    return {};
}

QString trimBoth(const QString &t)
{
    return t.trimmed();
}

QString trimLeft(const QString &t)
{
    // Skips the same QChar::isSpace characters that trimmed() removes, but only at the front.
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    return t.mid(i);
}

QString trimRight(const QString &t)
{
    qsizetype end = t.size();
    while (end > 0 && t.at(end - 1).isSpace())
        --end;
    return t.left(end);
}

QString upper(const QString &t)
{
    return t.toUpper();
}

QString lower(const QString &t)
{
    return t.toLower();
}

template<QString (*transform)(const QString &)> Value textFunction(Arguments &a, const Settings &s)
{
    return transform(text(a[0], s));
}

// Case-insensitive. The sign is what matters: QString::compare does not promise -1 or 1.
Value compareText(Arguments &a, const Settings &s)
{
    return qint64(QString::compare(text(a[0], s), text(a[1], s), Qt::CaseInsensitive));
}

// The first argument's text must be exactly one character long. A count of 0 or less gives ''.
Value stringOfChar(Arguments &a, const Settings &s)
{
    const QString character = text(a[0], s);
    if (character.size() != 1)
        throw ScriptError(u"StringOfChar needs one character"_s);
    return QString(boundedLength(a[1].toInteger()), character.at(0));
}

// An array second argument supplies all the items; any other value becomes a list of one item.
Value format(Arguments &a, const Settings &s)
{
    QList<Value> items;
    if (a[1].type() == Value::Type::Array)
        items = a[1].toArray().items;
    else
        items.append(a[1]);
    return formatText(text(a[0], s), items, s);
}

// Doubles every single quote and wraps the result in quotes, so it's becomes 'it''s'.
Value quotedString(Arguments &a, const Settings &s)
{
    QString quoted = text(a[0], s);
    quoted.replace(u"'"_s, u"''"_s);
    return u'\'' + quoted + u'\'';
}

// One argument is read as a date. Two arguments are a year, clamped into 1..9999 without error,
// and a month, where 0 or 13 and beyond make an invalid date and throw.
Value daysInMonth(Arguments &a, const Settings &s)
{
    if (a.size() == 1)
        return qint64(dateOf(a[0], s).daysInMonth());
    const QDate first(int(std::clamp<qint64>(a[0].toInteger(), 1, 9999)),
                      int(std::clamp<qint64>(a[1].toInteger(), 0, 13)), 1);
    if (!first.isValid())
        throw ScriptError(u"Invalid month"_s);
    return qint64(first.daysInMonth());
}

// Keys must be lower-case, because lookups are exact. The first two numbers of each entry are the
// smallest and largest argument counts the functions index into; the third marks assigned
// arguments. The Ansi variants share the plain functions.
const QHash<QString, Builtin> &builtins()
{
    static const QHash<QString, Builtin> table = {
        // strings
        {u"length"_s, {1, 1, 0, length}},
        {u"copy"_s, {2, 3, 0, copy}},
        {u"pos"_s, {2, 2, 0, pos}},
        {u"delete"_s, {3, 3, 1, deleteText}},
        {u"insert"_s, {3, 3, 2, insertText}},
        {u"setlength"_s, {2, 2, 1, setLength}},
        {u"trim"_s, {1, 1, 0, textFunction<trimBoth>}},
        {u"trimleft"_s, {1, 1, 0, textFunction<trimLeft>}},
        {u"trimright"_s, {1, 1, 0, textFunction<trimRight>}},
        {u"uppercase"_s, {1, 1, 0, textFunction<upper>}},
        {u"lowercase"_s, {1, 1, 0, textFunction<lower>}},
        {u"ansiuppercase"_s, {1, 1, 0, textFunction<upper>}},
        {u"ansilowercase"_s, {1, 1, 0, textFunction<lower>}},
        {u"comparetext"_s, {2, 2, 0, compareText}},
        {u"chr"_s, {1, 1, 0, chr}},
        {u"ord"_s, {1, 1, 0, ord}},
        {u"stringofchar"_s, {2, 2, 0, stringOfChar}},
        {u"format"_s, {2, 2, 0, format}},
        {u"quotedstr"_s, {1, 1, 0, quotedString}},
        // conversions
        {u"inttostr"_s, {1, 1, 0, intToStr}},
        {u"strtoint"_s, {1, 1, 0, strToInt}},
        {u"strtointdef"_s, {2, 2, 0, strToInt}},
        {u"floattostr"_s, {1, 1, 0, floatToStr}},
        {u"strtofloat"_s, {1, 1, 0, strToFloat}},
        {u"formatfloat"_s,
         {2, 2, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return formatFloat(text(a[0], s), a[1].toFloat(), s);
          }}},
        {u"datetostr"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return formatDateTime(s.shortDateFormat, dateSerial(a[0], s), s);
          }}},
        {u"timetostr"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return formatDateTime(s.longTimeFormat, dateSerial(a[0], s), s);
          }}},
        {u"datetimetostr"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return dateTimeToText(dateSerial(a[0], s), s);
          }}},
        {u"formatdatetime"_s,
         {2, 2, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return formatDateTime(text(a[0], s), dateSerial(a[1], s), s);
          }}},
        {u"strtodate"_s, {1, 1, 0, strToDateTime<parseDate>}},
        {u"strtotime"_s, {1, 1, 0, strToDateTime<parseTime>}},
        {u"strtodatetime"_s, {1, 1, 0, strToDateTime<parseDateTime>}},
        {u"vartostr"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return valueToText(a[0], s);
          }}},
        {u"varisnull"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &) -> Value {
              return a[0].isNull();
          }}},
        {u"validint"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return textToInteger(text(a[0], s)).has_value();
          }}},
        {u"validfloat"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              return textToFloat(text(a[0], s), s).has_value();
          }}},
        {u"validdate"_s, {1, 1, 0, isValidDateTime<parseDate>}},
        // dates
        {u"date"_s,
         {0, 0, 0,
          [](Arguments &, const Settings &) {
              return currentDate();
          }}},
        {u"time"_s,
         {0, 0, 0,
          [](Arguments &, const Settings &) {
              return currentTime();
          }}},
        {u"now"_s,
         {0, 0, 0,
          [](Arguments &, const Settings &) {
              return now();
          }}},
        {u"encodedate"_s, {3, 3, 0, encodeDate}},
        {u"encodetime"_s, {4, 4, 0, encodeTime}},
        {u"decodedate"_s, {4, 4, 0b1110, decodeDate}},
        {u"decodetime"_s, {5, 5, 0b11110, decodeTime}},
        {u"dayofweek"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &s) -> Value {
              // Qt counts Monday as 1 and Sunday as 7; the % 7 + 1 shifts this so that Monday is 2
              // and Saturday is 7.
              return qint64(dateOf(a[0], s).dayOfWeek() % 7 + 1); // Sunday is 1
          }}},
        {u"daysinmonth"_s, {1, 2, 0, daysInMonth}},
        {u"isleapyear"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &) -> Value {
              return QDate::isLeapYear(int(std::clamp<qint64>(a[0].toInteger(), -9999, 9999)));
          }}},
        {u"incmonth"_s, {1, 2, 0, incMonth}},
        // mathematics
        {u"round"_s, {1, 1, 0, roundValue}},
        {u"trunc"_s, {1, 1, 0, truncValue}},
        {u"int"_s, {1, 1, 0, mathematics<std::trunc>}},
        {u"frac"_s,
         {1, 1, 0,
          [](Arguments &a, const Settings &) -> Value {
              const double value = a[0].toFloat();
              return value - std::trunc(value);
          }}},
        {u"abs"_s, {1, 1, 0, absValue}},
        {u"sqrt"_s, {1, 1, 0, mathematics<std::sqrt>}},
        {u"sin"_s, {1, 1, 0, mathematics<std::sin>}},
        {u"cos"_s, {1, 1, 0, mathematics<std::cos>}},
        {u"exp"_s, {1, 1, 0, mathematics<std::exp>}},
        {u"ln"_s, {1, 1, 0, mathematics<std::log>}},
        {u"pi"_s,
         {0, 0, 0,
          [](Arguments &, const Settings &) -> Value {
              return M_PI;
          }}},
        {u"power"_s,
         {2, 2, 0,
          [](Arguments &a, const Settings &) -> Value {
              return std::pow(a[0].toFloat(), a[1].toFloat());
          }}},
        {u"max"_s,
         {2, 2, 0,
          [](Arguments &a, const Settings &) {
              return extreme(a, true);
          }}},
        {u"min"_s,
         {2, 2, 0,
          [](Arguments &a, const Settings &) {
              return extreme(a, false);
          }}},
        {u"random"_s, {0, 1, 0, random}},
        // both branches are evaluated before the choice, as the original function does
        {u"iif"_s,
         {3, 3, 0,
          [](Arguments &a, const Settings &) {
              return a[0].toBool() ? a[1] : a[2];
          }}},
        {u"inc"_s,
         {1, 2, 1,
          [](Arguments &a, const Settings &) {
              return increment(a, true);
          }}},
        {u"dec"_s,
         {1, 2, 1,
          [](Arguments &a, const Settings &) {
              return increment(a, false);
          }}},
    };
    return table;
}

} // namespace

// Expects the name already folded to lower case. The pointer refers into a static table and stays
// valid for the rest of the run.
const Builtin *findBuiltin(const QString &lowerName)
{
    const auto &table = builtins();
    const auto found = table.constFind(lowerName);
    return found == table.cend() ? nullptr : &*found;
}

// Null and Unassigned both answer the empty Value. An unknown name gives nullopt, so a caller can
// try other look-ups next.
std::optional<Value> builtinConstant(const QString &lowerName)
{
    // Colours are Windows colour numbers (blue in the high byte); the system colours are
    // the negative numbers templates store.
    static const QHash<QString, Value> constants = {
        {u"true"_s, true},
        {u"false"_s, false},
        {u"null"_s, Value()},
        {u"unassigned"_s, Value()},
        {u"clblack"_s, qint64(0x000000)},
        {u"clmaroon"_s, qint64(0x000080)},
        {u"clgreen"_s, qint64(0x008000)},
        {u"clolive"_s, qint64(0x008080)},
        {u"clnavy"_s, qint64(0x800000)},
        {u"clpurple"_s, qint64(0x800080)},
        {u"clteal"_s, qint64(0x808000)},
        {u"clgray"_s, qint64(0x808080)},
        {u"clsilver"_s, qint64(0xC0C0C0)},
        {u"clred"_s, qint64(0x0000FF)},
        {u"cllime"_s, qint64(0x00FF00)},
        {u"clyellow"_s, qint64(0x00FFFF)},
        {u"clblue"_s, qint64(0xFF0000)},
        {u"clfuchsia"_s, qint64(0xFF00FF)},
        {u"claqua"_s, qint64(0xFFFF00)},
        {u"clwhite"_s, qint64(0xFFFFFF)},
        {u"clnone"_s, qint64(0x1FFFFFFF)},
        {u"cldefault"_s, qint64(0x20000000)},
        {u"clwindowtext"_s, qint64(-16777208)},
        {u"clwindow"_s, qint64(-16777211)},
        {u"clbtnface"_s, qint64(-16777201)},
        {u"mrnone"_s, qint64(0)},
        {u"mrok"_s, qint64(1)},
        {u"mrcancel"_s, qint64(2)},
        {u"mrabort"_s, qint64(3)},
        {u"mrretry"_s, qint64(4)},
        {u"mrignore"_s, qint64(5)},
        {u"mryes"_s, qint64(6)},
        {u"mrno"_s, qint64(7)},
        {u"fsbold"_s, qint64(1)},
        {u"fsitalic"_s, qint64(2)},
        {u"fsunderline"_s, qint64(4)},
        {u"fsstrikeout"_s, qint64(8)},
        {u"ftleft"_s, qint64(1)},
        {u"ftright"_s, qint64(2)},
        {u"fttop"_s, qint64(4)},
        {u"ftbottom"_s, qint64(8)},
        {u"haleft"_s, qint64(0)},
        {u"haright"_s, qint64(1)},
        {u"hacenter"_s, qint64(2)},
        {u"hablock"_s, qint64(3)},
        {u"vatop"_s, qint64(0)},
        {u"vabottom"_s, qint64(1)},
        {u"vacenter"_s, qint64(2)},
    };
    const auto found = constants.constFind(lowerName);
    if (found == constants.cend())
        return std::nullopt;
    return *found;
}

} // namespace report
