/*
 * Implements the report's variables and the script's Report object over them. Reads check values
 * the script set first, then the template's list, evaluating a listed variable's expression on
 * every read. Writes store under the lower-case name and hold the key and value bytes against the
 * engine's run budget, which the destructor gives back. The Report object routes Variables to
 * value() and set() and answers Engine with the object it was given.
 */
#include "reportvariables_p.h"

#include "memberaccess_p.h"
#include "report/script/scriptengine.h"

namespace report {

namespace {

class ReportScriptObject : public ScriptObject {
public:
    ReportScriptObject(ReportVariables &variables, std::shared_ptr<ScriptObject> engine)
        : m_variables(variables)
        , m_engine(std::move(engine))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        if (member::is(name, u"Engine"))
            return Value(m_engine);
        if (member::is(name, u"Variables")) {
            const QString variable = member::argument(arguments, 0, name).toStringValue();
            // A name that no variable has reads as an empty Value rather than failing.
            return m_variables.value(variable).value_or(Value());
        }
        return std::nullopt;
    }

    bool set(const QString &name, const QList<Value> &arguments, const Value &value) override
    {
        // Only Variables can be assigned; any other member returns false.
        if (!member::is(name, u"Variables"))
            return false;
        m_variables.set(member::argument(arguments, 0, name).toStringValue(), value);
        return true;
    }

private:
    ReportVariables &m_variables;
    std::shared_ptr<ScriptObject> m_engine;
};

} // namespace

ReportVariables::ReportVariables(const ReportTemplate &reportTemplate, ScriptEngine &engine)
    : m_template(reportTemplate)
    , m_engine(engine)
{
}

ReportVariables::~ReportVariables()
{
    m_engine.budget().release(m_held);
}

std::optional<Value> ReportVariables::value(const QString &name)
{
    const QString key = name.toLower();
    // A value set by the script shadows the template's, and names match in any case on both paths.
    if (const auto set = m_set.constFind(key); set != m_set.cend())
        return *set;
    for (const ReportVariable &variable : m_template.variables()) {
        if (variable.isCategory() || variable.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A listed variable with no value or a blank expression yields an empty Value, not
        // nullopt, so the name still counts as defined.
        if (!variable.hasValue || variable.value.trimmed().isEmpty())
            return Value();
        // If A's expression reads A, the nested value("a") finds "a" still marked and throws
        // instead of recursing without end.
        if (m_evaluating.contains(key))
            throw ScriptError(QStringLiteral("Variable '%1' refers to itself").arg(name));
        m_evaluating.insert(key);
        const auto value = m_engine.evaluate(variable.value);
        m_evaluating.remove(key);
        if (!value)
            throw ScriptError(m_engine.error() ? m_engine.error()->message()
                                               : QStringLiteral("Variable '%1' failed").arg(name));
        return value;
    }
    return std::nullopt;
}

void ReportVariables::set(const QString &name, const Value &value)
{
    // A script may make variables by name without end: what they hold counts.
    const QString key = name.toLower();
    const qint64 keyBytes = key.size() * qint64(sizeof(QChar));
    const auto old = m_set.constFind(key);
    // Example: key "total" is 5 chars, so 10 bytes. Replacing it releases 10 plus the old value's
    // bytes and holds 10 plus the new value's, so the key is never charged twice.
    const qint64 before = old == m_set.cend() ? 0 : keyBytes + heldBytes(*old);
    const qint64 after = keyBytes + heldBytes(value);
    RunBudget &budget = m_engine.budget();
    budget.release(before);
    m_held += after - before;
    m_set.insert(key, value);
    if (!budget.hold(after))
        throw ScriptError(budget.message(), ScriptError::Kind::Limit);
}

std::shared_ptr<ScriptObject>
ReportVariables::makeReportObject(std::shared_ptr<ScriptObject> engine)
{
    return std::make_shared<ReportScriptObject>(*this, std::move(engine));
}

} // namespace report
