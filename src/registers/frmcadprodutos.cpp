#include "frmcadprodutos.h"

#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "guardedhandler.h"
#include "messages.h"
#include "tdm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The filter bar offers the register's status words; it filters nothing here.
const QStringList filterStatusItems{u"ATIVO"_s, u"INATIVO"_s};
constexpr int fieldHeight = 21;

} // namespace

Tfrmcadprodutos::Tfrmcadprodutos(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadprodutos"_s);
    buildControls();
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadprodutos::buildControls()
{
    edlocfiltrostatus->clear();
    edlocfiltrostatus->addItems(filterStatusItems);
    edlocfiltrostatus->setCurrentIndex(-1);

    dsProduto = new DataSource(dm->qProduto, this);
    dsProduto->setObjectName(u"dsProduto"_s);
    DBGrid1->setColumns({
        {u"idproduto"_s, {}, 0, true, true},
        {u"nome"_s, {}, 350, true, true},
        {u"status"_s, {}, 100, true, true},
        {u"dtcadastro"_s, {}, 100, true, true},
    });
    DBGrid1->setDataSource(dsProduto);

    bindTemplateFields(dsProduto, u"idproduto"_s);
    Label2 = addFieldLabel(u"Label2"_s, u"Nome do Produto"_s, 3, 49);
    // Bound to `nome`, the edit takes at most the column's 20 characters.
    ednomeproduto =
        addFieldEdit(u"ednomeproduto"_s, {3, 68, 880, fieldHeight}, dsProduto, u"nome"_s);

    connectHandler(btexcluir, &QPushButton::clicked, this, &Tfrmcadprodutos::btexcluirClick);
}

void Tfrmcadprodutos::FormCreate()
{
    if (!dm->qProduto->isActive())
        dm->qProduto->open();
}

void Tfrmcadprodutos::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Produtos"_s);
}

void Tfrmcadprodutos::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    IniciarRegistro();
    ednomeproduto->setFocus();
}

void Tfrmcadprodutos::bteditarClick()
{
    Tfrmtelabase::bteditarClick();
    dm->qProduto->edit();
}

void Tfrmcadprodutos::btsalvarClick()
{
    if (ednomeproduto->text().isEmpty()) {
        Messages::showInformation(u"Campo nome está em branco!"_s, this);
        ednomeproduto->setFocus();
        return;
    }
    GravarRegistro(u"Informações inseridas com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}

void Tfrmcadprodutos::btcancelarClick()
{
    Tfrmtelabase::btcancelarClick();
    dm->qProduto->cancel();
}

void Tfrmcadprodutos::btexcluirClick()
{
    dm->qProduto->remove();
}
