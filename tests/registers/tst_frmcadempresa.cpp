/*
 * Drives the company register window through Qt Test against a database that ScreenTestBed holds
 * for the whole run, checking both what the widgets show and what the empresa table holds
 * afterwards. init reloads dm->qEmpresa with one seeded company and shows a fresh window, and
 * cleanup deletes that window, so each test starts from the same one-row list. Most checks read
 * the table back through table(), which folds the rows into one string, so a save, cancel or
 * delete becomes a single string comparison. Message boxes are caught by MessageBoxCatcher, whose
 * texts() lists what they said and which, where built with a button, is given the answer the test
 * wants.
 */
#include "applicationexit.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadempresa.h"
#include "frmlogin.h"
#include "frmprincipal.h"
#include "screentestbed.h"
#include "windowwatcher.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// Within the few pixels a window frame may add.
bool isCentredOnTheDesktop(const QWidget *window)
{
    // The offset is taken against the available geometry of the window's own screen, so the check
    // ignores areas such as a taskbar.
    const QPoint offset =
        window->geometry().center() - window->screen()->availableGeometry().center();
    // manhattanLength adds the absolute x and y offsets: an offset of (3, 1) gives 4 and passes,
    // while (3, 2) gives 5 and fails.
    return offset.manhattanLength() <= 4;
}

// The company register through its window, on a real database.
class TestCadEmpresa : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheTableCentredOnTheDesktop();
    void newPresetsBothDatesAndSavesWithoutChecks_data();
    void newPresetsBothDatesAndSavesWithoutChecks();
    void saveTellsNewFromChanged_data();
    void saveTellsNewFromChanged();
    void cancelDropsANewRowAndDiscardsAnEdit_data();
    void cancelDropsANewRowAndDiscardsAnEdit();
    void deleteAtOnce();
    void closingAfterAnEditAsksToSave();
    void opensFromTheMainWindowAndTheLoginLogo_data();
    void opensFromTheMainWindowAndTheLoginLogo();

private:
    // MySQL's GROUP_CONCAT joins each row's name, '/' and CNPJ, and separates rows with its
    // default comma in key order, so the seed reads "MATRIZ/111" and a later row with no CNPJ adds
    // ",X/-". A row whose name is NULL makes its whole piece NULL, and GROUP_CONCAT leaves that
    // row out.
    QString table()
    {
        return m_bed->db().scalar("SELECT GROUP_CONCAT(razaosocial, '/', IFNULL(cnpj, '-') "
                                  "ORDER BY idempresa) FROM empresa");
    }

    // Created once in initTestCase and reused by every test; init only resets its data.
    std::unique_ptr<ScreenTestBed> m_bed;
    // A QPointer turns null when the window deletes itself after closing, which the QTRY_VERIFY
    // checks rely on; deleting its null data() in cleanup then does nothing.
    QPointer<Tfrmcadempresa> m_screen;
};

void TestCadEmpresa::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadEmpresa::init()
{
    m_bed->reset(dm->qEmpresa, "empresa");
    // This seed row is the "MATRIZ/111" that every table() comparison starts from, and its
    // 2020-01-02 start date is what the edit shows on opening.
    m_bed->db().exec("INSERT INTO empresa (razaosocial, cnpj, dtinicio, dtcadastro, status) "
                     "VALUES ('MATRIZ', '111', '2020-01-02', '2020-01-02', 'ATIVO')");
    m_screen = new Tfrmcadempresa;
    // A QVERIFY failure here fails the current test before its body runs.
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadEmpresa::cleanup()
{
    delete m_screen.data();
    ApplicationExit::reset();
}

void TestCadEmpresa::showsTheTableCentredOnTheDesktop()
{
    QCOMPARE(m_screen->windowTitle(), u"Ordivane | Cadastro da Empresa"_s);
    QVERIFY(isCentredOnTheDesktop(m_screen));
    const QAbstractItemModel *model = m_screen->DBGrid1->model();
    QCOMPARE(model->rowCount(), 1);
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"Código"_s, u"Status"_s, u"Razão Social"_s, u"CNPJ"_s,
                                  u"Dt. Início"_s, u"Dt. Cadastro"_s}));
    // Column 2 is "Razão Social" in the title list above.
    QCOMPARE(m_screen->DBGrid1->columnWidth(2), 250);
    QCOMPARE(m_screen->edrazasocial->maxLength(), 200);
    QCOMPARE(m_screen->edcnpj->maxLength(), 14);
    // The list opens on the seeded row, so the date edit shows that row's start date.
    QCOMPARE(m_screen->eddtinicio->date(), QDate(2020, 1, 2));
}

void TestCadEmpresa::newPresetsBothDatesAndSavesWithoutChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("stored");
    // With nothing typed, the new row is still stored and counted, but its NULL name drops it out
    // of table(), which still reads "MATRIZ/111".
    QTest::newRow("nothing typed") << QString() << QString() << u"MATRIZ/111"_s;
    // The edit's limit of 14 keeps "12345678901234" and drops the fifteenth digit, and the name is
    // stored in upper case.
    QTest::newRow("upper case, CNPJ cut at 14")
        << u"filial ltda"_s << u"123456789012345"_s << u"MATRIZ/111,FILIAL LTDA/12345678901234"_s;
}

void TestCadEmpresa::newPresetsBothDatesAndSavesWithoutChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, cnpj);
    QFETCH(QString, stored);
    // "Novo" presets the start date, the register date and the status, all checked before anything
    // is typed.
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    QCOMPARE(m_screen->eddtinicio->date(), QDate::currentDate());
    QCOMPARE(dm->qEmpresadtcadastro->asDate(), QDate::currentDate());
    QCOMPARE(m_screen->edstatus->currentText(), u"ATIVO"_s);
    QTest::keyClicks(m_screen->edrazasocial, name);
    QTest::keyClicks(m_screen->edcnpj, cnpj);

    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Dados inseridos com sucesso!"_s});
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM empresa"), u"2"_s);
    // Appended to each SELECT below, this picks the row with the highest idempresa, the one just
    // inserted.
    const QByteArray newest = " FROM empresa ORDER BY idempresa DESC LIMIT 1";
    QCOMPARE(table(), stored);
    // IFNULL lets a NULL name match the empty string's upper case in the "nothing typed" row.
    QCOMPARE(m_bed->db().scalar("SELECT IFNULL(razaosocial, '')" + newest), name.toUpper());
    QCOMPARE(m_bed->db().scalar("SELECT status" + newest), u"ATIVO"_s);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(m_bed->db().scalar("SELECT dtcadastro" + newest), today);
    QCOMPARE(m_bed->db().scalar("SELECT dtinicio" + newest), today);
    // After saving, the dataset cursor is back on row 0 and the window is back on its list tab,
    // ready for the next "Novo".
    QCOMPARE(dm->qEmpresa->currentRow(), 0);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(m_screen->btnovo->isEnabled());
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

void TestCadEmpresa::saveTellsNewFromChanged_data()
{
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // "Novo" adds a row named X with no CNPJ, shown as "X/-".
    QTest::newRow("Novo") << false << u"btnovo"_s << u"Dados inseridos com sucesso!"_s
                          << u"MATRIZ/111,X/-"_s;
    // "Editar" appends x to the current name, turning MATRIZ into MATRIZX with the CNPJ kept.
    QTest::newRow("Editar") << false << u"bteditar"_s << u"Dados editados com sucesso!"_s
                            << u"MATRIZX/111"_s;
    // Editing an empty list starts a new row, so the save reports an insert and the table then
    // holds only "X/-".
    QTest::newRow("Editar on an empty list")
        << true << u"bteditar"_s << u"Dados inseridos com sucesso!"_s << u"X/-"_s;
}

void TestCadEmpresa::saveTellsNewFromChanged()
{
    QFETCH(bool, emptyList);
    QFETCH(QString, start);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    if (emptyList) {
        // The rows are deleted in the database and the dataset is closed and reopened so the
        // window sees the empty list.
        m_bed->db().exec("DELETE FROM empresa");
        dm->qEmpresa->close();
        dm->qEmpresa->open();
    }
    // findChild finds the start button by its object name, "btnovo" or "bteditar".
    QTest::mouseClick(m_screen->findChild<QPushButton *>(start), Qt::LeftButton);
    // end(false) moves the cursor to the end without selecting, so the typed x is appended to
    // MATRIZ instead of replacing it.
    m_screen->edrazasocial->end(false);
    QTest::keyClicks(m_screen->edrazasocial, u"x"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(table(), stored);
    QCOMPARE(dm->qEmpresa->state(), Dataset::State::Browse);
}

void TestCadEmpresa::cancelDropsANewRowAndDiscardsAnEdit_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("Novo") << u"btnovo"_s;
    QTest::newRow("Editar") << u"bteditar"_s;
}

void TestCadEmpresa::cancelDropsANewRowAndDiscardsAnEdit()
{
    QFETCH(QString, start);
    QTest::mouseClick(m_screen->findChild<QPushButton *>(start), Qt::LeftButton);
    // Typing 9 makes the row differ from what is stored before it is cancelled.
    QTest::keyClicks(m_screen->edcnpj, u"9"_s);
    QTest::mouseClick(m_screen->btcancelar, Qt::LeftButton);
    QCOMPARE(dm->qEmpresa->state(), Dataset::State::Browse);
    QCOMPARE(dm->qEmpresa->rowCount(), 1);
    // Both a dropped new row and a discarded edit leave the seeded row current, so the CNPJ shows
    // 111 in both cases.
    QCOMPARE(m_screen->edcnpj->text(), u"111"_s);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QCOMPARE(table(), u"MATRIZ/111"_s);
}

void TestCadEmpresa::deleteAtOnce()
{
    MessageBoxCatcher boxes;
    // The first delete removes the only row at once, with no question and no message.
    QTest::mouseClick(m_screen->btexcluir, Qt::LeftButton);
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM empresa"), u"0"_s);
    // On the now empty list, the dataset's own error text is shown in a message box.
    QTest::mouseClick(m_screen->btexcluir, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Cannot perform this operation on an empty dataset"_s});
}

// Closing after a change asks first: "Cancelar" keeps the edit with what was typed, "Sim"
// stores it with the register's message for a change before the window closes.
void TestCadEmpresa::closingAfterAnEditAsksToSave()
{
    const QString question = u"Deseja salvar as alterações?"_s;
    QTest::mouseClick(m_screen->bteditar, Qt::LeftButton);
    // Focus and end(false) make the typed 2 append to the CNPJ, turning 111 into 1112.
    m_screen->edcnpj->setFocus();
    m_screen->edcnpj->end(false);
    QTest::keyClicks(m_screen->edcnpj, u"2"_s);
    {
        // The scope ends this catcher before the second one is made.
        MessageBoxCatcher boxes(QMessageBox::Cancel);
        QTest::mouseClick(m_screen->btfechar, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{question});
    }
    QVERIFY(m_screen->isVisible());
    QCOMPARE(dm->qEmpresa->state(), Dataset::State::Edit);
    QCOMPARE(m_screen->edcnpj->text(), u"1112"_s);
    QCOMPARE(table(), u"MATRIZ/111"_s);

    // Escape closes the window like the close button, so the same question is asked and "Sim" then
    // saves the change.
    MessageBoxCatcher boxes(QMessageBox::Yes);
    QTest::keyClick(m_screen->edcnpj, Qt::Key_Escape);
    QCOMPARE(boxes.texts(), (QStringList{question, u"Dados editados com sucesso!"_s}));
    // The window deletes itself after it closes, so the QPointer is polled until it turns null.
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(dm->qEmpresa->state(), Dataset::State::Browse);
    QCOMPARE(table(), u"MATRIZ/1112"_s);
}

void TestCadEmpresa::opensFromTheMainWindowAndTheLoginLogo_data()
{
    QTest::addColumn<bool>("fromLogin");
    QTest::newRow("Cad. Empresa") << false;
    QTest::newRow("the login window's logo, before any login") << true;
}

void TestCadEmpresa::opensFromTheMainWindowAndTheLoginLogo()
{
    QFETCH(bool, fromLogin);
    // The window from init is removed first, so the watcher only sees the register that the action
    // or the logo opens.
    delete m_screen.data();
    QPointer<Tfrmcadempresa> opened;
    bool modal = false;
    bool centred = false;
    // The callback gets the opened register, records whether it is modal and centred, and queues
    // an Escape so the window closes itself once its own event loop runs.
    WindowWatcher<Tfrmcadempresa> closer([&](Tfrmcadempresa *screen) {
        opened = screen;
        modal = screen->isModal();
        centred = isCentredOnTheDesktop(screen);
        QMetaObject::invokeMethod(
            screen, [screen] { QTest::keyClick(screen->edrazasocial, Qt::Key_Escape); },
            Qt::QueuedConnection);
    });
    if (fromLogin) {
        // Clicking the logo on the login window opens the register before anyone has logged in.
        Tfrmlogin login;
        login.show();
        QTest::mouseClick(login.Image1, Qt::LeftButton);
    } else {
        Tfrmprincipal principal;
        principal.show();
        principal.CadEmpresa1->trigger();
    }
    QVERIFY(modal);
    QVERIFY(centred);
    // Null means the opened register closed and deleted itself after the queued Escape.
    QVERIFY(opened.isNull());
}

QTEST_MAIN(TestCadEmpresa)
#include "tst_frmcadempresa.moc"
