/*
 * Drives the action plan window through its widgets against a database and checks what the user
 * sees, the messages shown and the rows stored. Before each test, init() sets the logged-in user
 * type to administrator, resets the shared bed and opens a new screen. Afterwards, cleanup()
 * deletes that screen and clears the user type. So each test expects the same four tasks and five
 * activities, with activity 3 not yet attached to any task. Actions go through messages(), which
 * runs them and returns the texts of the message boxes they raised. Results are read back from the
 * grids' keys and from SQL on the bed. Each data-driven test takes its rows from the _data method
 * of the same name through QFETCH columns.
 */
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "dblookupcombobox.h"
#include "frmcadpda.h"
#include "frmprincipal.h"
#include "plansfixture.h"
#include "session.h"
#include "tdm.h"
#include "transaction.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace PlansFixture;

// The action plan screen through its window, on a real database: tasks, their activities,
// the search and the filter, the colours and who may delete. The closing dialogs have a test
// of their own.
class TestCadPda : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the bed built here serves every test of the
    // run.
    void initTestCase();
    // Runs before every test and before every data row, so no row sees what an earlier one
    // changed.
    void init();
    // Runs after every test, including one that failed or whose screen already closed itself.
    void cleanup();

    void layoutAsDesigned();
    void registerTabOrder();
    void walkThrough();
    void saveTask_data();
    void saveTask();
    void saveAfterTheListWasReadAgain_data();
    void saveAfterTheListWasReadAgain();
    void activityNeedsDescriptionAndStatus_data();
    void activityNeedsDescriptionAndStatus();
    void cancelledTaskLeavesItsActivitiesToTheNextSave();
    void editingAClosedTask();
    void closingDuringAnEditAsksToSave();
    void newTaskOffersEveryTechnicianAgain();
    void emptyListMessages_data();
    void emptyListMessages();
    void deletingActivities();
    void activitiesBelongToTheWorkstationThatAddedThem();
    void savingATaskLeavesOtherWorkstationsRowsAlone();
    void searchByRegistrationDate_data();
    void searchByRegistrationDate();
    void statusFilter_data();
    void statusFilter();
    void statusColours();
    void deletingTasksIsForAdministrators_data();
    void deletingTasksIsForAdministrators();
    void opensModallyFromTheMainWindow();

private:
    // Builds a new screen and waits until it is shown and active, since focus and key events need
    // an active window.
    void open();
    // Runs `action` and answers the messages it showed.
    QStringList messages(const std::function<void()> &action);
    // Name of the widget holding the focus, walking up to the first named parent.
    QString focused() const;
    void addActivity(const QString &description, bool leaveDescription);

    // Kept for the whole run; reset() restores its data before each test instead of building it
    // again.
    std::unique_ptr<ScreenTestBed> m_bed;
    // A QPointer becomes null when the window is destroyed. closingDuringAnEditAsksToSave waits on
    // that, and the delete in cleanup then deletes nothing.
    QPointer<Tfrmcadpda> m_screen;
};

void TestCadPda::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadPda::init()
{
    // The screen's delete rights follow this global. deletingTasksIsForAdministrators changes it
    // and reopens the screen to see another user type.
    tipousuariologado = u"ADMINISTRADOR"_s;
    // Restores the fixture rows before the screen is built, so the grids read the reset data when
    // they first fill.
    reset(*m_bed);
    open();
}

void TestCadPda::open()
{
    m_screen = new Tfrmcadpda;
    // showActive reports whether the window became active; a window that never did would make
    // every later key click miss it.
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadPda::cleanup()
{
    // Deleting through data() on a null QPointer is a no-op, which covers tests where the window
    // already closed.
    delete m_screen.data();
    // Cleared so a test that forgets init's setting cannot inherit another test's user type.
    tipousuariologado.clear();
}

QStringList TestCadPda::messages(const std::function<void()> &action)
{
    // Delegates to the fixture with this screen as the parent the message boxes belong to.
    return messagesOf(m_screen, action);
}

QString TestCadPda::focused() const
{
    QWidget *widget = m_screen->focusWidget();
    // A combo box's own edit has no name: the box is what has the focus.
    while (widget && widget->objectName().isEmpty())
        widget = widget->parentWidget();
    // An empty string when nothing in the window has the focus.
    return widget ? widget->objectName() : QString();
}

// Types an activity's description, leaves the box by Tab or not, and presses the plus button.
void TestCadPda::addActivity(const QString &description, bool leaveDescription)
{
    // The box needs the focus first: keyClicks alone would not trigger its exit when Tab is
    // pressed.
    m_screen->edpdaitensdescricao->setFocus();
    QTest::keyClicks(m_screen->edpdaitensdescricao, description);
    // Tab runs the description box's exit, which selects "ABERTA" in the status box; without it
    // the status keeps whatever the last add left.
    if (leaveDescription)
        QTest::keyClick(m_screen->edpdaitensdescricao, Qt::Key_Tab);
    // Each successful add shows exactly this one message; an empty or longer list means the add
    // was refused or asked something else.
    QCOMPARE(messages([this] { m_screen->btaddpdaitens->click(); }),
             QStringList{u"Atividade gravada com sucesso!"_s});
    // After an add, the screen returns the focus to the description box, empties it and resets the
    // status. Those three effects are what let two adds run back to back.
    QCOMPARE(focused(), u"edpdaitensdescricao"_s);
    QVERIFY(m_screen->edpdaitensdescricao->text().isEmpty());
    QCOMPARE(m_screen->edpdaitensstatus->currentText(), u"NENHUM"_s);
}

void TestCadPda::layoutAsDesigned()
{
    Tfrmcadpda &screen = *m_screen;
    QCOMPARE(screen.objectName(), u"frmcadpda"_s);
    QCOMPARE(screen.windowTitle(), u"Ordivane | Cadastro de Plano Diário de Tarefas"_s);
    // A fixed window size, checked with the child geometries below, keeps the layout pixel-exact.
    QCOMPARE(screen.size(), QSize(1194, 571));
    // The screen opens on the browse tab, and "Salvar" stays disabled until "Novo" or "Editar".
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    QVERIFY(!screen.btsalvar->isEnabled());

    // The filter bar: only the status and date filters, moved to the right.
    for (QWidget *hidden :
         QList<QWidget *>{screen.Label7, screen.edloccodigo, screen.Label8, screen.edlocdescricao})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    // The status label and box start at the same x, as do the date label and start date; the
    // search button sits last at the right.
    QCOMPARE(screen.Label12->x(), 781);
    QCOMPARE(screen.edlocfiltrostatus->x(), 781);
    QCOMPARE(screen.Label6->x(), 932);
    QCOMPARE(screen.edlocdtatainicial->x(), 932);
    QCOMPARE(screen.edlocdatafinal->x(), 1038);
    QCOMPARE(screen.btpesquisar->x(), 1144);
    // Both date filters default to today, yet the grids list all four tasks, so opening runs no
    // date search.
    QCOMPARE(screen.edlocdtatainicial->date(), QDate::currentDate());
    QCOMPARE(screen.edlocdatafinal->date(), QDate::currentDate());
    // An empty status filter lists tasks of every status.
    QVERIFY(screen.edlocfiltrostatus->currentText().isEmpty());

    // The grids: titles, the hidden key of the other table, and no search run at showing.
    const auto shownTitles = [](const DbGrid *grid) {
        QStringList titles;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (!grid->isColumnHidden(column))
                titles << grid->model()->headerData(column, Qt::Horizontal).toString();
        return titles;
    };
    QCOMPARE(shownTitles(screen.DBGrid1),
             (QStringList{u"Código"_s, u"Descrição da Tarefa"_s, u"Status"_s, u"Dt. Cadastro"_s,
                          u"Dt. Inicial"_s, u"Hr. Inicial"_s, u"Dt. Finla"_s, u"Hr. Final"_s}));
    QCOMPARE(screen.DBGrid1->columnWidth(1), 475); // the technician's column is not there
    // All four fixture tasks are listed at opening, in key order.
    QCOMPARE(keys(screen.DBGrid1), u"1|2|3|4"_s);
    QCOMPARE(shownTitles(screen.DBGrid2),
             (QStringList{u"Código"_s, u"Descrição Atividade"_s, u"Status"_s, u"Data Inicial"_s,
                          u"Hora Inicial"_s, u"Hora Final"_s, u"Data Final"_s}));
    QCOMPARE(screen.DBGrid2->columnWidth(1), 590);
    QCOMPARE(screen.DBGrid2->size(), QSize(1182, 269));
    // With no task opened yet, the activity grid shows all five fixture activities.
    QCOMPARE(keys(screen.DBGrid2), u"1|2|3|4|5"_s);

    // The register tab.
    QCOMPARE(screen.edstatus->geometry(), QRect(215, 22, 150, 24));
    QCOMPARE(screen.edpdadtinicial->geometry(), QRect(3, 71, 100, 24));
    QCOMPARE(screen.edpdatecnico->geometry(), QRect(109, 71, 534, 24));
    QCOMPARE(screen.edpdadescricao->geometry(), QRect(649, 71, 534, 24));
    QCOMPARE(screen.edpdadescricao->maxLength(), 100);
    QCOMPARE(screen.GroupBox3->geometry(), QRect(3, 101, 1180, 68));
    QCOMPARE(screen.edpdaitensdescricao->geometry(), QRect(3, 29, 981, 24));
    QCOMPARE(screen.edpdaitensstatus->geometry(), QRect(990, 29, 125, 24));
    QCOMPARE(screen.btaddpdaitens->geometry(), QRect(1121, 29, 25, 24));
    QCOMPARE(screen.btdelpdaitens->geometry(), QRect(1152, 29, 25, 24));
    QCOMPARE(screen.btaddpdaitens->focusPolicy(), Qt::NoFocus);
    QCOMPARE(screen.btdelpdaitens->focusPolicy(), Qt::NoFocus);
    QCOMPARE(screen.Label11->text(), u" Nome do Plano de Ação do dia"_s);
    // One entry per technician in the fixture; viewing or editing a task narrows this list, and
    // "Novo" restores it.
    QCOMPARE(screen.edpdatecnico->count(), 3);
    const auto items = [](const QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    QCOMPARE(items(screen.edstatus),
             (QStringList{u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s, u"EM ANDAMENTO"_s}));
    QCOMPARE(items(screen.edpdaitensstatus),
             (QStringList{u"NENHUM"_s, u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s}));
    // Although "NENHUM" is the first item, the box starts with no current text; only the
    // description's exit or an add sets it.
    QVERIFY(screen.edpdaitensstatus->currentText().isEmpty());

    // The popup menus, separators included.
    const auto menuItems = [](const QMenu *menu) {
        QStringList texts;
        for (const QAction *item : menu->actions())
            texts << item->objectName() + u'=' + item->text();
        return texts;
    };
    QCOMPARE(
        menuItems(screen.PMenuGridPda),
        (QStringList{u"btNovatarefa1=Nova Tarefa"_s, u"btEditarTarefa1=Editar Tarefa"_s, u"N1="_s,
                     u"btEncerrarTarefa1=Encerrar Tarefa"_s, u"btVisualizar1=Visualizar Tarefa"_s,
                     u"N2="_s, u"btImprimirTarefa1=Imprimir Tarefa"_s, u"N3="_s,
                     u"btHistoricoTarefa1=Histórico"_s}));
    QCOMPARE(menuItems(screen.PMenuGridPdaitens),
             (QStringList{u"btEncerrarAtividade=Encerrar Atividade"_s,
                          u"btDeletarAtividade1=Deletar Atividade"_s, u"N4="_s,
                          u"btHistoricoAtividade1=Histórico"_s}));
    // Custom context menu: the grids raise a signal for the screen to show its own popup instead
    // of a default menu.
    QCOMPARE(screen.DBGrid1->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(screen.DBGrid2->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestCadPda::registerTabOrder()
{
    // Called as a method rather than through the button, so only the register tab's state is set
    // up before the tab chain is walked.
    m_screen->btnovoClick();
    // tabChain presses Tab from edcodigo until DBGrid2 gets the focus and lists each widget
    // reached. The add and delete buttons have NoFocus, so they are absent.
    QCOMPARE(tabChain(m_screen->edcodigo, u"DBGrid2"_s),
             (QStringList{u"edcodigo"_s, u"eddtcadastro"_s, u"edstatus"_s, u"edpdadtinicial"_s,
                          u"edpdatecnico"_s, u"edpdadescricao"_s, u"edpdaitensdescricao"_s,
                          u"edpdaitensstatus"_s, u"DBGrid2"_s}));
}

// The road of a task, as the user takes it: a new task with two activities, then each
// activity and the task closed.
void TestCadPda::walkThrough()
{
    m_screen->btnovo->click();
    // "Novo" switches to the register tab, swaps the enabled buttons and puts the focus on the
    // description.
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QVERIFY(!m_screen->btnovo->isEnabled());
    QVERIFY(m_screen->btsalvar->isEnabled());
    QCOMPARE(focused(), u"edpdadescricao"_s);
    QCOMPARE(m_screen->edstatus->currentText(), u"ABERTA"_s);
    // The new row's registration and start dates are set on the data module's query before
    // anything is typed.
    QCOMPARE(dm->qPdadtcadastro->asDate(), QDate::currentDate());
    QCOMPARE(dm->qPdadtinicial->asDate(), QDate::currentDate());
    // A new task lists only the activities not attached to any task, here fixture activity 3.
    QCOMPARE(keys(m_screen->DBGrid2), u"3"_s); // the unattached activity

    QTest::keyClicks(m_screen->edpdadescricao, u"visitar cliente"_s);
    m_screen->edpdatecnico->setFocus();
    QTest::keyClicks(m_screen->edpdatecnico, u"RUI"_s);
    // Leaving the description box first selects "ABERTA"; without leaving it, the activity
    // gets what the box shows after the first one, "NENHUM".
    addActivity(u"levar cabo"_s, true);
    addActivity(u"instalar"_s, false);
    // Each new activity is stored at once with idpda 0, today's start date, a start time and no
    // end time; ids above 5 are the two just added.
    QCOMPARE(stored(*m_bed,
                    "concat(descricao, '/', status, '/', idpda, '/', dtinicial = "
                    "curdate(), '/', hrinicial is not null, '/', hrfinal is null)",
                    "pdaitens", "idpdaitens > 5"),
             u"LEVAR CABO/ABERTA/0/1/1/1|INSTALAR/NENHUM/0/1/1/1"_s);
    // The grid shows the unattached fixture activity and the two new ones, still unattached.
    QCOMPARE(keys(m_screen->DBGrid2), u"3|6|7"_s);

    {
        // Another workstation saves a task while this one shows its message, after its post:
        // the newest task in the table is then not this one.
        QStringList shown;
        // The watcher fires when the success box appears, after the task's post. It inserts a
        // second task from outside and then presses Ok.
        WindowWatcher<QMessageBox> otherWorkstation([&](QMessageBox *box) {
            shown << box->text();
            m_bed->db().exec("INSERT INTO pda (descricaopda, status) VALUES ('OUTRA', 'ABERTA')");
            // Queued so the click runs once the box's own event loop is running; a direct click
            // would come before the box is ready.
            QMetaObject::invokeMethod(
                box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
        });
        m_screen->btsalvar->click();
        QCOMPARE(shown, QStringList{u"Tarefa gravada com sucesso!"_s});
    }
    // The message box took the activation, so the window is made active again before more
    // focus-dependent steps.
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    // Typed in lower case and stored in upper case, so the lookup uses the upper-case text.
    const QString novaTarefa =
        m_bed->db().scalar("select idpda from pda where descricaopda = 'VISITAR CLIENTE'");
    QVERIFY(!novaTarefa.isEmpty());
    // The outside task got no activities, so the screen attaches them to the id of its own post,
    // not to the highest id in the table.
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens",
                    "idpda = (select idpda from pda where descricaopda = 'OUTRA')"),
             QString());
    // The technician typed into the combo box is stored as its id; the registration date, start
    // date and start time are all today.
    QCOMPARE(stored(*m_bed,
                    "concat(idtecnico, '/', status, '/', dtcadastro = curdate(), '/', "
                    "date(dtinicial) = curdate(), '/', hrinicial is not null)",
                    "pda", "idpda = " + novaTarefa.toUtf8()),
             u"2/ABERTA/1/1/1"_s);
    // Every unattached activity now belongs to the task the server numbered.
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens", "idpda = " + novaTarefa.toUtf8()),
             u"3|6|7"_s);
    // After the save, the activity grid is emptied and the screen goes back to browsing.
    QCOMPARE(keys(m_screen->DBGrid2), QString());
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(m_screen->btnovo->isEnabled());
    QVERIFY(!m_screen->btsalvar->isEnabled());
    QCOMPARE(dm->qPdaidpda->asString(), novaTarefa); // the saved task stays current

    // Viewing the saved task lists the three activities it just took over.
    m_screen->btVisualizar1->trigger();
    QCOMPARE(keys(m_screen->DBGrid2), u"3|6|7"_s);
    // Each pass selects one activity and closes it through the closing dialog's button, which
    // shows no message.
    for (int row = 0; row < 3; ++row) {
        selectRow(m_screen->DBGrid2, row);
        m_screen->btEncerrarAtividade->trigger();
        QVERIFY(m_screen->frmencerraatividade);
        QCOMPARE(messages([this] { m_screen->frmencerraatividade->BitBtn1->click(); }),
                 QStringList());
    }
    QCOMPARE(stored(*m_bed, "status", "pdaitens", "idpda = " + novaTarefa.toUtf8()),
             u"ENCERRADA|ENCERRADA|ENCERRADA"_s);

    // The saved task's row is found by key, since the outside insert changed the number of rows.
    selectRow(m_screen->DBGrid1, rowOfKey(m_screen->DBGrid1, novaTarefa.toInt()));
    m_screen->btEncerrarTarefa1->trigger();
    QVERIFY(m_screen->frmencerrartarefa);
    QCOMPARE(messages([this] { m_screen->frmencerrartarefa->btencerrartarefa->click(); }),
             QStringList{u"Tarefa encerrada com sucesso!"_s});
    // Closing the task stores its status with today's end date and an end time.
    QCOMPARE(stored(*m_bed, "concat(status, '/', dtfinal = curdate(), '/', hrfinal is not null)",
                    "pda", "idpda = " + novaTarefa.toUtf8()),
             u"ENCERRADA/1/1"_s);
}

void TestCadPda::saveTask_data()
{
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<QString>("description"); // typed over the one shown
    QTest::addColumn<QString>("status");      // typed into the status box; empty: as it is
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedTask"); // description/status of the saved task

    // Typed text is stored in upper case, and a new task defaults to "ABERTA".
    QTest::newRow("new task") << true << u"nova"_s << QString() << u"Tarefa gravada com sucesso!"_s
                              << u"NOVA/ABERTA"_s;
    QTest::newRow("new task with a typed status")
        << true << u"nova"_s << u"em andamento"_s << u"Tarefa gravada com sucesso!"_s
        << u"NOVA/EM ANDAMENTO"_s;
    // Blanks pass the check and are stored as typed, so the emptiness test does not trim.
    QTest::newRow("new task of blanks")
        << true << u"   "_s << QString() << u"Tarefa gravada com sucesso!"_s << u"   /ABERTA"_s;
    QTest::newRow("new task without description")
        << true << QString() << QString() << u" Campo Descrição está em branco!"_s << QString();
    // Edits task 1 and retypes its status, which is stored in upper case.
    QTest::newRow("edited task") << false << u"outra"_s << u"cancelada"_s
                                 << u"Tarefa editada com sucesso!"_s << u"OUTRA/CANCELADA"_s;
    QTest::newRow("edited task without description")
        << false << QString() << QString() << u" Campo Descrição está em branco!"_s << QString();
}

void TestCadPda::saveTask()
{
    QFETCH(bool, newTask);
    QFETCH(QString, description);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, storedTask);

    // Snapshot of all descriptions, so a refused save can be shown to have written nothing.
    const QString tasksBefore = stored(*m_bed, "descricaopda", "pda");
    if (newTask) {
        m_screen->btnovo->click();
    } else {
        m_screen->bteditar->click(); // task 1, the first row
        // "Editar" loads the task's own description; clearing it makes the typed text the whole
        // value.
        m_screen->edpdadescricao->clear();
    }
    QTest::keyClicks(m_screen->edpdadescricao, description);
    // An empty status column leaves the box as "Novo" or "Editar" set it.
    if (!status.isEmpty()) {
        m_screen->edstatus->clearEditText();
        QTest::keyClicks(m_screen->edstatus, status);
    }
    // Taken before the click, so covers() can test the stored start time against the span of the
    // save.
    const ActionClock clock;
    QCOMPARE(messages([this] { m_screen->btsalvar->click(); }), QStringList{message});

    // A refused save keeps the entry open: same tab, "Salvar" enabled, dataset still in Insert or
    // Edit, nothing stored.
    if (storedTask.isEmpty()) {
        QCOMPARE(focused(), u"edpdadescricao"_s);
        QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
        QVERIFY(m_screen->btsalvar->isEnabled());
        QCOMPARE(dm->qPda->state(), newTask ? Dataset::State::Insert : Dataset::State::Edit);
        QCOMPARE(stored(*m_bed, "descricaopda", "pda"), tasksBefore);
        return;
    }
    // A new task gets an id above the four fixture tasks; an edit keeps task 1.
    const QByteArray saved = newTask ? "idpda > 4" : "idpda = 1";
    QCOMPARE(stored(*m_bed, "concat(descricaopda, '/', status)", "pda", saved), storedTask);
    // Every save moves the start time to the moment of saving and attaches the unattached
    // activity to the saved task.
    QVERIFY(clock.covers(m_bed->db().scalar("select hrinicial from pda where " + saved)));
    // Yields 1 when activity 3's idpda equals the saved task's id. For an edit that is task 1,
    // which already owns it, and for a new task it is the id just assigned.
    QCOMPARE(m_bed->db().scalar("select idpda = (select max(idpda) from pda where " + saved +
                                ") from pdaitens where idpdaitens = 3"),
             u"1"_s);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

void TestCadPda::saveAfterTheListWasReadAgain_data()
{
    QTest::addColumn<bool>("newTask");
    QTest::addColumn<bool>("search"); // else the status filter
    // Each combination of entry mode and the way the list is read again.
    QTest::newRow("search during Novo") << true << true;
    QTest::newRow("filter during Novo") << true << false;
    QTest::newRow("search during Editar") << false << true;
    QTest::newRow("filter during Editar") << false << false;
}

// Reading the task list again ends the entry under way: "Salvar" then has nothing to save,
// says so and returns to browsing.
void TestCadPda::saveAfterTheListWasReadAgain()
{
    QFETCH(bool, newTask);
    QFETCH(bool, search);
    // Includes the start time, since any save would have moved it.
    const QString tasksBefore = stored(*m_bed, "concat(descricaopda, status, hrinicial)", "pda");
    if (newTask)
        m_screen->btnovo->click();
    else
        m_screen->bteditar->click();
    QTest::keyClicks(m_screen->edpdadescricao, u"perdida"_s);
    // Both the search button and a change of the status filter read the task list again.
    if (search)
        m_screen->btpesquisar->click();
    else
        m_screen->edlocfiltrostatus->setEditText(u"ABERTA"_s);
    // Reading again leaves the dataset browsing while "Salvar" still looks enabled, which is the
    // case under test.
    QCOMPARE(dm->qPda->state(), Dataset::State::Browse);
    QVERIFY(m_screen->btsalvar->isEnabled());

    QCOMPARE(messages([this] { m_screen->btsalvar->click(); }),
             QStringList{u"Não há tarefa em edição para salvar."_s});
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(!m_screen->btsalvar->isEnabled());
    QVERIFY(m_screen->btnovo->isEnabled());
    QCOMPARE(stored(*m_bed, "concat(descricaopda, status, hrinicial)", "pda"), tasksBefore);
    // Activity 3 is still the only unattached one, so no save attached it.
    QCOMPARE(m_bed->db().scalar("select count(*) from pdaitens where idpda = 0"), u"1"_s);
}

void TestCadPda::activityNeedsDescriptionAndStatus_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("statusShown"); // afterwards
    // With no description, the screen keeps the focus on the description box and leaves the status
    // untouched.
    QTest::newRow("no description")
        << QString() << u"Digite uma descrição para o campo atividade!"_s
        << u"edpdaitensdescricao"_s << QString();
    // The description box not left: the status box is still empty. The message moves the
    // focus to it, which leaves the description: its exit selects "ABERTA".
    QTest::newRow("no status") << u"cabo"_s << u"Selecione uma opção do campo status!"_s
                               << u"edpdaitensstatus"_s << u"ABERTA"_s;
}

void TestCadPda::activityNeedsDescriptionAndStatus()
{
    QFETCH(QString, description);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, statusShown);
    m_screen->btnovo->click();
    m_screen->edpdaitensdescricao->setFocus();
    QTest::keyClicks(m_screen->edpdaitensdescricao, description);
    // A real mouse click on a NoFocus button leaves the focus where it was, so the description's
    // exit does not run before the check.
    QCOMPARE(messages([this] { QTest::mouseClick(m_screen->btaddpdaitens, Qt::LeftButton); }),
             QStringList{message});
    QCOMPARE(focused(), focus);
    QCOMPARE(m_screen->edpdaitensstatus->currentText(), statusShown);
    // Still the five fixture activities: neither refusal stored a row.
    QCOMPARE(m_bed->db().scalar("select count(*) from pdaitens"), u"5"_s);
}

// The activities of a cancelled new task stay stored, unattached, and the next saved task
// takes them over.
void TestCadPda::cancelledTaskLeavesItsActivitiesToTheNextSave()
{
    m_screen->btnovo->click();
    addActivity(u"esquecida"_s, true);
    // Cancelling returns to browsing without posting a task.
    m_screen->btcancelar->click();
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QCOMPARE(dm->qPda->state(), Dataset::State::Browse);
    // Activity 3 and the one just added both remain with idpda 0.
    QCOMPARE(stored(*m_bed, "idpda", "pdaitens", "idpdaitens >= 3 and idpda = 0"), u"0|0"_s);
    // Still the four fixture tasks: the cancelled entry created no row.
    QCOMPARE(m_bed->db().scalar("select count(*) from pda"), u"4"_s);

    m_screen->btnovo->click();
    // The next "Novo" lists both unattached activities, the earlier one included.
    QCOMPARE(keys(m_screen->DBGrid2), u"3|6"_s);
    QTest::keyClicks(m_screen->edpdadescricao, u"seguinte"_s);
    messages([this] { m_screen->btsalvar->click(); });
    // The new task takes over the fixture activity and the one left by the cancelled entry, in key
    // order.
    QCOMPARE(stored(*m_bed, "descricao", "pdaitens",
                    "idpda = (select idpda from pda where descricaopda = 'SEGUINTE')"),
             u"SOLTA|ESQUECIDA"_s);
}

// "Editar Tarefa" refuses a closed task; "Editar" opens it, with its activities, the
// unattached ones and its technician alone, listed once.
void TestCadPda::editingAClosedTask()
{
    // The menu's edit checks the status and refuses a closed task without leaving browsing.
    selectRow(m_screen->DBGrid1, 1); // task 2, "ENCERRADA", of RUI, who has two tasks
    QCOMPARE(messages([this] { m_screen->btEditarTarefa1->trigger(); }),
             QStringList{u"Tarefa já encerrada!"_s});
    QCOMPARE(dm->qPda->state(), Dataset::State::Browse);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);

    // The "Editar" button performs no such check and opens the closed task for editing.
    QCOMPARE(messages([this] { m_screen->bteditar->click(); }), QStringList());
    QCOMPARE(dm->qPda->state(), Dataset::State::Edit);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    // That task has no activities of its own, so only the unattached activity 3 is listed.
    QCOMPARE(keys(m_screen->DBGrid2), u"3"_s);
    // The technician box is narrowed to the task's own technician, listed once.
    QCOMPARE(m_screen->edpdatecnico->count(), 1);
    QCOMPARE(m_screen->edpdatecnico->currentText(), u"RUI"_s);

    m_screen->btcancelar->click();
    selectRow(m_screen->DBGrid1, 0); // task 1, open
    QCOMPARE(messages([this] { m_screen->btEditarTarefa1->trigger(); }), QStringList());
    QCOMPARE(dm->qPda->state(), Dataset::State::Edit);
    // Task 1's activities 1 and 2, followed by the unattached activity 3.
    QCOMPARE(keys(m_screen->DBGrid2), u"1|2|3"_s);
    QCOMPARE(m_screen->edpdatecnico->currentText(), u"ANA"_s);

    // Viewing shows the same without editing.
    m_screen->btcancelar->click();
    // Row 2 is task 3, whose activities are 4 and 5.
    selectRow(m_screen->DBGrid1, 2);
    m_screen->btVisualizar1->trigger();
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QCOMPARE(dm->qPda->state(), Dataset::State::Browse);
    QCOMPARE(keys(m_screen->DBGrid2), u"3|4|5"_s);
    // Viewing leaves the dataset browsing, so "Novo" stays enabled and "Salvar" disabled.
    QVERIFY(m_screen->btnovo->isEnabled());
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

// The window's close box during an edit asks first; "Sim" runs the screen's "Salvar".
void TestCadPda::closingDuringAnEditAsksToSave()
{
    m_screen->bteditar->click(); // task 1
    m_screen->edpdadescricao->selectAll();
    QTest::keyClicks(m_screen->edpdadescricao, u"revista"_s);
    // Answers every box with Yes: first the save question, then the success message of the save it
    // triggers.
    MessageBoxCatcher boxes(QMessageBox::Yes);
    m_screen->close();
    QCOMPARE(boxes.texts(),
             (QStringList{u"Deseja salvar as alterações?"_s, u"Tarefa editada com sucesso!"_s}));
    // The window is destroyed some time after closing, so the QPointer is polled until it is null.
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(dm->qPda->state(), Dataset::State::Browse);
    // Confirms that "Sim" ran a real save, with the text stored in upper case.
    QCOMPARE(stored(*m_bed, "descricaopda", "pda", "idpda = 1"), u"REVISTA"_s);
}

void TestCadPda::newTaskOffersEveryTechnicianAgain()
{
    // Viewing task 1 narrows the technician box to its one technician.
    m_screen->btVisualizar1->trigger();
    QCOMPARE(m_screen->edpdatecnico->count(), 1);
    m_screen->btnovo->click();
    // "Novo" fills the box again with every technician.
    QCOMPARE(m_screen->edpdatecnico->count(), 3);
    m_screen->edpdatecnico->setFocus();
    QTest::keyClicks(m_screen->edpdatecnico, u"EVA"_s);
    QTest::keyClicks(m_screen->edpdadescricao, u"x"_s);
    messages([this] { m_screen->btsalvar->click(); });
    // Typed into the combo box and stored as id 3, the third technician.
    QCOMPARE(stored(*m_bed, "idtecnico", "pda", "descricaopda = 'X'"), u"3"_s);
}

void TestCadPda::emptyListMessages_data()
{
    QTest::addColumn<QString>("item");
    // True means a new task is pending and unsaved; false means every task is deleted first.
    QTest::addColumn<bool>("newTaskPending"); // else the task list is empty
    QTest::addColumn<QString>("message");
    QTest::newRow("Editar") << u"bteditar"_s << false << u"Não possui dados para edição"_s;
    QTest::newRow("Editar Tarefa")
        << u"btEditarTarefa1"_s << false << u"Não possui dados para edição"_s;
    QTest::newRow("Visualizar Tarefa")
        << u"btVisualizar1"_s << false << u"Não existem dados para visualizar!"_s;
    QTest::newRow("Imprimir Tarefa")
        << u"btImprimirTarefa1"_s << false << u"Não existem dados para impressão!"_s;
    QTest::newRow("Encerrar Tarefa")
        << u"btEncerrarTarefa1"_s << false << u"Não existem Tarefas para Encerrar!"_s;
    // The new task not saved yet has no number: the dialog finds no row to close.
    QTest::newRow("Encerrar Tarefa on a new task")
        << u"btEncerrarTarefa1"_s << true << u"Registro não encontrado!"_s;
}

void TestCadPda::emptyListMessages()
{
    QFETCH(QString, item);
    QFETCH(bool, newTaskPending);
    QFETCH(QString, message);
    if (newTaskPending) {
        m_screen->btnovo->click();
        // Back to the browse tab while the new task is still pending, so the menu acts as it would
        // from the list.
        m_screen->tbprincipal->setCurrentIndex(0);
    } else {
        // Deleted behind the screen's back; changing the filter makes the grid read the now empty
        // table.
        m_bed->db().exec("DELETE FROM pda");
        m_screen->edlocfiltrostatus->setEditText(u"ABERTA"_s); // reads the list again
    }
    const auto run = [&] {
        // Some of the items are buttons and the rest are menu actions, both found by object name.
        if (auto *button = m_screen->findChild<QPushButton *>(item))
            button->click();
        else
            m_screen->findChild<QAction *>(item)->trigger();
        // If the closing dialog opened, its button is pressed so the message comes from the
        // dialog.
        if (m_screen->frmencerrartarefa)
            m_screen->frmencerrartarefa->btencerrartarefa->click();
    };
    QCOMPARE(messages(run), QStringList{message});
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    // No row is added or removed: four tasks when one was pending, otherwise the emptied table.
    QCOMPARE(m_bed->db().scalar("select count(*) from pda"), newTaskPending ? u"4"_s : u"0"_s);
}

// The minus button and "Deletar Atividade" delete the current activity at once.
// The activities deleted are those of the task shown and this workstation's unattached ones;
// another task's, and another workstation's not attached yet, are refused.
void TestCadPda::deletingActivities()
{
    // Activity 6 is unattached but has a pending record under another workstation's name.
    m_bed->db().exec("INSERT INTO pdaitens (idpdaitens, idpda, descricao, status) VALUES "
                     "(6, 0, 'DE OUTRA ESTAÇÃO', 'ABERTA')");
    m_bed->db().exec("INSERT INTO atividadependente VALUES (6, 'outra-estacao', 'maria')");
    // Refreshed so the activity grid shows the row inserted outside the screen.
    dm->qPdaItens->refresh();
    const QString refused = u"Esta atividade não pertence à tarefa em tela!"_s;
    QCOMPARE(keys(m_screen->DBGrid1).section(u'|', 0, 0), u"1"_s); // task 1 is shown
    selectRow(m_screen->DBGrid2, 1);
    // Row 1 is activity 2 of task 1, the task shown, so it goes at once without confirmation.
    QCOMPARE(messages([this] { m_screen->btdelpdaitens->click(); }), QStringList());
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens"), u"1|3|4|5|6"_s);
    // Activity 5 belongs to task 3, not to the task shown.
    selectRow(m_screen->DBGrid2, rowOfKey(m_screen->DBGrid2, 5));
    QCOMPARE(messages([this] { m_screen->btDeletarAtividade1->trigger(); }), QStringList{refused});
    selectRow(m_screen->DBGrid2, rowOfKey(m_screen->DBGrid2, 6));
    QCOMPARE(messages([this] { m_screen->btdelpdaitens->click(); }), QStringList{refused});
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens"), u"1|3|4|5|6"_s);
    selectRow(m_screen->DBGrid2, rowOfKey(m_screen->DBGrid2, 3));
    // Activity 3 is this workstation's unattached activity, so it is deleted.
    QCOMPARE(messages([this] { m_screen->btDeletarAtividade1->trigger(); }), QStringList());
    // with task 3 shown, its activities go
    selectRow(m_screen->DBGrid1, rowOfKey(m_screen->DBGrid1, 3));
    selectRow(m_screen->DBGrid2, rowOfKey(m_screen->DBGrid2, 5));
    QCOMPARE(messages([this] { m_screen->btDeletarAtividade1->trigger(); }), QStringList());
    // Activity 6 of the other workstation survives both refusals.
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens"), u"1|4|6"_s);
    QCOMPARE(keys(m_screen->DBGrid2), u"1|4|6"_s);
}

// Two workstations enter tasks at once: each lists and attaches only the activities it added,
// and the attaching is in the history.
void TestCadPda::activitiesBelongToTheWorkstationThatAddedThem()
{
    // Activity 7 has no pending record at all, so no workstation lists it as its own.
    m_bed->db().exec("INSERT INTO pdaitens (idpdaitens, idpda, descricao, status) VALUES "
                     "(6, 0, 'DE OUTRA ESTAÇÃO', 'ABERTA'), (7, 0, 'SEM DONO', 'ABERTA')");
    m_bed->db().exec("INSERT INTO atividadependente VALUES (6, 'outra-estacao', 'maria')");
    m_screen->btnovo->click();
    // Of the three unattached activities, only fixture activity 3 belongs to this workstation.
    QCOMPARE(keys(m_screen->DBGrid2), u"3"_s);
    QTest::keyClicks(m_screen->edpdadescricao, u"minha tarefa"_s);
    addActivity(u"minha atividade"_s, true);
    // The new activity takes id 8, after the two inserted here.
    QCOMPARE(keys(m_screen->DBGrid2), u"3|8"_s);
    QCOMPARE(messages([this] { m_screen->btsalvar->click(); }),
             QStringList{u"Tarefa gravada com sucesso!"_s});
    const QByteArray tarefa =
        m_bed->db().scalar("select idpda from pda where descricaopda = 'MINHA TAREFA'").toUtf8();
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens", "idpda = " + tarefa), u"3|8"_s);
    // The other workstation's activity and the one without an owner stay unattached.
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens", "idpda = 0"), u"6|7"_s);
    // Saving removes this workstation's pending records; only the other workstation's remains.
    QCOMPARE(m_bed->db().scalar("select group_concat(idpdaitens) from atividadependente"), u"6"_s);
    // Each attached activity is logged as a change whose old value is 0 and whose new value is the
    // task's id, ordered by key.
    QCOMPARE(m_bed->db().scalar("select group_concat(concat(h.chave, ':', c.antes, '>', "
                                "c.depois) order by h.chave) from historico h join "
                                "historicocampo c on c.idhistorico = h.idhistorico where "
                                "h.tabela = 'pdaitens' and h.acao = 'ALTERAÇÃO'"),
             u"3:0>%1,8:0>%1"_s.arg(QString::fromUtf8(tarefa)));
    // The next task of this workstation finds none of its own left.
    m_screen->btnovo->click();
    QCOMPARE(keys(m_screen->DBGrid2), QString());
}

// Another workstation is adding an activity while this one saves a task: the save neither
// waits for that workstation's rows nor clears its records (two workstations saving at once
// deadlocked on each other's rows).
void TestCadPda::savingATaskLeavesOtherWorkstationsRowsAlone()
{
    // A second connection that stands for another workstation working at the same time.
    Connection &otherWorkstation = m_bed->db().admin();
    // a record whose activity is gone: the other workstation clears it at its next save
    otherWorkstation.execute("INSERT INTO atividadependente VALUES (99, 'outra-estacao', 'maria')");
    // a wait for a lock fails at once instead of passing unseen
    dm->conexao.execute("SET SESSION innodb_lock_wait_timeout = 1");
    QStringList shown;
    {
        // The transaction stays open through the whole save, so the other workstation still holds
        // the locks on its new row and record.
        Transaction othersActivity(otherWorkstation);
        otherWorkstation.execute("INSERT INTO pdaitens (idpdaitens, idpda, descricao, status)"
                                 " VALUES (9, 0, 'DA OUTRA', 'ABERTA')");
        otherWorkstation.execute(
            "REPLACE INTO atividadependente VALUES (9, 'outra-estacao', 'maria')");
        m_screen->btnovo->click();
        QTest::keyClicks(m_screen->edpdadescricao, u"minha tarefa"_s);
        shown = messages([this] { m_screen->btsalvar->click(); });
    }
    // Restored so later tests on this connection wait for locks as usual.
    dm->conexao.execute("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    QCOMPARE(shown, QStringList{u"Tarefa gravada com sucesso!"_s});
    const QByteArray tarefa =
        m_bed->db().scalar("select idpda from pda where descricaopda = 'MINHA TAREFA'").toUtf8();
    // Activity 9 was not committed when the save ran, so only activity 3 is attached.
    QCOMPARE(stored(*m_bed, "idpdaitens", "pdaitens", "idpda = " + tarefa), u"3"_s);
    // Record 99 is left in place: the save does not touch records of another workstation.
    QCOMPARE(m_bed->db().scalar("select group_concat(idpdaitens) from atividadependente"), u"99"_s);
}

void TestCadPda::searchByRegistrationDate_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("listed");
    // Both dates are inclusive, so a single day lists the task registered on it.
    QTest::newRow("one day") << QDate(2024, 1, 5) << QDate(2024, 1, 5) << u"2"_s;
    QTest::newRow("both ends included") << QDate(2024, 1, 2) << QDate(2024, 1, 10) << u"1|2|3"_s;
    QTest::newRow("no task") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QString();
    // A start after the end lists nothing and shows no message.
    QTest::newRow("start after end") << QDate(2024, 1, 11) << QDate(2024, 1, 2) << QString();
}

void TestCadPda::searchByRegistrationDate()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, listed);
    m_screen->edlocdtatainicial->setDate(from);
    m_screen->edlocdatafinal->setDate(to);
    QCOMPARE(messages([this] { m_screen->btpesquisar->click(); }), QStringList());
    QCOMPARE(keys(m_screen->DBGrid1), listed);
}

void TestCadPda::statusFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listed");
    QTest::newRow("a listed word") << u"ABERTA"_s << u"1"_s;
    // A text that is not one of the box's items still filters.
    QTest::newRow("a typed word") << u"SEM ATIVIDADE"_s << u"4"_s;
    QTest::newRow("no such word") << u"EM ANDAMENTO"_s << QString();
    // Quotes and backslashes are the text itself, never SQL.
    QTest::newRow("quote and backslash") << uR"(D'A\X)"_s << u"5"_s;
    QTest::newRow("quote without the backslash") << u"D'AX"_s << u"6"_s;
    QTest::newRow("a trailing backslash") << uR"(X\)"_s << u"7"_s;
    QTest::newRow("an injection") << u"X' OR '1'='1"_s << QString();
    // An empty filter lists every task, the three inserted here included.
    QTest::newRow("empty") << QString() << u"1|2|3|4|5|6|7"_s;
}

void TestCadPda::statusFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, listed);
    m_bed->db().exec(R"(INSERT INTO pda (idpda, descricaopda, status) VALUES )"
                     R"((5, 'Q1', 'D''A\\X'), (6, 'Q2', 'D''AX'), (7, 'Q3', 'X\\'))");
    // Setting a different text first makes the next setEditText a real change, so the list is read
    // again even when the row's text is empty.
    m_screen->edlocfiltrostatus->setEditText(u"NADA"_s);
    QCOMPARE(keys(m_screen->DBGrid1), QString());
    // Filtering shows no message, whether or not any task matches.
    QCOMPARE(messages([&] { m_screen->edlocfiltrostatus->setEditText(text); }), QStringList());
    QCOMPARE(keys(m_screen->DBGrid1), listed);
}

// Read from the grids' pixels: the status colours, also over the selected row, and the
// default colours for the words a grid does not know.
void TestCadPda::statusColours()
{
    // Task 4 gets another status text and task 5 is added, so the grid shows five statuses to
    // colour.
    m_bed->db().exec("UPDATE pda SET status = 'EM ATENDIMENTO' WHERE idpda = 4");
    m_bed->db().exec("INSERT INTO pda (idpda, status) VALUES (5, 'EM ANDAMENTO')");
    m_screen->edlocfiltrostatus->setEditText(u"X"_s);
    // Typing and then clearing the filter reads every task again, including the row just inserted.
    m_screen->edlocfiltrostatus->clearEditText(); // every task, read again
    const QColor base = m_screen->DBGrid1->palette().color(QPalette::Base);
    const QList<QColor> taskColours{QColor(0x008000), QColor(0x0070A6), QColor(0x800000),
                                    QColor(0xFFFF00), base};
    // Row 0 is selected, yet its status colour is still expected there.
    selectRow(m_screen->DBGrid1, 0);
    for (int row = 0; row < taskColours.size(); ++row)
        QCOMPARE(rowColour(m_screen->DBGrid1, row), taskColours[row]);
    // Selecting the last row shows the selection colour over the base.
    selectRow(m_screen->DBGrid1, 4);
    QVERIFY(rowColour(m_screen->DBGrid1, 4) != base); // the selection, no status colour

    // Activities: closed, open, "NENHUM", closed, cancelled.
    m_screen->tbprincipal->setCurrentIndex(1);
    selectRow(m_screen->DBGrid2, 0);
    const QColor activityBase = m_screen->DBGrid2->palette().color(QPalette::Base);
    const QList<QColor> activityColours{QColor(0x0070A6), QColor(0x008000), activityBase,
                                        QColor(0x0070A6), activityBase};
    for (int row = 0; row < activityColours.size(); ++row)
        QCOMPARE(rowColour(m_screen->DBGrid2, row), activityColours[row]);
}

void TestCadPda::deletingTasksIsForAdministrators_data()
{
    // Supplies the type and allowed columns read below.
    addAdministratorOnlyRows();
}

void TestCadPda::deletingTasksIsForAdministrators()
{
    QFETCH(QString, type);
    QFETCH(bool, allowed);
    // The screen is rebuilt after changing the global, since its delete rights come from the user
    // type.
    delete m_screen.data();
    tipousuariologado = type;
    open();
    QCOMPARE(m_screen->btexcluir->isEnabled(), allowed);

    // Ctrl+Del on the task grid follows the same rule.
    m_screen->DBGrid1->setFocus();
    // When allowed, the grid asks before deleting and messages() answers the question. The current
    // task, task 1, then goes.
    const QStringList asked = messages(
        [this] { QTest::keyClick(m_screen->DBGrid1, Qt::Key_Delete, Qt::ControlModifier); });
    QCOMPARE(asked, allowed ? QStringList{u"Delete record?"_s} : QStringList{});
    QCOMPARE(stored(*m_bed, "idpda", "pda"), allowed ? u"2|3|4"_s : u"1|2|3|4"_s);
    if (!allowed)
        return;
    // "Excluir" deletes at once and leaves the task's activities stored.
    QCOMPARE(messages([this] { m_screen->btexcluir->click(); }), QStringList());
    QCOMPARE(stored(*m_bed, "idpda", "pda"), u"3|4"_s);
    // The fixture activities are all still stored after both deletions.
    QCOMPARE(m_bed->db().scalar("select count(*) from pdaitens"), u"5"_s);
}

void TestCadPda::opensModallyFromTheMainWindow()
{
    Tfrmprincipal principal;
    // The main window's item opens this screen modally; the helper returns the title of the modal
    // window it raised.
    QCOMPARE(captionOfModalScreen<Tfrmcadpda>(principal.NovoChamado1),
             u"Ordivane | Cadastro de Plano Diário de Tarefas"_s);
}

// Creates the application object and runs every private slot in order.
QTEST_MAIN(TestCadPda)
#include "tst_frmcadpda.moc"
