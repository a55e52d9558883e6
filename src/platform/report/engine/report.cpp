#include "report.h"

#include "reporterror.h"
#include "reporthost.h"
#include "templatereader.h"

#include <QFileInfo>

namespace report {

namespace {

PrepareResult failed(const QString &message)
{
    return {PrepareResult::Status::Failed, message};
}

// Where a value given as text (a command line's NAME=VALUE) meets a control whose property
// holds a date, time, number or flag, it takes the control's type.
QVariant converted(const QVariant &value, const QVariant &stored)
{
    if (value.typeId() != QMetaType::QString || !stored.isValid())
        return value;
    const QString text = value.toString().trimmed();
    switch (stored.typeId()) {
    case QMetaType::QDate: {
        const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        return date.isValid() ? QVariant(date) : QVariant(QDate::fromString(text, Qt::ISODate));
    }
    case QMetaType::QTime:
        return QTime::fromString(text, text.size() > 5 ? QStringLiteral("HH:mm:ss")
                                                       : QStringLiteral("HH:mm"));
    case QMetaType::Int:
    case QMetaType::LongLong:
        return text.toLongLong();
    case QMetaType::Bool:
        return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1";
    default:
        return value;
    }
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

bool Report::loadFromFile(const QString &path)
{
    clear();
    if (!QFileInfo(path).isFile())
        return false;
    m_template = readTemplateFile(path);
    return true;
}

void Report::setTemplate(ReportTemplate reportTemplate)
{
    clear();
    m_template = std::move(reportTemplate);
}

void Report::clear()
{
    m_host.reset();
    m_template.reset();
    m_controlValues.clear();
    m_prepared = {};
}

void Report::setConnectionProvider(ConnectionProvider provider)
{
    m_connection = std::move(provider);
}

void Report::setDataSource(const QString &name, ReportDataSource *source)
{
    m_sources.insert(name, source);
}

void Report::setControlValue(const QString &control, const QString &property, const QVariant &value)
{
    m_controlValues.append({control, property, value});
}

PrepareResult Report::prepare(const DialogRunner &dialogs, const BuildOptions &options)
{
    m_prepared = {};
    m_host.reset();
    if (!m_template)
        return {};
    m_host = std::make_unique<ReportHost>(*m_template, m_connection, m_sources);
    for (const auto &[control, property, value] : std::as_const(m_controlValues))
        m_host->setControlValue(control, property,
                                converted(value, m_host->controlValue(control, property)));
    try {
        m_host->start();
        m_host->fire(m_template->root(), u"OnStartReport");
        for (const DialogPage &page : m_template->dialogPages()) {
            if (!page.isVisible())
                continue;
            const int result = dialogs ? dialogs(page) : runWithoutWindow(*m_host, page);
            if (result == ModalCancel) {
                m_host->endRun();
                return {PrepareResult::Status::Cancelled, {}};
            }
        }
    } catch (const ReportError &error) {
        m_host->endRun();
        return failed(error.message());
    } catch (const std::exception &error) {
        m_host->endRun();
        return failed(QString::fromUtf8(error.what()));
    }
    return build(options);
}

PrepareResult Report::build(const BuildOptions &options)
{
    m_prepared = {};
    if (!m_host)
        return {};
    try {
        auto pages = PageBuilder(*m_host, options).build();
        if (!pages)
            return {PrepareResult::Status::Cancelled, {}};
        m_host->fire(m_template->root(), u"OnStopReport");
        m_prepared = std::move(*pages);
        return {};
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
        m_host->addLiveDialog(values);
}

void Report::clearLiveDialogs()
{
    if (m_host)
        m_host->clearLiveDialogs();
}

int Report::runWithoutWindow(ReportHost &host, const DialogPage &page)
{
    host.fire(page.element(), u"OnShow");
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
    if (const auto button = okButton(page.controls()))
        host.fire(button->element(), u"OnClick");
    return ModalOk;
}

} // namespace report
