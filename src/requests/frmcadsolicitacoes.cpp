/*
 * The request register screen. It is built on the register template in order: the filter bar and
 * grid are bound to qSolicitacoes, the register tab's controls are bound through that same data
 * source, and the grid's popup menu repeats the footer actions. "Novo" stamps the opening, and
 * "Editar" stamps the conclusion when the request has no solution. "Salvar" then requires a
 * description, and the solution text alone decides whether the status becomes "ENCERRADA". The
 * lists filter either by status, at each change of the status box, or by the registration date
 * range, at "Pesquisar". The predicted hours are recomputed from the four prediction editors
 * whenever one of them is edited.
 */
#include "frmcadsolicitacoes.h"

#include "datasource.h"
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "dbtimeedit.h"
#include "frmhistorico.h"
#include "gridmenu.h"
#include "guardedhandler.h"
#include "messages.h"
#include "preparedquery.h"
#include "reportprinting.h"
#include "reportsettings.h"
#include "session.h"
#include "statuscolours.h"
#include "tdm.h"
#include "tutil.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize clientSize(1194, 571);
// The status and date filters stand at the right of the wider filter bar.
constexpr int filterLeft = 781;
constexpr int controlHeight = 24; // of the register tab's edits and boxes here
constexpr int labelAbove = 19;    // a label's top above its control's

const QStringList statusItems{u"ABERTA"_s, u"ENCERRADA"_s, u"CANCELADA"_s};
const QStringList tiposSolicitacao{u"SUPORTE"_s, u"FINANCEIRO"_s, u"COMERCIAL"_s};
// The only word the closing writes: a request with a solution is closed.
const QString encerrada = u"ENCERRADA"_s;

const QString mensagemSalva = u"Informações registrada com sucesso!"_s;
const QString mensagemEncerrada = u"Solicitação encerrada com sucesso!"_s;

} // namespace

// The join on one line, as the list's filters send it. Made on first use: the join is a
// constant of another file, whose initialisation may come later than a constant's here.
const QStringList &Tfrmcadsolicitacoes::sqlFiltroStatus()
{
    // Built once and returned by reference to every caller. Only the where clause differs from
    // sqlFiltroData's.
    static const QStringList sql{Tdm::sqlSolicitacoes.join(u' ') +
                                 u" where sol.status = :status "_s};
    return sql;
}

const QStringList &Tfrmcadsolicitacoes::sqlFiltroData()
{
    static const QStringList sql{Tdm::sqlSolicitacoes.join(u' ') +
                                 u" where sol.dtcadastro between :dtinicial and :dtfinal"_s};
    return sql;
}

Tfrmcadsolicitacoes::Tfrmcadsolicitacoes(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadsolicitacoes"_s);
    setFixedSize(clientSize);
    setWindowTitle(QString());
    // The search tab must be built first: bindDataset() there sets `dsSolicitacao`, which every
    // control of the register tab is bound through.
    buildSearchTab();
    buildRegisterTab();
    buildPopupMenu();
    connectHandler(btimprimir, &QPushButton::clicked, this, &Tfrmcadsolicitacoes::btimprimirClick);
    // Runs last, once every control is bound, so opening the dataset fills them.
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadsolicitacoes::buildSearchTab()
{
    // The code and description searches are hidden, and the status filter, date filters and search
    // button are moved, keeping their spacing, so the status filter starts at x 781.
    configureFilterBar({.showCodeAndDescription = false, .statusAndDatesLeft = filterLeft});
    // Each typed character filters by the text as typed: no word is completed, so "AB" lists
    // no request.
    edlocfiltrostatus->setCompleter(nullptr);
    // Fires at every change of the box's text, typed or chosen, so each keystroke reruns the list
    // query.
    connectHandler(edlocfiltrostatus, &QComboBox::currentTextChanged, this,
                   &Tfrmcadsolicitacoes::edlocfiltrostatusChange);

    // The hidden columns are in the grid's column list but not shown.
    dsSolicitacao = bindDataset(u"dsSolicitacao"_s, dm->qSolicitacoes, u"idsolicitacao"_s,
                                {
                                    column(u"idsolicitacao"_s),
                                    column(u"status"_s, 100),
                                    column(u"nomecliente"_s, 250),
                                    column(u"nomeproduto"_s, 250),
                                    column(u"nometecnico"_s, 250),
                                    column(u"tipo"_s, 100),
                                    column(u"idcliente"_s).hidden(),
                                    column(u"idproduto"_s).hidden(),
                                    column(u"idtecnico"_s).hidden(),
                                    column(u"dtcadastro"_s, 100),
                                    column(u"dtinicial"_s, 100),
                                    column(u"hrinicial"_s, 100),
                                    column(u"dtconclusao"_s, 100),
                                    column(u"hrconclusao"_s, 100),
                                    column(u"solicitacao"_s).hidden(),
                                    column(u"solucao"_s).hidden(),
                                });
    // Called for each cell with the cell's row, so every cell of a row gets that row's status
    // colours.
    DBGrid1->setCellPainter([this](int row, const Field *field, CellColors &colors) {
        DBGrid1DrawColumnCell(row, field, colors);
    });
}

void Tfrmcadsolicitacoes::buildRegisterTab()
{
    // Lookup sources for the client, technician and product boxes. They are owned by the screen
    // and read the data module's shared queries.
    dsCientesSol = new DataSource(dm->qClientes, this);
    dsCientesSol->setObjectName(u"dsCientesSol"_s);
    dsTecnicoSol = new DataSource(dm->qTecnico, this);
    dsTecnicoSol->setObjectName(u"dsTecnicoSol"_s);
    dsProdutoSol = new DataSource(dm->qProduto, this);
    dsProdutoSol->setObjectName(u"dsProdutoSol"_s);

    useLightRegisterTab();
    edcodigo->setGeometry(3, 22, 100, controlHeight);
    eddtcadastro->setGeometry(109, 22, 100, controlHeight);
    edstatus->setGeometry(215, 22, 150, controlHeight);
    // The register's status box offers its own three words. The filter bar's list is left as the
    // template has it, since configureFilterBar() was given no items.
    edstatus->clear();
    edstatus->addItems(statusItems);

    // A control of the register tab under its label, bound to `fieldName`.
    const auto place = [this](auto *control, const QString &name, const QString &labelName,
                              const QString &label, const QRect &geometry,
                              const QString &fieldName) {
        control->setObjectName(name);
        control->setGeometry(geometry);
        control->setField(dsSolicitacao, fieldName);
        // `labelAbove` places the label 19 pixels over its control. For example, a control at top
        // 71 gets its label at 52.
        addFieldLabel(labelName, label, geometry.left(), geometry.top() - labelAbove);
        return control;
    };
    const auto lookup = [&](const QString &name, const QString &labelName, const QString &label,
                            const QRect &geometry, const QString &fieldName, DataSource *list,
                            const QString &listField) {
        auto *control =
            place(new DbLookupComboBox(GroupBox2), name, labelName, label, geometry, fieldName);
        // The box is bound to `fieldName` of the request and is given that field name along with
        // `listField`, the list column it shows.
        control->setListSource(list, fieldName, listField);
        return control;
    };
    const auto dateEditor = [&](const QString &name, const QString &labelName, const QString &label,
                                int left, const QString &fieldName) {
        return place(new DbDateEdit(GroupBox2), name, labelName, label,
                     {left, 169, 100, controlHeight}, fieldName);
    };
    const auto timeEditor = [&](const QString &name, const QString &labelName, const QString &label,
                                int left, const QString &fieldName) {
        return place(new DbTimeEdit(GroupBox2), name, labelName, label,
                     {left, 169, 100, controlHeight}, fieldName);
    };

    ednomecliente = lookup(u"ednomecliente"_s, u"Label2"_s, u"Selecione o Cliente"_s,
                           {3, 71, 587, controlHeight}, u"idcliente"_s, dsCientesSol, u"clinome"_s);
    ednometecnico = lookup(u"ednometecnico"_s, u"Label5"_s, u"Selecione o Técnico"_s,
                           {596, 71, 587, controlHeight}, u"idtecnico"_s, dsTecnicoSol, u"nome"_s);
    ednomeproduto = lookup(u"ednomeproduto"_s, u"Label9"_s, u"Selecione o Produto"_s,
                           {3, 120, 587, controlHeight}, u"idproduto"_s, dsProdutoSol, u"nome"_s);
    // addFieldComboBox() places no label, so the label is added on the next line at the same left
    // edge, at 120 − 19 = 101.
    edtiposolicitacao = addFieldComboBox(u"edtiposolicitacao"_s, {596, 120, 587, controlHeight},
                                         u"tipo"_s, tiposSolicitacao);
    addFieldLabel(u"Label10"_s, u"Tipo Solicitação"_s, 596, 120 - labelAbove);
    eddtabertura =
        dateEditor(u"eddtabertura"_s, u"Label11"_s, u"Data Abertura"_s, 3, u"dtinicial"_s);
    edhrabertura =
        timeEditor(u"edhrabertura"_s, u"Label13"_s, u"Hora Abertura"_s, 109, u"hrinicial"_s);
    // The opening is stamped by "Novo" alone.
    eddtabertura->link().setReadOnly(true);
    // The opening date and time are stamped by "Novo" alone.
    edhrabertura->link().setReadOnly(true);
    eddtinicialprev = dateEditor(u"eddtinicialprev"_s, u"Label14"_s, u"Previsão Dt. Incial"_s, 215,
                                 u"prevdtinicial"_s);
    edhrinicialprev = timeEditor(u"edhrinicialprev"_s, u"Label15"_s, u"Previsão Hr. Inicial"_s, 321,
                                 u"prevhrinicial"_s);
    eddtfinalprev = dateEditor(u"eddtfinalprev"_s, u"Label16"_s, u"Previsão Dt. Final"_s, 596,
                               u"prevdtfinal"_s);
    edhrfinalprev = timeEditor(u"edhrfinalprev"_s, u"Label17"_s, u"Previsão Hr. Final"_s, 702,
                               u"prevhrfinal"_s);
    eddtconclusao =
        dateEditor(u"eddtconclusao"_s, u"Label18"_s, u"Data Conclusão"_s, 808, u"dtconclusao"_s);
    edhrconslusao =
        timeEditor(u"edhrconslusao"_s, u"Label19"_s, u"Horário Conclusão"_s, 914, u"hrconclusao"_s);
    edTempoPrevisao = place(new DbNumberEdit(GroupBox2), u"edTempoPrevisao"_s, u"Label20"_s,
                            u"Tempo Horas"_s, {1020, 169, 100, controlHeight}, u"tempoprevisao"_s);
    eddescricaosolicitacao = place(new DbMemo(GroupBox2), u"eddescricaosolicitacao"_s, u"Label21"_s,
                                   u"Solicitação"_s, {3, 218, 587, 215}, u"solicitacao"_s);
    eddescricaosolucao = place(new DbMemo(GroupBox2), u"eddescricaosolucao"_s, u"Label22"_s,
                               u"Solução"_s, {596, 218, 587, 215}, u"solucao"_s);

    // These controls get the larger field font. The two memos are not in this list and keep the
    // window font.
    const QList<QWidget *> fields{ednomecliente,  ednometecnico, ednomeproduto,   edtiposolicitacao,
                                  eddtabertura,   edhrabertura,  eddtinicialprev, edhrinicialprev,
                                  eddtfinalprev,  edhrfinalprev, eddtconclusao,   edhrconslusao,
                                  edTempoPrevisao};
    useFieldFont(QList<QWidget *>{edcodigo, eddtcadastro, edstatus} + fields);
    // Only the fields the user fills in are painted. The stamped opening and conclusion editors,
    // and the request memo, keep their own colours.
    for (QWidget *control : QList<QWidget *>{
             ednomecliente, ednometecnico, ednomeproduto, edtiposolicitacao, eddtinicialprev,
             edhrinicialprev, eddtfinalprev, edhrfinalprev, edTempoPrevisao, eddescricaosolucao})
        useEntryBackground(control);
    // The tab order continues from the status box through these fields, ends with the request memo
    // and then the solution memo, and then goes on to the footer buttons.
    setRegisterTabOrder(fields + QList<QWidget *>{eddescricaosolicitacao, eddescricaosolucao});

    // The predicted hours follow every change of the prediction, and only that: hours the
    // user types after it are kept.
    for (FieldLink *prediction : {&eddtinicialprev->link(), &edhrinicialprev->link(),
                                  &eddtfinalprev->link(), &edhrfinalprev->link()})
        connectHandler(prediction, &FieldLink::edited, this,
                       &Tfrmcadsolicitacoes::CalcularTempoPrevisao);
}

void Tfrmcadsolicitacoes::buildPopupMenu()
{
    // Each item calls the same handler as its footer button, so the menu and the buttons share one
    // set of checks.
    QMenu *menu = PMenuSolicitacoes = GridMenu::create(this, u"PMenuSolicitacoes"_s, DBGrid1);
    NovaSolicitao1 = GridMenu::addItem(menu, u"NovaSolicitao1"_s, u"Nova Solicitação"_s, this,
                                       &Tfrmcadsolicitacoes::NovaSolicitao1Click);
    EditarSolicitao1 = GridMenu::addItem(menu, u"EditarSolicitao1"_s, u"Editar Solicitação"_s, this,
                                         &Tfrmcadsolicitacoes::EditarSolicitao1Click);
    N1 = GridMenu::addSeparator(menu, u"N1"_s);
    VisualizarSolicitao1 =
        GridMenu::addItem(menu, u"VisualizarSolicitao1"_s, u"Visualizar Solicitação"_s, this,
                          &Tfrmcadsolicitacoes::VisualizarSolicitao1Click);
    EncerrarSolicitao1 = GridMenu::addItem(menu, u"EncerrarSolicitao1"_s, u"Encerrar Solicitação"_s,
                                           this, &Tfrmcadsolicitacoes::EncerrarSolicitao1Click);
    ImprimirSolicitao1 = GridMenu::addSeparator(menu, u"ImprimirSolicitao1"_s);
    ImprimirSolicitao2 = GridMenu::addItem(menu, u"ImprimirSolicitao2"_s, u"Imprimir Solicitação"_s,
                                           this, &Tfrmcadsolicitacoes::ImprimirSolicitao2Click);
    N2 = GridMenu::addSeparator(menu, u"N2"_s);
    HistoricoSolicitacao1 = GridMenu::addItem(menu, u"HistoricoSolicitacao1"_s, u"Histórico"_s,
                                              this, &Tfrmcadsolicitacoes::HistoricoSolicitacao1Click);
}

void Tfrmcadsolicitacoes::FormShow()
{
    // The template's show runs first, since each screen's overrides call the template's version
    // first for show.
    Tfrmtelabase::FormShow();
    setWindowTitle(u"Ordivane | Cadastro de Solicitações"_s);
    // Both date filters start on today, so a search without changes lists the requests registered
    // today.
    edlocdtatainicial->setDate(QDate::currentDate());
    edlocdatafinal->setDate(QDate::currentDate());
    // An open lookup list is left as it is and keeps its rows and current row.
    if (!dm->qProduto->isActive())
        dm->qProduto->open();
    if (!dm->qClientes->isActive())
        dm->qClientes->open();
    // The action plan screen narrows qTecnico to one task's technician; the lookup offers
    // every technician.
    dm->ListarTodosTecnicos();
    // Permissions are applied last, after the template's show.
    PermissaoUsuario();
}

void Tfrmcadsolicitacoes::PermissaoUsuario()
{
    // Only an administrator may delete requests.
    PermitirExclusao(isAdministrador());
}

void Tfrmcadsolicitacoes::btnovoClick()
{
    // The template appends the new row first, so the stamps below go into that row.
    Tfrmtelabase::btnovoClick();
    dm->qSolicitacoesdtinicial->setAsDate(QDate::currentDate());
    // The time is read once, so the opening and conclusion times of a new request are equal.
    const QTime agora = QTime::currentTime();
    dm->qSolicitacoeshrconclusao->setAsTime(agora);
    dm->qSolicitacoeshrinicial->setAsTime(agora);
}

void Tfrmcadsolicitacoes::bteditarClick()
{
    // Checked before the template's edit, so an empty list never enters edit mode.
    if (dm->qSolicitacoes->isEmpty()) {
        Messages::showInformation(u"Não existem dados para edição!"_s, this);
        return;
    }
    Tfrmtelabase::bteditarClick();
    // Any edit of a request without a solution may be its closing: the conclusion is
    // stamped now, and the user types the solution.
    if (eddescricaosolucao->toPlainText().isEmpty()) {
        dm->qSolicitacoeshrconclusao->setAsTime(QTime::currentTime());
        dm->qSolicitacoesdtconclusao->setAsDate(QDate::currentDate());
        eddescricaosolucao->setFocus();
    }
}

void Tfrmcadsolicitacoes::btsalvarClick()
{
    // An empty description stops the save before anything is written, and the template's save does
    // not run.
    if (CampoVazio(eddescricaosolicitacao, u"Faça a descrição de sua solucitação!"_s))
        return;
    // The solution alone decides: a request saved with one is closed.
    const QString solucao = eddescricaosolucao->toPlainText();
    // For example, with the box on "CANCELADA" and no solution, the request is saved as
    // "CANCELADA". With any solution text, it is saved as "ENCERRADA" whatever the box shows.
    if (solucao.isEmpty()) {
        GravarSolicitacao(edstatus->currentText(), mensagemSalva);
    } else {
        // The memo's text is written into the field before the post.
        dm->qSolicitacoessolucao->setAsString(solucao);
        GravarSolicitacao(encerrada, mensagemEncerrada);
    }
    // The template's save runs last, after the row has been posted and the list read again.
    Tfrmtelabase::btsalvarClick();
}

void Tfrmcadsolicitacoes::GravarSolicitacao(const QString &status, const QString &mensagem)
{
    Dataset *qSolicitacoes = dm->qSolicitacoes;
    // The status is set before the post, so it is stored with the row.
    dm->qSolicitacoesstatus->setAsString(status);
    // The hours were computed at the last change of the prediction (also of an editor the
    // focus is still in: the post has it take its typed text first); hours typed since stand.
    qSolicitacoes->post();
    // The number is read after the post. "\r\n" puts it on a line of its own.
    Messages::showInformation(
        mensagem + u"\r\nNrº.: "_s + dm->qSolicitacoesidsolicitacao->asString(), this);
    // Closing and reopening the query reads the list again, so the grid shows the stored row.
    qSolicitacoes->close();
    qSolicitacoes->open();
}

// The request report reads qSolicitacoes through frxSolicitacoes as the screen leaves it: its
// filter, its current row, a pending row not posted.
void Tfrmcadsolicitacoes::btimprimirClick()
{
    // The settings are loaded at each print, so a template path changed in the settings file takes
    // effect without reopening the screen.
    printReport(*dm, ReportTemplateSettings::load().requestTemplate, this);
}

void Tfrmcadsolicitacoes::btpesquisarClick()
{
    // Both ends of the range are included by the SQL between. This query has no status clause, so
    // a status chosen in the filter bar does not narrow it.
    abrirConsulta(
        dm->qSolicitacoes, sqlFiltroData(),
        {{u"dtinicial"_s, edlocdtatainicial->date()}, {u"dtfinal"_s, edlocdatafinal->date()}});
}

void Tfrmcadsolicitacoes::NovaSolicitao1Click()
{
    // Runs this screen's override, not only the template's, so the opening stamps are written.
    btnovoClick();
}

void Tfrmcadsolicitacoes::EditarSolicitao1Click()
{
    bteditarClick();
}

void Tfrmcadsolicitacoes::VisualizarSolicitao1Click()
{
    // Only switches tabs: the current row is shown without entering edit mode.
    tbprincipal->setCurrentWidget(tbcadastro);
}

void Tfrmcadsolicitacoes::EncerrarSolicitao1Click()
{
    // Closing a request is an edit: the conclusion is stamped if the request has no solution, and
    // saving with a solution sets "ENCERRADA".
    bteditarClick();
}

void Tfrmcadsolicitacoes::ImprimirSolicitao2Click()
{
    // The footer's "Imprimir" has no such check; only this menu item does.
    if (dm->qSolicitacoes->isEmpty()) {
        Messages::showInformation(u"Sem dados para impressão!"_s, this);
        return;
    }
    btimprimirClick();
}

// Who opened, changed and closed the current request, and when.
void Tfrmcadsolicitacoes::HistoricoSolicitacao1Click()
{
    // A new row that has not been posted has a null key, so its history is not requested.
    if (dm->qSolicitacoes->isEmpty() || dm->qSolicitacoesidsolicitacao->isNull()) {
        Messages::showInformation(u"Não existem dados para visualizar!"_s, this);
        return;
    }
    Tfrmhistorico::MostrarHistorico(u"solicitacoes"_s, dm->qSolicitacoesidsolicitacao->asInteger(),
                                    this);
}

void Tfrmcadsolicitacoes::edlocfiltrostatusChange()
{
    const QString status = edlocfiltrostatus->currentText();
    // An empty status lists every request. Otherwise the filter matches the exact text: with no
    // completer, typing "ABERTA" runs a query at "A", "AB", and so on, and only the full word
    // matches.
    if (status.isEmpty())
        abrirConsulta(dm->qSolicitacoes, Tdm::sqlSolicitacoes);
    else
        abrirConsulta(dm->qSolicitacoes, sqlFiltroStatus(), {{u"status"_s, status}});
}

void Tfrmcadsolicitacoes::DBGrid1DrawColumnCell(int row, const Field *, CellColors &colors)
{
    // The status is read at the painted row, not at the dataset's current row, so each row is
    // coloured by its own status.
    coresStatus().paint(dm->qSolicitacoesstatus->asStringAt(row), colors);
}

void Tfrmcadsolicitacoes::CalcularTempoPrevisao()
{
    // Without any prediction there are no hours to predict.
    if (eddtinicialprev->isNull() && edhrinicialprev->isNull() && eddtfinalprev->isNull() &&
        edhrfinalprev->isNull()) {
        // Clearing the field, rather than leaving it, removes hours computed from an earlier
        // prediction.
        dm->qSolicitacoestempoprevisao->clear();
        return;
    }
    // With both predicted dates the prediction may span days; without, the times of day.
    const bool comDatas = !eddtinicialprev->isNull() && !eddtfinalprev->isNull();
    const auto momento = [comDatas](const DbDateEdit *data, const DbTimeEdit *hora) {
        // A null time editor gives a null QTime rather than a time read from an empty editor.
        return TUtil::DataHora(comDatas ? data->date() : QDate(),
                               hora->isNull() ? QTime() : hora->time());
    };
    // The editors are read rather than the fields, so the value just typed is the one used.
    dm->qSolicitacoestempoprevisao->setAsFloat(TUtil::DiferencaEntreHoras(
        momento(eddtinicialprev, edhrinicialprev), momento(eddtfinalprev, edhrfinalprev)));
}
