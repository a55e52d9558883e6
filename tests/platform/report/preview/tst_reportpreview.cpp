/*
 * Tests the report preview window offscreen, checking what a user and a host see: the page
 * counter, the current page, button states, files written (read back with pdfInfo and pdfText),
 * the clipboard and the message boxes caught. Each test builds its window through preview(), which
 * gives it the per-test settings and a sample report whose bodies come from bodyOfPages. Dialogs
 * are answered by WindowWatcher callbacks that queue an accept or reject, so the answer runs from
 * the event loop after the watcher's callback returns. initTestCase points XDG_RUNTIME_DIR at a
 * temporary folder once for the run. init gives every test a fresh folder and settings file, and
 * turns off native dialogs so Qt's own dialog widgets can be found by object name.
 */
#include "popplertools.h"
#include "report/output/outputerror.h"
#include "report/output/preparedreportfile.h"
#include "report/preview/handoverfolder.h"
#include "report/preview/reportpreview.h"
#include "samplereport.h"
#include "windowwatcher.h"

#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace report;
using popplertools::pdfInfo;
using popplertools::pdfText;

// The preview window offscreen, driven through its buttons and handlers as a user and a
// host would.
class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void windowAndButtons_data();
    void windowAndButtons();
    void hostGivesTheTexts();
    void navigator_data();
    void navigator();
    void zoomStartsAtTheHostsEveryTime();
    void zoomToPageWidth();
    void outlineLeadsToItsPage();
    void fullScreenAndBack();
    void wheelAndPageKeys();
    void removedExportFolderIsNotProposed();
    void findGoesFromHitToHit();
    void quickExportWritesWithoutAsking();
    void exportAsksWithTheProposedName();
    void printsThroughThePrinter_data();
    void printsThroughThePrinter();
    void emailAttachesTheExport();
    void handOverFoldersGoWithTheirCopy();
    void pageSetupBuildsThePagesAgain();
    void pageSetupDialogGivesItsLayout();
    void printDialogCancelledPrintsNothing();
    void saveAndOpenAPreparedReport();
    void warningsShowInABarOverTheirReport();
    void damagedFileIsAMessage();
    void copyTakesTheSelectionOrThePage();
    void emptyReport();
    void reportReplacedByAnEmptyOne();

private:
    // Builds the window most tests use, with the per-test settings, "proposed.pdf" as the export
    // name, PDF info whose Author and Subject are set, and a sample report of `pages` pages. The
    // default of 3 is what the many "of 3" checks assume.
    std::unique_ptr<ReportPreview> preview(int pages = 3);
    // Lines each sample page carries after its title, which is item 0. The find test counts on
    // "alpha" matching items 1 and 2 of every page regardless of case, and the copy test counts on
    // "beta alpha" being item 2.
    QStringList bodyOfPages() const { return {u"Alpha"_s, u"beta alpha"_s}; }

    // Made anew in init for each test, and the old one is deleted with its files, so settings and
    // exports never carry over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Kept in an INI file inside m_folder. Tests seed ReportEngine/ExportFolder in it and read
    // ReportEngine/OutlineVisible back from it.
    std::unique_ptr<QSettings> m_settings;
    // Made once; initTestCase checks it and points XDG_RUNTIME_DIR at it, and the e-mail test
    // compares attachment paths against it.
    QTemporaryDir m_runtime; // the OS account's runtime folder, for the whole run
};

namespace {

// Returns null when no QToolButton has that object name, which windowAndButtons catches with
// QVERIFY. The other tests dereference the result directly.
QToolButton *button(const ReportPreview &preview, const QString &name)
{
    return preview.findChild<QToolButton *>(name);
}

// Dereferences the lookup, so the label named "lbpaginas" must exist. The text reads like "Page 2
// of 3".
QString pageLabel(const ReportPreview &preview)
{
    return preview.findChild<QLabel *>(u"lbpaginas"_s)->text();
}

// Answers the next file dialog with `file`, as a user typing the name and pressing Save or
// Open; keeps the name the dialog proposed.
class FileDialogAnswer {
public:
    // When a file dialog appears, the watcher first records the dialog's first selected file as
    // the proposed name, or an empty string if none is selected. It then queues the answer, so the
    // typing and accepting happen from the event loop the dialog runs, after this callback
    // returns.
    explicit FileDialogAnswer(const QString &file)
        : m_watcher([this, file](QFileDialog *dialog) {
            const QStringList selected = dialog->selectedFiles();
            m_proposed = selected.isEmpty() ? QString() : selected.first();
            QMetaObject::invokeMethod(
                dialog,
                [dialog, file] {
                    // Setting the folder and then typing only the bare file name lets the dialog
                    // put the two together into the full path. The "fileNameEdit" line edit
                    // belongs to Qt's own dialog, which is why init turns native dialogs off.
                    dialog->setDirectory(QFileInfo(file).absolutePath());
                    dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)
                        ->setText(QFileInfo(file).fileName());
                    static_cast<QDialog *>(dialog)->accept();
                },
                Qt::QueuedConnection);
        })
    {
    }

    // Empty until a dialog has appeared, and also when the dialog came up with nothing selected.
    QString proposed() const { return m_proposed; }

private:
    QString m_proposed;
    // Declared after m_proposed because members are built in declaration order and the watcher's
    // callback writes m_proposed. For the same reason the watcher is destroyed first, so its
    // callback cannot run against a destroyed string.
    WindowWatcher<QFileDialog> m_watcher;
};

} // namespace

void TestReportPreview::initTestCase()
{
    // The runtime folder must exist before any copy of the program is told to use it.
    QVERIFY(m_runtime.isValid());
    // Set once for the whole run, so the hand-over folders made by the e-mail test land under
    // m_runtime, where that test looks for them.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestReportPreview::init()
{
    // Assigning replaces the previous test's QTemporaryDir, which deletes that folder together
    // with the settings and exports it held.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The preview reads and writes this INI file instead of the account's real settings.
    m_settings =
        std::make_unique<QSettings>(m_folder->filePath(u"settings.ini"_s), QSettings::IniFormat);
    // Never a native dialog: the tests answer Qt's own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

std::unique_ptr<ReportPreview> TestReportPreview::preview(int pages)
{
    PreviewOptions options;
    options.settings = m_settings.get();
    options.exportFileName = u"proposed.pdf"_s;
    // Of the four info fields only the second is read back, by quickExportWritesWithoutAsking, as
    // the PDF's Author.
    options.pdfInfo = {u""_s, u"Author"_s, u"Subject"_s, u""_s};
    auto window = std::make_unique<ReportPreview>(options);
    window->setReport(samplereport::pages(pages, bodyOfPages()));
    return window;
}

// One row per toolbar button, so a button that is missing or misnamed fails as its own row.
void TestReportPreview::windowAndButtons_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"pbPrint", "pbLoad",  "pbSave", "pbExport",    "pbExportQuick",
                             "pbEmail", "pbFind",  "pbZoom", "pbOutline",   "pbPageSetup",
                             "pbTools", "pbEdit",  "pbCopy", "pbSelection", "pbFullScreen",
                             "pbFirst", "pbPrior", "pbNext", "pbLast",      "pbClose"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Besides the button itself, each row checks that a new window starts modal, maximized and at zoom
// 1.0.
void TestReportPreview::windowAndButtons()
{
    QFETCH(QString, name);
    const auto window = preview();
    QCOMPARE(window->objectName(), u"reportpreview"_s);
    QVERIFY(window->isModal());
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(window->zoom(), 1.0);
    QToolButton *found = button(*window, name);
    QVERIFY(found);
    // Only the designer's button waits for its window; page setup waits for the host.
    const bool enabled = name != u"pbEdit"_s && name != u"pbPageSetup"_s && name != u"pbFirst"_s &&
                         name != u"pbPrior"_s;
    // A new three-page report opens on page 0, so First and Prior have nowhere to go and start
    // disabled.
    QCOMPARE(found->isEnabled(), enabled);
    // Every button must carry a tooltip.
    QVERIFY(!found->toolTip().isEmpty());
}

// In pageOfPages, %1 is the 1-based current page and %2 the page count, so page 0 of a three-page
// report reads "Página 1 de 3".
void TestReportPreview::hostGivesTheTexts()
{
    PreviewOptions options;
    options.texts.pageOfPages = u"Página %1 de %2"_s;
    options.texts.print = u"Imprimir"_s;
    options.texts.editUnavailable = u"Ainda sem designer"_s;
    ReportPreview window(options);
    window.setReport(samplereport::pages(3));
    QCOMPARE(pageLabel(window), u"Página 1 de 3"_s);
    QCOMPARE(button(window, u"pbPrint"_s)->text(), u"Imprimir"_s);
    QCOMPARE(button(window, u"pbEdit"_s)->toolTip(), u"Ainda sem designer"_s);
}

// Each row lists the buttons clicked, in order, and the 0-based page expected after the last
// click.
void TestReportPreview::navigator_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");
    QTest::newRow("start") << QStringList() << 0;
    QTest::newRow("next") << QStringList{u"pbNext"_s} << 1;
    QTest::newRow("last") << QStringList{u"pbLast"_s} << 2;
    // Next is clicked only if it is still enabled on the last page, so this row passes whether the
    // window disables the button or ignores the click.
    QTest::newRow("next past the end stays") << QStringList{u"pbLast"_s, u"pbNext"_s} << 2;
    QTest::newRow("last, previous") << QStringList{u"pbLast"_s, u"pbPrior"_s} << 1;
    QTest::newRow("last, first") << QStringList{u"pbLast"_s, u"pbFirst"_s} << 0;
}

void TestReportPreview::navigator()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, page);
    const auto window = preview();
    window->show();
    for (const QString &name : clicks) {
        // Disabled buttons are skipped instead of clicked, because a click on a disabled button
        // would do nothing and would hide whether it was enabled.
        if (button(*window, name)->isEnabled())
            QTest::mouseClick(button(*window, name), Qt::LeftButton);
    }
    QCOMPARE(window->currentPage(), page);
    // The label shows the page 1-based, so page index 2 reads "Page 3 of 3".
    QCOMPARE(pageLabel(*window), u"Page %1 of 3"_s.arg(page + 1));
    QCOMPARE(window->findChild<QSpinBox *>(u"edPageNumber"_s)->value(), page + 1);
    // First is enabled only away from page 0, and Last only before page 2, the last of three.
    QCOMPARE(button(*window, u"pbFirst"_s)->isEnabled(), page > 0);
    QCOMPARE(button(*window, u"pbLast"_s)->isEnabled(), page < 2);

    // The page number typed goes to that page.
    window->findChild<QSpinBox *>(u"edPageNumber"_s)->setValue(2);
    // The spin box is 1-based, so a value of 2 lands on page index 1.
    QCOMPARE(window->currentPage(), 1);
    QCOMPARE(pageLabel(*window), u"Page 2 of 3"_s);
}

void TestReportPreview::zoomStartsAtTheHostsEveryTime()
{
    auto window = preview();
    const auto *view = window->findChild<QWidget *>(u"pageview"_s);
    const int naturalWidth = view->width();
    window->setZoom(1.5);
    // The check allows for a 16-pixel border on each side that does not scale. With a natural
    // width of 832, zoom 1.5 should give 32 + 1.5 × 800 = 1232, within 2 pixels for rounding.
    QVERIFY(std::abs(view->width() - 16 * 2 - 1.5 * (naturalWidth - 16 * 2)) <= 2);
    // The new window shares the same settings, yet it still opens at 1.0, which shows the zoom is
    // not kept from one window to the next.
    window = preview();
    QCOMPARE(window->zoom(), 1.0);
}

void TestReportPreview::zoomToPageWidth()
{
    const auto window = preview();
    window->resize(1000, 700);
    window->show();
    // The window must be exposed first, so that the viewport has its real size when pageWidthZoom
    // is worked out from it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->setZoom(window->pageWidthZoom());
    const auto *view = window->findChild<QWidget *>(u"pageview"_s);
    const QWidget *viewport = view->parentWidget();
    // The page's width should fill the viewport to within 2 pixels of rounding.
    QVERIFY2(std::abs(view->width() - viewport->width()) <= 2,
             qPrintable(u"%1 in %2"_s.arg(view->width()).arg(viewport->width())));
    // Whole-page zoom must fit the page both across and down, within the same tolerance.
    window->setZoom(window->wholePageZoom());
    QVERIFY(view->height() <= viewport->height() + 2 && view->width() <= viewport->width() + 2);
}

void TestReportPreview::outlineLeadsToItsPage()
{
    const auto window = preview();
    PreparedReport report = samplereport::pages(3);
    // Each entry holds a title, a depth, a 0-based page and a distance in mm from the top of the
    // page. Depth 1 nests "Client 7" under "Clients", which leaves two top-level items.
    report.outline = {{u"Clients"_s, 0, 0, 10}, {u"Client 7"_s, 1, 2, 40}, {u"Totals"_s, 0, 1, 0}};
    window->setReport(report);
    window->show();
    auto *tree = window->findChild<QTreeWidget *>(u"tvOutline"_s);
    // The outline starts hidden. Opening it with the button also stores that choice in the
    // settings.
    QVERIFY(!tree->isVisible());
    QTest::mouseClick(button(*window, u"pbOutline"_s), Qt::LeftButton);
    QVERIFY(tree->isVisible());
    QCOMPARE(m_settings->value(u"ReportEngine/OutlineVisible"_s).toBool(), true);

    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *nested = tree->topLevelItem(0)->child(0);
    QCOMPARE(nested->text(0), u"Client 7"_s);
    // Emitting itemActivated stands for the Enter key or a double-click on the entry.
    emit tree->itemActivated(nested, 0);
    QCOMPARE(window->currentPage(), 2);
    // The view goes down to the entry's place, 40 mm into the page.
    const auto *view = window->findChild<QWidget *>(u"pageview"_s);
    // At zoom 1.0, 40 mm at 96 dpi is int(151.18) = 151 pixels, plus the 16-pixel border, so the
    // scroll bar should stand at 167.
    const int expected = 16 + int(40 * view->logicalDpiX() / 25.4);
    QCOMPARE(window->findChild<QScrollArea *>()->verticalScrollBar()->value(), expected);
    emit tree->itemActivated(tree->topLevelItem(1), 0);
    QCOMPARE(window->currentPage(), 1);
}

void TestReportPreview::wheelAndPageKeys()
{
    const auto window = preview();
    window->resize(800, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *area = window->findChild<QScrollArea *>();
    QScrollBar *bar = area->verticalScrollBar();

    // Ctrl and the wheel zoom in one notch.
    const QPoint middle = area->viewport()->rect().center();
    // An angle delta of 120 on the y axis is one wheel notch. Held with Ctrl, the notch zooms in
    // by 0.1 instead of scrolling.
    QWheelEvent wheel(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);
    // QCOMPARE on doubles compares fuzzily, so 1.0 + 0.1 still matches 1.1.
    QCOMPARE(window->zoom(), 1.1);

    // Page Down goes down the page, then on to the next page's head.
    area->setFocus();
    // At 800×600 and zoom 1.1 the page is taller than the viewport, so the first Page Down scrolls
    // within page 0 instead of turning the page.
    QTest::keyClick(area, Qt::Key_PageDown);
    QCOMPARE(window->currentPage(), 0);
    QVERIFY(bar->value() > 0);
    // Once the view is at the foot of the page, the next Page Down turns to the next page and
    // starts it at the top.
    bar->setValue(bar->maximum());
    QTest::keyClick(area, Qt::Key_PageDown);
    QCOMPARE(window->currentPage(), 1);
    QCOMPARE(bar->value(), 0);
    // Page Up at a page's head goes back to the previous page's foot.
    QTest::keyClick(area, Qt::Key_PageUp);
    QCOMPARE(window->currentPage(), 0);
    // Page Up goes back to page 0 and shows its foot, where the scroll bar is at its maximum.
    QCOMPARE(bar->value(), bar->maximum());
}

// The window starts maximized, and leaving full screen must return it to maximized, not to a
// normal-sized window.
void TestReportPreview::fullScreenAndBack()
{
    const auto window = preview();
    window->show();
    QTest::mouseClick(button(*window, u"pbFullScreen"_s), Qt::LeftButton);
    QVERIFY(window->windowState().testFlag(Qt::WindowFullScreen));
    QTest::mouseClick(button(*window, u"pbFullScreen"_s), Qt::LeftButton);
    QVERIFY(!window->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
}

void TestReportPreview::removedExportFolderIsNotProposed()
{
    const QString removed = m_folder->filePath(u"removed"_s);
    QVERIFY(QDir().mkdir(removed));
    // Uses the same QSettings that a preview window would read.
    PreviewSettings settings(m_settings.get());
    settings.setExportFolder(removed);
    QCOMPARE(settings.exportFolder(), removed);
    QVERIFY(QDir(removed).removeRecursively());
    // Once the stored folder no longer exists, the getter proposes some other folder that does
    // exist. Which folder that is, is not checked.
    QVERIFY(settings.exportFolder() != removed);
    QVERIFY(QDir(settings.exportFolder()).exists());
}

void TestReportPreview::findGoesFromHitToHit()
{
    const auto window = preview(2);
    window->show();
    // Each TextLocation is a page and an item on it. The case-insensitive search finds items 1 and
    // 2 on each of the two pages, in page order.
    const QList<TextLocation> hits{{0, 1}, {0, 2}, {1, 1}, {1, 2}};
    for (const TextLocation &hit : hits) {
        window->findNext(u"ALPHA"_s);
        QCOMPARE(window->found(), hit);
        QCOMPARE(window->currentPage(), hit.page);
    }
    {
        // After the last hit, the next search shows a message, which the catcher collects instead
        // of letting it block. The block limits the catcher to that one search.
        MessageBoxCatcher catcher;
        window->findNext(u"ALPHA"_s);
        QCOMPARE(catcher.texts(), QStringList{u"\"ALPHA\" was not found."_s});
    }
    QVERIFY(!window->found().isValid());
    // With no hit held, the next search starts again from the first page, whatever the case of the
    // text searched for.
    window->findNext(u"alpha"_s); // and round again from the start
    QCOMPARE(window->found(), hits.first());
    QCOMPARE(window->currentPage(), 0);

    // The find button opens the bar; Enter there finds.
    QTest::mouseClick(button(*window, u"pbFind"_s), Qt::LeftButton);
    auto *findText = window->findChild<QLineEdit *>(u"edFind"_s);
    QVERIFY(findText->isVisible());
    // "page 2" matches only item 0, the title, of page index 1.
    QTest::keyClicks(findText, u"page 2"_s);
    QTest::keyClick(findText, Qt::Key_Return);
    QCOMPARE(window->found(), (TextLocation{1, 0}));
    QCOMPARE(window->currentPage(), 1);
}

void TestReportPreview::quickExportWritesWithoutAsking()
{
    // Seeding the export folder makes the quick export write into m_folder, where a file with the
    // proposed name already waits.
    m_settings->setValue(u"ReportEngine/ExportFolder"_s, m_folder->path());
    const QString file = m_folder->filePath(u"proposed.pdf"_s);
    samplereport::writeFile(file, "an earlier file");

    const auto window = preview();
    window->show();
    MessageBoxCatcher catcher;
    // Any file dialog fails the test, and the empty catcher below shows that overwriting the
    // earlier file asked nothing.
    WindowWatcher<QFileDialog> noDialog([](QFileDialog *) { QFAIL("a file dialog opened"); });
    QTest::mouseClick(button(*window, u"pbExportQuick"_s), Qt::LeftButton);
    QVERIFY(catcher.texts().isEmpty());
    // The file is read back: three pages, the Author set in options.pdfInfo, and the body text.
    QCOMPARE(pdfInfo(file).value(u"Pages"_s), u"3"_s);
    QCOMPARE(pdfInfo(file).value(u"Author"_s), u"Author"_s);
    QVERIFY(pdfText(file).contains(u"beta alpha"_s));
}

void TestReportPreview::exportAsksWithTheProposedName()
{
    m_settings->setValue(u"ReportEngine/ExportFolder"_s, m_folder->path());
    const auto window = preview();
    window->show();
    const QString chosen = m_folder->filePath(u"chosen.pdf"_s);
    {
        FileDialogAnswer answer(chosen);
        window->exportClicked();
        // The dialog proposes the export folder joined with the options' exportFileName.
        QCOMPARE(answer.proposed(), m_folder->filePath(u"proposed.pdf"_s));
    }
    // The file written is the one typed in the dialog, and it holds the whole report.
    QVERIFY(pdfText(chosen).contains(u"Page 3"_s));
    // The name chosen is the one proposed from then on.
    FileDialogAnswer again(chosen);
    window->exportClicked();
    QCOMPARE(again.proposed(), chosen);
}

void TestReportPreview::printsThroughThePrinter_data()
{
    QTest::addColumn<QPrinter::PrintRange>("range");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("all pages") << QPrinter::AllPages
                               << QStringList{u"Page 1"_s, u"Page 2"_s, u"Page 3"_s};
    QTest::newRow("pages 2 to 3") << QPrinter::PageRange << QStringList{u"Page 2"_s, u"Page 3"_s};
    QTest::newRow("the current page") << QPrinter::CurrentPage << QStringList{u"Page 2"_s};
}

void TestReportPreview::printsThroughThePrinter()
{
    QFETCH(QPrinter::PrintRange, range);
    QFETCH(QStringList, printed);
    const auto window = preview();
    window->showPage(1);
    const QString file = m_folder->filePath(u"printed.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(range);
    // From and to are set for every row, but only the PageRange row uses them.
    printer.setFromTo(2, 3);
    window->print(printer);

    // The extracted text is split into pages on form feeds, with the empty pieces dropped, so each
    // piece can be checked against its expected title.
    const QStringList pages = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), printed.size());
    for (qsizetype page = 0; page < pages.size(); ++page)
        QVERIFY2(pages[page].contains(printed[page]), qPrintable(pages[page]));
    // The sample pages come out as A4 in points.
    QCOMPARE(pdfInfo(file).value(u"Page size"_s), u"595 x 842 pts (A4)"_s);
}

void TestReportPreview::emailAttachesTheExport()
{
    const auto window = preview();
    QString program;
    QStringList arguments;
    // The launcher only records the program and its arguments and reports success, so no mail
    // program actually starts.
    window->setLauncher([&](const QString &started, const QStringList &with) {
        program = started;
        arguments = with;
        return true;
    });
    window->emailClicked();
    QCOMPARE(program, u"xdg-email"_s);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(arguments.first(), u"--attach"_s);
    const QFileInfo attached(arguments.last());
    QCOMPARE(attached.fileName(), u"proposed.pdf"_s);
    // The attachment is a full export named after the options' exportFileName.
    QCOMPARE(pdfInfo(attached.filePath()).value(u"Pages"_s), u"3"_s);
    // In this copy's own folder in the account's runtime folder, which goes when it ends.
    const QDir ownFolder = QFileInfo(attached.path()).dir();
    QVERIFY2(
        ownFolder.dirName().startsWith(QString::number(QCoreApplication::applicationPid()) + u'-'),
        qPrintable(ownFolder.path()));
    QCOMPARE(QFileInfo(ownFolder.path()).dir().path(),
             QDir(m_runtime.path()).filePath(u"tst_reportpreview-reports"_s));
    // Neither the mail's subfolder nor the copy's folder may be readable by group or others.
    for (const QString &folder : {attached.path(), ownFolder.path()})
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    // The file stays for the mail program; a second e-mail has a folder of its own.
    window->emailClicked();
    // A second mail gets a new subfolder, and the first attachment stays in place.
    QVERIFY(QFileInfo(arguments.last()).path() != attached.path());
    QVERIFY(attached.exists());

    // A mail program that does not start is said so.
    window->setLauncher([](const QString &, const QStringList &) { return false; });
    // When the launcher returns false, the click ends in a message that names the program.
    MessageBoxCatcher catcher;
    QTest::mouseClick(button(*window, u"pbEmail"_s), Qt::LeftButton);
    QCOMPARE(catcher.texts(), QStringList{u"The e-mail program xdg-email could not be started."_s});
}

// Two copies of the program share the root; each removes at its start what copies that no
// longer run left, and its own folder when it ends.
void TestReportPreview::handOverFoldersGoWithTheirCopy()
{
    // The root is placed in the per-test folder, apart from the runtime folder the other tests
    // use.
    const QString root = m_folder->filePath(u"reports"_s);
    // newFolder makes a fresh subfolder inside this copy's own folder under the root and returns
    // its path.
    auto running = std::make_unique<HandOverFolder>(root);
    const QString runningFile = QDir(running->newFolder()).filePath(u"sent.pdf"_s);
    QVERIFY(QFile(runningFile).open(QIODevice::WriteOnly));

    // What a copy that crashed left: its lock file no longer locked, or none at all.
    const auto leftover = [&](const QString &name, bool withLock) {
        // Leftovers are named in the copy-folder form of process id, dash and suffix, and hold a
        // subfolder with a file, as a copy's folder would.
        const QDir folder(QDir(root).filePath(name));
        QVERIFY(folder.mkpath(u"abc123"_s));
        QVERIFY(QFile(folder.filePath(u"abc123/old.pdf"_s)).open(QIODevice::WriteOnly));
        if (withLock)
            QVERIFY(QFile(folder.filePath(u"lock"_s)).open(QIODevice::WriteOnly));
    };
    // The first leftover has a lock file that no running copy holds, the second has none.
    leftover(u"999999-aaaaaa"_s, true);
    leftover(u"999998-bbbbbb"_s, false);
    // Not a folder: nothing a copy makes, left alone.
    QVERIFY(QFile(QDir(root).filePath(u"notes.txt"_s)).open(QIODevice::WriteOnly));

    // Building a second HandOverFolder on the same root clears out both leftovers. It leaves the
    // plain file and the running copy's folder, whose lock is still held.
    auto starting = std::make_unique<HandOverFolder>(root);
    QVERIFY(!QFileInfo::exists(QDir(root).filePath(u"999999-aaaaaa"_s)));
    QVERIFY(!QFileInfo::exists(QDir(root).filePath(u"999998-bbbbbb"_s)));
    QVERIFY(QFileInfo::exists(QDir(root).filePath(u"notes.txt"_s)));
    QVERIFY(QFileInfo::exists(runningFile));
    const QString startingFolder = starting->newFolder();
    QVERIFY(QFileInfo::exists(startingFolder));

    // Destroying a HandOverFolder removes its mail subfolders and its own folder, and leaves the
    // other copy's folder in place.
    running.reset();
    QVERIFY(!QFileInfo::exists(QFileInfo(runningFile).path()));
    QVERIFY(!QFileInfo::exists(QFileInfo(QFileInfo(runningFile).path()).path()));
    QVERIFY(QFileInfo::exists(startingFolder));
    starting.reset();
    QVERIFY(!QFileInfo::exists(startingFolder));
    // The root itself is closed to group and others.
    QCOMPARE(QFileInfo(root).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    // Without a root there is no folder, and that is said.
    HandOverFolder nowhere{QString()};
    // An empty root gives no folder, and newFolder reports that by throwing OutputError.
    QVERIFY_THROWS_EXCEPTION(report::OutputError, nowhere.newFolder());
}

void TestReportPreview::pageSetupBuildsThePagesAgain()
{
    const auto window = preview();
    // Page setup has no rebuild handler yet, so it stays disabled.
    QVERIFY(!button(*window, u"pbPageSetup"_s)->isEnabled());
    QList<QPageLayout> asked;
    // The handler records each layout it is given and builds four pages sized to that layout's
    // full paper, margins included.
    window->setRebuild([&](const QPageLayout &layout) {
        asked.append(layout);
        PreparedReport rebuilt = samplereport::pages(4);
        for (PreparedPage &page : rebuilt.pages)
            page.sizeMm = layout.fullRect(QPageLayout::Millimeter).size();
        return rebuilt;
    });
    QVERIFY(button(*window, u"pbPageSetup"_s)->isEnabled());
    window->showPage(2);
    const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // Applying the layout calls the handler once and shows the rebuilt report. Page index 2 is
    // still within the four new pages, so the view stays on it.
    window->applyPageLayout(landscape);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().isEquivalentTo(landscape));
    QCOMPARE(window->report().pages.size(), 4);
    QCOMPARE(window->report().pages.first().sizeMm, QSizeF(297, 210));
    QCOMPARE(window->currentPage(), 2);
    QCOMPARE(pageLabel(*window), u"Page 3 of 4"_s);
}

void TestReportPreview::pageSetupDialogGivesItsLayout()
{
    const auto window = preview();
    window->show();
    QList<QPageLayout> asked;
    window->setRebuild([&](const QPageLayout &layout) {
        asked.append(layout);
        return samplereport::pages(1);
    });
    // The dialog opens on the current page's paper; OK keeps it as it is.
    WindowWatcher<QPageSetupDialog> answer([](QPageSetupDialog *dialog) {
        // Accepting without any change hands the rebuild handler the paper of the page on show.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    });
    QTest::mouseClick(button(*window, u"pbPageSetup"_s), Qt::LeftButton);
    // One OK means one rebuild, with the sample's A4 portrait paper.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().pageSize().id(), QPageSize::A4);
    QCOMPARE(asked.first().orientation(), QPageLayout::Portrait);
    // The one-page report the handler returned replaces the three-page one.
    QCOMPARE(pageLabel(*window), u"Page 1 of 1"_s);
}

void TestReportPreview::printDialogCancelledPrintsNothing()
{
    const auto window = preview();
    window->show();
    MessageBoxCatcher catcher;
    bool asked = false;
    WindowWatcher<QPrintDialog> answer([&asked](QPrintDialog *dialog) {
        asked = true;
        // A from-page of 0 means no range was preset. The dialog's limits run from 1 to the
        // report's page count.
        QCOMPARE(dialog->fromPage(), 0); // no range chosen yet
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 3);
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    QTest::mouseClick(button(*window, u"pbPrint"_s), Qt::LeftButton);
    QVERIFY(asked);
    // Rejecting the dialog prints nothing and shows no message.
    QVERIFY(catcher.texts().isEmpty());
}

void TestReportPreview::saveAndOpenAPreparedReport()
{
    const auto window = preview();
    // Setting a handler enables page setup, so the check at the end shows that opening a file
    // turns it off again.
    window->setRebuild([](const QPageLayout &) { return PreparedReport(); });
    window->show();
    const QString file = m_folder->filePath(u"saved.ordprep"_s);
    {
        // Each answer is scoped, so only one watcher is listening when the next dialog opens.
        FileDialogAnswer answer(file);
        window->saveClicked();
    }
    const PreparedReport saved = window->report();
    window->setReport(samplereport::pages(1));
    {
        FileDialogAnswer answer(file);
        window->loadClicked();
    }
    // The reopened report equals the three-page one saved, not the one-page report shown in
    // between.
    QVERIFY(window->report() == saved);
    QCOMPARE(pageLabel(*window), u"Page 1 of 3"_s);
    // An opened report has no template behind it to build again.
    QVERIFY(!button(*window, u"pbPageSetup"_s)->isEnabled());
}

// What the build left out is listed above the pages, and goes with the report it was said of.
void TestReportPreview::warningsShowInABarOverTheirReport()
{
    const auto window = preview();
    window->show();
    auto *bar = window->findChild<QLabel *>(u"lbWarnings"_s);
    QVERIFY(bar && !bar->isVisible());
    // The warnings are listed under a heading, one bullet each, in the order given.
    window->setWarnings({u"Memo7: <unknown> object"_s, u"VerticalBand1"_s});
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->text(),
             u"Left out of this report:\n• Memo7: <unknown> object\n• VerticalBand1"_s);
    QCOMPARE(bar->textFormat(), Qt::PlainText); // a template's names are no markup

    const QString file = m_folder->filePath(u"warned.ordprep"_s);
    {
        FileDialogAnswer answer(file);
        window->saveClicked();
    }
    {
        FileDialogAnswer answer(file);
        window->loadClicked();
    }
    // Opening the saved file replaces the warned report, and with it the bar and the window's
    // warnings.
    QVERIFY(!bar->isVisible());
    QVERIFY(window->warnings().isEmpty());
}

void TestReportPreview::damagedFileIsAMessage()
{
    const QString file = m_folder->filePath(u"damaged.ordprep"_s);
    // The file's contents cannot be read as a prepared report.
    samplereport::writeFile(file, "ORDVPREP and then nothing sensible");

    const auto window = preview();
    window->show();
    MessageBoxCatcher catcher;
    FileDialogAnswer answer(file);
    QTest::mouseClick(button(*window, u"pbLoad"_s), Qt::LeftButton);
    QCOMPARE(catcher.texts().size(), 1);
    // The message starts with "Cannot open " followed by the full path.
    QVERIFY2(catcher.texts().first().startsWith(u"Cannot open "_s + file),
             qPrintable(catcher.texts().first()));
    QCOMPARE(window->report().pages.size(), 3); // the pages shown stay
}

void TestReportPreview::copyTakesTheSelectionOrThePage()
{
    const auto window = preview();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(button(*window, u"pbCopy"_s), Qt::LeftButton);
    // With nothing selected, Copy takes the whole page's text, one item per line, title first.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Page 1\nAlpha\nbeta alpha"_s);

    // The selection button makes a click on a text select it.
    QTest::mouseClick(button(*window, u"pbSelection"_s), Qt::LeftButton);
    auto *view = window->findChild<QWidget *>(u"pageview"_s);
    // "beta alpha" is 10 mm from the left and 26 mm from the top of the paper.
    const double pixelsPerMm = view->logicalDpiX() / 25.4;
    // The click lands 20 mm across and 28 mm down the paper, plus the 16-pixel border, which is
    // inside the "beta alpha" item.
    QTest::mouseClick(view, Qt::LeftButton, {},
                      QPoint(16 + int(20 * pixelsPerMm), 16 + int(28 * pixelsPerMm)));
    // Item 2 is the "beta alpha" line, after the title and "Alpha".
    QCOMPARE(window->selectedItem(), 2);
    QTest::mouseClick(button(*window, u"pbCopy"_s), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"beta alpha"_s);

    // The tools copy the page as a picture, at the screen's natural size.
    window->copyPageAsPicture();
    const QImage picture = QGuiApplication::clipboard()->image();
    // The picture is the A4 paper at the view's DPI. At 96 dpi, 210 × 297 mm rounds to 794 × 1123
    // pixels.
    QCOMPARE(picture.size(), (QSizeF(210, 297) * pixelsPerMm).toSize());
    QImage blank(picture.size(), picture.format());
    blank.fill(Qt::white);
    // The picture must not come out blank white; its content is not compared.
    QVERIFY(picture != blank);
}

void TestReportPreview::emptyReport()
{
    PreviewOptions options;
    // The window uses default options, so it has no settings and no host texts.
    ReportPreview window(options);
    window.setReport(PreparedReport());
    // The catcher is made before show, so any message caused by opening on an empty report would
    // be caught and fail the check at the end.
    MessageBoxCatcher catcher;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(pageLabel(window), u"Page 0 of 0"_s);
    // With no pages the current page is -1 and the counter reads 0 of 0.
    QCOMPARE(window.currentPage(), -1);
    for (const char *name : {"pbPrint", "pbExport", "pbExportQuick", "pbEmail", "pbFind", "pbCopy",
                             "pbNext", "pbLast"})
        QVERIFY2(!button(window, QString::fromLatin1(name))->isEnabled(), name);
    // Load stays enabled, so another report can still be opened.
    QVERIFY(button(window, u"pbLoad"_s)->isEnabled());
    QTest::mouseClick(button(window, u"pbClose"_s), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(catcher.texts().isEmpty());
}

// The page on show belongs to the report replaced: painting must not reach it.
void TestReportPreview::reportReplacedByAnEmptyOne()
{
    const auto window = preview();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // repaint paints at once instead of on a later update, so any paint reaching the replaced
    // report's page happens within the test.
    window->setReport(PreparedReport());
    window->findChild<QWidget *>(u"pageview"_s)->repaint();
    QCOMPARE(pageLabel(*window), u"Page 0 of 0"_s);
    window->setReport(samplereport::pages(2));
    window->findChild<QWidget *>(u"pageview"_s)->repaint();
    QCOMPARE(pageLabel(*window), u"Page 1 of 2"_s);
}

// QTEST_MAIN creates the application and runs every private slot, with init before each one.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
