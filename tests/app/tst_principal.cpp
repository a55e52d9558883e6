/*
 * Tests the main window Tfrmprincipal with the session globals set by hand, as a login would leave
 * them: init sets ADMIN and ADMINISTRADOR before each test. The tests check which entries the user
 * type enables, the menu bar's captions and action names, and the status panels filled by a timer.
 * They also check that each way out ends the window's exec with 0 and shows only the expected
 * boxes.
 */
#include "applicationexit.h"
#include "frmprincipal.h"
#include "session.h"
#include "windowwatcher.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;

// The main window with the session of a login; no database is needed.
class TestPrincipal : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Leaving the window records an application exit; resetting it keeps that exit from ending the
    // next test's loops.
    void cleanup() { ApplicationExit::reset(); }

    void userRegisterIsForAdministratorsOnly_data();
    void userRegisterIsForAdministratorsOnly();
    void menuHoldsEveryEntry();
    void statusBarIsFilledByTheTimer();
    void waysOut_data();
    void waysOut();
};

void TestPrincipal::init()
{
    usuariologado = u"ADMIN"_s;
    tipousuariologado = u"ADMINISTRADOR"_s;
}

void TestPrincipal::userRegisterIsForAdministratorsOnly_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("administrator") << u"ADMINISTRADOR"_s << true;
    // The type is compared case-sensitively: Administrador does not enable the user register.
    QTest::newRow("another case") << u"Administrador"_s << false;
    QTest::newRow("support") << u"SUPORTE"_s << false;
    QTest::newRow("standard") << u"PADRÃO"_s << false;
    QTest::newRow("none") << QString() << false;
}

void TestPrincipal::userRegisterIsForAdministratorsOnly()
{
    QFETCH(QString, type);
    QFETCH(bool, enabled);
    tipousuariologado = type;
    Tfrmprincipal window;
    window.show();
    QCOMPARE(window.windowTitle(), u"Ordivane | Tela Principal"_s);
    QCOMPARE(window.btCadUsurio1->isEnabled(), enabled);
    QVERIFY(window.CadEmpresa1->isEnabled());
    QVERIFY(window.windowState() & Qt::WindowMaximized);
}

void TestPrincipal::menuHoldsEveryEntry()
{
    Tfrmprincipal window;
    auto *menu = window.findChild<QMenuBar *>(u"MenuPrincipal"_s);
    QVERIFY(menu);
    QStringList captions;
    for (QAction *entry : menu->actions())
        captions << entry->text();
    // Separators show up as "|" entries between the top-level menus, so the bar holds eleven
    // actions in this order.
    QCOMPARE(captions, (QStringList{u"Cadastro"_s, u"|"_s, u"Plano Diário de Ação"_s, u"|"_s,
                                    u"Solicitações Internas"_s, u"|"_s, u"Relatórios"_s, u"|"_s,
                                    u"Configuração"_s, u"|"_s, u"Sair"_s}));
    const QStringList items{u"CadCliente1"_s,    u"CadTcnico1"_s,     u"CadProdutos1"_s,
                            u"NovoChamado1"_s,   u"NovaSolicitao1"_s, u"Rel1"_s,
                            u"EditarModelos1"_s, u"btCadUsurio1"_s,   u"CadEmpresa1"_s,
                            u"Sair1"_s};
    // QVERIFY2 puts the missing action's name in the failure message.
    for (const QString &name : items)
        QVERIFY2(window.findChild<QAction *>(name), qPrintable(name));
}

void TestPrincipal::statusBarIsFilledByTheTimer()
{
    Tfrmprincipal window;
    window.show();
    for (const QLabel *panel : window.statusPanels)
        QVERIFY(panel->text().isEmpty()); // nothing until the first tick
    // The panels are empty until the timer's first tick, which must come within five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!window.statusPanels[0]->text().isEmpty(), 5000);
    QCOMPARE(window.statusPanels[0]->text(), u"Usuário Logado: ADMIN"_s);
    QVERIFY(window.statusPanels[1]->text().startsWith(u"Horário: "_s));
    // mid(9) drops the nine characters of "Horário: ", leaving only the time to parse.
    QVERIFY(QTime::fromString(window.statusPanels[1]->text().mid(9), u"HH:mm:ss"_s).isValid());
    QCOMPARE(window.statusPanels[2]->text(),
             u"Data: "_s + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    QVERIFY(window.statusPanels[4]->text().startsWith(u"fone: "_s));
    QCOMPARE(window.statusPanels[5]->text(), u"Tipo: ADMINISTRADOR"_s);
}

void TestPrincipal::waysOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Sair") << u"sair"_s << QStringList{};
    QTest::newRow("Esc") << u"escape"_s << QStringList{};
    // Only closing by command shows the farewell box; Sair and Esc leave without one.
    QTest::newRow("close command")
        << u"close"_s << QStringList{u"Obrigado por utilizar o Ordivane!"_s};
}

// Each way out ends the modal wait of the window (and every other loop).
void TestPrincipal::waysOut()
{
    QFETCH(QString, way);
    QFETCH(QStringList, messages);
    MessageBoxCatcher boxes;
    Tfrmprincipal window;
    WindowWatcher<Tfrmprincipal> onShown([&](Tfrmprincipal *shown) {
        // Queued so that the chosen way out runs once exec's loop is running, not while the window
        // is still being shown.
        QMetaObject::invokeMethod(
            shown,
            [shown, way] {
                if (way == u"sair")
                    shown->Sair1->trigger();
                else if (way == u"escape")
                    QTest::keyClick(shown, Qt::Key_Escape);
                else
                    shown->close();
            },
            Qt::QueuedConnection);
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If no way out ends exec within ten seconds, the guard ends it with 99, so the comparison
    // fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, &window, [&window] { window.done(99); });
    guard.start(10000);
    QCOMPARE(window.exec(), 0); // ended by the application's exit, not by the guard
    QCOMPARE(boxes.texts(), messages);
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
