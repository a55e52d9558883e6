#include "modaldialog.h"

#include <QDialog>
#include <QPointer>

namespace ModalDialog {

void showAndDestroy(QDialog *dialog)
{
    // A dialog closed with Qt::WA_DeleteOnClose deletes itself later; deleting it here
    // first is safe, and the guard covers a dialog that is gone already.
    QPointer<QDialog> guard(dialog);
    dialog->exec();
    delete guard.data();
}

} // namespace ModalDialog
