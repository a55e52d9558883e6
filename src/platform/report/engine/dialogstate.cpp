/*
 * Answers scripts' reads and writes of dialog-page and control properties. controlValue looks in a
 * fixed order: each live window, then values set by name, then the value the template stores for
 * the control, and last the page's own Caption and ModalResult. setControlValue writes the set
 * value and pushes it to every live window. scriptObject hands out a DialogObject that keeps only
 * the state and the name, so each access reads whatever is current.
 */
#include "dialogstate_p.h"

#include "memberaccess_p.h"
#include "report/script/scripthost.h"

namespace report {

namespace {

// A dialog page or one of its controls: its values live in the dialog state, so that a run
// without windows reads the stored ones and a shown window its live ones.
class DialogObject : public ScriptObject {
public:
    DialogObject(DialogState &dialogs, QString name)
        : m_dialogs(dialogs)
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        // Name answers with the name the object was made with, spelled as the script gave it, and
        // needs no lookup.
        if (member::is(name, u"Name"))
            return Value(m_name);
        const QVariant value = m_dialogs.controlValue(m_name, name);
        // An unknown control or property gives no value, so the script sees no such member.
        if (!value.isValid())
            return std::nullopt;
        // A string list reaches the script as one text, e.g. ["a","b"] becomes "a\r\nb".
        if (value.typeId() == QMetaType::QStringList)
            return Value(value.toStringList().join(QStringLiteral("\r\n")));
        return Value::fromVariant(value);
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        // Only a property that already yields some value can be set; any other name returns false
        // and creates nothing.
        if (!m_dialogs.controlValue(m_name, name).isValid())
            return false;
        m_dialogs.setControlValue(m_name, name, value.toVariant());
        return true;
    }

private:
    DialogState &m_dialogs;
    QString m_name;
};

} // namespace

DialogState::DialogState(const ReportTemplate &reportTemplate)
    : m_template(reportTemplate)
{
}

std::optional<DialogControl> DialogState::findControl(const QString &name) const
{
    // The first page in template order that has a control of this name wins.
    for (const DialogPage &page : m_template.dialogPages()) {
        if (auto control = page.findControl(name))
            return control;
    }
    return std::nullopt;
}

bool DialogState::isDialogPage(const QString &name) const
{
    for (const DialogPage &page : m_template.dialogPages()) {
        if (page.name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant DialogState::controlValue(const QString &control, const QString &property) const
{
    // Live windows answer first, in the order they were added; the first valid value wins.
    for (const DialogValues *dialog : m_liveDialogs) {
        const QVariant live = dialog->value(control, property);
        if (live.isValid())
            return live;
    }
    // Keys are lowercased on write and read alike: a value set for "Edit1"/"Text" is found for
    // "edit1"/"TEXT".
    const QVariant changed = m_controlValues.value(control.toLower()).value(property.toLower());
    if (changed.isValid())
        return changed;
    if (const auto found = findControl(control))
        return found->storedValue(property);
    // Reached only when no control has this name; a page answers just Caption and ModalResult, and
    // anything else is invalid.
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

void DialogState::setControlValue(const QString &control, const QString &property,
                                  const QVariant &value)
{
    // The value is also kept here, so it is still read after clearLiveDialogs() drops the windows.
    m_controlValues[control.toLower()].insert(property.toLower(), value);
    for (DialogValues *dialog : std::as_const(m_liveDialogs))
        dialog->setValue(control, property, value);
}

std::shared_ptr<ScriptObject> DialogState::scriptObject(const QString &name)
{
    // A new object is made on each call; it holds no values of its own.
    if (findControl(name) || isDialogPage(name))
        return std::make_shared<DialogObject>(*this, name);
    return nullptr;
}

} // namespace report
