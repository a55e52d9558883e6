/*
 * Tests the client register window on a real database through ScreenTestBed. It clicks the
 * window's buttons, types into its edits, and checks the message box texts, the state of the
 * shared client dataset and the stored rows. initTestCase builds the bed once. init empties
 * `cliente`, adds two clients and opens a fresh window made active. cleanup deletes the window and
 * resets ApplicationExit, so each test starts the same way. The last test relies on the dataset
 * outliving the window: a row left in Insert by Esc is still there when a new window opens.
 */
#include "applicationexit.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadcliente.h"
#include "screentestbed.h"
#include "windowwatcher.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The client register through its window, on a real database.
class TestCadCliente : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheTableWithItsColumns();
    void newThenSave_data();
    void newThenSave();
    void saveRefusesAnEmptyName();
    void editThenSave();
    void editOnAnEmptyListStartsARowWithoutDate();
    void fecharCancelsButEscapeLeavesTheRowPending();

private:
    void addClient(const QByteArray &name);
    // The scalar comes back as text, so counts are compared with strings such as "3".
    QString count() { return m_bed->db().scalar("SELECT COUNT(*) FROM cliente"); }

    std::unique_ptr<ScreenTestBed> m_bed;
    // Tests that close the window wait for it to delete itself, which turns this pointer null, and
    // cleanup's delete of null then does nothing.
    QPointer<Tfrmcadcliente> m_screen;
};

void TestCadCliente::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadCliente::init()
{
    // Without inserts, reset only empties the table and closes the dataset.
    m_bed->reset(dm->qClientes, "cliente");
    addClient("PRIMEIRO");
    addClient("SEGUNDO");
    m_screen = new Tfrmcadcliente;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadCliente::cleanup()
{
    delete m_screen.data();
    ApplicationExit::reset();
}

void TestCadCliente::addClient(const QByteArray &name)
{
    // Both rows share the status and the date and differ only in name, and idcliente grows with
    // insert order.
    m_bed->db().exec("INSERT INTO cliente (clinome, status, dtcadastro) VALUES ('" + name +
                     "', 'ATIVO', '2024-03-01')");
}

void TestCadCliente::showsTheTableWithItsColumns()
{
    QCOMPARE(m_screen->windowTitle(), u"Ordivane | Cadastro de Clientes"_s);
    QVERIFY(dm->qClientes->isActive());
    const QAbstractItemModel *model = m_screen->DBGrid1->model();
    QCOMPARE(model->rowCount(), 2);
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"Código"_s, u"Status"_s, u"Tipo Pessoa"_s, u"Cód. Cliente"_s,
                                  u"Nome / Razão Social"_s, u"CPF / CNPJ"_s, u"Dt. Cadastro"_s}));
    // Column 4 is the name column in the titles above.
    QCOMPARE(m_screen->DBGrid1->columnWidth(4), 350);
    QCOMPARE(m_screen->ednomecliente->geometry(), QRect(3, 160, 880, 21));
    QCOMPARE(m_screen->ednomecliente->maxLength(), 350);
    QCOMPARE(m_screen->edtipopessoa->itemText(1), u"PESSOA JURÍDICA"_s);
}

void TestCadCliente::newThenSave_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedCode");
    // Lower-case input is stored in upper case. Three blanks pass the empty-name check and are
    // stored as typed. The code edit accepts only digits, so typing "4a2" stores 42.
    QTest::newRow("name only") << u"maria da silva"_s << QString() << u"MARIA DA SILVA"_s
                               << QString();
    QTest::newRow("blanks are a name") << u"   "_s << QString() << u"   "_s << QString();
    QTest::newRow("code takes digits only") << u"JOSE"_s << u"4a2"_s << u"JOSE"_s << u"42"_s;
}

void TestCadCliente::newThenSave()
{
    QFETCH(QString, typedName);
    QFETCH(QString, code);
    QFETCH(QString, storedName);
    QFETCH(QString, storedCode);
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QCOMPARE(m_screen->edstatus->currentText(), u"ATIVO"_s);
    // A new row starts on today's date, shown in the masked edit as dd/MM/yy.
    QCOMPARE(dm->qClientesdtcadastro->asDate(), QDate::currentDate());
    QCOMPARE(m_screen->eddtcadastro->text(), QDate::currentDate().toString(u"dd/MM/yy"_s));
    QTest::keyClicks(m_screen->edcodcliente, code);
    QTest::keyClicks(m_screen->ednomecliente, typedName);

    // The catcher is made before the click so it records the box that the save raises.
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Dados inseridos com sucesso!"_s});
    QCOMPARE(count(), u"3"_s);
    // Ids grow with each insert, so the highest one is the row just saved.
    const QString id = m_bed->db().scalar("SELECT MAX(idcliente) FROM cliente");
    const QByteArray row = "FROM cliente WHERE idcliente = " + id.toUtf8();
    QCOMPARE(m_bed->db().scalar("SELECT clinome " + row), storedName);
    QCOMPARE(m_bed->db().scalar("SELECT clicodigo " + row), storedCode);
    QCOMPARE(m_bed->db().scalar("SELECT status " + row), u"ATIVO"_s);
    // The stored DATE comes back from the scalar in ISO form.
    QCOMPARE(m_bed->db().scalar("SELECT dtcadastro " + row),
             QDate::currentDate().toString(Qt::ISODate));
    // After the save, the dataset is back in Browse on row 0, the list tab is showing and the
    // buttons are back to their browsing state.
    QCOMPARE(dm->qClientes->state(), Dataset::State::Browse);
    QCOMPARE(dm->qClientes->currentRow(), 0);
    QCOMPARE(m_screen->DBGrid1->currentIndex().row(), 0);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(m_screen->btnovo->isEnabled());
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

void TestCadCliente::saveRefusesAnEmptyName()
{
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    QTest::keyClicks(m_screen->edcpfcnpj, u"123"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Campo nome do cliente em branco!"_s});
    // A refused save puts the focus on the name edit and keeps the row in Insert with nothing
    // stored.
    QCOMPARE(m_screen->focusWidget(), m_screen->ednomecliente);
    QCOMPARE(dm->qClientes->state(), Dataset::State::Insert);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QVERIFY(m_screen->btsalvar->isEnabled());
    QCOMPARE(count(), u"2"_s);
}

void TestCadCliente::editThenSave()
{
    dm->qClientes->last();
    QTest::mouseClick(m_screen->bteditar, Qt::LeftButton);
    QCOMPARE(m_screen->ednomecliente->text(), u"SEGUNDO"_s);
    // Selecting all makes the typing replace SEGUNDO; "outro" is then stored upper-cased, and
    // status index 1 is stored as INATIVO.
    m_screen->ednomecliente->selectAll();
    QTest::keyClicks(m_screen->ednomecliente, u"outro"_s);
    m_screen->edstatus->setCurrentIndex(1);
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Dados inseridos com sucesso!"_s});
    QCOMPARE(m_bed->db().scalar("SELECT GROUP_CONCAT(clinome, '/', status ORDER BY idcliente) "
                                "FROM cliente"),
             u"PRIMEIRO/ATIVO,OUTRO/INATIVO"_s);
    QCOMPARE(dm->qClientes->currentRow(), 0);
}

void TestCadCliente::editOnAnEmptyListStartsARowWithoutDate()
{
    m_bed->db().exec("DELETE FROM cliente");
    dm->qClientes->close();
    dm->qClientes->open();
    // On an empty list, Edit starts an insert, without the default date or status that New sets.
    QTest::mouseClick(m_screen->bteditar, Qt::LeftButton);
    QCOMPARE(dm->qClientes->state(), Dataset::State::Insert);
    QVERIFY(dm->qClientesdtcadastro->isNull());
    QVERIFY(m_screen->edstatus->currentText().isEmpty());
    QTest::keyClicks(m_screen->ednomecliente, u"NOVO"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    // The required-field check on Dt. Cadastro stops the save with this message, and nothing is
    // stored.
    QCOMPARE(boxes.texts(), QStringList{u"Field 'Dt. Cadastro' must have a value"_s});
    QCOMPARE(dm->qClientes->state(), Dataset::State::Insert);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QCOMPARE(count(), u"0"_s);
}

// "Fechar" closes and drops the row being entered; Esc closes and leaves it pending, and
// the next opening of the register finds it so.
void TestCadCliente::fecharCancelsButEscapeLeavesTheRowPending()
{
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    QTest::keyClicks(m_screen->ednomecliente, u"PERDIDO"_s);
    QTest::mouseClick(m_screen->btfechar, Qt::LeftButton);
    // Fechar closes the window, which then deletes itself; the wait continues until the pointer
    // clears.
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(dm->qClientes->state(), Dataset::State::Browse);
    // The typed row was dropped: Browse again, with only the two original clients.
    QCOMPARE(dm->qClientes->rowCount(), 2);

    m_screen = new Tfrmcadcliente;
    QVERIFY(ScreenTestBed::showActive(m_screen));
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    // Esc on the status box also closes the window, but the dataset stays in Insert, with today's
    // date already set.
    QTest::keyClick(m_screen->edstatus, Qt::Key_Escape);
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(dm->qClientes->state(), Dataset::State::Insert);
    QCOMPARE(dm->qClientesdtcadastro->asDate(), QDate::currentDate());

    m_screen = new Tfrmcadcliente;
    QVERIFY(ScreenTestBed::showActive(m_screen));
    // The new window finds the pending row but starts with Save disabled; Edit is what enables it
    // again.
    QVERIFY(!m_screen->btsalvar->isEnabled());
    QCOMPARE(m_screen->eddtcadastro->text(), QDate::currentDate().toString(u"dd/MM/yy"_s));
    QTest::mouseClick(m_screen->bteditar, Qt::LeftButton); // the pending row stays pending
    QTest::keyClicks(m_screen->ednomecliente, u"PENDENTE"_s);
    MessageBoxCatcher boxes;
    QTest::mouseClick(m_screen->btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Dados inseridos com sucesso!"_s});
    // The saved row keeps the date set when the insert began, not one set at save time.
    QCOMPARE(m_bed->db().scalar("SELECT dtcadastro FROM cliente WHERE clinome = 'PENDENTE'"),
             QDate::currentDate().toString(Qt::ISODate));
}

QTEST_MAIN(TestCadCliente)
#include "tst_frmcadcliente.moc"
