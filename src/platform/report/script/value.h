#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <variant>

namespace report {

class ScriptObject;

// One script value, with the semantics of Pascal's Variant: null, boolean, integer, float,
// string, date-time, a reference to a host object, or a static array. A date-time is a
// float serial (days since 30/12/1899, the time of day as the fraction) that remembers it is
// a date, so that it prints as one; arithmetic treats it as the float it is.
//
// The conversions here are the strict ones operators and typed variables use; the ones to
// and from text live in valuetext.h because they depend on the format settings.
class Value {
public:
    enum class Type { Null, Boolean, Integer, Float, String, DateTime, Object, Array };

    // A static array (array[low..high] of T); shared until written, see detached().
    struct ArrayData {
        qint64 low = 0;
        QList<Value> items;
    };

    Value() = default;
    Value(bool value)
        : m_data(value)
    {
    }
    Value(int value)
        : m_data(qint64(value))
    {
    }
    Value(qint64 value)
        : m_data(value)
    {
    }
    Value(double value)
        : m_data(value)
    {
    }
    Value(const QString &value)
        : m_data(value)
    {
    }
    // A C string would silently become a bool: texts are QStrings.
    Value(const char *) = delete;
    Value(std::shared_ptr<ScriptObject> object)
        : m_data(std::move(object))
    {
    }
    static Value dateTime(double serial);
    static Value array(qint64 low, QList<Value> items);
    // nil: an object reference to nothing.
    static Value nil() { return Value(std::shared_ptr<ScriptObject>()); }
    bool isNil() const
    {
        return type() == Type::Object && !std::get<std::shared_ptr<ScriptObject>>(m_data);
    }

    // From a value a host reads from a database or a control: dates and times become
    // date-times, whole numbers integers, an invalid QVariant null.
    static Value fromVariant(const QVariant &variant);
    // For a host: a whole-day date-time becomes a QDate, any other a QDateTime.
    QVariant toVariant() const;

    Type type() const { return Type(m_data.index()); }
    QString typeName() const;
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const;
    bool isString() const { return type() == Type::String; }

    // The strict conversions: each throws a ScriptError naming both types when the value
    // is not of a kind that converts.
    bool toBool() const;
    qint64 toInteger() const; // floats and dates round half to even, as Pascal's Round
    double toFloat() const;
    const QString &toStringValue() const;
    std::shared_ptr<ScriptObject> toObject() const;
    const ArrayData &toArray() const;

    // Arrays have value semantics in Pascal: a copy of an array variable is a new array.
    Value detached() const;
    // The element of an array at a Pascal index, for reading and writing.
    const Value &element(qint64 index) const;
    void setElement(qint64 index, const Value &value);

    // Same type and same contents (objects: the same object).
    bool operator==(const Value &other) const;

private:
    struct DateTimeSerial {
        double serial;
        bool operator==(const DateTimeSerial &) const = default;
    };

    qint64 arrayOffset(qint64 index) const;

    std::variant<std::monostate, bool, qint64, double, QString, DateTimeSerial,
                 std::shared_ptr<ScriptObject>, std::shared_ptr<ArrayData>>
        m_data;
};

// The bytes a value keeps alive: its text, or its array's elements. A string shared between
// values counts for each, which errs on the safe side of a memory budget.
qint64 heldBytes(const Value &value);

// A float turned into a 64-bit integer by Pascal's Round (half to even) or Trunc, with
// an error where it does not fit.
qint64 roundToInteger(double value);
qint64 truncateToInteger(double value);

} // namespace report
