/*
 * Drives the user register window and checks its layout, that passwords stay hidden and are stored
 * as hashes, who may delete, how saving and cancelling behave, and when the login window opens the
 * register. Each case starts from a reseeded usuario table, an administrator logged in and a
 * freshly opened window; cleanup deletes that window and clears the logged-in type. Cases that
 * need another logged-in type or dataset state delete the window themselves and reopen it through
 * open. passwordOf reads the stored columns back and asks LoginCheck for its verdict, so every
 * password check matches the login's own rule.
 */
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadusuario.h"
#include "frmlogin.h"
#include "logincheck.h"
#include "screentestbed.h"
#include "session.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The user register through its window, on a real database, and the two places that open
// it: the main window for administrators, the login window for the first user only.
class TestCadUsuario : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutAsDesigned();
    void passwordIsNeverShown();
    void deletingIsForAdministrators_data();
    void deletingIsForAdministrators();
    void save_data();
    void save();
    void cancelDropsTheRowAndTheTypedPassword();
    void listsEveryUserAfterALogin();
    void loginWindowOpensTheRegisterForTheFirstUserOnly_data();
    void loginWindowOpensTheRegisterForTheFirstUserOnly();

private:
    void open();
    static QByteArray userInsert(const QByteArray &name, int password, const QByteArray &type);
    bool passwordOf(const QString &name, int password);

    // Built once in initTestCase and kept for every case; init resets its usuario table each time.
    std::unique_ptr<ScreenTestBed> m_bed;
    // A QPointer, so it turns null once the window is destroyed and cleanup's delete of data()
    // then does nothing.
    QPointer<Tfrmcadusuario> m_screen;
};

// Builds the statement by plain concatenation, so name and type must hold no quote; the hash comes
// from LoginCheck::hashPassword, the same function the login's check relies on.
QByteArray TestCadUsuario::userInsert(const QByteArray &name, int password, const QByteArray &type)
{
    return "INSERT INTO usuario (usuario, senhahash, status, dtcadastro, tipousuario) VALUES ('" +
           name + "', '" + LoginCheck::hashPassword(password) + "', 'ATIVO', '2024-01-02', '" +
           type + "')";
}

void TestCadUsuario::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadUsuario::init()
{
    // Set before open because the window reads the logged-in type when it is built;
    // deletingIsForAdministrators depends on this order.
    tipousuariologado = u"ADMINISTRADOR"_s;
    // After this reset the table holds exactly these two rows, which is why save expects a new
    // user to get idusuario 3 and the grid to list ADMIN then JOAO.
    m_bed->reset(dm->qUsuario, "usuario",
                 {userInsert("ADMIN", 123, "ADMINISTRADOR"),
                  // a row of the earlier program: the password in clear, no hash
                  "INSERT INTO usuario (usuario, senha, status, tipousuario) "
                  "VALUES ('JOAO', 456, 'ATIVO', 'SUPORTE')"});
    open();
}

void TestCadUsuario::open()
{
    m_screen = new Tfrmcadusuario;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadUsuario::cleanup()
{
    // The window may already have destroyed itself; clearing the type keeps one case's login from
    // reaching the next.
    delete m_screen.data();
    tipousuariologado.clear();
}

// Whether the stored password of `name` is `password`, as the login judges it.
bool TestCadUsuario::passwordOf(const QString &name, int password)
{
    // The name goes into the statement unquoted-escaped, so it must hold no quote; test names are
    // plain letters.
    const QByteArray where = " from usuario where usuario = '" + name.toUtf8() + "'";
    // An empty result is read as no clear password on the row.
    const QString clear = m_bed->db().scalar("select senha" + where);
    const QByteArray hash = m_bed->db().scalar("select senhahash" + where).toUtf8();
    // The hash is always passed; a clear number is added only when the row holds one, as JOAO's
    // does, so judge sees both forms a stored row can have.
    LoginCheck::StoredPassword stored{hash, std::nullopt};
    if (!clear.isEmpty())
        stored.clearNumber = clear.toInt();
    return LoginCheck::judge(stored, QString::number(password)) == LoginCheck::Verdict::Accepted;
}

void TestCadUsuario::layoutAsDesigned()
{
    Tfrmcadusuario &screen = *m_screen;
    QCOMPARE(screen.objectName(), u"frmcadusuario"_s);
    QCOMPARE(screen.windowTitle(), u"Ordivane | Cadastro de Usuário"_s);
    QCOMPARE(screen.size(), QSize(732, 455));
    QVERIFY(screen.GroupBox1->isVisible());
    // The register keeps the template's filter controls but hides each of them, while the group
    // box itself stays visible.
    const QStringList filterControls{
        u"Label7"_s,         u"edloccodigo"_s,       u"Label8"_s, u"edlocdescricao"_s,
        u"Label12"_s,        u"edlocfiltrostatus"_s, u"Label6"_s, u"edlocdtatainicial"_s,
        u"edlocdatafinal"_s, u"btpesquisar"_s};
    for (const QString &name : filterControls) {
        const auto *control = screen.GroupBox1->findChild<QWidget *>(name);
        QVERIFY2(control && !control->isVisible(), qPrintable(name));
    }
    // The footer keeps its sides in the narrower window.
    QCOMPARE(screen.btfechar->geometry().right() + 1, 732);
    // btsalvar is the fourth footer button from the left, each 90 wide: 3 × 90 = 270.
    QCOMPARE(screen.btsalvar->geometry().left(), 270);

    QCOMPARE(screen.edtipousuario->geometry(), QRect(3, 68, 206, 21));
    QCOMPARE(screen.edusuario->geometry(), QRect(3, 114, 206, 21));
    QCOMPARE(screen.edsenha->geometry(), QRect(215, 114, 100, 21));
    QCOMPARE(screen.edtipousuario->count(), 4);
    QCOMPARE(screen.edtipousuario->itemText(0), u"PADRÃO"_s);
    // Column 2 holds the user names, in the seeded order.
    QCOMPARE(gridTexts(screen.DBGrid1, 2), (QStringList{u"ADMIN"_s, u"JOAO"_s}));
}

void TestCadUsuario::passwordIsNeverShown()
{
    const DbGrid *grid = m_screen->DBGrid1;
    // Exactly the column titled "Senha Usuário" is hidden, and JOAO's clear password 456 appears
    // in no visible column.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(grid->isColumnHidden(column), title == u"Senha Usuário");
        QVERIFY(!gridTexts(grid, column).contains(u"456"_s) || grid->isColumnHidden(column));
    }

    // The row of the clear password is current, being edited: the edit still shows nothing.
    m_screen->DBGrid1->selectRow(1);
    m_screen->bteditar->click();
    QVERIFY(m_screen->edsenha->text().isEmpty());
    QCOMPARE(m_screen->edsenha->echoMode(), QLineEdit::Password);
    // Digits and one leading sign only.
    QTest::keyClicks(m_screen->edsenha, u"-1a2-3"_s);
    // The letter and the second minus are refused: "-1a2-3" becomes "-123", shown as four
    // asterisks.
    QCOMPARE(m_screen->edsenha->text(), u"-123"_s);
    QCOMPARE(m_screen->edsenha->displayText(), u"****"_s);
}

void TestCadUsuario::deletingIsForAdministrators_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("administrator") << u"ADMINISTRADOR"_s << true;
    // Only the exact upper-case text counts; an empty type stands for no login yet.
    QTest::newRow("another letter case") << u"Administrador"_s << false;
    QTest::newRow("support") << u"SUPORTE"_s << false;
    QTest::newRow("before login") << QString() << false;
}

void TestCadUsuario::deletingIsForAdministrators()
{
    QFETCH(QString, type);
    QFETCH(bool, allowed);
    // The window from init was built as an administrator; the type must be set before a new window
    // is built.
    delete m_screen.data();
    tipousuariologado = type;
    open();
    QCOMPARE(m_screen->btexcluir->isEnabled(), allowed);

    // Ctrl+Del follows the same rule: it asks and deletes, or does nothing at all.
    m_screen->DBGrid1->setFocus();
    const QStringList asked = messagesOf(m_screen, [this] {
        QTest::keyClick(m_screen->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    });
    QCOMPARE(asked, allowed ? QStringList{u"Delete record?"_s} : QStringList{});
    // Allowed, one of the two seeded rows is deleted; refused, both remain.
    QCOMPARE(m_bed->db().scalar("select count(*) from usuario"), allowed ? u"1"_s : u"2"_s);
    if (!allowed)
        return;
    // The button deletes the remaining row, leaving the table empty.
    m_screen->btexcluir->click();
    QCOMPARE(m_bed->db().scalar("select count(*) from usuario"), u"0"_s);
}

void TestCadUsuario::save_data()
{
    QTest::addColumn<bool>("newUser");
    QTest::addColumn<QString>("name"); // typed over the name shown
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");      // after a refusal
    // Unused on refusal rows; there the zero has no meaning.
    QTest::addColumn<int>("storedPassword"); // of the saved user, as the login checks it

    const QString saved = u"Usuário cadastrado com sucesso!"_s;
    QTest::newRow("new user") << true << u"maria"_s << u"77"_s << saved << QString() << 77;
    QTest::newRow("new user without password")
        << true << u"maria"_s << QString() << u"Digite sua senha!"_s << u"edsenha"_s << 0;
    QTest::newRow("new user without anything")
        << true << QString() << QString() << u"Digite um usuário!"_s << u"edusuario"_s << 0;
    // JOAO renamed, password left empty: the clear 456 stays and still passes the login's check.
    QTest::newRow("edit keeps the password")
        << false << u"joana"_s << QString() << saved << QString() << 456;
    // A leading plus and zeros are accepted; "+0999" is stored as 999.
    QTest::newRow("edit changes the password")
        << false << u"joana"_s << u"+0999"_s << saved << QString() << 999;
}

void TestCadUsuario::save()
{
    QFETCH(bool, newUser);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, storedPassword);

    if (newUser) {
        m_screen->btnovo->click();
        // "Novo" puts the focus on the type box and leaves it empty.
        QCOMPARE(m_screen->focusWidget(), m_screen->edtipousuario);
        QVERIFY(m_screen->edtipousuario->currentText().isEmpty());
        QTest::keyClicks(m_screen->edtipousuario, u"comercial"_s);
    } else {
        m_screen->DBGrid1->selectRow(1); // JOAO, whose password is kept in clear
        m_screen->bteditar->click();
        // Cleared so the typed name replaces JOAO instead of being appended.
        m_screen->edusuario->clear();
    }
    QTest::keyClicks(m_screen->edusuario, name);
    QTest::keyClicks(m_screen->edsenha, password);
    // Exactly one message box, the success or the refusal.
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }), QStringList{message});

    if (!focus.isEmpty()) {
        QCOMPARE(m_screen->focusWidget()->objectName(), focus);
        // A refusal leaves the new row pending and writes nothing to the table.
        QCOMPARE(dm->qUsuario->state(), Dataset::State::Insert);
        QCOMPARE(m_bed->db().scalar("select count(*) from usuario"), u"2"_s);
        return;
    }
    // Names are stored in upper case: "maria" becomes "MARIA".
    const QString savedName = name.toUpper();
    QVERIFY(passwordOf(savedName, storedPassword));
    // The next number must fail, so passwordOf is shown not to accept anything.
    QVERIFY(!passwordOf(savedName, storedPassword + 1));
    // A password typed here is kept only as a hash.
    QCOMPARE(m_bed->db().scalar("select senha is null from usuario where usuario = '" +
                                savedName.toUtf8() + "'"),
             password.isEmpty() ? u"0"_s : u"1"_s);
    // The two seeded rows take ids 1 and 2; the last field is 1 when dtcadastro is today, and the
    // type typed as "comercial" is stored in upper case.
    if (newUser)
        QCOMPARE(m_bed->db().scalar("select concat_ws('/', tipousuario, status, dtcadastro = "
                                    "curdate()) from usuario where idusuario = 3"),
                 u"COMERCIAL/ATIVO/1"_s);
    QVERIFY(m_screen->edsenha->text().isEmpty());
    // After a save the dataset is back on its first row and the search tab is shown.
    QCOMPARE(dm->qUsuario->currentRow(), 0);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
}

void TestCadUsuario::cancelDropsTheRowAndTheTypedPassword()
{
    m_screen->btnovo->click();
    QTest::keyClicks(m_screen->edusuario, u"eva"_s);
    QTest::keyClicks(m_screen->edsenha, u"5"_s);
    m_screen->btcancelar->click();
    QVERIFY(m_screen->edsenha->text().isEmpty());
    // Cancelling drops the pending row, leaving the two seeded ones.
    QCOMPARE(dm->qUsuario->rowCount(), 2);
    QCOMPARE(m_screen->edusuario->text(), dm->qUsuariousuario->asString());

    // A password typed for one row goes when another row becomes current.
    m_screen->DBGrid1->selectRow(0);
    m_screen->bteditar->click();
    QTest::keyClicks(m_screen->edsenha, u"9"_s);
    // Moving to JOAO's row while ADMIN is being edited clears the typed 9, and ADMIN's password
    // remains 123.
    m_screen->DBGrid1->selectRow(1);
    QCOMPARE(dm->qUsuario->currentRow(), 1);
    QVERIFY(m_screen->edsenha->text().isEmpty());
    QVERIFY(passwordOf(u"ADMIN"_s, 123));
}

void TestCadUsuario::listsEveryUserAfterALogin()
{
    delete m_screen.data();
    Dataset *qUsuario = dm->qUsuario;
    // Leaves qUsuario as a login would: its SQL replaced by the login query, filtered to ADMIN,
    // one row.
    qUsuario->close();
    qUsuario->setSql(Tfrmlogin::sqlLogin);
    qUsuario->paramByName(u"usuario"_s)->setAsString(u"ADMIN"_s);
    qUsuario->open();
    QCOMPARE(qUsuario->rowCount(), 1);

    open();
    // Opening the register restores the data module's user query, so both users are listed again.
    QCOMPARE(qUsuario->sqlLines(), Tdm::sqlUsuario);
    QCOMPARE(gridTexts(m_screen->DBGrid1, 2), (QStringList{u"ADMIN"_s, u"JOAO"_s}));
}

void TestCadUsuario::loginWindowOpensTheRegisterForTheFirstUserOnly_data()
{
    QTest::addColumn<bool>("usersExist");
    QTest::newRow("no user yet") << false;
    QTest::newRow("users exist") << true;
}

void TestCadUsuario::loginWindowOpensTheRegisterForTheFirstUserOnly()
{
    QFETCH(bool, usersExist);
    delete m_screen.data();
    tipousuariologado.clear();
    if (!usersExist)
        m_bed->reset(dm->qUsuario, "usuario");
    Tfrmlogin login;
    QVERIFY(ScreenTestBed::showActive(&login));

    const auto doubleClick = [&login] {
        // Double-clicks a fixed point of the login window, the action that asks for the user
        // register.
        QTest::mouseDClick(&login, Qt::LeftButton, {}, QPoint(390, 75));
    };
    const QStringList messages = messagesOf(&login, [&] {
        doubleClick();
        doubleClick();
    });
    const QList<Tfrmcadusuario *> opened = login.findChildren<Tfrmcadusuario *>();
    // With users present and nobody logged in, each double-click is refused with a message and
    // opens nothing.
    if (usersExist) {
        QCOMPARE(messages,
                 QStringList(2, u"Faça login como ADMINISTRADOR para cadastrar usuários."_s));
        QVERIFY(opened.isEmpty());
        return;
    }
    QVERIFY(messages.isEmpty());
    QCOMPARE(opened.size(), 2); // each double-click a further window, none of them modal
    for (Tfrmcadusuario *screen : opened) {
        QVERIFY(screen->isVisible());
        QVERIFY(!screen->isModal());
        // The logged-in type was cleared at the start of this case, so no register opened from the
        // login may delete.
        QVERIFY(!screen->btexcluir->isEnabled());
    }
    // The registers are not modal, so the login window stays usable behind them.
    QVERIFY(login.isEnabled());

    // The first user saved, the login window opens no further register.
    Tfrmcadusuario *first = opened.first();
    QVERIFY(ScreenTestBed::showActive(first));
    first->btnovo->click();
    QTest::keyClicks(first->edtipousuario, u"administrador"_s);
    QTest::keyClicks(first->edusuario, u"chefe"_s);
    QTest::keyClicks(first->edsenha, u"1"_s);
    QCOMPARE(messagesOf(first, [first] { first->btsalvar->click(); }),
             QStringList{u"Usuário cadastrado com sucesso!"_s});
    QVERIFY(passwordOf(u"CHEFE"_s, 1));
    // Closing every register lets the login window be checked again with the saved user in the
    // table.
    for (Tfrmcadusuario *screen : opened)
        screen->close();
    // Polls, since the closed windows are not gone from the login's children at once.
    QTRY_VERIFY(login.findChildren<Tfrmcadusuario *>().isEmpty());
    QVERIFY(ScreenTestBed::showActive(&login));
    // Now that a user exists, the same double-click is refused like in the users-exist row.
    QCOMPARE(messagesOf(&login, doubleClick),
             QStringList{u"Faça login como ADMINISTRADOR para cadastrar usuários."_s});
    QVERIFY(login.findChildren<Tfrmcadusuario *>().isEmpty());
}

QTEST_MAIN(TestCadUsuario)
#include "tst_frmcadusuario.moc"
