#include "dbedit.h"
#include "frmcadcliente.h"
#include "frmcadempresa.h"
#include "frmcadprodutos.h"
#include "frmcadtecnicos.h"
#include "frmcadusuario.h"
#include "screentestbed.h"
#include "session.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A register of each kind, by name, with the data module's dataset it works on.
struct Register {
    std::function<Tfrmtelabase *()> create;
    Dataset *Tdm::*dataset;
};

const QMap<QString, Register> &registers()
{
    static const QMap<QString, Register> all{
        {u"cliente"_s, {[] { return new Tfrmcadcliente; }, &Tdm::qClientes}},
        {u"empresa"_s, {[] { return new Tfrmcadempresa; }, &Tdm::qEmpresa}},
        {u"produtos"_s, {[] { return new Tfrmcadprodutos; }, &Tdm::qProduto}},
        {u"tecnicos"_s, {[] { return new Tfrmcadtecnicos; }, &Tdm::qTecnico}},
        {u"usuario"_s, {[] { return new Tfrmcadusuario; }, &Tdm::qUsuario}},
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

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
