#include "progresswindow.h"

#include <QCoreApplication>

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
        if (!m_sinceFirstProgress.isValid())
            m_sinceFirstProgress.start();
        m_dialog.setMaximum(total);
        if (done > 0 && m_dialog.value() != done) {
            // A window-modal progress dialog handles the events, the cancel click among them.
            m_dialog.setValue(done);
        } else {
            // Work that does not move the bar (a script looping before the first record or
            // between two) leaves the dialog alone: it must still appear in time and hear its
            // cancel button. Its value 0 is not set, since that starts the dialog's own clock,
            // which would show it over a dialog page the user is still filling in.
            if (!m_dialog.isVisible() &&
                m_sinceFirstProgress.elapsed() >= m_dialog.minimumDuration())
                m_dialog.show();
            if (m_dialog.isVisible())
                QCoreApplication::processEvents();
        }
        return !m_dialog.wasCanceled();
    };
}

} // namespace report
