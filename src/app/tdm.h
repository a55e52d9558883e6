#pragma once

#include "connection.h"
#include "dataset.h"
#include "report/engine/report.h"
#include "report/engine/reportdatasource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The data module: the one connection and every dataset of the application, each with its
// persistent fields. Screens own no data; they bind to these datasets and call them
// directly, and a dataset keeps the SQL, parameters, row and state its last user left.
//
// The connection is auto-commit (every post, delete and statement is durable at once) and
// shows the busy cursor while a command runs, so no transaction or cursor object is kept
// beside it. Every row its datasets write is recorded in the history of changes, in the
// write's own transaction.
class Tdm : public QObject {
    Q_OBJECT
public:
    // The datasets' SQL at creation. Screens that replace a dataset's SQL restore it from
    // here.
    static const QStringList sqlUsuario;
    static const QStringList sqlClientes;
    static const QStringList sqlPda;
    static const QStringList sqlPdaItens;
    static const QStringList sqlTecnico;
    static const QStringList sqlProduto;
    static const QStringList
        sqlSolicitacoes; // the requests with their client, technician and product
    static const QStringList sqlEmpresa;
    // The history of the row :chave of the table :tabela, newest change first.
    static const QStringList sqlHistorico;

    // Creates every dataset and the report component with its embedded plan report; none
    // is opened and nothing is connected yet. Template queries run on `reportParams`
    // (ReportDatabaseSettings::connectionParams), made read-only in any case; without them,
    // on the application's database and account over a read-only connection of their own.
    explicit Tdm(const ConnectionParams &params,
                 const std::optional<ConnectionParams> &reportParams = std::nullopt,
                 QObject *parent = nullptr);
    ~Tdm() override;

    // The data module's creation: connects. Throws DatabaseError; the data module stays
    // usable after a failed connect, and the next open connects again. The start-up shows
    // the error: the data module knows no windows.
    void DataModuleCreate();

    // Gives qTecnico its own selection, every technician, back when a screen has narrowed it
    // (the action plan screen lists one task's technician), and opens it. An open qTecnico
    // with its own selection is used as it is, with its current row and pending row.
    void ListarTodosTecnicos();

    Connection conexao;
    // The report connection: template queries read through it and never through `conexao`,
    // so a template cannot write, or change the application's session. It connects when a
    // template query first opens.
    Connection conexaoRelatorio;

    Dataset *qUsuario = nullptr;
    Field *qUsuarioidusuario = nullptr;
    Field *qUsuariousuario = nullptr;
    Field *qUsuariosenha = nullptr;
    Field *qUsuariostatus = nullptr;
    Field *qUsuariodtcadastro = nullptr;
    Field *qUsuariotipousuario = nullptr;
    Field *qUsuariosenhahash = nullptr;

    Dataset *qClientes = nullptr;
    Field *qClientesidcliente = nullptr;
    Field *qClientesclicodigo = nullptr;
    Field *qClientesclinome = nullptr;
    Field *qClientesstatus = nullptr;
    Field *qClientesdtcadastro = nullptr;
    Field *qClientestipopessoa = nullptr;
    Field *qClientescpfcnpj = nullptr;
    Field *qClientesfone = nullptr;

    Dataset *qPda = nullptr;
    Field *qPdaidpda = nullptr;
    Field *qPdaidtecnico = nullptr;
    Field *qPdadescricaopda = nullptr;
    Field *qPdastatus = nullptr;
    Field *qPdadtcadastro = nullptr;
    Field *qPdadtinicial = nullptr;
    Field *qPdahrinicial = nullptr;
    Field *qPdahrfinal = nullptr;
    Field *qPdadtfinal = nullptr;

    Dataset *qPdaItens = nullptr;
    Field *qPdaItensidpdaitens = nullptr;
    Field *qPdaItensidpda = nullptr;
    Field *qPdaItensdescricao = nullptr;
    Field *qPdaItensstatus = nullptr;
    Field *qPdaItensdtinicial = nullptr;
    Field *qPdaItenshrinicial = nullptr;
    Field *qPdaItenshrfinal = nullptr;
    Field *qPdaItensdtfinal = nullptr;

    Dataset *qTecnico = nullptr;
    Field *qTecnicoidtecnico = nullptr;
    Field *qTecnicostatus = nullptr;
    Field *qTecniconome = nullptr;
    Field *qTecnicosetor = nullptr;
    Field *qTecnicodtcadastro = nullptr;

    Dataset *qProduto = nullptr;
    Field *qProdutoidproduto = nullptr;
    Field *qProdutonome = nullptr;
    Field *qProdutostatus = nullptr;
    Field *qProdutodtcadastro = nullptr;

    Dataset *qSolicitacoes = nullptr;
    Field *qSolicitacoesidsolicitacao = nullptr;
    Field *qSolicitacoesidcliente = nullptr;
    Field *qSolicitacoesidproduto = nullptr;
    Field *qSolicitacoesidtecnico = nullptr;
    Field *qSolicitacoestipo = nullptr;
    Field *qSolicitacoesstatus = nullptr;
    Field *qSolicitacoesdtcadastro = nullptr;
    Field *qSolicitacoesdtinicial = nullptr;
    Field *qSolicitacoeshrinicial = nullptr;
    Field *qSolicitacoesdtconclusao = nullptr;
    Field *qSolicitacoeshrconclusao = nullptr;
    Field *qSolicitacoessolicitacao = nullptr;
    Field *qSolicitacoessolucao = nullptr;
    Field *qSolicitacoesnomecliente = nullptr; // derived from the joined tables: read-only
    Field *qSolicitacoesnometecnico = nullptr;
    Field *qSolicitacoesnomeproduto = nullptr;
    Field *qSolicitacoescpfcnpjcli = nullptr;
    Field *qSolicitacoesfonecli = nullptr;
    Field *qSolicitacoesprevdtinicial = nullptr;
    Field *qSolicitacoesprevhrinicial = nullptr;
    Field *qSolicitacoesprevdtfinal = nullptr;
    Field *qSolicitacoesprevhrfinal = nullptr;
    Field *qSolicitacoestempoprevisao = nullptr;

    // Scratch queries without SQL or fields of their own: a user sets the statement.
    Dataset *qAux02 = nullptr;
    Dataset *qAux01 = nullptr;

    Dataset *qEmpresa = nullptr;
    Field *qEmpresaidempresa = nullptr;
    Field *qEmpresarazaosocial = nullptr;
    Field *qEmpresacnpj = nullptr;
    Field *qEmpresadtinicio = nullptr;
    Field *qEmpresadtcadastro = nullptr;
    Field *qEmpresastatus = nullptr;

    // The history of changes of one row (ChangeHistory), for reading only.
    Dataset *qHistorico = nullptr;
    Field *qHistoricoidhistorico = nullptr;
    Field *qHistoricomomento = nullptr;
    Field *qHistoricoquem = nullptr;
    Field *qHistoricoestacao = nullptr;
    Field *qHistoricoacao = nullptr;
    Field *qHistoricocoluna = nullptr;
    Field *qHistoricoantes = nullptr;
    Field *qHistoricodepois = nullptr;

    // The report component: one template at a time (the embedded plan report until a file is
    // loaded), whose own queries run on `conexaoRelatorio`, and the report datasets through which
    // templates read qPda, qPdaItens and qSolicitacoes by these names, as the screens left
    // them.
    report::Report qRelatorio;
    std::unique_ptr<report::DatasetSource> frxPda;
    std::unique_ptr<report::DatasetSource> frxPdaItens;
    std::unique_ptr<report::DatasetSource> frxSolicitacoes;

private:
    Dataset *createDataset(const QString &name, const QStringList &sql);
};

// The data module of the run, created first at start-up.
inline Tdm *dm = nullptr;
