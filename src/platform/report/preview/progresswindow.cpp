#include "progresswindow.h"

namespace report {

ProgressWindow::ProgressWindow(QWidget *parent, const QString &label, const QString &cancel)
    : m_dialog(label, cancel, 0, 1, parent)
{
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setAutoClose(true);
    // QProgressDialog shows itself a few seconds after its creation, work or no work. A run
    // creates this window before its dialog pages, and a user who takes that long over a
    // dialog would find it blocked by an empty progress window. Its clock starts with the
    // first progress instead.
    m_dialog.reset();
}

ProgressCallback ProgressWindow::callback()
{
    return [this](int done, int total) {
        m_dialog.setMaximum(total);
        // A window-modal progress dialog handles the events, the cancel click among them.
        m_dialog.setValue(done);
        return !m_dialog.wasCanceled();
    };
}

} // namespace report
