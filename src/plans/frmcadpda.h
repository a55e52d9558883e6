#pragma once

#include "frmencerraatividade.h"
#include "frmencerrartarefa.h"
#include "frmtelabase.h"

#include <QPointer>

struct CellColors;
class DbDateEdit;
class DbLookupComboBox;
class Field;
class QMenu;

// The action plan screen: tasks (table `pda`, through the data module's qPda), each with a
// technician and its activities (table `pdaitens`, through qPdaItens). An activity is stored
// the moment it is added, unattached (`idpda` 0) and recorded as this workstation's; saving
// a task attaches this workstation's unattached activities to it, in the task's own
// transaction. The grids' popup menus open the dialogs that close activities and tasks.
//
// The screen replaces the SQL of qPda, qPdaItens and qTecnico as it works and leaves them so.
class Tfrmcadpda : public Tfrmtelabase {
    Q_OBJECT
public:
    explicit Tfrmcadpda(QWidget *parent = nullptr);

    DataSource *dsPda = nullptr;
    DataSource *dsPdaItens = nullptr;
    DataSource *dsTecnicoPda = nullptr;

    QLabel *Label2 = nullptr;
    DbDateEdit *edpdadtinicial = nullptr;
    QLabel *Label5 = nullptr;
    DbLookupComboBox *edpdatecnico = nullptr;
    QLabel *Label11 = nullptr;
    DbEdit *edpdadescricao = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label10 = nullptr;
    DbEdit *edpdaitensdescricao = nullptr; // bound to no field
    QLabel *Label9 = nullptr;
    QComboBox *edpdaitensstatus = nullptr;
    QToolButton *btaddpdaitens = nullptr;
    QToolButton *btdelpdaitens = nullptr;
    DbGrid *DBGrid2 = nullptr;

    QMenu *PMenuGridPda = nullptr;
    QAction *btNovatarefa1 = nullptr;
    QAction *btEditarTarefa1 = nullptr;
    QAction *N1 = nullptr;
    QAction *btEncerrarTarefa1 = nullptr;
    QAction *btVisualizar1 = nullptr;
    QAction *N2 = nullptr;
    QAction *btImprimirTarefa1 = nullptr;
    QAction *N3 = nullptr;
    QAction *btHistoricoTarefa1 = nullptr;
    QMenu *PMenuGridPdaitens = nullptr;
    QAction *btEncerrarAtividade = nullptr;
    QAction *btDeletarAtividade1 = nullptr;
    QAction *N4 = nullptr;
    QAction *btHistoricoAtividade1 = nullptr;

    // The closing dialogs opened last; each acts on its own row, so several may be open.
    QPointer<Tfrmencerrartarefa> frmencerrartarefa;
    QPointer<Tfrmencerraatividade> frmencerraatividade;

    void FormCreate() override;
    void FormShow() override;
    void Permissaousuario();

    void btnovoClick() override;
    void btNovatarefa1Click();
    void LimpaGridPdaiItens();
    void bteditarClick() override;
    void btEditarTarefa1Click();
    void btVisualizar1Click();
    void BuscarIntesInseridos();
    void BuscarTecnicoPda();
    void btsalvarClick() override;
    void btcancelarClick() override;

    void btaddpdaitensClick();
    void InserirPdaitens();
    void LimparCamposPdaItens();
    void edpdaitensdescricaoExit();
    void btdelpdaitensClick();
    void btDeletarAtividade1Click();

    void btpesquisarClick() override;
    void edlocfiltrostatusChange(const QString &text);

    void DBGrid1DrawColumnCell(int row, const Field *field, CellColors &colors);
    void DBGrid2DrawColumnCell(int row, const Field *field, CellColors &colors);

    void btimprimirClick();
    void btImprimirTarefa1Click();

    void btEncerrarTarefa1Click();
    void btHistoricoTarefa1Click();
    void btHistoricoAtividade1Click();
    void btEncerrarAtividadeClick();
    void AssociarCamposTarefaPdaEncerramento();
    void AssociarCamposAtividadesPdaItensEncerramento();

private:
    void buildTaskControls();
    void buildActivityControls();
    void buildMenus();
    // Whether the task list has a row; when it has none, says so with `mensagem`.
    bool ExistemTarefas(const QString &mensagem);
    // Whether the current task is closed; when it is, says so.
    bool TarefaEncerrada();
    // Whether the current activity is one of the task shown, or this workstation's and not
    // attached yet.
    bool AtividadeDaTarefaMostrada();
};
