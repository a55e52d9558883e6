#pragma once

#include "ast.h"

namespace report {

// Parses a whole script, or one expression (a memo's "[...]" part), throwing a ScriptError
// of kind Syntax with the line of the offending token. Nesting deeper than a hundred
// levels is refused, so that no input can exhaust the stack.
std::unique_ptr<Program> parseProgram(const QString &source);
ExpressionPtr parseExpression(const QString &source);

} // namespace report
