#pragma once

class QDialog;

namespace ModalDialog {

// Shows `dialog` modally, waits until it has closed and destroys it. A dialog that
// destroys itself on closing is safe to pass: it is deleted once, whichever comes first.
void showAndDestroy(QDialog *dialog);

} // namespace ModalDialog
