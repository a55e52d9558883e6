#include "fakereport.h"

#include "report/script/scripterror.h"

using namespace Qt::StringLiterals;
using report::Value;

// Add and Strings need exactly one argument. Strings throws for an index outside the list, for
// example 2 when there are two lines.
std::optional<Value> FakeStrings::get(const QString &name, const QList<Value> &arguments)
{
    const QString member = name.toLower();
    if (member == u"clear"_s) {
        lines.clear();
        if (log)
            log->append(u"SQL.Clear"_s);
        return Value();
    }
    if (member == u"add"_s && arguments.size() == 1) {
        lines.append(arguments.front().toStringValue());
        if (log)
            log->append(u"SQL.Add"_s);
        return Value();
    }
    // Lines are joined with CRLF, the reverse of set's split, so "a\r\nb" reads back unchanged.
    if (member == u"text"_s)
        return lines.join(u"\r\n"_s);
    if (member == u"count"_s)
        return qint64(lines.size());
    if ((member == u"strings"_s) && arguments.size() == 1) {
        const qint64 index = arguments.front().toInteger();
        if (index < 0 || index >= lines.size())
            throw report::ScriptError(u"List index out of bounds (%1)"_s.arg(index));
        return lines.at(index);
    }
    return std::nullopt;
}

bool FakeStrings::set(const QString &name, const QList<Value> &, const Value &value)
{
    if (name.toLower() != u"text"_s)
        return false;
    // Splitting keeps empty parts, so setting empty text leaves one empty line and Count reads 1.
    lines = value.toStringValue().split(u"\r\n"_s);
    return true;
}

std::optional<Value> FakeParameter::get(const QString &name, const QList<Value> &)
{
    const QString member = name.toLower();
    // All three names return the stored value as it is, without converting it.
    if (member == u"value"_s || member == u"asstring"_s || member == u"asinteger"_s)
        return value;
    return std::nullopt;
}

bool FakeParameter::set(const QString &name, const QList<Value> &, const Value &newValue)
{
    const QString member = name.toLower();
    if (member == u"value"_s)
        value = newValue;
    else if (member == u"asstring"_s)
        value = newValue.isString() ? newValue : Value(newValue.toVariant().toString());
    else if (member == u"asinteger"_s)
        value = newValue.toInteger();
    else
        return false;
    return true;
}

FakeQuery::FakeQuery()
{
    // Points the SQL list at this query's log, so its Clear and Add entries land beside Open and
    // Close.
    sql->log = &log;
}

std::optional<Value> FakeQuery::get(const QString &name, const QList<Value> &arguments)
{
    const QString member = name.toLower();
    if (member == u"close"_s || member == u"open"_s) {
        active = member == u"open"_s;
        // The name is logged as the script wrote it, not lower-cased.
        log.append(name);
        return Value();
    }
    if (member == u"active"_s)
        return active;
    if (member == u"sql"_s) {
        // With no argument SQL returns the list itself. With an index it reads that line through
        // Strings, which applies the bounds check.
        if (arguments.isEmpty())
            return Value(std::static_pointer_cast<report::ScriptObject>(sql));
        return sql->get(u"Strings"_s, arguments); // SQL[i]
    }
    if (member == u"parambyname"_s && arguments.size() == 1) {
        // operator[] inserts an empty entry on first use, which is then filled, so ParamByName
        // with the same name in any case returns the same parameter.
        std::shared_ptr<FakeParameter> &parameter =
            parameters[arguments.front().toStringValue().toLower()];
        if (!parameter)
            parameter = std::make_shared<FakeParameter>();
        return Value(std::static_pointer_cast<report::ScriptObject>(parameter));
    }
    return std::nullopt;
}

bool FakeQuery::set(const QString &name, const QList<Value> &, const Value &value)
{
    if (name.toLower() != u"active"_s)
        return false;
    active = value.toBool();
    return true;
}

std::optional<Value> FakeControl::get(const QString &name, const QList<Value> &)
{
    const auto found = properties.constFind(name.toLower());
    if (found == properties.cend())
        return std::nullopt;
    return *found;
}

bool FakeControl::set(const QString &name, const QList<Value> &, const Value &value)
{
    // Any name is accepted. insert replaces an earlier value stored under the same lower-cased
    // name.
    properties.insert(name.toLower(), value);
    return true;
}

std::shared_ptr<report::ScriptObject> FakeReport::findObject(const QString &name)
{
    return objects.value(name.toLower());
}

std::optional<Value> FakeReport::fieldValue(const QString &dataset, const QString &field)
{
    // The key is "dataset.field" lower-cased as a whole.
    const auto found = fields.constFind((dataset + u'.' + field).toLower());
    if (found == fields.cend())
        return std::nullopt;
    return *found;
}

std::optional<Value> FakeReport::variable(const QString &name)
{
    const auto found = variables.constFind(name.toLower());
    if (found == variables.cend())
        return std::nullopt;
    return *found;
}

std::optional<Value> FakeReport::callFunction(const QString &name, const QList<Value> &arguments)
{
    // Only ShowMessage with a single argument is answered; its text is collected in messages.
    if (name.toLower() != u"showmessage"_s || arguments.size() != 1)
        return std::nullopt;
    messages.append(arguments.front().toStringValue());
    return Value();
}
