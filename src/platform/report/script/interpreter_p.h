#pragma once

#include "ast.h"
#include "formatsettings.h"
#include "runbudget.h"
#include "scripthost.h"

#include <QHash>

#include <deque>
#include <functional>

namespace report {

// Walks a parsed program. Errors are thrown as ScriptError, located at the innermost
// statement and procedure; ScriptEngine catches them at its boundary.
class Interpreter {
public:
    Interpreter(std::unique_ptr<Program> program, ScriptHost &host, const FormatSettings &settings);

    // Every entry is a run that spends from the budget given (steps, and the memory the
    // script's variables hold); a run within another spends from the outer one's.
    void initialiseGlobals(RunBudget &budget);
    void runMain(RunBudget &budget);
    void callEvent(const QString &name, const Value &sender, RunBudget &budget);
    Value evaluateExpression(const Expression &expression, RunBudget &budget);

    bool hasRoutine(const QString &name) const;
    bool isRunning() const;
    std::optional<Value> global(const QString &name) const;

private:
    enum class Flow { Normal, Break, Continue, Exit };

    struct Variable {
        Value value;
        QString type;        // lower case; empty: any value
        QString elementType; // of an array
        bool constant = false;
    };
    using Scope = QHash<QString, Variable>;
    struct Frame {
        const Routine *routine; // null: an expression's frame, which sees the globals
        Scope locals;
    };
    struct FramePopper;
    class DepthGuard;
    class Run;

    void step(qint64 count = 1);
    Value charged(Value built);
    // Text and arrays a script builds: once enough has been built since the last look, what
    // the variables hold is measured against the budget.
    void built(qint64 bytes);
    qint64 heldByVariables(qint64 enough) const;
    QString procedureName() const;

    // Runs work, placing an error it raises at the line unless a deeper statement did.
    template<typename Work> void atLine(int line, Work &&work);
    void declareConstants(const std::vector<ConstantDeclaration> &constants, Scope &scope);
    void declareVariables(const std::vector<VariableDeclaration> &variables, Scope &scope);
    Variable newVariable(const TypeSpec &type, const Expression *initial);
    Value defaultValue(const QString &type) const;
    Value coerce(const Value &value, const QString &type);

    Flow execute(const Statement &statement);
    Flow executeList(const std::vector<StatementPtr> &statements);
    Flow executeFor(const Statement &statement);
    Flow executeWhile(const Statement &statement);
    Flow executeRepeat(const Statement &statement);
    Flow executeCase(const Statement &statement);
    Flow executeTry(const Statement &statement);
    Flow executeWith(const Statement &statement);
    void executeCall(const Expression &target);

    Value evaluate(const Expression &expression);
    Value evaluateName(const Name &name);
    Value evaluateMember(const Expression &expression);
    Value evaluateIndex(const Expression &expression);
    Value evaluateCall(const Expression &expression);
    Value evaluateBinary(const Expression &expression);
    bool setContains(const Expression &set, const Value &value);
    bool isMember(const Value &value, const Value &set);
    QList<Value> evaluateArguments(const std::vector<ExpressionPtr> &arguments);
    std::shared_ptr<ScriptObject> objectOf(const Expression &expression);

    // A member of the objects of the `with` statements around the running statement,
    // innermost first; a routine called from within one does not see them.
    std::optional<Value> withMember(const Name &name, const QList<Value> &arguments);
    bool setWithMember(const Name &name, const Value &value);
    bool insideWith() const;

    Value callNamed(const Name &name, const std::vector<ExpressionPtr> &arguments);
    Value callRoutine(const Routine &routine, const std::vector<ExpressionPtr> &arguments);
    Value invokeRoutine(const Routine &routine, QList<Value> &arguments);
    Value callBuiltin(const Name &name, const struct Builtin &builtin,
                      const std::vector<ExpressionPtr> &arguments);
    QList<Value> evaluateReferenceArguments(const std::vector<ExpressionPtr> &arguments,
                                            const std::function<bool(int)> &byReference);
    void writeBack(const std::vector<ExpressionPtr> &arguments, const QList<Value> &values,
                   const std::function<bool(int)> &byReference);

    void assign(const Expression &target, const Value &value);
    void setVariable(const Name &name, const Value &value);
    Variable *findVariable(const QString &lowerName);
    // The variable an assignment to `name` writes: a local or global, or inside a function
    // its own name for its result. Null when there is none (an engine's value, a typo).
    Variable *assignableVariable(const Name &name);
    const Routine *findRoutine(const QString &lowerName) const;

    std::unique_ptr<Program> m_program;
    ScriptHost &m_host;
    const FormatSettings &m_settings;
    Scope m_globals;
    std::deque<Frame> m_frames;
    struct WithObject {
        std::shared_ptr<ScriptObject> object;
        size_t frameDepth; // the frames under way when its statement started
    };
    std::vector<WithObject> m_withObjects;
    RunBudget *m_budget = nullptr; // the outermost run's
    qint64 m_builtSinceMeasured = 0;
    int m_depth = 0;
    int m_runs = 0; // runs under way, one within another
};

} // namespace report
