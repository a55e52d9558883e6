#pragma once

#include "frmtelabase.h"

class DbDateEdit;
class DbLookupComboBox;
class DbMemo;
class DbNumberEdit;
class DbTimeEdit;
class Field;
class QAction;
class QMenu;
struct CellColors;

// The service request screen: lists the requests of the data module's qSolicitacoes in
// their status colours, filters them by status or by registration date, creates and edits
// them with the client, technician and product lookups and the predicted hours, and closes
// them: a request saved with a solution is closed ("ENCERRADA"), whatever the status box
// shows. Every edit of a request without a solution presets its conclusion date and time.
//
// Closing the screen leaves a request being added or edited pending in qSolicitacoes, and
// the dataset keeps the selection the last filter gave it.
class Tfrmcadsolicitacoes : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadsolicitacoes(QWidget *parent = nullptr);

    // The status filter's statement: the request list of one status word.
    static const QStringList &sqlFiltroStatus();
    // The date search's statement: the requests registered between two dates, both included.
    static const QStringList &sqlFiltroData();

    DataSource *dsSolicitacao = nullptr;
    DataSource *dsCientesSol = nullptr;
    DataSource *dsTecnicoSol = nullptr;
    DataSource *dsProdutoSol = nullptr;

    DbLookupComboBox *ednomecliente = nullptr;
    DbLookupComboBox *ednometecnico = nullptr;
    DbLookupComboBox *ednomeproduto = nullptr;
    DbComboBox *edtiposolicitacao = nullptr;
    DbDateEdit *eddtabertura = nullptr;
    DbTimeEdit *edhrabertura = nullptr;
    DbDateEdit *eddtinicialprev = nullptr;
    DbTimeEdit *edhrinicialprev = nullptr;
    DbDateEdit *eddtfinalprev = nullptr;
    DbTimeEdit *edhrfinalprev = nullptr;
    DbDateEdit *eddtconclusao = nullptr;
    DbTimeEdit *edhrconslusao = nullptr;
    DbNumberEdit *edTempoPrevisao = nullptr;
    DbMemo *eddescricaosolicitacao = nullptr;
    DbMemo *eddescricaosolucao = nullptr;

    QMenu *PMenuSolicitacoes = nullptr;
    QAction *NovaSolicitao1 = nullptr;
    QAction *EditarSolicitao1 = nullptr;
    QAction *N1 = nullptr;
    QAction *VisualizarSolicitao1 = nullptr;
    QAction *EncerrarSolicitao1 = nullptr;
    QAction *ImprimirSolicitao1 = nullptr;
    QAction *ImprimirSolicitao2 = nullptr;
    QAction *N2 = nullptr;
    QAction *HistoricoSolicitacao1 = nullptr;

    void FormShow() override;
    // "Excluir" and the grid's Ctrl+Del for administrators only.
    void PermissaoUsuario();
    void btnovoClick() override;
    // Also "Editar Solicitação" and "Encerrar Solicitação": every edit may close the request.
    void bteditarClick() override;
    void btsalvarClick() override;
    void btimprimirClick();
    // Lists the requests registered between the filter bar's two dates.
    void btpesquisarClick() override;

    void NovaSolicitao1Click();
    void EditarSolicitao1Click();
    void VisualizarSolicitao1Click();
    void EncerrarSolicitao1Click();
    void ImprimirSolicitao2Click();
    void HistoricoSolicitacao1Click();

    // Lists the requests whose status is the filter's text; an empty text lists them all.
    void edlocfiltrostatusChange();
    void DBGrid1DrawColumnCell(int row, const Field *field, CellColors &colors);
    // The predicted hours into `tempoprevisao` of the row being edited, from the predicted
    // dates and times the editors show; none when the four editors are empty. Runs at every
    // change of a prediction editor, not at "Salvar", so that hours typed afterwards stand.
    void CalcularTempoPrevisao();

private:
    // The filter bar's status filter and the grid of requests in their colours.
    void buildSearchTab();
    // The request's fields under their labels, the lookups' lists and the tab chain.
    void buildRegisterTab();
    void buildPopupMenu();
    // Writes `status`, posts, reports `mensagem` with the request's number and reads the list
    // again.
    void GravarSolicitacao(const QString &status, const QString &mensagem);
};
