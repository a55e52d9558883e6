/*
 * Tests, over a real database, the dialogs that close a task and an activity, each opened by
 * selecting a row in the action plan screen's grid and triggering the screen's action. init
 * reseeds the fixture rows and shows a fresh screen, and cleanup deletes it. Each test drives a
 * dialog, catches the messages it shows through messages, and checks both what the tables store
 * and what the grids show. The cases cover the dialogs' layout, refusing a task with unclosed
 * activities or one under edit, closing activities of any status, Esc, several dialogs open at
 * once, and rows deleted or rewritten after a dialog opens.
 */
#include "datepicker.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadpda.h"
#include "frmencerraatividade.h"
#include "frmencerrartarefa.h"
#include "plansfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace PlansFixture;

namespace {

constexpr int statusColumn = 2; // of both grids, after the code and the description

// The control that Tab moves to from `control`.
QWidget *nextOnTab(QWidget *control)
{
    // The walk starts after the control and skips every widget without Tab focus; if it comes back
    // round, no other widget takes Tab and the control itself is returned.
    QWidget *next = control->nextInFocusChain();
    while (next != control && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// The dialogs that close tasks and activities, opened from the action plan screen's popup
// menus over a real database.
class TestEncerramento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogsAsDesigned();
    void closingATask_data();
    void closingATask();
    void closedTaskOpensNoDialog();
    void taskBeingEditedIsNotClosed_data();
    void taskBeingEditedIsNotClosed();
    void closingAnActivity_data();
    void closingAnActivity();
    void escape();
    void dialogsActOnTheirOwnRows();
    void rowDeletedMeanwhile_data();
    void rowDeletedMeanwhile();
    void anotherWorkstationWroteMeanwhile_data();
    void anotherWorkstationWroteMeanwhile();

private:
    Tfrmencerrartarefa *openTaskDialog(int idpda);
    Tfrmencerraatividade *openActivityDialog(int idpdaitens);
    QStringList messages(const std::function<void()> &action);
    static bool destroyedOnceClosed(const QPointer<QDialog> &dialog);

    std::unique_ptr<ScreenTestBed> m_bed;
    QPointer<Tfrmcadpda> m_screen;
};

void TestEncerramento::initTestCase()
{
    // One bed is made for the whole run and shared by every test.
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestEncerramento::init()
{
    // Reseeding comes before the screen is built, so the screen opens on the fixture rows.
    reset(*m_bed);
    m_screen = new Tfrmcadpda;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestEncerramento::cleanup()
{
    // m_screen is a QPointer, so if the screen is already gone data() is null and the delete does
    // nothing.
    delete m_screen.data();
}

Tfrmencerrartarefa *TestEncerramento::openTaskDialog(int idpda)
{
    // The dialog acts on the task grid's current row, so that row is selected before triggering.
    // The screen's frmencerrartarefa member is then read back as the dialog just opened.
    selectRow(m_screen->DBGrid1, rowOfKey(m_screen->DBGrid1, idpda));
    m_screen->btEncerrarTarefa1->trigger();
    return m_screen->frmencerrartarefa;
}

Tfrmencerraatividade *TestEncerramento::openActivityDialog(int idpdaitens)
{
    selectRow(m_screen->DBGrid2, rowOfKey(m_screen->DBGrid2, idpdaitens));
    m_screen->btEncerrarAtividade->trigger();
    return m_screen->frmencerraatividade;
}

QStringList TestEncerramento::messages(const std::function<void()> &action)
{
    // Tests compare the result as a list of message texts; an empty list means no message was
    // expected.
    return messagesOf(m_screen, action);
}

// A closed dialog is deleted by the event loop, not at once.
bool TestEncerramento::destroyedOnceClosed(const QPointer<QDialog> &dialog)
{
    // DeferredDelete events posted to any receiver are delivered here, so a dialog closed for
    // later deletion is gone by the time the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}

void TestEncerramento::dialogsAsDesigned()
{
    // Task 3 is cancelled, not closed, so its dialog still opens.
    Tfrmencerrartarefa *tarefa = openTaskDialog(3);
    QVERIFY(tarefa && tarefa->isVisible());
    QVERIFY(!tarefa->isModal());
    QCOMPARE(tarefa->objectName(), u"frmencerrartarefa"_s);
    QCOMPARE(tarefa->windowTitle(), u"Encerrar Tarefa"_s);
    QCOMPARE(tarefa->size(), QSize(224, 92));
    QCOMPARE(tarefa->edcodtarefa->text(), u"3"_s);
    // The task number stays editable, while the activity dialog's number is read-only, though
    // typing over it changes nothing.
    QVERIFY(!tarefa->edcodtarefa->isReadOnly());
    QCOMPARE(tarefa->eddtencerramentotarefa->date(), QDate::currentDate());
    QCOMPARE(tarefa->btencerrartarefa->text(), u"Encerrar Tarefa"_s);
    QVERIFY(tarefa->btencerrartarefa->isDefault());
    QCOMPARE(tarefa->btencerrartarefa->geometry(), QRect(40, 56, 137, 30));
    // Focus starts on the button in the task dialog, but on the number in the activity dialog.
    QCOMPARE(tarefa->focusWidget(), tarefa->btencerrartarefa);
    // The tab order: the button first, then the number and the date.
    QCOMPARE(nextOnTab(tarefa->btencerrartarefa), tarefa->edcodtarefa);
    QCOMPARE(nextOnTab(tarefa->edcodtarefa), tarefa->eddtencerramentotarefa);

    Tfrmencerraatividade *atividade = openActivityDialog(2);
    QVERIFY(atividade && atividade->isVisible());
    QVERIFY(!atividade->isModal());
    QCOMPARE(atividade->objectName(), u"frmencerraatividade"_s);
    QCOMPARE(atividade->windowTitle(), u"Encerrar Atividade"_s);
    QCOMPARE(atividade->size(), QSize(224, 91));
    QCOMPARE(atividade->edcodatividade->text(), u"2"_s);
    QVERIFY(atividade->edcodatividade->isReadOnly());
    QCOMPARE(atividade->Label2->text(), u"Dt. Encerrramento"_s);
    QCOMPARE(atividade->eddtencerramentoatividade->date(), QDate::currentDate());
    QCOMPARE(atividade->BitBtn1->text(), u"Encerrar Atividade"_s);
    QVERIFY(atividade->BitBtn1->isDefault());
    QCOMPARE(atividade->focusWidget(), atividade->edcodatividade);
}

void TestEncerramento::closingATask_data()
{
    QTest::addColumn<int>("idpda");
    QTest::addColumn<QString>("activities"); // statuses given to the task's activities
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedTask"); // status/dtfinal

    const QString refused = u"Tarefa possui atividades em aberto!"_s;
    const QString closed = u"Tarefa encerrada com sucesso!"_s;
    // These rows use task 3, whose activities 4 and 5 get the listed statuses in order. A refused
    // task keeps its fixture status CANCELADA and no end date.
    QTest::newRow("every activity closed")
        << 3 << u"ENCERRADA|ENCERRADA"_s << closed << u"ENCERRADA/2024-02-29"_s;
    QTest::newRow("one cancelled")
        << 3 << u"ENCERRADA|CANCELADA"_s << refused << u"CANCELADA/NULL"_s;
    QTest::newRow("one open") << 3 << u"ABERTA|ENCERRADA"_s << refused << u"CANCELADA/NULL"_s;
    QTest::newRow("one NENHUM") << 3 << u"NENHUM|ENCERRADA"_s << refused << u"CANCELADA/NULL"_s;
    // Only the exact word counts as closed.
    QTest::newRow("one in lower case")
        << 3 << u"ENCERRADA|encerrada"_s << refused << u"CANCELADA/NULL"_s;
    // Task 4 has no activities, so nothing is updated and the task closes.
    QTest::newRow("no activities") << 4 << QString() << closed << u"ENCERRADA/2024-02-29"_s;
}

void TestEncerramento::closingATask()
{
    QFETCH(int, idpda);
    QFETCH(QString, activities);
    QFETCH(QString, message);
    QFETCH(QString, storedTask);
    // SkipEmptyParts turns the empty string into no statuses, so no UPDATE runs; otherwise the
    // first status goes to activity 4 and the second to activity 5.
    const QStringList statuses = activities.split(u'|', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < statuses.size(); ++i)
        m_bed->db().exec("UPDATE pdaitens SET status = '" + statuses[i].toUtf8() +
                         "' WHERE idpdaitens = " + QByteArray::number(4 + i));

    QPointer<QDialog> dialog = openTaskDialog(idpda);
    QVERIFY(dialog);
    // The date chosen in the dialog is the end date; typing over the number changes nothing.
    m_screen->frmencerrartarefa->eddtencerramentotarefa->setDate(QDate(2024, 2, 29));
    m_screen->frmencerrartarefa->edcodtarefa->setText(u"1"_s);
    // Made just before the click, so covers accepts only times read between here and the check.
    const ActionClock clock;
    QCOMPARE(messages([this] { m_screen->frmencerrartarefa->btencerrartarefa->click(); }),
             QStringList{message});
    // Whether refused or accepted, the dialog closes itself after its message.
    QVERIFY(destroyedOnceClosed(dialog));

    const QByteArray task = "idpda = " + QByteArray::number(idpda);
    QCOMPARE(stored(*m_bed, "concat(status, '/', ifnull(dtfinal, 'NULL'))", "pda", task),
             storedTask);
    // The end time is the time of confirming; a refused task keeps none.
    const QString hrfinal = stored(*m_bed, "hrfinal", "pda", task);
    QVERIFY2(storedTask.startsWith(u"ENCERRADA") ? clock.covers(hrfinal) : hrfinal == u"NULL",
             qPrintable(hrfinal));
    // Task 1, whose number was typed over the dialog's, keeps its fixture status.
    QCOMPARE(stored(*m_bed, "status", "pda", "idpda = 1"), u"ABERTA"_s);
    // Refused or done, the activity grid lists that task's activities.
    QCOMPARE(keys(m_screen->DBGrid2), idpda == 3 ? u"4|5"_s : QString());
    // The task grid shows the closed task in its new status.
    QCOMPARE(gridTexts(m_screen->DBGrid1, statusColumn).at(rowOfKey(m_screen->DBGrid1, idpda)),
             storedTask.section(u'/', 0, 0));
}

void TestEncerramento::closedTaskOpensNoDialog()
{
    // Task 2 is already ENCERRADA in the fixture, so the action shows a message and opens no
    // dialog.
    selectRow(m_screen->DBGrid1, rowOfKey(m_screen->DBGrid1, 2));
    QCOMPARE(messages([this] { m_screen->btEncerrarTarefa1->trigger(); }),
             QStringList{u"Tarefa já encerrada!"_s});
    QVERIFY(!m_screen->frmencerrartarefa);
}

void TestEncerramento::taskBeingEditedIsNotClosed_data()
{
    QTest::addColumn<bool>("dialogOpenFirst"); // else "Encerrar Tarefa" during the edit
    QTest::newRow("Encerrar Tarefa during Editar") << false;
    QTest::newRow("dialog open when Editar starts") << true;
}

// A closing under an edit of the same task would be undone by that edit's "Salvar", which
// writes back the status it read: it is refused until the edit is saved or cancelled.
void TestEncerramento::taskBeingEditedIsNotClosed()
{
    QFETCH(bool, dialogOpenFirst);
    const QString refused = u"Tarefa em edição: salve ou cancele antes de encerrar!"_s;
    const QString task4 = u"concat(status, '/', ifnull(dtfinal, 'NULL'), '/', ifnull(hrfinal, "
                          u"'NULL'))"_s;
    QPointer<Tfrmencerrartarefa> dialog;
    if (dialogOpenFirst)
        dialog = openTaskDialog(4);
    else
        selectRow(m_screen->DBGrid1, rowOfKey(m_screen->DBGrid1, 4));
    // Clicking Editar puts qPda into Edit on task 4 in both rows of data.
    QTest::mouseClick(m_screen->bteditar, Qt::LeftButton);
    QCOMPARE(dm->qPda->state(), Dataset::State::Edit);
    if (dialogOpenFirst) {
        // The dialog opened before the edit is refused when confirmed, and it closes anyway.
        QCOMPARE(messages([&] { dialog->btencerrartarefa->click(); }), QStringList{refused});
        QVERIFY(destroyedOnceClosed(QPointer<QDialog>(dialog.data())));
    } else {
        // Triggered during the edit, the action is refused before any dialog opens.
        QCOMPARE(messages([this] { m_screen->btEncerrarTarefa1->trigger(); }),
                 QStringList{refused});
        QVERIFY(!m_screen->frmencerrartarefa);
    }
    // Nothing is written: status, end date and end time keep their fixture values.
    QCOMPARE(stored(*m_bed, task4.toUtf8(), "pda", "idpda = 4"), u"SEM ATIVIDADE/NULL/NULL"_s);
    // The refusal leaves the edit in progress, so the user can still save or cancel it.
    QCOMPARE(dm->qPda->state(), Dataset::State::Edit);

    // Once the edit is cancelled, the task closes.
    QTest::mouseClick(m_screen->btcancelar, Qt::LeftButton);
    // A new dialog is opened, because the first one, if there was one, has been deleted.
    dialog = openTaskDialog(4);
    QVERIFY(dialog);
    QCOMPARE(messages([&] { dialog->btencerrartarefa->click(); }),
             QStringList{u"Tarefa encerrada com sucesso!"_s});
    QCOMPARE(stored(*m_bed, "status", "pda", "idpda = 4"), u"ENCERRADA"_s);
}

void TestEncerramento::closingAnActivity_data()
{
    QTest::addColumn<int>("idpdaitens");
    QTest::newRow("open") << 2;
    // Activity 3 belongs to no task, yet it closes like the others.
    QTest::newRow("unattached") << 3;
    QTest::newRow("cancelled") << 5;
    // A closed activity gets new end stamps.
    QTest::newRow("already closed") << 1;
}

void TestEncerramento::closingAnActivity()
{
    QFETCH(int, idpdaitens);
    const QByteArray where = "idpdaitens = " + QByteArray::number(idpdaitens);
    // Old end stamps are planted first, so the checks can tell the new ones from leftovers, also
    // on activity 1, which is already closed.
    m_bed->db().exec("UPDATE pdaitens SET dtfinal = '2020-01-01', hrfinal = '00:00:01' WHERE " +
                     where);
    QPointer<QDialog> dialog = openActivityDialog(idpdaitens);
    QVERIFY(dialog);
    m_screen->frmencerraatividade->eddtencerramentoatividade->setDate(QDate(2024, 3, 1));
    const ActionClock clock;
    // Closing an activity shows no message, unlike closing a task.
    QCOMPARE(messages([this] { m_screen->frmencerraatividade->BitBtn1->click(); }), QStringList());
    QVERIFY(destroyedOnceClosed(dialog));
    QCOMPARE(stored(*m_bed, "concat(status, '/', dtfinal)", "pdaitens", where),
             u"ENCERRADA/2024-03-01"_s);
    QVERIFY(clock.covers(stored(*m_bed, "hrfinal", "pdaitens", where)));
    // Fixture activities 1 and 4 are closed, so closing another makes three, while closing
    // activity 1 again leaves two.
    QCOMPARE(m_bed->db().scalar("select count(*) from pdaitens where status = 'ENCERRADA'"),
             idpdaitens == 1 ? u"2"_s : u"3"_s);
    // The grid lists the closed activity with its new status.
    QCOMPARE(gridTexts(m_screen->DBGrid2, statusColumn).at(rowOfKey(m_screen->DBGrid2, idpdaitens)),
             u"ENCERRADA"_s);
}

// Esc closes the activity dialog without closing the activity; the task dialog ignores it.
void TestEncerramento::escape()
{
    QPointer<QDialog> tarefa = openTaskDialog(3);
    // Esc goes to whichever widget holds the dialog's focus.
    QTest::keyClick(tarefa->focusWidget(), Qt::Key_Escape);
    // Deferred deletes are delivered here, so a task dialog closed by Esc would already be gone at
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(tarefa && tarefa->isVisible());

    QPointer<QDialog> atividade = openActivityDialog(2);
    QTest::keyClick(atividade->focusWidget(), Qt::Key_Escape);
    QVERIFY(destroyedOnceClosed(atividade));
    // Neither row changes: activity 2 stays open and task 3 stays cancelled.
    QCOMPARE(stored(*m_bed, "status", "pdaitens", "idpdaitens = 2"), u"ABERTA"_s);
    QCOMPARE(stored(*m_bed, "status", "pda", "idpda = 3"), u"CANCELADA"_s);
}

// Each dialog closes the row it was opened for, whatever the grids show when its button is
// pressed, and two dialogs of a kind open at once act each on its own row.
void TestEncerramento::dialogsActOnTheirOwnRows()
{
    // Activities 2 and 5 are open and shown so; the others are closed.
    m_bed->db().exec("UPDATE pdaitens SET status = IF(idpdaitens IN (2, 5), 'ABERTA', "
                     "'ENCERRADA')");
    // The activity query is refreshed so the grid shows the statuses just written to the table.
    dm->qPdaItens->refresh();
    QPointer<Tfrmencerrartarefa> tarefa3 = openTaskDialog(3);
    // A second task dialog is a separate object, not the first one reused.
    QPointer<Tfrmencerrartarefa> tarefa4 = openTaskDialog(4);
    QPointer<Tfrmencerraatividade> atividade2 = openActivityDialog(2);
    QPointer<Tfrmencerraatividade> atividade5 = openActivityDialog(5);
    QVERIFY(tarefa3 && tarefa4 && tarefa3 != tarefa4);
    QVERIFY(atividade2 && atividade5 && atividade2 != atividade5);
    atividade2->eddtencerramentoatividade->setDate(QDate(2024, 4, 2));
    atividade5->eddtencerramentoatividade->setDate(QDate(2024, 4, 5));

    // The grids move to other rows, and the task list is narrowed to one task.
    selectRow(m_screen->DBGrid2, 0);
    // Filtering on ABERTA leaves only task 1 in the task grid, so neither dialog's task is listed
    // when it is confirmed.
    m_screen->edlocfiltrostatus->setEditText(u"ABERTA"_s);
    QCOMPARE(keys(m_screen->DBGrid1), u"1"_s);

    // Activity 5 is confirmed before activity 2, the reverse of the opening order, so each dialog
    // has to use the row it was opened for.
    QCOMPARE(messages([&] { atividade5->BitBtn1->click(); }), QStringList());
    QCOMPARE(messages([&] { atividade2->BitBtn1->click(); }), QStringList());
    // Only activities 2 and 5 get end dates, each from its own dialog; 1, 3 and 4 were closed
    // directly and keep none.
    QCOMPARE(
        stored(*m_bed, "concat(idpdaitens, '/', status, '/', ifnull(dtfinal, '-'))", "pdaitens"),
        u"1/ENCERRADA/-|2/ENCERRADA/2024-04-02|3/ENCERRADA/-|4/ENCERRADA/-|"
        "5/ENCERRADA/2024-04-05"_s);

    // The task grid's current row moves to task 1 before the task dialogs are confirmed.
    selectRow(m_screen->DBGrid1, 0);
    // Task 4 has no activities, and task 3's activities 4 and 5 are now both closed, so both
    // closings succeed.
    QCOMPARE(messages([&] { tarefa4->btencerrartarefa->click(); }),
             QStringList{u"Tarefa encerrada com sucesso!"_s});
    QCOMPARE(messages([&] { tarefa3->btencerrartarefa->click(); }),
             QStringList{u"Tarefa encerrada com sucesso!"_s});
    // In key order: task 1 stays open, and task 2 was already closed.
    QCOMPARE(stored(*m_bed, "status", "pda"), u"ABERTA|ENCERRADA|ENCERRADA|ENCERRADA"_s);
    QCOMPARE(keys(m_screen->DBGrid2), u"4|5"_s); // the last closed task's activities
}

void TestEncerramento::rowDeletedMeanwhile_data()
{
    QTest::addColumn<bool>("task");
    QTest::newRow("task") << true;
    QTest::newRow("activity") << false;
}

void TestEncerramento::rowDeletedMeanwhile()
{
    QFETCH(bool, task);
    QPointer<QDialog> dialog;
    QPushButton *confirm = nullptr;
    if (task) {
        Tfrmencerrartarefa *tarefa = openTaskDialog(3); // its activities are not all closed
        dialog = tarefa;
        confirm = tarefa->btencerrartarefa;
        // The task row is deleted directly in the table after its dialog opened.
        m_bed->db().exec("DELETE FROM pda WHERE idpda = 3");
    } else {
        Tfrmencerraatividade *atividade = openActivityDialog(2);
        dialog = atividade;
        confirm = atividade->BitBtn1;
        m_screen->btdelpdaitensClick(); // the grid's current row, the same activity
    }
    // The snapshots are taken after the deletion, so the checks show that confirming writes
    // nothing more.
    const QString tasksBefore = stored(*m_bed, "concat(idpda, status)", "pda");
    const QString activitiesBefore = stored(*m_bed, "concat(idpdaitens, status)", "pdaitens");
    // The deleted-row message is shown instead of the open-activities refusal that task 3 would
    // otherwise get.
    QCOMPARE(messages([&] { confirm->click(); }),
             QStringList{u"Este registro foi excluído por outro usuário."_s});
    // The test closes the dialog itself before checking that it is deleted.
    dialog->close();
    QVERIFY(destroyedOnceClosed(dialog));
    QCOMPARE(stored(*m_bed, "concat(idpda, status)", "pda"), tasksBefore);
    QCOMPARE(stored(*m_bed, "concat(idpdaitens, status)", "pdaitens"), activitiesBefore);
}

// Another workstation writes the row, or the task's activities, between the opening of a
// dialog and its confirmation: the closing stores nothing over it.
void TestEncerramento::anotherWorkstationWroteMeanwhile_data()
{
    QTest::addColumn<bool>("task");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("otherWrite");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedAfter"); // the row's status/dtfinal

    const QString changed = u"Este registro foi alterado por outro usuário depois que você o "
                            u"abriu. Cancele para ver os dados atuais."_s;
    // Each row gives the table, the key, the other workstation's statement, the expected message,
    // and what the row holds afterwards, which is the other write's result.
    QTest::newRow("task closed by another")
        << true << 4
        << QByteArray("UPDATE pda SET status = 'ENCERRADA', dtfinal = '2020-01-01' WHERE idpda = 4")
        << u"Tarefa já encerrada por outro usuário!"_s << u"ENCERRADA/2020-01-01"_s;
    QTest::newRow("task's status changed by another")
        << true << 4 << QByteArray("UPDATE pda SET status = 'EM ANDAMENTO' WHERE idpda = 4")
        << changed << u"EM ANDAMENTO/NULL"_s;
    // Activity 3 is NENHUM, not closed; moving it onto task 4 leaves task 4's own row unchanged,
    // so the open-activities message shows instead of the changed-row one.
    QTest::newRow("an open activity attached to the task meanwhile")
        << true << 4 << QByteArray("UPDATE pdaitens SET idpda = 4 WHERE idpdaitens = 3")
        << u"Tarefa possui atividades em aberto!"_s << u"SEM ATIVIDADE/NULL"_s;
    QTest::newRow("activity closed by another")
        << false << 2
        << QByteArray("UPDATE pdaitens SET status = 'ENCERRADA', dtfinal = '2020-01-01' "
                      "WHERE idpdaitens = 2")
        << u"Atividade já encerrada por outro usuário!"_s << u"ENCERRADA/2020-01-01"_s;
    // A status change that is not a closing gets the general changed-row message.
    QTest::newRow("activity cancelled by another")
        << false << 2 << QByteArray("UPDATE pdaitens SET status = 'CANCELADA' WHERE idpdaitens = 2")
        << changed << u"CANCELADA/NULL"_s;
}

void TestEncerramento::anotherWorkstationWroteMeanwhile()
{
    QFETCH(bool, task);
    QFETCH(int, key);
    QFETCH(QByteArray, otherWrite);
    QFETCH(QString, message);
    QFETCH(QString, storedAfter);
    // Both dialog types convert to ClosingDialog, so one pointer and one confirm button serve both
    // kinds of row.
    QPointer<ClosingDialog> dialog;
    QPushButton *confirm = nullptr;
    if (task) {
        Tfrmencerrartarefa *tarefa = openTaskDialog(key);
        dialog = tarefa;
        confirm = tarefa->btencerrartarefa;
    } else {
        Tfrmencerraatividade *atividade = openActivityDialog(key);
        dialog = atividade;
        confirm = atividade->BitBtn1;
    }
    QVERIFY(dialog);
    // The write goes straight to the table after the dialog opened, as another workstation's
    // would.
    m_bed->db().exec(otherWrite);
    QCOMPARE(messages([&] { confirm->click(); }), QStringList{message});
    // The row holds exactly the other write's result, so the closing stored nothing over it.
    QCOMPARE(stored(*m_bed, "concat(status, '/', ifnull(dtfinal, 'NULL'))",
                    task ? "pda" : "pdaitens",
                    (task ? "idpda = " : "idpdaitens = ") + QByteArray::number(key)),
             storedAfter);
}

QTEST_MAIN(TestEncerramento)
#include "tst_encerramento.moc"
