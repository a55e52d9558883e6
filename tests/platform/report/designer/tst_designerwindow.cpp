/*
 * Drives a DesignerWindow over a DesignDocument through its named child widgets and actions, then
 * checks the document and the files written. Each test builds its document either from the
 * in-memory template below or from a copy written into the shared temporary folder, so saves stay
 * inside that folder. The tree, the toolbar actions, the script tab and the save-as callback are
 * all reached with findChild by object name, so renaming those objects breaks the lookups here.
 */
#include "report/designer/designcanvas.h"
#include "report/designer/designdocument.h"
#include "report/designer/designerwindow.h"
#include "report/template/reportpage.h"
#include "report/template/templatereader.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using report::DesignDocument;
using report::DesignerWindow;
using report::ElementPath;

namespace {

// One report page holding one master data band with one memo, Memo1. The tests rely on that shape
// for paths such as {0, 0, 0} and for the next free names being Memo2 and MasterData2. The script
// attribute carries its line break as XML character references.
const QByteArray page = R"(<TfrxReport ScriptText.Text="begin&#13;&#10;end.">
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1" Height="40" Top="20" RowCount="1">
      <TfrxMemoView Name="Memo1" Width="100" Height="20" Text="one"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";

// The test's template written as `name` in `folder`; answers its path.
QString writtenPage(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write counts as a failure too, and qFatal stops the whole run, so no test goes on
    // with a missing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString written(const QString &path)
{
    QFile file(path);
    // An unreadable file answers an empty string, so the callers' contains checks fail instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestDesignerWindow : public QObject {
    Q_OBJECT
private slots:
    void theTreeSelectsAndTheToolbarEdits();
    void theScriptIsSavedWithTheTemplate();
    void objectsGoFromOneTemplateToAnotherThroughTheClipboard();
    void saveAsProposesTheTemplatesFolder();

private:
    // Shared by every test of the object. Tests write under different file names so they do not
    // clash, and the folder is removed with the object.
    QTemporaryDir m_folder;
};

void TestDesignerWindow::theTreeSelectsAndTheToolbarEdits()
{
    DesignDocument document(report::readTemplate(page));
    DesignerWindow window(document, {{u"frxSolicitacoes"_s, {u"cliente"_s}}}, {});
    window.show();
    auto *tree = window.findChild<QTreeView *>(u"tvReport"_s);
    tree->expandAll();
    // Row 0 at three levels (page, its band, the band's memo) matches the element path {0, 0, 0}.
    const QModelIndex memo =
        tree->model()->index(0, 0, tree->model()->index(0, 0, tree->model()->index(0, 0)));
    // The click needs the window shown and the tree expanded, or the memo's visual rectangle would
    // be empty.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(memo).center());
    QCOMPARE(document.selection(), (QList<ElementPath>{{0, 0, 0}}));
    // A memo goes on the selected object's band, and is the selection then.
    window.findChild<QAction *>(u"acInsertMemo"_s)->trigger();
    QCOMPARE(document.selection(), (QList<ElementPath>{{0, 0, 1}}));
    // The new memo takes Memo2, the first free name, and the tree labels items as name, colon,
    // class.
    QCOMPARE(tree->currentIndex().data().toString(), u"Memo2: TfrxMemoView"_s);
    window.findChild<QAction *>(u"acInsertBand"_s)->trigger();
    // The band lands as the page's second child and takes the next free band name.
    QCOMPARE(report::elementAt(document.root(), {0, 1})->value(u"Name"), u"MasterData2"_s);
    auto *undo = window.findChild<QAction *>(u"acUndo"_s);
    // Two undos take back the band and then the memo. With nothing left to undo, the document
    // counts as unmodified and the action is disabled.
    undo->trigger();
    undo->trigger();
    QVERIFY(!document.isModified());
    QVERIFY(!undo->isEnabled());
}

void TestDesignerWindow::theScriptIsSavedWithTheTemplate()
{
    const QString path = writtenPage(m_folder, u"modelo.fr3"_s);
    DesignDocument document(report::readTemplateFile(path), path);
    DesignerWindow window(document, {}, {});
    auto *pages = window.findChild<QTabWidget *>(u"tsPages"_s);
    // Index 1 is the script tab, and it is shown before its editor is changed.
    pages->setCurrentIndex(1);
    window.findChild<QPlainTextEdit *>(u"edScript"_s)->setPlainText(u"begin\n  x := 1;\nend."_s);
    QVERIFY(window.save());
    QVERIFY(!document.isModified());
    // The script is typed with LF line ends and stored with CR LF.
    QCOMPARE(report::readTemplateFile(path).scriptText(), u"begin\r\n  x := 1;\r\nend."_s);
    QVERIFY(written(path).contains(u"x := 1;"_s));
}

void TestDesignerWindow::objectsGoFromOneTemplateToAnotherThroughTheClipboard()
{
    DesignDocument from(report::readTemplate(page));
    DesignerWindow source(from, {}, {});
    from.setSelection({{0, 0, 0}});
    source.findChild<QAction *>(u"acCut"_s)->trigger();
    // Cutting leaves the source band with no objects.
    QCOMPARE(report::elementAt(from.root(), {0, 0})->children().size(), size_t(0));

    DesignDocument to(report::readTemplate(page));
    DesignerWindow target(to, {}, {});
    // The target window has no selection of its own at this point.
    target.findChild<QAction *>(u"acPaste"_s)->trigger();
    // Onto the first band, renamed beside the memo already there.
    QCOMPARE(to.selection(), (QList<ElementPath>{{0, 0, 1}}));
    QCOMPARE(report::elementAt(to.root(), {0, 0, 1})->value(u"Name"), u"Memo2"_s);
    QCOMPARE(report::elementAt(to.root(), {0, 0, 1})->value(u"Text"), u"one"_s);
}

// "Save as" proposes the template's name in the templates folder (made when missing), adds
// the extension a name typed without one lacks, and the document is the copy's from then on.
void TestDesignerWindow::saveAsProposesTheTemplatesFolder()
{
    const QString original = writtenPage(m_folder, u"instalado.fr3"_s);
    DesignDocument document(report::readTemplateFile(original), original);
    DesignerWindow window(document, {}, {});
    const QString folder = m_folder.filePath(u"meus/relatorios"_s);
    window.setTemplatesFolder(folder);
    QString proposed;
    window.setAskFileName([&](const QString &offered) {
        proposed = offered;
        // Answers a name without an extension, for the window to complete.
        return QDir(folder).filePath(u"copia"_s);
    });
    document.setSelection({{0, 0, 0}});
    // An unsaved change, so the copy can be told apart from the original on disk.
    document.setProperty(u"Text"_s, u"changed"_s);
    window.findChild<QAction *>(u"acSaveAs"_s)->trigger();
    // The offer joins the templates folder with the open file's name.
    QCOMPARE(proposed, QDir(folder).filePath(u"instalado.fr3"_s));
    const QString copy = QDir(folder).filePath(u"copia.fr3"_s);
    QCOMPARE(document.path(), copy);
    QVERIFY(window.wasSaved());
    QCOMPARE(report::readTemplateFile(copy)
                 .reportPages()
                 .first()
                 .bands()
                 .first()
                 .objects()
                 .first()
                 .element()
                 .value(u"Text"),
             u"changed"_s);
    // The original file still holds the memo's first text.
    QVERIFY(written(original).contains(u"Text=\"one\""_s));
    // A name not given saves nothing.
    window.setAskFileName([](const QString &) { return QString(); });
    QVERIFY(!window.saveAs());
}

QTEST_MAIN(TestDesignerWindow)
#include "tst_designerwindow.moc"
