#include "frmcadtecnicos.h"

#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "guardedhandler.h"
#include "messages.h"
#include "tdm.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QStringList setores{u"SUPORTE"_s, u"FINANCEIRO"_s, u"ADMINISTRATIVO"_s};
constexpr int fieldHeight = 21;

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
    dsTecnico = new DataSource(dm->qTecnico, this);
    dsTecnico->setObjectName(u"dsTecnico"_s);
    DBGrid1->setColumns({
        {u"idtecnico"_s, {}, 0, true, true},
        {u"status"_s, {}, 100, true, true},
        {u"nome"_s, {}, 350, true, true},
        {u"setor"_s, {}, 100, true, true},
        {u"dtcadastro"_s, {}, 100, true, true},
    });
    DBGrid1->setDataSource(dsTecnico);

    bindTemplateFields(dsTecnico, u"idtecnico"_s);
    Label2 = addFieldLabel(u"Label2"_s, u"Nome do Técnico"_s, 3, 49);
    eddnometecnico =
        addFieldEdit(u"eddnometecnico"_s, {3, 68, 780, fieldHeight}, dsTecnico, u"nome"_s);
    Label5 = addFieldLabel(u"Label5"_s, u"Setor"_s, 3, 95);
    edsetor =
        addFieldComboBox(u"edsetor"_s, {3, 114, 206, fieldHeight}, dsTecnico, u"setor"_s, setores);

    connectHandler(btexcluir, &QPushButton::clicked, this, &Tfrmcadtecnicos::btexcluirClick);
}

// The action plan screen narrows qTecnico to one task's technician; the register lists
// every technician, so it gives the dataset its own selection back first. A dataset that
// already holds it is used as it is, with its current row and pending row.
void Tfrmcadtecnicos::FormCreate()
{
    if (dm->qTecnico->sqlLines() != Tdm::sqlTecnico)
        dm->qTecnico->setSql(Tdm::sqlTecnico);
    if (!dm->qTecnico->isActive())
        dm->qTecnico->open();
}

void Tfrmcadtecnicos::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Técnicos"_s);
}

void Tfrmcadtecnicos::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    IniciarRegistro();
    eddnometecnico->setFocus();
}

void Tfrmcadtecnicos::bteditarClick()
{
    Tfrmtelabase::bteditarClick();
    dm->qTecnico->edit();
}

void Tfrmcadtecnicos::btsalvarClick()
{
    if (eddnometecnico->text().isEmpty()) {
        Messages::showInformation(u"Campo nome está em branco!"_s, this);
        eddnometecnico->setFocus();
        return;
    }
    if (edsetor->currentText().isEmpty()) {
        Messages::showInformation(u"Selecione um setor!"_s, this);
        edsetor->setFocus();
        return;
    }
    GravarRegistro(u"Informações inseridas com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}

void Tfrmcadtecnicos::btcancelarClick()
{
    Tfrmtelabase::btcancelarClick();
    dm->qTecnico->cancel();
}

void Tfrmcadtecnicos::btexcluirClick()
{
    dm->qTecnico->remove();
}
