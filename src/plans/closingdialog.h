#pragma once

#include "encerramento.h"

#include <QDialog>
#include <optional>

class DatePicker;

class QLabel;
class QPushButton;

// What the two closing dialogs of the action plan share: a small fixed window centred on
// the desktop, in Tahoma 8 point, showing the number of the row it closes and offering the
// closing date, with one default button that confirms. It is shown without blocking and
// destroys itself once closed.
//
// The row is remembered by its key and the status shown when the dialog is filled: the
// screen's grids go on moving and re-querying while the dialog is open, and the closing must
// reach the row whose number the dialog shows, not whatever row is current when the button
// is pressed, and only while nobody else has changed its status meanwhile.
class ClosingDialog : public QDialog {
    Q_OBJECT
protected:
    ClosingDialog(QWidget *parent, const QString &name, const QString &caption, QSize clientSize);

    QPushButton *addConfirmButton(const QString &name, const QString &text, const QRect &geometry);

    // Shows the message every closing gives when no row was current, then closes the dialog.
    void RegistroNaoEncontrado();
    // Says why a closing stored nothing (`jaEncerrado` when another user closed the row
    // first); answers whether it was stored. A row deleted or changed otherwise by another
    // user is an error the closing raised.
    bool Encerrado(Encerramento::Resultado resultado, const QString &jaEncerrado);

    void showEvent(QShowEvent *event) override;
};
