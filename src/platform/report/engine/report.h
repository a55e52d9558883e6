#pragma once

#include "dialogvalues.h"
#include "pagebuilder.h"
#include "report/output/preparedreport.h"
#include "report/template/reporttemplate.h"
#include "templatequery.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace report {

class ReportDataSource;
class ReportHost;

struct PrepareResult {
    enum class Status {
        Built,     // the pages are ready (none for a report without a template)
        Cancelled, // a dialog page ended with the cancel result, or the build was cancelled
        Failed,    // message says why: a script error with its line, a query, a missing source
    };
    Status status = Status::Built;
    QString message;
    // What the run did not follow, for the user to read; the pages are built all the same.
    QStringList warnings;
};

// Shows a dialog page and returns its modal result (ModalCancel ends the run). The widgets side
// shows a window; without one, runWithoutWindow() stands in.
using DialogRunner = std::function<int(const DialogPage &page)>;

// A report: one template, the data it prints from, and the pages last built from it.
//
//     Report report;
//     report.setConnectionProvider([&] { return &connection; });
//     report.setDataSource(u"frxPda"_s, &pdaSource);
//     if (!report.loadFromFile(path)) { ... }       // missing file: no template, no error
//     const PrepareResult result = report.prepare();
//     if (result.status == PrepareResult::Status::Built) export(report.preparedReport());
//
// prepare() runs the script's main block, then each dialog page in page order through the
// runner (the cancel result ends the run with nothing built), then builds the pages.
// The template's queries are closed after every run; the registered sources are left as
// they were found. Nothing throws out of prepare() and build(). The template's database
// components are never connected: its queries run on the provider's connection, and a
// component that names another server or database is a warning of every result.
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Drops the current template and its pages first. A missing file is no error: false,
    // and the report has no template (it prepares no pages). A file that is no template
    // throws TemplateError, as does a parent template that is not found or not readable:
    // a template that names one is merged with it (TemplateInheritance), the parent looked
    // for beside the file, then in `templatesFolders`.
    bool loadFromFile(const QString &path, const QStringList &templatesFolders = {});
    // Reads the file loaded last again (after the designer saved it), or `path` (a copy it
    // saved elsewhere), with the same folders.
    bool reload(const QString &path = {});
    // The file the template was loaded from; empty for one set in memory (an embedded one),
    // which no designer can save.
    const QString &fileName() const { return m_fileName; }
    void setTemplate(ReportTemplate reportTemplate);
    void clear();
    bool hasTemplate() const { return m_template.has_value(); }
    // Valid only with a template.
    const ReportTemplate &reportTemplate() const { return *m_template; }

    void setConnectionProvider(ConnectionProvider provider);
    // Told at the end of every prepare() and build(): the run reads through the connection
    // no more, so the host may end the session a template used (a lock it took, its session
    // variables), which would otherwise outlive the report.
    void setRunEnded(std::function<void()> ended);
    // A source of the application's, by the name the template's bands use. Not owned: it
    // must outlive the runs.
    void setDataSource(const QString &name, ReportDataSource *source);
    // Whether a source of that name (compared as templates compare names, ignoring case) is
    // registered.
    bool hasDataSource(const QString &name) const;
    // The registered sources by the names templates use, with their fields: what a designer
    // offers to drag onto a band.
    QList<std::pair<QString, QStringList>> dataSetFields() const;
    // A dialog control's value for the next runs, as if the user had entered it into the
    // shown page (eddtinicial.Date), so a run without windows applies it again after the
    // page's OnShow handler. A text for a date, time, number or flag is converted as the
    // control would. False, and nothing kept, when the template has no such control or
    // property, or the text is no value of the property's type. Dropped by the next load.
    bool setControlValue(const QString &control, const QString &property, const QVariant &value);

    // The options' limits and progress serve the whole run: the script's main block, the
    // dialog pages' handlers and the pages. A limit spent fails the run with its message; a
    // progress callback that answers false cancels it, also inside a script's loop.
    PrepareResult prepare(const DialogRunner &dialogs = {}, const BuildOptions &options = {});
    // Builds the pages again after prepare() (other paper or margins), with the script's
    // state as the run left it, on a budget of its own.
    PrepareResult build(const BuildOptions &options = {});
    const PreparedReport &preparedReport() const { return m_prepared; }
    void clearPrepared() { m_prepared = {}; }

    // While a run shows its dialog pages: runs the handler a window's control binds to an
    // event (throws ReportError when the script fails), and makes a window's values the
    // ones scripts read and write until the next prepare().
    void runHandler(const QString &handler, const QString &sender);
    void addLiveDialog(DialogValues *values);
    void clearLiveDialogs();

    // Values for dialog controls: control, property, value.
    using ControlValues = QList<std::tuple<QString, QString, QVariant>>;

    // A dialog page run without a window: its OnShow handler, then the entries for its
    // controls, then a click on its OK button (the first button whose result is OK) with
    // that button's OnClick handler. The result is the one the handler left: a handler that
    // takes it back to keep a window open for corrections ends a run without a window as
    // cancelled, since nobody can correct anything there.
    static int runWithoutWindow(ReportHost &host, const DialogPage &page,
                                const ControlValues &entries = {});

private:
    void startBudget(const BuildOptions &options);
    PrepareResult buildPages(const BuildOptions &options);
    PrepareResult failed(const QString &message) const;
    // The template's warnings and those of the run.
    QStringList warnings() const;

    std::optional<ReportTemplate> m_template;
    QString m_fileName;
    QStringList m_templatesFolders;
    ConnectionProvider m_connection;
    std::function<void()> m_runEnded;
    QHash<QString, ReportDataSource *> m_sources;
    ControlValues m_controlValues;
    RunBudget m_budget; // before the host, which spends from it until it goes
    std::unique_ptr<ReportHost> m_host;
    PreparedReport m_prepared;
    QStringList m_warnings; // the template's, for the last run
};

} // namespace report
