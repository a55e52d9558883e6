/*
 * Builds DialogWindow objects from the dialog pages of test templates, either loaded from files or
 * put together in code. It checks the widgets they create, the modal result each way of closing
 * gives, the handlers passed to the host, and get and set access to control properties by name.
 * RecordingHost stands in for the script engine: it logs each handler the window asks it to run as
 * handler, event and sender, and an optional test action plays the script's part. runAndAct starts
 * a window's run and acts on it once it shows, so a test can click or type into a live modal
 * dialog and then read the result run answers.
 */
#include "report/dialogs/dialogwindow.h"
#include "testtemplates.h"
#include "windowwatcher.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace report;

// Controls by name with their TabOrder (negative: none).
using TabOrders = QList<std::pair<QString, int>>;

// Windows built from dialog pages: what they show, the results they end with and the
// handlers they hand to the host by name.
class TestDialogWindow : public QObject {
    Q_OBJECT
private slots:
    void planDialogControls_data();
    void planDialogControls();
    void planDialogDefaults();
    void editsTypeUpperCase();
    void windowNoLargerThanTheScreen();
    void everyKindOfControl();
    void results_data();
    void results();
    void handlersRunByName();
    void dateChangesByTheUserOnly();
    void tabOrder_data();
    void tabOrder();
    void handlerKeepsTheDialogOpen();
    void handlerErrorsReachTheCaller_data();
    void handlerErrorsReachTheCaller();
    void values_data();
    void values();
    void unknownNamesAreRefused();
    void windowStartsWithTheStoredValues_data();
    void windowStartsWithTheStoredValues();
};

namespace {

// A host that records the handlers it is asked to run and runs a test's action for them.
class RecordingHost : public DialogEventHandler {
public:
    // The call is logged before the action runs, so a handler that throws still shows up in calls.
    void runHandler(const QString &handler, const QString &event, const QString &sender) override
    {
        calls << u"%1 %2 %3"_s.arg(handler, event, sender);
        if (action)
            action(handler);
    }

    QStringList calls;
    // When left empty, the host only logs.
    std::function<void(const QString &)> action;
};

// Holds the plan.fr3 template and a window for its first dialog page. report is declared before
// window, so it is loaded first and the page handed to the window comes from it. The host, when
// given, receives the window's handlers.
struct PlanDialog {
    explicit PlanDialog(DialogEventHandler *host = nullptr)
        : report(loadTestTemplate(u"plan.fr3"_s))
        , window(report.dialogPages().first(), host)
    {
    }

    template<typename T> T *control(const QString &name)
    {
        // qFatal ends the run at once for a missing control, instead of letting a null pointer
        // crash a later line.
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    ReportTemplate report;
    DialogWindow window;
};

// Runs the dialog and, once it shows, `act` on it.
int runAndAct(DialogWindow &window, const std::function<void(DialogWindow *)> &act)
{
    // The act is queued instead of being called inside the watcher's callback, so it runs on a
    // later pass of the event loop, after the showing is done. run answers the modal result once
    // the window closes.
    WindowWatcher<DialogWindow> watcher([&](DialogWindow *shown) {
        QMetaObject::invokeMethod(
            shown, [shown, act] { act(shown); }, Qt::QueuedConnection);
    });
    return window.run();
}

} // namespace

void TestDialogWindow::planDialogControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    // Rectangles are in the window's own coordinates, as the template places them.
    QTest::newRow("Label1") << u"Label1"_s << u"QLabel"_s << QRect(8, 8, 213, 16);
    QTest::newRow("eddtinicial") << u"eddtinicial"_s << u"QDateEdit"_s << QRect(8, 32, 125, 25);
    QTest::newRow("eddtfinal") << u"eddtfinal"_s << u"QDateEdit"_s << QRect(144, 32, 125, 25);
    QTest::newRow("Label5") << u"Label5"_s << u"QLabel"_s << QRect(8, 68, 156, 16);
    QTest::newRow("edcodinicial") << u"edcodinicial"_s << u"QLineEdit"_s << QRect(8, 92, 125, 25);
    QTest::newRow("edcodfinal") << u"edcodfinal"_s << u"QLineEdit"_s << QRect(144, 92, 125, 25);
    QTest::newRow("Label2") << u"Label2"_s << u"QLabel"_s << QRect(8, 128, 235, 16);
    QTest::newRow("edstatus") << u"edstatus"_s << u"QComboBox"_s << QRect(8, 152, 261, 25);
    QTest::newRow("BitBtn2") << u"BitBtn2"_s << u"QPushButton"_s << QRect(8, 188, 115, 35);
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << u"QPushButton"_s << QRect(154, 188, 115, 35);
}

void TestDialogWindow::planDialogControls()
{
    QFETCH(QString, control);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    PlanDialog dialog;
    QCOMPARE(dialog.window.objectName(), u"DialogPage1"_s);
    QWidget *widget = dialog.control<QWidget>(control);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // Each control of this page sits directly on the window, with no container in between.
    QCOMPARE(widget->parentWidget(), &dialog.window);
    QCOMPARE(widget->geometry(), geometry);
    // Every control takes Arial at 13 pixels, and only labels are bold.
    QCOMPARE(widget->font().family(), u"Arial"_s);
    QCOMPARE(widget->font().pixelSize(), 13);
    QCOMPARE(widget->font().bold(), className == u"QLabel");
}

void TestDialogWindow::planDialogDefaults()
{
    PlanDialog dialog;
    // The window takes the page's client size.
    QCOMPARE(dialog.window.size(), QSize(279, 234));
    QCOMPARE(dialog.window.windowTitle(), u"Relatório de Plano Diário de Ações"_s);
    QCOMPARE(dialog.control<QLabel>(u"Label1"_s)->text(), u"Selecione as datas para pesquisa"_s);
    QCOMPARE(dialog.control<QLineEdit>(u"edcodinicial"_s)->text(), u"1"_s);
    QCOMPARE(dialog.control<QLineEdit>(u"edcodfinal"_s)->text(), u"9999"_s);
    // 32767 is QLineEdit's own default, so an edit with no stored limit keeps it.
    QCOMPARE(dialog.control<QLineEdit>(u"edcodfinal"_s)->maxLength(), 32767); // no limit
    auto *status = dialog.control<QComboBox>(u"edstatus"_s);
    QCOMPARE(status->currentText(), u"ABERTA"_s);
    QCOMPARE(status->currentIndex(), 0);
    QCOMPARE(status->count(), 4);
    QCOMPARE(status->itemText(3), u"EM ANDAMENTO"_s);
    for (const QString &name : {u"eddtinicial"_s, u"eddtfinal"_s}) {
        auto *date = dialog.control<QDateEdit>(name);
        QVERIFY(date->calendarPopup());
        QCOMPARE(date->calendarWidget()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        QCOMPARE(date->date(), QDate(2023, 3, 15)); // the stored date, until OnShow sets today
    }
    auto *search = dialog.control<QPushButton>(u"BitBtn1"_s);
    auto *cancel = dialog.control<QPushButton>(u"BitBtn2"_s);
    QCOMPARE(search->text(), u"Pesquisar"_s);
    QCOMPARE(cancel->text(), u"Cancelar"_s);
    QVERIFY(!search->icon().isNull());
    QVERIFY(!cancel->icon().isNull());
    // The search button is the default one, which is what Enter in an edit presses in the results
    // test.
    QVERIFY(search->isDefault());
    QVERIFY(!cancel->isDefault());
    // Button modal results are read back as the integers of the modal result values.
    QCOMPARE(dialog.window.value(u"BitBtn1"_s, u"ModalResult"_s), QVariant(int(ModalOk)));
    QCOMPARE(dialog.window.value(u"BitBtn2"_s, u"ModalResult"_s), QVariant(int(ModalCancel)));
}

void TestDialogWindow::editsTypeUpperCase()
{
    PlanDialog dialog;
    auto *edit = dialog.control<QLineEdit>(u"edcodinicial"_s);
    edit->clear();
    // Typed letters come out in upper case, and so does text set by name.
    QTest::keyClicks(edit, u"ab1"_s);
    QCOMPARE(edit->text(), u"AB1"_s);
    QVERIFY(dialog.window.setValue(u"edcodfinal"_s, u"Text"_s, u"xy"_s));
    QCOMPARE(dialog.control<QLineEdit>(u"edcodfinal"_s)->text(), u"XY"_s);
}

void TestDialogWindow::windowNoLargerThanTheScreen()
{
    ReportTemplate report;
    Element page(u"TfrxDialogPage"_s);
    page.set(u"Name"_s, u"Huge"_s);
    page.set(u"BorderStyle"_s, u"bsDialog"_s);
    // A width far past any screen and a negative height must still give a usable window: no wider
    // than the available width and at least one pixel high.
    page.set(u"ClientWidth"_s, u"900000"_s);
    page.set(u"ClientHeight"_s, u"-5"_s);
    report.root().appendChild(page);
    DialogWindow window(report.dialogPages().first(), nullptr);
    QVERIFY(window.width() <= window.screen()->availableSize().width());
    QVERIFY(window.height() >= 1);
}

// Loads dialog.fr3, which has one control of each kind, and checks how each stored property shows
// on its widget.
void TestDialogWindow::everyKindOfControl()
{
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    DialogWindow window(report.dialogPages().first(), nullptr);
    QCOMPARE(window.objectName(), u"Filter"_s);
    QCOMPARE(window.size(), QSize(404, 261));
    QCOMPARE(window.findChild<QLabel *>(u"lblName"_s)->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(window.findChild<QLineEdit *>(u"edName"_s)->maxLength(), 30);
    QCOMPARE(window.findChild<QLineEdit *>(u"edSecret"_s)->echoMode(), QLineEdit::Password);
    QVERIFY(window.findChild<QLineEdit *>(u"edSecret"_s)->isReadOnly());
    auto *from = window.findChild<QDateEdit *>(u"dtFrom"_s);
    QCOMPARE(from->date(), QDate(2024, 1, 1));
    QCOMPARE(from->calendarWidget()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    // A time-only edit shows no day section.
    auto *time = window.findChild<QDateTimeEdit *>(u"dtNoDate"_s);
    QCOMPARE(time->time(), QTime(12, 0));
    QVERIFY(!time->displayedSections().testFlag(QDateTimeEdit::DaySection));
    auto *state = window.findChild<QComboBox *>(u"cbState"_s);
    QVERIFY(!state->isEditable());
    QCOMPARE(state->currentText(), u"RJ"_s);
    auto *free = window.findChild<QComboBox *>(u"cbFree"_s);
    QVERIFY(free->isEditable());
    QCOMPARE(free->currentText(), u"typed"_s);
    QVERIFY(window.findChild<QCheckBox *>(u"chkActive"_s)->isChecked());
    QVERIFY(!window.findChild<QRadioButton *>(u"rbAll"_s)->isChecked());
    QCOMPARE(window.findChild<QListWidget *>(u"lbSort"_s)->currentRow(), 1);
    // The memo's lines are read through the window's value access, not from the widget.
    QCOMPARE(window.value(u"mmNotes"_s, u"Lines"_s).toStringList(),
             (QStringList{u"first"_s, u"second"_s}));
    // Controls of a group box are its children, placed in it.
    auto *inner = window.findChild<QPushButton *>(u"btnInner"_s);
    QCOMPARE(inner->parentWidget(), window.findChild<QGroupBox *>(u"gbMore"_s));
    QCOMPARE(inner->geometry(), QRect(8, 8, 60, 20));
    // The button is disabled, yet it still carries its icon.
    QVERIFY(!window.findChild<QPushButton *>(u"btnHelp"_s)->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(u"btnHelp"_s)->icon().isNull());
    // A control this engine does not know is left out; the rest of the window works.
    QVERIFY(!window.findChild<QWidget *>(u"lkClient"_s));
}

void TestDialogWindow::results_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("calls");
    // OnShow runs before anything the test does, so it heads every expected log.
    const QString onShow = u"DialogPage1OnShow OnShow DialogPage1"_s;
    QTest::newRow("OK button") << u"BitBtn1"_s << int(ModalOk)
                               << QStringList{onShow, u"BitBtn1OnClick OnClick BitBtn1"_s};
    // Only BitBtn1's click is logged in these rows. Closing the window, Esc and the Cancel button
    // all end with ModalCancel.
    QTest::newRow("Cancel button") << u"BitBtn2"_s << int(ModalCancel) << QStringList{onShow};
    QTest::newRow("window closed") << u"close"_s << int(ModalCancel) << QStringList{onShow};
    QTest::newRow("Esc") << u"escape"_s << int(ModalCancel) << QStringList{onShow};
    // Enter on a focused button presses that button. Enter in an edit presses the default button,
    // BitBtn1.
    QTest::newRow("Enter on the focused Cancel button")
        << u"enter on BitBtn2"_s << int(ModalCancel) << QStringList{onShow};
    QTest::newRow("Enter: the default button")
        << u"enter"_s << int(ModalOk) << QStringList{onShow, u"BitBtn1OnClick OnClick BitBtn1"_s};
}

void TestDialogWindow::results()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(QStringList, calls);
    RecordingHost host;
    PlanDialog dialog(&host);
    const int ended = runAndAct(dialog.window, [&](DialogWindow *shown) {
        if (action == u"close")
            shown->close();
        else if (action == u"escape")
            QTest::keyClick(shown, Qt::Key_Escape);
        else if (action == u"enter on BitBtn2")
            QTest::keyClick(shown->findChild<QPushButton *>(u"BitBtn2"_s), Qt::Key_Return);
        else if (action == u"enter")
            QTest::keyClick(shown->findChild<QLineEdit *>(u"edcodinicial"_s), Qt::Key_Return);
        else
            shown->findChild<QPushButton *>(action)->click();
    });
    QCOMPARE(ended, result);
    QCOMPARE(host.calls, calls);
    // The window is hidden once run returns, whatever ended it.
    QVERIFY(!dialog.window.isVisible());
}

void TestDialogWindow::handlersRunByName()
{
    RecordingHost host;
    PlanDialog dialog(&host);
    const QDate today = QDate::currentDate();
    QString codeSeenByClick;
    // The host acts as the script would: OnShow puts today into both dates, OnClick reads
    // the typed code range.
    host.action = [&](const QString &handler) {
        if (handler == u"DialogPage1OnShow") {
            dialog.window.setValue(u"eddtinicial"_s, u"Date"_s, today);
            dialog.window.setValue(u"eddtfinal"_s, u"Date"_s, today);
        } else if (handler == u"BitBtn1OnClick") {
            codeSeenByClick = dialog.window.value(u"edcodinicial"_s, u"Text"_s).toString() + u'-' +
                              dialog.window.value(u"edcodfinal"_s, u"Text"_s).toString();
        }
    };
    QDate shownDate;
    const int result = runAndAct(dialog.window, [&](DialogWindow *shown) {
        // Read inside the act, so it sees what OnShow set before the test did anything.
        shownDate = shown->findChild<QDateEdit *>(u"eddtinicial"_s)->date();
        // edcodinicial keeps its stored 1, so the click handler reads 1-20.
        shown->findChild<QLineEdit *>(u"edcodfinal"_s)->setText(u"20"_s);
        shown->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    QCOMPARE(result, int(ModalOk));
    QCOMPARE(shownDate, today);
    QCOMPARE(dialog.window.value(u"eddtfinal"_s, u"Date"_s).toDate(), today);
    QCOMPARE(codeSeenByClick, u"1-20"_s);

    // Check boxes and edits report their own events, by the names the template binds.
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    RecordingHost filterHost;
    DialogWindow filter(report.dialogPages().first(), &filterHost);
    const int filterResult = runAndAct(filter, [](DialogWindow *shown) {
        shown->findChild<QCheckBox *>(u"chkActive"_s)->click();
        QTest::keyClicks(shown->findChild<QLineEdit *>(u"edName"_s), u"z"_s);
        shown->findChild<QPushButton *>(u"btnInner"_s)->click(); // no modal result: stays open
        shown->findChild<QPushButton *>(u"btnOK"_s)->click();
    });
    QCOMPARE(filterResult, int(ModalOk));
    // The log follows the order of the user's actions, with each handler named after its control
    // and event.
    QCOMPARE(filterHost.calls,
             (QStringList{u"FilterOnShow OnShow Filter"_s, u"chkActiveOnClick OnClick chkActive"_s,
                          u"edNameOnChange OnChange edName"_s,
                          u"btnInnerOnClick OnClick btnInner"_s, u"btnOKOnClick OnClick btnOK"_s}));
    // chkActive starts checked, so the single click leaves it unchecked.
    QCOMPARE(filter.value(u"chkActive"_s, u"Checked"_s), QVariant(false));
}

namespace {

// A dialog page of edits and date edits (names starting "dt") made in code.
ReportTemplate editsPage(const TabOrders &edits)
{
    // A negative TabOrder leaves the attribute out. Each edit binds OnChange to its name plus
    // OnChange, so the host log names it.
    ReportTemplate report;
    Element page(u"TfrxDialogPage"_s);
    page.set(u"Name"_s, u"Edits"_s);
    for (const auto &[name, tabOrder] : edits) {
        // Names starting with dt make date edits; all other names make plain edits.
        Element edit(name.startsWith(u"dt") ? u"TfrxDateEditControl"_s : u"TfrxEditControl"_s);
        edit.set(u"Name"_s, name);
        if (tabOrder >= 0)
            edit.setNumber(u"TabOrder"_s, tabOrder);
        edit.set(u"OnChange"_s, name + u"OnChange"_s);
        page.appendChild(edit);
    }
    report.root().appendChild(page);
    return report;
}

} // namespace

void TestDialogWindow::dateChangesByTheUserOnly()
{
    const ReportTemplate report = editsPage({{u"dtDay"_s, -1}});
    RecordingHost host;
    DialogWindow window(report.dialogPages().first(), &host);
    // Setting a value from code reports no change to the host.
    QVERIFY(window.setValue(u"dtDay"_s, u"Date"_s, QDate(2026, 3, 10)));
    QVERIFY(host.calls.isEmpty());
    auto *date = window.findChild<QDateEdit *>(u"dtDay"_s);
    // Focus comes first so the key reaches the date edit. The Up key steps the date, and that user
    // change is reported as OnChange.
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Up);
    QVERIFY(date->date() != QDate(2026, 3, 10));
    QCOMPARE(host.calls, QStringList{u"dtDayOnChange OnChange dtDay"_s});
}

void TestDialogWindow::tabOrder_data()
{
    QTest::addColumn<TabOrders>("edits");
    QTest::addColumn<QStringList>("order");
    // Without any TabOrder, the chain follows the order in which the controls appear on the page.
    QTest::newRow("file order") << TabOrders{{u"a"_s, -1}, {u"b"_s, -1}, {u"c"_s, -1}}
                                << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // With c at 0, a at 2 and b unset, the chain runs c, b, a.
    QTest::newRow("TabOrder first")
        << TabOrders{{u"a"_s, 2}, {u"b"_s, -1}, {u"c"_s, 0}} << QStringList{u"c"_s, u"b"_s, u"a"_s};
}

void TestDialogWindow::tabOrder()
{
    QFETCH(TabOrders, edits);
    QFETCH(QStringList, order);
    const ReportTemplate report = editsPage(edits);
    DialogWindow window(report.dialogPages().first(), nullptr);
    QStringList chain;
    // Walks the focus chain once around, from the widget after the window back to the window. It
    // keeps only named line edits, which are the edits this page made.
    for (QWidget *widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if (qobject_cast<QLineEdit *>(widget) && !widget->objectName().isEmpty())
            chain << widget->objectName();
    }
    QCOMPARE(chain, order);
}

void TestDialogWindow::handlerKeepsTheDialogOpen()
{
    RecordingHost host;
    PlanDialog dialog(&host);
    int clicks = 0;
    // Input validation: the first click's handler takes the result back.
    host.action = [&](const QString &handler) {
        // Acts on the first click only. The window has already put ModalOk on the page before the
        // handler runs, and setting ModalNone takes it back so the dialog stays open; the second
        // click goes through.
        if (handler == u"BitBtn1OnClick" && ++clicks == 1) {
            QCOMPARE(dialog.window.value(u"DialogPage1"_s, u"ModalResult"_s),
                     QVariant(int(ModalOk)));
            dialog.window.setValue(u"DialogPage1"_s, u"ModalResult"_s, int(ModalNone));
        }
    };
    bool openAfterFirstClick = false;
    const int result = runAndAct(dialog.window, [&](DialogWindow *shown) {
        auto *search = shown->findChild<QPushButton *>(u"BitBtn1"_s);
        search->click();
        // Read between the two clicks, while the dialog should still be up.
        openAfterFirstClick = shown->isVisible();
        search->click();
    });
    QVERIFY(openAfterFirstClick);
    QCOMPARE(clicks, 2);
    QCOMPARE(result, int(ModalOk));
}

void TestDialogWindow::handlerErrorsReachTheCaller_data()
{
    QTest::addColumn<QString>("failingHandler");
    QTest::newRow("OnShow") << u"DialogPage1OnShow"_s;
    QTest::newRow("OnClick") << u"BitBtn1OnClick"_s;
}

void TestDialogWindow::handlerErrorsReachTheCaller()
{
    QFETCH(QString, failingHandler);
    RecordingHost host;
    // Throws from inside the named handler, as a script error would.
    host.action = [&](const QString &handler) {
        if (handler == failingHandler)
            throw std::runtime_error("script line 3: boom");
    };
    PlanDialog dialog(&host);
    bool shown = false;
    try {
        runAndAct(dialog.window, [&](DialogWindow *window) {
            shown = true;
            window->findChild<QPushButton *>(u"BitBtn1"_s)->click();
        });
        // Reached only if run returns normally instead of passing the error on.
        QFAIL("the handler's error was lost");
    } catch (const std::runtime_error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("script line 3: boom"));
    }
    // Even after the error, the window ends hidden.
    QVERIFY(!dialog.window.isVisible());
    // A failing OnShow ends the run before the window shows.
    QCOMPARE(shown, failingHandler == u"BitBtn1OnClick");
    // The failing handler is logged too: OnShow alone when OnShow fails, and OnShow plus OnClick
    // when the click fails.
    QCOMPARE(host.calls.size(), failingHandler == u"BitBtn1OnClick" ? 2 : 1);
}

void TestDialogWindow::values_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("edit Text") << u"edName"_s << u"Text"_s << QVariant(u"abc"_s)
                               << QVariant(u"new"_s);
    // Control and property names are looked up without regard to case.
    QTest::newRow("names ignore case")
        << u"EDNAME"_s << u"text"_s << QVariant(u"abc"_s) << QVariant(u"x"_s);
    QTest::newRow("date edit Date")
        << u"dtFrom"_s << u"Date"_s << QVariant(QDate(2024, 1, 1)) << QVariant(QDate(2025, 2, 3));
    QTest::newRow("date edit Time")
        << u"dtFrom"_s << u"Time"_s << QVariant(QTime(18, 0)) << QVariant(QTime(7, 30));
    QTest::newRow("combo ItemIndex")
        << u"cbState"_s << u"ItemIndex"_s << QVariant(2) << QVariant(3);
    // -1 stands for no item selected.
    QTest::newRow("combo ItemIndex none")
        << u"cbState"_s << u"ItemIndex"_s << QVariant(2) << QVariant(-1);
    // Setting Text on the non-editable combo selects the item with that text.
    QTest::newRow("combo Text picks the item")
        << u"cbState"_s << u"Text"_s << QVariant(u"RJ"_s) << QVariant(u"MG"_s);
    QTest::newRow("combo Items") << u"cbFree"_s << u"Items"_s << QVariant(QStringList())
                                 << QVariant(QStringList{u"2025"_s, u"2026"_s});
    QTest::newRow("check box Checked")
        << u"chkActive"_s << u"Checked"_s << QVariant(true) << QVariant(false);
    QTest::newRow("radio Checked")
        << u"rbAll"_s << u"Checked"_s << QVariant(false) << QVariant(true);
    QTest::newRow("label Caption")
        << u"lblName"_s << u"Caption"_s << QVariant(u"Name contains:"_s) << QVariant(u"Other"_s);
    QTest::newRow("button Caption")
        << u"btnOK"_s << u"Caption"_s << QVariant(u"OK"_s) << QVariant(u"Go"_s);
    QTest::newRow("button ModalResult")
        << u"btnInner"_s << u"ModalResult"_s << QVariant(0) << QVariant(6);
    QTest::newRow("group Caption")
        << u"gbMore"_s << u"Caption"_s << QVariant(u"More"_s) << QVariant(u"Less"_s);
    // A memo's Text joins its lines with CR LF.
    QTest::newRow("memo Text") << u"mmNotes"_s << u"Text"_s << QVariant(u"first\r\nsecond"_s)
                               << QVariant(u"one\r\ntwo"_s);
    QTest::newRow("list ItemIndex") << u"lbSort"_s << u"ItemIndex"_s << QVariant(1) << QVariant(0);
    QTest::newRow("Enabled") << u"edName"_s << u"Enabled"_s << QVariant(true) << QVariant(false);
    QTest::newRow("Visible") << u"edName"_s << u"Visible"_s << QVariant(true) << QVariant(false);
    QTest::newRow("page Caption") << u"Filter"_s << u"Caption"_s << QVariant(u"Client list"_s)
                                  << QVariant(u"Clients"_s);
}

// Each row reads the stored value, sets a new one and reads it back through the same name and
// property.
void TestDialogWindow::values()
{
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    DialogWindow window(report.dialogPages().first(), nullptr);
    QCOMPARE(window.value(control, property), before);
    QVERIFY(window.setValue(control, property, after));
    QCOMPARE(window.value(control, property), after);
}

void TestDialogWindow::unknownNamesAreRefused()
{
    const ReportTemplate report = loadTestTemplate(u"dialog.fr3"_s);
    DialogWindow window(report.dialogPages().first(), nullptr);
    // Unknown names answer an invalid QVariant instead of a default value.
    QVERIFY(!window.value(u"nothing"_s, u"Text"_s).isValid());
    QVERIFY(!window.setValue(u"nothing"_s, u"Text"_s, u"x"_s));
    QVERIFY(!window.value(u"edName"_s, u"Colour"_s).isValid());
    // A property the control does not have cannot be set, and neither can a value of the wrong
    // type. A failed set leaves the old value in place.
    QVERIFY(!window.setValue(u"edName"_s, u"Checked"_s, true));
    QVERIFY(!window.setValue(u"dtFrom"_s, u"Date"_s, u"not a date"_s));
    QCOMPARE(window.value(u"dtFrom"_s, u"Date"_s), QVariant(QDate(2024, 1, 1)));
    QVERIFY(!window.value(u"lkClient"_s, u"Text"_s).isValid()); // left out of the window
}

void TestDialogWindow::windowStartsWithTheStoredValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("plan report") << u"plan.fr3"_s;
    QTest::newRow("every control") << u"dialog.fr3"_s;
}

// What a template stores is what its window shows, so a run without windows sees the same.
void TestDialogWindow::windowStartsWithTheStoredValues()
{
    QFETCH(QString, file);
    const ReportTemplate report = loadTestTemplate(file);
    const DialogPage page = report.dialogPages().first();
    DialogWindow window(page, nullptr);
    // Appending each control's children while walking by index visits nested controls too, breadth
    // first, because size is read again on each pass.
    QList<DialogControl> controls = page.controls();
    for (qsizetype i = 0; i < controls.size(); ++i)
        controls << controls[i].controls();
    for (const DialogControl &control : controls) {
        // Such controls are left out of the window, so there is nothing to compare.
        if (control.kind() == ControlKind::Unsupported)
            continue;
        for (const QString &property :
             {u"Text"_s, u"Date"_s, u"Time"_s, u"ItemIndex"_s, u"Items"_s, u"Lines"_s, u"Checked"_s,
              u"Caption"_s, u"ModalResult"_s, u"Enabled"_s, u"Visible"_s}) {
            const QVariant stored = control.storedValue(property);
            // Only properties the template stores for this control are compared.
            if (!stored.isValid())
                continue;
            // The failure message names the control and property whose values differ.
            QVERIFY2(window.value(control.name(), property) == stored,
                     qPrintable(control.name() + u'.' + property));
        }
    }
}

QTEST_MAIN(TestDialogWindow)
#include "tst_dialogwindow.moc"
