#pragma once

#include <QList>
#include <QString>

namespace report {

// One token of the script dialect. Keywords come out as identifiers (the parser knows
// them); `lower` is the case-folded text that names are compared by.
struct Token {
    enum class Kind {
        End,
        Identifier,
        Integer,
        Float,
        String,     // '...' with '' and #13 codes joined; `text` is the value
        QuotedName, // "..." as in ds."field"
        DataField,  // <ds."field">: `text` the dataset, `field` the field
        Variable,   // <Name>: a report or system variable
        Symbol,     // := : ; , . .. ( ) [ ] + - * / = <> < > <= >= ^ @
    };
    Kind kind = Kind::End;
    QString text;
    QString lower;
    QString field;
    qint64 integer = 0;
    double number = 0;
    int line = 1;

    bool is(Kind k, QStringView lowered) const { return kind == k && lower == lowered; }
    bool isSymbol(QStringView symbol) const { return is(Kind::Symbol, symbol); }
    bool isKeyword(QStringView keyword) const { return is(Kind::Identifier, keyword); }
};

// Splits a script (or a memo's expression) into tokens, throwing a ScriptError of kind
// Syntax with the line for what is no token. Comments are // ..., { ... } and (* ... *).
//
// A `<` where an operand is expected opens a data reference (`<ds."field">`,
// `<Variable>`); elsewhere it is the comparison. A name may end in # (`Page#`).
QList<Token> tokenize(const QString &source, int firstLine = 1);

// Whether a lower-case name is a reserved word of the dialect.
bool isReservedWord(QStringView lower);

} // namespace report
