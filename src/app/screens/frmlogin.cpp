#include "frmlogin.h"

#include "databaseerror.h"
#include "frmcadempresa.h"
#include "frmcadusuario.h"
#include "frmprincipal.h"
#include "guardedhandler.h"
#include "logincheck.h"
#include "maker.h"
#include "messages.h"
#include "modaldialog.h"
#include "preparedquery.h"
#include "session.h"
#include "tdm.h"
#include "uppercaseinput.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using namespace Qt::StringLiterals;

const QStringList Tfrmlogin::sqlLogin{
    u"select * from usuario where usuario = :usuario order by idusuario"_s};
const QStringList Tfrmlogin::sqlExisteUsuario{u"select idusuario from usuario limit 1"_s};

namespace {

const QColor panelColour(64, 144, 93);
const QString editStyle =
    u"QLineEdit { border: none; color: grey; background: white; lineedit-password-character: 42 }"_s;

QFont fontOfPixels(int pixels)
{
    QFont font(u"Segoe UI"_s);
    font.setPixelSize(pixels);
    return font;
}

QLabel *addLabel(QWidget *parent, const QString &text, QPoint at, int pixels, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fontOfPixels(pixels));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

// An edit without a border, filling a white panel of its own.
QLineEdit *addBorderlessEdit(QWidget *parent, const QString &panelName, const QRect &panelGeometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(panelName);
    panel->setGeometry(panelGeometry);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *edit = new QLineEdit(panel);
    edit->setGeometry(panel->contentsRect().adjusted(4, 0, -4, 0));
    edit->setFont(fontOfPixels(19));
    edit->setStyleSheet(editStyle);
    UpperCaseInput::apply(edit, true);
    return edit;
}

} // namespace

Tfrmlogin::Tfrmlogin(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(u"frmlogin"_s);
    buildControls();
    runGuarded([this] { FormCreate(); });
}

void Tfrmlogin::buildControls()
{
    setFixedSize(401, 201);
    setFont(fontOfPixels(11));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto *panelimagem = new QFrame(this);
    panelimagem->setObjectName(u"panelimagem"_s);
    panelimagem->setGeometry(0, 0, 177, height());
    panelimagem->setAutoFillBackground(true);
    QPalette panelPalette = panelimagem->palette();
    panelPalette.setColor(QPalette::Window, panelColour);
    panelimagem->setPalette(panelPalette);
    addLabel(panelimagem, u"Login"_s, {48, 0}, 32, Qt::white)->setObjectName(u"Label3"_s);
    Image1 = new QLabel(panelimagem);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(8, 31, 169, 162);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(u":/images/logo.png"_s)
                          .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->installEventFilter(this);
    addLabel(panelimagem, Maker::webDomain(), {40, 165}, 12, Qt::white)->setObjectName(u"Label4"_s);

    addLabel(this, u"Digite seu Usuário"_s, {183, 8}, 13, Qt::gray)->setObjectName(u"Label2"_s);
    edusuario = addBorderlessEdit(this, u"panelusuario"_s, {183, 31, 210, 36});
    edusuario->setObjectName(u"edusuario"_s);
    addLabel(this, u"Digite sua Senha"_s, {183, 81}, 13, Qt::gray)->setObjectName(u"Label1"_s);
    edsenha = addBorderlessEdit(this, u"panelsenha"_s, {183, 104, 210, 36});
    edsenha->setObjectName(u"edsenha"_s);
    edsenha->setEchoMode(QLineEdit::Password);

    btlogin = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), u"login"_s, this);
    btlogin->setObjectName(u"btlogin"_s);
    btlogin->setGeometry(183, 153, 100, 40);
    btcancelar =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), u"Cancelar"_s, this);
    btcancelar->setObjectName(u"btcancelar"_s);
    btcancelar->setGeometry(293, 153, 100, 40);
    connectHandler(btlogin, &QPushButton::clicked, this, &Tfrmlogin::btloginClick);
    connectHandler(btcancelar, &QPushButton::clicked, this, &Tfrmlogin::btcancelarClick);

    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

// Enter and Esc act from anywhere in the window, as a default and a cancel button do: the
// edits and buttons leave these keys to their window.
void Tfrmlogin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runGuarded([this] { btloginClick(); });
        break;
    case Qt::Key_Escape:
        runGuarded([this] { btcancelarClick(); });
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Tfrmlogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runGuarded([this] { FormShow(); });
}

// The logo takes its own mouse buttons: a click opens the company register, and no press
// or double-click on it reaches the window's background.
bool Tfrmlogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image1)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            Image1->rect().contains(mouse->position().toPoint()))
            runGuarded([this] { Image1Click(); });
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Tfrmlogin::FormCreate()
{
    if (!dm->qUsuario->isActive())
        dm->qUsuario->open();
}

void Tfrmlogin::FormShow()
{
    setWindowTitle(u"Ordivane | Tela de Login"_s);
    edusuario->setFocus();
}

void Tfrmlogin::btloginClick()
{
    if (edusuario->text().isEmpty()) {
        Messages::showInformation(u"Digite seu usuário!"_s, this);
        edusuario->setFocus();
        return;
    }
    if (edsenha->text().isEmpty()) {
        Messages::showInformation(u"Digite sua senha!"_s, this);
        edsenha->setFocus();
        return;
    }
    LocalizarUsuarioSistema();
}

void Tfrmlogin::btcancelarClick()
{
    QCoreApplication::exit(0);
}

void Tfrmlogin::LocalizarUsuarioSistema()
{
    Dataset *qUsuario = dm->qUsuario;
    abrirConsulta(qUsuario, sqlLogin, {{u"usuario"_s, edusuario->text()}});

    const QString typedName = edusuario->text();
    const LoginCheck::Outcome outcome = LoginCheck::login(foundUsers(), typedName, edsenha->text());
    switch (outcome.verdict) {
    case LoginCheck::Verdict::Refused:
        refuse(u"Usuário é diferente do cadastro!"_s, edusuario);
        return;
    case LoginCheck::Verdict::TypedDifferently:
        refuse(u"Senha é diferente do cadastro!"_s, edsenha);
        return;
    case LoginCheck::Verdict::Accepted:
        break;
    }
    qUsuario->moveTo(int(outcome.row));
    if (const LoginCheck::StoredPassword stored = storedPassword(); stored.clearNumber)
        TrocarSenhaPorHash(*stored.clearNumber);
    usuariologado = typedName;
    tipousuariologado = dm->qUsuariotipousuario->asString();
    idusuariologado = dm->qUsuarioidusuario->asInteger();
    openMainWindow();
}

// A row of the earlier program: its clear number gives way to a hash. The update holds only
// while the row has no hash yet; another workstation that upgraded it first (the user
// logging in there at the same moment) has done the same, and the login goes on.
void Tfrmlogin::TrocarSenhaPorHash(int senha)
{
    Dataset *qUsuario = dm->qUsuario;
    qUsuario->edit();
    dm->qUsuariosenhahash->setAsString(QString::fromLatin1(LoginCheck::hashPassword(senha)));
    dm->qUsuariosenha->clear();
    try {
        qUsuario->post();
    } catch (const RowConflictError &) {
        qUsuario->cancel();
    }
}

// Every row the login's query found, in its order: the user register lets several users
// share a name.
QList<LoginCheck::UserRow> Tfrmlogin::foundUsers() const
{
    Dataset *qUsuario = dm->qUsuario;
    QList<LoginCheck::UserRow> rows;
    for (int row = 0; row < qUsuario->rowCount(); ++row) {
        qUsuario->moveTo(row);
        rows.append({dm->qUsuariousuario->asString(), storedPassword()});
    }
    return rows;
}

LoginCheck::StoredPassword Tfrmlogin::storedPassword() const
{
    LoginCheck::StoredPassword stored{dm->qUsuariosenhahash->asString().toUtf8(), std::nullopt};
    if (stored.hash.isEmpty() && !dm->qUsuariosenha->isNull())
        stored.clearNumber = dm->qUsuariosenha->asInteger();
    return stored;
}

void Tfrmlogin::refuse(const QString &message, QLineEdit *focus)
{
    Messages::showInformation(message, this);
    edusuario->clear();
    edsenha->clear();
    focus->setFocus();
}

void Tfrmlogin::openMainWindow()
{
    auto *frmprincipal = new Tfrmprincipal(this);
    frmprincipal->exec();
    delete frmprincipal;
    showMinimized();
}

void Tfrmlogin::Image1Click()
{
    ModalDialog::showAndDestroy(new Tfrmcadempresa(this));
}

void Tfrmlogin::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    runGuarded([this] { FormDblClick(); });
}

// The first user of a new database is set up from here, before anyone can log in; once a
// user exists, only a logged-in administrator registers users (the main window's
// "Cad. Usuário"). The check reads the table afresh through the scratch query.
void Tfrmlogin::FormDblClick()
{
    Dataset *qAux01 = dm->qAux01;
    abrirConsulta(qAux01, sqlExisteUsuario);
    if (!qAux01->isEmpty()) {
        Messages::showInformation(u"Faça login como ADMINISTRADOR para cadastrar usuários."_s,
                                  this);
        return;
    }
    // Not modal: the login window stays usable, and each double-click opens a further
    // register, which destroys itself once closed.
    (new Tfrmcadusuario(this))->show();
}
