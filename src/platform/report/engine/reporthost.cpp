#include "reporthost.h"

#include "memberaccess.h"
#include "pagecount.h"
#include "reportdatasource.h"
#include "reporterror.h"
#include "units.h"
#include "valuetext.h"

#include <QDateTime>

#include <algorithm>

namespace report {

namespace {

// A dialog page or one of its controls: its values live in the host, so that a run without
// windows reads the stored ones and a shown window its live ones.
class DialogObject : public ScriptObject {
public:
    DialogObject(ReportHost &host, QString name)
        : m_host(host)
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        if (member::is(name, u"Name"))
            return Value(m_name);
        const QVariant value = m_host.controlValue(m_name, name);
        if (!value.isValid())
            return std::nullopt;
        if (value.typeId() == QMetaType::QStringList)
            return Value(value.toStringList().join(QStringLiteral("\r\n")));
        return Value::fromVariant(value);
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (!m_host.controlValue(m_name, name).isValid())
            return false;
        m_host.setControlValue(m_name, name, value.toVariant());
        return true;
    }

private:
    ReportHost &m_host;
    QString m_name;
};

// The script's Engine: where the builder is on the page.
class EngineObject : public ScriptObject {
public:
    explicit EngineObject(BuildState &state, bool doublePass)
        : m_state(state)
        , m_doublePass(doublePass)
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        if (member::is(name, u"CurY"))
            return Value(units::millimetresToPixels(m_state.curYMm));
        if (member::is(name, u"FreeSpace"))
            return Value(units::millimetresToPixels(m_state.freeSpaceMm));
        if (member::is(name, u"PageNo"))
            return Value(qint64(m_state.page));
        if (member::is(name, u"TotalPages"))
            return m_state.pageCount();
        if (member::is(name, u"FinalPass"))
            return Value(m_state.finalPass);
        if (member::is(name, u"DoublePass"))
            return Value(m_doublePass);
        if (member::is(name, u"NewPage")) {
            m_state.newPageRequested = true;
            return Value();
        }
        return std::nullopt;
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (!member::is(name, u"CurY"))
            return false;
        m_state.curYMm = units::pixelsToMillimetres(units::pixelsWithin(value.toFloat()));
        return true;
    }

private:
    BuildState &m_state;
    bool m_doublePass;
};

// TfrxMemoView, TfrxLineView...: a class whose Create(Band) makes an object on a band.
class ObjectClass : public ScriptObject {
public:
    ObjectClass(ReportHost &host, QString name)
        : m_host(host)
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        if (!member::is(name, u"Create"))
            return std::nullopt;
        const Value &owner = member::argument(arguments, 0, name);
        const auto band = viewOf(owner);
        if (!band || !isBandTag(band->element().tag()))
            throw ScriptError(QStringLiteral("%1.Create needs the band to put it on").arg(m_name));
        return Value(std::shared_ptr<ScriptObject>(m_host.makeObject(m_name, *band)));
    }

    bool set(const QString &, const QList<Value> &, const Value &) override { return false; }

private:
    ReportHost &m_host;
    QString m_name;
};

// The script's Report: its Engine and its variables.
class ReportScriptObject : public ScriptObject {
public:
    ReportScriptObject(ReportHost &host, std::shared_ptr<ScriptObject> engine)
        : m_host(host)
        , m_engine(std::move(engine))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        if (member::is(name, u"Engine"))
            return Value(m_engine);
        if (member::is(name, u"Variables")) {
            const QString variable = member::argument(arguments, 0, name).toStringValue();
            return m_host.reportVariable(variable).value_or(Value());
        }
        return std::nullopt;
    }

    bool set(const QString &name, const QList<Value> &arguments, const Value &value) override
    {
        if (!member::is(name, u"Variables"))
            return false;
        m_host.setReportVariable(member::argument(arguments, 0, name).toStringValue(), value);
        return true;
    }

private:
    ReportHost &m_host;
    std::shared_ptr<ScriptObject> m_engine;
};

} // namespace

Value BuildState::pageCount()
{
    if (pageCountPending) {
        if (markingPageCount) {
            ++pageCountMarksGiven;
            return Value(QString(pageCountMark));
        }
        pageCountReadEarly = true;
    }
    return Value(qint64(totalPages));
}

ReportHost::ReportHost(const ReportTemplate &reportTemplate, ConnectionProvider connection,
                       QHash<QString, ReportDataSource *> sources)
    : m_template(reportTemplate)
{
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        m_sources.insert(it.key().toLower(), it.value());
    for (const Query &query : reportTemplate.queries()) {
        auto object = std::make_shared<TemplateQuery>(query, connection);
        object->setExpressionEvaluator(
            [this](const QString &expression) { return evaluate(expression); });
        m_queryList << object;
        m_queries.insert(object->name().toLower(), object);
        m_queries.insert(object->userName().toLower(), object);
    }
    for (const DatasetReference &dataset : reportTemplate.datasets()) {
        if (!dataset.dataSet.isEmpty())
            m_datasetAliases.insert(dataset.dataSetName.toLower(), dataset.dataSet.toLower());
    }
    for (const auto &query : std::as_const(m_queryList)) {
        if (!query->masterName().isEmpty())
            query->setMaster(dataSource(query->masterName()));
    }
    for (const ReportPage &page : reportTemplate.reportPages()) {
        for (const Band &band : page.bands()) {
            view(band.element(), band.font());
            for (const ReportObject &object : band.objects())
                view(object.element(), object.font());
        }
    }
    m_engineObject = std::make_shared<EngineObject>(m_state, reportTemplate.isDoublePass());
    m_reportObject = std::make_shared<ReportScriptObject>(*this, m_engineObject);
    m_engine = std::make_unique<ScriptEngine>(*this);
    m_expander = std::make_unique<MemoTextExpander>(*m_engine);
}

ReportHost::~ReportHost()
{
    m_engine->budget().release(m_variablesHeld);
    // The script's globals may hold objects that refer back to this host.
    m_expander.reset();
    m_engine.reset();
}

ReportError ReportHost::scriptFailure() const
{
    return ReportError(m_engine->error() ? m_engine->error()->text()
                                         : QStringLiteral("The script failed"));
}

void ReportHost::start()
{
    if (!m_engine->load(m_template.scriptText()) || !m_engine->runMain())
        throw scriptFailure();
}

void ReportHost::runHandler(const QString &handler, const QString &sender)
{
    if (handler.isEmpty())
        return;
    const auto senderObject = findObject(sender);
    if (!m_engine->callProcedure(handler, senderObject ? Value(senderObject) : Value::nil()))
        throw scriptFailure();
}

void ReportHost::fire(const Element &element, QStringView event)
{
    const QString name = element.value(u"Name");
    naming(name, [&] { runHandler(eventHandler(element, event), name); });
}

QString ReportHost::expand(const QString &text, const MemoTextOptions &options)
{
    const auto expanded = m_expander->expand(text, options);
    if (!expanded)
        throw ReportError(m_expander->error() ? m_expander->error()->text()
                                              : QStringLiteral("A memo expression failed"));
    return *expanded;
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
    // Every field a memo prints asks for its source by name: the answer is kept, as the
    // sources do not change while the host lives.
    if (const auto found = m_sourcesByName.constFind(name); found != m_sourcesByName.cend())
        return *found;
    if (m_sourcesByName.size() >= maxSourceNames)
        m_sourcesByName.clear();
    return *m_sourcesByName.insert(name, findDataSource(name));
}

ReportDataSource *ReportHost::findDataSource(const QString &name) const
{
    const QString key = name.toLower();
    for (const QString &candidate : {key, m_datasetAliases.value(key)}) {
        if (candidate.isEmpty())
            continue;
        if (auto *source = m_sources.value(candidate))
            return source;
        if (auto query = m_queries.value(candidate))
            return query.get();
    }
    return nullptr;
}

void ReportHost::beginRun()
{
    m_runWarnings.clear();
    for (ReportDataSource *source : std::as_const(m_sources))
        source->beginRun();
    // Every query of the data page is open before the first band, also one that no band
    // walks: a title's [q."field"] reads it. Those the script opened keep their rows.
    for (const auto &query : std::as_const(m_queryList)) {
        if (!query->isOpen())
            query->open();
    }
}

void ReportHost::endRun()
{
    for (ReportDataSource *source : std::as_const(m_sources))
        source->endRun();
    for (const auto &query : std::as_const(m_queryList))
        query->close();
}

void ReportHost::warn(const QString &warning)
{
    // A file missing on every row names itself once; a different one on every row stops at
    // what anyone reads.
    constexpr qsizetype maxWarnings = 100;
    if (m_runWarnings.size() < maxWarnings && !m_runWarnings.contains(warning))
        m_runWarnings << warning;
}

std::shared_ptr<ViewObject> ReportHost::makeObject(const QString &className, ViewObject &band)
{
    // Made in a handler that runs for every row, objects would pile up without end.
    if (++m_madeObjects > maxMadeObjects)
        throw ScriptError(
            QStringLiteral("A report's script may make at most %1 objects").arg(maxMadeObjects),
            ScriptError::Kind::Limit);
    auto made = ViewObject::create(className, band);
    m_views.insert(&made->element(), made);
    return made;
}

ViewObject &ReportHost::view(const Element &element, const ReportFont &font)
{
    auto &slot = m_views[&element];
    if (!slot) {
        slot = std::make_shared<ViewObject>(element, font);
        const QString name = element.value(u"Name").toLower();
        if (!name.isEmpty() && !m_namedViews.contains(name))
            m_namedViews.insert(name, &element);
    }
    return *slot;
}

std::optional<DialogControl> ReportHost::findControl(const QString &name) const
{
    for (const DialogPage &page : m_template.dialogPages()) {
        if (auto control = page.findControl(name))
            return control;
    }
    return std::nullopt;
}

bool ReportHost::isDialogPage(const QString &name) const
{
    for (const DialogPage &page : m_template.dialogPages()) {
        if (page.name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant ReportHost::controlValue(const QString &control, const QString &property) const
{
    for (const DialogValues *dialog : m_liveDialogs) {
        const QVariant live = dialog->value(control, property);
        if (live.isValid())
            return live;
    }
    const QVariant changed = m_controlValues.value(control.toLower()).value(property.toLower());
    if (changed.isValid())
        return changed;
    if (const auto found = findControl(control))
        return found->storedValue(property);
    for (const DialogPage &page : m_template.dialogPages()) {
        if (page.name().compare(control, Qt::CaseInsensitive) != 0)
            continue;
        if (member::is(property, u"Caption"))
            return page.caption();
        if (member::is(property, u"ModalResult"))
            return int(ModalNone);
    }
    return {};
}

void ReportHost::setControlValue(const QString &control, const QString &property,
                                 const QVariant &value)
{
    m_controlValues[control.toLower()].insert(property.toLower(), value);
    for (DialogValues *dialog : std::as_const(m_liveDialogs))
        dialog->setValue(control, property, value);
}

void ReportHost::addLiveDialog(DialogValues *values)
{
    m_liveDialogs << values;
}

std::shared_ptr<ScriptObject> ReportHost::findObject(const QString &name)
{
    const QString key = name.toLower();
    if (auto query = m_queries.value(key))
        return query;
    if (const Element *element = m_namedViews.value(key))
        return m_views.value(element);
    if (findControl(name) || isDialogPage(name))
        return std::make_shared<DialogObject>(*this, name);
    if (isObjectClass(name))
        return std::make_shared<ObjectClass>(*this, name);
    if (key == u"engine")
        return m_engineObject;
    if (key == u"report")
        return m_reportObject;
    return nullptr;
}

std::optional<Value> ReportHost::fieldValue(const QString &dataset, const QString &field)
{
    ReportDataSource *source = dataSource(dataset);
    if (!source || !source->hasField(field))
        return std::nullopt;
    return Value::fromVariant(source->value(field));
}

bool ReportHost::isSystemVariable(const QString &name)
{
    static const QStringView names[] = {u"page", u"page#", u"totalpages", u"totalpages#",
                                        u"line", u"line#", u"date",       u"time"};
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
    if (key == u"value" && m_state.memoValue)
        return *m_state.memoValue;
    if (key == u"date")
        return Value::dateTime(units::serialFromDateTime(m_state.started.date()));
    if (key == u"time")
        return Value::dateTime(
            units::serialFromDateTime(units::serialEpoch(), m_state.started.time()));
    return reportVariable(name);
}

bool ReportHost::countRow(const Band &dataBand, bool visible)
{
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
    if (!AggregateTotals::isAggregateName(function.lower))
        return std::nullopt;
    if (auto value = m_totals.value(m_state.band, call))
        return value;
    if (function.lower == u"min" || function.lower == u"max")
        return std::nullopt; // the standard functions of two values
    throw ScriptError(QStringLiteral("%1 totals the rows of a data band, and only in the text of "
                                     "a memo on a band")
                          .arg(function.text));
}

std::optional<Value> ReportHost::reportVariable(const QString &name)
{
    const QString key = name.toLower();
    if (m_variables.contains(key))
        return m_variables.value(key);
    for (const ReportVariable &variable : m_template.variables()) {
        if (variable.isCategory() || variable.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!variable.hasValue || variable.value.trimmed().isEmpty())
            return Value();
        if (m_evaluatingVariables.contains(key))
            throw ScriptError(QStringLiteral("Variable '%1' refers to itself").arg(name));
        m_evaluatingVariables.insert(key);
        const auto value = m_engine->evaluate(variable.value);
        m_evaluatingVariables.remove(key);
        if (!value)
            throw ScriptError(m_engine->error() ? m_engine->error()->message()
                                                : QStringLiteral("Variable '%1' failed").arg(name));
        return value;
    }
    return std::nullopt;
}

void ReportHost::setReportVariable(const QString &name, const Value &value)
{
    // A script may make variables by name without end: what they hold counts.
    const QString key = name.toLower();
    const qint64 keyBytes = key.size() * qint64(sizeof(QChar));
    const auto old = m_variables.constFind(key);
    const qint64 before = old == m_variables.cend() ? 0 : keyBytes + heldBytes(*old);
    const qint64 after = keyBytes + heldBytes(value);
    RunBudget &budget = m_engine->budget();
    budget.release(before);
    m_variablesHeld += after - before;
    m_variables.insert(key, value);
    if (!budget.hold(after))
        throw ScriptError(budget.message(), ScriptError::Kind::Limit);
}

} // namespace report
