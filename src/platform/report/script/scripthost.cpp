/*
 * Default ScriptHost answers: every look-up reports its name as unknown, so a host overrides only
 * the sources it has and the interpreter goes on to its other sources for the rest.
 */
#include "scripthost.h"

namespace report {

std::shared_ptr<ScriptObject> ScriptHost::findObject(const QString &)
{
    return nullptr;
}

std::optional<Value> ScriptHost::fieldValue(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<Value> ScriptHost::variable(const QString &)
{
    return std::nullopt;
}

std::optional<Value> ScriptHost::callFunction(const QString &, const QList<Value> &)
{
    return std::nullopt;
}

std::optional<Value> ScriptHost::aggregate(const Expression &)
{
    return std::nullopt;
}

bool ScriptHost::isClassName(const QString &)
{
    return false;
}

} // namespace report
