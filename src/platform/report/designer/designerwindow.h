#pragma once

#include "datatreemodel.h"
#include "designertexts.h"
#include "elementpath.h"

#include <QDialog>

#include <functional>
#include <optional>

class QTabWidget;
class QTableView;
class QTreeView;

namespace report {

class DesignCanvas;
class DesignDocument;
class PropertiesModel;
class ReportTreeModel;
class ScriptPage;

// The designer's window over one document: the tree of the template's pages, bands and objects
// and the data tree on the left, the page's canvas and the script page in the middle, the
// inspector on the right, and a toolbar to save, undo and redo, insert a memo or a band, delete
// and zoom. Modal, like every window of the program; objectName "frxDesigner".
class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(DesignDocument &document, const QList<DataSetFields> &dataSets,
                   const DesignerTexts &texts, QWidget *parent = nullptr);

    DesignCanvas &canvas() const { return *m_canvas; }
    // Saves to the document's file, or as another when the template has none or the user may
    // not write it (an installed template); false (with the reason shown) when it was not.
    bool save();
    // Saves as a file the user names, proposed in the templates folder; the document is that
    // file's from then on.
    bool saveAs();
    // Where "Save as" proposes to save: the user's templates folder.
    void setTemplatesFolder(const QString &folder) { m_templatesFolder = folder; }
    // How the window asks for a file name, given the one it proposes (a file dialog unless
    // replaced); an empty answer saves nothing.
    using AskFileName = std::function<QString(const QString &proposed)>;
    void setAskFileName(AskFileName ask) { m_askFileName = std::move(ask); }
    // Whether the template was saved while the window was open.
    bool wasSaved() const { return m_saved; }
    // A memo or a band of a class, on the selected band (or the page's first one) and at the
    // foot of the page's bands.
    void insertMemo();
    void insertBand(const QString &className);
    // The selection to the system clipboard (as a template text, so that another template,
    // in this window or another program's, can take it), and back onto the selected band.
    void copy();
    void cut();
    void paste();

protected:
    // Closing with changes not saved asks whether to save them first.
    void done(int result) override;

private:
    bool saveTo(const QString &path);
    void pickTreeRow();
    void showSelectionInTree();
    ElementPath targetBand() const;
    void takeScript();

    DesignDocument &m_document;
    const DesignerTexts m_texts;
    ReportTreeModel *m_treeModel;
    PropertiesModel *m_properties;
    DataTreeModel *m_data;
    QTreeView *m_tree;
    QTreeView *m_dataTree;
    QTableView *m_inspector;
    QTabWidget *m_pages;
    DesignCanvas *m_canvas;
    ScriptPage *m_script;
    bool m_saved = false;
    QString m_templatesFolder;
    AskFileName m_askFileName;
};

class Report;

// The data sets a report was given, as the data tree shows them.
QList<DataSetFields> dataSetsOf(const Report &report);

// Opens a template file in the designer, modal over `parent`, "Save as" proposing
// `templatesFolder`; answers the file it was saved to (the same or a copy), none when it was
// not saved. A file that cannot be read is said so.
std::optional<QString> editTemplate(const QString &path, const QList<DataSetFields> &dataSets,
                                    const DesignerTexts &texts, const QString &templatesFolder,
                                    QWidget *parent = nullptr);

} // namespace report
