/*
 * Checks what report::showReport does, from template loading through dialog pages, script errors,
 * the progress window, run warnings and designer edits made from the preview. showReport opens
 * modal windows, so each test registers WindowWatcher callbacks that record what a window shows
 * and then close it or press a button through a queued call, which lets showReport return.
 * SeenPreview gathers what previews showed, clickLater queues button clicks, and oneMemoTemplate
 * writes a one-memo template file. The PlanDatabase made in initTestCase backs the connection
 * providers of the tests that need a database.
 */
#include "connection.h"
#include "enginetesting.h"
#include "plandatabase.h"
#include "report/designer/designcanvas.h"
#include "report/designer/designerwindow.h"
#include "report/dialogs/dialogwindow.h"
#include "report/engine/report.h"
#include "report/preview/reportpreview.h"
#include "report/template/templatereader.h"
#include "report/viewer/reportviewer.h"
#include "testtemplates.h"
#include "windowwatcher.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What a preview showed before the watcher closed it.
struct SeenPreview {
    // Previews the watcher saw; tests compare it with 0 or 1 to tell whether showReport opened a
    // preview at all.
    int count = 0;
    // The last preview's pages and warnings, kept here so the test can check them after the
    // preview is gone.
    report::PreparedReport report;
    QStringList warnings;
};

// The caller must keep the returned watcher alive for as long as showReport runs, and `seen` must
// outlive it, because the lambda captures `seen` by reference.
WindowWatcher<report::ReportPreview> closingPreviews(SeenPreview &seen)
{
    return WindowWatcher<report::ReportPreview>([&seen](report::ReportPreview *preview) {
        ++seen.count;
        seen.report = preview->report();
        seen.warnings = preview->warnings();
        // The reject is queued, so it runs only after this callback returns and the preview's own
        // event loop is running; the preview then closes and showReport can return.
        QMetaObject::invokeMethod(preview, &QDialog::reject, Qt::QueuedConnection);
    });
}

// A template of one memo showing `text`, written as `name` in `folder`; answers its path.
QString oneMemoTemplate(const QTemporaryDir &folder, const QString &name, const QString &text)
{
    // The file lives inside `folder` and is deleted with it when the QTemporaryDir goes out of
    // scope.
    const QString path = folder.filePath(name);
    QFile file(path);
    // A template that cannot be written stops the test run through qFatal instead of letting tests
    // go on without a file.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // `text` goes into the attribute as written, with no XML escaping, so it must not hold quotes
    // or angle brackets. One band with RowCount 1 means a build yields exactly that one text.
    file.write(uR"(<TfrxReport><TfrxReportPage Name="Page1">
  <TfrxMasterData Name="MasterData1" Height="40" Top="20" RowCount="1">
    <TfrxMemoView Name="Memo1" Width="200" Height="20" Text="%1"/>
  </TfrxMasterData></TfrxReportPage></TfrxReport>)"_s.arg(text)
                   .toUtf8());
    return path;
}

// The click is queued, so it lands once the watcher callback has returned and the window's modal
// loop is running.
void clickLater(QWidget *window, const QString &button)
{
    QMetaObject::invokeMethod(
        window,
        [window, button] {
            // The button is found by object name; if no child has that name, nothing is clicked.
            if (auto *found = window->findChild<QAbstractButton *>(button))
                found->click();
        },
        Qt::QueuedConnection);
}

} // namespace

class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void missingFileOpensAnEmptyPreviewWithoutMessage();
    void cancelledDialogShowsNoPreview();
    void confirmedDialogBuildsFromTheQueriesTheScriptSet();
    void scriptErrorIsShownAndOpensNoPreview();
    void progressCancelReachesAScriptLoop();
    void previewShowsTheRunsWarnings();
    void theDesignerChangesTheTemplateBehindThePreview();
    void aCopySavedInTheDesignerIsWhatTheReportUsesThen();

private:
    // Made once in initTestCase; each connection provider captures `this` and asks m_db for a
    // connection whenever the report needs one.
    std::unique_ptr<PlanDatabase> m_db;
};

void TestReportViewer::initTestCase()
{
    m_db = std::make_unique<PlanDatabase>();
}

void TestReportViewer::missingFileOpensAnEmptyPreviewWithoutMessage()
{
    report::Report report;
    // A template is set before the failed load, so the check that follows shows that the failed
    // load clears it, not merely that it stayed empty.
    report.setTemplate(loadTestTemplate(u"plan.fr3"_s));
    QVERIFY(!report.loadFromFile(testTemplatePath(u"no-such-template.fr3"_s)));
    QVERIFY(!report.hasTemplate());

    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    MessageBoxCatcher messages;
    // Even with no template, showReport opens one preview with no pages and shows no message box.
    report::showReport(report, {});
    QCOMPARE(seen.count, 1);
    QVERIFY(seen.report.pages.isEmpty());
    QVERIFY(messages.texts().isEmpty());
}

void TestReportViewer::cancelledDialogShowsNoPreview()
{
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    QVERIFY(report.loadFromFile(testTemplatePath(u"plan.fr3"_s)));
    int dialogs = 0;
    bool progressPending = false;
    WindowWatcher<report::DialogWindow> dialogWatcher([&](report::DialogWindow *window) {
        ++dialogs;
        QCOMPARE(window->objectName(), u"DialogPage1"_s);
        // No progress window is on its way while the user fills in a dialog page: shown,
        // it would block the page.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(widget)) {
                // A progress dialog waiting to show is detected through its active child timers;
                // one that is running means a progress window would soon cover the dialog page.
                for (const QTimer *timer : progress->findChildren<QTimer *>())
                    progressPending = progressPending || timer->isActive();
            }
        }
        // This button ends the dialog page as cancelled, so the test expects no preview and no
        // message.
        clickLater(window, u"BitBtn2"_s);
    });
    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    MessageBoxCatcher messages;
    report::showReport(report, {});
    QCOMPARE(dialogs, 1);
    QVERIFY(!progressPending);
    QCOMPARE(seen.count, 0);
    QVERIFY(messages.texts().isEmpty());
}

void TestReportViewer::confirmedDialogBuildsFromTheQueriesTheScriptSet()
{
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    QVERIFY(report.loadFromFile(testTemplatePath(u"plan.fr3"_s)));
    QDate shownDate;
    WindowWatcher<report::DialogWindow> dialogWatcher([&](report::DialogWindow *window) {
        // DialogPage1OnShow put today's date in the window.
        shownDate = window->value(u"eddtinicial"_s, u"Date"_s).toDate();
        // With the start code set to 3, the pages must hold "Plano três" and neither of the other
        // two plans.
        window->findChild<QLineEdit *>(u"edcodinicial"_s)->setText(u"3"_s);
        clickLater(window, u"BitBtn1"_s);
    });
    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    report::showReport(report, {});
    QCOMPARE(shownDate, QDate::currentDate());
    QCOMPARE(seen.count, 1);
    const QStringList texts = reportTexts(seen.report);
    QVERIFY2(texts.contains(u"Plano três"_s), qPrintable(texts.join(u'|')));
    QVERIFY(!texts.contains(u"Plano um"_s));
    QVERIFY(!texts.contains(u"Plano dois"_s));
}

void TestReportViewer::scriptErrorIsShownAndOpensNoPreview()
{
    report::ReportTemplate reportTemplate = loadTestTemplate(u"plan.fr3"_s);
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"procedure BitBtn1OnClick(Sender: TfrxComponent);\r\n"
                              "begin\r\n  qPda.Nothing;\r\nend;\r\nbegin\r\nend."_s);
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(std::move(reportTemplate));
    WindowWatcher<report::DialogWindow> dialogWatcher(
        [](report::DialogWindow *window) { clickLater(window, u"BitBtn1"_s); });
    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    MessageBoxCatcher messages;
    report::showReport(report, {});
    QCOMPARE(seen.count, 0);
    // Exactly one message box, the script error, and no preview.
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().first().contains(u"Line 3 (BitBtn1OnClick)"_s),
             qPrintable(messages.texts().first()));
}

// A handler that loops for ever between two records still lets the progress window appear
// and hear its cancel button: the run ends cancelled, with no preview and no message.
void TestReportViewer::progressCancelReachesAScriptLoop()
{
    report::ReportTemplate reportTemplate = loadTestTemplate(u"engine-script.fr3"_s);
    reportTemplate.root().set(u"ScriptText.Text"_s,
                              u"procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\r\n"
                              "begin\r\n  while True do ;\r\nend;\r\nbegin\r\nend."_s);
    // Two rows give the handler a record boundary to loop at.
    RowsSource source(namedRows({u"a"_s, u"b"_s}));
    report::Report report;
    report.setTemplate(std::move(reportTemplate));
    report.setDataSource(u"Rows"_s, &source);
    int progressWindows = 0;
    WindowWatcher<QProgressDialog> cancelling([&](QProgressDialog *progress) {
        ++progressWindows;
        // The cancel is queued, so it can only reach the dialog if the run keeps processing events
        // while the script loops.
        QMetaObject::invokeMethod(progress, &QProgressDialog::cancel, Qt::QueuedConnection);
    });
    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    MessageBoxCatcher messages;
    report::ViewerOptions options;
    options.preview.limits.maxScriptSteps = qint64(1) << 60; // only the cancel ends the loop
    report::showReport(report, options);
    QCOMPARE(progressWindows, 1);
    QCOMPARE(seen.count, 0);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
}

// What a run could not do as its template asks reaches the preview's bar.
void TestReportViewer::previewShowsTheRunsWarnings()
{
    report::ReportTemplate reportTemplate = loadTestTemplate(u"plan.fr3"_s);
    for (report::Element &page : reportTemplate.root().children()) {
        for (report::Element &component : page.children()) {
            // The provider still hands over the plan database, so the run cannot use the named
            // database; the test expects exactly one warning, quoting "vendas".
            if (component.value(u"Name") == u"conexao")
                component.set(u"DatabaseName"_s, u"vendas"_s);
        }
    }
    report::Report report;
    report.setConnectionProvider([this] { return m_db->connection(); });
    report.setTemplate(std::move(reportTemplate));
    WindowWatcher<report::DialogWindow> dialogWatcher(
        [](report::DialogWindow *window) { clickLater(window, u"BitBtn1"_s); });
    SeenPreview seen;
    const auto previews = closingPreviews(seen);
    report::showReport(report, {});
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.warnings.size(), 1);
    QVERIFY2(seen.warnings.first().contains(u"\"vendas\""_s), qPrintable(seen.warnings.first()));
}

// From the preview the designer opens on the report's template file; a text changed there and
// saved shows in the pages built again when the designer closes. An embedded template has
// no file to edit.
void TestReportViewer::theDesignerChangesTheTemplateBehindThePreview()
{
    QTemporaryDir folder;
    const QString path = oneMemoTemplate(folder, u"modelo.fr3"_s, u"before"_s);
    report::Report report;
    QVERIFY(report.loadFromFile(path));

    {
        WindowWatcher<report::DesignerWindow> designers([](report::DesignerWindow *designer) {
            report::DesignCanvas &canvas = designer->canvas();
            QTest::mouseClick(&canvas, Qt::LeftButton, {},
                              canvas.widgetRect({0, 0, 0}).center().toPoint());
            QAbstractItemModel *inspector =
                designer->findChild<QTableView *>(u"tvInspector"_s)->model();
            for (int row = 0; row < inspector->rowCount(); ++row) {
                // The inspector's column 0 holds property names and column 1 their values; the
                // value is set as an edit through EditRole.
                if (inspector->index(row, 0).data().toString() == u"Text")
                    inspector->setData(inspector->index(row, 1), u"after"_s, Qt::EditRole);
            }
            // Saving writes to the template file that the preview rebuilds from once the designer
            // closes.
            QVERIFY(designer->save());
            designer->accept();
        });
        QStringList before;
        QStringList after;
        bool editable = false;
        WindowWatcher<report::ReportPreview> previews([&](report::ReportPreview *preview) {
            // Queued so it runs inside the preview's loop; editClicked opens the designer modally,
            // whose watcher saves and accepts, so `after` reads the rebuilt pages.
            QMetaObject::invokeMethod(
                preview,
                [&, preview] {
                    editable = preview->findChild<QAbstractButton *>(u"pbEdit"_s)->isEnabled();
                    before = reportTexts(preview->report());
                    preview->editClicked();
                    after = reportTexts(preview->report());
                    preview->reject();
                },
                Qt::QueuedConnection);
        });
        report::showReport(report, {});
        QVERIFY(editable);
        QCOMPARE(before, QStringList{u"before"_s});
        QCOMPARE(after, QStringList{u"after"_s});
    }

    // A template given in memory (the embedded plan report) has nothing to open.
    report.setTemplate(report::readTemplateFile(path));
    // Starts true so that the check fails if the watcher never ran.
    bool embeddedEditable = true;
    WindowWatcher<report::ReportPreview> embedded([&](report::ReportPreview *preview) {
        embeddedEditable = preview->findChild<QAbstractButton *>(u"pbEdit"_s)->isEnabled();
        QMetaObject::invokeMethod(preview, &QDialog::reject, Qt::QueuedConnection);
    });
    report::showReport(report, {});
    QVERIFY(!embeddedEditable);
}

// A template saved as a copy in the designer: the report is built from the copy, and the host
// is told, so that its print action may use the copy too.
void TestReportViewer::aCopySavedInTheDesignerIsWhatTheReportUsesThen()
{
    QTemporaryDir folder;
    const QString path = oneMemoTemplate(folder, u"instalado.fr3"_s, u"shipped"_s);
    report::Report report;
    QVERIFY(report.loadFromFile(path));
    // The copy goes into the "meus" subfolder, the same folder passed as templatesFolder.
    const QString copy = folder.filePath(u"meus/copia.fr3"_s);
    report::ViewerOptions options;
    options.templatesFolder = folder.filePath(u"meus"_s);
    QStringList told;
    options.templateSavedAs = [&](const QString &from, const QString &to) {
        told << from << to;
    };

    WindowWatcher<report::DesignerWindow> designers([&](report::DesignerWindow *designer) {
        // Replaces the designer's file-name prompt, always answering with `copy`.
        designer->setAskFileName([&](const QString &) { return copy; });
        report::DesignCanvas &canvas = designer->canvas();
        QTest::mouseClick(&canvas, Qt::LeftButton, {},
                          canvas.widgetRect({0, 0, 0}).center().toPoint());
        // Delete removes the selected memo, so the copy has no objects and the rebuilt preview has
        // no texts.
        QTest::keyClick(&canvas, Qt::Key_Delete);
        QVERIFY(designer->saveAs());
        designer->accept();
    });
    QStringList after;
    WindowWatcher<report::ReportPreview> previews([&](report::ReportPreview *preview) {
        QMetaObject::invokeMethod(
            preview,
            [&, preview] {
                preview->editClicked();
                after = reportTexts(preview->report());
                preview->reject();
            },
            Qt::QueuedConnection);
    });
    report::showReport(report, options);
    // The host is told the old path and then the new one, and from then on the report's file name
    // is the copy.
    QCOMPARE(told, (QStringList{path, copy}));
    QCOMPARE(report.fileName(), copy);
    QCOMPARE(after, QStringList());
    // The original file still holds its single object; only the copy changed.
    QVERIFY(report::readTemplateFile(path).reportPages().first().bands().first().objects().size() ==
            1);
}

// QTEST_MAIN supplies main with a QApplication, which the widgets need; the moc include that
// follows is required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
