/*
 * Converts between script date-time serials (whole days since 30/12/1899, with the time of day as
 * the fraction) and QDate/QTime, formats a serial by FormatDateTime patterns, and parses date and
 * time texts back into serials. wallClockOf splits a serial into a calendar day and a clock time.
 * DateTimeFormatter walks a pattern one run of letters at a time, expanding the named formats of
 * FormatSettings (c, t, ddddd) as sub-patterns up to a fixed depth. Parsing takes its field order
 * from the short date format and rebuilds the serial through dateToSerial and timeToSerial, which
 * parseDateTime adds together.
 */
#include "datetime_p.h"

#include "scripterror.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Day 0 of every serial; dateToSerial and wallClockOf both count from it, so the day after it is 1
// and the day before it is -1.
const QDate serialEpoch(1899, 12, 30);
constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;
// Serials of 01/01/0001 and of the day after 31/12/9999.
constexpr double firstSerial = -693593;
// Exclusive bound: wallClockOf accepts serials above firstSerial - 1 and below this, so fractions
// of the first day still pass.
constexpr double endSerial = 2958466;

// A pattern is expanded within another (c, ddddd, t) at most this deep, so that a format
// setting that names itself cannot recurse for ever.
constexpr int maxPatternNesting = 3;

// A number of at least `width` digits, with leading zeros.
QString padded(int value, int width)
{
    // A value with more digits than width is kept whole: padded(7, 3) is "007" and padded(12345,
    // 4) is "12345".
    QString digits = QString::number(value);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return digits;
}

QString twoDigits(int value)
{
    return padded(value, 2);
}

// The day and the time of day a serial stands for, as a calendar and a clock show them.
// Formatting needs no time zone: a QDateTime in local time looks its rules up, which was most
// of the cost of printing a date.
struct WallClock {
    QDate date;
    QTime time;
};

WallClock wallClockOf(double serial)
{
    // The test is written negated so that NaN, for which both comparisons are false, is rejected
    // as well.
    if (!(serial > firstSerial - 1 && serial < endSerial))
        throw ScriptError(u"Invalid date-time value"_s);
    double days = std::trunc(serial);
    qint64 msecs = qint64(std::llround(std::fabs(serial - days) * double(msecsPerDay)));
    // Rounding to the millisecond can reach a whole day: 0.9999999999 rounds to 86 400 000 ms,
    // which becomes day 1 at 00:00:00.000.
    if (msecs >= msecsPerDay) {
        days += 1;
        msecs -= msecsPerDay;
    }
    return {serialEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(msecs))};
}

// Counts the same letter, ignoring case, from `at`: in "ddMM" the run at 0 is 2. The caller clamps
// how much of a run it uses, so ddddddd is read as dddddd followed by d.
int runLength(const QString &pattern, qsizetype at)
{
    const QChar letter = pattern.at(at).toLower();
    qsizetype end = at;
    while (end < pattern.size() && pattern.at(end).toLower() == letter)
        ++end;
    return int(end - at);
}

// Decided once for the whole pattern, so an h before or after the marker shows 1 to 12: "h:nn
// am/pm" prints 13:05 as 1:05 PM.
bool usesTwelveHourClock(const QString &pattern)
{
    const QString lower = pattern.toLower();
    return lower.contains(u"am/pm"_s) || lower.contains(u"a/p"_s) || lower.contains(u"ampm"_s);
}

// Breaks the serial down once in the constructor and formats patterns against it; nested
// sub-formats share the same WallClock and settings. m_settings is a reference, so the
// FormatSettings must outlive the formatter.
class DateTimeFormatter {
public:
    DateTimeFormatter(double serial, const FormatSettings &settings)
        : m_when(wallClockOf(serial))
        , m_settings(settings)
    {
    }

    QString format(const QString &pattern, int nesting = 0) const
    {
        // Past the nesting limit a sub-pattern yields empty text instead of throwing, so a format
        // that names itself stops expanding.
        if (nesting > maxPatternNesting)
            return {};
        QString out;
        const bool twelveHour = usesTwelveHourClock(pattern);
        bool minutesFollow = false; // an m right after an h means minutes
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern.at(i);
            const QChar lower = c.toLower();
            const int run = runLength(pattern, i);
            // A quote copies everything up to the next quote of the same kind literally; an
            // unclosed quote runs to the end of the pattern, and an empty pair adds nothing.
            if (c == u'\'' || c == u'"') {
                const qsizetype end = pattern.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? pattern.size() : end;
                out += pattern.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // Only the three marker spellings are recognised, compared ignoring case. am/pm and
            // a/p print fixed letters in upper case, while ampm takes the locale's texts; any
            // other a is copied as it stands.
            if (lower == u'a') {
                const QString rest = pattern.mid(i).toLower();
                const bool pm = m_when.time.hour() >= 12;
                if (rest.startsWith(u"am/pm"_s)) {
                    out += pm ? u"PM"_s : u"AM"_s;
                    i += 5;
                } else if (rest.startsWith(u"a/p"_s)) {
                    out += pm ? u"P"_s : u"A"_s;
                    i += 3;
                } else if (rest.startsWith(u"ampm"_s)) {
                    out += pm ? m_settings.locale.pmText() : m_settings.locale.amText();
                    i += 4;
                } else {
                    out += c;
                    ++i;
                }
                continue;
            }
            // How many characters of the run this letter consumes; the rest of a longer run is
            // handled on the next pass.
            int used = run;
            switch (lower.unicode()) {
            case u'd':
                used = std::min(run, 6);
                out += day(used, nesting);
                break;
            case u'm':
                // After an h at most two m are minutes; otherwise up to four give the month. So
                // hh:mmm prints two-digit minutes, and the leftover m, which follows an m rather
                // than an h, prints the month number.
                used = std::min(run, minutesFollow ? 2 : 4);
                out += minutesFollow ? number(m_when.time.minute(), used) : month(used);
                break;
            case u'y':
                // The whole run is consumed: one or two y give the year modulo 100 in two digits,
                // and three or more give at least four digits, so yyy prints like yyyy.
                out +=
                    run <= 2 ? twoDigits(m_when.date.year() % 100) : padded(m_when.date.year(), 4);
                break;
            case u'h': {
                used = std::min(run, 2);
                int hour = m_when.time.hour();
                // In a 12-hour pattern both 0 and 12 show as 12: 00:30 prints 12 and 13:30 prints
                // 1.
                if (twelveHour) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += number(hour, used);
                break;
            }
            case u'n':
                used = std::min(run, 2);
                out += number(m_when.time.minute(), used);
                break;
            case u's':
                used = std::min(run, 2);
                out += number(m_when.time.second(), used);
                break;
            case u'z':
                // z prints the milliseconds unpadded, while zz and zzz print three digits: 5 ms
                // prints as 5 or as 005.
                used = std::min(run, 3);
                out +=
                    used == 1 ? QString::number(m_when.time.msec()) : padded(m_when.time.msec(), 3);
                break;
            case u't':
                used = std::min(run, 2);
                out += format(used == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat,
                              nesting + 1);
                break;
            case u'c':
                used = 1;
                out += format(m_settings.shortDateFormat, nesting + 1);
                // Midnight is compared including milliseconds, so 00:00:00.001 still appends the
                // long time.
                if (m_when.time != QTime(0, 0))
                    out += u' ' + format(m_settings.longTimeFormat, nesting + 1);
                break;
            case u'/':
                used = 1;
                out += m_settings.dateSeparator;
                break;
            case u':':
                used = 1;
                out += m_settings.timeSeparator;
                break;
            default:
                used = 1;
                out += c;
                break;
            }
            // Only letters update the flag, so separators keep it: in hh:mm the m follows the h
            // across the colon and prints minutes. Quoted text and am/pm markers skip this step,
            // so they leave the flag unchanged.
            if (lower.isLetter())
                minutesFollow = lower == u'h';
            i += used;
        }
        return out;
    }

private:
    // A single digit asked for gives the plain number (7); two or more give at least two digits
    // (07).
    static QString number(int value, int digits)
    {
        return digits >= 2 ? twoDigits(value) : QString::number(value);
    }

    // letters is 1 to 6, as format clamps it; dayOfWeek counts Monday as 1, which is what
    // QLocale::dayName expects.
    QString day(int letters, int nesting) const
    {
        const QDate date = m_when.date;
        switch (letters) {
        case 1:
        case 2:
            return number(date.day(), letters);
        case 3:
            return m_settings.locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        case 4:
            return m_settings.locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        case 5:
            return format(m_settings.shortDateFormat, nesting + 1);
        default:
            return format(m_settings.longDateFormat, nesting + 1);
        }
    }

    QString month(int letters) const
    {
        const int month = m_when.date.month();
        if (letters <= 2)
            return number(month, letters);
        return m_settings.locale.monthName(month, letters == 3 ? QLocale::ShortFormat
                                                               : QLocale::LongFormat);
    }

    WallClock m_when;
    const FormatSettings &m_settings;
};

// The order in which day, month and year stand in the short date format.
QString dateFieldOrder(const FormatSettings &settings)
{
    // Keeps the first d, m and y in order: "dd/mm/yyyy" gives dmy and "yyyy-mm-dd" gives ymd. A
    // format that lacks one of the three falls back to dmy.
    QString order;
    for (const QChar c : settings.shortDateFormat.toLower()) {
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : u"dmy"_s;
}

std::optional<int> parseNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Negative numbers and any text toInt rejects, an empty part included, give nullopt.
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

double dateToSerial(const QDate &date)
{
    return double(serialEpoch.daysTo(date));
}

double timeToSerial(const QTime &time)
{
    // Noon gives 0.5 and 06:00 gives 0.25.
    return double(time.msecsSinceStartOfDay()) / double(msecsPerDay);
}

QDateTime serialToDateTime(double serial)
{
    const WallClock when = wallClockOf(serial);
    // Built from date and time alone, so the QDateTime is in local time; a serial out of range
    // throws in wallClockOf.
    return QDateTime(when.date, when.time);
}

QString formatDateTime(const QString &pattern, double serial, const FormatSettings &settings)
{
    return DateTimeFormatter(serial, settings).format(pattern);
}

std::optional<double> parseDate(const QString &text, const FormatSettings &settings)
{
    // Any of /, . and - separates the parts, whatever the settings' date separator, and they may
    // be mixed: "1.2-24" reads as three parts.
    static const QRegularExpression separators(u"[/.\\-]"_s);
    QStringList parts = text.trimmed().split(separators);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QString order = dateFieldOrder(settings);
    if (parts.size() == 2) // day and month of this year
        order.remove(u'y');
    int day = 0, month = 0, year = QDate::currentDate().year();
    for (int i = 0; i < parts.size(); ++i) {
        const std::optional<int> number = parseNumber(parts.at(i).trimmed());
        if (!number)
            return std::nullopt;
        // A year of one or two digits is placed in a century: 49 is 2049, 50 is 1950 and 7 is
        // 2007. Three or more digits are taken as written, so 0049 is year 49.
        if (order.at(i) == u'd')
            day = *number;
        else if (order.at(i) == u'm')
            month = *number;
        else
            year = parts.at(i).trimmed().size() <= 2 ? (*number < 50 ? 2000 : 1900) + *number
                                                     : *number;
    }
    const QDate date(year, month, day);
    // Besides QDate's own check, the year is kept to 1 through 9999, the range wallClockOf
    // accepts.
    if (!date.isValid() || year < 1 || year > 9999)
        return std::nullopt;
    return dateToSerial(date);
}

std::optional<double> parseTime(const QString &text, const FormatSettings &settings)
{
    // Splits only on the settings' time separator; milliseconds and am/pm suffixes are not read,
    // so "10:30 pm" fails because "30 pm" is not a number. 24:00 fails as an invalid QTime.
    const QStringList parts = text.trimmed().split(settings.timeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    QList<int> numbers;
    for (const QString &part : parts) {
        const std::optional<int> number = parseNumber(part.trimmed());
        if (!number)
            return std::nullopt;
        numbers.append(*number);
    }
    const QTime time(numbers.at(0), numbers.at(1), numbers.size() > 2 ? numbers.at(2) : 0);
    if (!time.isValid())
        return std::nullopt;
    return timeToSerial(time);
}

std::optional<double> parseDateTime(const QString &text, const FormatSettings &settings)
{
    const QString trimmed = text.trimmed();
    // Splits at the first space only, so any further space stays in the time part and fails
    // parseTime. A text without a space is read as a date alone, never as a time alone.
    const qsizetype space = trimmed.indexOf(u' ');
    if (space < 0)
        return parseDate(trimmed, settings);
    const std::optional<double> date = parseDate(trimmed.left(space), settings);
    const std::optional<double> time = parseTime(trimmed.mid(space + 1), settings);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

} // namespace report
