#include "scriptsource.h"

#include "report/script/lexer.h"
#include "report/script/parser.h"

namespace report {

namespace {

// The line of the main block's `begin`: the block whose `end` the final '.' follows. Routine
// bodies and nested blocks are walked past by their depth. None when the script has no main
// block or does not tokenize.
std::optional<int> mainBlockLine(const QString &script)
{
    QList<Token> tokens;
    try {
        tokens = tokenize(script);
    } catch (const ScriptError &) {
        return std::nullopt;
    }
    QList<int> open; // the lines of the blocks open, innermost last
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens.at(i);
        if (token.isKeyword(u"begin") || token.isKeyword(u"try") || token.isKeyword(u"case")) {
            open << token.line;
        } else if (token.isKeyword(u"end") && !open.isEmpty()) {
            const int line = open.takeLast();
            if (open.isEmpty() && i + 1 < tokens.size() && tokens.at(i + 1).isSymbol(u"."))
                return line;
        }
    }
    return std::nullopt;
}

bool hasRoutine(const QString &script, const QString &name)
{
    try {
        return parseProgram(script)->routines.contains(name.toLower());
    } catch (const ScriptError &) {
        // Not parsing, it is looked for as text: a handler is never added twice.
        return script.contains(QStringLiteral("procedure ") + name, Qt::CaseInsensitive);
    }
}

} // namespace

std::optional<ScriptError> checkScript(const QString &script)
{
    try {
        parseProgram(script);
        return std::nullopt;
    } catch (const ScriptError &error) {
        return error;
    }
}

QString withHandler(const QString &script, const QString &name, const QString &parameters)
{
    if (hasRoutine(script, name))
        return script;
    const QString handler =
        QStringLiteral("procedure %1(%2);\nbegin\n\nend;\n\n").arg(name, parameters);
    const std::optional<int> mainLine = mainBlockLine(script);
    if (!mainLine) {
        QString made = script.trimmed();
        if (!made.isEmpty())
            made += QStringLiteral("\n\n");
        return made + handler + QStringLiteral("begin\n\nend.\n");
    }
    QStringList lines = script.split(u'\n');
    lines.insert(*mainLine - 1, handler.chopped(1));
    return lines.join(u'\n');
}

} // namespace report
