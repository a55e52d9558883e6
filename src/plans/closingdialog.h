#pragma once

#include <QDialog>
#include <optional>

class DatePicker;

// The status of a closed task or activity: the only word the closings write or test.
inline const QString statusEncerrada = QStringLiteral("ENCERRADA");

class QLabel;
class QPushButton;

// What the two closing dialogs of the action plan share: a small fixed window centred on
// the desktop, in Tahoma 8 point, showing the number of the row it closes and offering the
// closing date, with one default button that confirms. It is shown without blocking and
// destroys itself once closed.
//
// The row is remembered by its key when the dialog is filled: the screen's grids go on
// moving and re-querying while the dialog is open, and the closing must reach the row whose
// number the dialog shows, not whatever row is current when the button is pressed.
class ClosingDialog : public QDialog {
    Q_OBJECT
protected:
    ClosingDialog(QWidget *parent, const QString &name, const QString &caption, QSize clientSize);

    QPushButton *addConfirmButton(const QString &name, const QString &text, const QRect &geometry);

    // Stores "ENCERRADA", the closing date `dtfinal` and the time of this moment in the row of
    // `table` whose key column `keyColumn` holds `key`; false when no row does (deleted
    // meanwhile, or no row was current when the dialog was filled).
    static bool EncerrarRegistro(const QString &table, const QString &keyColumn,
                                 std::optional<int> key, const QDate &dtfinal);
    // Shows the message every closing gives for a row that is gone, then closes the dialog.
    void RegistroNaoEncontrado();

    void showEvent(QShowEvent *event) override;
};
