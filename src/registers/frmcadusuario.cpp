#include "frmcadusuario.h"

#include "databaseerror.h"
#include "datasource.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "guardedhandler.h"
#include "logincheck.h"
#include "preparedquery.h"
#include "session.h"
#include "tdm.h"

#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize clientSize(732, 455);
const QStringList tiposUsuario{u"PADRÃO"_s, u"SUPORTE"_s, u"COMERCIAL"_s, u"ADMINISTRADOR"_s};
// A whole number as the integer column `senha` held it: an optional sign and digits.
const QRegularExpression senhaPattern(u"[+-]?[0-9]{0,10}"_s);

} // namespace

Tfrmcadusuario::Tfrmcadusuario(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadusuario"_s);
    setFixedSize(clientSize);
    buildControls();
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadusuario::buildControls()
{
    // The bar stays as an empty band at the top of the window.
    configureFilterBar({.showCodeAndDescription = false, .showStatusAndDates = false});

    dsUsuario = bindDataset(u"dsUsuario"_s, dm->qUsuario, u"idusuario"_s,
                            {
                                column(u"idusuario"_s),
                                column(u"status"_s, 100),
                                column(u"usuario"_s, 270),
                                column(u"tipousuario"_s, 100),
                                column(u"senha"_s).hidden(),
                                column(u"dtcadastro"_s, 100),
                            });
    useLightRegisterTab();
    Label2 = addFieldLabel(u"Label2"_s, u"Tipo Usuário"_s, 3, 49);
    edtipousuario = addFieldComboBox(u"edtipousuario"_s, {3, 68, 206, fieldHeight},
                                     u"tipousuario"_s, tiposUsuario);
    Label5 = addFieldLabel(u"Label5"_s, u"Nome do Usuário"_s, 3, 95);
    edusuario = addFieldEdit(u"edusuario"_s, {3, 114, 206, fieldHeight}, u"usuario"_s);
    Label9 = addFieldLabel(u"Label9"_s, u"Senha do Usuário"_s, 215, 95);
    // Bound to no field, so that no stored password is ever loaded into it.
    edsenha = new DbEdit(GroupBox2);
    edsenha->setObjectName(u"edsenha"_s);
    edsenha->setGeometry(215, 114, 100, fieldHeight);
    edsenha->setUpperCase(true);
    edsenha->setPasswordMode(true);
    edsenha->setValidator(new QRegularExpressionValidator(senhaPattern, edsenha));
    // A typed password changes the row, though no field holds it until "Salvar".
    connect(edsenha, &QLineEdit::textEdited, dsUsuario, &DataSource::reportUserEdit);

    // What was typed belongs to the row being entered: it goes when another row becomes
    // current or the row is saved or dropped, so it never reaches another user.
    Dataset *qUsuario = dm->qUsuario;
    connect(qUsuario, &Dataset::currentRowChanged, edsenha, &QLineEdit::clear);
    connect(qUsuario, &Dataset::stateChanged, edsenha, [this](Dataset::State state) {
        if (state == Dataset::State::Browse || state == Dataset::State::Inactive)
            edsenha->clear();
    });

    setRegisterTabOrder({edtipousuario, edusuario, edsenha});
}

// The table is read afresh with the data module's own selection: the login leaves qUsuario
// selecting the one user of its last attempt, and the register lists every user.
void Tfrmcadusuario::FormCreate()
{
    abrirConsulta(dm->qUsuario, Tdm::sqlUsuario);
}

void Tfrmcadusuario::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Usuário"_s);
    PermitirExclusao(isAdministrador());
}

void Tfrmcadusuario::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    edtipousuario->setFocus();
}

void Tfrmcadusuario::btsalvarClick()
{
    Dataset *qUsuario = dm->qUsuario;
    if (CampoVazio(edusuario, u"Digite um usuário!"_s))
        return;
    // A new user needs a password; an existing one keeps it when none is typed.
    const bool novoUsuario = qUsuario->state() == Dataset::State::Insert || qUsuario->isEmpty();
    if (novoUsuario && CampoVazio(edsenha, u"Digite sua senha!"_s))
        return;
    if (!edsenha->text().isEmpty())
        GravarSenha();
    GravarRegistro(u"Usuário cadastrado com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}

void Tfrmcadusuario::GravarSenha()
{
    bool isNumber = false;
    const int senha = edsenha->text().toInt(&isNumber);
    if (!isNumber) // a lone sign, or beyond the integer range; the text stays hidden
        throw DatabaseError(u"'%1' is not a valid integer value"_s.arg(edsenha->displayText()));
    // Typing into the edit, bound to no field, started no edit of the row.
    if (!dm->qUsuario->isEditing())
        dsUsuario->edit();
    dm->qUsuariosenhahash->setAsString(QString::fromLatin1(LoginCheck::hashPassword(senha)));
    dm->qUsuariosenha->clear();
}
