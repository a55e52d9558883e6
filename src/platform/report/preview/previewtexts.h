#pragma once

#include <QString>

namespace report {

// Every text the preview shows, in one place. The engine speaks no language of its own:
// these English defaults keep it usable alone, and an application gives its own texts by
// filling one instance (named members, so a missing or misspelt text is a compile error,
// not a silent fallback at run time).
struct PreviewTexts {
    QString windowTitle = QStringLiteral("Preview");

    // Buttons, in toolbar order; also their tooltips.
    QString print = QStringLiteral("Print");
    QString open = QStringLiteral("Open");
    QString save = QStringLiteral("Save");
    QString exportPdf = QStringLiteral("Export to PDF");
    QString exportQuick = QStringLiteral("Quick export to PDF");
    QString email = QStringLiteral("E-mail");
    QString find = QStringLiteral("Find");
    QString zoom = QStringLiteral("Zoom");
    QString outline = QStringLiteral("Outline");
    QString pageSetup = QStringLiteral("Page setup");
    QString tools = QStringLiteral("Tools");
    QString edit = QStringLiteral("Edit");
    QString copy = QStringLiteral("Copy");
    QString selection = QStringLiteral("Select");
    QString fullScreen = QStringLiteral("Full screen");
    QString first = QStringLiteral("First page");
    QString prior = QStringLiteral("Previous page");
    QString next = QStringLiteral("Next page");
    QString last = QStringLiteral("Last page");
    QString close = QStringLiteral("Close");

    // %1 the current page's number (0 without pages), %2 the page count.
    QString pageOfPages = QStringLiteral("Page %1 of %2");
    // The tooltip of the edit button when the report has no template file to open in the
    // designer (one opened from a prepared file, or built from a template held in memory).
    QString editUnavailable = QStringLiteral("This report has no template to edit");

    QString findNext = QStringLiteral("Find next");
    // %1 the text looked for; shown once the search has passed the last hit.
    QString textNotFound = QStringLiteral("\"%1\" was not found.");

    QString wholePage = QStringLiteral("Whole page");
    QString pageWidth = QStringLiteral("Page width");
    QString copyPageAsPicture = QStringLiteral("Copy page as picture");

    QString preparedReportFiles = QStringLiteral("Prepared reports");
    QString pdfFiles = QStringLiteral("PDF files");
    QString exporting = QStringLiteral("Exporting...");
    QString printing = QStringLiteral("Printing...");
    QString cancel = QStringLiteral("Cancel");
    // %1 the program that should have opened the message.
    QString emailFailed = QStringLiteral("The e-mail program %1 could not be started.");
    // Above the list of what the report could not print as its template asks.
    QString warnings = QStringLiteral("Left out of this report:");
};

} // namespace report
