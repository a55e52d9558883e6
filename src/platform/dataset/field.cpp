/*
 * Converts between the server's text of a column value and the values, display texts and edits a
 * field deals in. Readers fetch a row's raw bytes from the dataset through rawAt, parse the
 * fixed-width date and time forms digit by digit, and hand dates, times and numbers to DisplayText
 * for their locale text. Setters turn a value into the server's text form and give it to the
 * dataset through writeField. setAsString first parses user text in the display formats, then in
 * ISO form, and throws DatabaseError when neither fits. The typed setters call one another: dates
 * and times go through setAsDateTime, and floats on integer fields go through setAsInteger.
 */
#include "field.h"

#include "databaseerror.h"
#include "dataset.h"
#include "displaytext.h"

#include <QLocale>
#include <charconv>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The server's text forms are fixed-width, so they are read digit by digit.
int digits(QByteArrayView text, qsizetype from, qsizetype count, bool &ok)
{
    // On a position past the end or a non-digit, this clears `ok` and answers 0. It never sets
    // `ok` back to true, so one failure among several calls on the same flag sticks. For example,
    // "2024-03-07" read at offsets 0, 5 and 8 gives 2024, 3 and 7.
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
    // The separators at offsets 4 and 7 are not checked. An all-digit text with impossible numbers
    // still gives an invalid QDate, because QDate refuses them.
    const QDate date(digits(text, 0, 4, ok), digits(text, 5, 2, ok), digits(text, 8, 2, ok));
    return ok ? date : QDate(); // "0000-00-00" is no date
}

QTime parseServerTime(QByteArrayView text)
{
    bool ok = true;
    // Only the first eight characters are read, so anything after the seconds, such as a fraction,
    // is ignored.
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
    // For example, "a😀b" with count 2 ends at 3: one unit for "a", two for the pair. A lone
    // surrogate counts as one code point.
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
    // A key field is always read-only, whatever its definition says, so isWritable() is false for
    // it.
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
    // With no current row (-1) this answers an empty RawValue without asking the dataset.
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
        return DisplayText::ofDate(parseServerDate(raw.view()));
    case FieldType::Time:
        return DisplayText::ofTime(parseServerTime(raw.view()));
    case FieldType::DateTime: {
        // A DateTime field is shown as its date and time, each in its own display format, joined
        // by a space. setAsString parses that same shape back.
        const QDateTime value = asDateTimeAt(row);
        return DisplayText::ofDate(value.date()) + u' ' + DisplayText::ofTime(value.time());
    }
    case FieldType::Decimal:
    case FieldType::Float:
        return DisplayText::ofNumber(raw.view());
    default:
        // Integer, String and Blob values are shown as the UTF-8 text of the server's bytes.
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
    // from_chars skips no whitespace, hence the trim. It stops at the first non-digit ("12abc"
    // gives 12) and leaves `value` at 0 when the text does not start with a number or overflows an
    // int.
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
        // A time alone gives a null date, so the QDateTime is invalid but its time is valid.
        // setAsDateTime accepts exactly that case for Time fields.
        return QDateTime(QDate(), parseServerTime(raw.view()));
    default:
        // A DateTime's time starts at offset 11, after "yyyy-MM-dd ". A text of 11 characters or
        // fewer reads as midnight.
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
    // String and any type not listed above come back as UTF-8 text.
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
        // Text types keep the text untrimmed, cut to m_def.size code points when a size is set.
        // Empty text writes an empty value, not NULL.
        write((m_def.size > 0 ? leftCodePoints(text, m_def.size) : text).toUtf8());
        return;
    default:
        break;
    }
    const QString trimmed = text.trimmed();
    // For every other type, blank text clears the field to NULL.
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
        // The locale's form is tried first ("1.234,5" in Brazilian Portuguese), then the C form
        // ("1234.5"), so both are accepted.
        double value = QLocale().toDouble(trimmed, &ok);
        if (!ok)
            value = trimmed.toDouble(&ok);
        if (!ok)
            throw invalidValue(text, "floating point value");
        setAsFloat(value);
        return;
    }
    case FieldType::Date: {
        QDate date = QLocale().toDate(trimmed, DisplayText::dateFormat());
        if (!date.isValid())
            date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid())
            throw invalidValue(text, "date");
        setAsDate(date);
        return;
    }
    case FieldType::Time: {
        QTime time = QLocale().toTime(trimmed, DisplayText::timeFormat());
        if (!time.isValid())
            time = QTime::fromString(trimmed, Qt::ISODate);
        if (!time.isValid())
            throw invalidValue(text, "time");
        setAsTime(time);
        return;
    }
    case FieldType::DateTime: {
        // The date and time display formats joined by a space, the same shape asStringAt writes
        // for a DateTime.
        QDateTime value = QLocale().toDateTime(trimmed, DisplayText::dateFormat() + u' ' +
                                                            DisplayText::timeFormat());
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
    // The digits are ASCII, so cutting bytes here cuts characters.
    const QByteArray text = QByteArray::number(value);
    if (m_def.type == FieldType::String && m_def.size > 0)
        write(text.left(m_def.size));
    else
        write(text);
}

void Field::setAsFloat(double value)
{
    if (m_def.type == FieldType::Integer) {
        // Integer fields store the rounded value instead of a fraction.
        setAsInteger(qRound64(value));
        return;
    }
    // Seventeen significant digits read back as the same double, so 0.1 is written as
    // "0.10000000000000001".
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
        // DateTime fields, and any other type that gets here, store "yyyy-MM-dd HH:mm:ss".
        return serverText(value.date()) + ' ' + serverText(value.time());
    }
}

void Field::setAsDateTime(const QDateTime &value)
{
    // An invalid value clears the field, except on a Time field, where only the time part needs to
    // be valid.
    if (!value.isValid() && !(m_def.type == FieldType::Time && value.time().isValid())) {
        clear();
        return;
    }
    if (m_def.type == FieldType::String) {
        // A String field stores the display text, which goes through setAsString so that it is cut
        // to the field's size.
        setAsString(QLocale().toString(value.date(), DisplayText::dateFormat()) + u' ' +
                    QLocale().toString(value.time(), DisplayText::timeFormat()));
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
    // Bool goes through setAsInteger, so true is stored as "1". QString and every other type go
    // through setAsString.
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
    // The formats are process-wide, shared by every field. Setting them drops DisplayText's cached
    // formats, so the next text uses the new ones.
    DisplayText::setFormats(date, time);
}
