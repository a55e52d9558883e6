#pragma once

#include <QString>

namespace report {

// Every text the designer shows, in one place. The designer speaks no language of its own:
// these English defaults keep it usable alone, and an application gives its own texts by
// filling one instance (named members, so a missing or misspelt text is a compile error).
struct DesignerTexts {
    // The changes, as the undo and redo items name them.
    QString move = QStringLiteral("Move");
    QString resize = QStringLiteral("Resize");
    QString change = QStringLiteral("Change %1"); // %1 the property
    QString insert = QStringLiteral("Insert");
    QString remove = QStringLiteral("Delete");
    QString paste = QStringLiteral("Paste");
    QString bringToFront = QStringLiteral("Bring to front");
    QString sendToBack = QStringLiteral("Send to back");
    QString align = QStringLiteral("Align");
    QString space = QStringLiteral("Space evenly");

    // The window and its toolbar.
    QString windowTitle = QStringLiteral("Report designer");
    QString save = QStringLiteral("Save");
    QString saveAs = QStringLiteral("Save as...");
    QString templateFiles = QStringLiteral("Report templates (*.fr3)");
    QString undo = QStringLiteral("Undo");
    QString redo = QStringLiteral("Redo");
    QString cut = QStringLiteral("Cut");
    QString copy = QStringLiteral("Copy");
    QString pasteItem = QStringLiteral("Paste");
    QString deleteItem = QStringLiteral("Delete");
    QString insertMemo = QStringLiteral("Text");
    QString insertBand = QStringLiteral("Band");
    QString zoomIn = QStringLiteral("Zoom in");
    QString zoomOut = QStringLiteral("Zoom out");
    QString pageTab = QStringLiteral("Page");
    QString scriptTab = QStringLiteral("Script");
    QString cannotSave = QStringLiteral("The template could not be saved:\n%1");
    QString saveChanges = QStringLiteral("Save the changes to the template?");
    QString cannotOpen = QStringLiteral("The template could not be opened:\n%1");

    // The data tree's groups.
    QString dataGroup = QStringLiteral("Data");
    QString variablesGroup = QStringLiteral("Variables");

    // The script page.
    QString checkScript = QStringLiteral("Check");
    QString scriptIsCorrect = QStringLiteral("The script is correct.");
};

} // namespace report
