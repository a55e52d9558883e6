/*
 * Template shared by the register screens: a fixed-size dialog with a filter bar, a tab widget
 * holding a search grid and a register page, and a button footer. A derived screen calls
 * bindDataset first, to tie its dataset to the grid and the shared code, date and status fields.
 * It then adds fields with addFieldEdit or addFieldComboBox and sets the tab order. Novo and
 * Editar open a pending row on the register tab; Salvar and Cancelar return to the search tab. A
 * flag that user edits set and every state change clears decides whether closing or F5 asks to
 * save first.
 */
#include "frmtelabase.h"

#include "datasource.h"
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "gridmenu.h"
#include "guardedhandler.h"
#include "keypreview.h"
#include "messages.h"
#include "namedchild.h"
#include "screenlook.h"
#include "uppercaseinput.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize clientSize(894, 455);
constexpr int filterBarHeight = 57;
constexpr int footerHeight = 40;
constexpr QSize footerButtonSize(90, 38);
const QColor footerColour(0, 64, 0);
// The filter bar's date pickers start here until a derived screen sets them.
const QDate filterStartDate(2021, 9, 10);

// The default status list. A screen passes its own through configureFilterBar, as the product
// register does.
const QStringList filterStatusItems{u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s, u"EM ANDAMENTO"_s};
const QStringList registerStatusItems{u"ATIVO"_s, u"INATIVO"_s};

// Without auto-fill the Window colour of the palette is not painted behind the widget.
void fillBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// The theme icon is used when the desktop theme has one by that name; otherwise the style's
// standard pixmap is used.
QIcon themeIcon(const QString &name, QStyle::StandardPixmap fallback, const QStyle *style)
{
    return QIcon::fromTheme(name, style->standardIcon(fallback));
}

} // namespace

Tfrmtelabase::Tfrmtelabase(QWidget *parent)
    : QDialog(parent, ScreenLook::fixedDialogFlags)
{
    setObjectName(u"frmtelabase"_s);
    setFont(ScreenLook::windowFont());
    setFixedSize(clientSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The three parts must exist before the layout takes them, and the footer buttons before
    // setRegisterTabOrder chains them.
    buildFilterBar();
    buildPages();
    buildFooter();
    layout->addWidget(GroupBox1);
    layout->addWidget(tbprincipal, 1);
    layout->addWidget(prodape);
    // A chain with no fields of the screen's own. Each derived screen calls this again with its
    // own controls.
    setRegisterTabOrder({});

    // Every key press reaches FormKeyPress first, so an override can take keys before the focused
    // control does.
    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });
}

void Tfrmtelabase::buildFilterBar()
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->setFixedHeight(filterBarHeight);
    fillBackground(GroupBox1, palette().color(QPalette::Light));

    Label7 = addNamedLabel(GroupBox1, u"Label7"_s, u"Dig. Código"_s, {7, 7});
    edloccodigo = addNamedChild<QLineEdit>(GroupBox1, u"edloccodigo"_s, {7, 26, 100, fieldHeight});
    Label8 = addNamedLabel(GroupBox1, u"Label8"_s, u"Digite o Nome do Cliente"_s, {113, 7});
    edlocdescricao =
        addNamedChild<QLineEdit>(GroupBox1, u"edlocdescricao"_s, {113, 26, 350, fieldHeight});
    Label12 = addNamedLabel(GroupBox1, u"Label12"_s, u"Filtrar por Status"_s, {469, 7});
    edlocfiltrostatus =
        addNamedChild<QComboBox>(GroupBox1, u"edlocfiltrostatus"_s, {469, 26, 145, fieldHeight});
    edlocfiltrostatus->setEditable(true);
    edlocfiltrostatus->setInsertPolicy(QComboBox::NoInsert);
    edlocfiltrostatus->addItems(filterStatusItems);
    // Index -1 leaves no status chosen, so the filter starts blank.
    edlocfiltrostatus->setCurrentIndex(-1);
    UpperCaseInput::apply(edlocfiltrostatus, true);
    Label6 = addNamedLabel(GroupBox1, u"Label6"_s, u"Filtrar por Data"_s, {620, 7});
    edlocdtatainicial =
        addNamedChild<DatePicker>(GroupBox1, u"edlocdtatainicial"_s, {620, 26, 100, fieldHeight});
    edlocdtatainicial->setDate(filterStartDate);
    edlocdatafinal =
        addNamedChild<DatePicker>(GroupBox1, u"edlocdatafinal"_s, {726, 26, 100, fieldHeight});
    edlocdatafinal->setDate(filterStartDate);
    btpesquisar = addNamedChild<QToolButton>(GroupBox1, u"btpesquisar"_s, {832, 25, 23, 22});
    btpesquisar->setAutoRaise(true);
    btpesquisar->setIcon(themeIcon(u"edit-find"_s, QStyle::SP_FileDialogContentsView, style()));
    // A pointer to a virtual member still dispatches through the object, so a screen's override of
    // btpesquisarClick is the one called.
    connectHandler(btpesquisar, &QToolButton::clicked, this, &Tfrmtelabase::btpesquisarClick);
}

// Each optional setting is applied only when present; the two visibility flags are always applied.
void Tfrmtelabase::configureFilterBar(const FilterBarSetup &setup)
{
    if (setup.statusItems) {
        edlocfiltrostatus->clear();
        edlocfiltrostatus->addItems(*setup.statusItems);
        edlocfiltrostatus->setCurrentIndex(-1);
    }
    if (setup.descriptionCaption) {
        Label8->setText(*setup.descriptionCaption);
        Label8->adjustSize();
    }
    for (QWidget *control : QList<QWidget *>{Label7, edloccodigo, Label8, edlocdescricao})
        control->setVisible(setup.showCodeAndDescription);
    const QList<QWidget *> statusAndDates{Label12,           edlocfiltrostatus, Label6,
                                          edlocdtatainicial, edlocdatafinal,    btpesquisar};
    for (QWidget *control : statusAndDates)
        control->setVisible(setup.showStatusAndDates);
    if (setup.statusAndDatesLeft) {
        // The shift is measured from the combo's current x. With statusAndDatesLeft 300 and the
        // combo at 469, the shift is -169, so the first date picker moves from 620 to 451. A
        // second call with the same value moves nothing.
        const int shift = *setup.statusAndDatesLeft - edlocfiltrostatus->x();
        for (QWidget *control : statusAndDates)
            control->move(control->pos() + QPoint(shift, 0));
    }
}

void Tfrmtelabase::buildPages()
{
    tbprincipal = new QTabWidget(this);
    tbprincipal->setObjectName(u"tbprincipal"_s);

    tbpesquisar = new QWidget;
    tbpesquisar->setObjectName(u"tbpesquisar"_s);
    DBGrid1 = new DbGrid(tbpesquisar);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    auto *searchLayout = new QVBoxLayout(tbpesquisar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(DBGrid1);
    // F5 on the search grid runs AtualizarLista, which asks about a pending row before reading
    // again.
    AtualizarComF5(DBGrid1);
    tbprincipal->addTab(tbpesquisar, u"| Tela de Pesquisa |"_s);

    tbcadastro = new QWidget;
    tbcadastro->setObjectName(u"tbcadastro"_s);
    // Every field of the register page, shared or a screen's own, is a child of this box.
    GroupBox2 = new QGroupBox(tbcadastro);
    GroupBox2->setObjectName(u"GroupBox2"_s);
    fillBackground(GroupBox2, palette().color(QPalette::Button));
    auto *registerLayout = new QVBoxLayout(tbcadastro);
    registerLayout->setContentsMargins(0, 0, 0, 0);
    registerLayout->addWidget(GroupBox2);
    tbprincipal->addTab(tbcadastro, u" | Tela de Cadastro | "_s);

    Label1 = addFieldLabel(u"Label1"_s, u"Código"_s, 3, 3);
    // These three shared fields stay unbound until bindDataset gives them their fields.
    edcodigo = addNamedChild<DbEdit>(GroupBox2, u"edcodigo"_s, {3, 22, 100, fieldHeight});
    edcodigo->setUpperCase(true);
    Label4 = addFieldLabel(u"Label4"_s, u"Dt. Cadastro"_s, 109, 3);
    eddtcadastro = addNamedChild<DbEdit>(GroupBox2, u"eddtcadastro"_s, {109, 22, 100, fieldHeight});
    eddtcadastro->setUpperCase(true);
    Label3 = addFieldLabel(u"Label3"_s, u"Status"_s, 215, 3);
    edstatus = addNamedChild<DbComboBox>(GroupBox2, u"edstatus"_s, {215, 22, 100, fieldHeight});
    edstatus->setUpperCase(true);
    // IniciarRegistro selects index 0 of these, so a new row starts as ATIVO.
    edstatus->addItems(registerStatusItems);
}

QLabel *Tfrmtelabase::addFieldLabel(const QString &name, const QString &text, int left, int top)
{
    return addNamedLabel(GroupBox2, name, text, {left, top});
}

// Must run before addFieldEdit and addFieldComboBox, which bind to m_registro. Excluir is
// connected only here, once a dataset exists.
DataSource *Tfrmtelabase::bindDataset(const QString &sourceName, Dataset *dataset,
                                      const QString &keyFieldName,
                                      const std::vector<GridColumn> &columns)
{
    m_registro = new DataSource(dataset, this);
    m_registro->setObjectName(sourceName);
    DBGrid1->setColumns(columns);
    DBGrid1->setDataSource(m_registro);
    edcodigo->setField(m_registro, keyFieldName);
    eddtcadastro->setField(m_registro, u"dtcadastro"_s);
    edstatus->setField(m_registro, u"status"_s);
    // A value the user changes marks the pending row; "Novo", "Editar", "Salvar" and
    // "Cancelar" each start or end a pending row, so any change of state clears the mark.
    connect(m_registro, &DataSource::userEdited, this, [this] { m_alteradoPeloUsuario = true; });
    // Any state change clears the flag, including the one that post or cancel causes.
    connect(dataset, &Dataset::stateChanged, this, [this] { m_alteradoPeloUsuario = false; });
    connectHandler(btexcluir, &QPushButton::clicked, this, &Tfrmtelabase::btexcluirClick);
    return m_registro;
}

// Null until bindDataset has run; the button handlers check it before use.
Dataset *Tfrmtelabase::registro() const
{
    return m_registro ? m_registro->dataset() : nullptr;
}

// For the company register the chain runs edcodigo, eddtcadastro, edstatus, edrazasocial, edcnpj,
// eddtinicio, then the seven buttons. That is 13 controls linked pairwise in 12 setTabOrder calls.
void Tfrmtelabase::setRegisterTabOrder(const QList<QWidget *> &ownControls)
{
    const QList<QWidget *> chain =
        QList<QWidget *>{edcodigo, eddtcadastro, edstatus} + ownControls +
        QList<QWidget *>{btnovo, bteditar, btexcluir, btsalvar, btimprimir, btcancelar, btfechar};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Assumes a bound dataset; btnovoClick calls it only when registro() is not null.
void Tfrmtelabase::IniciarRegistro()
{
    registro()->append();
    registro()->fieldByName(u"dtcadastro"_s)->setAsDate(QDate::currentDate());
    // Only the combo is set here; GravarRegistro copies its text into the status field at save
    // time.
    edstatus->setCurrentIndex(0);
}

// Reached only after the screen's own checks. When post returns, the message is shown and the
// dataset is closed and reopened, so the grid reads the table again. If post does not return, none
// of the later steps run.
void Tfrmtelabase::GravarRegistro(const QString &mensagem)
{
    Dataset *dataset = registro();
    // The combo's current text is written to the field explicitly before post, whatever the
    // binding has already written.
    dataset->fieldByName(u"status"_s)->setAsString(edstatus->currentText());
    dataset->post();
    Messages::showInformation(mensagem, this);
    dataset->close();
    dataset->open();
}

// Binds to m_registro, so it needs bindDataset to have run; the text is kept in upper case.
DbEdit *Tfrmtelabase::addFieldEdit(const QString &name, const QRect &geometry,
                                   const QString &fieldName)
{
    auto *edit = addNamedChild<DbEdit>(GroupBox2, name, geometry);
    edit->setUpperCase(true);
    edit->setField(m_registro, fieldName);
    return edit;
}

DbComboBox *Tfrmtelabase::addFieldComboBox(const QString &name, const QRect &geometry,
                                           const QString &fieldName, const QStringList &items)
{
    auto *comboBox = addNamedChild<DbComboBox>(GroupBox2, name, geometry);
    comboBox->addItems(items);
    comboBox->setUpperCase(true);
    comboBox->setField(m_registro, fieldName);
    return comboBox;
}

void Tfrmtelabase::useLightRegisterTab()
{
    fillBackground(GroupBox2, palette().color(QPalette::Light));
}

// Changes only this control's palette: Base and Button become the same blue-grey, so edits and
// combos match.
void Tfrmtelabase::useEntryBackground(QWidget *control)
{
    static const QColor inactiveCaption(0xBF, 0xCD, 0xDB);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, inactiveCaption);
    palette.setColor(QPalette::Button, inactiveCaption);
    control->setPalette(palette);
}

void Tfrmtelabase::useFieldFont(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        control->setFont(ScreenLook::fieldFont());
}

// Only an empty string counts: a single space is not empty and passes.
bool Tfrmtelabase::CampoVazio(QLineEdit *control, const QString &mensagem)
{
    return AvisarSeVazio(control->text().isEmpty(), control, mensagem);
}

bool Tfrmtelabase::CampoVazio(QComboBox *control, const QString &mensagem)
{
    return AvisarSeVazio(control->currentText().isEmpty(), control, mensagem);
}

bool Tfrmtelabase::CampoVazio(QPlainTextEdit *control, const QString &mensagem)
{
    return AvisarSeVazio(control->toPlainText().isEmpty(), control, mensagem);
}

// Returns the emptiness it was given, so callers can write "if (CampoVazio(...)) return;" after
// the message and focus.
bool Tfrmtelabase::AvisarSeVazio(bool vazio, QWidget *control, const QString &mensagem)
{
    if (vazio) {
        Messages::showInformation(mensagem, this);
        control->setFocus();
    }
    return vazio;
}

// Novo, Editar, Excluir and Salvar sit on the left; a stretch pushes Imprimir, Cancelar and Fechar
// to the right.
void Tfrmtelabase::buildFooter()
{
    prodape = new QFrame(this);
    prodape->setObjectName(u"prodape"_s);
    prodape->setFixedHeight(footerHeight);
    fillBackground(prodape, footerColour);
    auto *buttons = new QHBoxLayout(prodape);
    buttons->setContentsMargins(0, 1, 0, 1);
    buttons->setSpacing(0);

    const QStyle *look = style();
    btnovo = addFooterButton(u"btnovo"_s, u"Novo"_s,
                             themeIcon(u"document-new"_s, QStyle::SP_FileIcon, look));
    bteditar =
        addFooterButton(u"bteditar"_s, u"Editar"_s,
                        themeIcon(u"document-edit"_s, QStyle::SP_FileDialogDetailedView, look));
    btexcluir = addFooterButton(u"btexcluir"_s, u"Excluir"_s,
                                themeIcon(u"edit-delete"_s, QStyle::SP_TrashIcon, look));
    btsalvar = addFooterButton(u"btsalvar"_s, u"Salvar"_s,
                               themeIcon(u"document-save"_s, QStyle::SP_DialogSaveButton, look));
    btimprimir =
        addFooterButton(u"btimprimir"_s, u"Imprimir"_s,
                        themeIcon(u"document-print"_s, QStyle::SP_FileDialogListView, look));
    btcancelar =
        addFooterButton(u"btcancelar"_s, u"Cancelar"_s,
                        themeIcon(u"dialog-cancel"_s, QStyle::SP_DialogCancelButton, look));
    btfechar = addFooterButton(u"btfechar"_s, u"Fechar"_s,
                               themeIcon(u"window-close"_s, QStyle::SP_DialogCloseButton, look));
    for (QPushButton *button : {btnovo, bteditar, btexcluir, btsalvar})
        buttons->addWidget(button);
    buttons->addStretch(1);
    for (QPushButton *button : {btimprimir, btcancelar, btfechar})
        buttons->addWidget(button);

    connectHandler(btnovo, &QPushButton::clicked, this, &Tfrmtelabase::btnovoClick);
    connectHandler(bteditar, &QPushButton::clicked, this, &Tfrmtelabase::bteditarClick);
    connectHandler(btsalvar, &QPushButton::clicked, this, &Tfrmtelabase::btsalvarClick);
    connectHandler(btcancelar, &QPushButton::clicked, this, &Tfrmtelabase::btcancelarClick);
    connectHandler(btfechar, &QPushButton::clicked, this, &Tfrmtelabase::btfecharClick);
}

QPushButton *Tfrmtelabase::addFooterButton(const QString &name, const QString &text,
                                           const QIcon &glyph)
{
    auto *button = new QPushButton(glyph, text, prodape);
    button->setObjectName(name);
    button->setFixedSize(footerButtonSize);
    // A footer button is no default button: Enter in an edit must not save or close.
    button->setAutoDefault(false);
    // A click leaves the focus where it was, so that the next key typed reaches that control
    // and never presses a button; Tab still reaches the footer.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The button and the grid's delete are switched together, so neither way of deleting stays open
// when the other is closed.
void Tfrmtelabase::PermitirExclusao(bool permitida)
{
    btexcluir->setEnabled(permitida);
    DBGrid1->setDeleteAllowed(permitida);
}

void Tfrmtelabase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system's own show events (a restore from minimised) are spontaneous; only
    // the program's show starts the screen afresh.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

// A refusal from PodeDeixarRegistro ignores the event and the window stays open. Otherwise
// FormClose sets delete-on-close before QDialog finishes the close, so the window is destroyed.
void Tfrmtelabase::closeEvent(QCloseEvent *event)
{
    if (!PodeDeixarRegistro()) {
        event->ignore();
        return;
    }
    runGuarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

// Returns true at once when no dataset is bound, no row is pending, or the user changed nothing.
// Yes runs the screen's own save with its checks, No cancels, and Cancel keeps the row. A blank
// name refused by CampoVazio leaves the row in edit, so the result is false.
bool Tfrmtelabase::PodeDeixarRegistro()
{
    Dataset *dataset = registro();
    if (!dataset || !dataset->isEditing() || !m_alteradoPeloUsuario)
        return true;
    switch (Messages::ask(u"Deseja salvar as alterações?"_s, this)) {
    case Messages::Answer::Yes:
        runGuarded([this] { btsalvarClick(); });
        break;
    case Messages::Answer::No:
        runGuarded([this] { btcancelarClick(); });
        break;
    case Messages::Answer::Cancel:
        return false;
    }
    // A save refused by the screen's checks or by the server leaves the row pending: the
    // screen stays open for the user to mend it.
    return !dataset->isEditing();
}

// The refresh runs guarded, so a failure while reading does not escape the signal.
void Tfrmtelabase::AtualizarComF5(DbGrid *grid)
{
    connect(grid, &DbGrid::refreshRequested, this,
            [this, grid] { runGuarded([this, grid] { AtualizarLista(grid); }); });
}

// Does nothing for a grid with no dataset or a closed one.
void Tfrmtelabase::AtualizarLista(DbGrid *grid)
{
    Dataset *lista = grid->dataset();
    if (!lista || !lista->isActive())
        return;
    // The register's own list first settles its pending row, asking the user when they changed
    // something.
    if (lista == registro()) {
        if (!PodeDeixarRegistro())
            return;
        // Still pending, with nothing the user typed: only the stamps of "Novo" or "Editar".
        if (lista->isEditing())
            btcancelarClick();
    }
    // Reading the list again would store a pending row unchecked; only the register's own
    // row is ever left pending by a screen, so another list waits until it is not.
    if (!lista->isEditing())
        lista->refresh();
}

// The grid's context menu gets an "Atualizar" item for the same refresh as F5.
void Tfrmtelabase::AdicionarAtualizar(QMenu *menu, DbGrid *grid)
{
    GridMenu::addRefreshItem(menu, u"Atualizar"_s, grid);
}

// Opens the dataset only when it is closed, so one already open keeps its rows, current row and
// any pending row.
void Tfrmtelabase::FormCreate()
{
    if (registro() && !registro()->isActive())
        registro()->open();
}

// Runs on every show the program makes: the search tab comes forward and Salvar is disabled until
// a row is opened.
void Tfrmtelabase::FormShow()
{
    tbprincipal->setCurrentIndex(0);
    btsalvar->setEnabled(false);
}

// Novo stays disabled until VoltarParaPesquisa turns it back on, so a second click cannot append
// while a row is pending.
void Tfrmtelabase::btnovoClick()
{
    tbprincipal->setCurrentIndex(1);
    btnovo->setEnabled(false);
    btsalvar->setEnabled(true);
    if (registro())
        IniciarRegistro();
}

// Editar keeps the current row; the dataset enters edit state and the register tab shows its
// values.
void Tfrmtelabase::bteditarClick()
{
    tbprincipal->setCurrentIndex(1);
    btsalvar->setEnabled(true);
    if (registro())
        registro()->edit();
}

// Only returns to the search tab. Derived screens check and call GravarRegistro first, then call
// this.
void Tfrmtelabase::btsalvarClick()
{
    VoltarParaPesquisa();
}

// The cancel changes the dataset state, which also clears the user-edit flag.
void Tfrmtelabase::btcancelarClick()
{
    VoltarParaPesquisa();
    if (registro())
        registro()->cancel();
}

// Deletes the current row at once: no question, no message, tab and buttons unchanged.
void Tfrmtelabase::btexcluirClick()
{
    if (registro())
        registro()->remove();
}

// The one place that re-enables Novo, after a save or a cancel.
void Tfrmtelabase::VoltarParaPesquisa()
{
    tbprincipal->setCurrentIndex(0);
    btsalvar->setEnabled(false);
    btnovo->setEnabled(true);
}

// close() passes through closeEvent, so a pending changed row is asked about first.
void Tfrmtelabase::btfecharClick()
{
    close();
}

// The filter bar has no behaviour in the template; a screen that filters overrides this.
void Tfrmtelabase::btpesquisarClick() {}

// The result of KeyPreview::escapeCloses is returned as is.
bool Tfrmtelabase::FormKeyPress(QKeyEvent *event)
{
    return KeyPreview::escapeCloses(this, event);
}

// Every screen built on the template is deleted once closed, unless an override skips this.
void Tfrmtelabase::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}
