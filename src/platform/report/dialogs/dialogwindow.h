#pragma once

#include "controlwidgets.h"
#include "dialogeventhandler.h"
#include "report/template/dialogpage.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <exception>

namespace report {

// A modal window built from a template's dialog page: named after the page (objectName
// "DialogPage1"), its controls named after theirs ("eddtinicial", "BitBtn1") at their pixel
// positions in the client area, with the page's and controls' fonts, captions and stored
// values.
//
// Events bound in the template go to the host's DialogEventHandler by procedure name: the
// page's OnShow as run() shows the window, a button's or check box's OnClick, and OnChange
// when the user changes an edit, combo box or date edit. A click on a button with a modal
// result first sets that result, runs the button's OnClick, and then ends the dialog with
// the result the handler left (a handler may set ModalResult to 0 to keep the dialog open).
// Closing the window, or Esc, ends it with ModalCancel. Tab follows the controls' TabOrder.
//
// Control values are read and written by property name, as scripts name them: Text, Date,
// Time, ItemIndex, Items, Checked, Caption, Lines, Enabled, Visible, ModalResult; the page's
// own name gives the page (Caption, ModalResult).
class DialogWindow : public QDialog {
    Q_OBJECT
public:
    // `events` may be null (no handler runs) and must outlive the window.
    DialogWindow(const DialogPage &page, DialogEventHandler *events, QWidget *parent = nullptr);

    // Shows the window modally and returns its modal result. When a handler threw, the
    // window closes and this rethrows the handler's exception, outside the window's event
    // loop.
    int run();

    // The value of a property, or an invalid QVariant when the control or property is
    // unknown.
    QVariant value(const QString &control, const QString &property) const;
    // Sets a property; false when the control or property is unknown or the value does not
    // fit it.
    bool setValue(const QString &control, const QString &property, const QVariant &value);

    // Closing the window and Esc end it with ModalCancel.
    void reject() override;

private:
    // A control, or the page itself: the procedures bound to its events and its properties.
    struct Control {
        QHash<QString, QString> handlers; // event -> procedure
        ControlProperties properties;
    };

    void buildControls(const QList<DialogControl> &controls, QWidget *parent);
    void connectEvents(const QString &name, QWidget *widget);
    void buttonClicked(const QString &name);
    // Runs the handler the sender binds to the event, if any; a handler's exception closes
    // the window and is kept for run().
    void fire(const QString &sender, const QString &event);
    const Control *find(const QString &name) const;

    QString m_name;
    QHash<QString, Control> m_controls; // by lower-case name, the page's among them
    DialogEventHandler *m_events;
    int m_pendingResult = ModalNone;
    std::exception_ptr m_handlerError;
};

} // namespace report
