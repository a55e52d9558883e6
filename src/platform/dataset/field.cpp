#include "field.h"

#include "databaseerror.h"
#include "dataset.h"

#include <QLocale>
#include <charconv>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString s_dateFormat;
QString s_timeFormat;

const QString &dateFormat()
{
    if (s_dateFormat.isEmpty())
        s_dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    return s_dateFormat;
}

const QString &timeFormat()
{
    if (s_timeFormat.isEmpty())
        s_timeFormat = QStringLiteral("HH:mm:ss");
    return s_timeFormat;
}

// A display format made only of numbers (d, dd, M, MM, yy, yyyy for dates; H, HH, m, mm, s,
// ss for times) and separators that are neither letters nor quotes, written here exactly as
// QLocale::toString() writes it for a locale whose digits are ASCII. QLocale::toString()
// makes a calendar and parses the format again for every value, which was most of the cost
// of reading a whole result as text. Any other format or locale goes through QLocale.
class NumericFormat {
public:
    enum class Kind { Date, Time };

    NumericFormat(Kind kind, const QString &format, const QLocale &locale)
        : m_format(format)
        , m_locale(locale)
    {
        m_usable = locale.zeroDigit() == u"0"_s;
        const QStringView tokens = kind == Kind::Date ? u"dMy" : u"Hms";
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
            m_parts.push_back({c.isLetter() ? c.unicode() : char16_t(0), int(repeat),
                               c.isLetter() ? QString() : format.mid(i, repeat)});
            i += repeat;
        }
    }

    bool matches(const QString &format, const QLocale &locale) const
    {
        return m_format == format && m_locale == locale;
    }
    bool isUsable() const { return m_usable; }

    QString apply(QDate date, QTime time) const
    {
        QString text;
        text.reserve(m_format.size() + 2);
        for (const Part &part : m_parts) {
            switch (part.token) {
            case u'd':
                appendNumber(text, date.day(), part.width);
                break;
            case u'M':
                appendNumber(text, date.month(), part.width);
                break;
            case u'y':
                appendNumber(text, part.width == 2 ? date.year() % 100 : date.year(), part.width);
                break;
            case u'H':
                appendNumber(text, time.hour(), part.width);
                break;
            case u'm':
                appendNumber(text, time.minute(), part.width);
                break;
            case u's':
                appendNumber(text, time.second(), part.width);
                break;
            default:
                text += part.literal;
            }
        }
        return text;
    }

private:
    struct Part {
        char16_t token; // 0 for literal text
        int width;      // the digits at least, zero-padded
        QString literal;
    };

    static void appendNumber(QString &text, int value, int width)
    {
        char16_t digits[12];
        int count = 0;
        do {
            digits[count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int pad = count; pad < width; ++pad)
            text += u'0';
        while (count > 0)
            text += QChar(digits[--count]);
    }

    QString m_format;
    QLocale m_locale;
    bool m_usable = false;
    std::vector<Part> m_parts;
};

// `value` in `format` for the default locale, as QLocale::toString() gives it.
template<typename Value>
QString displayText(const Value &value, NumericFormat::Kind kind, const QString &format)
{
    static std::optional<NumericFormat> s_dateNumeric;
    static std::optional<NumericFormat> s_timeNumeric;
    std::optional<NumericFormat> &numeric =
        kind == NumericFormat::Kind::Date ? s_dateNumeric : s_timeNumeric;
    const QLocale locale;
    if (!numeric || !numeric->matches(format, locale))
        numeric.emplace(kind, format, locale);
    if (!numeric->isUsable() || !value.isValid())
        return locale.toString(value, format);
    if constexpr (std::is_same_v<Value, QDate>)
        return numeric->apply(value, QTime());
    else
        return numeric->apply(QDate(), value);
}

QString displayText(QDate date)
{
    return displayText(date, NumericFormat::Kind::Date, dateFormat());
}

QString displayText(QTime time)
{
    return displayText(time, NumericFormat::Kind::Time, timeFormat());
}

// The server's text forms are fixed-width, so they are read digit by digit.
int digits(QByteArrayView text, qsizetype from, qsizetype count, bool &ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

QDate parseServerDate(QByteArrayView text)
{
    bool ok = true;
    const QDate date(digits(text, 0, 4, ok), digits(text, 5, 2, ok), digits(text, 8, 2, ok));
    return ok ? date : QDate(); // "0000-00-00" is no date
}

QTime parseServerTime(QByteArrayView text)
{
    bool ok = true;
    const QTime time(digits(text, 0, 2, ok), digits(text, 3, 2, ok), digits(text, 6, 2, ok));
    return ok ? time : QTime();
}

QByteArray serverText(const QDate &date)
{
    return date.toString(Qt::ISODate).toLatin1();
}

QByteArray serverText(const QTime &time)
{
    return time.toString(u"HH:mm:ss").toLatin1();
}

// The first `count` characters of `text`, counted as the server counts them: by code points,
// so a character outside the basic plane (a surrogate pair) is kept or dropped whole.
QString leftCodePoints(const QString &text, int count)
{
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair =
            text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

DatabaseError invalidValue(const QString &text, const char *kind)
{
    return DatabaseError(
        QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1StringView(kind)));
}

} // namespace

Field::Field(Dataset *dataset, int index, FieldDef def)
    : m_dataset(dataset)
    , m_index(index)
    , m_def(std::move(def))
{
    if (m_def.key)
        m_def.readOnly = true;
}

bool Field::isNumeric() const
{
    return m_def.type == FieldType::Integer || m_def.type == FieldType::Decimal ||
           m_def.type == FieldType::Float;
}

Qt::Alignment Field::alignment() const
{
    if (m_def.alignment)
        return m_def.alignment;
    return isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

bool Field::isWritable() const
{
    return m_writable && !m_def.readOnly;
}

int Field::currentRow() const
{
    return m_dataset->currentRow();
}

RawValue Field::rawAt(int row) const
{
    if (row < 0)
        return {};
    return m_dataset->rawValue(row, m_index);
}

QString Field::asStringAt(int row) const
{
    const RawValue raw = rawAt(row);
    if (raw.isNull)
        return {};
    switch (m_def.type) {
    case FieldType::Date:
        return displayText(parseServerDate(raw.view()));
    case FieldType::Time:
        return displayText(parseServerTime(raw.view()));
    case FieldType::DateTime: {
        const QDateTime value = asDateTimeAt(row);
        return displayText(value.date()) + u' ' + displayText(value.time());
    }
    case FieldType::Decimal:
    case FieldType::Float:
        return QLocale().toString(asFloatAt(row), 'g', 15);
    default:
        return QString::fromUtf8(raw.data, raw.size);
    }
}

int Field::asIntegerAt(int row) const
{
    const RawValue raw = rawAt(row);
    if (raw.isNull || m_def.type == FieldType::Date || m_def.type == FieldType::Time ||
        m_def.type == FieldType::DateTime)
        return 0;
    if (m_def.type == FieldType::Decimal || m_def.type == FieldType::Float)
        return qRound(asFloatAt(row));
    int value = 0;
    const QByteArrayView text = raw.view().trimmed();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double Field::asFloatAt(int row) const
{
    const RawValue raw = rawAt(row);
    return raw.isNull ? 0.0 : raw.view().toDouble();
}

QDateTime Field::asDateTimeAt(int row) const
{
    const RawValue raw = rawAt(row);
    if (raw.isNull)
        return {};
    switch (m_def.type) {
    case FieldType::Date:
        return QDateTime(parseServerDate(raw.view()), QTime(0, 0));
    case FieldType::Time:
        return QDateTime(QDate(), parseServerTime(raw.view()));
    default:
        return QDateTime(parseServerDate(raw.view()),
                         raw.size > 11 ? parseServerTime(raw.view().sliced(11)) : QTime(0, 0));
    }
}

QVariant Field::valueAt(int row) const
{
    const RawValue raw = rawAt(row);
    if (raw.isNull)
        return {};
    switch (m_def.type) {
    case FieldType::Integer:
        return raw.view().toLongLong();
    case FieldType::Decimal:
    case FieldType::Float:
        return asFloatAt(row);
    case FieldType::Date:
        return parseServerDate(raw.view());
    case FieldType::Time:
        return parseServerTime(raw.view());
    case FieldType::DateTime:
        return asDateTimeAt(row);
    case FieldType::Blob:
        return raw.view().toByteArray();
    case FieldType::String:
        break;
    }
    return QString::fromUtf8(raw.data, raw.size);
}

void Field::write(std::optional<QByteArray> raw)
{
    m_dataset->writeField(m_index, std::move(raw));
}

void Field::clear()
{
    write(std::nullopt);
}

void Field::setAsString(const QString &text)
{
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::Blob:
        write((m_def.size > 0 ? leftCodePoints(text, m_def.size) : text).toUtf8());
        return;
    default:
        break;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    switch (m_def.type) {
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong value = trimmed.toLongLong(&ok);
        if (!ok)
            throw invalidValue(text, "integer value");
        setAsInteger(value);
        return;
    }
    case FieldType::Decimal:
    case FieldType::Float: {
        bool ok = false;
        double value = QLocale().toDouble(trimmed, &ok);
        if (!ok)
            value = trimmed.toDouble(&ok);
        if (!ok)
            throw invalidValue(text, "floating point value");
        setAsFloat(value);
        return;
    }
    case FieldType::Date: {
        QDate date = QLocale().toDate(trimmed, dateFormat());
        if (!date.isValid())
            date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid())
            throw invalidValue(text, "date");
        setAsDate(date);
        return;
    }
    case FieldType::Time: {
        QTime time = QLocale().toTime(trimmed, timeFormat());
        if (!time.isValid())
            time = QTime::fromString(trimmed, Qt::ISODate);
        if (!time.isValid())
            throw invalidValue(text, "time");
        setAsTime(time);
        return;
    }
    case FieldType::DateTime: {
        QDateTime value = QLocale().toDateTime(trimmed, dateFormat() + u' ' + timeFormat());
        if (!value.isValid())
            value = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!value.isValid())
            throw invalidValue(text, "date and time");
        setAsDateTime(value);
        return;
    }
    default:
        return;
    }
}

void Field::setAsInteger(qint64 value)
{
    if (m_def.type == FieldType::Date || m_def.type == FieldType::Time ||
        m_def.type == FieldType::DateTime)
        throw invalidValue(QString::number(value), "date and time");
    const QByteArray text = QByteArray::number(value);
    if (m_def.type == FieldType::String && m_def.size > 0)
        write(text.left(m_def.size));
    else
        write(text);
}

void Field::setAsFloat(double value)
{
    if (m_def.type == FieldType::Integer) {
        setAsInteger(qRound64(value));
        return;
    }
    write(QByteArray::number(value, 'g', 17));
}

QByteArray Field::storedText(const QDateTime &value) const
{
    switch (m_def.type) {
    case FieldType::Date:
        return serverText(value.date());
    case FieldType::Time:
        return serverText(value.time());
    default:
        return serverText(value.date()) + ' ' + serverText(value.time());
    }
}

void Field::setAsDateTime(const QDateTime &value)
{
    if (!value.isValid() && !(m_def.type == FieldType::Time && value.time().isValid())) {
        clear();
        return;
    }
    if (m_def.type == FieldType::String) {
        setAsString(QLocale().toString(value.date(), dateFormat()) + u' ' +
                    QLocale().toString(value.time(), timeFormat()));
        return;
    }
    write(storedText(value));
}

void Field::setAsDate(const QDate &date)
{
    if (!date.isValid()) {
        clear();
        return;
    }
    setAsDateTime(QDateTime(date, QTime(0, 0)));
}

void Field::setAsTime(const QTime &time)
{
    if (!time.isValid()) {
        clear();
        return;
    }
    if (m_def.type == FieldType::Time)
        write(serverText(time));
    else
        setAsDateTime(QDateTime(QDate(1899, 12, 30), time));
}

void Field::setValue(const QVariant &value)
{
    if (value.isNull()) {
        clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        setAsInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setAsFloat(value.toDouble());
        return;
    case QMetaType::QDate:
        setAsDate(value.toDate());
        return;
    case QMetaType::QTime:
        setAsTime(value.toTime());
        return;
    case QMetaType::QDateTime:
        setAsDateTime(value.toDateTime());
        return;
    default:
        setAsString(value.toString());
    }
}

void Field::setDisplayFormats(const QString &date, const QString &time)
{
    s_dateFormat = date;
    s_timeFormat = time;
}
