/*
 * Tests a key preview, a modal show helper and a focus-exit callback on dialogs built in each
 * test, driving them with QTest key and mouse events. EditDialog gives a dialog with one edit
 * whose preview closes it on Esc. The key tests check that Esc closes the dialog from the edit or
 * from the dialog itself, that other keys still reach the edit, that a custom handler sees each
 * key before the edit and can swallow it, and that keys typed in another window are left alone.
 * The modal test uses a WindowWatcher that closes the dialog through a queued call, so the show
 * returns. The focus tests count how often the exit callback runs for each way the focus can leave
 * the control.
 */
#include "focusexit.h"
#include "keypreview.h"
#include "messages.h"
#include "modaldialog.h"
#include "windowwatcher.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// Pieces for dialogs that are not register screens: key preview, modal show and a control's
// exit.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void escapeClosesFromAnyControl_data();
    void escapeClosesFromAnyControl();
    void otherKeysReachTheControl();
    void handlerSeesKeysBeforeTheControl();
    void keysOfAnotherWindowAreNotPreviewed();
    void modalShowWaitsAndDestroys_data();
    void modalShowWaitsAndDestroys();
    void exitRunsWhenTheFocusMovesWithinTheWindow_data();
    void exitRunsWhenTheFocusMovesWithinTheWindow();
};

namespace {

// A dialog with an edit, the preview closing it on Esc.
struct EditDialog {
    // `dialog` is declared before `edit`, so its default initializer has already run when `edit`
    // is created here and the edit's parent exists.
    EditDialog()
        : edit(new QLineEdit(dialog))
    {
        edit->setObjectName(u"edit"_s);
        KeyPreview::closeOnEscape(dialog);
    }
    // The QPointer is null once a dialog with WA_DeleteOnClose has deleted itself, and deleting a
    // null pointer does nothing, so this is correct in both cases.
    ~EditDialog() { delete dialog.data(); }

    QPointer<QDialog> dialog = new QDialog;
    QLineEdit *edit;
};

} // namespace

void TestDialogs::escapeClosesFromAnyControl_data()
{
    QTest::addColumn<bool>("inTheEdit");
    QTest::newRow("in the edit") << true;
    QTest::newRow("in the window") << false;
}

void TestDialogs::escapeClosesFromAnyControl()
{
    QFETCH(bool, inTheEdit);
    EditDialog window;
    // With this attribute a closed dialog deletes itself, so the QPointer going null is the sign
    // that Esc closed it.
    window.dialog->setAttribute(Qt::WA_DeleteOnClose);
    window.dialog->show();
    // The cast gives both branches of the conditional the same type; the data row picks whether
    // Esc goes to the child edit or to the dialog.
    QTest::keyClick(inTheEdit ? static_cast<QWidget *>(window.edit) : window.dialog.data(),
                    Qt::Key_Escape);
    // Deletion on close is deferred to the event loop, so QTRY_VERIFY keeps processing events
    // until the pointer clears or the timeout passes.
    QTRY_VERIFY(window.dialog.isNull());
}

void TestDialogs::otherKeysReachTheControl()
{
    EditDialog window;
    window.dialog->show();
    QTest::keyClicks(window.edit, u"ab"_s);
    QCOMPARE(window.edit->text(), u"ab"_s);
    QVERIFY(window.dialog->isVisible());
}

void TestDialogs::handlerSeesKeysBeforeTheControl()
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    QList<int> seen;
    // Returning true swallows the key; the handler records every key before deciding, including
    // the ones it swallows.
    new KeyPreview(&dialog, [&](QKeyEvent *event) {
        seen << event->key();
        return event->key() == Qt::Key_X; // swallowed: never reaches the edit
    });
    dialog.show();
    QTest::keyClicks(edit, u"axb"_s);
    QCOMPARE(edit->text(), u"ab"_s);
    // X appears in `seen` but not in the edit's text: the handler ran for all three keys, and only
    // A and B passed on.
    QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));
}

void TestDialogs::keysOfAnotherWindowAreNotPreviewed()
{
    EditDialog previewed;
    QDialog other;
    auto *otherEdit = new QLineEdit(&other);
    previewed.dialog->show();
    other.show();
    // The expected result is that the preview acts only on keys of its own window, so Esc here
    // leaves the previewed dialog open.
    QTest::keyClick(otherEdit, Qt::Key_Escape);
    QVERIFY(previewed.dialog->isVisible());
}

void TestDialogs::modalShowWaitsAndDestroys_data()
{
    QTest::addColumn<bool>("destroysItselfOnClose");
    QTest::newRow("a plain dialog") << false;
    QTest::newRow("a dialog that destroys itself") << true;
}

void TestDialogs::modalShowWaitsAndDestroys()
{
    QFETCH(bool, destroysItselfOnClose);
    QPointer<QDialog> dialog = new QDialog;
    // The second argument sets or clears the attribute, depending on the data row.
    dialog->setAttribute(Qt::WA_DeleteOnClose, destroysItselfOnClose);
    bool shownModal = false;
    // The close is queued rather than called directly, so it runs only after this callback has
    // returned and events are processed again.
    WindowWatcher<QDialog> closer([&](QDialog *shown) {
        shownModal = shown->isModal();
        QMetaObject::invokeMethod(shown, &QDialog::close, Qt::QueuedConnection);
    });
    ModalDialog::showAndDestroy(dialog);
    QVERIFY(shownModal);
    // Both rows expect the dialog to be gone after the call, whether or not it deletes itself on
    // close.
    QVERIFY(dialog.isNull());
}

void TestDialogs::exitRunsWhenTheFocusMovesWithinTheWindow_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("exits");
    QTest::newRow("Tab") << u"Tab"_s << 1;
    QTest::newRow("a click on another control") << u"click"_s << 1;
    // The code moves the focus as the message box closes, before the window is active again.
    QTest::newRow("a message box, then another control") << u"box, other"_s << 1;
    // Moving the focus back to the same control is not an exit, so the callback must not run.
    QTest::newRow("a message box, then the control again") << u"box, control"_s << 0;
    QTest::newRow("another window, then back") << u"window"_s << 0;
}

void TestDialogs::exitRunsWhenTheFocusMovesWithinTheWindow()
{
    QFETCH(QString, move);
    QFETCH(int, exits);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *control = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(control);
    layout->addWidget(other);
    int ran = 0;
    // The FocusExit is a child of `control`, so it is destroyed along with the window; the
    // callback only counts its runs.
    new FocusExit(control, [&ran] { ++ran; });
    // Returns the wait's result so that each call site can wrap it in QVERIFY.
    const auto activate = [](QWidget *shown) {
        shown->show();
        shown->activateWindow();
        return QTest::qWaitForWindowActive(shown);
    };
    QVERIFY(activate(&window));
    control->setFocus();
    // Precondition: the focus must start in the control, otherwise no move could count as leaving
    // it.
    QCOMPARE(QApplication::focusWidget(), control);

    if (move == u"Tab") {
        QTest::keyClick(control, Qt::Key_Tab);
    } else if (move == u"click") {
        QTest::mouseClick(other, Qt::LeftButton);
    } else if (move.startsWith(u"box")) {
        {
            // The catcher is scoped to this block, so it is gone before the focus is moved below.
            MessageBoxCatcher boxes;
            Messages::showInformation(u"Selecione"_s, &window);
            QCOMPARE(boxes.texts(), QStringList{u"Selecione"_s});
        }
        // The window is still inactive here, so the focus moves while another window has just been
        // active, which is the case described above.
        QVERIFY(!window.isActiveWindow());
        (move.endsWith(u"other") ? other : control)->setFocus();
        // Checked before the window is activated again, so the count reflects the focus move
        // alone; the final check confirms that reactivation added no run.
        QCOMPARE(ran, exits);
        QVERIFY(activate(&window));
    } else {
        QWidget elsewhere;
        QVERIFY(activate(&elsewhere));
        QVERIFY(activate(&window));
        // After going away and coming back, the focus is on the control again, so nothing left it
        // and `exits` is 0.
        QCOMPARE(QApplication::focusWidget(), control);
    }
    QCOMPARE(ran, exits);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
