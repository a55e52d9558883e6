/*
 * A hand-built client register window on Tfrmtelabase. buildControls binds the data module's
 * qClientes to the grid columns by key "idcliente", places labels and field-bound edits and sets
 * the entry tab order; the constructor then runs FormCreate guarded, once the controls exist.
 * Saving checks the name first, then writes the row and hands on to the base handler.
 */
#include "frmcadcliente.h"

#include "dbcombobox.h"
#include "dbedit.h"
#include "guardedhandler.h"
#include "tdm.h"

#include <QGroupBox>

using namespace Qt::StringLiterals;

namespace {

// The choices of the "tipopessoa" combo box.
const QStringList tiposPessoa{u"PESSOA FÍSICA"_s, u"PESSOA JURÍDICA"_s};
// The height, in pixels, of every edit and combo box.
constexpr int fieldHeight = 21;
} // namespace

Tfrmcadcliente::Tfrmcadcliente(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadcliente"_s);
    buildControls();
    // After buildControls, so FormCreate finds every control; guarded, so its error shows the
    // error dialog instead of leaving the constructor.
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadcliente::buildControls()
{
    // The idcliente column is given no width; the other widths are in pixels.
    dsCadCliente = bindDataset(u"dsCadCliente"_s, dm->qClientes, u"idcliente"_s,
                               {
                                   column(u"idcliente"_s),
                                   column(u"status"_s, 100),
                                   column(u"tipopessoa"_s, 100),
                                   column(u"clicodigo"_s, 80),
                                   column(u"clinome"_s, 350),
                                   column(u"cpfcnpj"_s, 100),
                                   column(u"dtcadastro"_s, 100),
                               });
    useLightRegisterTab();

    addFieldLabel(u"Label10"_s, u"Tipo Pessoa"_s, 3, 49);
    edtipopessoa = addFieldComboBox(u"edtipopessoa"_s, {3, 68, 206, fieldHeight}, u"tipopessoa"_s,
                                    tiposPessoa);
    useEntryBackground(edtipopessoa);

    // Each edit gets the entry background, like the combo box.
    const auto addEdit = [this](const QString &name, const QRect &geometry,
                                const QString &fieldName) {
        DbEdit *edit = addFieldEdit(name, geometry, fieldName);
        useEntryBackground(edit);
        return edit;
    };
    addFieldLabel(u"Label9"_s, u"CPF / CNPJ"_s, 3, 95);
    edcpfcnpj = addEdit(u"edcpfcnpj"_s, {3, 114, 206, fieldHeight}, u"cpfcnpj"_s);
    addFieldLabel(u"Label2"_s, u"Cód. Cliente"_s, 215, 95);
    edcodcliente = addEdit(u"edcodcliente"_s, {215, 114, 100, fieldHeight}, u"clicodigo"_s);
    addFieldLabel(u"Label11"_s, u"Fone"_s, 321, 95);
    edfonecliente = addEdit(u"edfonecliente"_s, {321, 114, 115, fieldHeight}, u"fone"_s);
    addFieldLabel(u"Label5"_s, u"Nome Cliente"_s, 3, 141);
    ednomecliente = addEdit(u"ednomecliente"_s, {3, 160, 880, fieldHeight}, u"clinome"_s);

    // Tab order follows the layout, top row first, left to right.
    setRegisterTabOrder({edtipopessoa, edcpfcnpj, edcodcliente, edfonecliente, ednomecliente});
}

void Tfrmcadcliente::FormShow()
{
    Tfrmtelabase::FormShow();
    // After the base handler, so this title replaces any title set there.
    setWindowTitle(u"Ordivane | Cadastro de Clientes"_s);
}

void Tfrmcadcliente::btsalvarClick()
{
    // An empty client name stops the save before anything is written.
    if (CampoVazio(ednomecliente, u"Campo nome do cliente em branco!"_s))
        return;
    // The row is written before the base handler runs.
    GravarRegistro(u"Dados inseridos com sucesso!"_s);
    Tfrmtelabase::btsalvarClick();
}

// Drops the row being entered without a question, then closes.
void Tfrmcadcliente::btfecharClick()
{
    // The button's handler runs directly: a click is lost on a disabled button.
    btcancelarClick();
    // The base close runs only after the entered row has been cancelled.
    Tfrmtelabase::btfecharClick();
}
