/*
 * Implements the report host over one template: it builds the dialogs, views, data sources, script
 * engine, report variables and memo expander, then answers both the script's lookups (objects,
 * fields, variables, aggregates) and the page builder's calls by routing them to those parts. A
 * failure in the engine or the expander becomes a ReportError carrying the engine's error text, or
 * a fixed message when the engine has none. Members start up in their declaration order, and the
 * destructor ends the script-side parts in a set order.
 */
#include "reporthost_p.h"

#include "report/template/units.h"
#include "reporterror.h"

#include <algorithm>

namespace report {

// Members initialize in declaration order, so m_sources is built before m_engine. The evaluator
// lambda only stores `this` and must not be called until construction ends. The variables need the
// engine, and the Report object is made from the variables and the Engine object; both are
// declared before it.
ReportHost::ReportHost(const ReportTemplate &reportTemplate, ConnectionProvider connection,
                       QHash<QString, ReportDataSource *> sources)
    : m_template(reportTemplate)
    , m_dialogs(reportTemplate)
    , m_views(reportTemplate)
    , m_sources(reportTemplate, std::move(connection), std::move(sources),
                [this](const QString &expression) { return evaluate(expression); })
    , m_engine(std::make_unique<ScriptEngine>(*this))
    , m_variables(std::make_unique<ReportVariables>(reportTemplate, *m_engine))
    , m_expander(std::make_unique<MemoTextExpander>(*m_engine))
    , m_engineObject(makeEngineObject(m_state, reportTemplate.isDoublePass()))
    , m_reportObject(m_variables->makeReportObject(m_engineObject))
{
}

ReportHost::~ReportHost()
{
    // The script's globals may hold objects that refer back to this host; the variables
    // give their bytes back to the script's budget.
    m_expander.reset();
    // ReportVariables' destructor hands its held bytes back through the engine's budget, so it
    // must run while m_engine still exists.
    m_variables.reset();
    // Ending the engine here, before the implicit member teardown, drops the script's values while
    // the views, sources and dialogs they may point at are still alive.
    m_engine.reset();
}

// Returns the error rather than throwing it, so each caller writes `throw scriptFailure()` at the
// point of failure.
ReportError ReportHost::scriptFailure() const
{
    return ReportError(m_engine->error() ? m_engine->error()->text()
                                         : QStringLiteral("The script failed"));
}

void ReportHost::start()
{
    // runMain() is reached only when load() succeeded; either failure throws with the engine's
    // error.
    if (!m_engine->load(m_template.scriptText()) || !m_engine->runMain())
        throw scriptFailure();
}

void ReportHost::runHandler(const QString &handler, const QString &sender)
{
    // An event with no bound handler does nothing, so fire() can call this for every event.
    if (handler.isEmpty())
        return;
    // A sender name that matches no object passes nil to the handler instead of failing.
    const auto senderObject = findObject(sender);
    if (!m_engine->callProcedure(handler, senderObject ? Value(senderObject) : Value::nil()))
        throw scriptFailure();
}

void ReportHost::fire(const Element &element, QStringView event)
{
    const QString name = element.value(u"Name");
    // When the handler fails, naming() prefixes the element's Name, giving "MasterData1: <engine
    // text>"; an unnamed element leaves the message unchanged.
    naming(name, [&] { runHandler(eventHandler(element, event), name); });
}

QString ReportHost::expand(const QString &text, const MemoTextOptions &options)
{
    // The expander signals failure with nullopt, not by throwing.
    const auto expanded = m_expander->expand(text, options);
    if (!expanded)
        throw ReportError(m_expander->error() ? m_expander->error()->text()
                                              : QStringLiteral("A memo expression failed"));
    return *expanded;
}

const std::optional<Value> &ReportHost::lastExpandedValue() const
{
    return m_expander->lastValue();
}

Value ReportHost::evaluate(const QString &expression)
{
    const auto value = m_engine->evaluate(expression);
    if (!value)
        throw scriptFailure();
    return *value;
}

ReportDataSource *ReportHost::dataSource(const QString &name) const
{
    return m_sources.dataSource(name);
}

void ReportHost::beginRun()
{
    m_runWarnings.clear();
    m_sources.beginRun();
}

void ReportHost::endRun()
{
    m_sources.endRun();
}

void ReportHost::warn(const QString &warning)
{
    // A file missing on every row names itself once; a different one on every row stops at
    // what anyone reads.
    constexpr qsizetype maxWarnings = 100;
    // Once 100 distinct texts are kept, later new ones are dropped. beginRun() empties the list
    // for the next run.
    if (m_runWarnings.size() < maxWarnings && !m_runWarnings.contains(warning))
        m_runWarnings << warning;
}

ViewObject &ReportHost::view(const Element &element, const ReportFont &font)
{
    return m_views.view(element, font);
}

std::shared_ptr<ScriptObject> ReportHost::findObject(const QString &name)
{
    // Queries are tried first, so a query named "Engine" shadows the Engine object. Engine and
    // Report come last and match in any case.
    if (auto query = m_sources.query(name))
        return query;
    if (auto view = m_views.named(name))
        return view;
    if (auto dialog = m_dialogs.scriptObject(name))
        return dialog;
    if (auto objectClass = m_views.classObject(name))
        return objectClass;
    if (name.compare(u"Engine", Qt::CaseInsensitive) == 0)
        return m_engineObject;
    if (name.compare(u"Report", Qt::CaseInsensitive) == 0)
        return m_reportObject;
    return nullptr;
}

std::optional<Value> ReportHost::fieldValue(const QString &dataset, const QString &field)
{
    return m_sources.fieldValue(dataset, field);
}

bool ReportHost::isSystemVariable(const QString &name)
{
    static const QStringView names[] = {u"page", u"page#", u"totalpages", u"totalpages#",
                                        u"line", u"line#", u"date",       u"time"};
    // The name is lower-cased to match the list. "value" is absent even though variable() answers
    // it while a memo is printing.
    return std::ranges::find(names, name.toLower()) != std::end(names);
}

std::optional<Value> ReportHost::variable(const QString &name)
{
    const QString key = name.toLower();
    if (key == u"page" || key == u"page#")
        return Value(qint64(m_state.page));
    if (key == u"totalpages" || key == u"totalpages#")
        return m_state.pageCount();
    if (key == u"line" || key == u"line#")
        return Value(qint64(m_state.line));
    // Value is a system variable only while a memo's value is set; otherwise the name falls
    // through to the report variables.
    if (key == u"value" && m_state.memoValue)
        return *m_state.memoValue;
    // Date and Time both come from m_state.started, so they stay fixed for the run. Time is the
    // start time placed on the serial epoch's date.
    if (key == u"date")
        return Value::dateTime(units::serialFromDateTime(m_state.started.date()));
    if (key == u"time")
        return Value::dateTime(
            units::serialFromDateTime(units::serialEpoch(), m_state.started.time()));
    return m_variables->value(name);
}

bool ReportHost::countRow(const Band &dataBand, bool visible)
{
    // Evaluates a parsed Expression and throws on failure in the same way as evaluate().
    return m_totals.addRow(dataBand.element(), visible, [this](const Expression &expression) {
        const auto value = m_engine->evaluate(expression);
        if (!value)
            throw scriptFailure();
        return *value;
    });
}

std::optional<Value> ReportHost::aggregate(const Expression &call)
{
    const Name &function = call.base->name;
    // A non-aggregate name returns nullopt so the engine handles the call as an ordinary function.
    if (!AggregateTotals::isAggregateName(function.lower))
        return std::nullopt;
    if (auto value = m_totals.value(m_state.band, call))
        return value;
    // Min and Max with no band total fall back to the two-value standard functions. Any other
    // aggregate outside a band memo (Sum in a title, for example) throws.
    if (function.lower == u"min" || function.lower == u"max")
        return std::nullopt; // the standard functions of two values
    throw ScriptError(QStringLiteral("%1 totals the rows of a data band, and only in the text of "
                                     "a memo on a band")
                          .arg(function.text));
}

} // namespace report
