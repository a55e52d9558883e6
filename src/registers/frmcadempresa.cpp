/*
 * Builds the company register on the shared template over the data module's qEmpresa: a grid of
 * six columns, plus entries for company name, CNPJ and start date. The constructor builds the
 * controls, places the window, then opens the dataset through FormCreate. Novo also stamps today
 * as the start date, and Salvar chooses its message from the dataset's state before writing.
 */
#include "frmcadempresa.h"

#include "dbdateedit.h"
#include "dbedit.h"
#include "guardedhandler.h"
#include "messages.h"
#include "tdm.h"

#include <QDate>
#include <QGroupBox>
#include <QScreen>
#include <QStyle>

using namespace Qt::StringLiterals;

Tfrmcadempresa::Tfrmcadempresa(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadempresa"_s);
    buildControls();
    // Placed by hand, so that the dialog does not centre itself on its parent.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
    // FormCreate must follow buildControls: the template opens the dataset that bindDataset
    // registered, and before that there is none.
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadempresa::buildControls()
{
    dsEmpresa = bindDataset(u"dsEmpresa"_s, dm->qEmpresa, u"idempresa"_s,
                            {
                                column(u"idempresa"_s, 100),
                                column(u"status"_s, 100),
                                column(u"razaosocial"_s, 250),
                                column(u"cnpj"_s, 100),
                                column(u"dtinicio"_s, 100),
                                column(u"dtcadastro"_s, 100),
                            });

    addFieldLabel(u"Label5"_s, u"Razão Social"_s, 3, 49);
    edrazasocial = addFieldEdit(u"edrazasocial"_s, {3, 68, 753, fieldHeight}, u"razaosocial"_s);
    addFieldLabel(u"Label9"_s, u"Cnpj"_s, 762, 49);
    edcnpj = addFieldEdit(u"edcnpj"_s, {762, 68, 121, fieldHeight}, u"cnpj"_s);
    addFieldLabel(u"Label11"_s, u"Dt. Início"_s, 3, 95);
    eddtinicio = new DbDateEdit(GroupBox2);
    eddtinicio->setObjectName(u"eddtinicio"_s);
    eddtinicio->setGeometry(3, 114, 100, fieldHeight);
    eddtinicio->setField(dsEmpresa, u"dtinicio"_s);

    setRegisterTabOrder({edrazasocial, edcnpj, eddtinicio});
}

void Tfrmcadempresa::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro da Empresa"_s);
}

void Tfrmcadempresa::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    // Runs after the base has appended the row and stamped dtcadastro, so it fills dtinicio on
    // that new row.
    dm->qEmpresadtinicio->setAsDate(QDate::currentDate());
}

void Tfrmcadempresa::btsalvarClick()
{
    // Read before GravarRegistro, which posts, closes and reopens the dataset, so afterwards the
    // state no longer tells an edit from an insert. After Editar the state is Edit and the edited
    // message shows; after Novo the inserted one does.
    const bool alteracao = dm->qEmpresa->state() == Dataset::State::Edit;
    GravarRegistro(alteracao ? u"Dados editados com sucesso!"_s
                             : u"Dados inseridos com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}
