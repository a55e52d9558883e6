#include "datepicker.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmtelabase.h"
#include "windowwatcher.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The template alone: layout, button states and the ways to close. It touches no dataset.
class TestTelabase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutAsDesigned();
    void buttonStates_data();
    void buttonStates();
    void pickingATabChangesNoButton();
    void waysToClose_data();
    void waysToClose();
    void otherKeysReachTheControls();
    void showModalWaitsAndDestroys();
    void deletionRuleCoversButtonAndGrid();

private:
    QPointer<Tfrmtelabase> m_screen;
};

void TestTelabase::init()
{
    m_screen = new Tfrmtelabase;
    m_screen->show();
}

void TestTelabase::cleanup()
{
    delete m_screen.data();
}

void TestTelabase::layoutAsDesigned()
{
    Tfrmtelabase &screen = *m_screen;
    QCOMPARE(screen.size(), QSize(894, 455));
    QCOMPARE(screen.tbprincipal->tabText(0), u"| Tela de Pesquisa |"_s);
    QCOMPARE(screen.tbprincipal->tabText(1), u" | Tela de Cadastro | "_s);
    QCOMPARE(screen.tbprincipal->widget(0), screen.tbpesquisar);
    QCOMPARE(screen.DBGrid1->parentWidget(), screen.tbpesquisar);
    QCOMPARE(screen.edlocdtatainicial->date(), QDate(2021, 9, 10));
    QCOMPARE(screen.edlocdatafinal->date(), QDate(2021, 9, 10));
    QVERIFY(screen.edlocfiltrostatus->currentText().isEmpty());
    QCOMPARE(screen.edlocfiltrostatus->count(), 4);
    QCOMPARE(screen.edlocfiltrostatus->itemText(3), u"EM ANDAMENTO"_s);
    QCOMPARE(screen.edstatus->count(), 2);
    QCOMPARE(screen.edstatus->itemText(0), u"ATIVO"_s);
    QCOMPARE(screen.edcodigo->geometry(), QRect(3, 22, 100, 21));
    QCOMPARE(screen.edstatus->geometry(), QRect(215, 22, 100, 21));
    QCOMPARE(screen.prodape->geometry(), QRect(0, 455 - 40, 894, 40));

    // Seven buttons of 90 × 38 side by side: four from the left edge, three to the right.
    const QList<QPushButton *> left{screen.btnovo, screen.bteditar, screen.btexcluir,
                                    screen.btsalvar};
    const QList<QPushButton *> right{screen.btimprimir, screen.btcancelar, screen.btfechar};
    for (qsizetype i = 0; i < left.size(); ++i)
        QCOMPARE(left[i]->geometry().topLeft().x(), int(i) * 90);
    for (qsizetype i = 0; i < right.size(); ++i)
        QCOMPARE(right[i]->geometry().right() + 1, 894 - int(right.size() - 1 - i) * 90);
    for (QPushButton *button : left + right) {
        QCOMPARE(button->size(), QSize(90, 38));
        QVERIFY(!button->icon().isNull());
    }
}

void TestTelabase::buttonStates_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("salvar");
    QTest::newRow("on show") << QStringList{} << 0 << true << false;
    QTest::newRow("Novo") << QStringList{u"btnovo"_s} << 1 << false << true;
    QTest::newRow("Editar") << QStringList{u"bteditar"_s} << 1 << true << true;
    QTest::newRow("Editar after Novo")
        << QStringList{u"btnovo"_s, u"bteditar"_s} << 1 << false << true;
    QTest::newRow("Salvar") << QStringList{u"btnovo"_s, u"btsalvar"_s} << 0 << true << false;
    QTest::newRow("Cancelar after Novo and Editar")
        << QStringList{u"btnovo"_s, u"bteditar"_s, u"btcancelar"_s} << 0 << true << false;
    QTest::newRow("Excluir changes nothing")
        << QStringList{u"btnovo"_s, u"btexcluir"_s} << 1 << false << true;
}

void TestTelabase::buttonStates()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, tab);
    QFETCH(bool, novo);
    QFETCH(bool, salvar);
    for (const QString &name : clicks)
        m_screen->findChild<QPushButton *>(name)->click();
    QCOMPARE(m_screen->tbprincipal->currentIndex(), tab);
    QCOMPARE(m_screen->btnovo->isEnabled(), novo);
    QCOMPARE(m_screen->btsalvar->isEnabled(), salvar);
    for (QPushButton *button : {m_screen->bteditar, m_screen->btexcluir, m_screen->btimprimir,
                                m_screen->btcancelar, m_screen->btfechar})
        QVERIFY(button->isEnabled());
}

void TestTelabase::pickingATabChangesNoButton()
{
    m_screen->btnovo->click();
    m_screen->tbprincipal->setCurrentIndex(0);
    QVERIFY(!m_screen->btnovo->isEnabled());
    QVERIFY(m_screen->btsalvar->isEnabled());
}

void TestTelabase::waysToClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Fechar") << u"btfechar"_s;
    QTest::newRow("Esc in the window") << u"frmtelabase"_s;
    QTest::newRow("Esc in an edit") << u"edloccodigo"_s;
    QTest::newRow("Esc in the status filter") << u"edlocfiltrostatus"_s;
    QTest::newRow("Esc in the status box") << u"edstatus"_s;
    QTest::newRow("Esc in the grid") << u"DBGrid1"_s;
    QTest::newRow("close command") << QString();
}

// Every way out closes the window, which then destroys itself.
void TestTelabase::waysToClose()
{
    QFETCH(QString, way);
    if (way.isEmpty())
        m_screen->close();
    else if (way == u"btfechar")
        QTest::mouseClick(m_screen->btfechar, Qt::LeftButton);
    else if (way == m_screen->objectName())
        QTest::keyClick(m_screen, Qt::Key_Escape);
    else
        QTest::keyClick(m_screen->findChild<QWidget *>(way), Qt::Key_Escape);
    QTRY_VERIFY(m_screen.isNull());
}

void TestTelabase::otherKeysReachTheControls()
{
    QTest::keyClicks(m_screen->edlocfiltrostatus, u"em"_s);
    QCOMPARE(m_screen->edlocfiltrostatus->currentText(), u"EM"_s);
    QTest::keyClicks(m_screen->edloccodigo, u"12"_s);
    QCOMPARE(m_screen->edloccodigo->text(), u"12"_s);
    QVERIFY(m_screen->isVisible());
}

void TestTelabase::showModalWaitsAndDestroys()
{
    delete m_screen.data();
    m_screen = new Tfrmtelabase;
    bool shownModal = false;
    WindowWatcher<Tfrmtelabase> closer([&](Tfrmtelabase *shown) {
        shownModal = shown->isModal();
        QMetaObject::invokeMethod(
            shown, [shown] { QTest::keyClick(shown->edloccodigo, Qt::Key_Escape); },
            Qt::QueuedConnection);
    });
    Tfrmtelabase::showModal(m_screen);
    QVERIFY(shownModal);
    QVERIFY(m_screen.isNull());
}

void TestTelabase::deletionRuleCoversButtonAndGrid()
{
    QVERIFY(m_screen->btexcluir->isEnabled());
    QVERIFY(m_screen->DBGrid1->isDeleteAllowed());
    m_screen->PermitirExclusao(false);
    QVERIFY(!m_screen->btexcluir->isEnabled());
    QVERIFY(!m_screen->DBGrid1->isDeleteAllowed());
    m_screen->PermitirExclusao(true);
    QVERIFY(m_screen->btexcluir->isEnabled());
    QVERIFY(m_screen->DBGrid1->isDeleteAllowed());
}

QTEST_MAIN(TestTelabase)
#include "tst_frmtelabase.moc"
