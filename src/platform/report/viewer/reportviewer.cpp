#include "reportviewer.h"

#include "messages.h"
#include "report/designer/designerwindow.h"
#include "report/dialogs/dialogeventhandler.h"
#include "report/dialogs/dialogwindow.h"
#include "report/engine/dialogvalues.h"
#include "report/engine/report.h"
#include "report/engine/reporterror.h"
#include "report/preview/progresswindow.h"

#include <memory>
#include <vector>

namespace report {

namespace {

// A dialog window's events run the report's script.
class ScriptEvents : public DialogEventHandler {
public:
    explicit ScriptEvents(Report &report)
        : m_report(report)
    {
    }
    void runHandler(const QString &handler, const QString &, const QString &sender) override
    {
        m_report.runHandler(handler, sender);
    }

private:
    Report &m_report;
};

// The values a script reads from a dialog page are the window's.
class WindowValues : public DialogValues {
public:
    explicit WindowValues(DialogWindow &window)
        : m_window(window)
    {
    }
    QVariant value(const QString &control, const QString &property) const override
    {
        return m_window.value(control, property);
    }
    bool setValue(const QString &control, const QString &property, const QVariant &value) override
    {
        return m_window.setValue(control, property, value);
    }

private:
    DialogWindow &m_window;
};

// The windows of one run: kept until the preview closes, since the report reads what the
// user entered in them while it builds, and again after page setup.
class DialogPages {
public:
    DialogPages(Report &report, QWidget *parent)
        : m_report(report)
        , m_events(report)
        , m_parent(parent)
    {
    }
    ~DialogPages() { m_report.clearLiveDialogs(); }

    int run(const DialogPage &page)
    {
        auto window = std::make_unique<DialogWindow>(page, &m_events, m_parent);
        auto values = std::make_unique<WindowValues>(*window);
        m_report.addLiveDialog(values.get());
        DialogWindow &shown = *window;
        m_windows.push_back(std::move(window));
        m_values.push_back(std::move(values));
        return shown.run();
    }

private:
    Report &m_report;
    ScriptEvents m_events;
    QWidget *m_parent;
    // Values first: they refer to the windows.
    std::vector<std::unique_ptr<DialogWindow>> m_windows;
    std::vector<std::unique_ptr<WindowValues>> m_values;
};

// The build asks its progress every few hundred milliseconds, script loops included.
BuildOptions buildOptions(ProgressWindow &progress, const ViewerOptions &options,
                          std::optional<QPageLayout> layout = std::nullopt)
{
    BuildOptions build;
    build.progress = [callback = progress.callback()](int records) {
        return callback(records, 0);
    };
    build.layout = std::move(layout);
    build.limits = options.preview.limits;
    return build;
}

// Runs the report as the user sees it: its dialog pages in windows `dialogs` keeps, its pages
// built under a progress window.
PrepareResult prepareShown(Report &report, DialogPages &dialogs, const ViewerOptions &options,
                           QWidget *parent)
{
    report.clearPrepared();
    ProgressWindow progress(parent, options.progressLabel, options.progressCancel);
    return report.prepare([&](const DialogPage &page) { return dialogs.run(page); },
                          buildOptions(progress, options));
}

} // namespace

void showReport(Report &report, const ViewerOptions &options, QWidget *parent)
{
    // Every run's windows, until the preview closes: the report reads their values.
    std::vector<std::unique_ptr<DialogPages>> runs;
    runs.push_back(std::make_unique<DialogPages>(report, parent));
    const PrepareResult result = prepareShown(report, *runs.back(), options, parent);
    if (result.status == PrepareResult::Status::Cancelled)
        return;
    if (result.status == PrepareResult::Status::Failed) {
        Messages::showError(ReportError(result.message), parent);
        return;
    }
    ReportPreview preview(options.preview, parent);
    preview.setReport(report.preparedReport());
    preview.setWarnings(result.warnings);
    if (report.hasTemplate()) {
        preview.setRebuild([&](const QPageLayout &layout) {
            ProgressWindow progress(&preview, options.progressLabel, options.progressCancel);
            const PrepareResult rebuilt = report.build(buildOptions(progress, options, layout));
            if (rebuilt.status == PrepareResult::Status::Failed)
                throw ReportError(rebuilt.message);
            if (rebuilt.status == PrepareResult::Status::Cancelled)
                return preview.report(); // cancelled: the pages shown stay
            preview.setWarnings(rebuilt.warnings);
            return report.preparedReport();
        });
    }
    if (!report.fileName().isEmpty()) {
        preview.setEdit([&]() -> std::optional<PreparedReport> {
            const QString edited = report.fileName();
            const std::optional<QString> saved = editTemplate(
                edited, dataSetsOf(report), options.designer, options.templatesFolder, &preview);
            if (!saved)
                return std::nullopt;
            report.reload(*saved);
            if (*saved != edited && options.templateSavedAs)
                options.templateSavedAs(edited, *saved);
            runs.push_back(std::make_unique<DialogPages>(report, &preview));
            const PrepareResult rebuilt = prepareShown(report, *runs.back(), options, &preview);
            if (rebuilt.status == PrepareResult::Status::Failed)
                throw ReportError(rebuilt.message);
            if (rebuilt.status == PrepareResult::Status::Cancelled)
                return std::nullopt;
            preview.setWarnings(rebuilt.warnings);
            return report.preparedReport();
        });
    }
    preview.exec();
}

} // namespace report
