#include "scriptengine.h"

#include "interpreter_p.h"
#include "parser.h"

using namespace Qt::StringLiterals;

namespace report {

ScriptEngine::ScriptEngine(ScriptHost &host)
    : m_host(host)
    , m_interpreter(std::make_unique<Interpreter>(std::make_unique<Program>(), host, m_settings))
{
}

ScriptEngine::~ScriptEngine() = default;

// The one place where the interpreter's exceptions end: nothing a script does reaches
// the caller as an exception, memory exhaustion by a script's strings included.
template<typename Work> bool ScriptEngine::guarded(Work &&work)
{
    m_error.reset();
    try {
        work();
        return true;
    } catch (const ScriptError &error) {
        m_error = error;
    } catch (const std::bad_alloc &) {
        m_error = ScriptError(u"Out of memory"_s);
    } catch (const std::exception &exception) {
        m_error = ScriptError(QString::fromLocal8Bit(exception.what()));
    }
    return false;
}

bool ScriptEngine::load(const QString &source)
{
    if (m_interpreter->isRunning()) {
        // A host object that loads a template from within its script would pull the
        // running program from under it.
        m_error = ScriptError(u"A script cannot be loaded while one runs"_s);
        return false;
    }
    m_interpreter = std::make_unique<Interpreter>(std::make_unique<Program>(), m_host, m_settings);
    return guarded([&] {
        auto interpreter = std::make_unique<Interpreter>(parseProgram(source), m_host, m_settings);
        interpreter->initialiseGlobals(*m_budget);
        m_interpreter = std::move(interpreter);
    });
}

bool ScriptEngine::runMain()
{
    return guarded([&] { m_interpreter->runMain(*m_budget); });
}

bool ScriptEngine::callProcedure(const QString &name, const Value &sender)
{
    return guarded([&] { m_interpreter->callEvent(name, sender, *m_budget); });
}

bool ScriptEngine::hasProcedure(const QString &name) const
{
    return m_interpreter->hasRoutine(name);
}

std::optional<Value> ScriptEngine::evaluate(const QString &expression)
{
    std::optional<Value> result;
    guarded([&] {
        result = m_interpreter->evaluateExpression(*parseExpression(expression), *m_budget);
    });
    return result;
}

std::optional<Value> ScriptEngine::evaluate(const Expression &parsed)
{
    std::optional<Value> result;
    guarded([&] { result = m_interpreter->evaluateExpression(parsed, *m_budget); });
    return result;
}

std::optional<Value> ScriptEngine::global(const QString &name) const
{
    return m_interpreter->global(name);
}

} // namespace report
