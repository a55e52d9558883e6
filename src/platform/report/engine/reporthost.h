#pragma once

#include "aggregatetotals.h"
#include "appearance.h"
#include "dialogvalues.h"
#include "memotext.h"
#include "reporterror.h"
#include "reporttemplate.h"
#include "scriptengine.h"
#include "scripthost.h"
#include "templatequery.h"
#include "viewobject.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <memory>
#include <optional>

namespace report {

class ReportDataSource;

// Where the builder is, for the script's Engine object and the system variables.
struct BuildState {
    int page = 0;       // 1 for the first page
    int totalPages = 0; // known in the second pass of a two-pass build, 0 before
    int line = 0;       // the record number within the band being printed, from 1
    double curYMm = 0;  // the next band's top, from the paper's top edge
    double freeSpaceMm = 0;
    const Element *band = nullptr; // the band being laid out: the totals its memos show
    bool finalPass = true;
    // A build of one pass learns the page count at its end (see pagecount.h). Until then a
    // memo whose count is filled in later reads pageCountMark, and whatever else reads the
    // count makes the pass one to build again, counting the pages first.
    bool pageCountPending = false;
    bool markingPageCount = false; // a memo whose count is filled in later is being expanded
    qsizetype pageCountMarksGiven = 0;
    bool pageCountReadEarly = false;
    bool newPageRequested = false; // Engine.NewPage
    // Value: what the memo being printed shows, its last expression's value.
    std::optional<Value> memoValue;
    QDateTime started = QDateTime::currentDateTime(); // what Date and Time print

    // What TotalPages# and Engine.TotalPages read.
    Value pageCount();
};

// Everything a report's script sees, over one template: its queries (run on the host's
// connection), the data sources the application registered, report objects and bands,
// dialog pages and controls, the Engine and Report objects, the report variables and the
// system variables (Page, Page#, TotalPages#, Line, Date, Time). Owns the script engine and
// the memo expander, so that the script's globals live from the main block through the
// dialogs to the last page. The template and the sources must outlive it.
class ReportHost : public ScriptHost {
public:
    ReportHost(const ReportTemplate &reportTemplate, ConnectionProvider connection,
               QHash<QString, ReportDataSource *> sources);
    ~ReportHost() override;

    const ReportTemplate &reportTemplate() const { return m_template; }
    // Whether a name, in any case, is one of the system variables variable() answers.
    static bool isSystemVariable(const QString &name);

    // The run's budget, for the script and the report variables; it must outlive the host.
    void setBudget(RunBudget &budget) { m_engine->setBudget(budget); }
    // Loads the template's script and runs its main block; throws ReportError.
    void start();
    // Runs a handler the template binds to an event of `sender`; throws ReportError when the
    // script fails.
    void runHandler(const QString &handler, const QString &sender);
    // Runs the handler bound to `event` of an element (OnBeforePrint of a band or memo).
    void fire(const Element &element, QStringView event);
    // A memo's text with its expressions replaced; throws ReportError.
    QString expand(const QString &text, const MemoTextOptions &options);
    // The value of the last expression expand() evaluated.
    const std::optional<Value> &lastExpandedValue() const { return m_expander->lastValue(); }
    // A single expression's value (a group condition, a band filter); throws ReportError.
    Value evaluate(const QString &expression);

    // The source a band or expression names: a registered source, then a query by its
    // user name or name, through the template's dataset list when it maps names. Null when
    // there is none.
    ReportDataSource *dataSource(const QString &name) const;
    // Before the first band: the registered sources read where the caller is, and the
    // template's queries open in page order (those the script opened stay as they are).
    // Throws ScriptError when a query does not open.
    void beginRun();
    // Puts the registered sources back and closes the template's queries.
    void endRun();
    // What this run could not print (a picture file that is not there), for the user with the
    // template's warnings: each text once, and no more than a screen of them.
    void warn(const QString &warning);
    const QStringList &runWarnings() const { return m_runWarnings; }

    ViewObject &view(const Element &element, const ReportFont &font);
    // An object a script makes on a band (TfrxMemoView.Create(Band)); throws ScriptError past
    // maxMadeObjects in a run.
    std::shared_ptr<ViewObject> makeObject(const QString &className, ViewObject &band);
    static constexpr int maxMadeObjects = 10000;
    // The view of a band or an object; its font is resolved only when the view is made, as
    // the builder asks for the view of every object of every row.
    template<typename Item> ViewObject &view(const Item &item)
    {
        if (const auto found = m_views.constFind(&item.element()); found != m_views.cend())
            return **found;
        return view(item.element(), item.font());
    }
    BuildState &buildState() { return m_state; }
    AggregateTotals &totals() { return m_totals; }
    // A row of a data band printed (hidden by a script when not `visible`), for the totals
    // over it; true when the band shows a total of its own rows. Throws ReportError.
    bool countRow(const Band &dataBand, bool visible);

    // Dialog controls: their stored values, changed by scripts and by setControlValue();
    // once a window shows a page, its live values (a window stays until the run ends, so
    // that the report still reads what the user entered).
    QVariant controlValue(const QString &control, const QString &property) const;
    void setControlValue(const QString &control, const QString &property, const QVariant &value);
    void addLiveDialog(DialogValues *values);
    void clearLiveDialogs() { m_liveDialogs.clear(); }
    std::optional<DialogControl> findControl(const QString &name) const;
    bool isDialogPage(const QString &name) const;

    // ScriptHost
    std::shared_ptr<ScriptObject> findObject(const QString &name) override;
    std::optional<Value> fieldValue(const QString &dataset, const QString &field) override;
    std::optional<Value> variable(const QString &name) override;
    std::optional<Value> aggregate(const Expression &call) override;
    bool isClassName(const QString &name) override { return isComponentClass(name); }

    std::optional<Value> reportVariable(const QString &name);
    void setReportVariable(const QString &name, const Value &value);

private:
    ReportError scriptFailure() const;
    ReportDataSource *findDataSource(const QString &name) const;
    void indexElements(const Element &element, const ReportFont &font);

    const ReportTemplate &m_template;
    QHash<QString, ReportDataSource *> m_sources;             // by lower-case name
    QHash<QString, std::shared_ptr<TemplateQuery>> m_queries; // by lower-case name and user name
    QList<std::shared_ptr<TemplateQuery>> m_queryList;
    QHash<const Element *, std::shared_ptr<ViewObject>> m_views;
    QHash<QString, const Element *> m_namedViews; // by lower-case name
    QHash<QString, QString> m_datasetAliases;     // DataSetName -> DataSet, lower-case
    mutable QHash<QString, ReportDataSource *> m_sourcesByName; // dataSource()'s answers
    // A script may name sources it makes up; what it asked for before is forgotten past this.
    static constexpr qsizetype maxSourceNames = 256;
    QHash<QString, QHash<QString, QVariant>> m_controlValues; // control -> property -> value
    QHash<QString, Value> m_variables;                        // set by the script
    qint64 m_variablesHeld = 0;          // their bytes, held against the run's budget
    QSet<QString> m_evaluatingVariables; // a variable whose expression names itself recurses
    QList<DialogValues *> m_liveDialogs;
    int m_madeObjects = 0;
    QStringList m_runWarnings;
    BuildState m_state;
    AggregateTotals m_totals;
    std::shared_ptr<ScriptObject> m_engineObject;
    std::shared_ptr<ScriptObject> m_reportObject;
    // Last, so that the script's values (which may refer to the objects above) go first.
    std::unique_ptr<ScriptEngine> m_engine;
    std::unique_ptr<MemoTextExpander> m_expander;
};

} // namespace report
