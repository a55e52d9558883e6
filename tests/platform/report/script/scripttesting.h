#pragma once

// What the script tests share: a value written with its type, so that a table can say
// "Integer 3" where 3.0 would be wrong, and the engine's error as text.

#include "report/script/scriptengine.h"
#include "report/script/valuetext.h"

#include <QString>

inline QString describe(const report::Value &value)
{
    using Type = report::Value::Type;
    if (value.type() == Type::Object)
        return value == report::Value::nil() ? QStringLiteral("nil") : QStringLiteral("Object");
    if (value.type() == Type::Array) {
        QStringList items;
        for (const report::Value &item : value.toArray().items)
            items.append(describe(item));
        return QStringLiteral("Array(%1)").arg(items.join(u", "));
    }
    return value.typeName() + u' ' + report::valueToText(value, report::FormatSettings());
}

inline QString errorText(const report::ScriptEngine &engine)
{
    return engine.error() ? engine.error()->text() : QStringLiteral("(no error)");
}
