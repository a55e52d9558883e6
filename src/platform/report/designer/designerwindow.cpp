/*
 * Builds the modal designer around one DesignDocument and routes the toolbar's commands to it:
 * saving, undo and redo from the document's own undo stack, the clipboard, insertion, and zoom on
 * the canvas. The report tree and the document's selection follow each other through pickTreeRow
 * and showSelectionInTree. The canvas is resized to its size hint on every document change. The
 * script page keeps its text apart from the document until takeScript puts it in. That happens on
 * leaving a tab, before each save and before closing, so each save and the close check see the
 * edited script. editTemplate reads a file, runs the window and answers where the file was saved.
 */
#include "designerwindow.h"

#include "designcanvas.h"
#include "designdocument.h"
#include "propertiesmodel.h"
#include "reporttreemodel.h"
#include "scriptpage.h"

#include "messages.h"
#include "report/engine/report.h"
#include "report/template/reportpage.h"
#include "report/template/templatereader.h"
#include "report/template/units.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace report {

namespace {

// What a new band or memo measures, in the template's pixels.
constexpr double newBandHeightPx = 37.7953;     // 10 mm
constexpr QSizeF newMemoPx(94.48819, 18.89765); // 25 × 5 mm

} // namespace

// The document must outlive the window: the window keeps a reference to it, and every model, the
// canvas and each command act on it directly.
DesignerWindow::DesignerWindow(DesignDocument &document, const QList<DataSetFields> &dataSets,
                               const DesignerTexts &texts, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_texts(texts)
    , m_treeModel(new ReportTreeModel(document, this))
    , m_properties(new PropertiesModel(document, this))
    , m_data(new DataTreeModel(dataSets, document.reportTemplate(), texts, this))
    , m_tree(new QTreeView(this))
    , m_dataTree(new QTreeView(this))
    , m_inspector(new QTableView(this))
    , m_pages(new QTabWidget(this))
    , m_canvas(new DesignCanvas(document, this))
    , m_script(new ScriptPage(texts, this))
{
    setObjectName(QStringLiteral("frxDesigner"));
    setWindowTitle(texts.windowTitle);
    setModal(true);
    // Gives the document these same texts, so the changes it puts on the undo stack are named with
    // them.
    document.setTexts(texts);

    auto *toolbar = new QToolBar(this);
    // Adds a toolbar action whose handler runs with this window as its context, so the handler is
    // no longer called once the window is gone. The object name lets the action be found by name.
    const auto action = [&](const char *name, const QString &text, auto handler) {
        QAction *made = toolbar->addAction(text, this, handler);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    action("acSave", texts.save, [this] { save(); })->setShortcut(QKeySequence::Save);
    action("acSaveAs", texts.saveAs, [this] { saveAs(); })->setShortcut(QKeySequence::SaveAs);
    // Undo and redo come from the document's QUndoStack, which keeps them enabled and named in
    // step with what can be undone and redone.
    QAction *undo = document.undoStack().createUndoAction(this, texts.undo);
    QAction *redo = document.undoStack().createRedoAction(this, texts.redo);
    undo->setObjectName(QStringLiteral("acUndo"));
    redo->setObjectName(QStringLiteral("acRedo"));
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    toolbar->addAction(undo);
    toolbar->addAction(redo);
    toolbar->addSeparator();
    action("acCut", texts.cut, [this] { cut(); })->setShortcut(QKeySequence::Cut);
    action("acCopy", texts.copy, [this] { copy(); })->setShortcut(QKeySequence::Copy);
    action("acPaste", texts.pasteItem, [this] { paste(); })->setShortcut(QKeySequence::Paste);
    action("acDelete", texts.deleteItem, [this] { m_document.deleteSelection(); });
    toolbar->addSeparator();
    action("acInsertMemo", texts.insertMemo, [this] { insertMemo(); });
    action("acInsertBand", texts.insertBand,
           [this] { insertBand(QStringLiteral("TfrxMasterData")); });
    toolbar->addSeparator();
    // Each step multiplies or divides the zoom by 1.25: from 1.0, one zoom in gives 1.25 and a
    // second gives 1.5625, and one zoom out from there returns to 1.25.
    action("acZoomIn", texts.zoomIn, [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    action("acZoomOut", texts.zoomOut, [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });

    m_tree->setObjectName(QStringLiteral("tvReport"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_dataTree->setObjectName(QStringLiteral("tvData"));
    m_dataTree->setModel(m_data);
    m_dataTree->setHeaderHidden(true);
    m_dataTree->setDragEnabled(true);
    m_inspector->setObjectName(QStringLiteral("tvInspector"));
    m_inspector->setModel(m_properties);
    m_inspector->horizontalHeader()->setStretchLastSection(true);
    m_inspector->verticalHeader()->hide();
    m_inspector->horizontalHeader()->hide();

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // The scroll area never resizes the canvas. It shows the canvas at the size set from its size
    // hint, here and on each document change, and scrolls when that size is larger than the view.
    scroll->setWidgetResizable(false);
    m_canvas->resize(m_canvas->sizeHint());
    m_pages->setObjectName(QStringLiteral("tsPages"));
    m_pages->addTab(scroll, texts.pageTab);
    m_pages->addTab(m_script, texts.scriptTab);
    // The script page starts from the template's script; from here on its text stays in the page
    // until takeScript runs.
    m_script->setScript(document.reportTemplate().scriptText());

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_dataTree);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(m_pages);
    split->addWidget(m_inspector);
    // The stretch goes to the splitter's second widget, the tab pages, so the canvas takes the
    // extra width when the window grows.
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(split, 1);

    connect(m_tree, &QTreeView::clicked, this, &DesignerWindow::pickTreeRow);
    connect(&document, &DesignDocument::selectionChanged, this,
            &DesignerWindow::showSelectionInTree);
    // Any change can move or resize the page's content, so the canvas is sized again to its hint.
    connect(&document, &DesignDocument::changed, this,
            [this] { m_canvas->resize(m_canvas->sizeHint()); });
    // The script goes into the template when the user leaves its page, so that it undoes as
    // one change rather than a keystroke at a time.
    connect(m_pages, &QTabWidget::currentChanged, this, &DesignerWindow::takeScript);
    resize(1100, 750);
}

// Example: a new template with no path, or one in a folder the user cannot write, goes to saveAs;
// an existing file the user may write is overwritten in place.
bool DesignerWindow::save()
{
    const QString path = m_document.path();
    const QFileInfo file(path);
    // An installed template is the program's: the user keeps a copy of his own.
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.path()).isWritable();
    if (path.isEmpty() || !writable)
        return saveAs();
    return saveTo(path);
}

bool DesignerWindow::saveAs()
{
    const QString name = QFileInfo(m_document.path()).fileName();
    // Proposes the document's own file name inside the templates folder, so saving an installed
    // template makes a copy under the same name there.
    const QString proposed =
        QDir(m_templatesFolder).filePath(name.isEmpty() ? QStringLiteral("novo.fr3") : name);
    // The folder is created first so that the dialog can open in it.
    QDir().mkpath(m_templatesFolder);
    QString path = m_askFileName ? m_askFileName(proposed)
                                 : QFileDialog::getSaveFileName(this, m_texts.saveAs, proposed,
                                                                m_texts.templateFiles);
    // An empty answer, such as a cancelled dialog, saves nothing and answers false.
    if (path.isEmpty())
        return false;
    // A name given without a suffix gets .fr3: "monthly" becomes "monthly.fr3", while
    // "monthly.xml" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return saveTo(path);
}

bool DesignerWindow::saveTo(const QString &path)
{
    // Script edits still on the script page go into the document first; otherwise they would be
    // left out of the file.
    takeScript();
    try {
        m_document.save(path);
        // Stays true for the rest of the window's life, even if later changes go unsaved;
        // editTemplate reads it to decide what to answer.
        m_saved = true;
        return true;
    } catch (const TemplateError &error) {
        // A failed write answers false, so a close that asked for this save is stopped too.
        Messages::showInformation(m_texts.cannotSave.arg(error.reason()), this);
        return false;
    }
}

// QDialog routes accept, reject and closing the window through done, so every way out of the
// designer passes this check.
void DesignerWindow::done(int result)
{
    // Taken first, so that a script typed but not yet taken counts as a change for isModified.
    takeScript();
    if (m_document.isModified()) {
        switch (Messages::ask(m_texts.saveChanges, this)) {
        case Messages::Answer::Yes:
            // A save that fails, or whose Save as is cancelled, keeps the window open, as Cancel
            // does.
            if (!save())
                return;
            break;
        case Messages::Answer::No:
            break;
        case Messages::Answer::Cancel:
            return;
        }
    }
    QDialog::done(result);
}

// Makes one DataSetFields per data set, in the order report.dataSetFields() iterates them.
QList<DataSetFields> dataSetsOf(const Report &report)
{
    QList<DataSetFields> dataSets;
    for (const auto &[name, fields] : report.dataSetFields())
        dataSets.append({name, fields});
    return dataSets;
}

std::optional<QString> editTemplate(const QString &path, const QList<DataSetFields> &dataSets,
                                    const DesignerTexts &texts, const QString &templatesFolder,
                                    QWidget *parent)
{
    // Held in an optional so it can be built inside the try and still outlive the window declared
    // below, which refers to it.
    std::optional<DesignDocument> document;
    try {
        // The file as it is, not merged with a parent: what is saved is this file.
        document.emplace(readTemplateFile(path), path);
    } catch (const TemplateError &error) {
        Messages::showInformation(texts.cannotOpen.arg(error.reason()), parent);
        return std::nullopt;
    }
    // Declared after the document, so the window is destroyed before the document.
    DesignerWindow window(*document, dataSets, texts, parent);
    window.setTemplatesFolder(templatesFolder);
    window.exec();
    // Answers the document's path rather than the one opened: after Save as, that path is the new
    // file's.
    return window.wasSaved() ? std::optional(document->path()) : std::nullopt;
}

void DesignerWindow::takeScript()
{
    m_document.setScript(m_script->script());
}

// Takes the first selected path that is a band or lies inside one, walking up from the path
// itself. With {1, 2, 0} selected, a memo on a band, the walk tests {1, 2, 0} and then finds the
// band at {1, 2}.
ElementPath DesignerWindow::targetBand() const
{
    for (const ElementPath &path : m_document.selection()) {
        for (ElementPath band = path; !band.isEmpty(); band = parentPath(band)) {
            if (const Element *element = elementAt(m_document.root(), band);
                element && isBandTag(element->tag()))
                return band;
        }
    }
    // With no selected band, falls back to the first band of the first root child that has one, as
    // a {page, band} path. The result is empty when the template has no band, and then insertMemo
    // and paste do nothing.
    const auto &children = m_document.root().children();
    for (int page = 0; page < int(children.size()); ++page) {
        const auto &bands = children[size_t(page)].children();
        for (int band = 0; band < int(bands.size()); ++band) {
            if (isBandTag(bands[size_t(band)].tag()))
                return {page, band};
        }
    }
    return {};
}

void DesignerWindow::insertMemo()
{
    const ElementPath band = targetBand();
    if (band.isEmpty())
        return;
    // The new memo goes at the band's top left corner.
    m_document.insertObject(band, QStringLiteral("TfrxMemoView"), QRectF(QPointF(0, 0), newMemoPx));
}

void DesignerWindow::insertBand(const QString &className)
{
    const auto &children = m_document.root().children();
    // Only the first report page among the root's children gets the band; a template without a
    // report page is left as it is.
    const auto page = std::ranges::find_if(
        children, [](const Element &child) { return child.tag() == u"TfrxReportPage"; });
    if (page == children.end())
        return;
    // Below the bands the page has.
    double bottom = 0;
    // Example: bands at Top 0 with Height 40 and at Top 60 with Height 20 give a bottom of 80, and
    // the new band starts 5 mm below that. On a page with no band, the new band starts at 5 mm.
    for (const Element &band : page->children()) {
        if (isBandTag(band.tag()))
            bottom = std::max(bottom, band.number(u"Top") + band.number(u"Height"));
    }
    // The page's path is its index among all the root's children, so a data page before it is
    // counted.
    m_document.insertBand({int(page - children.begin())}, className,
                          bottom + units::millimetresToPixels(5), newBandHeightPx);
}

void DesignerWindow::copy()
{
    // With nothing selected, the clipboard keeps what it had.
    if (m_document.selection().isEmpty())
        return;
    const QByteArray copied = m_document.copySelection();
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(DesignDocument::clipboardMimeType), copied);
    // The same bytes also go on the clipboard as UTF-8 plain text.
    mime->setText(QString::fromUtf8(copied));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void DesignerWindow::cut()
{
    // Copies before deleting, so the removed objects are on the clipboard.
    copy();
    m_document.deleteSelection();
}

void DesignerWindow::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    const ElementPath band = targetBand();
    // Nothing is pasted when the clipboard has no data or there is no band to take the objects.
    if (!mime || band.isEmpty())
        return;
    // The designer's own format takes precedence when present; otherwise the clipboard's plain
    // text is read as UTF-8 bytes.
    const QString ours = QString::fromLatin1(DesignDocument::clipboardMimeType);
    // A template text copied as plain text, from another program, pastes too.
    m_document.paste(mime->hasFormat(ours) ? mime->data(ours) : mime->text().toUtf8(), band);
}

void DesignerWindow::pickTreeRow()
{
    // A row with no element behind it gives an empty path and leaves the selection as it is.
    const ElementPath path = m_treeModel->pathAt(m_tree->currentIndex());
    if (!path.isEmpty())
        m_document.setSelection({path});
}

void DesignerWindow::showSelectionInTree()
{
    // Only the first selected element is shown in the tree.
    const QList<ElementPath> &selection = m_document.selection();
    if (selection.isEmpty())
        return;
    const QModelIndex index = m_treeModel->indexOf(selection.constFirst());
    // setCurrentIndex does not emit clicked, so moving the tree here never calls pickTreeRow back.
    // The index check spares a needless move when the row is already current.
    if (index.isValid() && index != m_tree->currentIndex())
        m_tree->setCurrentIndex(index);
}

} // namespace report
