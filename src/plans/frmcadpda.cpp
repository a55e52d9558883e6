#include "frmcadpda.h"

#include "atividadespendentes.h"
#include "coresstatus.h"
#include "datasource.h"
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "dblookupcombobox.h"
#include "focusexit.h"
#include "frmhistorico.h"
#include "gridmenu.h"
#include "guardedhandler.h"
#include "messages.h"
#include "namedchild.h"
#include "preparedquery.h"
#include "reportprinting.h"
#include "reportsettings.h"
#include "session.h"
#include "tdm.h"
#include "uppercaseinput.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize clientSize(1194, 571);
constexpr int editHeight = 24; // of the register tab's edits and boxes
constexpr int activityGridHeight = 269;

const QStringList statusTarefa{u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s, u"EM ANDAMENTO"_s};
const QStringList statusAtividade{u"NENHUM"_s, u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s};

const QStringList sqlPdaPorData{
    u"select * from pda where dtcadastro between :dtinicial and :dtfinal"_s};
// The status is a parameter: typed text never becomes SQL.
const QStringList sqlPdaPorStatus{u"select * from pda where status = :status"_s};
// Activities not attached yet are listed only on the workstation that added them.
const QStringList sqlItensNaoAnexados{u"select * from pdaitens where "_s +
                                      AtividadesPendentes::destaEstacao};
const QStringList sqlItensDaTarefa{u"select * from pdaitens where "_s +
                                   AtividadesPendentes::destaEstacao + u" or idpda = :idpda"_s};
const QStringList sqlTecnicoDaTarefa{u"select tec.* from tecnico tec"_s,
                                     u"where tec.idtecnico = :tecnico"_s};
const QStringList sqlTarefaImpressa{u"select * from pda where idpda = :idpda"_s};
const QStringList sqlItensImpressos{u"select * from pdaitens where idpda = :idpda "_s};

// The glyph of the activity row's buttons: a plus or a minus sign in one colour.
QIcon signGlyph(const QColor &colour, bool plus)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(2, 6, 12, 4, colour);
    if (plus)
        painter.fillRect(6, 2, 4, 12, colour);
    return QIcon(pixmap);
}

QToolButton *addSpeedButton(QWidget *parent, const QString &name, QPoint at, const QIcon &glyph)
{
    auto *button = addNamedChild<QToolButton>(parent, name, {at, QSize(25, 24)});
    button->setIcon(glyph);
    button->setAutoRaise(true);
    // Clicking it leaves the focus where it is: the description box is not left.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The key of the dataset's current row; none on an empty list or a new row not yet posted.
std::optional<int> chaveAtual(const Field *key)
{
    if (key->dataset()->isEmpty() || key->isNull())
        return std::nullopt;
    return key->asInteger();
}

} // namespace

Tfrmcadpda::Tfrmcadpda(QWidget *parent)
    : Tfrmtelabase(parent)
{
    setObjectName(u"frmcadpda"_s);
    setFixedSize(clientSize);
    configureFilterBar({.descriptionCaption = u"Digite o nome da descrição da Tarefa"_s,
                        .showCodeAndDescription = false,
                        .statusAndDatesLeft = 781});
    buildTaskControls();
    buildActivityControls();
    buildMenus();
    setRegisterTabOrder({edpdadtinicial, edpdatecnico, edpdadescricao, edpdaitensdescricao,
                         edpdaitensstatus, DBGrid2});
    connectHandler(edlocfiltrostatus, &QComboBox::currentTextChanged, this,
                   &Tfrmcadpda::edlocfiltrostatusChange);
    connectHandler(btimprimir, &QPushButton::clicked, this, &Tfrmcadpda::btimprimirClick);
    runGuarded([this] { FormCreate(); });
}

void Tfrmcadpda::buildTaskControls()
{
    dsPda = bindDataset(u"dsPda"_s, dm->qPda, u"idpda"_s,
                        {
                            column(u"idpda"_s),
                            column(u"idtecnico"_s).hidden(),
                            column(u"descricaopda"_s, 475),
                            column(u"status"_s, 100),
                            column(u"dtcadastro"_s, 100),
                            column(u"dtinicial"_s, 100),
                            column(u"hrinicial"_s, 100),
                            column(u"dtfinal"_s, 100),
                            column(u"hrfinal"_s, 100),
                        });
    DBGrid1->setCellPainter([this](int row, const Field *field, CellColors &colors) {
        DBGrid1DrawColumnCell(row, field, colors);
    });
    dsTecnicoPda = new DataSource(dm->qTecnico, this);
    dsTecnicoPda->setObjectName(u"dsTecnicoPda"_s);

    edstatus->clear();
    edstatus->addItems(statusTarefa);
    edcodigo->setGeometry(3, 22, 100, editHeight);
    eddtcadastro->setGeometry(109, 22, 100, editHeight);
    edstatus->setGeometry(215, 22, 150, editHeight);

    Label2 = addFieldLabel(u"Label2"_s, u"Data Inicial"_s, 3, 52);
    edpdadtinicial =
        addNamedChild<DbDateEdit>(GroupBox2, u"edpdadtinicial"_s, {3, 71, 100, editHeight});
    edpdadtinicial->setField(dsPda, u"dtinicial"_s);
    Label5 = addFieldLabel(u"Label5"_s, u"Selecione o Técnico"_s, 109, 52);
    edpdatecnico =
        addNamedChild<DbLookupComboBox>(GroupBox2, u"edpdatecnico"_s, {109, 71, 534, editHeight});
    edpdatecnico->setField(dsPda, u"idtecnico"_s);
    edpdatecnico->setListSource(dsTecnicoPda, u"idtecnico"_s, u"nome"_s);
    useEntryBackground(edpdatecnico);
    Label11 = addFieldLabel(u"Label11"_s, u" Nome do Plano de Ação do dia"_s, 649, 52);
    edpdadescricao =
        addFieldEdit(u"edpdadescricao"_s, {649, 71, 534, editHeight}, u"descricaopda"_s);
    useEntryBackground(edpdadescricao);
}

void Tfrmcadpda::buildActivityControls()
{
    GroupBox3 = addNamedChild<QGroupBox>(GroupBox2, u"GroupBox3"_s, {3, 101, 1180, 68});
    Label10 = addNamedLabel(GroupBox3, u"Label10"_s, u"Descrição da Atividade do Dia"_s, {3, 10});
    edpdaitensdescricao =
        addNamedChild<DbEdit>(GroupBox3, u"edpdaitensdescricao"_s, {3, 29, 981, editHeight});
    edpdaitensdescricao->setUpperCase(true);
    useEntryBackground(edpdaitensdescricao);
    // Leaving the description is a step of its own, also when the focus leaves it for the
    // status box right after a message.
    new FocusExit(edpdaitensdescricao, [this] { edpdaitensdescricaoExit(); });
    Label9 = addNamedLabel(GroupBox3, u"Label9"_s, u"Status"_s, {990, 10});
    edpdaitensstatus =
        addNamedChild<QComboBox>(GroupBox3, u"edpdaitensstatus"_s, {990, 29, 125, editHeight});
    edpdaitensstatus->setEditable(true);
    edpdaitensstatus->setInsertPolicy(QComboBox::NoInsert);
    edpdaitensstatus->addItems(statusAtividade);
    edpdaitensstatus->setCurrentIndex(-1);
    UpperCaseInput::apply(edpdaitensstatus, true);
    useEntryBackground(edpdaitensstatus);
    btaddpdaitens = addSpeedButton(GroupBox3, u"btaddpdaitens"_s, {1121, 29},
                                   signGlyph(QColor(0x00, 0x00, 0xFF), true));
    btdelpdaitens = addSpeedButton(GroupBox3, u"btdelpdaitens"_s, {1152, 29},
                                   signGlyph(QColor(0xFF, 0x00, 0x00), false));
    connectHandler(btaddpdaitens, &QToolButton::clicked, this, &Tfrmcadpda::btaddpdaitensClick);
    connectHandler(btdelpdaitens, &QToolButton::clicked, this, &Tfrmcadpda::btdelpdaitensClick);

    useFieldFont({edcodigo, eddtcadastro, edstatus, edpdadtinicial, edpdatecnico, edpdadescricao,
                  edpdaitensdescricao, edpdaitensstatus});

    dsPdaItens = new DataSource(dm->qPdaItens, this);
    dsPdaItens->setObjectName(u"dsPdaItens"_s);
    DBGrid2 = new DbGrid(GroupBox2);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->setColumns({
        column(u"idpdaitens"_s),
        column(u"idpda"_s).hidden(),
        column(u"descricao"_s, 590),
        column(u"status"_s, 100),
        column(u"dtinicial"_s, 100),
        column(u"hrinicial"_s, 100),
        column(u"hrfinal"_s, 100),
        column(u"dtfinal"_s, 100),
    });
    DBGrid2->setDataSource(dsPdaItens);
    DBGrid2->setCellPainter([this](int row, const Field *field, CellColors &colors) {
        DBGrid2DrawColumnCell(row, field, colors);
    });
    DBGrid2->setFixedSize(1182, activityGridHeight);
    // The activity grid sits at the bottom of the register tab, under the entry row.
    auto *bottom = new QVBoxLayout(GroupBox2);
    bottom->setContentsMargins(2, 0, 2, 2);
    bottom->addStretch(1);
    bottom->addWidget(DBGrid2);
}

void Tfrmcadpda::buildMenus()
{
    QMenu *tarefas = PMenuGridPda = GridMenu::create(this, u"PMenuGridPda"_s, DBGrid1);
    btNovatarefa1 = GridMenu::addItem(tarefas, u"btNovatarefa1"_s, u"Nova Tarefa"_s, this,
                                      &Tfrmcadpda::btNovatarefa1Click);
    btEditarTarefa1 = GridMenu::addItem(tarefas, u"btEditarTarefa1"_s, u"Editar Tarefa"_s, this,
                                        &Tfrmcadpda::btEditarTarefa1Click);
    N1 = GridMenu::addSeparator(tarefas, u"N1"_s);
    btEncerrarTarefa1 = GridMenu::addItem(tarefas, u"btEncerrarTarefa1"_s, u"Encerrar Tarefa"_s,
                                          this, &Tfrmcadpda::btEncerrarTarefa1Click);
    btVisualizar1 = GridMenu::addItem(tarefas, u"btVisualizar1"_s, u"Visualizar Tarefa"_s, this,
                                      &Tfrmcadpda::btVisualizar1Click);
    N2 = GridMenu::addSeparator(tarefas, u"N2"_s);
    btImprimirTarefa1 = GridMenu::addItem(tarefas, u"btImprimirTarefa1"_s, u"Imprimir Tarefa"_s,
                                          this, &Tfrmcadpda::btImprimirTarefa1Click);
    N3 = GridMenu::addSeparator(tarefas, u"N3"_s);
    btHistoricoTarefa1 = GridMenu::addItem(tarefas, u"btHistoricoTarefa1"_s, u"Histórico"_s, this,
                                           &Tfrmcadpda::btHistoricoTarefa1Click);
    AdicionarAtualizar(tarefas, DBGrid1);

    QMenu *atividades = PMenuGridPdaitens = GridMenu::create(this, u"PMenuGridPdaitens"_s, DBGrid2);
    btEncerrarAtividade =
        GridMenu::addItem(atividades, u"btEncerrarAtividade"_s, u"Encerrar Atividade"_s, this,
                          &Tfrmcadpda::btEncerrarAtividadeClick);
    btDeletarAtividade1 =
        GridMenu::addItem(atividades, u"btDeletarAtividade1"_s, u"Deletar Atividade"_s, this,
                          &Tfrmcadpda::btDeletarAtividade1Click);
    N4 = GridMenu::addSeparator(atividades, u"N4"_s);
    btHistoricoAtividade1 =
        GridMenu::addItem(atividades, u"btHistoricoAtividade1"_s, u"Histórico"_s, this,
                          &Tfrmcadpda::btHistoricoAtividade1Click);
    AdicionarAtualizar(atividades, DBGrid2);
    AtualizarComF5(DBGrid2);
}

// An open dataset keeps its query and rows: the screen shows what the last step left.
void Tfrmcadpda::FormCreate()
{
    Tfrmtelabase::FormCreate();
    if (!dm->qPdaItens->isActive())
        dm->qPdaItens->open();
}

void Tfrmcadpda::FormShow()
{
    Tfrmtelabase::FormShow();
    if (!dm->qTecnico->isActive())
        dm->qTecnico->open();
    edlocdtatainicial->setDate(QDate::currentDate());
    edlocdatafinal->setDate(QDate::currentDate());
    Permissaousuario();
    setWindowTitle(u"Ordivane | Cadastro de Plano Diário de Tarefas"_s);
}

// "Excluir" and the grid's Ctrl+Del, for administrators only.
void Tfrmcadpda::Permissaousuario()
{
    PermitirExclusao(isAdministrador());
}

void Tfrmcadpda::btnovoClick()
{
    Tfrmtelabase::btnovoClick();
    // Editing or viewing a task narrows the technician list to that task's technician; a new
    // task may be given any technician.
    dm->ListarTodosTecnicos();
    dm->qPdadtinicial->setAsDate(QDate::currentDate());
    edpdadescricao->setFocus();
    LimpaGridPdaiItens();
}

// Runs even while "Novo" is disabled, during a new task.
void Tfrmcadpda::btNovatarefa1Click()
{
    btnovoClick();
}

void Tfrmcadpda::LimpaGridPdaiItens()
{
    abrirConsulta(dm->qPdaItens, sqlItensNaoAnexados, AtividadesPendentes::estaEstacao());
}

void Tfrmcadpda::bteditarClick()
{
    if (!ExistemTarefas(u"Não possui dados para edição"_s))
        return;
    Tfrmtelabase::bteditarClick();
    BuscarIntesInseridos();
    BuscarTecnicoPda();
}

bool Tfrmcadpda::ExistemTarefas(const QString &mensagem)
{
    if (!dm->qPda->isEmpty())
        return true;
    Messages::showInformation(mensagem, this);
    return false;
}

bool Tfrmcadpda::TarefaEncerrada()
{
    if (dm->qPdastatus->asString() != statusEncerrada)
        return false;
    Messages::showInformation(u"Tarefa já encerrada!"_s, this);
    return true;
}

// "Editar" itself opens a closed task; only this item refuses one.
void Tfrmcadpda::btEditarTarefa1Click()
{
    if (TarefaEncerrada())
        return;
    bteditarClick();
}

void Tfrmcadpda::btVisualizar1Click()
{
    if (!ExistemTarefas(u"Não existem dados para visualizar!"_s))
        return;
    tbprincipal->setCurrentIndex(1);
    BuscarIntesInseridos();
    BuscarTecnicoPda();
}

void Tfrmcadpda::BuscarIntesInseridos()
{
    QVariantMap parametros = AtividadesPendentes::estaEstacao();
    parametros.insert(u"idpda"_s, dm->qPdaidpda->asInteger());
    abrirConsulta(dm->qPdaItens, sqlItensDaTarefa, parametros);
}

void Tfrmcadpda::BuscarTecnicoPda()
{
    abrirConsulta(dm->qTecnico, sqlTecnicoDaTarefa,
                  {{u"tecnico"_s, dm->qPdaidtecnico->asInteger()}});
}

void Tfrmcadpda::btsalvarClick()
{
    Dataset *qPda = dm->qPda;
    // A search or the status filter re-queries the list during "Novo" or "Editar", which ends
    // the entry: there is nothing left to save.
    if (!qPda->isEditing()) {
        Messages::showInformation(u"Não há tarefa em edição para salvar."_s, this);
        Tfrmtelabase::btsalvarClick();
        return;
    }
    if (CampoVazio(edpdadescricao, u" Campo Descrição está em branco!"_s))
        return;
    const bool novaTarefa = qPda->state() == Dataset::State::Insert;
    dm->qPdastatus->setAsString(edstatus->currentText());
    dm->qPdahrinicial->setAsTime(QTime::currentTime());
    // The task and its activities are stored together, or neither is; the key is the one
    // the server gave this row, not the table's highest (another workstation's task).
    qPda->post([](const RowChange &tarefa) {
        AtividadesPendentes::anexar(dm->conexao, tarefa.key.toInt());
    });
    Messages::showInformation(
        novaTarefa ? u"Tarefa gravada com sucesso!"_s : u"Tarefa editada com sucesso!"_s, this);
    qPda->refresh();
    dm->qPdaItens->close();
    dm->qPdaItens->open();
    Tfrmtelabase::btsalvarClick();
}

// Activities already added stay stored; those of a new task stay unattached.
void Tfrmcadpda::btcancelarClick()
{
    Tfrmtelabase::btcancelarClick();
    dm->qPdaItens->cancel();
}

void Tfrmcadpda::btaddpdaitensClick()
{
    if (CampoVazio(edpdaitensdescricao, u"Digite uma descrição para o campo atividade!"_s) ||
        CampoVazio(edpdaitensstatus, u"Selecione uma opção do campo status!"_s))
        return;
    InserirPdaitens();
    LimparCamposPdaItens();
    edpdaitensdescricao->setFocus();
}

// Stored at once, unattached: the next save of a task attaches it.
void Tfrmcadpda::InserirPdaitens()
{
    Dataset *qPdaItens = dm->qPdaItens;
    qPdaItens->insert();
    dm->qPdaItensdescricao->setAsString(edpdaitensdescricao->text());
    dm->qPdaItensstatus->setAsString(edpdaitensstatus->currentText());
    dm->qPdaItensidpda->setAsInteger(0);
    dm->qPdaItensdtinicial->setAsDate(QDate::currentDate());
    dm->qPdaItenshrinicial->setAsTime(QTime::currentTime());
    qPdaItens->post([](const RowChange &atividade) {
        AtividadesPendentes::registrar(dm->conexao, atividade.key);
    });
    Messages::showInformation(u"Atividade gravada com sucesso!"_s, this);
    qPdaItens->close();
    qPdaItens->open();
}

void Tfrmcadpda::LimparCamposPdaItens()
{
    edpdaitensdescricao->clear();
    edpdaitensstatus->setCurrentIndex(0);
}

void Tfrmcadpda::edpdaitensdescricaoExit()
{
    edpdaitensstatus->setCurrentIndex(1);
}

// At once, without a question, in every mode: an activity of the task shown, or one this
// workstation added and has not attached yet. Another workstation's activities and those of
// other tasks are not this screen's to delete.
void Tfrmcadpda::btdelpdaitensClick()
{
    Dataset *qPdaItens = dm->qPdaItens;
    if (!qPdaItens->isEmpty() && qPdaItens->state() != Dataset::State::Insert &&
        !AtividadeDaTarefaMostrada()) {
        Messages::showInformation(u"Esta atividade não pertence à tarefa em tela!"_s, this);
        return;
    }
    qPdaItens->remove();
}

bool Tfrmcadpda::AtividadeDaTarefaMostrada()
{
    const int idpda = dm->qPdaItensidpda->asInteger();
    if (idpda == 0)
        return AtividadesPendentes::pertenceAEstaEstacao(dm->conexao,
                                                         dm->qPdaItensidpdaitens->asInteger());
    return !dm->qPda->isEmpty() && idpda == dm->qPdaidpda->asInteger();
}

void Tfrmcadpda::btDeletarAtividade1Click()
{
    btdelpdaitensClick();
}

// Tasks registered between the two dates, both included.
void Tfrmcadpda::btpesquisarClick()
{
    abrirConsulta(
        dm->qPda, sqlPdaPorData,
        {{u"dtinicial"_s, edlocdtatainicial->date()}, {u"dtfinal"_s, edlocdatafinal->date()}});
}

// Tasks stored with exactly the typed word; no word lists every task.
void Tfrmcadpda::edlocfiltrostatusChange(const QString &text)
{
    if (text.isEmpty())
        abrirConsulta(dm->qPda, Tdm::sqlPda);
    else
        abrirConsulta(dm->qPda, sqlPdaPorStatus, {{u"status"_s, text}});
}

void Tfrmcadpda::DBGrid1DrawColumnCell(int row, const Field *, CellColors &colors)
{
    coresStatus().paint(dm->qPdastatus->asStringAt(row), colors);
}

void Tfrmcadpda::DBGrid2DrawColumnCell(int row, const Field *, CellColors &colors)
{
    coresAtividade().paint(dm->qPdaItensstatus->asStringAt(row), colors);
}

// The task report reads frxPda and frxPdaItens, so both lists are narrowed to the current
// task first (task 0 when the list is empty: no task, and the activities not yet attached)
// and stay so until the next search.
void Tfrmcadpda::btimprimirClick()
{
    const QString idpda = QString::number(dm->qPdaidpda->asInteger());
    abrirConsulta(dm->qPda, sqlTarefaImpressa, {{u"idpda"_s, idpda}});
    abrirConsulta(dm->qPdaItens, sqlItensImpressos, {{u"idpda"_s, idpda}});
    printReport(*dm, ReportTemplateSettings::load().taskTemplate, this);
}

void Tfrmcadpda::btImprimirTarefa1Click()
{
    if (!ExistemTarefas(u"Não existem dados para impressão!"_s))
        return;
    btimprimirClick();
}

void Tfrmcadpda::btEncerrarTarefa1Click()
{
    if (!ExistemTarefas(u"Não existem Tarefas para Encerrar!"_s))
        return;
    if (TarefaEncerrada() || Tfrmencerrartarefa::TarefaEmEdicao(chaveAtual(dm->qPdaidpda), this))
        return;
    frmencerrartarefa = new Tfrmencerrartarefa(this);
    AssociarCamposTarefaPdaEncerramento();
    frmencerrartarefa->show();
}

// An activity of any status may be closed again, attached or not.
void Tfrmcadpda::btEncerrarAtividadeClick()
{
    frmencerraatividade = new Tfrmencerraatividade(this);
    AssociarCamposAtividadesPdaItensEncerramento();
    frmencerraatividade->show();
}

// Who opened, changed and closed the current task or activity, and when.
void Tfrmcadpda::btHistoricoTarefa1Click()
{
    if (const std::optional<int> idpda = chaveAtual(dm->qPdaidpda))
        Tfrmhistorico::MostrarHistorico(u"pda"_s, *idpda, this);
    else
        Messages::showInformation(u"Não existem dados para visualizar!"_s, this);
}

void Tfrmcadpda::btHistoricoAtividade1Click()
{
    if (const std::optional<int> idpdaitens = chaveAtual(dm->qPdaItensidpdaitens))
        Tfrmhistorico::MostrarHistorico(u"pdaitens"_s, *idpdaitens, this);
    else
        Messages::showInformation(u"Não existem dados para visualizar!"_s, this);
}

void Tfrmcadpda::AssociarCamposTarefaPdaEncerramento()
{
    frmencerrartarefa->AssociarCamposTarefaPdaEncerramento(chaveAtual(dm->qPdaidpda),
                                                           dm->qPdastatus->asString());
}

void Tfrmcadpda::AssociarCamposAtividadesPdaItensEncerramento()
{
    frmencerraatividade->AssociarCamposAtividadesPdaItensEncerramento(
        chaveAtual(dm->qPdaItensidpdaitens), dm->qPdaItensstatus->asString());
}
