/*
 * Turns a template dialog page into a modal QDialog and routes its events to the host's handler.
 * The constructor fills m_controls with one entry per lower-case name: the page first, then each
 * widget through buildControls. Each entry holds the procedures bound to events and the property
 * accessors from createControlWidget. Widget signals reach fire(), which looks up the procedure
 * and calls the DialogEventHandler. A handler's exception is kept in m_handlerError, closes the
 * window if it is shown, and is rethrown by run() once exec() has returned.
 */
#include "dialogwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace report {

DialogWindow::DialogWindow(const DialogPage &page, DialogEventHandler *events, QWidget *parent)
    : QDialog(parent)
    , m_name(page.name())
    , m_events(events)
{
    setObjectName(page.name());
    setWindowTitle(page.caption());
    setFont(dialogFont(page.font()));
    if (const QColor color = page.color(); color.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
    // A window is never larger than the screen, whatever size the template asks for.
    QSize size = page.clientSize().expandedTo(QSize(1, 1));
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    // Only bsSizeable lets the user resize; any other border style fixes the size.
    if (page.borderStyle() == u"bsSizeable")
        resize(size);
    else
        setFixedSize(size);

    // The page answers to its name as its controls do.
    Control &self = m_controls[m_name.toLower()];
    for (const EventBinding &binding : page.events())
        self.handlers.insert(binding.event, binding.handler);
    self.properties.insert(u"caption"_s, {[this] { return QVariant(windowTitle()); },
                                          [this](const QVariant &value) {
                                              setWindowTitle(value.toString());
                                              return true;
                                          }});
    // The page's ModalResult is the pending result that a button click ends the dialog with. A
    // handler writes it here to change or cancel that result.
    self.properties.insert(u"modalresult"_s, {[this] { return QVariant(m_pendingResult); },
                                              [this](const QVariant &value) {
                                                  if (!value.canConvert<int>())
                                                      return false;
                                                  m_pendingResult = value.toInt();
                                                  return true;
                                              }});
    buildControls(page.controls(), this);
}

int DialogWindow::run()
{
    // Both are reset so that a window run twice starts with no leftover error or result.
    m_handlerError = nullptr;
    m_pendingResult = ModalNone;
    fire(m_name, u"OnShow"_s);
    // OnShow runs before exec(), so a throwing OnShow never shows the window: fire() skips done()
    // for a hidden window, and the error is rethrown here. std::exchange clears it for the next
    // run.
    if (m_handlerError)
        std::rethrow_exception(std::exchange(m_handlerError, nullptr));
    const int result = exec();
    if (m_handlerError)
        std::rethrow_exception(std::exchange(m_handlerError, nullptr));
    return result;
}

void DialogWindow::reject()
{
    // Used for Esc and for closing the window, so both end with ModalCancel rather than QDialog's
    // Rejected.
    done(ModalCancel);
}

void DialogWindow::buildControls(const QList<DialogControl> &controls, QWidget *parent)
{
    // Tab moves through the controls in the order they are created. A control's TabOrder
    // says where it goes among its siblings; one without takes its place in the file.
    QList<std::pair<qint64, DialogControl>> ordered;
    for (qsizetype i = 0; i < controls.size(); ++i)
        ordered.append({controls[i].element().integer(u"TabOrder", i), controls[i]});
    std::ranges::stable_sort(ordered, {}, &std::pair<qint64, DialogControl>::first);
    for (const auto &[tabOrder, control] : ordered) {
        Control entry;
        QWidget *widget = createControlWidget(control, parent, entry.properties);
        if (!widget)
            continue; // a control this engine does not know: left out of the window
        for (const EventBinding &binding : control.events())
            entry.handlers.insert(binding.event, binding.handler);
        m_controls.insert(control.name().toLower(), entry);
        connectEvents(control.name(), widget);
        // Group boxes and panels are containers. Their children are built after them, with the
        // container's widget as parent, and enter the same name table.
        if (control.kind() == ControlKind::GroupBox || control.kind() == ControlKind::Panel)
            buildControls(control.controls(), widget);
    }
}

void DialogWindow::connectEvents(const QString &name, QWidget *widget)
{
    const auto onChange = [this, name] {
        fire(name, u"OnChange"_s);
    };
    // QPushButton is tested before QAbstractButton because a push button is also one. It goes
    // through buttonClicked for its modal result, while check boxes and radio buttons only fire
    // OnClick.
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, name] { buttonClicked(name); });
    } else if (auto *box = qobject_cast<QAbstractButton *>(widget)) {
        connect(box, &QAbstractButton::clicked, this, [this, name] { fire(name, u"OnClick"_s); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // textEdited and activated come from user actions only, so a script's setText or index
        // change fires no OnChange.
        connect(edit, &QLineEdit::textEdited, this, onChange);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        connect(combo, &QComboBox::activated, this, onChange);
    } else if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(widget)) {
        // The user's changes only: a script's change through setValue() blocks the signal.
        connect(dateEdit, &QDateTimeEdit::dateTimeChanged, this, onChange);
    }
}

void DialogWindow::buttonClicked(const QString &name)
{
    // The button's result is set before its handler runs, so the handler can take it back.
    m_pendingResult = value(name, u"ModalResult"_s).toInt();
    fire(name, u"OnClick"_s);
    // After a handler error, fire() has already ended the dialog with ModalCancel, and that result
    // must stand.
    if (m_handlerError)
        return;
    if (m_pendingResult != ModalNone)
        done(m_pendingResult);
}

void DialogWindow::fire(const QString &sender, const QString &event)
{
    const Control *control = find(sender);
    const QString handler = control ? control->handlers.value(event) : QString();
    // Once a handler has thrown, no further handler runs until run() clears the error.
    if (handler.isEmpty() || !m_events || m_handlerError)
        return;
    try {
        m_events->runHandler(handler, event, sender);
    } catch (...) {
        m_handlerError = std::current_exception();
        // During OnShow the window is not yet visible, so it is not ended here; run() rethrows
        // before exec().
        if (isVisible())
            done(ModalCancel);
    }
}

const DialogWindow::Control *DialogWindow::find(const QString &name) const
{
    // Names are matched in lower case, as they were stored.
    const auto found = m_controls.constFind(name.toLower());
    return found == m_controls.constEnd() ? nullptr : &*found;
}

QVariant DialogWindow::value(const QString &control, const QString &property) const
{
    const Control *found = find(control);
    if (!found)
        return {};
    const auto accessor = found->properties.constFind(property.toLower());
    return accessor == found->properties.constEnd() ? QVariant() : accessor->get();
}

bool DialogWindow::setValue(const QString &control, const QString &property, const QVariant &value)
{
    const Control *found = find(control);
    if (!found)
        return false;
    const auto accessor = found->properties.constFind(property.toLower());
    return accessor != found->properties.constEnd() && accessor->set(value);
}

} // namespace report
