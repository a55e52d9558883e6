#pragma once

#include "aggregatetotals_p.h"
#include "buildhost_p.h"
#include "buildstate_p.h"
#include "dialogstate_p.h"
#include "objectviews_p.h"
#include "report/script/memotext.h"
#include "report/script/scriptengine.h"
#include "report/script/scripthost.h"
#include "report/template/reporttemplate.h"
#include "reporterror.h"
#include "reportsources_p.h"
#include "reportvariables_p.h"

#include <QHash>

#include <memory>
#include <optional>

namespace report {

class ReportDataSource;

// A report's run over one template: the script engine and the memo expander, which live from
// the main block through the dialogs to the last page, and what the script sees through them
// (ScriptHost): the data (ReportSources), the report objects and bands (ObjectViews), the
// dialog pages and controls (DialogState), the Engine and Report objects and the report
// variables (ReportVariables), and the system variables (Page, Page#, TotalPages#, Line,
// Date, Time). It is the page builder's BuildHost as well. The template and the sources must
// outlive it.
class ReportHost : public ScriptHost, public BuildHost {
public:
    ReportHost(const ReportTemplate &reportTemplate, ConnectionProvider connection,
               QHash<QString, ReportDataSource *> sources);
    ~ReportHost() override;
    ReportHost(const ReportHost &) = delete;
    ReportHost &operator=(const ReportHost &) = delete;

    // Whether a name, in any case, is one of the system variables variable() answers.
    static bool isSystemVariable(const QString &name);

    // The run's budget, for the script and the report variables; it must outlive the host.
    void setBudget(RunBudget &budget) { m_engine->setBudget(budget); }
    // Loads the template's script and runs its main block; throws ReportError.
    void start();
    // Runs a handler the template binds to an event of `sender`; throws ReportError when the
    // script fails.
    void runHandler(const QString &handler, const QString &sender);
    const QStringList &runWarnings() const { return m_runWarnings; }
    DialogState &dialogs() { return m_dialogs; }

    // BuildHost
    const ReportTemplate &reportTemplate() const override { return m_template; }
    void fire(const Element &element, QStringView event) override;
    QString expand(const QString &text, const MemoTextOptions &options) override;
    const std::optional<Value> &lastExpandedValue() const override;
    Value evaluate(const QString &expression) override;
    const FormatSettings &formatSettings() const override { return m_engine->formatSettings(); }
    ReportDataSource *dataSource(const QString &name) const override;
    void beginRun() override;
    void endRun() override;
    void warn(const QString &warning) override;
    using BuildHost::view;
    ViewObject &view(const Element &element, const ReportFont &font) override;
    ViewObject *findView(const Element &element) override { return m_views.find(element); }
    BuildState &buildState() override { return m_state; }
    AggregateTotals &totals() override { return m_totals; }
    bool countRow(const Band &dataBand, bool visible) override;

    // ScriptHost
    std::shared_ptr<ScriptObject> findObject(const QString &name) override;
    std::optional<Value> fieldValue(const QString &dataset, const QString &field) override;
    std::optional<Value> variable(const QString &name) override;
    std::optional<Value> aggregate(const Expression &call) override;
    bool isClassName(const QString &name) override { return isComponentClass(name); }

private:
    ReportError scriptFailure() const;

    const ReportTemplate &m_template;
    BuildState m_state;
    AggregateTotals m_totals;
    DialogState m_dialogs;
    ObjectViews m_views;
    ReportSources m_sources;
    QStringList m_runWarnings;
    // The script's values may refer to the objects above: the destructor ends the script
    // first.
    std::unique_ptr<ScriptEngine> m_engine;
    std::unique_ptr<ReportVariables> m_variables;
    std::unique_ptr<MemoTextExpander> m_expander;
    std::shared_ptr<ScriptObject> m_engineObject;
    std::shared_ptr<ScriptObject> m_reportObject;
};

} // namespace report
