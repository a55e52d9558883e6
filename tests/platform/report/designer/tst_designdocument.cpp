/*
 * Exercises DesignDocument's editing, undo, clipboard and saving, and the models built on it:
 * PropertiesModel, ReportTreeModel and DataTreeModel. Most tests read the two-band template, act
 * through the document or a model, and check attributes at element paths, so an edit that removes
 * or reorders children changes what a path finds. Undo is checked byte for byte against
 * writeTemplate output. Saving is checked against the file on disk, both for a write cut short and
 * for a file rewritten by another document.
 */
#include "filesizelimit.h"
#include "report/designer/datatreemodel.h"
#include "report/designer/designdocument.h"
#include "report/designer/newtemplate.h"
#include "report/designer/propertiesmodel.h"
#include "report/designer/reporttreemodel.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using report::DesignDocument;
using report::ElementPath;

namespace {

// A page with a band of two memos and a line (paths [1, 0, 0..2]) and a second band.
const QByteArray twoBands = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.0">
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="MasterData1" Height="40" Left="0" Top="20" Width="718" RowCount="1">
      <TfrxMemoView Name="Memo1" Left="10" Top="5" Width="100" Height="20" Text="one" Font.Name="Arial"/>
      <TfrxMemoView Name="Memo2" Left="200" Top="5" Width="50" Height="30" Text="two"/>
      <TfrxLineView Name="Line1" Left="300" Top="0" Width="0" Height="40"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="30" Left="0" Top="100" Width="718"/>
  </TfrxReportPage>
</TfrxReport>
)";

// Paths count from the root's children, and child 0 is the data page, so the report page is 1 and
// its first band is [1, 0].
const ElementPath band{1, 0};
const ElementPath memo1{1, 0, 0};
const ElementPath memo2{1, 0, 1};
const ElementPath line1{1, 0, 2};
const ElementPath summary{1, 1};

using Edit = std::function<void(DesignDocument &)>;

QString attribute(const DesignDocument &document, const ElementPath &path, QStringView name)
{
    const report::Element *element = report::elementAt(document.root(), path);
    // Gives (none) for a path that no longer resolves, so a failed comparison prints a value
    // instead of dereferencing null.
    return element ? element->value(name) : u"(none)"_s;
}

} // namespace

// Registers Edit as a metatype so it can be a column of test data.
Q_DECLARE_METATYPE(Edit)

class TestDesignDocument : public QObject {
    Q_OBJECT
private slots:
    void everyEditUndoesToTheTreeAsRead_data();
    void everyEditUndoesToTheTreeAsRead();
    void aDragUndoesInOneStep();
    void pastedObjectsTakeFreeNames();
    void savingWritesAtomically();
    void aFileChangedElsewhereIsNotOverwritten();
    void aNewTemplateTakesTheDesignersDefaults();
    void theInspectorEditsTheSelection_data();
    void theInspectorEditsTheSelection();
    void aFieldDroppedOnADataBandMakesItsMemoAndCaption();
    void theReportTreeNamesEveryElementAndFollowsEdits();
    void theDataTreeCarriesFieldsAndVariables();
};

// Each edit changes the tree as it says; undone, the tree is the one read, attribute order
// included; redone, the one the edit made.
void TestDesignDocument::everyEditUndoesToTheTreeAsRead_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<ElementPath>("path"); // an element to look at afterwards
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");

    // The lambda sets the selection before running the edit. It captures paths by value because it
    // runs after this data function has returned.
    const auto select = [](QList<ElementPath> paths, Edit then) {
        return Edit([=](DesignDocument &document) {
            document.setSelection(paths);
            then(document);
        });
    };
    // Line1's Left goes from 300 to 307.
    QTest::newRow("move two objects") << select({memo1, line1}, [](auto &d) {
        d.moveSelection({7, -3});
    }) << line1 << u"Left"_s << u"307"_s;
    // A band moves only up or down, so its Left stays 0 although asked to move 7 right.
    QTest::newRow("move a band: only up or down") << select({band}, [](auto &d) {
        d.moveSelection({7, 10});
    }) << band << u"Left"_s << u"0"_s;
    // Width would be 50 - 80 = -30 and is held at 0.
    QTest::newRow("resize, never below nothing") << select({memo2}, [](auto &d) {
        d.resizeSelection({-80, 5});
    }) << memo2 << u"Width"_s << u"0"_s;
    QTest::newRow("set a property on several")
        << select({memo1, memo2}, [](auto &d) { d.setProperty(u"Font.Name"_s, u"Courier"_s); })
        << memo2 << u"Font.Name"_s << u"Courier"_s;
    // An empty value removes the attribute rather than storing an empty one.
    QTest::newRow("remove a property")
        << select({memo1}, [](auto &d) { d.setProperty(u"Font.Name"_s, {}); }) << memo1
        << u"Font.Name"_s << QString();
    // The new memo is appended as the band's fourth child, at index 3, and named Memo3 because
    // Memo1 and Memo2 are taken.
    QTest::newRow("insert a memo, its own font") << Edit([](DesignDocument &d) {
        d.insertObject(band, u"TfrxMemoView"_s, {1, 2, 30, 18});
    }) << ElementPath{1, 0, 3} << u"Name"_s << u"Memo3"_s;
    // The new band is appended after the page's two bands, at [1, 2].
    QTest::newRow("insert a band")
        << Edit([](DesignDocument &d) { d.insertBand({1}, u"TfrxPageHeader"_s, 0, 25); })
        << ElementPath{1, 2} << u"Name"_s << u"PageHeader1"_s;
    // With Memo1 removed, Memo2 moves up to index 0.
    QTest::newRow("delete an object and a band")
        << select({memo1, summary}, [](auto &d) { d.deleteSelection(); }) << memo1 << u"Name"_s
        << u"Memo2"_s;
    // The copy is appended at index 3 and keeps Memo1's text.
    QTest::newRow("paste a copy") << select({memo1},
                                            [](auto &d) { d.paste(d.copySelection(), band); })
                                  << ElementPath{1, 0, 3} << u"Text"_s << u"one"_s;
    // Bringing to front makes Memo1 the last child, at line1's old index 2.
    QTest::newRow("bring to front") << select({memo1}, [](auto &d) { d.bringSelectionToFront(); })
                                    << line1 << u"Name"_s << u"Memo1"_s;
    // Sending to back makes Line1 the first child.
    QTest::newRow("send to back") << select({line1}, [](auto &d) { d.sendSelectionToBack(); })
                                  << memo1 << u"Name"_s << u"Line1"_s;
    // Memo1, selected first, sets the edge: 10 + 100 = 110. Memo2 is 50 wide, so its Left becomes
    // 60.
    QTest::newRow("align right") << select({memo1, memo2}, [](auto &d) {
        d.alignSelection(DesignDocument::Alignment::Right);
    }) << memo2 << u"Left"_s << u"60"_s;
    // Memo2, selected first, sets the centre: 5 + 30 / 2 = 20. Memo1 is 20 high, so its Top
    // becomes 10.
    QTest::newRow("align vertical centres") << select({memo2, memo1}, [](auto &d) {
        d.alignSelection(DesignDocument::Alignment::VerticalCentre);
    }) << memo1 << u"Top"_s << u"10"_s;
    // By position: Memo1 spans 10 to 110, Memo2 200 to 250, Line1 sits at 300 with no width. The
    // span of 290 less 150 of widths leaves 140, two gaps of 70, so Memo2 starts at 110 + 70 =
    // 180.
    QTest::newRow("space evenly") << select({line1, memo1, memo2}, [](auto &d) {
        d.spaceSelection(Qt::Horizontal);
    }) << memo2 << u"Left"_s << u"180"_s;
}

void TestDesignDocument::everyEditUndoesToTheTreeAsRead()
{
    QFETCH(Edit, edit);
    QFETCH(ElementPath, path);
    QFETCH(QString, property);
    QFETCH(QString, expected);

    DesignDocument document(report::readTemplate(twoBands));
    // The baseline is the writer's own output, so the comparisons don't depend on how the source
    // bytes were formatted.
    const QByteArray asRead = report::writeTemplate(document.reportTemplate());
    edit(document);
    QVERIFY(document.isModified());
    QCOMPARE(attribute(document, path, property), expected);
    const QByteArray edited = report::writeTemplate(document.reportTemplate());
    // Guards that the edit changed the written template at all.
    QVERIFY(edited != asRead);
    // Undoes everything the edit pushed, however many steps.
    while (document.undoStack().canUndo())
        document.undoStack().undo();
    QCOMPARE(report::writeTemplate(document.reportTemplate()), asRead);
    // Undoing back to the state as read makes the document clean again.
    QVERIFY(!document.isModified());
    while (document.undoStack().canRedo())
        document.undoStack().redo();
    QCOMPARE(report::writeTemplate(document.reportTemplate()), edited);
}

// The steps of one drag are one change to undo; the next drag is another.
void TestDesignDocument::aDragUndoesInOneStep()
{
    DesignDocument document(report::readTemplate(twoBands));
    document.setSelection({memo1, memo2});
    // The second argument groups moves: all hundred calls carry 1 and become one undo step, and
    // the move carrying 2 becomes a second.
    for (int step = 0; step < 100; ++step)
        document.moveSelection({1, 0.5}, 1);
    // 10 + 100 × 1 = 110.
    QCOMPARE(attribute(document, memo1, u"Left"), u"110"_s);
    // 5 + 100 × 0.5 = 55.
    QCOMPARE(attribute(document, memo2, u"Top"), u"55"_s);
    document.moveSelection({-10, 0}, 2);
    QCOMPARE(document.undoStack().count(), 2);
    document.undoStack().undo();
    document.undoStack().undo();
    // Two undos restore the values as read.
    QCOMPARE(attribute(document, memo1, u"Left"), u"10"_s);
    QCOMPARE(attribute(document, memo2, u"Top"), u"5"_s);
}

// Pasted twice, a memo and a band take names no element has, and the pasted are selected.
void TestDesignDocument::pastedObjectsTakeFreeNames()
{
    DesignDocument document(report::readTemplate(twoBands));
    document.setSelection({memo1, summary});
    const QByteArray copied = document.copySelection();
    document.paste(copied, band);
    // The first paste takes Memo3 and ReportSummary2, so the second takes Memo4 and
    // ReportSummary3.
    document.paste(copied, band);
    QStringList names;
    // After a paste the selection holds the pasted elements, in copy order.
    for (const ElementPath &path : document.selection())
        names << attribute(document, path, u"Name");
    QCOMPARE(names, (QStringList{u"Memo4"_s, u"ReportSummary3"_s}));
    // The first paste's memo stays at index 3.
    QCOMPARE(attribute(document, {1, 0, 3}, u"Name"), u"Memo3"_s);
    // Something that is no template pastes nothing.
    document.paste("not a template", band);
    QCOMPARE(document.undoStack().count(), 2);
}

// A save that fails leaves the file as it was; one that succeeds writes what is shown and
// marks the document clean.
void TestDesignDocument::savingWritesAtomically()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"modelo.fr3"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(twoBands);
    }
    DesignDocument document(report::readTemplateFile(path), path);
    document.setSelection({memo1});
    document.setProperty(u"Text"_s, u"changed"_s);
    {
        // A full disk, or a quota: nothing past the first bytes can be written.
        const FileSizeLimit full(64);
        // A save that can't complete throws TemplateError.
        QVERIFY_THROWS_EXCEPTION(report::TemplateError, document.save(path));
    }
    // The failed save leaves the document marked modified.
    QVERIFY(document.isModified());
    QFile unchanged(path);
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    // The file on disk still holds the original bytes.
    QCOMPARE(unchanged.readAll(), twoBands);
    unchanged.close();
    // With the limit out of scope, the same save succeeds.
    document.save(path);
    QVERIFY(!document.isModified());
    QCOMPARE(attribute(DesignDocument(report::readTemplateFile(path)), memo1, u"Text"),
             u"changed"_s);
}

// Two workstations (or two copies of the program) with the same shared template open: the
// second to save does not replace what the first saved; saving as another file still works.
void TestDesignDocument::aFileChangedElsewhereIsNotOverwritten()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"compartilhado.fr3"_s);
    const auto write = [](const QString &to, const QByteArray &bytes) {
        QFile file(to);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(path, twoBands);
    DesignDocument mine(report::readTemplateFile(path), path);
    // Both documents read the same bytes from the same path.
    DesignDocument theirs(report::readTemplateFile(path), path);
    theirs.setSelection({memo1});
    theirs.setProperty(u"Text"_s, u"theirs"_s);
    // This save changes the file that mine read.
    theirs.save(path);
    mine.setSelection({memo2});
    mine.setProperty(u"Text"_s, u"mine"_s);
    // The file changed since mine read it, so the save is refused with TemplateError.
    QVERIFY_THROWS_EXCEPTION(report::TemplateError, mine.save(path));
    QVERIFY(mine.isModified());
    // The other document's save survives on disk.
    QCOMPARE(attribute(DesignDocument(report::readTemplateFile(path)), memo1, u"Text"),
             u"theirs"_s);
    const QString copy = folder.filePath(u"minha.fr3"_s);
    // Saving to another path is allowed, and the document's path follows it.
    mine.save(copy);
    QCOMPARE(mine.path(), copy);
    // What this document wrote itself it may write again.
    mine.setProperty(u"Text"_s, u"mine again"_s);
    mine.save(copy);
    QCOMPARE(attribute(DesignDocument(report::readTemplateFile(copy)), memo2, u"Text"),
             u"mine again"_s);
}

void TestDesignDocument::aNewTemplateTakesTheDesignersDefaults()
{
    const report::ReportTemplate made = report::newTemplate();
    QCOMPARE(made.scriptLanguage(), u"PascalScript"_s);
    const QList<report::ReportPage> pages = made.reportPages();
    QCOMPARE(pages.size(), 1);
    const report::ReportPage &page = pages.first();
    QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
    QCOMPARE(page.paperSizeCode(), 9);
    QCOMPARE(page.orientation(), report::ReportPage::Orientation::Portrait);
    QCOMPARE(page.marginsMm(), QMarginsF(10, 10, 10, 10));
    const report::ReportFont font = page.font();
    QCOMPARE(font.name, u"Arial"_s);
    // 13 pixels × 72 / 96 = 9.75 points.
    QCOMPARE(font.pointSize(), 9.75); // 13 pixels: the 10 points of the engine's designer
    QCOMPARE(font.style, 0);
    QCOMPARE(font.color, QColor(Qt::black)); // the window text
    // A memo inserted on it keeps a font of its own, and the template reads back as written.
    DesignDocument document(made);
    // insertBand returns the path of the band it made, so the memo can go into it.
    const ElementPath band = document.insertBand({1}, u"TfrxReportTitle"_s, 0, 40);
    const ElementPath memo = document.insertObject(band, u"TfrxMemoView"_s, {0, 0, 100, 20});
    QCOMPARE(attribute(document, memo, u"ParentFont"), u"False"_s);
    const QByteArray written = report::writeTemplate(document.reportTemplate());
    // The written template reads back and writes out byte for byte the same.
    QCOMPARE(report::writeTemplate(report::readTemplate(written)), written);
}

// A value typed in the inspector is stored in the template's form on every selected element,
// in one step; one the property cannot hold changes nothing.
void TestDesignDocument::theInspectorEditsTheSelection_data()
{
    QTest::addColumn<QList<ElementPath>>("selection");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the attribute written
    QTest::addColumn<QString>("value");  // its text on every selected element; none: refused

    const QList<ElementPath> memos{memo1, memo2};
    QTest::newRow("a font's size in points")
        << QList<ElementPath>{memo1} << u"Font.Size"_s << u"12"_s << u"Font.Height"_s << u"-16"_s;
    // Bold is stored as bit 1 of Font.Style.
    QTest::newRow("bold on both") << memos << u"Font.Bold"_s << u"True"_s << u"Font.Style"_s
                                  << u"1"_s;
    QTest::newRow("a choice on both")
        << memos << u"HAlign"_s << u"haRight"_s << u"HAlign"_s << u"haRight"_s;
    // The stored number puts blue in the high byte: #0000ff becomes 0xFF0000, which is 16711680.
    QTest::newRow("a colour") << QList<ElementPath>{memo1} << u"Fill.BackColor"_s << u"#0000ff"_s
                              << u"Fill.BackColor"_s << u"16711680"_s;
    // A comma is accepted as the decimal separator and stored as a point.
    QTest::newRow("a number with a comma")
        << QList<ElementPath>{memo2} << u"Left"_s << u"12,5"_s << u"Left"_s << u"12.5"_s;
    // A value the property can't hold is refused: setData returns false and nothing is stored.
    QTest::newRow("a word where a number goes")
        << QList<ElementPath>{memo1} << u"Left"_s << u"abc"_s << u"Left"_s << QString();
    QTest::newRow("a choice not offered")
        << QList<ElementPath>{memo1} << u"HAlign"_s << u"haWrong"_s << u"HAlign"_s << QString();
    // A boolean typed in lower case is stored capitalised.
    QTest::newRow("a band's setting") << QList<ElementPath>{band} << u"KeepTogether"_s << u"true"_s
                                      << u"KeepTogether"_s << u"True"_s;
}

void TestDesignDocument::theInspectorEditsTheSelection()
{
    QFETCH(QList<ElementPath>, selection);
    QFETCH(QString, property);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, value);

    DesignDocument document(report::readTemplate(twoBands));
    report::PropertiesModel model(document);
    document.setSelection(selection);
    int row = -1;
    // Finds the inspector row by property name; the test fails if the selection shows no such row.
    for (int i = 0; i < model.rowCount(); ++i) {
        if (model.property(i).name == property)
            row = i;
    }
    QVERIFY(row >= 0);
    const QModelIndex cell = model.index(row, report::PropertiesModel::ValueColumn);
    // A null expected value marks a row the model must refuse.
    const bool refused = value.isNull();
    QCOMPARE(model.setData(cell, typed, Qt::EditRole), !refused);
    // One undo step covers the change on every selected element.
    QCOMPARE(document.undoStack().count(), refused ? 0 : 1);
    if (refused)
        return;
    for (const ElementPath &path : std::as_const(selection))
        QCOMPARE(attribute(document, path, stored), value);
    // The table shows the value back in its own form.
    QCOMPARE(model.data(model.index(row, report::PropertiesModel::ValueColumn), Qt::DisplayRole)
                 .toString()
                 .toLower(),
             (property == u"Left" ? value : typed).toLower());
}

void TestDesignDocument::aFieldDroppedOnADataBandMakesItsMemoAndCaption()
{
    DesignDocument document(report::readTemplate(R"(<TfrxReport>
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="MasterData1" Height="22" Top="60" DataSetName="frxSolicitacoes"/>
    <TfrxHeader Name="Header1" Height="30" Top="20"><TfrxMemoView Name="Memo1"/></TfrxHeader>
  </TfrxReportPage>
</TfrxReport>)"));
    const ElementPath master{0, 0};
    // The field memo goes into the data band at the given Left of 50.
    const ElementPath field = document.insertField(master, u"frxSolicitacoes"_s, u"cliente"_s, 50);
    QCOMPARE(field, (ElementPath{0, 0, 0}));
    // The text is the field expression, in the form dataset."field".
    QCOMPARE(attribute(document, field, u"Text"), u"[frxSolicitacoes.\"cliente\"]"_s);
    // The field memo takes the band's height.
    QCOMPARE(attribute(document, field, u"Height"), u"22"_s);
    QCOMPARE(attribute(document, field, u"Left"), u"50"_s);
    // The caption goes into the header band, after its existing Memo1.
    const ElementPath caption{0, 1, 1};
    QCOMPARE(document.selection(), (QList<ElementPath>{field, caption}));
    QCOMPARE(attribute(document, caption, u"Text"), u"cliente"_s);
    // The caption takes the header's height of 30.
    QCOMPARE(attribute(document, caption, u"Height"), u"30"_s);
    QCOMPARE(attribute(document, caption, u"Name"), u"Memo3"_s);
    // The field is named before the caption, so it gets Memo2 and the caption Memo3.
    QCOMPARE(attribute(document, field, u"Name"), u"Memo2"_s);
    // A band without a header gets the field alone; one step undoes each.
    const ElementPath header{0, 1};
    document.insertField(header, u"frxSolicitacoes"_s, u"status"_s, 0);
    QCOMPARE(document.selection().size(), 1);
    // Each insertField is one undo step, whether it made one memo or two.
    QCOMPARE(document.undoStack().count(), 2);
}

void TestDesignDocument::theReportTreeNamesEveryElementAndFollowsEdits()
{
    DesignDocument document(report::readTemplate(twoBands));
    report::ReportTreeModel tree(document);
    // Top-level rows are the root's children.
    QCOMPARE(tree.rowCount(), 2); // the data page and the report page
    const QModelIndex page = tree.index(1, 0);
    // Each row reads "Name: Type".
    QCOMPARE(page.data().toString(), u"Page1: TfrxReportPage"_s);
    QCOMPARE(tree.rowCount(page), 2);
    const QModelIndex masterData = tree.index(0, 0, page);
    QCOMPARE(tree.rowCount(masterData), 3);
    // pathAt maps a tree index back to the element path.
    QCOMPARE(tree.pathAt(tree.index(2, 0, masterData)), line1);
    QCOMPARE(tree.parent(tree.index(2, 0, masterData)), masterData);
    const ElementPath made = document.insertObject(band, u"TfrxShapeView"_s, {0, 0, 10, 10});
    // The model follows an insert made through the document, so the new shape has an index at
    // once.
    const QModelIndex shape = tree.indexOf(made);
    QVERIFY(shape.isValid());
    QCOMPARE(shape.data().toString(), u"Shape1: TfrxShapeView"_s);
    QCOMPARE(tree.pathAt(shape), made);
}

void TestDesignDocument::theDataTreeCarriesFieldsAndVariables()
{
    const report::ReportTemplate withQuery = report::readTemplate(R"(<TfrxReport>
  <TfrxDataPage Name="Data"><TfrxADOQuery Name="qClientes" UserName="Clientes"/></TfrxDataPage>
  <TfrxReportPage Name="Page1"/>
</TfrxReport>)");
    // One data set with two fields is given, alongside the template.
    report::DataTreeModel data({{u"frxSolicitacoes"_s, {u"cliente"_s, u"status"_s}}}, withQuery,
                               report::DesignerTexts());
    // Row 0 groups the data sets: the set given, then the template's query.
    const QModelIndex sets = data.index(0, 0);
    QCOMPARE(data.rowCount(sets), 2);
    // The query is listed by its UserName.
    QCOMPARE(data.index(1, 0, sets).data().toString(), u"Clientes"_s);
    // The first field of the first data set.
    const QModelIndex cliente = data.index(0, 0, data.index(0, 0, sets));
    std::unique_ptr<QMimeData> dragged(data.mimeData({cliente}));
    QCOMPARE(dragged->text(), u"[frxSolicitacoes.\"cliente\"]"_s);
    // The field's own format carries the data set and field separated by a newline, for a drop
    // onto a band.
    QCOMPARE(dragged->data(QString::fromLatin1(report::DataTreeModel::fieldMimeType)),
             QByteArray("frxSolicitacoes\ncliente"));
    // Row 1 holds the variables.
    const QModelIndex variables = data.index(1, 0);
    std::unique_ptr<QMimeData> date(data.mimeData({data.index(0, 0, variables)}));
    QCOMPARE(date->text(), u"[Date]"_s);
    // A variable gives only text, without the field format.
    QVERIFY(!date->hasFormat(QString::fromLatin1(report::DataTreeModel::fieldMimeType)));
    // A group is no field: it carries nothing.
    QVERIFY(!data.mimeData({sets}));
}

QTEST_GUILESS_MAIN(TestDesignDocument)
#include "tst_designdocument.moc"
