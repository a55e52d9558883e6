#pragma once

#include <QDialog>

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
class QPushButton;
class QTabWidget;
class QToolButton;

// The register screen template: a filter bar on top, a page control with a search tab
// (the grid) and a register tab (code, registration date and status), and a footer of
// seven buttons. It drives which tab shows and whether "Novo" and "Salvar" are enabled;
// it touches no dataset. A derived screen binds the controls to its dataset, extends the
// virtual handlers (calling the template's version first for show, new, edit and cancel,
// last for save) and connects "Excluir" and "Imprimir" itself.
//
// The window destroys itself once closed (Esc, "Fechar" or the close command): create it
// with new and hold it in a QPointer, or show it with showModal().
class Tfrmtelabase : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtelabase(QWidget *parent = nullptr);

    // Shows `screen` modally and destroys it once it has closed.
    static void showModal(Tfrmtelabase *screen);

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

    virtual void FormShow();
    virtual void btnovoClick();
    virtual void bteditarClick();
    virtual void btsalvarClick();
    virtual void btcancelarClick();
    virtual void btfecharClick();
    // Key preview: sees every key pressed in the window before its controls; answers
    // whether it consumed the key.
    virtual bool FormKeyPress(QKeyEvent *event);
    virtual void FormClose();

    // Whether rows may be deleted: "Excluir" and the grid's Ctrl+Del follow one rule.
    void PermitirExclusao(bool permitida);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A label over a field of the register tab, at `left`, `top` of GroupBox2.
    QLabel *addFieldLabel(const QString &name, const QString &text, int left, int top);
    // Binds the template's fields to `source`: `edcodigo` to the key column, `eddtcadastro`
    // to "dtcadastro", `edstatus` to "status".
    void bindTemplateFields(DataSource *source, const QString &keyFieldName);
    // "Novo" of a register, after the template's: a new row of the bound dataset registered
    // today, the status box on its first word (the word reaches the field at "Salvar").
    void IniciarRegistro();
    // "Salvar" of a register once its checks have passed, before the template's: the status
    // box's word into `status`, the row posted, `mensagem` shown, the list read again.
    void GravarRegistro(const QString &mensagem);
    // An upper-case data-aware edit on the register tab, bound to `fieldName` of `source`.
    DbEdit *addFieldEdit(const QString &name, const QRect &geometry, DataSource *source,
                         const QString &fieldName);
    // An upper-case data-aware combo box on the register tab offering `items`, bound to
    // `fieldName` of `source`; a text that is not in the list may be typed.
    DbComboBox *addFieldComboBox(const QString &name, const QRect &geometry, DataSource *source,
                                 const QString &fieldName, const QStringList &items);
    // Gives the register tab's group box the button-highlight colour (white) instead of the
    // button face.
    void useLightRegisterTab();

private:
    Dataset *registro() const;
    void buildFilterBar();
    void buildPages();
    void buildFooter();
    // Browsing: the search tab, "Salvar" disabled, "Novo" enabled.
    void VoltarParaPesquisa();
    QPushButton *addFooterButton(const QString &name, const QString &text, const QIcon &glyph);

    DataSource *m_registro = nullptr; // the register's data source, once bound
};
