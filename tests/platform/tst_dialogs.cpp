#include "keypreview.h"
#include "modaldialog.h"
#include "windowwatcher.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Pieces for dialogs that are not register screens: key preview and modal show.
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
};

namespace {

// A dialog with an edit, the preview closing it on Esc.
struct EditDialog {
    EditDialog()
        : edit(new QLineEdit(dialog))
    {
        edit->setObjectName(u"edit"_s);
        KeyPreview::closeOnEscape(dialog);
    }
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
    window.dialog->setAttribute(Qt::WA_DeleteOnClose);
    window.dialog->show();
    QTest::keyClick(inTheEdit ? static_cast<QWidget *>(window.edit) : window.dialog.data(),
                    Qt::Key_Escape);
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
    new KeyPreview(&dialog, [&](QKeyEvent *event) {
        seen << event->key();
        return event->key() == Qt::Key_X; // swallowed: never reaches the edit
    });
    dialog.show();
    QTest::keyClicks(edit, u"axb"_s);
    QCOMPARE(edit->text(), u"ab"_s);
    QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));
}

void TestDialogs::keysOfAnotherWindowAreNotPreviewed()
{
    EditDialog previewed;
    QDialog other;
    auto *otherEdit = new QLineEdit(&other);
    previewed.dialog->show();
    other.show();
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
    dialog->setAttribute(Qt::WA_DeleteOnClose, destroysItselfOnClose);
    bool shownModal = false;
    WindowWatcher<QDialog> closer([&](QDialog *shown) {
        shownModal = shown->isModal();
        QMetaObject::invokeMethod(shown, &QDialog::close, Qt::QueuedConnection);
    });
    ModalDialog::showAndDestroy(dialog);
    QVERIFY(shownModal);
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
