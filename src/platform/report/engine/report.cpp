/*
 * Runs a report template from start to finish. loadFromFile() or setTemplate() set the template,
 * and prepare() starts a fresh budget and a new ReportHost. It then applies the stored control
 * values and fires OnStartReport. Each visible dialog page runs next, through the runner or
 * runWithoutWindow(), and the run ends with buildPages(). build() reuses the host prepare() left
 * behind. Every ReportError or std::exception becomes a PrepareResult, and a RunEnd guard calls
 * the run-ended callback on every way out.
 */
#include "report.h"

#include "report/template/templateinheritance.h"
#include "reporterror.h"
#include "reporthost_p.h"
#include "templatewarnings_p.h"

#include <QFileInfo>

#include <limits>

namespace report {

namespace {

// Tells the host that a run has ended, however it ends.
class RunEnd {
public:
    // Keeps a reference to the Report's callback, so it calls whatever the callback holds when the
    // scope ends.
    explicit RunEnd(const std::function<void()> &ended)
        : m_ended(ended)
    {
    }
    ~RunEnd()
    {
        if (m_ended)
            m_ended();
    }
    RunEnd(const RunEnd &) = delete;
    RunEnd &operator=(const RunEnd &) = delete;

private:
    const std::function<void()> &m_ended;
};

// Where a value given as text (a command line's NAME=VALUE) meets a control whose property
// holds a date, time, number or flag, it takes the control's type; an invalid QVariant when
// the text is none of that type.
QVariant converted(const QVariant &value, const QVariant &stored)
{
    if (value.typeId() != QMetaType::QString || !stored.isValid())
        return value;
    const QString text = value.toString().trimmed();
    switch (stored.typeId()) {
    case QMetaType::QDate: {
        // Day/month/year comes first; ISO text is tried only when that fails.
        QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QMetaType::QTime: {
        // The length picks the format: "09:30" (5 characters) uses HH:mm, and "09:30:15" uses
        // HH:mm:ss.
        const QTime time = QTime::fromString(text, text.size() > 5 ? QStringLiteral("HH:mm:ss")
                                                                   : QStringLiteral("HH:mm"));
        return time.isValid() ? QVariant(time) : QVariant();
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool isNumber = false;
        // Trimmed first, so " 42 " gives 42, stored as qlonglong even for an Int control.
        const qlonglong number = text.toLongLong(&isNumber);
        return isNumber ? QVariant(number) : QVariant();
    }
    case QMetaType::Bool:
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
            return true;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
            return false;
        // Any other word, "yes" for example, is no flag and gives an invalid QVariant, which
        // setControlValue() rejects.
        return {};
    default:
        return value;
    }
}

std::optional<DialogControl> findControl(const ReportTemplate &reportTemplate, const QString &name)
{
    // Pages are searched in template order, and the first page holding a control of that name
    // wins.
    for (const DialogPage &page : reportTemplate.dialogPages()) {
        if (auto control = page.findControl(name))
            return control;
    }
    return std::nullopt;
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

bool Report::loadFromFile(const QString &path, const QStringList &templatesFolders)
{
    // Cleared before the file check, so a missing file leaves no template, no file name and no
    // control values.
    clear();
    if (!QFileInfo(path).isFile())
        return false;
    m_template = TemplateInheritance(templatesFolders).readFile(path);
    m_fileName = path;
    m_templatesFolders = templatesFolders;
    return true;
}

bool Report::reload(const QString &path)
{
    const QString file = path.isEmpty() ? m_fileName : path;
    // Both are copies: loadFromFile() calls clear(), which empties m_fileName and
    // m_templatesFolders before it would read them.
    const QStringList folders = m_templatesFolders;
    return !file.isEmpty() && loadFromFile(file, folders);
}

void Report::setTemplate(ReportTemplate reportTemplate)
{
    // clear() also drops the file name, so a template set here reports an empty fileName().
    clear();
    m_template = std::move(reportTemplate);
}

void Report::clear()
{
    m_host.reset();
    m_template.reset();
    m_fileName.clear();
    m_templatesFolders.clear();
    m_controlValues.clear();
    m_prepared = {};
}

void Report::setConnectionProvider(ConnectionProvider provider)
{
    m_connection = std::move(provider);
}

void Report::setRunEnded(std::function<void()> ended)
{
    m_runEnded = std::move(ended);
}

QList<std::pair<QString, QStringList>> Report::dataSetFields() const
{
    QList<std::pair<QString, QStringList>> fields;
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
        fields.append({it.key(), it.value()->fieldNames()});
    // QHash order is unspecified; sorting the pairs orders them by source name.
    std::ranges::sort(fields);
    return fields;
}

void Report::setDataSource(const QString &name, ReportDataSource *source)
{
    m_sources.insert(name, source);
}

bool Report::hasDataSource(const QString &name) const
{
    // A linear scan, because the hash compares keys with case, while templates compare names
    // without it.
    return std::any_of(m_sources.keyBegin(), m_sources.keyEnd(), [&](const QString &registered) {
        return registered.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool Report::setControlValue(const QString &control, const QString &property, const QVariant &value)
{
    const auto found = m_template ? findControl(*m_template, control) : std::nullopt;
    const QVariant stored = found ? found->storedValue(property) : QVariant();
    QVariant entered = converted(value, stored);
    if (!stored.isValid() || !entered.isValid())
        return false;
    if (entered.typeId() == QMetaType::QString &&
        property.compare(u"Text", Qt::CaseInsensitive) == 0)
        entered = withCharCase(entered.toString(), found->charCase()); // as the edit takes typing
    // Entries pile up rather than replace each other and are applied in the order they were set.
    m_controlValues.append({control, property, entered});
    return true;
}

PrepareResult Report::prepare(const DialogRunner &dialogs, const BuildOptions &options)
{
    // Declared first, so the callback runs on every return below.
    const RunEnd runEnd(m_runEnded);
    m_prepared = {};
    m_host.reset();
    m_warnings.clear();
    // Without a template the result is Built with no pages and no warnings.
    if (!m_template)
        return {};
    // The budget is started before the host is made, since the host is given it right after.
    startBudget(options);
    m_warnings = templateWarnings(*m_template, m_connection ? m_connection() : nullptr);
    m_host = std::make_unique<ReportHost>(*m_template, m_connection, m_sources);
    m_host->setBudget(m_budget);
    for (const auto &[control, property, value] : std::as_const(m_controlValues))
        m_host->dialogs().setControlValue(control, property, value);
    try {
        m_host->start();
        m_host->fire(m_template->root(), u"OnStartReport");
        for (const DialogPage &page : m_template->dialogPages()) {
            if (!page.isVisible())
                continue;
            // A runner given by the caller takes precedence; only without one does the page run
            // without a window.
            const int result =
                dialogs ? dialogs(page) : runWithoutWindow(*m_host, page, m_controlValues);
            if (result == ModalCancel) {
                m_host->endRun();
                return {PrepareResult::Status::Cancelled, {}, warnings()};
            }
        }
    } catch (const ReportError &error) {
        // Each early exit ends the host's run itself, since buildPages() is never reached on these
        // paths.
        m_host->endRun();
        return failed(error.message());
    } catch (const std::exception &error) {
        m_host->endRun();
        return failed(QString::fromUtf8(error.what()));
    }
    return buildPages(options);
}

PrepareResult Report::build(const BuildOptions &options)
{
    const RunEnd runEnd(m_runEnded);
    // The host from the last prepare() is reused; with no prepare() before, buildPages() returns
    // an empty Built result.
    startBudget(options);
    return buildPages(options);
}

void Report::startBudget(const BuildOptions &options)
{
    m_budget = RunBudget(options.limits);
    if (options.progress)
        m_budget.setCheck([progress = options.progress](qint64 rows) {
            // Rows are clamped to the int range: three billion rows reach the callback as
            // 2147483647.
            return progress(int(std::min<qint64>(rows, std::numeric_limits<int>::max())));
        });
}

QStringList Report::warnings() const
{
    // Run warnings are included only while a host exists; after clear() only the template's
    // warnings remain.
    return m_host ? m_warnings + m_host->runWarnings() : m_warnings;
}

// A run stopped by its progress callback was cancelled, wherever the stop surfaced.
PrepareResult Report::failed(const QString &message) const
{
    // A stop requested by the progress callback overrides the error it surfaced as, and the result
    // carries no message.
    if (m_budget.stoppedFromOutside())
        return {PrepareResult::Status::Cancelled, {}, warnings()};
    return {PrepareResult::Status::Failed, message, warnings()};
}

PrepareResult Report::buildPages(const BuildOptions &options)
{
    m_prepared = {};
    if (!m_host)
        return {};
    try {
        auto pages = PageBuilder(*m_host, m_budget, options).build();
        // A build without pages, and without an exception, is a cancellation.
        if (!pages)
            return {PrepareResult::Status::Cancelled, {}, warnings()};
        // OnStopReport fires before the pages are stored, so an error thrown by it leaves
        // m_prepared empty.
        m_host->fire(m_template->root(), u"OnStopReport");
        m_prepared = std::move(*pages);
        return {PrepareResult::Status::Built, {}, warnings()};
    } catch (const ReportError &error) {
        return failed(error.message());
    } catch (const std::exception &error) {
        // A query's ScriptError when a band opens it, a database error.
        return failed(QString::fromUtf8(error.what()));
    }
}

void Report::runHandler(const QString &handler, const QString &sender)
{
    if (m_host)
        m_host->runHandler(handler, sender);
}

void Report::addLiveDialog(DialogValues *values)
{
    if (m_host)
        m_host->dialogs().addLiveDialog(values);
}

void Report::clearLiveDialogs()
{
    if (m_host)
        m_host->dialogs().clearLiveDialogs();
}

int Report::runWithoutWindow(ReportHost &host, const DialogPage &page, const ControlValues &entries)
{
    host.fire(page.element(), u"OnShow");
    // The user types into the page once it shows, over what OnShow put there.
    for (const auto &[control, property, value] : entries) {
        if (page.findControl(control))
            host.dialogs().setControlValue(control, property, value);
    }
    // A std::function rather than a plain lambda, so that it can call itself on nested controls,
    // searching depth first in control order.
    std::function<std::optional<DialogControl>(const QList<DialogControl> &)> okButton =
        [&](const QList<DialogControl> &controls) -> std::optional<DialogControl> {
        for (const DialogControl &control : controls) {
            const bool button =
                control.kind() == ControlKind::Button || control.kind() == ControlKind::BitButton;
            if (button && control.modalResult() == ModalOk)
                return control;
            if (auto inner = okButton(control.controls()))
                return inner;
        }
        return std::nullopt;
    };
    const auto button = okButton(page.controls());
    if (!button)
        return ModalOk;
    // As in a window, the button's result is set before its handler runs, which may take it
    // back.
    const QString resultProperty = QStringLiteral("ModalResult");
    host.dialogs().setControlValue(page.name(), resultProperty, ModalOk);
    host.fire(button->element(), u"OnClick");
    const int result = host.dialogs().controlValue(page.name(), resultProperty).toInt();
    // A handler that set ModalNone to keep the window open ends this run as cancelled.
    return result == ModalNone ? ModalCancel : result;
}

} // namespace report
