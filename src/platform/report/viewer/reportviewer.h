#pragma once

#include "report/designer/designertexts.h"
#include "report/preview/reportpreview.h"

class QWidget;

namespace report {

class Report;

struct ViewerOptions {
    PreviewOptions preview;
    // The progress window's text and its cancel button's.
    QString progressLabel = QStringLiteral("Building the report...");
    QString progressCancel = QStringLiteral("Cancel");
    DesignerTexts designer;
    // Where the designer proposes to save a copy of a template the user may not write.
    QString templatesFolder;
    // Told when the designer saved the report's template as another file: the report is
    // built from that file from then on, and the host may make its print action use it too.
    std::function<void(const QString &from, const QString &to)> templateSavedAs;
};

// Shows a report as a user sees it, and returns when the preview closes: the last pages are
// discarded, the script's main block runs, each dialog page is shown modally in page order
// (its controls' events run the script; a window ended with the cancel result ends
// everything with nothing shown), the pages are built under a progress window that can be
// cancelled, and the preview opens on them. A report without a template opens an empty
// preview. A script or data error is shown in an error message and opens no preview. Page
// setup in the preview builds the pages again, and so does the designer the edit button opens
// on the template's file (a report from a file only) once it saved the template: the file is
// read again and the report runs again, its dialog pages included.
void showReport(Report &report, const ViewerOptions &options, QWidget *parent = nullptr);

} // namespace report
