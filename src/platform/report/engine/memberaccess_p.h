#pragma once

#include "report/script/scripterror.h"
#include "report/script/value.h"

#include <QList>
#include <QString>

// Helpers for the script objects of the engine: scripts spell member names in any case and
// may pass too few arguments.
namespace report::member {

inline bool is(const QString &name, QStringView member)
{
    return name.compare(member, Qt::CaseInsensitive) == 0;
}

inline const Value &argument(const QList<Value> &arguments, int index, const QString &member)
{
    if (index >= arguments.size())
        throw ScriptError(QStringLiteral("Not enough arguments for %1").arg(member));
    return arguments.at(index);
}

} // namespace report::member
