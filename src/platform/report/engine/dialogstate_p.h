#pragma once

#include "dialogvalues.h"
#include "report/template/dialogpage.h"
#include "report/template/reporttemplate.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <memory>
#include <optional>

namespace report {

class ScriptObject;

// The values of a template's dialog pages and controls during a run: those stored in the
// template, those a script or the caller set by name, and, once a window shows a page, its
// live values (a window stays until the run ends, so that the report still reads what the
// user entered). The template must outlive it.
class DialogState {
public:
    explicit DialogState(const ReportTemplate &reportTemplate);

    QVariant controlValue(const QString &control, const QString &property) const;
    void setControlValue(const QString &control, const QString &property, const QVariant &value);
    void addLiveDialog(DialogValues *values) { m_liveDialogs << values; }
    void clearLiveDialogs() { m_liveDialogs.clear(); }
    std::optional<DialogControl> findControl(const QString &name) const;
    bool isDialogPage(const QString &name) const;
    // The script's object for a dialog page or control of this name; null when it is neither.
    std::shared_ptr<ScriptObject> scriptObject(const QString &name);

private:
    const ReportTemplate &m_template;
    QHash<QString, QHash<QString, QVariant>> m_controlValues; // control -> property -> value
    QList<DialogValues *> m_liveDialogs;
};

} // namespace report
