#pragma once

#include "gridcolumn.h"

#include <QDialog>
#include <optional>
#include <vector>

class DataSource;
class Dataset;
class DatePicker;
class DbComboBox;
class DbEdit;
class DbGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The register screen template: a filter bar on top, a page control with a search tab
// (the grid) and a register tab (code, registration date and status), and a footer of
// seven buttons. It drives which tab shows and whether "Novo" and "Salvar" are enabled.
//
// A derived screen binds its dataset with one call, bindDataset(); from then on the
// handlers do the dataset work every register shares (open at creation, append at "Novo",
// edit, cancel, delete), and the screen overrides only what differs, calling the
// template's version first for show, new, edit and cancel, last for save. Unbound, the
// template touches no dataset. "Imprimir" has no handler here.
//
// The window destroys itself once closed (Esc, "Fechar" or the close command): create it
// with new and hold it in a QPointer, or show it with ModalDialog::showAndDestroy(). Closing
// while the user has changed the row being entered or edited first asks whether to save it.
class Tfrmtelabase : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtelabase(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *edloccodigo = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *edlocdescricao = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *edlocfiltrostatus = nullptr;
    QLabel *Label6 = nullptr;
    DatePicker *edlocdtatainicial = nullptr;
    DatePicker *edlocdatafinal = nullptr;
    QToolButton *btpesquisar = nullptr;

    QTabWidget *tbprincipal = nullptr;
    QWidget *tbpesquisar = nullptr;
    DbGrid *DBGrid1 = nullptr;
    QWidget *tbcadastro = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    DbEdit *edcodigo = nullptr;
    QLabel *Label4 = nullptr;
    DbEdit *eddtcadastro = nullptr;
    QLabel *Label3 = nullptr;
    DbComboBox *edstatus = nullptr;

    QFrame *prodape = nullptr;
    QPushButton *btnovo = nullptr;
    QPushButton *bteditar = nullptr;
    QPushButton *btexcluir = nullptr;
    QPushButton *btsalvar = nullptr;
    QPushButton *btimprimir = nullptr;
    QPushButton *btcancelar = nullptr;
    QPushButton *btfechar = nullptr;

    // Opens the bound dataset when it is closed; an open one keeps its rows, row and state.
    // A derived constructor runs it last, once its controls are bound.
    virtual void FormCreate();
    // Runs when the program shows the screen, not when the window system shows it again
    // (a window restored from minimised keeps its tab and buttons).
    virtual void FormShow();
    virtual void btnovoClick();
    virtual void bteditarClick();
    virtual void btsalvarClick();
    virtual void btcancelarClick();
    // Deletes the current row of the bound dataset at once; "Excluir" runs it once bound.
    virtual void btexcluirClick();
    virtual void btfecharClick();
    // The filter bar's search; nothing in the template.
    virtual void btpesquisarClick();
    // Key preview: sees every key pressed in the window before its controls; answers
    // whether it consumed the key.
    virtual bool FormKeyPress(QKeyEvent *event);
    virtual void FormClose();

    // Whether rows may be deleted: "Excluir" and the grid's Ctrl+Del follow one rule.
    void PermitirExclusao(bool permitida);

protected:
    static constexpr int fieldHeight = 21; // of every edit and box of the template's layout

    // What a screen changes in the filter bar; what it leaves out stays as the template has
    // it.
    struct FilterBarSetup {
        std::optional<QStringList> statusItems = {};    // the status filter's list
        std::optional<QString> descriptionCaption = {}; // the caption over `edlocdescricao`
        bool showCodeAndDescription = true;             // the search by code and by description
        bool showStatusAndDates = true; // the status and date filters and the search
        // Moves the status and date filters and the search button, keeping their spacing,
        // so that the status filter's left edge is here.
        std::optional<int> statusAndDatesLeft = {};
    };

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Binds the screen, once, to `dataset` through a data source named `sourceName`, which the
    // screen's own controls then use: the grid shows `columns`, `edcodigo` the key column
    // `keyFieldName`, `eddtcadastro` "dtcadastro" and `edstatus` "status", and "Excluir"
    // runs btexcluirClick(). Answers the data source.
    DataSource *bindDataset(const QString &sourceName, Dataset *dataset,
                            const QString &keyFieldName, const std::vector<GridColumn> &columns);
    // Makes F5 on `grid` (and its menu's "Atualizar") run AtualizarLista(). The template's
    // grid has it already; a screen calls it for its other grids.
    void AtualizarComF5(DbGrid *grid);
    // Ends `menu` with "Atualizar" (F5) after a separator, for `grid`.
    static void AdicionarAtualizar(QMenu *menu, DbGrid *grid);
    // Tab order of the register tab: `edcodigo`, `eddtcadastro`, `edstatus`, then
    // `ownControls` in the given order, then the footer buttons from left to right.
    void setRegisterTabOrder(const QList<QWidget *> &ownControls);
    void configureFilterBar(const FilterBarSetup &setup);

    // A label over a field of the register tab, at `left`, `top` of GroupBox2.
    QLabel *addFieldLabel(const QString &name, const QString &text, int left, int top);
    // "Salvar" of a register once its checks have passed, before the template's: the status
    // box's word into `status`, the row posted, `mensagem` shown, the list read again.
    void GravarRegistro(const QString &mensagem);
    // An upper-case data-aware edit on the register tab, bound to `fieldName` of the bound
    // dataset.
    DbEdit *addFieldEdit(const QString &name, const QRect &geometry, const QString &fieldName);
    // An upper-case data-aware combo box on the register tab offering `items`, bound to
    // `fieldName` of the bound dataset; a text that is not in the list may be typed.
    DbComboBox *addFieldComboBox(const QString &name, const QRect &geometry,
                                 const QString &fieldName, const QStringList &items);
    // Gives the register tab's group box the button-highlight colour (white) instead of the
    // button face.
    void useLightRegisterTab();
    // Paints a field the user fills in with the system's inactive-caption colour, the
    // light grey-blue that marks a screen's own entry fields: the base colour of an edit
    // and the button colour of a combo box without an edit of its own.
    static void useEntryBackground(QWidget *control);
    // Gives `controls` the larger entry font of the work screens (ScreenLook::fieldFont).
    static void useFieldFont(const QList<QWidget *> &controls);
    // A check before "Salvar" (or another step): whether `control` shows no text. When it is
    // empty, shows `mensagem` and puts the focus on it, for the user to fill it in.
    bool CampoVazio(QLineEdit *control, const QString &mensagem);
    bool CampoVazio(QComboBox *control, const QString &mensagem);
    bool CampoVazio(QPlainTextEdit *control, const QString &mensagem);

private:
    // The bound dataset; null while the screen is unbound.
    Dataset *registro() const;
    void buildFilterBar();
    void buildPages();
    void buildFooter();
    // "Novo" on the bound dataset: a new row registered today, the status box on its first
    // word (the word reaches the field at "Salvar").
    void IniciarRegistro();
    // Browsing: the search tab, "Salvar" disabled, "Novo" enabled.
    void VoltarParaPesquisa();
    // Whether the screen may leave the row being entered or edited (to close, or to read the
    // list again). When the user changed it (stamps set by "Novo" and "Editar" are no
    // change), asks whether to save it: "Sim" runs the screen's "Salvar" and answers yes once
    // the row is stored, "Não" runs its "Cancelar", "Cancelar" answers no. Otherwise the row
    // stays as it is.
    bool PodeDeixarRegistro();
    // Runs the list's query of `grid` again and keeps the current row by its key. A row of the
    // register the user changed is first settled by the question of closing; one that holds
    // only the stamps of "Novo" or "Editar" is cancelled.
    void AtualizarLista(DbGrid *grid);
    QPushButton *addFooterButton(const QString &name, const QString &text, const QIcon &glyph);
    bool AvisarSeVazio(bool vazio, QWidget *control, const QString &mensagem);

    DataSource *m_registro = nullptr;   // the register's data source, once bound
    bool m_alteradoPeloUsuario = false; // the user changed a value of the pending row
};
