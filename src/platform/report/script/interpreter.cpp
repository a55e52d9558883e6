/*
 * Runs a parsed Program by walking its tree: statements return a Flow that carries break, continue
 * and exit up to the loop or call that consumes them, and expressions evaluate recursively into
 * Values. Variables live in a global Scope and in a deque of Frames, one per call, and a name is
 * looked up in the innermost frame and then in the globals. The host supplies fields, report
 * variables, totals, functions and objects, and with-statements put objects ahead of names. Steps,
 * nesting, call depth and held memory draw on a shared RunBudget; a breach throws a Limit error
 * that script try blocks do not catch.
 */
#include "interpreter_p.h"

#include "builtins_p.h"
#include "datetime_p.h"
#include "scriptengine.h"
#include "scripterror.h"
#include "valuetext.h"

#include <QScopeGuard>
#include <QSet>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Statements and expressions within each other, calls included: bounds the C++ stack the
// interpreter uses whatever the script does.
constexpr int maxDepth = 2000;
// The most elements a static array may hold.
constexpr qint64 maxArrayLength = 100'000;
// Building strings and arrays is work the step limit counts too: one step for so many
// characters or elements, so that a loop of a few steps cannot copy gigabytes.
constexpr int charactersPerStep = 4096;
// With these values a 10 000-character string costs 2 steps and a 100-element array costs 6;
// anything below one unit costs none.
constexpr int elementsPerStep = 16;
// Built bytes between two measurements of what the variables hold: measuring walks them all.
constexpr qint64 bytesBetweenMeasurements = 16 * 1024 * 1024;

// Type names are compared in lower case, as Name.lower gives them; these sets decide both a
// variable's default value and how coerce converts into it.
const QSet<QString> integerTypes = {u"integer"_s,  u"int64"_s,    u"longint"_s,
                                    u"cardinal"_s, u"longword"_s, u"word"_s,
                                    u"byte"_s,     u"smallint"_s, u"shortint"_s};
const QSet<QString> floatTypes = {u"extended"_s, u"double"_s, u"real"_s, u"single"_s,
                                  u"currency"_s};
// All three hold a date-time Value of the whole serial, so TDate and TTime keep both the day part
// and the fraction.
const QSet<QString> dateTimeTypes = {u"tdatetime"_s, u"tdate"_s, u"ttime"_s};
// The classes every host object is, as scripts declare and cast them.
const QSet<QString> baseClasses = {u"tobject"_s, u"tpersistent"_s, u"tcomponent"_s};
const QSet<QString> stringTypes = {u"string"_s,        u"ansistring"_s,  u"widestring"_s,
                                   u"unicodestring"_s, u"shortstring"_s, u"char"_s,
                                   u"ansichar"_s,      u"widechar"_s};

// Only these kinds can be written back by assign; a literal or a call passed to a var parameter is
// rejected before the call is made.
bool isAssignable(const Expression &expression)
{
    return expression.kind == Expression::Kind::Name ||
           expression.kind == Expression::Kind::Member ||
           expression.kind == Expression::Kind::Index;
}

// Marked noreturn so that a function whose last statement is fail needs no return after it.
[[noreturn]] void fail(const QString &message)
{
    throw ScriptError(message);
}

} // namespace

// Pops the innermost frame when it goes out of scope, so a call's or an expression's frame is
// removed even when the body throws. It has to be created right after the push it undoes.
struct Interpreter::FramePopper {
    std::deque<Frame> &frames;
    ~FramePopper() { frames.pop_back(); }
};

// Counts one level for each statement and expression in progress, recursion included; the counter
// is lowered again before the throw so that the refused level is not left counted.
class Interpreter::DepthGuard {
public:
    explicit DepthGuard(Interpreter &interpreter)
        : m_interpreter(interpreter)
    {
        if (++m_interpreter.m_depth > maxDepth) {
            --m_interpreter.m_depth;
            throw ScriptError(u"Script nested too deep"_s, ScriptError::Kind::Limit);
        }
    }
    ~DepthGuard() { --m_interpreter.m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    Interpreter &m_interpreter;
};

Interpreter::Interpreter(std::unique_ptr<Program> program, ScriptHost &host,
                         const FormatSettings &settings)
    : m_program(std::move(program))
    , m_host(host)
    , m_settings(settings)
{
}

// ---- runs ----

// A run may start within another: a host object the script calls prints a band whose
// handler runs, or expands a memo. The inner run goes on from the outer one's frames, depth
// and budget; only the outermost starts them afresh.
class Interpreter::Run {
public:
    // m_runs counts the runs in progress. Only when it rises from 0 are the budget, depth, frames
    // and with-objects reset; an inner run keeps the outer run's budget pointer even if it is
    // given another budget. Globals are never reset here.
    Run(Interpreter &interpreter, RunBudget &budget)
        : m_interpreter(interpreter)
    {
        if (interpreter.m_runs++ == 0) {
            interpreter.m_budget = &budget;
            interpreter.m_depth = 0;
            interpreter.m_frames.clear();
            interpreter.m_withObjects.clear();
        }
    }
    // Only the count is undone; the next outermost Run clears whatever else remains.
    ~Run() { --m_interpreter.m_runs; }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

private:
    Interpreter &m_interpreter;
};

// Each statement spends here, and charged adds more for large results; running out throws a Limit
// error carrying the budget's message.
void Interpreter::step(qint64 count)
{
    if (!m_budget->spendSteps(count))
        throw ScriptError(m_budget->message(), ScriptError::Kind::Limit);
}

// Bytes are only summed between measurements. After 16 MiB of built strings or arrays the
// variables are measured, and the budget sees what they hold, not what was ever built, so a loop
// that keeps replacing one 1 MB string finds about 1 MB held.
void Interpreter::built(qint64 bytes)
{
    m_builtSinceMeasured += bytes;
    if (m_builtSinceMeasured < bytesBetweenMeasurements)
        return;
    m_builtSinceMeasured = 0;
    if (!m_budget->setScriptHeld(heldByVariables(m_budget->limits().maxMemoryBytes)))
        throw ScriptError(m_budget->message(), ScriptError::Kind::Limit);
}

// Stops counting past `enough`: a measure only has to show that the budget is passed.
qint64 Interpreter::heldByVariables(qint64 enough) const
{
    // Walks the globals and then every frame from the outermost, returning as soon as the sum
    // passes `enough`; the result is exact only when it stays at or below that.
    qint64 bytes = 0;
    const auto add = [&](const Scope &scope) {
        for (const Variable &variable : scope) {
            bytes += heldBytes(variable.value);
            if (bytes > enough)
                return false;
        }
        return true;
    };
    if (!add(m_globals))
        return bytes;
    for (const Frame &frame : m_frames) {
        if (!add(frame.locals))
            return bytes;
    }
    return bytes;
}

QString Interpreter::procedureName() const
{
    // Empty at top level and in an expression's frame, whose routine is null; errors use it to say
    // where they happened.
    return m_frames.empty() || !m_frames.back().routine ? QString()
                                                        : m_frames.back().routine->name.text;
}

bool Interpreter::isRunning() const
{
    return m_runs > 0;
}

void Interpreter::initialiseGlobals(RunBudget &budget)
{
    // Rebuilds every global from the declarations in order, so a constant or initial value may use
    // anything declared before it; values left by an earlier run are lost.
    const Run run(*this, budget);
    m_globals.clear();
    declareConstants(m_program->constants, m_globals);
    declareVariables(m_program->variables, m_globals);
}

void Interpreter::runMain(RunBudget &budget)
{
    const Run run(*this, budget);
    // Uses the globals as initialiseGlobals left them; an Exit reaching here just ends the main
    // block.
    executeList(m_program->main);
}

void Interpreter::callEvent(const QString &name, const Value &sender, RunBudget &budget)
{
    const Run run(*this, budget);
    // A handler the script does not define is ignored. The sender is passed only when the handler
    // declares parameters, so a handler with two required parameters fails the argument count.
    const Routine *routine = findRoutine(name.toLower());
    if (!routine)
        return;
    QList<Value> arguments;
    if (!routine->parameters.empty())
        arguments.append(sender);
    invokeRoutine(*routine, arguments);
}

Value Interpreter::evaluateExpression(const Expression &expression, RunBudget &budget)
{
    // The empty frame also hides the with-objects of any handler running at the moment, because
    // they apply only at the frame depth where they were pushed.
    const Run run(*this, budget);
    // An expression sees the globals, also when a procedure's handler expands it.
    m_frames.push_back(Frame{nullptr, {}});
    const FramePopper popper{m_frames};
    try {
        return evaluate(expression);
    } catch (ScriptError &error) {
        error.locate(expression.line, QString());
        throw;
    }
}

bool Interpreter::hasRoutine(const QString &name) const
{
    return findRoutine(name.toLower()) != nullptr;
}

std::optional<Value> Interpreter::global(const QString &name) const
{
    // Reads a global by its case-insensitive name; the locals of routines are never visible here.
    const auto found = m_globals.constFind(name.toLower());
    if (found == m_globals.cend())
        return std::nullopt;
    return found->value;
}

// ---- declarations and types ----

void Interpreter::declareConstants(const std::vector<ConstantDeclaration> &constants, Scope &scope)
{
    for (const ConstantDeclaration &constant : constants) {
        atLine(constant.line, [&] {
            // Constants are variables flagged as constant, which setVariable and indexed
            // assignment refuse to change; having no type, their value is stored unconverted.
            scope.insert(constant.name.lower, Variable{evaluate(*constant.value), {}, {}, true});
        });
    }
}

void Interpreter::declareVariables(const std::vector<VariableDeclaration> &variables, Scope &scope)
{
    for (const VariableDeclaration &declaration : variables) {
        atLine(declaration.line, [&] {
            // Each name gets its own variable, and the type's bounds or initial value are
            // evaluated again for each, so var A, B: array[1..N] evaluates N twice.
            for (const Name &name : declaration.names)
                scope.insert(name.lower, newVariable(declaration.type, declaration.initial.get()));
        });
    }
}

template<typename Work> void Interpreter::atLine(int line, Work &&work)
{
    try {
        work();
    } catch (ScriptError &error) {
        // Adds the declaration's line and the current procedure name to any ScriptError before
        // passing it on.
        error.locate(line, procedureName());
        throw;
    }
}

Interpreter::Variable Interpreter::newVariable(const TypeSpec &type, const Expression *initial)
{
    Variable variable;
    // An array's elements all start as the element type's default, and the element type is kept to
    // coerce later stores; any initial value is not used. Bounds are inclusive: 1..10 holds 10
    // elements and costs no steps, while 100 000 elements cost 6250.
    if (type.isArray) {
        const qint64 low = evaluate(*type.low).toInteger();
        const qint64 high = evaluate(*type.high).toInteger();
        // The last test catches high - low wrapping to a negative number when the bounds are far
        // apart.
        if (high < low || high - low >= maxArrayLength || high - low < 0)
            fail(u"Invalid array bounds %1..%2"_s.arg(low).arg(high));
        variable.elementType = type.name.lower;
        step((high - low + 1) / elementsPerStep);
        variable.value = Value::array(
            low, QList<Value>(qsizetype(high - low + 1), defaultValue(variable.elementType)));
        return variable;
    }
    variable.type = type.name.lower;
    variable.value =
        initial ? coerce(evaluate(*initial), variable.type) : defaultValue(variable.type);
    return variable;
}

Value Interpreter::defaultValue(const QString &type) const
{
    if (integerTypes.contains(type))
        return qint64(0);
    if (floatTypes.contains(type))
        return 0.0;
    if (dateTimeTypes.contains(type))
        return Value::dateTime(0);
    if (stringTypes.contains(type))
        return QString();
    if (type == u"boolean"_s)
        return false;
    // Variant and an empty type start as the empty Value; any other unknown name is taken as an
    // object class.
    if (type == u"variant"_s || type.isEmpty())
        return {};
    return Value::nil(); // an object type: TfrxMemoView, TStringList...
}

// A value stored in a typed variable takes the variable's type, as a Variant does when
// assigned to one; what does not convert is an error.
Value Interpreter::coerce(const Value &value, const QString &type)
{
    // Charged for its elements, so copying a large array inside a loop spends steps and counts
    // toward memory; the target type is not checked for arrays.
    if (value.type() == Value::Type::Array)
        return charged(value.detached()); // a copy of every element
    const auto cannot = [&]() -> ScriptError {
        return ScriptError(u"Could not convert %1 to %2"_s.arg(value.typeName(), type));
    };
    // A string has to parse as a number, with the format settings for floats, or the conversion
    // fails; other values convert through toInteger or toFloat.
    if (integerTypes.contains(type)) {
        if (value.isString()) {
            if (const std::optional<qint64> number = textToInteger(value.toStringValue()))
                return *number;
            throw cannot();
        }
        return value.toInteger();
    }
    if (floatTypes.contains(type)) {
        if (value.isString()) {
            if (const auto number = textToFloat(value.toStringValue(), m_settings))
                return *number;
            throw cannot();
        }
        return value.toFloat();
    }
    if (dateTimeTypes.contains(type)) {
        // A string must follow the short date format, optionally with a time after a space; a
        // number is taken as the serial.
        if (value.isString()) {
            if (const auto serial = parseDateTime(value.toStringValue(), m_settings))
                return Value::dateTime(*serial);
            throw cannot();
        }
        return Value::dateTime(value.toFloat());
    }
    if (stringTypes.contains(type))
        return valueToText(value, m_settings);
    if (type == u"boolean"_s)
        return value.toBool();
    // Variant, object and unknown types keep the value unchanged.
    return value;
}

// ---- statements ----

Interpreter::Flow Interpreter::executeList(const std::vector<StatementPtr> &statements)
{
    // Stops at the first statement whose flow is not Normal and hands that flow up, so Break,
    // Continue and Exit leave every enclosing list until a loop or a routine call consumes them.
    for (const StatementPtr &statement : statements) {
        const Flow flow = execute(*statement);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(const Statement &statement)
{
    const DepthGuard guard(*this);
    try {
        // Inside the try, so a Limit from the step is also located at this statement.
        step();
        switch (statement.kind) {
        case Statement::Kind::Empty:
            return Flow::Normal;
        case Statement::Kind::Compound:
            return executeList(statement.body);
        case Statement::Kind::Assign: {
            const Value value = evaluate(*statement.value);
            assign(*statement.target, value);
            return Flow::Normal;
        }
        case Statement::Kind::Call:
            executeCall(*statement.target);
            return Flow::Normal;
        case Statement::Kind::If:
            if (evaluate(*statement.condition).toBool())
                return executeList(statement.body);
            return executeList(statement.elseBody);
        case Statement::Kind::For:
            return executeFor(statement);
        case Statement::Kind::While:
            return executeWhile(statement);
        case Statement::Kind::Repeat:
            return executeRepeat(statement);
        case Statement::Kind::Case:
            return executeCase(statement);
        case Statement::Kind::Break:
            return Flow::Break;
        case Statement::Kind::Continue:
            return Flow::Continue;
        case Statement::Kind::Exit:
            if (statement.value) // Exit(X) in a function: Result := X, then leave
                setVariable(Name{u"Result"_s, u"result"_s}, evaluate(*statement.value));
            return Flow::Exit;
        case Statement::Kind::Try:
            return executeTry(statement);
        case Statement::Kind::With:
            return executeWith(statement);
        }
    } catch (ScriptError &error) {
        error.locate(statement.line, procedureName());
        throw;
    } catch (const std::exception &exception) {
        // A host object failing in its own way: the script stops all the same.
        throw ScriptError(QString::fromLocal8Bit(exception.what()), ScriptError::Kind::Runtime,
                          statement.line);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeFor(const Statement &statement)
{
    if (!findVariable(statement.variable.lower))
        fail(u"Unknown variable '%1'"_s.arg(statement.variable.text));
    const qint64 first = evaluate(*statement.value).toInteger();
    const qint64 last = evaluate(*statement.limit).toInteger();
    // The limit is evaluated once, and for 3 to 1 the body does not run at all.
    if (statement.downTo ? first < last : first > last)
        return Flow::Normal;
    // The counter is set before each pass and compared with last after it, so it never steps past
    // last and cannot overflow at the ends of qint64. Changing the variable in the body does not
    // change the count, and Continue simply goes on to the next value.
    for (qint64 counter = first;; counter += statement.downTo ? -1 : 1) {
        setVariable(statement.variable, counter);
        const Flow flow = executeList(statement.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        if (counter == last)
            break;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeWhile(const Statement &statement)
{
    // The condition is evaluated before every pass; Continue just ends the current pass.
    while (evaluate(*statement.condition).toBool()) {
        const Flow flow = executeList(statement.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeRepeat(const Statement &statement)
{
    // The body runs at least once, and the loop ends when the condition becomes true; Continue
    // goes straight to the condition.
    do {
        const Flow flow = executeList(statement.body);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    } while (!evaluate(*statement.condition).toBool());
    return Flow::Normal;
}

Interpreter::Flow Interpreter::executeCase(const Statement &statement)
{
    // Branches and labels are tried in order, each evaluated only until one matches, so
    // overlapping labels pick the first branch. Ranges include both ends, a match runs that
    // branch's single statement, and no match runs the else list, which may be empty.
    const Value selector = evaluate(*statement.value);
    for (const CaseBranch &branch : statement.branches) {
        for (size_t i = 0; i < branch.labels.size(); ++i) {
            const Value low = evaluate(*branch.labels[i]);
            const bool matches =
                branch.upperBounds[i]
                    ? compareValues(low, selector) <= 0 &&
                          compareValues(selector, evaluate(*branch.upperBounds[i])) <= 0
                    : compareValues(low, selector) == 0;
            if (matches)
                return execute(*branch.body);
        }
    }
    return executeList(statement.elseBody);
}

Interpreter::Flow Interpreter::executeTry(const Statement &statement)
{
    // Without finally, the else body is the except part: any error except a limit ends the body
    // and runs it. Host exceptions arrive here already turned into ScriptErrors by execute.
    if (!statement.hasFinally) {
        try {
            return executeList(statement.body);
        } catch (const ScriptError &error) {
            if (error.kind() == ScriptError::Kind::Limit)
                throw;
            return executeList(statement.elseBody);
        }
    }
    // After a normal end the finally body still runs, and a Break, Continue or Exit from it wins
    // over the body's own flow.
    Flow flow;
    try {
        flow = executeList(statement.body);
    } catch (const ScriptError &error) {
        // After a limit the run must end now: the finally part would only meet it again.
        if (error.kind() != ScriptError::Kind::Limit)
            executeList(statement.finallyBody);
        throw;
    }
    const Flow finalFlow = executeList(statement.finallyBody);
    return finalFlow != Flow::Normal ? finalFlow : flow;
}

Interpreter::Flow Interpreter::executeWith(const Statement &statement)
{
    // Each subject is evaluated once, on entry, and recorded with the current frame depth; later
    // subjects are searched first, so in with A, B do a member both have goes to B.
    const size_t outer = m_withObjects.size();
    // Left as they were however the body ends, an error included.
    const auto restore = qScopeGuard([&] { m_withObjects.resize(outer); });
    for (const ExpressionPtr &subject : statement.subjects)
        m_withObjects.push_back({objectOf(*subject), m_frames.size()});
    return executeList(statement.body);
}

bool Interpreter::insideWith() const
{
    // Only with-objects pushed in the current frame count: a routine called from a with body does
    // not see them, because its own frame changes the depth.
    return !m_withObjects.empty() && m_withObjects.back().frameDepth == m_frames.size();
}

std::optional<Value> Interpreter::withMember(const Name &name, const QList<Value> &arguments)
{
    // Searches from the innermost with-object outwards and stops at the first one pushed in an
    // outer frame.
    for (auto it = m_withObjects.rbegin();
         it != m_withObjects.rend() && it->frameDepth == m_frames.size(); ++it) {
        if (std::optional<Value> value = it->object->get(name.text, arguments))
            return value;
    }
    return std::nullopt;
}

bool Interpreter::setWithMember(const Name &name, const Value &value)
{
    // The first object that accepts the member, innermost first, takes the value; false leaves the
    // name to an ordinary variable.
    for (auto it = m_withObjects.rbegin();
         it != m_withObjects.rend() && it->frameDepth == m_frames.size(); ++it) {
        if (it->object->set(name.text, {}, value))
            return true;
    }
    return false;
}

void Interpreter::executeCall(const Expression &target)
{
    // A bare name used as a statement is tried as a with-member first; any other target, such as a
    // call with brackets or a member, is evaluated and its value dropped.
    if (target.kind == Expression::Kind::Name) {
        if (insideWith() && withMember(target.name, {}))
            return; // a method of the object: Close, Open, Clear

        // A procedure called without brackets; a variable standing alone is not a statement.
        if (findVariable(target.name.lower))
            fail(u"'%1' is not a procedure"_s.arg(target.name.text));
        callNamed(target.name, {});
        return;
    }
    evaluate(target);
}

// ---- expressions ----

Value Interpreter::evaluate(const Expression &expression)
{
    const DepthGuard guard(*this);
    switch (expression.kind) {
    case Expression::Kind::Literal:
        return expression.value;
    case Expression::Kind::Name:
        return evaluateName(expression.name);
    case Expression::Kind::DataField:
        // Data fields and report variables come only from the host; a missing one is an error, not
        // Null.
        if (auto value = m_host.fieldValue(expression.name.text, expression.field))
            return *value;
        fail(u"Unknown data field %1.\"%2\""_s.arg(expression.name.text, expression.field));
    case Expression::Kind::Variable:
        if (auto value = m_host.variable(expression.name.text))
            return *value;
        fail(u"Unknown variable <%1>"_s.arg(expression.name.text));
    case Expression::Kind::Member:
        return evaluateMember(expression);
    case Expression::Kind::Call:
        // Calls and binary operators may build new strings or arrays, so their results are
        // charged; names and members hand back values already held.
        return charged(evaluateCall(expression));
    case Expression::Kind::Index:
        return evaluateIndex(expression);
    case Expression::Kind::Unary:
        return applyUnary(expression.op, evaluate(*expression.base));
    case Expression::Kind::Binary:
        return charged(evaluateBinary(expression));
    // A set outside 'in' becomes an array of its elements starting at index 0; ranges are only
    // evaluated by setContains.
    case Expression::Kind::Set: {
        for (const ExpressionPtr &upper : expression.upperBounds) {
            if (upper)
                fail(u"A range is only allowed in a set after 'in'"_s);
        }
        return Value::array(0, evaluateArguments(expression.arguments));
    }
    }
    return {};
}

// Returns its argument after paying for it: a step per 4096 characters or 16 elements, and the
// bytes go to built's memory check.
Value Interpreter::charged(Value built)
{
    if (built.isString()) {
        const qsizetype characters = built.toStringValue().size();
        step(characters / charactersPerStep);
        this->built(characters * qint64(sizeof(QChar)));
    } else if (built.type() == Value::Type::Array) {
        const qsizetype elements = built.toArray().items.size();
        step(elements / elementsPerStep);
        this->built(elements * qint64(sizeof(Value)));
    }
    return built;
}

// A bare name: a variable, a constant, a function without arguments, a report or system
// variable, or a named object, in that order.
Value Interpreter::evaluateName(const Name &name)
{
    // With-objects are asked first, so a member of the object hides a variable of the same name.
    if (insideWith()) {
        if (std::optional<Value> member = withMember(name, {}))
            return *member;
    }
    if (const Variable *variable = findVariable(name.lower))
        return variable->value;
    if (std::optional<Value> constant = builtinConstant(name.lower))
        return *constant;
    // A routine named alone is called with no arguments, which fails when it requires some.
    if (const Routine *routine = findRoutine(name.lower))
        return callRoutine(*routine, {});
    if (std::optional<Value> value = m_host.variable(name.text))
        return *value;
    // Only standard functions that accept no arguments are called here; others fall through to the
    // host's objects and then to the error.
    if (const Builtin *builtin = findBuiltin(name.lower); builtin && builtin->minArguments == 0)
        return callBuiltin(name, *builtin, {});
    if (std::shared_ptr<ScriptObject> object = m_host.findObject(name.text))
        return Value(std::move(object));
    fail(u"Unknown identifier '%1'"_s.arg(name.text));
}

std::shared_ptr<ScriptObject> Interpreter::objectOf(const Expression &expression)
{
    const Value value = evaluate(expression);
    // Any Value that is not an object fails here with its type name.
    if (value.type() != Value::Type::Object)
        fail(u"%1 has no members"_s.arg(value.typeName()));
    return value.toObject();
}

Value Interpreter::evaluateMember(const Expression &expression)
{
    const std::shared_ptr<ScriptObject> object = objectOf(*expression.base);
    // The object decides whether the name is a property or a method without arguments; nullopt
    // means it has no such member.
    if (std::optional<Value> value = object->get(expression.name.text, {}))
        return *value;
    fail(u"Unknown member '%1'"_s.arg(expression.name.text));
}

Value Interpreter::evaluateIndex(const Expression &expression)
{
    const Expression &base = *expression.base;
    // Obj.Items[i] goes to the object as a member with arguments; any other base allows one index,
    // into an array by its own bounds or into a string.
    if (base.kind == Expression::Kind::Member) {
        const std::shared_ptr<ScriptObject> object = objectOf(*base.base);
        const QList<Value> arguments = evaluateArguments(expression.arguments);
        if (std::optional<Value> value = object->get(base.name.text, arguments))
            return *value;
        fail(u"Unknown member '%1'"_s.arg(base.name.text));
    }
    const Value container = evaluate(base);
    if (expression.arguments.size() != 1)
        fail(u"Only one index is supported"_s);
    const qint64 index = evaluate(*expression.arguments.front()).toInteger();
    if (container.type() == Value::Type::Array)
        return container.element(index);
    if (container.isString()) {
        const QString &text = container.toStringValue();
        // Strings are indexed from 1: with 'abc', index 1 gives 'a', and 0 or 4 fails.
        if (index < 1 || index > text.size())
            fail(u"String index %1 out of range"_s.arg(index));
        return QString(text.at(index - 1));
    }
    fail(u"%1 cannot be indexed"_s.arg(container.typeName()));
}

Value Interpreter::evaluateCall(const Expression &expression)
{
    const Expression &base = *expression.base;
    if (base.kind == Expression::Kind::Name) {
        // A script's own routine wins over the report's totals of the same name.
        if (!findRoutine(base.name.lower)) {
            // The host receives the unevaluated call expression; when it answers, the interpreter
            // never evaluates the arguments.
            if (std::optional<Value> total = m_host.aggregate(expression))
                return *total;
        }
        return callNamed(base.name, expression.arguments);
    }
    if (base.kind == Expression::Kind::Member) {
        const std::shared_ptr<ScriptObject> object = objectOf(*base.base);
        const QList<Value> arguments = evaluateArguments(expression.arguments);
        if (std::optional<Value> value = object->get(base.name.text, arguments))
            return *value;
        fail(u"Unknown method '%1'"_s.arg(base.name.text));
    }
    fail(u"This expression cannot be called"_s);
}

Value Interpreter::evaluateBinary(const Expression &expression)
{
    const Value left = evaluate(*expression.base);
    // A literal set on the right is tested element by element without being built, which is what
    // allows ranges there.
    if (expression.op == Operator::In) {
        if (expression.right->kind == Expression::Kind::Set)
            return setContains(*expression.right, left);
        return isMember(left, evaluate(*expression.right));
    }
    // Boolean and/or stop as soon as the left side decides, as Pascal does by default:
    // (Obj <> nil) and Obj.Visible.
    if (left.type() == Value::Type::Boolean) {
        if (expression.op == Operator::And && !left.toBool())
            return false;
        if (expression.op == Operator::Or && left.toBool())
            return true;
    }
    // Both sides are evaluated for any other left type, a number or nil on the left of and
    // included.
    return applyBinary(expression.op, left, evaluate(*expression.right));
}

// `in` a set held in a value: an array's items, or flags combined in an integer
// (fsBold in Memo1.Font.Style), as sets are integers to templates.
bool Interpreter::isMember(const Value &value, const Value &set)
{
    if (set.type() == Value::Type::Array) {
        const QList<Value> &items = set.toArray().items;
        return std::any_of(items.begin(), items.end(),
                           [&](const Value &item) { return compareValues(item, value) == 0; });
    }
    // Every bit of the value must be set: with set 5, both 1 and 4 are members, 2 is not, and 0
    // never is.
    if (set.type() == Value::Type::Integer && value.type() == Value::Type::Integer)
        return value.toInteger() != 0 && (set.toInteger() & value.toInteger()) == value.toInteger();
    fail(u"'in' needs a set, not %1"_s.arg(set.typeName()));
}

bool Interpreter::setContains(const Expression &set, const Value &value)
{
    // Elements are evaluated in order up to the first match; a range includes both ends.
    for (size_t i = 0; i < set.arguments.size(); ++i) {
        const Value element = evaluate(*set.arguments[i]);
        if (set.upperBounds[i]) {
            if (compareValues(element, value) <= 0 &&
                compareValues(value, evaluate(*set.upperBounds[i])) <= 0)
                return true;
        } else if (compareValues(element, value) == 0) {
            return true;
        }
    }
    return false;
}

QList<Value> Interpreter::evaluateArguments(const std::vector<ExpressionPtr> &arguments)
{
    QList<Value> values;
    values.reserve(qsizetype(arguments.size()));
    for (const ExpressionPtr &argument : arguments)
        values.append(evaluate(*argument));
    return values;
}

// ---- calls ----

// A call by name: a procedure of the script, a standard function, a function of the
// report, or a type cast. Only a real type casts: TfrxMemoView(Sender) passes its object
// through and TDateTime(x) converts as a variable of the type would; Tan(1) is no cast.
Value Interpreter::callNamed(const Name &name, const std::vector<ExpressionPtr> &arguments)
{
    // Script routines and standard functions receive the argument expressions, as their var
    // parameters are written back; the later cases work on evaluated values.
    if (const Routine *routine = findRoutine(name.lower))
        return callRoutine(*routine, arguments);
    if (const Builtin *builtin = findBuiltin(name.lower))
        return callBuiltin(name, *builtin, arguments);
    const QList<Value> values = evaluateArguments(arguments);
    // Within `with Memo1 do`, SetBounds(...) is the memo's; the script's and the standard
    // routines come first all the same, as their names are no object's.
    if (insideWith()) {
        if (std::optional<Value> member = withMember(name, values))
            return *member;
    }
    // The host's report functions are tried after the with-members and before any cast.
    if (std::optional<Value> value = m_host.callFunction(name.text, values))
        return *value;
    if (values.size() == 1) {
        if (dateTimeTypes.contains(name.lower))
            return coerce(values.front(), name.lower);
        if (baseClasses.contains(name.lower) || m_host.isClassName(name.text))
            return values.front();
    }
    fail(u"Unknown procedure or function '%1'"_s.arg(name.text));
}

Value Interpreter::callRoutine(const Routine &routine, const std::vector<ExpressionPtr> &arguments)
{
    const auto byReference = [&](int i) {
        return size_t(i) < routine.parameters.size() && routine.parameters[size_t(i)].byReference;
    };
    // Var arguments are checked, all arguments are evaluated, the routine may change the var ones
    // in the list, and writeBack then assigns them to the argument expressions, which are
    // evaluated again.
    QList<Value> values = evaluateReferenceArguments(arguments, byReference);
    const Value result = invokeRoutine(routine, values);
    writeBack(arguments, values, byReference);
    return result;
}

Value Interpreter::invokeRoutine(const Routine &routine, QList<Value> &arguments)
{
    const auto &parameters = routine.parameters;
    // Parameters before the first one with a default are required: with (A; B = 1), one or two
    // arguments are accepted.
    size_t required = 0;
    while (required < parameters.size() && !parameters[required].defaultValue)
        ++required;
    if (size_t(arguments.size()) < required || size_t(arguments.size()) > parameters.size())
        fail(u"Wrong number of arguments for '%1'"_s.arg(routine.name.text));
    // Frames are counted, expression frames included, so this bounds the depth of calls separately
    // from DepthGuard's depth of nesting.
    if (m_frames.size() >= size_t(ScriptEngine::maxCallDepth)) {
        throw ScriptError(
            u"Calls nested more than %1 deep: endless recursion?"_s.arg(ScriptEngine::maxCallDepth),
            ScriptError::Kind::Limit);
    }

    Frame frame{&routine, {}};
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter &parameter = parameters[i];
        // A missing argument takes its default, evaluated in the caller's frame because the new
        // frame is not pushed yet.
        const Value value = i < size_t(arguments.size()) ? arguments[qsizetype(i)]
                                                         : evaluate(*parameter.defaultValue);
        // Each parameter is coerced to its declared type and stored as an ordinary local, so
        // assigning to a value parameter changes only the callee's copy.
        frame.locals.insert(parameter.name.lower, Variable{coerce(value, parameter.type.name.lower),
                                                           parameter.type.name.lower,
                                                           {},
                                                           false});
    }
    if (routine.isFunction) {
        const QString type = routine.resultType.name.lower;
        // Result starts as the type's default, so a function that never assigns it returns 0, an
        // empty string or nil.
        frame.locals.insert(u"result"_s, Variable{defaultValue(type), type, {}, false});
    }
    m_frames.push_back(std::move(frame));
    const FramePopper popper{m_frames};

    // Declared after the push, so local initial values and array bounds can use the parameters.
    declareConstants(routine.constants, m_frames.back().locals);
    declareVariables(routine.variables, m_frames.back().locals);
    executeList(routine.body);

    const Scope &locals = m_frames.back().locals;
    // Copies the final values of var parameters into the argument list for writeBack; the frame is
    // still on the deque, since the popper runs only on return.
    for (size_t i = 0; i < size_t(arguments.size()); ++i) {
        if (parameters[i].byReference)
            arguments[qsizetype(i)] = locals.value(parameters[i].name.lower).value;
    }
    return routine.isFunction ? locals.value(u"result"_s).value : Value();
}

Value Interpreter::callBuiltin(const Name &name, const Builtin &builtin,
                               const std::vector<ExpressionPtr> &arguments)
{
    const int count = int(arguments.size());
    if (count < builtin.minArguments || count > builtin.maxArguments)
        fail(u"Wrong number of arguments for '%1'"_s.arg(name.text));
    const auto byReference = [&](int i) {
        // Bit i marks argument i as var: a mask of 1 makes only the first argument a var
        // parameter.
        return (builtin.referenceMask >> i) & 1u;
    };
    QList<Value> values = evaluateReferenceArguments(arguments, byReference);
    const Value result = builtin.function(values, m_settings);
    writeBack(arguments, values, byReference);
    return result;
}

QList<Value> Interpreter::evaluateReferenceArguments(const std::vector<ExpressionPtr> &arguments,
                                                     const std::function<bool(int)> &byReference)
{
    // Every var argument is checked before any argument is evaluated, and then all are evaluated
    // left to right.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Expression &argument = *arguments[i];
        // A name the script cannot assign (the engine's Page, Line, Date) is checked before
        // the call, so that nothing runs on a value that cannot be written back.
        if (byReference(int(i)) &&
            (!isAssignable(argument) ||
             (argument.kind == Expression::Kind::Name && !assignableVariable(argument.name))))
            fail(u"Argument %1 must be a variable"_s.arg(i + 1));
    }
    return evaluateArguments(arguments);
}

void Interpreter::writeBack(const std::vector<ExpressionPtr> &arguments, const QList<Value> &values,
                            const std::function<bool(int)> &byReference)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Var arguments are assigned back in order, so when two name the same variable the later
        // value is the one kept.
        if (byReference(int(i)))
            assign(*arguments[i], charged(values[qsizetype(i)])); // SetLength builds here
    }
}

// ---- assignment and look-up ----

void Interpreter::assign(const Expression &target, const Value &value)
{
    switch (target.kind) {
    case Expression::Kind::Name:
        // Within a with body a bare name is offered to the objects first.
        if (insideWith() && setWithMember(target.name, value))
            return;
        setVariable(target.name, value);
        return;
    case Expression::Kind::Member: {
        const std::shared_ptr<ScriptObject> object = objectOf(*target.base);
        if (!object->set(target.name.text, {}, value))
            fail(u"Cannot assign to '%1'"_s.arg(target.name.text));
        return;
    }
    case Expression::Kind::Index: {
        const Expression &base = *target.base;
        const QList<Value> arguments = evaluateArguments(target.arguments);
        if (base.kind == Expression::Kind::Member) {
            const std::shared_ptr<ScriptObject> object = objectOf(*base.base);
            if (!object->set(base.name.text, arguments, value))
                fail(u"Cannot assign to '%1'"_s.arg(base.name.text));
            return;
        }
        // Past this point only a plain variable with one index is assignable; A[i][j] or F(x)[i]
        // breaks out to the general error.
        if (base.kind != Expression::Kind::Name || arguments.size() != 1)
            break;
        const qint64 index = arguments.front().toInteger();
        Variable *variable = findVariable(base.name.lower);
        if (!variable)
            fail(u"Unknown variable '%1'"_s.arg(base.name.text));
        if (variable->constant)
            fail(u"Cannot assign to the constant '%1'"_s.arg(base.name.text));
        if (variable->value.type() == Value::Type::Array) {
            // The element is coerced to the array's element type before it is stored.
            variable->value.setElement(index, coerce(value, variable->elementType));
            return;
        }
        if (variable->value.isString()) {
            QString text = variable->value.toStringValue();
            const QString character = valueToText(value, m_settings);
            // Exactly one character replaces one, counted from 1, so S[2] := 'xy' fails as out of
            // range.
            if (index < 1 || index > text.size() || character.size() != 1)
                fail(u"String index %1 out of range"_s.arg(index));
            text[index - 1] = character.at(0);
            variable->value = text;
            return;
        }
        fail(u"'%1' cannot be indexed"_s.arg(base.name.text));
    }
    default:
        break;
    }
    fail(u"Cannot assign to this expression"_s);
}

void Interpreter::setVariable(const Name &name, const Value &value)
{
    // Goes through assignableVariable, so inside a function its own name stands for Result; the
    // stored value takes the variable's type through coerce.
    Variable *variable = assignableVariable(name);
    if (!variable)
        fail(u"Unknown variable '%1'"_s.arg(name.text));
    if (variable->constant)
        fail(u"Cannot assign to the constant '%1'"_s.arg(name.text));
    if (variable->value.type() == Value::Type::Array && value.type() != Value::Type::Array)
        fail(u"Cannot assign %1 to an array"_s.arg(value.typeName()));
    variable->value = coerce(value, variable->type);
}

Interpreter::Variable *Interpreter::findVariable(const QString &lowerName)
{
    // Only the innermost frame is searched before the globals, so a routine never sees its
    // caller's locals.
    if (!m_frames.empty()) {
        Scope &locals = m_frames.back().locals;
        if (auto found = locals.find(lowerName); found != locals.end())
            return &*found;
    }
    if (auto found = m_globals.find(lowerName); found != m_globals.end())
        return &*found;
    return nullptr;
}

Interpreter::Variable *Interpreter::assignableVariable(const Name &name)
{
    if (Variable *variable = findVariable(name.lower))
        return variable;
    // FunctionName := value sets the function's result; an expression's frame has no routine.
    const Routine *routine = m_frames.empty() ? nullptr : m_frames.back().routine;
    if (routine && routine->isFunction && name.lower == routine->name.lower)
        return findVariable(u"result"_s);
    return nullptr;
}

const Routine *Interpreter::findRoutine(const QString &lowerName) const
{
    // Routines are keyed by lower-case name, so every caller lowers the name first.
    const auto found = m_program->routines.constFind(lowerName);
    return found == m_program->routines.cend() ? nullptr : found->get();
}

} // namespace report
