#pragma once

#include "report/output/pagerenderer.h"

#include <QElapsedTimer>
#include <QProgressDialog>

namespace report {

// A window-modal progress window for a long job on pages, with a cancel button unless its
// text is empty; it appears only when the job takes a while.
class ProgressWindow {
public:
    ProgressWindow(QWidget *parent, const QString &label, const QString &cancel);

    // Moves the bar on; false once the user has cancelled.
    ProgressCallback callback();

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceFirstProgress;
};

} // namespace report
