/*
 * Converts script values to text and back in the manner of the Pascal runtime functions named in
 * the header, using the separators and date formats of the given FormatSettings. Numbers are
 * written by QString::number with a '.' point and then reworked: the settings' decimal separator
 * is swapped in and thousands are grouped afterwards. FormatFloat splits its picture into
 * sections, picks one by the value, and hands it to a PictureFormatter, which parses that section
 * once into a prefix, digit counts and a suffix and then formats the magnitude. formatText walks
 * the format once, consuming arguments in order unless an index directive moves its position.
 */
#include "valuetext.h"

#include "datetime_p.h"
#include "operators.h"
#include "scripterror.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Texts longer than this are refused by Format and FormatFloat's widths and precisions,
// so that a template cannot ask for a gigabyte of padding.
constexpr int maxFieldWidth = 1000;

QString withDecimalSeparator(QString text, const FormatSettings &settings)
{
    // The text must use '.' only as the decimal point, as QString::number writes it.
    return text.replace(u'.', settings.decimalSeparator);
}

// Thousands separators into the digits of a whole number.
QString groupThousands(const QString &digits, const FormatSettings &settings)
{
    QString out;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" becomes "1,234,567" with ',' as the separator.
        if (i > 0 && (count - i) % 3 == 0)
            out += settings.thousandSeparator;
        out += digits.at(i);
    }
    return out;
}

// A non-negative value with a fixed number of decimals, grouped or not.
QString fixedText(double value, int decimals, bool grouped, const FormatSettings &settings)
{
    // Callers pass the magnitude and add any sign themselves.
    const QString plain = QString::number(value, 'f', decimals);
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    if (grouped)
        whole = groupThousands(whole, settings);
    // Example: 1234.5 with two decimals, grouped, gives "1,234.50" when the separators are ',' and
    // '.'.
    return point < 0 ? whole : whole + settings.decimalSeparator + plain.mid(point + 1);
}

// The section of a FormatFloat picture for the value, split at unquoted semicolons.
QStringList pictureSections(const QString &picture)
{
    // It starts with one empty section, so an empty picture yields one empty section.
    QStringList sections(1);
    QChar quote;
    for (const QChar c : picture) {
        // Inside quotes a ';' stays text; the quote characters are kept too, for PictureFormatter
        // to read.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

class PictureFormatter {
public:
    explicit PictureFormatter(const QString &section) { parse(section); }

    QString format(double value, const FormatSettings &settings) const
    {
        // A section with no 0 or # prints only its literal text, whatever the value.
        if (!m_hasDigits)
            return m_prefix + m_suffix;
        QString number = fixedText(value, m_maxDecimals, m_grouped, settings);
        // Optional decimals (#) drop their trailing zeros.
        qsizetype point = number.indexOf(settings.decimalSeparator);
        if (point >= 0) {
            qsizetype keep = number.size();
            // Trims zeros beyond the required decimals: picture 0.0## with 1.5 goes from "1.500"
            // to "1.5", and #.## with 2 goes from "2.00" to "2", dropping the bare point as well.
            while (keep > point + 1 + m_minDecimals && number.at(keep - 1) == u'0')
                --keep;
            if (keep == point + 1)
                keep = point;
            number.truncate(keep);
        }
        point = number.indexOf(settings.decimalSeparator);
        const qsizetype wholeDigits = point < 0 ? number.size() : point;
        // With no 0 before the point, a lone leading zero goes: #.## with 0.5 prints ".5", and #
        // with 0 prints nothing.
        if (m_minWholeDigits == 0 && number.startsWith(u'0') && wholeDigits == 1 && point >= 0)
            number.remove(0, 1);
        else if (m_minWholeDigits == 0 && number == u"0"_s)
            number.clear();
        else if (wholeDigits < m_minWholeDigits && !m_grouped)
            number.prepend(QString(m_minWholeDigits - wholeDigits, u'0'));
        return m_prefix + number + m_suffix;
    }

private:
    // Text before the first placeholder becomes the prefix and text after the last one the suffix;
    // literals between placeholders are dropped.
    void parse(const QString &section)
    {
        QChar quote;
        bool afterPoint = false;
        QString literal;
        for (const QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    literal += c;
                continue;
            }
            if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'0' || c == u'#') {
                if (!m_hasDigits)
                    m_prefix = std::exchange(literal, QString());
                m_hasDigits = true;
                literal.clear(); // literals between placeholders are not kept
                if (afterPoint) {
                    // Capped at maxFieldWidth, so a long run of placeholders cannot ask for more
                    // decimals than that.
                    m_maxDecimals = std::min(m_maxDecimals + 1, maxFieldWidth);
                    if (c == u'0')
                        m_minDecimals = m_maxDecimals;
                } else if (c == u'0') {
                    m_minWholeDigits = std::min(m_minWholeDigits + 1, maxFieldWidth);
                }
            } else if (c == u'.' && !afterPoint) {
                afterPoint = true;
            } else if (c == u',') {
                m_grouped = true;
            } else {
                literal += c;
            }
        }
        // With no placeholders at all, the whole section is prefix text.
        if (m_hasDigits)
            m_suffix = literal;
        else
            m_prefix = literal;
    }

    QString m_prefix;
    QString m_suffix;
    bool m_hasDigits = false;
    bool m_grouped = false;
    // The count of 0 placeholders before the point.
    int m_minWholeDigits = 0;
    // The decimals that must print, up to the last 0 after the point.
    int m_minDecimals = 0;
    // All placeholders after the point: the number of decimals QString::number rounds to.
    int m_maxDecimals = 0;
};

ScriptError formatError(const QString &format)
{
    return ScriptError(u"Format '%1' invalid or incompatible with argument"_s.arg(format));
}

QString padded(const QString &text, int width, bool leftAligned)
{
    // A text already wider than the width is kept whole, never cut.
    if (text.size() >= width)
        return text;
    const QString padding(width - text.size(), u' ');
    return leftAligned ? text + padding : padding + text;
}

} // namespace

QString floatToText(double value, const FormatSettings &settings)
{
    // NaN and the infinities get fixed words instead of QString::number's output.
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value > 0 ? u"INF"_s : u"-INF"_s;
    // Fifteen significant digits: 0.1 + 0.2 prints as 0.3 rather than 0.30000000000000004.
    QString text = QString::number(value, 'g', 15);
    const qsizetype exponent = text.indexOf(u'e');
    if (exponent >= 0) {
        // 1e+20 as Pascal writes it: 1E20; 1.5e-07: 1.5E-7.
        QString mantissa = text.left(exponent);
        // toInt drops the '+' and leading zeros of the exponent Qt writes: "e+20" gives 20.
        const int power = text.mid(exponent + 1).toInt();
        text = mantissa + u'E' + QString::number(power);
    }
    return withDecimalSeparator(text, settings);
}

QString dateTimeToText(double serial, const FormatSettings &settings)
{
    const double day = std::trunc(serial);
    // A fraction on day zero is a bare time: 0.5 prints with the long time format only.
    if (day == 0 && serial != 0)
        return formatDateTime(settings.longTimeFormat, serial, settings);
    // Whole serials, 0 among them, print as the date alone.
    if (serial == day)
        return formatDateTime(settings.shortDateFormat, serial, settings);
    return formatDateTime(settings.shortDateFormat + u' ' + settings.longTimeFormat, serial,
                          settings);
}

QString valueToText(const Value &value, const FormatSettings &settings)
{
    switch (value.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Boolean:
        return value.toBool() ? u"True"_s : u"False"_s;
    case Value::Type::Integer:
        return QString::number(value.toInteger());
    case Value::Type::Float:
        return floatToText(value.toFloat(), settings);
    case Value::Type::String:
        return value.toStringValue();
    case Value::Type::DateTime:
        return dateTimeToText(value.toFloat(), settings);
    case Value::Type::Object:
    case Value::Type::Array:
        break;
    }
    throw ScriptError(u"Could not convert %1 to String"_s.arg(value.typeName()));
}

std::optional<qint64> textToInteger(const QString &text)
{
    QString trimmed = text.trimmed();
    bool negative = false;
    // The sign is read before the '$', so "-$FF" gives -255.
    if (trimmed.startsWith(u'-') || trimmed.startsWith(u'+')) {
        negative = trimmed.startsWith(u'-');
        trimmed.remove(0, 1);
    }
    bool ok = false;
    qint64 value = 0;
    if (trimmed.startsWith(u'$'))
        value = trimmed.mid(1).toLongLong(&ok, 16);
    else if (!trimmed.isEmpty() && trimmed.at(0).isDigit())
        value = trimmed.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> textToFloat(const QString &text, const FormatSettings &settings)
{
    QString trimmed = text.trimmed();
    // A '.' is refused unless it is the decimal separator, so with ',' as the separator "1.5" is
    // no number at all rather than a misread one.
    if (trimmed.isEmpty() || (trimmed.contains(u'.') && settings.decimalSeparator != u'.'))
        return std::nullopt;
    trimmed.replace(settings.decimalSeparator, u'.');
    for (const QChar c : trimmed) {
        // Only digits, '.', signs and an exponent letter pass, which also keeps out words such as
        // inf or nan.
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'+' && c.toLower() != u'e')
            return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString formatFloat(const QString &picture, double value, const FormatSettings &settings)
{
    const QStringList sections = pictureSections(picture);
    // The zero section applies only when a third, non-empty section exists; otherwise zero uses
    // the first section.
    if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return PictureFormatter(sections.at(2)).format(0, settings);
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return PictureFormatter(sections.at(1)).format(-value, settings);
    const QString text = PictureFormatter(sections.at(0)).format(std::fabs(value), settings);
    // A value that rounds to zero loses its sign.
    const bool showsDigit =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    return value < 0 && showsDigit ? u'-' + text : text;
}

QString formatText(const QString &format, const QList<Value> &arguments,
                   const FormatSettings &settings)
{
    QString out;
    // The next argument to use; an index directive sets it, and the following directives go on
    // from there.
    qsizetype argument = 0;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i++);
        if (c != u'%') {
            out += c;
            continue;
        }
        // %% gives a literal percent and uses no argument.
        if (i < format.size() && format.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        auto readNumber = [&]() -> std::optional<int> {
            qsizetype start = i;
            while (i < format.size() && format.at(i).isDigit() && i - start < 4)
                ++i;
            if (i == start)
                return std::nullopt;
            return format.mid(start, i - start).toInt();
        };
        std::optional<int> first = readNumber();
        // A number followed by ':' is an argument index, not a width: %1:s uses the second
        // argument, counting from zero.
        if (first && i < format.size() && format.at(i) == u':') {
            argument = *first;
            ++i;
            first.reset();
        }
        bool leftAligned = false;
        // '-' is looked for only before any number, so %-8s is left-aligned while %8-s is refused.
        if (!first && i < format.size() && format.at(i) == u'-') {
            leftAligned = true;
            ++i;
        }
        const int width = first ? *first : readNumber().value_or(0);
        std::optional<int> precision;
        if (i < format.size() && format.at(i) == u'.') {
            ++i;
            precision = readNumber().value_or(0);
        }
        // Throws for a directive cut off at the end, an index past the argument list, or a width
        // or precision above maxFieldWidth.
        if (i >= format.size() || argument >= arguments.size() || width > maxFieldWidth ||
            precision.value_or(0) > maxFieldWidth)
            throw formatError(format);
        // Type letters are case-insensitive.
        const QChar type = format.at(i++).toLower();
        const Value &value = arguments.at(argument++);
        QString text;
        switch (type.unicode()) {
        case u'd':
        case u'u': {
            if (value.type() != Value::Type::Integer)
                throw formatError(format);
            const qint64 number = value.toInteger();
            // The magnitude is taken in unsigned arithmetic so the most negative qint64 negates
            // too; precision pads with zeros before the sign goes on: %.4d with -7 gives "-0007".
            text = QString::number(number < 0 ? -quint64(number) : quint64(number));
            if (precision && text.size() < *precision)
                text.prepend(QString(*precision - text.size(), u'0'));
            if (number < 0)
                text.prepend(u'-');
            break;
        }
        case u'x':
            if (value.type() != Value::Type::Integer)
                throw formatError(format);
            // A negative integer prints as its 64-bit two's complement: -1 gives FFFFFFFFFFFFFFFF.
            text = QString::number(quint64(value.toInteger()), 16).toUpper();
            if (precision && text.size() < *precision)
                text.prepend(QString(*precision - text.size(), u'0'));
            break;
        case u'f':
        case u'n':
        case u'm': {
            if (!value.isNumber())
                throw formatError(format);
            const double number = value.toFloat();
            // n and m group thousands and f does not; all three default to two decimals.
            text = fixedText(std::fabs(number), precision.value_or(2), type != u'f', settings);
            if (number < 0)
                text.prepend(u'-');
            break;
        }
        case u'e':
            if (!value.isNumber())
                throw formatError(format);
            // Precision counts significant digits, one of them before the point: %.3e with 1234.5
            // gives "1.23E+03".
            text = withDecimalSeparator(
                QString::number(value.toFloat(), 'E', std::max(precision.value_or(15) - 1, 0)),
                settings);
            break;
        case u'g':
            if (!value.isNumber())
                throw formatError(format);
            text = floatToText(value.toFloat(), settings);
            break;
        case u's':
            // Any value with a text form is accepted; a precision cuts the text to that many
            // characters.
            text = valueToText(value, settings);
            if (precision && text.size() > *precision)
                text.truncate(*precision);
            break;
        default:
            throw formatError(format);
        }
        // The width covers the whole text, sign included.
        out += padded(text, width, leftAligned);
        // Checked after each directive, so the output stops growing as soon as it passes
        // maxStringLength.
        if (out.size() > maxStringLength)
            throw ScriptError(u"String too long"_s);
    }
    return out;
}

} // namespace report
