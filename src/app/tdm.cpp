/*
 * Builds the data module: a connection for writes whose changes the history records, a read-only
 * connection for reports, and a dataset for each query, each with its SQL and the persistent
 * fields declared in the tables below. The constructor makes each dataset on the write connection,
 * turns each FieldRow into a FieldDef, and stores the returned field in the module's member. The
 * report engine is handed the second connection, which is closed after every run, and sees three
 * datasets as named sources. DataModuleCreate() opens the write connection.
 */
#include "tdm.h"

#include "changehistory.h"
#include "embeddedplanreport.h"

#include <span>

using namespace Qt::StringLiterals;

// Each SQL is a list of lines. The usuario query takes every row, while the login window narrows
// it with its own query.
const QStringList Tdm::sqlUsuario = {u"select * from usuario"_s};
const QStringList Tdm::sqlClientes = {u"select * from cliente"_s};
const QStringList Tdm::sqlPda = {u"select * from pda"_s};
const QStringList Tdm::sqlPdaItens = {u"select * from pdaitens"_s};
const QStringList Tdm::sqlTecnico = {u"select * from tecnico"_s};
const QStringList Tdm::sqlProduto = {u"select * from produto"_s};
// The left joins keep a request whose client, technician or product is unset or missing, with null
// names. The aliases are the columns the read-only fields below expect.
const QStringList Tdm::sqlSolicitacoes = {
    u"select sol.*, (cli.clinome) nomecliente,(cli.cpfcnpj) cpfcnpjcli, (cli.fone) fonecli, "
    u"(tec.nome) nometecnico, (prod.nome) nomeproduto from solicitacoes sol"_s,
    u"left join cliente cli on cli.idcliente = sol.idcliente"_s,
    u"left join tecnico tec on tec.idtecnico = sol.idtecnico"_s,
    u"left join produto prod on prod.idproduto = sol.idproduto"_s,
};
const QStringList Tdm::sqlEmpresa = {u"select * from empresa"_s};
// Gives one line per changed column of each history entry, newest entry first. An entry without
// column rows still gives one line, with a null column. The author is the application user, or the
// system account when that is null. A secret column shows "(alterada)" in both values. :tabela and
// :chave must be bound before opening.
const QStringList Tdm::sqlHistorico = {
    u"select h.idhistorico, h.momento, coalesce(h.usuario, h.contaso) quem, h.estacao, h.acao,"_s,
    u" c.coluna, if(c.segredo, '(alterada)', c.antes) antes,"_s,
    u" if(c.segredo, '(alterada)', c.depois) depois"_s,
    u"from historico h left join historicocampo c on c.idhistorico = h.idhistorico"_s,
    u"where h.tabela = :tabela and h.chave = :chave"_s,
    u"order by h.idhistorico desc, c.coluna"_s,
};

namespace {

// Attributes of a persistent field.
enum Attribute : unsigned {
    // These are flags combined with |: Key | Left is 9, a key column aligned left.
    None = 0,
    Key = 1 << 0, // the auto-increment key: read-only, the row's key for updates and deletes
    Required = 1 << 1,
    ReadOnly = 1 << 2,
    // Left and Centre choose the alignment. A row with both aligns left, and a row with neither
    // keeps FieldDef's default.
    Left = 1 << 3,
    Centre = 1 << 4,
    // Hidden fields are built with visible false, yet they are still read in code, as the login
    // window reads senhahash.
    Hidden = 1 << 5,
};

// One persistent field: the member it is kept in and its definition.
struct FieldRow {
    // The member of Tdm that addFields fills with the field it creates.
    Field *Tdm::*member;
    const char16_t *column;
    FieldType type;
    // The length in characters for Text fields; 0 for the other types.
    int size;
    const char16_t *label; // null: the column name is shown
    // The edit mask; null gives none.
    const char16_t *mask;
    // Attribute flags ORed together.
    unsigned attributes;
};

// Short names for the field types, so each table's rows line up in columns.
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Text = FieldType::String;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Time = FieldType::Time;
constexpr FieldType DateTime = FieldType::DateTime;
constexpr FieldType Decimal = FieldType::Decimal;

// Every status column holds 20 characters, so "EM ANDAMENTO" and "EM ATENDIMENTO" are
// stored whole and found again by the status filters.
constexpr int statusSize = 20;

// The Keep masks serve usuario, clientes, pda, tecnico, produto and empresa; the Strip masks serve
// pdaitens and solicitacoes.
constexpr const char16_t *dateKeep = u"!99/99/00;1;_";
constexpr const char16_t *dateStrip = u"!99/99/00;0;_";
constexpr const char16_t *timeKeep = u"!90:00;1;_";
constexpr const char16_t *timeStrip = u"!90:00;0;_";
constexpr const char16_t *phone = u"!\\(99\\)0000-0000;0;_";

// clang-format off
const FieldRow usuarioFields[] = {
    {&Tdm::qUsuarioidusuario,   u"idusuario",   Int,  0,          u"Código",        nullptr,  Key | Left},
    {&Tdm::qUsuariousuario,     u"usuario",     Text, 20,         u"Nome Usuário",  nullptr,  None},
    {&Tdm::qUsuariosenha,       u"senha",       Int,  0,          u"Senha Usuário", nullptr,  Left},
    {&Tdm::qUsuariostatus,      u"status",      Text, statusSize, u"Status",        nullptr,  None},
    {&Tdm::qUsuariodtcadastro,  u"dtcadastro",  Date, 0,          u"Dt. Cadastro",  dateKeep, None},
    {&Tdm::qUsuariotipousuario, u"tipousuario", Text, 20,         u"Tipo Usuário",  nullptr,  None},
    {&Tdm::qUsuariosenhahash,   u"senhahash",   Text, 255,        nullptr,          nullptr,  Hidden},
};

// In clientes the registration date is required, and the phone carries the bracketed mask.
const FieldRow clientesFields[] = {
    {&Tdm::qClientesidcliente,  u"idcliente",  Int,  0,          u"Código",              nullptr,  Key | Left},
    {&Tdm::qClientesclicodigo,  u"clicodigo",  Int,  0,          u"Cód. Cliente",        nullptr,  Left},
    {&Tdm::qClientesclinome,    u"clinome",    Text, 350,        u"Nome / Razão Social", nullptr,  None},
    {&Tdm::qClientesstatus,     u"status",     Text, statusSize, u"Status",              nullptr,  None},
    {&Tdm::qClientesdtcadastro, u"dtcadastro", Date, 0,          u"Dt. Cadastro",        dateKeep, Required},
    {&Tdm::qClientestipopessoa, u"tipopessoa", Text, 20,         u"Tipo Pessoa",         nullptr,  None},
    {&Tdm::qClientescpfcnpj,    u"cpfcnpj",    Text, 15,         u"CPF / CNPJ",          nullptr,  None},
    {&Tdm::qClientesfone,       u"fone",       Text, 15,         u"Telefone",            phone,    None},
};

// In pda no field is required, and idtecnico is shown aligned left like the row key.
const FieldRow pdaFields[] = {
    {&Tdm::qPdaidpda,        u"idpda",        Int,      0,          u"Código",              nullptr,  Key | Left},
    {&Tdm::qPdaidtecnico,    u"idtecnico",    Int,      0,          u"Cód. Tecnico",        nullptr,  Left},
    {&Tdm::qPdadescricaopda, u"descricaopda", Text,     100,        u"Descrição da Tarefa", nullptr,  None},
    {&Tdm::qPdastatus,       u"status",       Text,     statusSize, u"Status",              nullptr,  None},
    {&Tdm::qPdadtcadastro,   u"dtcadastro",   Date,     0,          u"Dt. Cadastro",        dateKeep, None},
    {&Tdm::qPdadtinicial,    u"dtinicial",    DateTime, 0,          u"Dt. Inicial",         dateKeep, None},
    {&Tdm::qPdahrinicial,    u"hrinicial",    Time,     0,          u"Hr. Inicial",         timeKeep, None},
    {&Tdm::qPdahrfinal,      u"hrfinal",      Time,     0,          u"Hr. Final",           timeKeep, None},
    {&Tdm::qPdadtfinal,      u"dtfinal",      Date,     0,          u"Dt. Finla",           dateKeep, None},
};

// In pdaitens the status, dates and times are centred, and idpda ties each item to its pda row.
const FieldRow pdaItensFields[] = {
    {&Tdm::qPdaItensidpdaitens, u"idpdaitens", Int,  0,          u"Código",              nullptr,   Key | Left},
    {&Tdm::qPdaItensidpda,      u"idpda",      Int,  0,          u"Cód. PDA",            nullptr,   Left},
    {&Tdm::qPdaItensdescricao,  u"descricao",  Text, 350,        u"Descrição Atividade", nullptr,   None},
    {&Tdm::qPdaItensstatus,     u"status",     Text, statusSize, u"Status",              nullptr,   Centre},
    {&Tdm::qPdaItensdtinicial,  u"dtinicial",  Date, 0,          u"Data Inicial",        dateStrip, Centre},
    {&Tdm::qPdaItenshrinicial,  u"hrinicial",  Time, 0,          u"Hora Inicial",        timeStrip, Centre},
    {&Tdm::qPdaItenshrfinal,    u"hrfinal",    Time, 0,          u"Hora Final",          timeStrip, Centre},
    {&Tdm::qPdaItensdtfinal,    u"dtfinal",    Date, 0,          u"Data Final",          dateStrip, Centre},
};

// In tecnico only the registration date is required.
const FieldRow tecnicoFields[] = {
    {&Tdm::qTecnicoidtecnico,  u"idtecnico",  Int,  0,          u"Código",          nullptr,  Key | Left},
    {&Tdm::qTecnicostatus,     u"status",     Text, statusSize, u"Status",          nullptr,  None},
    {&Tdm::qTecniconome,       u"nome",       Text, 200,        u"Nome do Técnico", nullptr,  None},
    {&Tdm::qTecnicosetor,      u"setor",      Text, 20,         u"Setor",           nullptr,  None},
    {&Tdm::qTecnicodtcadastro, u"dtcadastro", Date, 0,          u"Dt. Cadastro",    dateKeep, Required},
};

// In produto the key has no Left flag, so its alignment is FieldDef's default.
const FieldRow produtoFields[] = {
    {&Tdm::qProdutoidproduto,  u"idproduto",  Int,  0,          u"Código",          nullptr,  Key},
    {&Tdm::qProdutonome,       u"nome",       Text, 20,         u"Nome do Produto", nullptr,  None},
    {&Tdm::qProdutostatus,     u"status",     Text, statusSize, u"Status",          nullptr,  None},
    {&Tdm::qProdutodtcadastro, u"dtcadastro", Date, 0,          u"Dt. Cadastro",    dateKeep, Required},
};

// The columns of `solicitacoes` up to `solucao`, the joined tables' columns, then the
// predictions.
const FieldRow solicitacoesFields[] = {
    {&Tdm::qSolicitacoesidsolicitacao, u"idsolicitacao", Int,     0,          u"Código",                   nullptr,   Key | Left},
    {&Tdm::qSolicitacoesidcliente,     u"idcliente",     Int,     0,          u"Cód. Cliente",             nullptr,   Left},
    {&Tdm::qSolicitacoesidproduto,     u"idproduto",     Int,     0,          u"Cód. Produto",             nullptr,   Left},
    {&Tdm::qSolicitacoesidtecnico,     u"idtecnico",     Int,     0,          u"Cód. Técnico",             nullptr,   Left},
    {&Tdm::qSolicitacoestipo,          u"tipo",          Text,    25,         u"Tipo ",                    nullptr,   None},
    {&Tdm::qSolicitacoesstatus,        u"status",        Text,    statusSize, u"Status",                   nullptr,   None},
    {&Tdm::qSolicitacoesdtcadastro,    u"dtcadastro",    Date,    0,          u"Dt. Cadastro",             dateStrip, Required},
    {&Tdm::qSolicitacoesdtinicial,     u"dtinicial",     Date,    0,          u"Dt. Inicial",              dateStrip, None},
    {&Tdm::qSolicitacoeshrinicial,     u"hrinicial",     Time,    0,          u"Hr. Inicial",              timeStrip, None},
    {&Tdm::qSolicitacoesdtconclusao,   u"dtconclusao",   Date,    0,          u"Dt. Conclusão",            dateStrip, None},
    {&Tdm::qSolicitacoeshrconclusao,   u"hrconclusao",   Time,    0,          u"Hr. Conclusão",            timeStrip, None},
    {&Tdm::qSolicitacoessolicitacao,   u"solicitacao",   Text,    500,        u"Descrição da Solicitação", nullptr,   None},
    {&Tdm::qSolicitacoessolucao,       u"solucao",       Text,    500,        u"Descrição da Solução",     nullptr,   None},
    {&Tdm::qSolicitacoesnomecliente,   u"nomecliente",   Text,    350,        u"Nome do Cliente",          nullptr,   ReadOnly},
    {&Tdm::qSolicitacoesnometecnico,   u"nometecnico",   Text,    200,        u"Nome do Técnico",          nullptr,   ReadOnly},
    {&Tdm::qSolicitacoesnomeproduto,   u"nomeproduto",   Text,    20,         u"Nome do Produto",          nullptr,   ReadOnly},
    {&Tdm::qSolicitacoescpfcnpjcli,    u"cpfcnpjcli",    Text,    15,         u"Cpf / Cnpj",               nullptr,   ReadOnly},
    {&Tdm::qSolicitacoesfonecli,       u"fonecli",       Text,    15,         u"Fone",                     phone,     ReadOnly},
    {&Tdm::qSolicitacoesprevdtinicial, u"prevdtinicial", Date,    0,          nullptr,                     nullptr,   None},
    {&Tdm::qSolicitacoesprevhrinicial, u"prevhrinicial", Time,    0,          nullptr,                     timeStrip, None},
    {&Tdm::qSolicitacoesprevdtfinal,   u"prevdtfinal",   Date,    0,          nullptr,                     nullptr,   None},
    {&Tdm::qSolicitacoesprevhrfinal,   u"prevhrfinal",   Time,    0,          nullptr,                     timeStrip, None},
    {&Tdm::qSolicitacoestempoprevisao, u"tempoprevisao", Decimal, 0,          nullptr,                     nullptr,   None},
};

// The history of one row, newest first: read only.
const FieldRow historicoFields[] = {
    {&Tdm::qHistoricoidhistorico, u"idhistorico", Int,      0,   u"Nrº",         nullptr, Key | Hidden},
    {&Tdm::qHistoricomomento,     u"momento",     DateTime, 0,   u"Data / Hora", nullptr, ReadOnly},
    {&Tdm::qHistoricoquem,        u"quem",        Text,     64,  u"Usuário",     nullptr, ReadOnly},
    {&Tdm::qHistoricoestacao,     u"estacao",     Text,     255, u"Estação",     nullptr, ReadOnly},
    {&Tdm::qHistoricoacao,        u"acao",        Text,     10,  u"Ação",        nullptr, ReadOnly},
    {&Tdm::qHistoricocoluna,      u"coluna",      Text,     64,  u"Campo",       nullptr, ReadOnly},
    {&Tdm::qHistoricoantes,       u"antes",       Text,     0,   u"Antes",       nullptr, ReadOnly},
    {&Tdm::qHistoricodepois,      u"depois",      Text,     0,   u"Depois",      nullptr, ReadOnly},
};

// In empresa no field is required, and cnpj holds 14 characters.
const FieldRow empresaFields[] = {
    {&Tdm::qEmpresaidempresa,   u"idempresa",   Int,  0,          u"Código",       nullptr,  Key | Left},
    {&Tdm::qEmpresarazaosocial, u"razaosocial", Text, 200,        u"Razão Social", nullptr,  None},
    {&Tdm::qEmpresacnpj,        u"cnpj",        Text, 14,         u"CNPJ",         nullptr,  None},
    {&Tdm::qEmpresadtinicio,    u"dtinicio",    Date, 0,          u"Dt. Início",   dateKeep, None},
    {&Tdm::qEmpresadtcadastro,  u"dtcadastro",  Date, 0,          u"Dt. Cadastro", dateKeep, None},
    {&Tdm::qEmpresastatus,      u"status",      Text, statusSize, u"Status",       nullptr,  None},
};
// clang-format on

QString text(const char16_t *literal)
{
    // A null literal, as for a missing label or mask, gives a null QString, which FieldDef
    // receives as empty.
    return literal ? QStringView(literal).toString() : QString();
}

// Translates one row into a FieldDef. For usuario's senhahash (Text, 255, no label, Hidden) it
// gives a 255-character string with an empty label and mask that is not required, not read-only
// and not a key, with the default alignment and visible false.
FieldDef fieldDef(const FieldRow &row)
{
    FieldDef def;
    def.name = text(row.column);
    def.type = row.type;
    def.size = row.size;
    def.displayLabel = text(row.label);
    def.editMask = text(row.mask);
    def.required = (row.attributes & Required) != 0;
    def.readOnly = (row.attributes & ReadOnly) != 0;
    def.key = (row.attributes & Key) != 0;
    if (row.attributes & Left)
        def.alignment = Qt::AlignLeft;
    else if (row.attributes & Centre)
        def.alignment = Qt::AlignHCenter;
    def.visible = (row.attributes & Hidden) == 0;
    return def;
}

// Adds the fields in the array's order, so a dataset's fields follow its table, and writes each
// returned field into the member that the row names.
void addFields(Tdm *module, Dataset *dataset, std::span<const FieldRow> rows)
{
    for (const FieldRow &row : rows)
        module->*row.member = dataset->addField(fieldDef(row));
}

} // namespace

// The write connection gets its parameters and the history recording before any dataset is made on
// it.
Tdm::Tdm(const ConnectionParams &params, const std::optional<ConnectionParams> &reportParams,
         QObject *parent)
    : QObject(parent)
{
    setObjectName(u"dm"_s);
    conexao.setObjectName(u"conexao"_s);
    conexao.setParams(params);
    ChangeHistory::recordWritesOf(conexao);
    conexaoRelatorio.setObjectName(u"conexaoRelatorio"_s);
    // Without separate report parameters, reports reach the same database, always read-only.
    ConnectionParams reading = reportParams.value_or(params);
    reading.readOnly = true;
    conexaoRelatorio.setParams(reading);

    // Each dataset is assigned to its member inside the call, so the member is set before its
    // fields are added.
    addFields(this, qUsuario = createDataset(u"qUsuario"_s, sqlUsuario), usuarioFields);
    addFields(this, qClientes = createDataset(u"qClientes"_s, sqlClientes), clientesFields);
    addFields(this, qPda = createDataset(u"qPda"_s, sqlPda), pdaFields);
    addFields(this, qPdaItens = createDataset(u"qPdaItens"_s, sqlPdaItens), pdaItensFields);
    addFields(this, qTecnico = createDataset(u"qTecnico"_s, sqlTecnico), tecnicoFields);
    addFields(this, qProduto = createDataset(u"qProduto"_s, sqlProduto), produtoFields);
    addFields(this, qSolicitacoes = createDataset(u"qSolicitacoes"_s, sqlSolicitacoes),
              solicitacoesFields);
    // qAux02 and qAux01 start with no SQL and no persistent fields. Callers set their SQL before
    // each use, as the login window does.
    qAux02 = createDataset(u"qAux02"_s, {});
    qAux01 = createDataset(u"qAux01"_s, {});
    addFields(this, qEmpresa = createDataset(u"qEmpresa"_s, sqlEmpresa), empresaFields);
    addFields(this, qHistorico = createDataset(u"qHistorico"_s, sqlHistorico), historicoFields);

    qRelatorio.setTemplate(embeddedPlanReport());
    // The engine is given the read-only connection for its queries.
    qRelatorio.setConnectionProvider([this] { return &conexaoRelatorio; });
    // What a template left in its session (a named lock, variables) ends with its run.
    qRelatorio.setRunEnded([this] { conexaoRelatorio.close(); });
    // Wraps a dataset as a report source owned by the module's member and registers it under the
    // given name. The engine is given only the raw pointer, so the member keeps the source alive.
    const auto offer = [this](std::unique_ptr<report::DatasetSource> &source, const QString &name,
                              Dataset *dataset) {
        source = std::make_unique<report::DatasetSource>(*dataset);
        qRelatorio.setDataSource(name, source.get());
    };
    // Three datasets are offered, under the names a template uses for them.
    offer(frxPda, u"frxPda"_s, qPda);
    offer(frxPdaItens, u"frxPdaItens"_s, qPdaItens);
    offer(frxSolicitacoes, u"frxSolicitacoes"_s, qSolicitacoes);
}

// Only direct child datasets are deleted here. The connections are members, so they are destroyed
// after this body.
Tdm::~Tdm()
{
    // The datasets hold results read through the connection: they go first.
    qDeleteAll(findChildren<Dataset *>(Qt::FindDirectChildrenOnly));
}

// Every dataset reads through conexao and is a child of the module, which is how the destructor
// finds it.
Dataset *Tdm::createDataset(const QString &name, const QStringList &sql)
{
    auto *dataset = new Dataset(&conexao, this);
    dataset->setObjectName(name);
    dataset->setSql(sql);
    return dataset;
}

// Opens the write connection only; the report connection is closed after each report run.
void Tdm::DataModuleCreate()
{
    conexao.open();
}

// Restores the full query when another screen left different SQL on qTecnico. setSql runs only
// when the lines differ, and then the dataset opens.
void Tdm::ListarTodosTecnicos()
{
    if (qTecnico->sqlLines() != sqlTecnico)
        qTecnico->setSql(sqlTecnico);
    qTecnico->open();
}
