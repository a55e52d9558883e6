/*
 * Drives each data-aware control through real keystrokes and focus changes against a contacts
 * dataset taken from the fixture, then checks the field, the dataset state and the text the
 * database holds. init gives every test a freshly opened dataset, a DataSource over it, and a
 * window holding a plain line edit that the tests use to take the focus away. bound creates a
 * control, binds it to a field of that source and adds it to the window. cleanup then destroys the
 * window with its controls before the source and the dataset they point at. initTestCase fixes the
 * locale and the field display formats that the typed digits, decimal commas and expected texts
 * depend on.
 */
#include "databaseerror.h"
#include "datasource.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "dbtimeedit.h"
#include "widgetfixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Data-aware controls typed into as a user would, read back from the dataset and the
// database.
class TestDbControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingIntoAnEditWritesTheField_data();
    void typingIntoAnEditWritesTheField();
    void valueReachesTheFieldWhenTheControlIsLeft();
    void typingIntoAnEmptyDatasetInsertsARow();
    void controlsFollowTheDataset();
    void editsOfReadOnlyFieldsRefuseTyping();
    void sharedDatasetReachesEveryDataSource();
    void refusedPostPutsTheFocusOnTheField();
    void comboBoxWritesTypedAndPickedText();
    void lookupShowsAndWritesKeys();
    void dateAndTimeEditorsTakeTypedDigits();
    void dateAndTimeEditorsCanBeEmptied();
    void tabLeavesAnEmptyDateOrTimeEditor();
    void readOnlyLinkShowsButNeverWrites();
    void editedTellsOfTheUsersChangesOnly();
    void numberEditWritesDecimals();
    void memoWritesUpperCaseText();

private:
    // The layout reparents the control to the window, so the window owns it and deletes it in
    // cleanup.
    void addControl(QWidget *control) { m_window->layout()->addWidget(control); }
    // Binds before adding, so a control already shows the current row's value when a test reads it
    // without showing the window, as controlsFollowTheDataset does.
    template<typename Control> Control *bound(const QString &fieldName)
    {
        auto *control = new Control;
        control->setField(m_source.get(), fieldName);
        addControl(control);
        return control;
    }
    void type(QWidget *control, const QString &keys);

    WidgetFixture m_fixture;
    std::unique_ptr<Dataset> m_contacts;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // A second focusable control: giving it the focus is how the tests make a bound control lose
    // focus.
    QWidget *m_elsewhere = nullptr;
};

void TestDbControls::initTestCase()
{
    // The decimal comma typed into and expected from DbNumberEdit ("1,50", "2,25") depends on this
    // locale, which stays for the whole run.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Set through Field itself, so every field of every test uses these formats; the grid-free
    // tests still see masked dates such as 11/09/21.
    Field::setDisplayFormats(u"dd/MM/yyyy"_s, u"HH:mm:ss"_s);
}

void TestDbControls::init()
{
    // Each test starts from rows the assertions name, such as NAME1 on row 1 and NAME2 on row 2.
    m_fixture.reset();
    m_contacts = m_fixture.contacts();
    m_contacts->open();
    m_source = std::make_unique<DataSource>(m_contacts.get());
    m_window = std::make_unique<QWidget>();
    // The layout installs itself on the window, and addControl reaches it later through layout().
    new QVBoxLayout(m_window.get());
    m_elsewhere = new QLineEdit;
    addControl(m_elsewhere);
}

void TestDbControls::cleanup()
{
    // Order matters: the controls hold links to m_source and the source to m_contacts, so each is
    // destroyed before what it points at.
    m_window.reset();
    m_source.reset();
    m_contacts.reset();
}

void TestDbControls::type(QWidget *control, const QString &keys)
{
    // Fails the test instead of typing into a control that cannot take the focus. QVERIFY returns
    // from this helper only, so the caller carries on with the failure already recorded.
    control->setFocus();
    QVERIFY(control->hasFocus());
    QTest::keyClicks(control, keys);
}

// Each row types keys into a DbEdit bound to field on row 1 and expects stored as the database
// text. For example, "050324" fills the date mask as day 05, month 03, year 24 and is stored as
// 2024-03-05, while "311299" lands in 1999. Thirteen letters keep only ten, and qty drops letters
// but keeps a sign.
void TestDbControls::typingIntoAnEditWritesTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::newRow("masked date, two-digit year")
        << u"born"_s << false << u"050324"_s << u"2024-03-05"_s;
    QTest::newRow("masked date of last century")
        << u"born"_s << false << u"311299"_s << u"1999-12-31"_s;
    QTest::newRow("masked time") << u"at"_s << false << u"0930"_s << u"09:30:00"_s;
    QTest::newRow("masked telephone, separators stripped")
        << u"phone"_s << false << u"1198765432"_s << u"1198765432"_s;
    QTest::newRow("upper case") << u"name"_s << true << u"maria"_s << u"MARIA"_s;
    QTest::newRow("mixed case kept") << u"name"_s << false << u"Maria"_s << u"Maria"_s;
    QTest::newRow("at most the field's size")
        << u"name"_s << false << u"abcdefghijklm"_s << u"abcdefghij"_s;
    QTest::newRow("integer refuses letters") << u"qty"_s << false << u"1a2b3"_s << u"123"_s;
    QTest::newRow("integer takes a sign") << u"qty"_s << false << u"-42"_s << u"-42"_s;
}

void TestDbControls::typingIntoAnEditWritesTheField()
{
    QFETCH(QString, field);
    QFETCH(bool, upperCase);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    auto *edit = bound<DbEdit>(field);
    edit->setUpperCase(upperCase);
    showActive(*m_window);
    edit->selectAll();
    // A masked edit overwrites from the cursor, so typing starts at position 0 and the mask keeps
    // its separators. An unmasked edit is emptied so the keys replace the old value.
    if (edit->inputMask().isEmpty())
        edit->clear();
    else
        edit->setCursorPosition(0);
    type(edit, keys);
    // Typing alone puts the dataset into Edit; no edit() call precedes it.
    QCOMPARE(m_contacts->state(), Dataset::State::Edit);
    m_contacts->post();
    // Read back from the database rather than the dataset, so this proves post wrote the row.
    QCOMPARE(m_fixture.scalar("select " + field.toUtf8() + " from contact where id = 1"), stored);
}

void TestDbControls::valueReachesTheFieldWhenTheControlIsLeft()
{
    auto *edit = bound<DbEdit>(u"name"_s);
    showActive(*m_window);
    edit->selectAll();
    type(edit, u"ZETA"_s);
    // While the edit has the focus the field still holds the old value; leaving the control writes
    // it, and the dataset stays in Edit without a post.
    QCOMPARE(m_contacts->fieldByName(u"name"_s)->asString(), u"NAME1"_s);
    m_elsewhere->setFocus();
    QCOMPARE(m_contacts->fieldByName(u"name"_s)->asString(), u"ZETA"_s);
    QCOMPARE(m_contacts->state(), Dataset::State::Edit);
}

void TestDbControls::typingIntoAnEmptyDatasetInsertsARow()
{
    // Emptying the table and reopening leaves no current row, so the first key typed must insert
    // one.
    m_fixture.exec("DELETE FROM contact");
    m_contacts->close();
    m_contacts->open();
    auto *name = bound<DbEdit>(u"name"_s);
    auto *born = bound<DbEdit>(u"born"_s);
    showActive(*m_window);
    type(name, u"NOVO"_s);
    QCOMPARE(m_contacts->state(), Dataset::State::Insert);
    QCOMPARE(name->text(), u"NOVO"_s);
    // The date mask is filled from its start; these digits join the row the name edit inserted,
    // giving 2024-02-01.
    born->setCursorPosition(0);
    type(born, u"010224"_s);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select concat(name, ' ', born) from contact"), u"NOVO 2024-02-01"_s);
}

void TestDbControls::controlsFollowTheDataset()
{
    auto *name = bound<DbEdit>(u"name"_s);
    auto *born = bound<DbEdit>(u"born"_s);
    auto *phone = bound<DbEdit>(u"phone"_s);
    QCOMPARE(name->text(), u"NAME1"_s);
    // displayText shows the masked forms: the date with a two-digit year, the phone with
    // separators that are not stored.
    QCOMPARE(born->displayText(), u"11/09/21"_s);
    QCOMPARE(phone->displayText(), u"(11)2345-6711"_s);
    m_contacts->next();
    QCOMPARE(name->text(), u"NAME2"_s);
    QCOMPARE(born->displayText(), u"12/09/21"_s);
    // A write by code reaches the control at once, and cancel brings back the stored value.
    m_contacts->edit();
    m_contacts->fieldByName(u"name"_s)->setAsString(u"BY CODE"_s);
    QCOMPARE(name->text(), u"BY CODE"_s);
    m_contacts->cancel();
    QCOMPARE(name->text(), u"NAME2"_s);
    // A closed dataset empties the control and makes it read-only; reopening returns it to the
    // first row.
    m_contacts->close();
    QVERIFY(name->text().isEmpty());
    QVERIFY(name->isReadOnly());
    m_contacts->open();
    QCOMPARE(name->text(), u"NAME1"_s);
}

void TestDbControls::editsOfReadOnlyFieldsRefuseTyping()
{
    // The id field's edit is read-only, so a key changes neither its text nor the dataset's Browse
    // state.
    auto *code = bound<DbEdit>(u"id"_s);
    showActive(*m_window);
    QVERIFY(code->isReadOnly());
    type(code, u"9"_s);
    QCOMPARE(m_contacts->state(), Dataset::State::Browse);
    QCOMPARE(code->text(), u"1"_s);
}

void TestDbControls::sharedDatasetReachesEveryDataSource()
{
    // A second DataSource over the same dataset: its control must follow posts and moves made
    // through the first.
    DataSource other(m_contacts.get());
    auto *mine = bound<DbEdit>(u"name"_s);
    auto *theirs = new DbEdit;
    theirs->setField(&other, u"name"_s);
    addControl(theirs);
    showActive(*m_window);
    mine->selectAll();
    type(mine, u"SHARED"_s);
    m_contacts->post();
    QCOMPARE(theirs->text(), u"SHARED"_s);
    m_contacts->next();
    QCOMPARE(theirs->text(), u"NAME2"_s);
}

void TestDbControls::refusedPostPutsTheFocusOnTheField()
{
    auto *name = bound<DbEdit>(u"name"_s);
    auto *born = bound<DbEdit>(u"born"_s);
    showActive(*m_window);
    // append leaves born empty, and the name edit, not born, then has the focus.
    m_contacts->append();
    type(name, u"X"_s);
    QVERIFY(!born->hasFocus());
    try {
        m_contacts->post();
        // Reached only if post did not throw for the empty required date.
        QFAIL("a row without its required date was posted");
    } catch (const DatabaseError &error) {
        // The message names the field by its display label, Born.
        QCOMPARE(error.message(), u"Field 'Born' must have a value"_s);
    }
    // post moved the focus to the control of the refused field before throwing, and the row stays
    // in Insert to be finished.
    QVERIFY(born->hasFocus());
    QCOMPARE(m_contacts->state(), Dataset::State::Insert);
}

void TestDbControls::comboBoxWritesTypedAndPickedText()
{
    // Items and upper case are set before binding; the stored KIND1 shows although it is not one
    // of the items.
    auto *kind = new DbComboBox;
    kind->addItems({u"SUPORTE"_s, u"FINANCEIRO"_s});
    kind->setUpperCase(true);
    kind->setField(m_source.get(), u"kind"_s);
    addControl(kind);
    QCOMPARE(kind->currentText(), u"KIND1"_s);
    showActive(*m_window);
    kind->lineEdit()->selectAll();
    // Text not among the items is still written, upper-cased, once the focus leaves.
    type(kind, u"comercial"_s);
    m_elsewhere->setFocus();
    QCOMPARE(m_contacts->fieldByName(u"kind"_s)->asString(), u"COMERCIAL"_s);
    m_contacts->post();

    kind->setFocus();
    // setCurrentIndex does not emit activated, the signal a user's pick from the list sends, so
    // the test emits it by hand.
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select kind from contact where id = 1"), u"FINANCEIRO"_s);
}

void TestDbControls::lookupShowsAndWritesKeys()
{
    auto groups = m_fixture.groups();
    groups->open();
    DataSource groupSource(groups.get());
    auto *lookup = bound<DbLookupComboBox>(u"groupid"_s);
    // idgrp is the key column and title the shown one. The lookup lists the grp rows, two here,
    // and shows the title whose key equals the contact's groupid.
    lookup->setListSource(&groupSource, u"idgrp"_s, u"title"_s);
    QCOMPARE(lookup->count(), 2);
    QCOMPARE(lookup->currentText(), u"FERRAMENTAS"_s);
    m_contacts->next(); // its group 99 is no row of grp
    // A key with no matching row leaves no item chosen and no text, rather than the previous row's
    // title.
    QCOMPARE(lookup->currentIndex(), -1);
    QVERIFY(lookup->currentText().isEmpty());

    // Index 1 is the group with key 2. Picking it writes that key, not the title, and puts the
    // dataset into Edit.
    lookup->setCurrentIndex(1);
    emit lookup->activated(1);
    QCOMPARE(m_contacts->state(), Dataset::State::Edit);
    QCOMPARE(m_contacts->fieldByName(u"groupid"_s)->asInteger(), 2);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select groupid from contact where id = 2"), u"2"_s);
}

void TestDbControls::dateAndTimeEditorsTakeTypedDigits()
{
    auto *seen = bound<DbDateEdit>(u"seen"_s);
    auto *starts = bound<DbTimeEdit>(u"starts"_s);
    QCOMPARE(seen->date(), QDate(2022, 1, 11));
    QCOMPARE(starts->text(), u"10:11"_s);
    showActive(*m_window);
    seen->setFocus();
    // With the day section selected, the eight digits fill day, month and year in turn: 03, 04 and
    // 2023.
    seen->setSelectedSection(QDateTimeEdit::DaySection);
    type(seen, u"03042023"_s);
    starts->setFocus();
    // From the hour section, 1745 gives 17:45, stored with seconds as 17:45:00.
    starts->setSelectedSection(QDateTimeEdit::HourSection);
    type(starts, u"1745"_s);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select concat(seen, ' ', starts) from contact where id = 1"),
             u"2023-04-03 17:45:00"_s);
}

void TestDbControls::dateAndTimeEditorsCanBeEmptied()
{
    auto *seen = bound<DbDateEdit>(u"seen"_s);
    auto *starts = bound<DbTimeEdit>(u"starts"_s);
    showActive(*m_window);
    // Both editors go through the same steps via their common QAbstractSpinBox base.
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(seen), static_cast<QAbstractSpinBox *>(starts)}) {
        editor->setFocus();
        editor->selectAll();
        // Delete on a full selection leaves the editor empty, and post then stores NULL.
        QTest::keyClick(editor, Qt::Key_Delete);
        QVERIFY(editor->text().isEmpty());
    }
    m_contacts->post();
    QCOMPARE(m_fixture.scalar(
                 "select count(*) from contact where id = 1 and seen is null and starts is null"),
             u"1"_s);

    // An empty editor shows a null field and starts a value from the digits typed into it.
    QVERIFY(seen->isNull());
    // No section is selected first here; 25122020 gives 2020-12-25 and 0005 gives 00:05.
    seen->setFocus();
    type(seen, u"25122020"_s);
    starts->setFocus();
    type(starts, u"0005"_s);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select concat(seen, ' ', starts) from contact where id = 1"),
             u"2020-12-25 00:05:00"_s);
}

// Empty, an editor has no sections for Tab to walk through: Tab goes on to the next control.
void TestDbControls::tabLeavesAnEmptyDateOrTimeEditor()
{
    // Both fields are emptied and posted before binding, so the editors open empty.
    m_contacts->edit();
    m_contacts->fieldByName(u"seen"_s)->clear();
    m_contacts->fieldByName(u"starts"_s)->clear();
    m_contacts->post();
    auto *seen = bound<DbDateEdit>(u"seen"_s);
    auto *starts = bound<DbTimeEdit>(u"starts"_s);
    auto *after = new QLineEdit;
    addControl(after);
    showActive(*m_window);
    seen->setFocus();
    QTest::keyClick(seen, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), starts);
    QTest::keyClick(starts, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    // Passing through empty editors with Tab writes nothing, so the dataset never leaves Browse.
    QCOMPARE(m_contacts->state(), Dataset::State::Browse);
}

void TestDbControls::readOnlyLinkShowsButNeverWrites()
{
    auto *seen = bound<DbDateEdit>(u"seen"_s);
    auto *starts = bound<DbTimeEdit>(u"starts"_s);
    // Read-only is set on the link, not the widget; the editor's isReadOnly must follow it.
    seen->link().setReadOnly(true);
    starts->link().setReadOnly(true);
    QSignalSpy edits(&seen->link(), &FieldLink::edited);
    showActive(*m_window);
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(seen), static_cast<QAbstractSpinBox *>(starts)}) {
        QVERIFY(editor->isReadOnly());
        editor->setFocus();
        // Digits, the Up arrow's step and Delete on a full selection are each tried, and none may
        // change the value or emit edited.
        QTest::keyClicks(editor, u"1234"_s);
        QTest::keyClick(editor, Qt::Key_Up);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
    }
    QCOMPARE(seen->date(), QDate(2022, 1, 11));
    QCOMPARE(starts->text(), u"10:11"_s);
    QCOMPARE(m_contacts->state(), Dataset::State::Browse);
    QCOMPARE(edits.count(), 0);

    // Still read-only in a row being edited, and on the next row.
    m_contacts->edit();
    m_contacts->next();
    QVERIFY(seen->isReadOnly());
}

void TestDbControls::editedTellsOfTheUsersChangesOnly()
{
    auto *seen = bound<DbDateEdit>(u"seen"_s);
    QSignalSpy edits(&seen->link(), &FieldLink::edited);
    showActive(*m_window);
    m_contacts->next();
    m_contacts->edit();
    m_contacts->fieldByName(u"seen"_s)->setAsDate(QDate(2024, 5, 6));
    QCOMPARE(edits.count(), 0); // moves and writes by code
    // A date set on the widget counts as a user change, unlike the field write above.
    seen->setDate(QDate(2024, 5, 7));
    QCOMPARE(edits.count(), 1);
    QCOMPARE(m_contacts->state(), Dataset::State::Edit);
    // Emptied by the user is a change too.
    seen->setFocus();
    seen->selectAll();
    QTest::keyClick(seen, Qt::Key_Delete);
    QCOMPARE(edits.count(), 2);
}

void TestDbControls::numberEditWritesDecimals()
{
    auto *hours = bound<DbNumberEdit>(u"hours"_s);
    // The stored value shows with two decimals and the locale's decimal comma; typed "2,25" is
    // stored as 2.25.
    QCOMPARE(hours->text(), u"1,50"_s);
    showActive(*m_window);
    hours->setFocus();
    hours->selectAll();
    type(hours, u"2,25"_s);
    m_contacts->post();
    QCOMPARE(m_fixture.scalar("select hours from contact where id = 1"), u"2.25"_s);
    // The NULL is written behind the dataset's back, so refresh is needed; row 2 then shows an
    // empty text, not a zero.
    m_fixture.exec("UPDATE contact SET hours = NULL WHERE id = 2");
    m_contacts->refresh();
    m_contacts->next();
    QVERIFY(hours->text().isEmpty());
}

void TestDbControls::memoWritesUpperCaseText()
{
    auto *notes = bound<DbMemo>(u"notes"_s);
    // Set after binding: the stored NOTE1 shows as it is, and only typed text is upper-cased.
    notes->setUpperCase(true);
    QCOMPARE(notes->toPlainText(), u"NOTE1"_s);
    showActive(*m_window);
    notes->selectAll();
    type(notes, u"linha um"_s);
    m_elsewhere->setFocus();
    QCOMPARE(m_contacts->fieldByName(u"notes"_s)->asString(), u"LINHA UM"_s);
}

// QTEST_MAIN builds the application object the widgets need and runs each private slot, with init
// and cleanup around it.
QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
