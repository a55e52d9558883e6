#include "frmcadtecnicos.h"

#include "dbcombobox.h"
#include "dbedit.h"
#include "guardedhandler.h"
#include "tdm.h"

#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QStringList setores{u"SUPORTE"_s, u"FINANCEIRO"_s, u"ADMINISTRATIVO"_s};

} // namespace

Tfrmcadtecnicos::Tfrmcadtecnicos(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadtecnicos"_s);
    buildControls();
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadtecnicos::buildControls()
{
    dsTecnico = bindDataset(u"dsTecnico"_s, dm->qTecnico, u"idtecnico"_s,
                            {
                                column(u"idtecnico"_s),
                                column(u"status"_s, 100),
                                column(u"nome"_s, 350),
                                column(u"setor"_s, 100),
                                column(u"dtcadastro"_s, 100),
                            });
    Label2 = addFieldLabel(u"Label2"_s, u"Nome do Técnico"_s, 3, 49);
    eddnometecnico = addFieldEdit(u"eddnometecnico"_s, {3, 68, 780, fieldHeight}, u"nome"_s);
    Label5 = addFieldLabel(u"Label5"_s, u"Setor"_s, 3, 95);
    edsetor = addFieldComboBox(u"edsetor"_s, {3, 114, 206, fieldHeight}, u"setor"_s, setores);
    setRegisterTabOrder({eddnometecnico, edsetor});
}

// The action plan screen narrows qTecnico to one task's technician; the register lists
// every technician, so it gives the dataset its own selection back first. A dataset that
// already holds it is used as it is, with its current row and pending row.
void Tfrmcadtecnicos::FormCreate()
{
    dm->ListarTodosTecnicos();
    Tfrmtelabase::FormCreate();
}

void Tfrmcadtecnicos::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Técnicos"_s);
}

void Tfrmcadtecnicos::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    eddnometecnico->setFocus();
}

void Tfrmcadtecnicos::btsalvarClick()
{
    if (CampoVazio(eddnometecnico, u"Campo nome está em branco!"_s) ||
        CampoVazio(edsetor, u"Selecione um setor!"_s))
        return;
    GravarRegistro(u"Informações inseridas com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}
