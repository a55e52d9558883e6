#pragma once

// The parsed form of a script: expressions, statements and declarations. Names keep the
// spelling of the script for messages and a case-folded copy for look-up.

#include "operators.h"
#include "value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace report {

struct Expression;
struct Statement;
using ExpressionPtr = std::unique_ptr<Expression>;
using StatementPtr = std::unique_ptr<Statement>;

struct Name {
    QString text;
    QString lower;
};

struct Expression {
    enum class Kind {
        Literal,   // value
        Name,      // name
        DataField, // name (the dataset) and field: ds."field" or <ds."field">
        Variable,  // name: <Variable>
        Member,    // base.name
        Call,      // base(arguments), base a Name or a Member
        Index,     // base[arguments]
        Unary,     // op operand(base)
        Binary,    // base op right
        Set,       // [a, b..c]: elements with their optional upper bounds
    };
    Kind kind;
    int line = 0;
    int depth = 1; // of the tree below, bounded by the parser
    Value value;
    Name name;
    QString field;
    Operator op = Operator::Add;
    ExpressionPtr base;
    ExpressionPtr right;
    std::vector<ExpressionPtr> arguments;
    std::vector<ExpressionPtr> upperBounds; // Set: nullptr where an element is no range
};

struct TypeSpec {
    Name name; // Integer, String, TfrxMemoView...; the element type of an array
    bool isArray = false;
    ExpressionPtr low, high; // array bounds, constant expressions
};

struct VariableDeclaration {
    std::vector<Name> names;
    TypeSpec type;
    ExpressionPtr initial; // var X: Integer = 5;
    int line = 0;
};

struct ConstantDeclaration {
    Name name;
    ExpressionPtr value;
    int line = 0;
};

struct CaseBranch {
    std::vector<ExpressionPtr> labels;
    std::vector<ExpressionPtr> upperBounds; // nullptr where a label is no range
    StatementPtr body;
};

struct Statement {
    enum class Kind {
        Empty,
        Compound, // body
        Assign,   // target := value
        Call,     // target: a Name, Member or Call expression
        If,       // condition, body, elseBody
        For,      // variable := value to/downto limit do body
        While,    // condition, body
        Repeat,   // body (a Compound), condition
        Case,     // value (the selector), branches, elseBody
        Break,
        Continue,
        Exit, // value: Exit(X) in a function
        Try,  // body, elseBody (except part) or finallyBody
        With, // subjects, body: their members are names within the body
    };
    Kind kind;
    int line = 0;
    ExpressionPtr target;
    ExpressionPtr value;
    ExpressionPtr condition;
    ExpressionPtr limit;
    Name variable;
    bool downTo = false;
    std::vector<StatementPtr> body;
    std::vector<StatementPtr> elseBody;
    std::vector<StatementPtr> finallyBody;
    bool hasFinally = false;
    std::vector<CaseBranch> branches;
    std::vector<ExpressionPtr> subjects;
};

struct Parameter {
    Name name;
    bool byReference = false; // var and out parameters
    TypeSpec type;
    ExpressionPtr defaultValue;
};

struct Routine {
    Name name;
    bool isFunction = false;
    std::vector<Parameter> parameters;
    TypeSpec resultType;
    std::vector<VariableDeclaration> variables;
    std::vector<ConstantDeclaration> constants;
    std::vector<StatementPtr> body;
    int line = 0;
};

struct Program {
    std::vector<VariableDeclaration> variables;
    std::vector<ConstantDeclaration> constants;
    QHash<QString, std::shared_ptr<Routine>> routines; // by lower-case name
    std::vector<StatementPtr> main;
};

} // namespace report
