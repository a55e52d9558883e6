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

    // Written into a buffer and copied once: appended a character at a time, the text grew
    // with every digit, which was a third of reading a whole result as text.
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

// The server's text of a decimal ("-1234.50") in its parts, trailing zeros of the fraction
// and leading zeros of the whole part dropped.
struct PlainDecimal {
    bool negative = false;
    QByteArrayView whole;
    QByteArrayView fraction;
};

// A decimal that QLocale's 'g' form with 15 significant digits writes with the very digits of
// the text and no exponent: at most 15 significant digits (a double gives that many back,
// the guarantee of DBL_DIG) and, below one, at most three zeros after the point. Nothing for
// any other text, zero and exponent forms included.
std::optional<PlainDecimal> plainDecimal(QByteArrayView text)
{
    const auto isDigits = [](QByteArrayView digits) {
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    PlainDecimal number;
    number.negative = text.startsWith('-');
    if (number.negative)
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    number.whole = point < 0 ? text : text.first(point);
    number.fraction = point < 0 ? QByteArrayView() : text.sliced(point + 1);
    if (number.whole.isEmpty() || !isDigits(number.whole) || !isDigits(number.fraction))
        return std::nullopt;
    while (number.whole.size() > 1 && number.whole.front() == '0')
        number.whole = number.whole.sliced(1);
    while (number.fraction.endsWith('0'))
        number.fraction.chop(1);
    qsizetype significant = number.whole.size() + number.fraction.size();
    if (number.whole == "0") {
        const qsizetype zeros = std::find_if(number.fraction.begin(), number.fraction.end(),
                                             [](char c) { return c != '0'; }) -
                                number.fraction.begin();
        // 'g' writes 0.0001 as it is and 0.00001 with an exponent.
        if (number.fraction.isEmpty() || zeros > 3)
            return std::nullopt;
        significant = number.fraction.size() - zeros;
    }
    if (significant > 15)
        return std::nullopt;
    return number;
}

// A plain decimal as QLocale's 'g' form writes it, from the text's own digits: the whole part
// as the locale writes an integer (grouped alike), its decimal point, the fraction. 'g'
// converts the double through arbitrary precision, thousands of instructions a value.
class DecimalFormat {
public:
    explicit DecimalFormat(const QLocale &locale)
        : m_locale(locale)
        , m_usable(locale.zeroDigit() == u"0"_s &&
                   !(locale.numberOptions() & QLocale::IncludeTrailingZeroesAfterDot))
        , m_decimalPoint(locale.decimalPoint())
        , m_negativeSign(locale.negativeSign())
    {
        for (qlonglong power = 10;
             m_usable && m_ungroupedDigits < 15 && locale.toString(power) == QString::number(power);
             power *= 10)
            ++m_ungroupedDigits;
    }

    // False for a locale with other digits, or one that keeps trailing zeros.
    bool isUsable() const { return m_usable; }

    QString apply(const PlainDecimal &number) const
    {
        const QString grouped = number.whole.size() > m_ungroupedDigits
                                    ? m_locale.toString(number.whole.toLongLong())
                                    : QString();
        QString text;
        text.reserve(m_negativeSign.size() +
                     (grouped.isNull() ? number.whole.size() : grouped.size()) +
                     m_decimalPoint.size() + number.fraction.size());
        if (number.negative)
            text += m_negativeSign;
        if (grouped.isNull())
            text += QLatin1StringView(number.whole);
        else
            text += grouped;
        if (!number.fraction.isEmpty()) {
            text += m_decimalPoint;
            text += QLatin1StringView(number.fraction);
        }
        return text;
    }

private:
    QLocale m_locale;
    bool m_usable;
    QString m_decimalPoint;
    QString m_negativeSign;
    // Whole parts of up to this many digits the locale writes without group separators.
    qsizetype m_ungroupedDigits = 1;
};

// The display formats and their writers, for the default locale as it is: made again when
// the formats are set or the default locale changes.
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
    if (!s_formats || s_formats->locale != QLocale())
        s_formats.emplace(s_dateFormat, s_timeFormat);
    return *s_formats;
}

// `value` in `format`, as QLocale::toString() gives it.
template<typename Value>
QString displayText(const Value &value, const NumericFormat &numbers, const QString &format,
                    const QLocale &locale)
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
        return locale.toString(value, format);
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

QString dateFormat()
{
    return formats().date;
}

QString timeFormat()
{
    return formats().time;
}

QString ofDate(QDate date)
{
    const Formats &current = formats();
    return displayText(date, current.dateNumbers, current.date, current.locale);
}

QString ofTime(QTime time)
{
    const Formats &current = formats();
    return displayText(time, current.timeNumbers, current.time, current.locale);
}

QString ofNumber(QByteArrayView serverText)
{
    const Formats &current = formats();
    const std::optional<PlainDecimal> plain =
        current.decimal.isUsable() ? plainDecimal(serverText) : std::nullopt;
    return plain ? current.decimal.apply(*plain)
                 : current.locale.toString(serverText.toDouble(), 'g', 15);
}

} // namespace DisplayText
