/*
 * Carries out the script's binary and unary operators on Values. applyBinary sends the six
 * comparisons to comparison before it checks for null, so Null = Null can be true, while any other
 * operator with a null operand gives null. and/or/xor go to logical, shifts go straight to
 * integerResult, and the rest go to arithmetic. arithmetic joins strings, uses checked 64-bit
 * integer maths when both operands are integers, and uses doubles otherwise. compareValues gives
 * the ordering the comparisons rely on, and each failure is thrown as a ScriptError.
 */
#include "operators.h"

#include "scripterror.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

using Type = Value::Type;

// The operator as a script writes it, used only in mismatch messages; Negate shares "-" with
// Subtract and Identity shares "+" with Add.
QString operatorName(Operator op)
{
    switch (op) {
    case Operator::Add:
        return u"+"_s;
    case Operator::Subtract:
    case Operator::Negate:
        return u"-"_s;
    case Operator::Multiply:
        return u"*"_s;
    case Operator::Divide:
        return u"/"_s;
    case Operator::IntDivide:
        return u"div"_s;
    case Operator::Modulo:
        return u"mod"_s;
    case Operator::And:
        return u"and"_s;
    case Operator::Or:
        return u"or"_s;
    case Operator::Xor:
        return u"xor"_s;
    case Operator::ShiftLeft:
        return u"shl"_s;
    case Operator::ShiftRight:
        return u"shr"_s;
    case Operator::Equal:
        return u"="_s;
    case Operator::NotEqual:
        return u"<>"_s;
    case Operator::Less:
        return u"<"_s;
    case Operator::Greater:
        return u">"_s;
    case Operator::LessEqual:
        return u"<="_s;
    case Operator::GreaterEqual:
        return u">="_s;
    case Operator::In:
        return u"in"_s;
    case Operator::Not:
        return u"not"_s;
    case Operator::Identity:
        return u"+"_s;
    }
    return {};
}

// Never returns; the message reads left type, operator, right type in source order, so a string
// added to an integer names the string's type first.
[[noreturn]] void mismatch(Operator op, const Value &left, const Value &right)
{
    throw ScriptError(
        u"Type mismatch: %1 %2 %3"_s.arg(left.typeName(), operatorName(op), right.typeName()));
}

// Only reached with Add, Subtract, Multiply, IntDivide, Modulo, the bitwise operators and the
// shifts; any other operator hits Q_UNREACHABLE. Add, subtract and multiply use the compiler's
// checked builtins, so a wrapped result is reported rather than returned.
Value integerResult(Operator op, qint64 a, qint64 b)
{
    qint64 result = 0;
    bool overflow = false;
    switch (op) {
    case Operator::Add:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
    case Operator::Subtract:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
    case Operator::Multiply:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
    case Operator::IntDivide:
    case Operator::Modulo:
        if (b == 0)
            throw ScriptError(u"Division by zero"_s);
        // The minimum qint64 divided by -1 is the one quotient that does not fit in qint64, and
        // C++ leaves it undefined, so it is reported as overflow; mod with the same operands is
        // treated the same way.
        if (a == std::numeric_limits<qint64>::min() && b == -1)
            overflow = true;
        else
            result = op == Operator::IntDivide ? a / b : a % b;
        break;
    case Operator::And:
        result = a & b;
        break;
    case Operator::Or:
        result = a | b;
        break;
    case Operator::Xor:
        result = a ^ b;
        break;
    case Operator::ShiftLeft:
        // Counts outside 0..63 give 0 instead of undefined behaviour. Shifting as quint64 makes
        // shr logical, not arithmetic: -1 shr 60 gives 15.
        result = b < 0 || b > 63 ? 0 : qint64(quint64(a) << b);
        break;
    case Operator::ShiftRight:
        result = b < 0 || b > 63 ? 0 : qint64(quint64(a) >> b);
        break;
    default:
        Q_UNREACHABLE();
    }
    if (overflow)
        throw ScriptError(u"Integer overflow"_s);
    return result;
}

Value arithmetic(Operator op, const Value &left, const Value &right)
{
    // The string join is tested before the number test, so '5' + '1' gives '51' while '5' + 1
    // falls through to mismatch. The combined length is capped by maxStringLength.
    if (left.type() == Type::String && right.type() == Type::String && op == Operator::Add) {
        if (left.toStringValue().size() + right.toStringValue().size() > maxStringLength)
            throw ScriptError(u"String too long"_s);
        return left.toStringValue() + right.toStringValue();
    }
    if (!left.isNumber() || !right.isNumber())
        mismatch(op, left, right);
    // Exact integer maths needs both operands to be Integer; a Float or DateTime on either side
    // moves the operation to doubles.
    const bool integers = left.type() == Type::Integer && right.type() == Type::Integer;
    if (op == Operator::IntDivide || op == Operator::Modulo) {
        if (!integers)
            mismatch(op, left, right);
        return integerResult(op, left.toInteger(), right.toInteger());
    }
    // Divide always yields a float, even for two integers: 7 / 2 gives 3.5. The zero test is done
    // on the float value, so both 0 and 0.0 as divisor throw.
    if (op == Operator::Divide) {
        if (right.toFloat() == 0)
            throw ScriptError(u"Division by zero"_s);
        return left.toFloat() / right.toFloat();
    }
    if (integers)
        return integerResult(op, left.toInteger(), right.toInteger());
    // Only Add, Subtract and Multiply get this far, which is why the default case multiplies.
    const double a = left.toFloat();
    const double b = right.toFloat();
    double result = 0;
    switch (op) {
    case Operator::Add:
        result = a + b;
        break;
    case Operator::Subtract:
        result = a - b;
        break;
    default:
        result = a * b;
        break;
    }
    // A date with days added or taken stays a date; the days between two dates do not.
    const bool leftDate = left.type() == Type::DateTime;
    const bool rightDate = right.type() == Type::DateTime;
    // leftDate != rightDate rules out date + date. The second clause rules out number - date: 3 -
    // d is a plain float, while d - 3 and 3 + d stay dates.
    if ((op == Operator::Add && (leftDate != rightDate)) ||
        (op == Operator::Subtract && leftDate && !rightDate))
        return Value::dateTime(result);
    return result;
}

// Two booleans give boolean logic and two integers give bitwise results through integerResult; a
// boolean with an integer, or any other mix, is a mismatch.
Value logical(Operator op, const Value &left, const Value &right)
{
    if (left.type() == Type::Boolean && right.type() == Type::Boolean) {
        const bool a = left.toBool();
        const bool b = right.toBool();
        // Xor on booleans is plain inequality of the two values.
        return op == Operator::And ? (a && b) : op == Operator::Or ? (a || b) : (a != b);
    }
    if (left.type() == Type::Integer && right.type() == Type::Integer)
        return integerResult(op, left.toInteger(), right.toInteger());
    mismatch(op, left, right);
}

// Equality accepts any pair. A null equals only another null, objects compare with Value's own ==,
// and the rest go through compareValues, which can still throw for a string against a number.
// Ordering goes straight to compareValues, so a null sorts before any value.
bool comparison(Operator op, const Value &left, const Value &right)
{
    if (op == Operator::Equal || op == Operator::NotEqual) {
        bool equal = false;
        if (left.isNull() || right.isNull())
            equal = left.isNull() && right.isNull();
        else if (left.type() == Type::Object || right.type() == Type::Object)
            equal = left == right;
        else
            equal = compareValues(left, right) == 0;
        // Comparing with (op == Equal) flips the result for NotEqual.
        return (op == Operator::Equal) == equal;
    }
    const int order = compareValues(left, right);
    switch (op) {
    case Operator::Less:
        return order < 0;
    case Operator::Greater:
        return order > 0;
    case Operator::LessEqual:
        return order <= 0;
    // Only GreaterEqual is left here.
    default:
        return order >= 0;
    }
}

} // namespace

// With one null the difference gives 1 or -1, and two nulls give 0. Integer, Float and DateTime
// compare with each other; two integers are compared as qint64 so large values keep full
// precision.
int compareValues(const Value &left, const Value &right)
{
    if (left.isNull() || right.isNull())
        return int(!left.isNull()) - int(!right.isNull());
    if (left.isNumber() && right.isNumber()) {
        if (left.type() == Type::Integer && right.type() == Type::Integer) {
            const qint64 a = left.toInteger(), b = right.toInteger();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        const double a = left.toFloat(), b = right.toFloat();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // QString::compare with its default case sensitivity, so 'a' and 'A' differ; the result is
    // squeezed to -1, 0 or 1.
    if (left.type() == Type::String && right.type() == Type::String)
        return left.toStringValue().compare(right.toStringValue()) < 0   ? -1
               : left.toStringValue().compare(right.toStringValue()) > 0 ? 1
                                                                         : 0;
    // false sorts below true.
    if (left.type() == Type::Boolean && right.type() == Type::Boolean)
        return int(left.toBool()) - int(right.toBool());
    // Any other pair, such as a string with a number or a boolean with an integer, is reported as
    // a mismatch of "=".
    mismatch(Operator::Equal, left, right);
}

Value applyBinary(Operator op, const Value &left, const Value &right)
{
    switch (op) {
    case Operator::Equal:
    case Operator::NotEqual:
    case Operator::Less:
    case Operator::Greater:
    case Operator::LessEqual:
    case Operator::GreaterEqual:
        return comparison(op, left, right);
    default:
        break;
    }
    // Past the comparisons, a null on either side gives a null result: Null + 1 and True and Null
    // both give Null.
    if (left.isNull() || right.isNull())
        return {};
    switch (op) {
    case Operator::And:
    case Operator::Or:
    case Operator::Xor:
        return logical(op, left, right);
    case Operator::ShiftLeft:
    case Operator::ShiftRight:
        // Shifts take only two integers, never booleans or floats.
        if (left.type() != Type::Integer || right.type() != Type::Integer)
            mismatch(op, left, right);
        return integerResult(op, left.toInteger(), right.toInteger());
    default:
        return arithmetic(op, left, right);
    }
}

// Null gives Null. not is logical on a boolean and a bitwise complement on an integer (not 5 gives
// -6); - and + work on numbers, and a negated date stays a date.
Value applyUnary(Operator op, const Value &operand)
{
    if (operand.isNull())
        return {};
    switch (operand.type()) {
    case Type::Boolean:
        if (op == Operator::Not)
            return !operand.toBool();
        break;
    case Type::Integer:
        if (op == Operator::Not)
            return ~operand.toInteger();
        if (op == Operator::Identity)
            return operand;
        // The minimum qint64 has no positive counterpart, so negating it would overflow.
        if (operand.toInteger() == std::numeric_limits<qint64>::min())
            throw ScriptError(u"Integer overflow"_s);
        return -operand.toInteger();
    case Type::Float:
        if (op != Operator::Not)
            return op == Operator::Negate ? -operand.toFloat() : operand.toFloat();
        break;
    case Type::DateTime:
        if (op != Operator::Not)
            return Value::dateTime(op == Operator::Negate ? -operand.toFloat() : operand.toFloat());
        break;
    default:
        break;
    }
    // Reached by a sign on a boolean, not on a float or date, or any operator on a string or
    // object.
    throw ScriptError(u"Type mismatch: %1 %2"_s.arg(operatorName(op), operand.typeName()));
}

} // namespace report
