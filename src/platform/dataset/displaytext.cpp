#include "displaytext.h"

#include <QLocale>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The numbers a date or time display format shows.
struct CalendarNumbers {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A display format made only of numbers (d, dd, M, MM, yy, yyyy for dates; H, HH, m, mm, s,
// ss for times) and separators that are neither letters nor quotes, written here exactly as
// QLocale::toString() writes it for a locale whose digits are ASCII. Any other format or
// locale goes through QLocale.
class NumericFormat {
public:
    enum class Kind { Date, Time };

    NumericFormat(Kind kind, const QString &format, const QLocale &locale)
    {
        m_usable = locale.zeroDigit() == u"0"_s;
        const QStringView tokens = kind == Kind::Date ? u"dMy" : u"Hms";
        qsizetype longest = 0;
        for (qsizetype i = 0; m_usable && i < format.size();) {
            const QChar c = format[i];
            qsizetype repeat = 1;
            while (i + repeat < format.size() && format[i + repeat] == c)
                ++repeat;
            if (c == u'\'' || (c.isLetter() && !tokens.contains(c)))
                m_usable = false;
            else if (c == u'y')
                m_usable = repeat == 2 || repeat == 4;
            else if (c.isLetter())
                m_usable = repeat <= 2;
            if (c.isLetter()) {
                m_parts.push_back({c.unicode(), int(repeat), {}});
                longest += std::max<qsizetype>(repeat, 2);
            } else {
                m_parts.push_back({0, 0, format.sliced(i, repeat).toStdU16String()});
                longest += repeat;
            }
            i += repeat;
        }
        m_usable = m_usable && longest <= MaxLength;
    }

    bool isUsable() const { return m_usable; }

    // Written into a buffer and copied once: appending the text a character at a time cost
    // more than the rest of the reading.
    QString apply(const CalendarNumbers &numbers) const
    {
        char16_t buffer[MaxLength];
        char16_t *out = buffer;
        for (const Part &part : m_parts) {
            if (part.token)
                out = writeNumber(out, numberOf(part, numbers), part.width);
            else
                out = std::copy(part.literal.begin(), part.literal.end(), out);
        }
        return QString(reinterpret_cast<const QChar *>(buffer), out - buffer);
    }

private:
    // The longest text written here: the separators and at most four digits a number.
    static constexpr qsizetype MaxLength = 64;

    struct Part {
        char16_t token; // 0 for literal text
        int width;      // the digits at least, zero-padded
        std::u16string literal;
    };

    static int numberOf(const Part &part, const CalendarNumbers &numbers)
    {
        switch (part.token) {
        case u'd':
            return numbers.day;
        case u'M':
            return numbers.month;
        case u'y':
            return part.width == 2 ? numbers.year % 100 : numbers.year;
        case u'H':
            return numbers.hour;
        case u'm':
            return numbers.minute;
        default:
            return numbers.second;
        }
    }

    // `value` (0 to 9999) in `width` digits at least.
    static char16_t *writeNumber(char16_t *out, int value, int width)
    {
        const int count = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
        for (int pad = count; pad < width; ++pad)
            *out++ = u'0';
        for (int i = count - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        return out + count;
    }

    bool m_usable = false;
    std::vector<Part> m_parts;
};

bool isDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QChar *writeLatin1(QChar *out, QByteArrayView text)
{
    return std::transform(text.begin(), text.end(), out, [](char c) { return QLatin1Char(c); });
}

QChar *writeText(QChar *out, const QString &text)
{
    return std::copy(text.begin(), text.end(), out);
}

// A plain decimal as the server writes DECIMAL columns ("-1234.50"), in QLocale's 'g' form
// with 15 significant digits. A decimal of at most 15 significant digits comes back from a
// double with the same digits (the guarantee of DBL_DIG), so its text gives them without
// the conversion: the whole part as the locale writes an integer (its group separators are
// placed alike), the decimal point, then the fraction without its trailing zeros. Anything
// else — zero (-0 included), more digits, an exponent form, a locale with other digits or
// trailing zeros — is left to QLocale.
class DecimalFormat {
public:
    explicit DecimalFormat(const QLocale &locale)
        : m_locale(locale)
        , m_usable(locale.zeroDigit() == u"0"_s &&
                   !(locale.numberOptions() & QLocale::IncludeTrailingZeroesAfterDot))
        , m_decimalPoint(locale.decimalPoint())
        , m_negativeSign(locale.negativeSign())
    {
        // The locale places group separators by the count of digits alone: whole parts of
        // up to this many digits it writes as they are.
        qlonglong power = 1;
        for (int digits = 1; m_usable && digits <= 15; ++digits, power *= 10) {
            if (locale.toString(power) != QString::number(power))
                break;
            m_ungroupedDigits = digits;
        }
    }

    // Null when QLocale is to write it.
    QString apply(QByteArrayView text) const
    {
        if (!m_usable)
            return {};
        const bool negative = text.startsWith('-');
        if (negative)
            text = text.sliced(1);
        const qsizetype point = text.indexOf('.');
        QByteArrayView whole = point < 0 ? text : text.first(point);
        QByteArrayView fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
        if (whole.isEmpty() || !isDigits(whole) || !isDigits(fraction))
            return {};
        while (whole.size() > 1 && whole.front() == '0')
            whole = whole.sliced(1);
        while (fraction.endsWith('0'))
            fraction.chop(1);
        qsizetype significant = whole.size() + fraction.size();
        if (whole == "0") {
            const qsizetype zeros =
                std::find_if(fraction.begin(), fraction.end(), [](char c) { return c != '0'; }) -
                fraction.begin();
            // 'g' writes 0.0001 as a decimal and 0.00001 with an exponent.
            if (fraction.isEmpty() || zeros > 3)
                return {};
            significant = fraction.size() - zeros;
        }
        if (significant > 15)
            return {};
        const QString grouped =
            whole.size() > m_ungroupedDigits ? m_locale.toString(whole.toLongLong()) : QString();
        QString number((negative ? m_negativeSign.size() : 0) +
                           (grouped.isNull() ? whole.size() : grouped.size()) +
                           (fraction.isEmpty() ? 0 : m_decimalPoint.size() + fraction.size()),
                       Qt::Uninitialized);
        QChar *out = number.data();
        if (negative)
            out = writeText(out, m_negativeSign);
        out = grouped.isNull() ? writeLatin1(out, whole) : writeText(out, grouped);
        if (!fraction.isEmpty())
            writeLatin1(writeText(out, m_decimalPoint), fraction);
        return number;
    }

private:
    QLocale m_locale;
    bool m_usable;
    QString m_decimalPoint;
    QString m_negativeSign;
    qsizetype m_ungroupedDigits = 0;
};

// The display formats with the default locale they were set in. The locale is read once,
// not for every value: making a QLocale takes a lock, which cost more than all the rest of
// the reading.
struct Formats {
    Formats(const QString &dateFormat, const QString &timeFormat)
        : date(dateFormat.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : dateFormat)
        , time(timeFormat.isEmpty() ? u"HH:mm:ss"_s : timeFormat)
        , dateNumbers(NumericFormat::Kind::Date, date, locale)
        , timeNumbers(NumericFormat::Kind::Time, time, locale)
        , decimal(locale)
    {
    }

    const QLocale locale;
    const QString date;
    const QString time;
    const NumericFormat dateNumbers;
    const NumericFormat timeNumbers;
    const DecimalFormat decimal;
};

QString s_dateFormat;
QString s_timeFormat;
std::optional<Formats> s_formats;

const Formats &formats()
{
    if (!s_formats)
        s_formats.emplace(s_dateFormat, s_timeFormat);
    return *s_formats;
}

// `value` in `format`, as QLocale::toString() gives it.
template<typename Value>
QString displayText(const Value &value, const NumericFormat &numbers, const QString &format)
{
    CalendarNumbers parts;
    if constexpr (std::is_same_v<Value, QDate>) {
        value.getDate(&parts.year, &parts.month, &parts.day);
    } else {
        parts.hour = value.hour();
        parts.minute = value.minute();
        parts.second = value.second();
    }
    // The server's years are 1 to 9999; any other is left to QLocale.
    if (!numbers.isUsable() || !value.isValid() || parts.year > 9999 || parts.year < 0)
        return formats().locale.toString(value, format);
    return numbers.apply(parts);
}

} // namespace

namespace DisplayText {

void setFormats(const QString &date, const QString &time)
{
    s_dateFormat = date;
    s_timeFormat = time;
    s_formats.reset();
}

const QString &dateFormat()
{
    return formats().date;
}

const QString &timeFormat()
{
    return formats().time;
}

QString ofDate(QDate date)
{
    return displayText(date, formats().dateNumbers, formats().date);
}

QString ofTime(QTime time)
{
    return displayText(time, formats().timeNumbers, formats().time);
}

QString ofNumber(QByteArrayView serverText)
{
    const Formats &current = formats();
    const QString text = current.decimal.apply(serverText);
    return text.isNull() ? current.locale.toString(serverText.toDouble(), 'g', 15) : text;
}

} // namespace DisplayText
