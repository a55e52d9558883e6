/*
 * Implements Value's exchange with QVariant, its strict conversions that throw a ScriptError
 * naming both types, and the array storage behind it. An array lives behind a shared pointer, so
 * copying a Value shares the items. detached() makes a deep copy, and setElement stores a detached
 * copy of what it is given, while the write itself lands in the shared ArrayData. Float-to-integer
 * conversions go through roundToInteger or truncateToInteger, which refuse results outside the
 * qint64 range.
 */
#include "value.h"

#include "datetime_p.h"
#include "scripterror.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

ScriptError conversionError(const Value &value, const QString &target)
{
    return ScriptError(u"Could not convert %1 to %2"_s.arg(value.typeName(), target));
}

// The largest doubles that convert to qint64 exactly lie below 2^63.
bool fitsInteger(double value)
{
    // -2^63 is qint64's minimum and is allowed; 2^63 itself already overflows, so the upper bound
    // is excluded.
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

} // namespace

qint64 roundToInteger(double value)
{
    // Example: 2.5 gives 2 and 3.5 gives 4; the range is checked after rounding, so a value that
    // rounds up to 2^63 is refused.
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    if (!fitsInteger(rounded))
        throw ScriptError(u"Number out of integer range"_s);
    return qint64(rounded);
}

qint64 truncateToInteger(double value)
{
    // Toward zero: -2.7 becomes -2.
    const double truncated = std::trunc(value);
    if (!fitsInteger(truncated))
        throw ScriptError(u"Number out of integer range"_s);
    return qint64(truncated);
}

Value Value::dateTime(double serial)
{
    Value value;
    value.m_data = DateTimeSerial{serial};
    return value;
}

Value Value::array(qint64 low, QList<Value> items)
{
    Value value;
    value.m_data = std::make_shared<ArrayData>(ArrayData{low, std::move(items)});
    return value;
}

Value Value::fromVariant(const QVariant &variant)
{
    // Both an invalid variant and a typed null, such as a NULL column, become Null.
    if (!variant.isValid() || variant.isNull())
        return {};
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return variant.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        return variant.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // An unsigned value above 2^63-1 would wrap negative in toLongLong, so it becomes a Float
        // instead and loses precision beyond 2^53.
        if (variant.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return variant.toDouble();
        return variant.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return variant.toDouble();
    case QMetaType::QDate:
        return dateTime(dateToSerial(variant.toDate()));
    case QMetaType::QTime:
        return dateTime(timeToSerial(variant.toTime()));
    case QMetaType::QDateTime: {
        const QDateTime when = variant.toDateTime();
        // The date's whole days plus the time's fraction of a day, in the serial the header
        // describes.
        return dateTime(dateToSerial(when.date()) + timeToSerial(when.time()));
    }
    default:
        // Any other type falls back to QVariant's string form.
        return variant.toString();
    }
}

QVariant Value::toVariant() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Boolean:
        return std::get<bool>(m_data);
    case Type::Integer:
        return std::get<qint64>(m_data);
    case Type::Float:
        return std::get<double>(m_data);
    case Type::String:
        return std::get<QString>(m_data);
    case Type::DateTime: {
        const double serial = std::get<DateTimeSerial>(m_data).serial;
        const QDateTime when = serialToDateTime(serial);
        // A serial with no fraction, such as 45000.0, goes back as a QDate; 45000.5 keeps its time
        // as a QDateTime.
        if (serial == std::floor(serial))
            return when.date();
        return when;
    }
    case Type::Object:
    case Type::Array:
        break;
    }
    // Objects and arrays have no database form, so they fall through to the conversion error.
    throw conversionError(*this, u"a database value"_s);
}

QString Value::typeName() const
{
    switch (type()) {
    case Type::Null:
        return u"Null"_s;
    case Type::Boolean:
        return u"Boolean"_s;
    case Type::Integer:
        return u"Integer"_s;
    case Type::Float:
        return u"Float"_s;
    case Type::String:
        return u"String"_s;
    case Type::DateTime:
        return u"DateTime"_s;
    case Type::Object:
        return u"Object"_s;
    case Type::Array:
        return u"Array"_s;
    }
    // type() maps m_data's eight alternatives onto the eight enum values, so the switch always
    // returns before this.
    return {};
}

bool Value::isNumber() const
{
    // DateTime counts as a number because toFloat reads its serial directly.
    return type() == Type::Integer || type() == Type::Float || type() == Type::DateTime;
}

bool Value::toBool() const
{
    // Integers and strings do not convert to Boolean.
    if (type() == Type::Boolean)
        return std::get<bool>(m_data);
    throw conversionError(*this, u"Boolean"_s);
}

qint64 Value::toInteger() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<qint64>(m_data);
    case Type::Float:
    case Type::DateTime:
        // Example: 2.5 gives 2, and a DateTime serial of 45000.75 gives 45001.
        return roundToInteger(toFloat());
    default:
        throw conversionError(*this, u"Integer"_s);
    }
}

double Value::toFloat() const
{
    switch (type()) {
    case Type::Integer:
        return double(std::get<qint64>(m_data));
    case Type::Float:
        return std::get<double>(m_data);
    case Type::DateTime:
        return std::get<DateTimeSerial>(m_data).serial;
    default:
        throw conversionError(*this, u"Float"_s);
    }
}

const QString &Value::toStringValue() const
{
    if (type() == Type::String)
        return std::get<QString>(m_data);
    throw conversionError(*this, u"String"_s);
}

std::shared_ptr<ScriptObject> Value::toObject() const
{
    if (type() == Type::Object) {
        // nil is an Object with an empty pointer: it passes the type check but refuses to be used.
        if (auto object = std::get<std::shared_ptr<ScriptObject>>(m_data))
            return object;
        throw ScriptError(u"Access to a nil object"_s);
    }
    throw conversionError(*this, u"Object"_s);
}

const Value::ArrayData &Value::toArray() const
{
    if (type() == Type::Array)
        return *std::get<std::shared_ptr<ArrayData>>(m_data);
    throw conversionError(*this, u"Array"_s);
}

Value Value::detached() const
{
    // Only arrays share storage through copies, so every other value is returned as it is.
    if (type() != Type::Array)
        return *this;
    const ArrayData &data = toArray();
    QList<Value> items;
    items.reserve(data.items.size());
    for (const Value &item : data.items)
        items.append(item.detached());
    return array(data.low, std::move(items));
}

qint64 Value::arrayOffset(qint64 index) const
{
    const ArrayData &data = toArray();
    // Example: for array[1..3], index 1 gives offset 0, and index 4 gives offset 3, which is not
    // below the size 3 and so fails.
    const qint64 offset = index - data.low;
    // index is tested against low first, so a negative offset never reaches the size test.
    if (index < data.low || offset >= data.items.size())
        throw ScriptError(u"Array index %1 out of bounds %2..%3"_s.arg(index).arg(data.low).arg(
            data.low + data.items.size() - 1));
    return offset;
}

const Value &Value::element(qint64 index) const
{
    return toArray().items.at(arrayOffset(index));
}

void Value::setElement(qint64 index, const Value &value)
{
    const qint64 offset = arrayOffset(index);
    // The stored element is detached so that it shares no storage with the variable it came from;
    // every Value sharing this ArrayData sees the write.
    std::get<std::shared_ptr<ArrayData>>(m_data)->items[offset] = value.detached();
}

bool Value::operator==(const Value &other) const
{
    // Arrays compare by bounds and contents, not by pointer; the item comparison recurses through
    // this operator.
    if (type() == Type::Array && other.type() == Type::Array) {
        const ArrayData &mine = toArray();
        const ArrayData &theirs = other.toArray();
        return mine.low == theirs.low && mine.items == theirs.items;
    }
    // std::variant compares the alternative first, so Integer 1 and Float 1.0 differ, and objects
    // compare by pointer.
    return m_data == other.m_data;
}

qint64 heldBytes(const Value &value)
{
    // A string counts its UTF-16 code units at two bytes each: "abc" holds 6.
    if (value.isString())
        return value.toStringValue().size() * qint64(sizeof(QChar));
    if (value.type() != Value::Type::Array)
        return 0;
    qint64 bytes = 0;
    for (const Value &item : value.toArray().items)
        bytes += qint64(sizeof(Value)) + heldBytes(item);
    return bytes;
}

} // namespace report
