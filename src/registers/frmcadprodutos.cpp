/*
 * Builds the product register on the shared template over the data module's qProduto, with the
 * product's name as its only entry of its own. Novo puts the cursor in the name, and Salvar
 * refuses a blank name before writing the row.
 */
#include "frmcadprodutos.h"

#include "dbedit.h"
#include "guardedhandler.h"
#include "tdm.h"

#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The filter bar offers the register's status words; it filters nothing here.
const QStringList filterStatusItems{u"ATIVO"_s, u"INATIVO"_s};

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
    // Only the status list is given; every other filter bar setting keeps the default of
    // FilterBarSetup.
    configureFilterBar({.statusItems = filterStatusItems});
    dsProduto = bindDataset(u"dsProduto"_s, dm->qProduto, u"idproduto"_s,
                            {
                                column(u"idproduto"_s),
                                column(u"nome"_s, 350),
                                column(u"status"_s, 100),
                                column(u"dtcadastro"_s, 100),
                            });
    Label2 = addFieldLabel(u"Label2"_s, u"Nome do Produto"_s, 3, 49);
    // Bound to `nome`, the edit takes at most the column's 20 characters.
    ednomeproduto = addFieldEdit(u"ednomeproduto"_s, {3, 68, 880, fieldHeight}, u"nome"_s);
    setRegisterTabOrder({ednomeproduto});
}

void Tfrmcadprodutos::FormShow()
{
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Produtos"_s);
}

void Tfrmcadprodutos::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    ednomeproduto->setFocus();
}

void Tfrmcadprodutos::btsalvarClick()
{
    // CampoVazio shows the message and focuses the edit. Returning here skips both the write and
    // the return to the search tab, so the row stays pending.
    if (CampoVazio(ednomeproduto, u"Campo nome está em branco!"_s))
        return;
    GravarRegistro(u"Informações inseridas com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}
