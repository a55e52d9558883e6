/*
 * Drives the login window end to end against a test database. initTestCase migrates the schema,
 * inserts hashed users (including three namesakes called ANA) and points the global dm at a Tdm,
 * which Tfrmlogin then uses. Before each test, init clears the session globals usuariologado and
 * tipousuariologado and opens a fresh, active login window. Each test types into its edits and
 * clicks or presses keys, while MessageBoxCatcher records the boxes shown. When a Tfrmprincipal
 * appears, WindowWatcher reads its state and leaves through Sair1Click, and cleanup then resets
 * the recorded ApplicationExit.
 */
#include "applicationexit.h"
#include "frmlogin.h"
#include "frmprincipal.h"
#include "guardedhandler.h"
#include "logincheck.h"
#include "schema.h"
#include "session.h"
#include "tdm.h"
#include "testdatabase.h"
#include "windowwatcher.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void login_data();
    void login();
    void legacyClearPasswordIsReplacedByAHash();
    void enterAndEscapeActFromEitherEdit();
    void lettersTurnUpperCaseAndPasswordIsHidden();
    void unreachableDatabaseIsReportedAtEveryStep();

private:
    void addUser(const QByteArray &name, int password, const QByteArray &type);
    void typeAndLogin(const QString &name, const QString &password);

    // Owns the test database for the whole run; admin() is the connection that writes the
    // fixtures.
    std::unique_ptr<TestDatabase> m_db;
    // Kept for the whole run because the global dm points into it; the unreachable-database test
    // swaps dm to a local module and restores it to this one.
    std::unique_ptr<Tdm> m_dm;
    // Rebuilt by init and destroyed by cleanup, so no typed text or focus carries over between
    // tests.
    std::unique_ptr<Tfrmlogin> m_login;
};

void TestLogin::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    Connection &admin = m_db->admin();
    // The schema must exist before addUser inserts into usuario.
    Schema::migrate(admin);
    addUser("ADMIN", 123, "ADMINISTRADOR");
    addUser("maria", 5, "SUPORTE");
    // Namesakes, as the user register allows: the login tries each in the order registered.
    addUser("ANA", 11, "COMERCIAL");
    addUser("ANA", 22, "ADMINISTRADOR");
    addUser("ANA", 33, "SUPORTE");
    m_dm = std::make_unique<Tdm>(m_db->params());
    // The forms reach the database through the global dm, so it must point at a live Tdm before
    // init builds any Tfrmlogin.
    dm = m_dm.get();
}

// Inserts an active user that stores only the hash of the numeric password, built by
// LoginCheck::hashPassword; each value passes through admin.quote before being spliced into the
// statement.
void TestLogin::addUser(const QByteArray &name, int password, const QByteArray &type)
{
    Connection &admin = m_db->admin();
    admin.execute(
        "INSERT INTO usuario (usuario, senhahash, status, dtcadastro, tipousuario) VALUES (" +
        admin.quote(QByteArrayView(name)) + ", " +
        admin.quote(QByteArrayView(LoginCheck::hashPassword(password))) + ", 'ATIVO', CURDATE(), " +
        admin.quote(QByteArrayView(type)) + ")");
}

void TestLogin::init()
{
    usuariologado.clear();
    tipousuariologado.clear();
    m_login = std::make_unique<Tfrmlogin>();
    m_login->show();
    m_login->activateWindow();
    // Key clicks go to the active window's focus, so typing must wait until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_login.get()));
}

void TestLogin::cleanup()
{
    m_login.reset();
    ApplicationExit::reset();
}

// Sends real keystrokes, so the edits' own input handling applies, such as the upper-casing
// checked below; then clicks the login button.
void TestLogin::typeAndLogin(const QString &name, const QString &password)
{
    QTest::keyClicks(m_login->edusuario, name);
    QTest::keyClicks(m_login->edsenha, password);
    QTest::mouseClick(m_login->btlogin, Qt::LeftButton);
}

void TestLogin::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: the main window opens
    QTest::addColumn<QString>("type");    // of the session, when the main window opens
    QTest::addColumn<QString>("focus");
    // True when a refusal clears both edits; the prompts for an empty field leave the text as
    // typed.
    QTest::addColumn<bool>("editsEmptied");

    // A wrong password gets the same message as an unknown name; only leading zeros on the right
    // number get wrongPassword, with focus on edsenha.
    const QString wrongUser = u"Usuário é diferente do cadastro!"_s;
    const QString wrongPassword = u"Senha é diferente do cadastro!"_s;
    const QString admin = u"ADMINISTRADOR"_s;
    QTest::newRow("right name and password")
        << u"ADMIN"_s << u"123"_s << QString() << admin << QString() << false;
    QTest::newRow("unknown name") << u"NOBODY"_s << u"123"_s << wrongUser << QString()
                                  << u"edusuario"_s << true;
    QTest::newRow("wrong password")
        << u"ADMIN"_s << u"124"_s << wrongUser << QString() << u"edusuario"_s << true;
    // maria is registered in lower case, but the name edit upper-cases typed letters, so no typed
    // name matches her row.
    QTest::newRow("name in another case")
        << u"MARIA"_s << u"5"_s << wrongUser << QString() << u"edusuario"_s << true;
    // "ADMIN " differs from the registered name only by the blank; the login compares names
    // exactly, so it is refused.
    QTest::newRow("trailing blank")
        << u"ADMIN "_s << u"123"_s << wrongUser << QString() << u"edusuario"_s << true;
    // 0123 is the number 123 written differently, which LoginCheck judges TypedDifferently and the
    // window reports as a wrong password.
    QTest::newRow("leading zeros")
        << u"ADMIN"_s << u"0123"_s << wrongPassword << QString() << u"edsenha"_s << true;
    // A password that is not a whole number is refused with the unknown-name message.
    QTest::newRow("not a number") << u"ADMIN"_s << u"12a"_s << wrongUser << QString()
                                  << u"edusuario"_s << true;
    // An empty field is prompted for, the edits keep their text, and focus goes to the empty one.
    QTest::newRow("empty name") << QString() << u"123"_s << u"Digite seu usuário!"_s << QString()
                                << u"edusuario"_s << false;
    QTest::newRow("empty password")
        << u"ADMIN"_s << QString() << u"Digite sua senha!"_s << QString() << u"edsenha"_s << false;

    QTest::newRow("namesakes, the first's password")
        << u"ANA"_s << u"11"_s << QString() << u"COMERCIAL"_s << QString() << false;
    QTest::newRow("namesakes, the second's password")
        << u"ANA"_s << u"22"_s << QString() << admin << QString() << false;
    QTest::newRow("namesakes, the last one's password")
        << u"ANA"_s << u"33"_s << QString() << u"SUPORTE"_s << QString() << false;
    QTest::newRow("namesakes, nobody's password")
        << u"ANA"_s << u"44"_s << wrongUser << QString() << u"edusuario"_s << true;
    // 022 meets the second namesake's number only once the zero is dropped, so it is reported as a
    // wrong password, not as an unknown name.
    QTest::newRow("namesakes, leading zeros of the second's password")
        << u"ANA"_s << u"022"_s << wrongPassword << QString() << u"edsenha"_s << true;
}

void TestLogin::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, type);
    QFETCH(QString, focus);
    QFETCH(bool, editsEmptied);

    QString mainWindowTitle;
    bool userRegisterEnabled = true;
    // Runs when the main window appears: it records what the login opened, then leaves through
    // Sair1Click so control returns to the test.
    WindowWatcher<Tfrmprincipal> onMainWindow([&](Tfrmprincipal *window) {
        mainWindowTitle = window->windowTitle();
        userRegisterEnabled = window->btCadUsurio1->isEnabled();
        window->Sair1Click();
    });
    MessageBoxCatcher boxes;
    typeAndLogin(name, password);

    if (message.isEmpty()) {
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(mainWindowTitle, u"Ordivane | Tela Principal"_s);
        // The user register entry is enabled only for ADMINISTRADOR, which also shows which ANA
        // row logged in.
        QCOMPARE(userRegisterEnabled, type == u"ADMINISTRADOR"_s);
        QCOMPARE(usuariologado, name);
        QCOMPARE(tipousuariologado, type);
        // A successful login minimises the login window instead of closing it.
        QVERIFY(m_login->isMinimized());
        return;
    }
    QCOMPARE(boxes.texts(), QStringList{message});
    QVERIFY(mainWindowTitle.isEmpty());
    QVERIFY(usuariologado.isEmpty());
    QVERIFY(tipousuariologado.isEmpty());
    // An edit is empty either because the refusal cleared it or because nothing was typed into it.
    QCOMPARE(m_login->edusuario->text().isEmpty(), editsEmptied || name.isEmpty());
    QCOMPARE(m_login->edsenha->text().isEmpty(), editsEmptied || password.isEmpty());
    QCOMPARE(m_login->focusWidget()->objectName(), focus);
}

void TestLogin::legacyClearPasswordIsReplacedByAHash()
{
    // A row as the earlier program stored it: the password as a clear number in senha, with no
    // senhahash.
    m_db->exec("INSERT INTO usuario (usuario, senha, tipousuario) VALUES ('JOAO', 456, 'SUPORTE')");
    {
        MessageBoxCatcher boxes;
        // 0456 meets the clear 456 only as a number; this refusal must leave senha untouched, as
        // checked next.
        typeAndLogin(u"JOAO"_s, u"0456"_s);
        QCOMPARE(boxes.texts(), QStringList{u"Senha é diferente do cadastro!"_s});
    }
    QCOMPARE(m_db->scalar("select senha from usuario where usuario = 'JOAO'"), u"456"_s);

    WindowWatcher<Tfrmprincipal> onMainWindow([](Tfrmprincipal *window) { window->Sair1Click(); });
    typeAndLogin(u"JOAO"_s, u"456"_s);
    QCOMPARE(usuariologado, u"JOAO"_s);
    QCOMPARE(tipousuariologado, u"SUPORTE"_s);
    // A successful clear login sets senha to null and writes an Argon2id hash that still accepts
    // the same number.
    QCOMPARE(m_db->scalar("select senha is null from usuario where usuario = 'JOAO'"), u"1"_s);
    const QByteArray hash =
        m_db->scalar("select senhahash from usuario where usuario = 'JOAO'").toUtf8();
    QVERIFY(hash.startsWith("$argon2id$"));
    QCOMPARE(LoginCheck::judge({hash, std::nullopt}, u"456"_s), LoginCheck::Verdict::Accepted);
}

void TestLogin::enterAndEscapeActFromEitherEdit()
{
    {
        MessageBoxCatcher boxes;
        QTest::keyClicks(m_login->edusuario, u"ADMIN"_s);
        QTest::keyClick(m_login->edusuario, Qt::Key_Return);
        // Return in the name edit acts as the login button; with the password empty, the prompt
        // for it appears.
        QCOMPARE(boxes.texts(), QStringList{u"Digite sua senha!"_s});
    }
    m_login->activateWindow(); // offscreen, no window becomes active when a box closes
    QVERIFY(QTest::qWaitForWindowActive(m_login.get()));
    bool opened = false;
    WindowWatcher<Tfrmprincipal> onMainWindow([&](Tfrmprincipal *window) {
        opened = true;
        window->Sair1Click();
    });
    QTest::keyClicks(m_login->edsenha, u"123"_s);
    // The keypad's Enter in the password edit also logs in.
    QTest::keyClick(m_login->edsenha, Qt::Key_Enter);
    QVERIFY(opened);
    // Sair1Click recorded an application exit; it is reset so that only the Escape below can end
    // the loop.
    ApplicationExit::reset();
    m_login->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_login.get()));

    // Esc ends the application: the loop that runs returns at once.
    QEventLoop loop;
    // The key is sent from inside the running loop, so the exit it causes is what makes loop.exec
    // return.
    QTimer::singleShot(0, m_login->edsenha,
                       [this] { QTest::keyClick(m_login->edsenha, Qt::Key_Escape); });
    // If Escape does not end the loop within ten seconds, the guard exits it with 1, so the test
    // fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    guard.start(10000);
    QCOMPARE(loop.exec(), 0);
}

void TestLogin::lettersTurnUpperCaseAndPasswordIsHidden()
{
    QTest::keyClicks(m_login->edusuario, u"joao"_s);
    // ç has no Qt key code of its own, so it is sent as text; the edit upper-cases it like the
    // rest.
    QTest::sendKeyEvent(QTest::KeyAction::Click, m_login->edusuario, Qt::Key_unknown, u"ç"_s, {});
    QCOMPARE(m_login->edusuario->text(), u"JOAOÇ"_s);
    QCOMPARE(m_login->edsenha->echoMode(), QLineEdit::Password);
    QCOMPARE(m_login->windowTitle(), u"Ordivane | Tela de Login"_s);
    QCOMPARE(m_login->size(), QSize(401, 201));
}

void TestLogin::unreachableDatabaseIsReportedAtEveryStep()
{
    // The shared window is dropped because a new one must be built while dm points at the
    // unreachable module.
    m_login.reset();
    QTemporaryDir dir;
    ConnectionParams unreachable = m_db->params();
    // A socket path in an empty temporary directory, where no server listens, makes every
    // connection attempt fail.
    unreachable.socket = dir.filePath(u"nobody-listens.sock"_s);
    MessageBoxCatcher boxes;
    Tdm offline(unreachable);
    dm = &offline;
    runGuarded([&offline] { offline.DataModuleCreate(); }); // as the start-up shows it
    Tfrmlogin frmlogin;
    QCOMPARE(boxes.texts().size(), 2); // the data module's connect, then the login window's open
    QVERIFY(boxes.icons().count(QMessageBox::Critical) == 2);
    frmlogin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frmlogin));
    QTest::keyClicks(frmlogin.edusuario, u"ADMIN"_s);
    QTest::keyClicks(frmlogin.edsenha, u"123"_s);
    QTest::mouseClick(frmlogin.btlogin, Qt::LeftButton);
    QCOMPARE(boxes.texts().size(), 3);
    // The click's failed connection shows the same message as the data module's first failure.
    QCOMPARE(boxes.texts().last(), boxes.texts().first());
    QCOMPARE(frmlogin.edusuario->text(), u"ADMIN"_s); // the window stays as it was
    QVERIFY(frmlogin.isVisible());
    // Restores the shared module before offline goes out of scope, so later tests never use a
    // dangling dm.
    dm = m_dm.get();
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
