#include "dbedit.h"
#include "dbgrid.h"
#include "field.h"
#include "frmcadcliente.h"
#include "frmcadempresa.h"
#include "frmcadprodutos.h"
#include "frmcadtecnicos.h"
#include "frmcadusuario.h"
#include "frmprincipal.h"
#include "screentestbed.h"
#include "session.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A register of each kind, by name (its window is "frmcad" and the name), with the data
// module's dataset it works on, its table, the column of a row's name, the edit of the
// register tab that shows that column and the main window's menu item that opens it.
struct Register {
    std::function<Tfrmtelabase *()> create;
    Dataset *Tdm::*dataset;
    QByteArray table;
    QByteArray nameColumn;
    QString nameEdit;
    QAction *Tfrmprincipal::*menuItem;
};

const QMap<QString, Register> &registers()
{
    static const QMap<QString, Register> all{
        {u"cliente"_s,
         {[] { return new Tfrmcadcliente; }, &Tdm::qClientes, "cliente", "clinome",
          u"ednomecliente"_s, &Tfrmprincipal::CadCliente1}},
        {u"empresa"_s,
         {[] { return new Tfrmcadempresa; }, &Tdm::qEmpresa, "empresa", "razaosocial",
          u"edrazasocial"_s, &Tfrmprincipal::CadEmpresa1}},
        {u"produtos"_s,
         {[] { return new Tfrmcadprodutos; }, &Tdm::qProduto, "produto", "nome", u"ednomeproduto"_s,
          &Tfrmprincipal::CadProdutos1}},
        {u"tecnicos"_s,
         {[] { return new Tfrmcadtecnicos; }, &Tdm::qTecnico, "tecnico", "nome",
          u"eddnometecnico"_s, &Tfrmprincipal::CadTcnico1}},
        {u"usuario"_s,
         {[] { return new Tfrmcadusuario; }, &Tdm::qUsuario, "usuario", "usuario", u"edusuario"_s,
          &Tfrmprincipal::btCadUsurio1}},
    };
    return all;
}

// The column "name" and a row for each register.
void addRegisterRows()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : registers().keys())
        QTest::newRow(qPrintable(name)) << name;
}

// A row of a case for the register `name`, its first column filled.
QTestData &registerRow(const QString &name, const char *caseName)
{
    return QTest::addRow("%s: %s", qPrintable(name), caseName) << name;
}

} // namespace

// What every register does the same way through the template, register by register, on
// a real database.
class TestRegisters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabOrderDuringEntry_data();
    void tabOrderDuringEntry();
    void restoringTheWindowKeepsTheEntry_data();
    void restoringTheWindowKeepsTheEntry();
    void closingAfterAChangeAsksToSave_data();
    void closingAfterAChangeAsksToSave();
    void cancel_data();
    void cancel();
    void deleteAtOnce_data();
    void deleteAtOnce();
    void opensModallyFromTheMainWindow_data();
    void opensModallyFromTheMainWindow();

private:
    // Opens the register over a list of two rows, "PRIMEIRO" and "SEGUNDO", or of none.
    void open(const QString &name, bool withRows = true);
    // The names stored in the register's table, in key order, joined by ",".
    QString storedNames(const QString &name);

    std::unique_ptr<ScreenTestBed> m_bed;
    QPointer<Tfrmtelabase> m_screen;
};

void TestRegisters::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestRegisters::init()
{
    tipousuariologado = u"ADMINISTRADOR"_s;
}

void TestRegisters::cleanup()
{
    delete m_screen.data();
    tipousuariologado.clear();
}

void TestRegisters::open(const QString &name, bool withRows)
{
    const Register &kind = registers()[name];
    QList<QByteArray> inserts;
    if (withRows)
        inserts << "INSERT INTO " + kind.table + " (" + kind.nameColumn +
                       ", status, dtcadastro) VALUES ('PRIMEIRO', 'ATIVO', '2024-03-01'), "
                       "('SEGUNDO', 'ATIVO', '2024-03-02')";
    m_bed->reset(dm->*kind.dataset, kind.table, inserts); // no row left pending either
    m_screen = kind.create();
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

QString TestRegisters::storedNames(const QString &name)
{
    const Register &kind = registers()[name];
    return m_bed->db().scalar("SELECT GROUP_CONCAT(" + kind.nameColumn + " ORDER BY id" +
                              kind.table + ") FROM " + kind.table);
}

void TestRegisters::tabOrderDuringEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ownControls");
    QTest::newRow("client") << u"cliente"_s
                            << QStringList{u"edtipopessoa"_s, u"edcpfcnpj"_s, u"edcodcliente"_s,
                                           u"edfonecliente"_s, u"ednomecliente"_s};
    QTest::newRow("company") << u"empresa"_s
                             << QStringList{u"edrazasocial"_s, u"edcnpj"_s, u"eddtinicio"_s};
    QTest::newRow("product") << u"produtos"_s << QStringList{u"ednomeproduto"_s};
    QTest::newRow("technician") << u"tecnicos"_s << QStringList{u"eddnometecnico"_s, u"edsetor"_s};
    QTest::newRow("user") << u"usuario"_s
                          << QStringList{u"edtipousuario"_s, u"edusuario"_s, u"edsenha"_s};
}

// After "Novo": the template's three fields, the register's own in the order of its table,
// then the footer buttons that are enabled ("Novo" is not), left to right.
void TestRegisters::tabOrderDuringEntry()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ownControls);
    open(name);
    m_screen->btnovo->click();
    const QStringList expected = QStringList{u"edcodigo"_s, u"eddtcadastro"_s, u"edstatus"_s} +
                                 ownControls +
                                 QStringList{u"bteditar"_s,   u"btexcluir"_s,  u"btsalvar"_s,
                                             u"btimprimir"_s, u"btcancelar"_s, u"btfechar"_s};
    QCOMPARE(tabChain(m_screen->edcodigo, u"btfechar"_s), expected);
}

void TestRegisters::restoringTheWindowKeepsTheEntry_data()
{
    addRegisterRows();
}

// The window system shows a window again when it is restored from minimised; the entry
// under way stays: register tab, "Salvar" enabled, "Novo" disabled, the new row pending.
void TestRegisters::restoringTheWindowKeepsTheEntry()
{
    QFETCH(QString, name);
    open(name);
    m_screen->btnovo->click();
    m_screen->setWindowState(Qt::WindowMinimized);
    m_screen->setWindowState(Qt::WindowNoState);
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QVERIFY(m_screen->btsalvar->isEnabled());
    QVERIFY(!m_screen->btnovo->isEnabled());
    QCOMPARE((dm->*registers()[name].dataset)->state(), Dataset::State::Insert);
}

void TestRegisters::closingAfterAChangeAsksToSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control"); // typed into after "Novo"; none: nothing typed
    QTest::addColumn<QString>("way");     // "Esc", "Fechar" or the close box
    QTest::addColumn<int>("answer");      // the button pressed in every box
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<Dataset::State>("state");
    QTest::addColumn<int>("added"); // rows the table gained

    const QString question = u"Deseja salvar as alterações?"_s;
    const int yes = QMessageBox::Yes;
    QTest::newRow("Esc, Sim: saved, then closed")
        << u"cliente"_s << u"ednomecliente"_s << u"Esc"_s << yes
        << QStringList{question, u"Dados inseridos com sucesso!"_s} << true
        << Dataset::State::Browse << 1;
    QTest::newRow("close box, Não: dropped, then closed")
        << u"empresa"_s << u"edrazasocial"_s << u"close box"_s << int(QMessageBox::No)
        << QStringList{question} << true << Dataset::State::Browse << 0;
    QTest::newRow("Fechar, Cancelar: the entry goes on")
        << u"produtos"_s << u"ednomeproduto"_s << u"Fechar"_s << int(QMessageBox::Cancel)
        << QStringList{question} << false << Dataset::State::Insert << 0;
    QTest::newRow("Sim refused by the register's check: the entry goes on")
        << u"tecnicos"_s << u"eddnometecnico"_s << u"Esc"_s << yes
        << QStringList{question, u"Selecione um setor!"_s} << false << Dataset::State::Insert << 0;
    QTest::newRow("a typed password is a change")
        << u"usuario"_s << u"edsenha"_s << u"close box"_s << int(QMessageBox::No)
        << QStringList{question} << true << Dataset::State::Browse << 0;
    // The client register's "Fechar" drops the entry without a question.
    QTest::newRow("the client's Fechar") << u"cliente"_s << u"ednomecliente"_s << u"Fechar"_s << yes
                                         << QStringList{} << true << Dataset::State::Browse << 0;
    // What "Novo" sets itself is no change: the row stays pending for the next opening.
    QTest::newRow("nothing typed") << u"produtos"_s << QString() << u"Esc"_s << yes << QStringList{}
                                   << true << Dataset::State::Insert << 0;
}

void TestRegisters::closingAfterAChangeAsksToSave()
{
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, closed);
    QFETCH(Dataset::State, state);
    QFETCH(int, added);
    open(name);
    const QByteArray count = "SELECT COUNT(*) FROM " + registers()[name].table;
    const int before = m_bed->db().scalar(count).toInt();
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    if (!control.isEmpty())
        QTest::keyClicks(m_screen->findChild<QWidget *>(control), u"123"_s);

    MessageBoxCatcher boxes{QMessageBox::StandardButton(answer)};
    if (way == u"Esc")
        QTest::keyClick(m_screen, Qt::Key_Escape);
    else if (way == u"Fechar")
        QTest::mouseClick(m_screen->btfechar, Qt::LeftButton);
    else
        m_screen->close();
    QCOMPARE(boxes.texts(), messages);
    if (closed)
        QTRY_VERIFY(m_screen.isNull());
    else
        QVERIFY(m_screen->isVisible());
    QCOMPARE((dm->*registers()[name].dataset)->state(), state);
    QCOMPARE(m_bed->db().scalar(count).toInt(), before + added);
}

void TestRegisters::cancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    for (const QString &name : registers().keys()) {
        registerRow(name, "a new row is dropped") << u"btnovo"_s;
        registerRow(name, "an edit is discarded") << u"bteditar"_s;
    }
}

// "Cancelar" after typing: nothing is stored, the row that was current shows again and the
// search tab comes back.
void TestRegisters::cancel()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    open(name);
    m_screen->DBGrid1->selectRow(1);
    auto *edit = m_screen->findChild<DbEdit *>(registers()[name].nameEdit);
    QTest::mouseClick(m_screen->findChild<QPushButton *>(start), Qt::LeftButton);
    QTest::keyClicks(edit, u"x"_s);
    QTest::mouseClick(m_screen->btcancelar, Qt::LeftButton);

    const Dataset *dataset = dm->*registers()[name].dataset;
    QCOMPARE(dataset->state(), Dataset::State::Browse);
    QCOMPARE(dataset->rowCount(), 2);
    QCOMPARE(dataset->currentRow(), 1);
    QCOMPARE(edit->link().field()->asString(), u"SEGUNDO"_s);
    QCOMPARE(edit->text(), u"SEGUNDO"_s);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(m_screen->btnovo->isEnabled());
    QVERIFY(!m_screen->btsalvar->isEnabled());
    QCOMPARE(storedNames(name), u"PRIMEIRO,SEGUNDO"_s);
}

void TestRegisters::deleteAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<bool>("afterNovo");
    QTest::addColumn<bool>("withCtrlDel");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("left"); // the names still stored
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<QMessageBox::Icon>>("icons");

    const QString emptyError = u"Cannot perform this operation on an empty dataset"_s;
    using Icons = QList<QMessageBox::Icon>;
    for (const QString &name : registers().keys()) {
        registerRow(name, "Excluir")
            << true << false << false << 1 << u"PRIMEIRO"_s << QStringList{} << Icons{};
        registerRow(name, "Excluir drops a new row instead")
            << true << true << false << 1 << u"PRIMEIRO,SEGUNDO"_s << QStringList{} << Icons{};
        registerRow(name, "Ctrl+Del asks first")
            << true << false << true << 1 << u"PRIMEIRO"_s << QStringList{u"Delete record?"_s}
            << Icons{QMessageBox::Question};
        registerRow(name, "Excluir on a list opened empty")
            << false << false << false << 1 << QString() << QStringList{emptyError}
            << Icons{QMessageBox::Critical};
        registerRow(name, "Excluir once more on the list it emptied")
            << true << false << false << 3 << QString() << QStringList{emptyError}
            << Icons{QMessageBox::Critical};
    }
}

// "Excluir" deletes the current row at once, without a question; the grid's Ctrl+Del asks
// first.
void TestRegisters::deleteAtOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, withRows);
    QFETCH(bool, afterNovo);
    QFETCH(bool, withCtrlDel);
    QFETCH(int, presses);
    QFETCH(QString, left);
    QFETCH(QStringList, messages);
    QFETCH(QList<QMessageBox::Icon>, icons);
    open(name, withRows);
    if (withRows)
        m_screen->DBGrid1->selectRow(1);
    if (afterNovo)
        QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    MessageBoxCatcher boxes;
    for (int press = 0; press < presses; ++press) {
        if (withCtrlDel)
            QTest::keyClick(m_screen->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        else
            QTest::mouseClick(m_screen->btexcluir, Qt::LeftButton);
    }
    QCOMPARE(boxes.texts(), messages);
    QCOMPARE(boxes.icons(), icons);
    QCOMPARE(storedNames(name), left);
    QCOMPARE(m_screen->DBGrid1->model()->rowCount(), left.isEmpty() ? 0 : left.count(u',') + 1);
    QCOMPARE((dm->*registers()[name].dataset)->state(), Dataset::State::Browse);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), afterNovo ? 1 : 0);
}

void TestRegisters::opensModallyFromTheMainWindow_data()
{
    addRegisterRows();
}

// The main window's item shows the register modally over it; closed, the register is gone.
void TestRegisters::opensModallyFromTheMainWindow()
{
    QFETCH(QString, name);
    Tfrmprincipal principal;
    principal.show();
    QPointer<Tfrmtelabase> opened;
    QString shown;
    bool modalOverTheMainWindow = false;
    WindowWatcher<Tfrmtelabase> closer([&](Tfrmtelabase *screen) {
        opened = screen;
        shown = screen->objectName();
        modalOverTheMainWindow = screen->isModal() && screen->parentWidget() == &principal;
        QMetaObject::invokeMethod(
            screen, [screen] { QTest::mouseClick(screen->btfechar, Qt::LeftButton); },
            Qt::QueuedConnection);
    });
    (principal.*registers()[name].menuItem)->trigger();
    QCOMPARE(shown, u"frmcad"_s + name);
    QVERIFY(modalOverTheMainWindow);
    QVERIFY(opened.isNull());
}

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
