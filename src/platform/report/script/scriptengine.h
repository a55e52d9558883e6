#pragma once

#include "formatsettings.h"
#include "runbudget.h"
#include "scripterror.h"
#include "scripthost.h"
#include "value.h"

#include <memory>
#include <optional>

namespace report {

struct Expression;
class Interpreter;

// Runs one template's script: the PascalScript dialect report templates carry (var and
// const sections, procedures and functions with value and var parameters, if/for/while/
// repeat/case/try, the standard functions) over the objects a ScriptHost offers by name.
//
//     ScriptEngine engine(host);
//     if (!engine.load(templateScript) || !engine.runMain())
//         show(engine.error()->text());            // "Line 7 (BitBtn1OnClick): ..."
//     engine.callProcedure(u"DialogPage1OnShow"_s, dialogPageObject);
//
// No call throws: each reports failure by returning false or nullopt, with the error
// (its line, and the procedure at run time) in error(). A failed run leaves the globals as
// the run left them. Every run (the main block, each event, each expression) spends from one
// RunBudget, the engine's own or the report run's given to setBudget(), so that a script ends
// with a message rather than a hang or the machine's memory; calls nest at most
// maxCallDepth deep.
//
// A host object may call back while a script runs (Engine.ShowBand printing a band whose
// handler runs, a memo expanded): the inner run shares the outer one's limits, and load()
// is refused until the outer run ends.
class ScriptEngine {
public:
    static constexpr int maxCallDepth = 200;

    explicit ScriptEngine(ScriptHost &host);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // Parses a script and sets its global variables and constants to their initial values;
    // the previous script is dropped even when this one fails. An empty text is a script
    // without procedures.
    bool load(const QString &source);
    bool runMain();

    // Runs an event handler bound by name, with the firing object as its Sender. A name
    // the script does not declare is no error (templates bind handlers they never wrote):
    // the call does nothing and returns true.
    bool callProcedure(const QString &name, const Value &sender = Value::nil());
    bool hasProcedure(const QString &name) const;

    // Evaluates one expression (a memo's "[...]" part) with the script's globals in sight.
    std::optional<Value> evaluate(const QString &expression);
    std::optional<Value> evaluate(const Expression &parsed);

    // A global variable of the script, for the report around it; nullopt when there is none.
    std::optional<Value> global(const QString &name) const;

    const std::optional<ScriptError> &error() const { return m_error; }

    RunBudget &budget() { return *m_budget; }
    // The budget of the run this engine is part of; not owned, it must outlive the runs.
    void setBudget(RunBudget &budget) { m_budget = &budget; }
    const FormatSettings &formatSettings() const { return m_settings; }
    void setFormatSettings(const FormatSettings &settings) { m_settings = settings; }

private:
    template<typename Work> bool guarded(Work &&work);

    ScriptHost &m_host;
    FormatSettings m_settings;
    RunBudget m_ownBudget;
    RunBudget *m_budget = &m_ownBudget;
    std::unique_ptr<Interpreter> m_interpreter;
    std::optional<ScriptError> m_error;
};

} // namespace report
