#pragma once

#include "scripterror.h"
#include "value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace report {

class ScriptEngine;
struct Expression;
struct FormatSettings;

// A memo's display format (DisplayFormat.Kind and .FormatStr of a template).
struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    // Numeric: a Format directive (%2.2n, %2.2f, %g) or a picture (#,##0.00);
    // DateTime: a FormatDateTime pattern; Boolean: "false-text,true-text".
    QString formatString;
    QChar decimalSeparator;  // null: the script's setting
    QChar thousandSeparator; // null: the script's setting
};

// A value's text under a display format. A format that does not fit the value (a numeric
// format on a text) leaves the value's plain text, as the original engine prints it.
QString formatForDisplay(const Value &value, const DisplayFormat &format,
                         const FormatSettings &settings);

struct MemoTextOptions {
    QString open = QStringLiteral("[");
    QString close = QStringLiteral("]");
    DisplayFormat format;               // the memo's own, for every expression
    QList<DisplayFormat> perExpression; // one an expression (the Formats list), if any
    bool hideZeros = false;             // a number equal to zero prints as nothing
};

// The expressions of a memo's text, each "[...]" part without its inline format tag, in
// the order they appear.
QStringList memoExpressions(const QString &text, const MemoTextOptions &options = {});

// Expands a memo's text: each "[...]" part is an expression of the script language
// ([ds."field"], [Date], [Page#], [<a."x"> * 2], [IIF(...)], [ScriptGlobal]) evaluated by the
// engine with its host and replaced by its text: field values as the format settings write
// them (dates dd/mm/yyyy, times hh:mm:ss) or under a display format; an inline tag
// `[expr #n%2,2f]` (n numeric, d date, b boolean) wins over both. Brackets nest
// ([Months[I]]); a [ without its ] is kept as text. Parsed expressions are kept for the
// next row, so a memo printed ten thousand times is parsed once.
class MemoTextExpander {
public:
    explicit MemoTextExpander(ScriptEngine &engine);
    ~MemoTextExpander();

    // nullopt when an expression fails (an unknown name, a syntax error): error() then
    // names the expression.
    std::optional<QString> expand(const QString &text, const MemoTextOptions &options = {});
    const std::optional<ScriptError> &error() const { return m_error; }
    // The value of the last expression the last expand() evaluated: what a memo's Value is.
    const std::optional<Value> &lastValue() const { return m_lastValue; }

private:
    struct SplitText;

    const Expression &parsed(const QString &expression);
    // A text cut into its parts once: finding the expressions again for every row was a
    // good part of expanding it.
    std::shared_ptr<const SplitText> split(const QString &text, const MemoTextOptions &options);

    ScriptEngine &m_engine;
    QHash<QString, std::shared_ptr<Expression>> m_parsed;
    QHash<QString, std::shared_ptr<SplitText>> m_split; // by text
    std::optional<ScriptError> m_error;
    std::optional<Value> m_lastValue;
};

} // namespace report
