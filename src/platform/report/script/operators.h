#pragma once

#include "value.h"

namespace report {

enum class Operator {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    And,
    Or,
    Xor,
    ShiftLeft,
    ShiftRight,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    In, // evaluated by the interpreter against a set literal
    Not,
    Negate,
    Identity, // unary +
};

// Variant arithmetic as Pascal does it: + adds numbers or joins strings but never mixes
// them ('5' + 1 is an error); / always gives a float; div and mod take integers; integer
// overflow and division by zero are errors; date-times are floats that stay dates when a
// number is added to or taken from them. and/or/xor/not are logical on booleans and
// bitwise on integers. Null makes arithmetic null; Null = Null is true, Null is below
// every other value. Errors are thrown as ScriptError.
Value applyBinary(Operator op, const Value &left, const Value &right);
Value applyUnary(Operator op, const Value &operand);

// The order of two values for comparisons, case ranges and set membership: -1, 0 or 1;
// a ScriptError for values that do not compare (a string and a number).
int compareValues(const Value &left, const Value &right);

// The longest string an operation may build, so that a doubling loop ends with a message.
constexpr qsizetype maxStringLength = 4 * 1024 * 1024;

} // namespace report
