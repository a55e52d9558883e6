#include "dbedit.h"
#include "frmcadcliente.h"
#include "frmcadempresa.h"
#include "frmcadprodutos.h"
#include "frmcadtecnicos.h"
#include "frmcadusuario.h"
#include "screentestbed.h"
#include "session.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A register of each kind, by name, with the data module's dataset it works on and its table.
struct Register {
    std::function<Tfrmtelabase *()> create;
    Dataset *Tdm::*dataset;
    QByteArray table;
};

const QMap<QString, Register> &registers()
{
    static const QMap<QString, Register> all{
        {u"cliente"_s, {[] { return new Tfrmcadcliente; }, &Tdm::qClientes, "cliente"}},
        {u"empresa"_s, {[] { return new Tfrmcadempresa; }, &Tdm::qEmpresa, "empresa"}},
        {u"produtos"_s, {[] { return new Tfrmcadprodutos; }, &Tdm::qProduto, "produto"}},
        {u"tecnicos"_s, {[] { return new Tfrmcadtecnicos; }, &Tdm::qTecnico, "tecnico"}},
        {u"usuario"_s, {[] { return new Tfrmcadusuario; }, &Tdm::qUsuario, "usuario"}},
    };
    return all;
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

private:
    void open(const QString &name);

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

void TestRegisters::open(const QString &name)
{
    const Register &kind = registers()[name];
    (dm->*kind.dataset)->close(); // no row left pending by an earlier case
    m_screen = kind.create();
    QVERIFY(ScreenTestBed::showActive(m_screen));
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
    QTest::addColumn<QString>("name");
    for (const QString &name : registers().keys())
        QTest::newRow(qPrintable(name)) << name;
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
    const QByteArray count = "SELECT COUNT(*) FROM " + registers()[name].table;
    const int before = m_bed->db().scalar(count).toInt();
    open(name);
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

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
