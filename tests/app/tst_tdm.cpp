/*
 * Checks the data module Tdm against a migrated test database: its datasets and field definitions,
 * how values are stored and read back, the request query's join, and reports run through
 * qRelatorio, including templates that try to write, change the session or point elsewhere. One
 * Tdm is built for the whole run and published through the global dm, because the _data functions
 * put pointers to its fields into their rows. init empties the eight tables and gives every
 * dataset back its first SQL, so no test inherits rows, filters or a pending insert. Helpers read
 * values straight from the server so they can be compared with what the fields show.
 */
#include "databaseerror.h"
#include "report/output/textsearch.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"
#include "reportsettings.h"
#include "schema.h"
#include "session.h"
#include "tdm.h"
#include "testdatabase.h"

#include <QSettings>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// Lets Field pointers serve as QtTest data columns.
Q_DECLARE_METATYPE(Field *)

namespace {

// The tables init empties before every test.
const QList<QByteArray> tables = {"usuario", "cliente", "empresa",      "produto",
                                  "tecnico", "pda",     "solicitacoes", "pdaitens"};

// A fixed registration date used wherever a table requires one.
const QDate someDay(2024, 5, 6);

QString attribute(const QString &text)
{
    // XML parsers turn a literal newline inside an attribute into a space, so newlines are written
    // as character references to keep the lines of a script or SQL text. For example,
    // "begin\nend." becomes "begin&#13;&#10;end.".
    return text.toHtmlEscaped().replace(u"\n"_s, u"&#13;&#10;"_s);
}

// A template whose one band walks the query qHostil (`sql`) and prints `memo` for each row,
// its script's main block `script`; `connection`, the attributes of a database component.
report::ReportTemplate queryTemplate(const QString &sql, const QString &script = {},
                                     const QString &memo = u"x"_s, const QString &connection = {})
{
    // %1 receives the script, %2 an optional database component, %3 the query's SQL and %4 the
    // memo text.
    QString text = uR"(<TfrxReport ScriptLanguage="PascalScript" ScriptText.Text="%1">
<TfrxDataPage Name="Data">%2
<TfrxFDQuery Name="qHostil" UserName="qHostil" SQL.Text="%3" Database="conexao"/>
</TfrxDataPage><TfrxReportPage Name="Page1">
<TfrxMasterData Name="MasterData1" Height="20" DataSet="qHostil" DataSetName="qHostil">
<TfrxMemoView Name="Memo1" Width="700" Height="20" Text="%4"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)"_s;
    // An empty script becomes a bare main block. With no connection attributes, the data page
    // declares no database component, and only the query names "conexao".
    text =
        text.arg(attribute(script.isEmpty() ? u"begin\nend."_s : script),
                 connection.isEmpty() ? QString()
                                      : u"<TfrxFDDatabase Name=\"conexao\" %1/>"_s.arg(connection),
                 attribute(sql), attribute(memo));
    // The template is parsed from its UTF-8 bytes.
    return report::readTemplate(text.toUtf8());
}

} // namespace

// QtTest case class for the data module; as in tst_schema, each _data slot supplies the rows its
// partner runs once per row.
class TestTdm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void createsDatasetsWithoutOpening();
    void fieldOrder_data();
    void fieldOrder();
    void fieldDefinitions_data();
    void fieldDefinitions();

    void statusStoredWholeAndFiltered_data();
    void statusStoredWholeAndFiltered();
    void accentsRoundTrip_data();
    void accentsRoundTrip();
    void textCutToFieldSize_data();
    void textCutToFieldSize();
    void requiredDateRefused_data();
    void requiredDateRefused();

    void requestsWriteOnlyTheirTable();
    void requestWithMissingReferencesListed_data();
    void requestWithMissingReferencesListed();

    void embeddedPlanReportRunsOnItsDialogDefaults();
    void reportDatasetsShowTheQueriesAsLeft();
    void templatesNeverWrite_data();
    void templatesNeverWrite();
    void templateLeavesTheApplicationsSessionAlone();
    void templatesSessionEndsWithItsRun();
    void templateQueriesReadThroughTheReportConnection();
    void reportDatabaseSettingsAreFollowedAndTemplatesAreNot();

private:
    // Finds a dataset of the module by object name.
    Dataset *dataset(const QString &name) const;
    // Opens the field's dataset and appends a row with `text` in the field (and a
    // registration date, where the table has one).
    static void appendWith(Field *field, const QString &text);
    // The field's column in the only row of its table, as the server holds it, passed
    // through an SQL function when one is named.
    QString storedValue(const Field *field, const QByteArray &function = {});
    // Every row of the tables a request refers to, as the server holds them.
    QString referencedTables();

    // Shared by every test; tables are emptied by init, not recreated.
    TestDatabase m_db;
    // Owned here so it can be destroyed in cleanupTestCase after the global dm is cleared.
    std::unique_ptr<Tdm> m_dm;
    // Each dataset's SQL lines as they were when the module was created, put back by init.
    QHash<Dataset *, QStringList> m_originalSql;
};

// One data module for the run, as in the application (the tables of cases hold its
// fields); each test starts from empty tables and closed datasets with their first SQL.
void TestTdm::initTestCase()
{
    // The module is built on a database already at the latest version.
    Schema::migrate(m_db.admin());
    m_dm = std::make_unique<Tdm>(m_db.params());
    dm = m_dm.get();
    // Searches the whole object tree, so datasets nested below the module are captured too.
    for (Dataset *dataset : m_dm->findChildren<Dataset *>())
        m_originalSql.insert(dataset, dataset->sqlLines());
}

void TestTdm::cleanupTestCase()
{
    dm = nullptr;
    m_dm.reset();
}

void TestTdm::init()
{
    // TRUNCATE empties each table and, in MySQL, restarts its auto-increment counter, so ids begin
    // again at 1.
    for (const QByteArray &table : tables)
        m_db.exec("TRUNCATE TABLE " + table);
    for (auto it = m_originalSql.cbegin(); it != m_originalSql.cend(); ++it)
        it.key()->setSql(it.value()); // closes the dataset, dropping a pending row
}

Dataset *TestTdm::dataset(const QString &name) const
{
    auto *found = dm->findChild<Dataset *>(name);
    // qFatal ends the whole run, not just one test, when a name is wrong.
    if (!found)
        qFatal("no dataset %s", qPrintable(name));
    return found;
}

void TestTdm::appendWith(Field *field, const QString &text)
{
    Dataset *dataset = field->dataset();
    dataset->open();
    dataset->append();
    // A table without a registration date, such as pdaitens, has no dtcadastro field, so findField
    // returns null and the date is skipped.
    if (Field *registered = dataset->findField(u"dtcadastro"_s))
        registered->setAsDate(someDay);
    field->setAsString(text);
}

QString TestTdm::storedValue(const Field *field, const QByteArray &function)
{
    const QByteArray column = field->name().toUtf8();
    // With a function named, the column is wrapped in it: CHAR_LENGTH on clinome gives "SELECT
    // CHAR_LENGTH(clinome) FROM cliente". The table is the one the dataset writes to, which init
    // left holding only the test's row.
    return m_db.scalar("SELECT " + (function.isEmpty() ? column : function + '(' + column + ')') +
                       " FROM " + field->dataset()->updateTable().toUtf8());
}

QString TestTdm::referencedTables()
{
    // Three GROUP_CONCATs joined by '|', each with the id written directly before the name, for
    // example "7CLIENTE SETE|3JOÃO|5ROTEADOR".
    return m_db.scalar(
        "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(idcliente, clinome) FROM cliente),"
        " (SELECT GROUP_CONCAT(idtecnico, nome) FROM tecnico),"
        " (SELECT GROUP_CONCAT(idproduto, nome) FROM produto))");
}

void TestTdm::createsDatasetsWithoutOpening()
{
    // A module of its own, separate from the shared one, so its connection can be seen closed
    // before DataModuleCreate.
    Tdm fresh(m_db.params());
    QVERIFY(!fresh.conexao.isOpen());
    fresh.DataModuleCreate();
    QVERIFY(fresh.conexao.isOpen());
    QStringList names;
    // Only direct children, listed in creation order, which the expected name list fixes.
    for (const Dataset *dataset : fresh.findChildren<Dataset *>(Qt::FindDirectChildrenOnly)) {
        names << dataset->objectName();
        QVERIFY2(!dataset->isActive(), qPrintable(dataset->objectName()));
        QCOMPARE(dataset->connection(), &fresh.conexao);
    }
    QCOMPARE(names, QStringList({u"qUsuario"_s, u"qClientes"_s, u"qPda"_s, u"qPdaItens"_s,
                                 u"qTecnico"_s, u"qProduto"_s, u"qSolicitacoes"_s, u"qAux02"_s,
                                 u"qAux01"_s, u"qEmpresa"_s, u"qHistorico"_s}));
    QCOMPARE(fresh.qSolicitacoes->sqlLines(),
             QStringList({u"select sol.*, (cli.clinome) nomecliente,(cli.cpfcnpj) cpfcnpjcli, "
                          u"(cli.fone) fonecli, (tec.nome) nometecnico, (prod.nome) nomeproduto "
                          u"from solicitacoes sol"_s,
                          u"left join cliente cli on cli.idcliente = sol.idcliente"_s,
                          u"left join tecnico tec on tec.idtecnico = sol.idtecnico"_s,
                          u"left join produto prod on prod.idproduto = sol.idproduto"_s}));
    QCOMPARE(fresh.qUsuario->sql(), u"select * from usuario"_s);
    QCOMPARE(fresh.qTecnico->sql(), u"select * from tecnico"_s);
    // qAux01 starts with no SQL and qAux02 with no fields.
    QCOMPARE(fresh.qAux01->sql(), QString());
    QCOMPARE(fresh.qAux02->fieldCount(), 0);
    // Creating the module sets no logged-in user or user type.
    QVERIFY(usuariologado.isEmpty());
    QVERIFY(tipousuariologado.isEmpty());
}

void TestTdm::fieldOrder_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("fields");

    // Field names are given as one space-separated string in declaration order.
    QTest::newRow("qUsuario")
        << u"qUsuario"_s << u"idusuario usuario senha status dtcadastro tipousuario senhahash"_s;
    QTest::newRow("qClientes")
        << u"qClientes"_s
        << u"idcliente clicodigo clinome status dtcadastro tipopessoa cpfcnpj fone"_s;
    QTest::newRow("qPda")
        << u"qPda"_s
        << u"idpda idtecnico descricaopda status dtcadastro dtinicial hrinicial hrfinal dtfinal"_s;
    QTest::newRow("qPdaItens")
        << u"qPdaItens"_s
        << u"idpdaitens idpda descricao status dtinicial hrinicial hrfinal dtfinal"_s;
    QTest::newRow("qTecnico") << u"qTecnico"_s << u"idtecnico status nome setor dtcadastro"_s;
    QTest::newRow("qProduto") << u"qProduto"_s << u"idproduto nome status dtcadastro"_s;
    // The table's own columns come first, then the joined names, then the planning columns.
    QTest::newRow("qSolicitacoes")
        << u"qSolicitacoes"_s
        << u"idsolicitacao idcliente idproduto idtecnico tipo status dtcadastro dtinicial "
           u"hrinicial dtconclusao hrconclusao solicitacao solucao nomecliente nometecnico "
           u"nomeproduto cpfcnpjcli fonecli prevdtinicial prevhrinicial prevdtfinal prevhrfinal "
           u"tempoprevisao"_s;
    QTest::newRow("qEmpresa") << u"qEmpresa"_s
                              << u"idempresa razaosocial cnpj dtinicio dtcadastro status"_s;
}

// The persistent fields exist in the table order and bind to the columns of the SQL.
void TestTdm::fieldOrder()
{
    QFETCH(QString, dataset);
    QFETCH(QString, fields);

    Dataset *target = this->dataset(dataset);
    QStringList names;
    for (const auto &field : target->fields())
        names << field->name();
    QCOMPARE(names.join(u' '), fields);
    // Opening binds the persistent fields to the query's columns. The count after opening must
    // match the declared fields exactly.
    target->open();
    QCOMPARE(target->fieldCount(), names.size());
}

void TestTdm::fieldDefinitions_data()
{
    QTest::addColumn<Field *>("field");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("column");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("visible");

    // Alignments are compared as plain ints, matching the int the test reads back from the field.
    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;
    const int centre = Qt::AlignHCenter;
    const QString dateKeep = u"!99/99/00;1;_"_s;
    const QString dateStrip = u"!99/99/00;0;_"_s;
    const QString timeStrip = u"!90:00;0;_"_s;
    const QString phone = u"!\\(99\\)0000-0000;0;_"_s;
    // clang-format off
    const auto row = [](const char *name, Field *field, const QString &dataset, const QString &column,
                        FieldType type, int size, const QString &label, const QString &mask,
                        bool required, bool key, bool writable, int alignment, bool visible = true) {
        QTest::newRow(name) << field << dataset << column << type << size << label << mask
                            << required << key << writable << alignment << visible;
    };
    row("qUsuarioidusuario", dm->qUsuarioidusuario, u"qUsuario"_s, u"idusuario"_s, FieldType::Integer, 0, u"Código"_s, {}, false, true, false, left);
    row("qUsuariosenha", dm->qUsuariosenha, u"qUsuario"_s, u"senha"_s, FieldType::Integer, 0, u"Senha Usuário"_s, {}, false, false, true, left);
    row("qUsuariostatus", dm->qUsuariostatus, u"qUsuario"_s, u"status"_s, FieldType::String, 20, u"Status"_s, {}, false, false, true, left);
    row("qUsuariodtcadastro", dm->qUsuariodtcadastro, u"qUsuario"_s, u"dtcadastro"_s, FieldType::Date, 0, u"Dt. Cadastro"_s, dateKeep, false, false, true, left);
    row("qUsuariosenhahash", dm->qUsuariosenhahash, u"qUsuario"_s, u"senhahash"_s, FieldType::String, 255, u"senhahash"_s, {}, false, false, true, left, false);
    row("qClientesdtcadastro", dm->qClientesdtcadastro, u"qClientes"_s, u"dtcadastro"_s, FieldType::Date, 0, u"Dt. Cadastro"_s, dateKeep, true, false, true, left);
    row("qClientesfone", dm->qClientesfone, u"qClientes"_s, u"fone"_s, FieldType::String, 15, u"Telefone"_s, phone, false, false, true, left);
    row("qClientesclinome", dm->qClientesclinome, u"qClientes"_s, u"clinome"_s, FieldType::String, 350, u"Nome / Razão Social"_s, {}, false, false, true, left);
    row("qEmpresadtinicio", dm->qEmpresadtinicio, u"qEmpresa"_s, u"dtinicio"_s, FieldType::Date, 0, u"Dt. Início"_s, dateKeep, false, false, true, left);
    row("qEmpresacnpj", dm->qEmpresacnpj, u"qEmpresa"_s, u"cnpj"_s, FieldType::String, 14, u"CNPJ"_s, {}, false, false, true, left);
    // Unlike idusuario, the product code is right-aligned.
    row("qProdutoidproduto", dm->qProdutoidproduto, u"qProduto"_s, u"idproduto"_s, FieldType::Integer, 0, u"Código"_s, {}, false, true, false, right);
    row("qProdutonome", dm->qProdutonome, u"qProduto"_s, u"nome"_s, FieldType::String, 20, u"Nome do Produto"_s, {}, false, false, true, left);
    row("qTecniconome", dm->qTecniconome, u"qTecnico"_s, u"nome"_s, FieldType::String, 200, u"Nome do Técnico"_s, {}, false, false, true, left);
    row("qTecnicodtcadastro", dm->qTecnicodtcadastro, u"qTecnico"_s, u"dtcadastro"_s, FieldType::Date, 0, u"Dt. Cadastro"_s, dateKeep, true, false, true, left);
    row("qPdaidtecnico", dm->qPdaidtecnico, u"qPda"_s, u"idtecnico"_s, FieldType::Integer, 0, u"Cód. Tecnico"_s, {}, false, false, true, left);
    row("qPdadtinicial", dm->qPdadtinicial, u"qPda"_s, u"dtinicial"_s, FieldType::DateTime, 0, u"Dt. Inicial"_s, dateKeep, false, false, true, left);
    row("qPdahrinicial", dm->qPdahrinicial, u"qPda"_s, u"hrinicial"_s, FieldType::Time, 0, u"Hr. Inicial"_s, u"!90:00;1;_"_s, false, false, true, left);
    row("qPdadtfinal", dm->qPdadtfinal, u"qPda"_s, u"dtfinal"_s, FieldType::Date, 0, u"Dt. Finla"_s, dateKeep, false, false, true, left);
    row("qPdaItensidpda", dm->qPdaItensidpda, u"qPdaItens"_s, u"idpda"_s, FieldType::Integer, 0, u"Cód. PDA"_s, {}, false, false, true, left);
    row("qPdaItensstatus", dm->qPdaItensstatus, u"qPdaItens"_s, u"status"_s, FieldType::String, 20, u"Status"_s, {}, false, false, true, centre);
    row("qPdaItenshrfinal", dm->qPdaItenshrfinal, u"qPdaItens"_s, u"hrfinal"_s, FieldType::Time, 0, u"Hora Final"_s, timeStrip, false, false, true, centre);
    // Labels are compared exactly, including the trailing space in "Tipo ".
    row("qSolicitacoestipo", dm->qSolicitacoestipo, u"qSolicitacoes"_s, u"tipo"_s, FieldType::String, 25, u"Tipo "_s, {}, false, false, true, left);
    row("qSolicitacoesdtcadastro", dm->qSolicitacoesdtcadastro, u"qSolicitacoes"_s, u"dtcadastro"_s, FieldType::Date, 0, u"Dt. Cadastro"_s, dateStrip, true, false, true, left);
    row("qSolicitacoeshrconclusao", dm->qSolicitacoeshrconclusao, u"qSolicitacoes"_s, u"hrconclusao"_s, FieldType::Time, 0, u"Hr. Conclusão"_s, timeStrip, false, false, true, left);
    row("qSolicitacoessolucao", dm->qSolicitacoessolucao, u"qSolicitacoes"_s, u"solucao"_s, FieldType::String, 500, u"Descrição da Solução"_s, {}, false, false, true, left);
    row("qSolicitacoesnomecliente", dm->qSolicitacoesnomecliente, u"qSolicitacoes"_s, u"nomecliente"_s, FieldType::String, 350, u"Nome do Cliente"_s, {}, false, false, false, left);
    row("qSolicitacoescpfcnpjcli", dm->qSolicitacoescpfcnpjcli, u"qSolicitacoes"_s, u"cpfcnpjcli"_s, FieldType::String, 15, u"Cpf / Cnpj"_s, {}, false, false, false, left);
    row("qSolicitacoesfonecli", dm->qSolicitacoesfonecli, u"qSolicitacoes"_s, u"fonecli"_s, FieldType::String, 15, u"Fone"_s, phone, false, false, false, left);
    row("qSolicitacoesprevdtinicial", dm->qSolicitacoesprevdtinicial, u"qSolicitacoes"_s, u"prevdtinicial"_s, FieldType::Date, 0, u"prevdtinicial"_s, {}, false, false, true, left);
    row("qSolicitacoesprevhrfinal", dm->qSolicitacoesprevhrfinal, u"qSolicitacoes"_s, u"prevhrfinal"_s, FieldType::Time, 0, u"prevhrfinal"_s, timeStrip, false, false, true, left);
    row("qSolicitacoestempoprevisao", dm->qSolicitacoestempoprevisao, u"qSolicitacoes"_s, u"tempoprevisao"_s, FieldType::Decimal, 0, u"tempoprevisao"_s, {}, false, false, true, right);
    // clang-format on
}

// Each member holds its dataset's field with the definition the screens rely on; writable
// is read with the dataset open, where the joined tables' columns become read-only.
void TestTdm::fieldDefinitions()
{
    QFETCH(Field *, field);
    QFETCH(QString, dataset);
    QFETCH(QString, column);
    QFETCH(FieldType, type);
    QFETCH(int, size);
    QFETCH(QString, label);
    QFETCH(QString, mask);
    QFETCH(bool, required);
    QFETCH(bool, key);
    QFETCH(bool, writable);
    QFETCH(int, alignment);
    QFETCH(bool, visible);

    // Fails clearly when the member was never created, instead of crashing on the checks below.
    QVERIFY(field);
    QCOMPARE(field->dataset()->objectName(), dataset);
    // The member must be the very object the dataset hands out under the column's name.
    QCOMPARE(field->dataset()->fieldByName(column), field);
    QCOMPARE(field->type(), type);
    QCOMPARE(field->size(), size);
    QCOMPARE(field->displayLabel(), label);
    QCOMPARE(field->editMask(), mask);
    QCOMPARE(field->isRequired(), required);
    QCOMPARE(field->isKey(), key);
    QCOMPARE(int(field->alignment()), alignment);
    QCOMPARE(field->isVisible(), visible);
    // Writability is read only after opening, as the comment above explains.
    field->dataset()->open();
    QCOMPARE(field->isWritable(), writable);
}

void TestTdm::statusStoredWholeAndFiltered_data()
{
    QTest::addColumn<QString>("status");

    // Two of the values, "EM ANDAMENTO" (12) and "EM ATENDIMENTO" (14), are longer than 10
    // characters and must still be stored whole.
    for (const char *status : {"ABERTA", "ENCERRADA", "EM ANDAMENTO", "EM ATENDIMENTO"})
        QTest::newRow(status) << QString::fromUtf8(status);
}

void TestTdm::statusStoredWholeAndFiltered()
{
    QFETCH(QString, status);

    Dataset *pda = dm->qPda;
    pda->open();
    pda->append();
    dm->qPdadescricaopda->setAsString(u"TAREFA DO DIA"_s);
    dm->qPdastatus->setAsString(status);
    // A second row with another status ensures the filter below actually excludes something.
    pda->post();
    pda->append();
    dm->qPdadescricaopda->setAsString(u"OUTRA TAREFA"_s);
    dm->qPdastatus->setAsString(u"CANCELADA"_s);
    pda->post();

    // Replacing the SQL closes the dataset, and the reopen runs the parameterised filter.
    pda->setSql({u"select * from pda where status = :status"_s});
    pda->paramByName(u"status"_s)->setAsString(status);
    pda->open();
    // Only the row with the exact status matches; the CANCELADA row stays out.
    QCOMPARE(pda->rowCount(), 1);
    QCOMPARE(dm->qPdastatus->asString(), status);
    QCOMPARE(dm->qPdadescricaopda->asString(), u"TAREFA DO DIA"_s);
}

void TestTdm::accentsRoundTrip_data()
{
    QTest::addColumn<Field *>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("tipopessoa") << dm->qClientestipopessoa << u"PESSOA JURÍDICA"_s;
    QTest::newRow("clinome") << dm->qClientesclinome << u"Conceição"_s;
    QTest::newRow("tipousuario") << dm->qUsuariotipousuario << u"ADMINISTRAÇÃO"_s;
    QTest::newRow("descricao") << dm->qPdaItensdescricao
                               << u"REVISÃO DA INSTALAÇÃO ELÉTRICA, AÇÕES E PEÇAS"_s;
}

// Stored as the same characters on the server and read back the same by a fresh open.
void TestTdm::accentsRoundTrip()
{
    QFETCH(Field *, field);
    QFETCH(QString, text);

    appendWith(field, text);
    field->dataset()->post();

    // CHAR_LENGTH counts characters. "Conceição" must give 9, while its UTF-8 form is 11 bytes, so
    // text encoded twice would show a larger count.
    QCOMPARE(storedValue(field), text);
    QCOMPARE(storedValue(field, "CHAR_LENGTH"), QString::number(text.size()));
    // A fresh open reads the value back from the server rather than from the row just posted.
    field->dataset()->close();
    field->dataset()->open();
    QCOMPARE(field->asString(), text);
}

void TestTdm::textCutToFieldSize_data()
{
    QTest::addColumn<Field *>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    // 31 characters cut to the first 20, which leaves "IMPRESSORA MULTIFUNC".
    QTest::newRow("product name at 20")
        << dm->qProdutonome << u"IMPRESSORA MULTIFUNCIONAL LASER"_s << u"IMPRESSORA MULTIFUNC"_s;
    QTest::newRow("status at 20") << dm->qPdastatus << u"EM ATENDIMENTO EXTERNO E INTERNO"_s
                                  << u"EM ATENDIMENTO EXTER"_s;
    // The cut counts characters, not bytes: 19 characters become the first 15 even though each Ç
    // takes two bytes in UTF-8.
    QTest::newRow("accented document at 15")
        << dm->qClientescpfcnpj << u"ÇÇÇ.456.789-0000000"_s << u"ÇÇÇ.456.789-000"_s;
    // A value of exactly the field's size, 14 here, is kept whole.
    QTest::newRow("exact size kept")
        << dm->qEmpresacnpj << u"12345678000199"_s << u"12345678000199"_s;
}

void TestTdm::textCutToFieldSize()
{
    QFETCH(Field *, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);

    appendWith(field, text);
    // The cut already happens on setAsString, before anything reaches the server.
    QCOMPARE(field->asString(), stored);
    field->dataset()->post();
    QCOMPARE(storedValue(field), stored);
}

void TestTdm::requiredDateRefused_data()
{
    // The column is named "text" but holds the text field of a dataset whose table requires a
    // registration date.
    QTest::addColumn<Field *>("text");

    QTest::newRow("qClientes") << dm->qClientesclinome;
    QTest::newRow("qProduto") << dm->qProdutonome;
    QTest::newRow("qTecnico") << dm->qTecniconome;
    QTest::newRow("qSolicitacoes") << dm->qSolicitacoessolicitacao;
}

// Without its registration date the row is refused, stays pending, and nothing is written.
void TestTdm::requiredDateRefused()
{
    QFETCH(Field *, text);

    Dataset *dataset = text->dataset();
    dataset->open();
    dataset->append();
    text->setAsString(u"SEM DATA"_s);
    try {
        dataset->post();
        QFAIL("posted without a registration date");
    } catch (const DatabaseError &error) {
        // The message names the field by its display label.
        QCOMPARE(error.message(), u"Field 'Dt. Cadastro' must have a value"_s);
    }
    // After the refusal the row is still pending with its text, and the table holds no row.
    QCOMPARE(dataset->state(), Dataset::State::Insert);
    QCOMPARE(text->asString(), u"SEM DATA"_s);
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM " + dataset->updateTable().toUtf8()), u"0"_s);
}

// Posting, editing and deleting through the join touch `solicitacoes` alone.
void TestTdm::requestsWriteOnlyTheirTable()
{
    // Fixed ids let the request refer to these rows by number.
    m_db.exec("INSERT INTO cliente (idcliente, clinome, cpfcnpj, fone, dtcadastro) VALUES"
              " (7, 'CLIENTE SETE', '12345678900', '1133334444', '2024-01-01')");
    m_db.exec("INSERT INTO tecnico (idtecnico, nome, dtcadastro) VALUES (3, 'JOÃO', '2024-01-01')");
    m_db.exec(
        "INSERT INTO produto (idproduto, nome, dtcadastro) VALUES (5, 'ROTEADOR', '2024-01-01')");
    // Snapshot of the referenced tables, compared again after the insert, edit and delete.
    const QString before = referencedTables();

    dm->qSolicitacoes->open();
    dm->qSolicitacoes->append();
    dm->qSolicitacoesidcliente->setAsInteger(7);
    dm->qSolicitacoesidtecnico->setAsInteger(3);
    dm->qSolicitacoesidproduto->setAsInteger(5);
    dm->qSolicitacoesdtcadastro->setAsDate(someDay);
    dm->qSolicitacoessolicitacao->setAsString(u"SEM ACESSO À REDE"_s);
    dm->qSolicitacoesstatus->setAsString(u"ABERTA"_s);
    // The joined client name is read-only, so assigning it throws.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             dm->qSolicitacoesnomecliente->setAsString(u"OUTRO NOME"_s));
    dm->qSolicitacoes->post();
    // The new id comes back from the server's auto-increment after the post.
    const int id = dm->qSolicitacoesidsolicitacao->asInteger();
    QVERIFY(id > 0);
    QCOMPARE(m_db.scalar("SELECT CONCAT_WS('|', idcliente, idtecnico, idproduto, solicitacao)"
                         " FROM solicitacoes WHERE idsolicitacao = " +
                         QByteArray::number(id)),
             u"7|3|5|SEM ACESSO À REDE"_s);

    // Reopening fills the joined columns from the referenced rows.
    dm->qSolicitacoes->close();
    dm->qSolicitacoes->open();
    QCOMPARE(dm->qSolicitacoesnomecliente->asString(), u"CLIENTE SETE"_s);
    QCOMPARE(dm->qSolicitacoesnometecnico->asString(), u"JOÃO"_s);
    QCOMPARE(dm->qSolicitacoesnomeproduto->asString(), u"ROTEADOR"_s);
    QCOMPARE(dm->qSolicitacoesfonecli->asString(), u"1133334444"_s);
    dm->qSolicitacoes->edit();
    dm->qSolicitacoesstatus->setAsString(u"ENCERRADA"_s);
    dm->qSolicitacoessolucao->setAsString(u"CABO TROCADO"_s);
    dm->qSolicitacoes->post();
    QCOMPARE(m_db.scalar("SELECT CONCAT(status, '|', solucao) FROM solicitacoes"),
             u"ENCERRADA|CABO TROCADO"_s);

    // Deleting the request must remove only its own row.
    dm->qSolicitacoes->remove();
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM solicitacoes"), u"0"_s);
    QCOMPARE(referencedTables(), before);
}

void TestTdm::requestWithMissingReferencesListed_data()
{
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("tecnico");
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("derived");

    // With 99 or 0 no row matches; after TRUNCATE ids start at 1, so 0 never matches either.
    QTest::newRow("all present") << 1 << 1 << 1 << u"ANA|12345678900|1133334444|PEDRO|MOUSE"_s;
    QTest::newRow("client missing") << 99 << 1 << 1 << u"|||PEDRO|MOUSE"_s;
    QTest::newRow("technician missing") << 1 << 99 << 1 << u"ANA|12345678900|1133334444||MOUSE"_s;
    QTest::newRow("product missing") << 1 << 1 << 99 << u"ANA|12345678900|1133334444|PEDRO|"_s;
    QTest::newRow("all missing") << 0 << 0 << 0 << u"||||"_s;
}

void TestTdm::requestWithMissingReferencesListed()
{
    QFETCH(int, cliente);
    QFETCH(int, tecnico);
    QFETCH(int, produto);
    QFETCH(QString, derived);

    m_db.exec("INSERT INTO cliente (idcliente, clinome, cpfcnpj, fone, dtcadastro) VALUES"
              " (1, 'ANA', '12345678900', '1133334444', '2024-01-01')");
    m_db.exec(
        "INSERT INTO tecnico (idtecnico, nome, dtcadastro) VALUES (1, 'PEDRO', '2024-01-01')");
    m_db.exec(
        "INSERT INTO produto (idproduto, nome, dtcadastro) VALUES (1, 'MOUSE', '2024-01-01')");
    m_db.exec("INSERT INTO solicitacoes (idcliente, idtecnico, idproduto, dtcadastro, "
              "solicitacao) VALUES (" +
              QByteArray::number(cliente) + ", " + QByteArray::number(tecnico) + ", " +
              QByteArray::number(produto) + ", '2024-02-02', 'TELA AZUL')");

    dm->qSolicitacoes->open();
    QCOMPARE(dm->qSolicitacoes->rowCount(), 1);
    QCOMPARE(dm->qSolicitacoessolicitacao->asString(), u"TELA AZUL"_s);
    // The five joined values are joined with '|'. A left join with no matching row yields NULL,
    // which reads as empty, so a missing client gives "|||PEDRO|MOUSE".
    QCOMPARE(QStringList(
                 {dm->qSolicitacoesnomecliente->asString(), dm->qSolicitacoescpfcnpjcli->asString(),
                  dm->qSolicitacoesfonecli->asString(), dm->qSolicitacoesnometecnico->asString(),
                  dm->qSolicitacoesnomeproduto->asString()})
                 .join(u'|'),
             derived);
}

// qRelatorio carries the plan report from the data module's creation. Run without its
// dialog shown, the dialog's defaults (codes "1" to "9999") choose the plans, and under
// every plan the report lists every activity of the range: the two queries are not linked.
void TestTdm::embeddedPlanReportRunsOnItsDialogDefaults()
{
    // Plan 10000 lies outside the default range 1 to 9999 and must stay out of the report.
    m_db.exec("INSERT INTO pda (idpda, descricaopda, status, dtcadastro) VALUES"
              " (1, 'REVISAR SERVIDOR', 'ABERTA', '2024-05-06'),"
              " (2, 'TROCAR CABOS', 'ENCERRADA', '2024-05-07'),"
              " (10000, 'FORA DA FAIXA', 'ABERTA', '2024-05-08')");
    m_db.exec("INSERT INTO pdaitens (idpda, descricao, status) VALUES"
              " (1, 'ATIVIDADE DO UM', 'ABERTA'), (2, 'ATIVIDADE DO DOIS', 'ABERTA'),"
              " (10000, 'ATIVIDADE FORA', 'ABERTA')");
    report::Report &report = m_dm->qRelatorio;
    QVERIFY(report.hasTemplate());

    const report::PrepareResult result = report.prepare();
    QVERIFY2(result.status == report::PrepareResult::Status::Built, qPrintable(result.message));
    QCOMPARE(report.preparedReport().pages.size(), 1);
    const QString text = report::pageText(report.preparedReport().pages.first());
    QVERIFY(text.contains(u"Relatório de Plano Diário de Ações"_s));
    QVERIFY(text.contains(u"REVISAR SERVIDOR"_s));
    QVERIFY(text.contains(u"TROCAR CABOS"_s));
    QVERIFY(!text.contains(u"FORA DA FAIXA"_s));
    QVERIFY(!text.contains(u"ATIVIDADE FORA"_s));
    // Both plans in range list both activities in range, so each activity's text appears twice.
    QCOMPARE(text.count(u"ATIVIDADE DO UM"_s), 2);
    QCOMPARE(text.count(u"ATIVIDADE DO DOIS"_s), 2);
    // The data module's qPda, which shares the name of the template's query, is not touched.
    QVERIFY(!m_dm->qPda->isActive());
    // The module's query keeps its first SQL lines.
    QCOMPARE(m_dm->qPda->sqlLines(), Tdm::sqlPda);
}

// A template reads the data module's queries through the report datasets: every row of the
// query as the screen left it, and the query stays open on the same row afterwards.
void TestTdm::reportDatasetsShowTheQueriesAsLeft()
{
    m_db.exec("INSERT INTO pda (idpda, descricaopda, status) VALUES"
              " (1, 'PRIMEIRA', 'ABERTA'), (2, 'SEGUNDA', 'ABERTA'), (3, 'TERCEIRA', 'ABERTA')");
    // A filtered query positioned on its last row, idpda 3, is the state the report must read and
    // then restore.
    m_dm->qPda->setSql({u"select * from pda where idpda >= 2"_s});
    m_dm->qPda->open();
    m_dm->qPda->last();

    QTemporaryDir folder;
    const QString path = folder.filePath(u"tarefas.fr3"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The template refers to the module's query through the report dataset frxPda; &#34; is a
    // double quote inside the attribute.
    file.write(R"(<TfrxReport><TfrxReportPage Name="Page1">
<TfrxMasterData Name="MasterData1" Height="20" DataSet="frxPda" DataSetName="frxPda">
<TfrxMemoView Name="Memo1" Width="300" Height="20" Text="[frxPda.&#34;descricaopda&#34;]"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)");
    file.close();
    report::Report &report = m_dm->qRelatorio;
    QVERIFY(report.loadFromFile(path));
    const report::PrepareResult result = report.prepare();
    QVERIFY2(result.status == report::PrepareResult::Status::Built, qPrintable(result.message));
    const QString text = report::pageText(report.preparedReport().pages.first());
    // The report lists the query's rows from the first one on, even though the cursor was on the
    // last.
    QCOMPARE(text, u"SEGUNDA\nTERCEIRA"_s);
    QVERIFY(m_dm->qPda->isActive());
    // Afterwards the cursor is back on the row the screen left it on.
    QCOMPARE(m_dm->qPdaidpda->asInteger(), 3);
}

void TestTdm::templatesNeverWrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("script");
    // Script rows start from this harmless read, so the write comes only from what the script puts
    // in the SQL.
    const QString select = u"select * from cliente"_s;
    QTest::newRow("update") << u"UPDATE cliente SET clinome = 'ALTERADO'"_s << QString();
    QTest::newRow("delete") << u"delete from cliente"_s << QString();
    QTest::newRow("drop table") << u"DROP TABLE cliente"_s << QString();
    QTest::newRow("a local file into a table")
        << u"LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE cliente (clinome)"_s << QString();
    QTest::newRow("a write in a comment the server runs")
        << u"/*!50000 DELETE FROM cliente */"_s << QString();
    QTest::newRow("a delete from the script")
        << select
        << u"begin\n  qHostil.Close;\n  qHostil.SQL.Text := 'DELETE FROM cliente';\n"
           u"  qHostil.Open;\nend."_s;
    QTest::newRow("an update from the script, line by line")
        << select
        << u"begin\n  qHostil.SQL.Clear;\n  qHostil.SQL.Add('UPDATE cliente');\n"
           u"  qHostil.SQL.Add('SET clinome = ''ALTERADO''');\n  qHostil.Open;\nend."_s;
}

// A template from elsewhere may hold any statement: one that is not a read is refused with
// the query's name, and the database is as it was.
void TestTdm::templatesNeverWrite()
{
    QFETCH(QString, sql);
    QFETCH(QString, script);
    // A single row whose survival shows that nothing was written.
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('ANA', '2024-01-01')");

    m_dm->qRelatorio.setTemplate(queryTemplate(sql, script));
    const report::PrepareResult result = m_dm->qRelatorio.prepare();
    QCOMPARE(result.status, report::PrepareResult::Status::Failed);
    // The failure message must name the query that was refused.
    QVERIFY2(result.message.contains(u"qHostil"_s), qPrintable(result.message));
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(clinome) FROM cliente"), u"ANA"_s);
}

// A template's statement that would change the session (no more auto-commit) never reaches
// the application's connection: a later "Salvar" is stored for everyone at once.
void TestTdm::templateLeavesTheApplicationsSessionAlone()
{
    m_dm->qRelatorio.setTemplate(queryTemplate(u"SET autocommit = 0"_s));
    const report::PrepareResult result = m_dm->qRelatorio.prepare();
    QCOMPARE(result.status, report::PrepareResult::Status::Failed);
    QVERIFY2(result.message.contains(u"qHostil"_s), qPrintable(result.message));

    // If the template's statement had reached the application's connection, this insert would stay
    // uncommitted and invisible to m_db's own connection.
    appendWith(m_dm->qClientesclinome, u"DEPOIS DO RELATORIO"_s);
    m_dm->qClientes->post();
    QCOMPARE(m_db.scalar("SELECT clinome FROM cliente"), u"DEPOIS DO RELATORIO"_s);
}

// A named lock a template takes (no write: a read-only session allows it) is gone with the
// run, so it cannot hold off another workstation's migration or new user until this program
// ends.
void TestTdm::templatesSessionEndsWithItsRun()
{
    m_dm->qRelatorio.setTemplate(queryTemplate(
        u"select get_lock('tst_tdm_relatorio', 0) as trava"_s, {}, u"[qHostil.\"trava\"]"_s));
    const report::PrepareResult result = m_dm->qRelatorio.prepare();
    QVERIFY2(result.status == report::PrepareResult::Status::Built, qPrintable(result.message));
    QCOMPARE(report::pageText(m_dm->qRelatorio.preparedReport().pages.first()), u"1"_s);
    // The server ends a closed session on its own thread, a moment after the close.
    QTRY_COMPARE(m_db.scalar("SELECT IS_FREE_LOCK('tst_tdm_relatorio')"), u"1"_s);
}

// The template's query must run on a session other than the application's, and a read-only one.
void TestTdm::templateQueriesReadThroughTheReportConnection()
{
    // @@tx_read_only reads 1 in a read-only session.
    m_dm->qRelatorio.setTemplate(
        queryTemplate(u"select connection_id() as id, @@tx_read_only as somenteleitura"_s, {},
                      u"[qHostil.\"id\"] [qHostil.\"somenteleitura\"]"_s));
    const report::PrepareResult result = m_dm->qRelatorio.prepare();
    QVERIFY2(result.status == report::PrepareResult::Status::Built, qPrintable(result.message));
    const QString application = QString::fromUtf8(
        m_dm->conexao.query("select connection_id()")->value(0, 0).view().toByteArray());
    const QStringList printed =
        report::pageText(m_dm->qRelatorio.preparedReport().pages.first()).split(u' ');
    QCOMPARE(printed.size(), 2);
    // The connection id printed by the report must differ from the one the application's
    // connection reports.
    QVERIFY2(printed.first() != application, qPrintable(application));
    QCOMPARE(printed.last(), u"1"_s);
}

// Written [ReportDatabase] settings are where reports read; a server or database a template
// names is not followed, and said so; the settings' password is in no template text.
void TestTdm::reportDatabaseSettingsAreFollowedAndTemplatesAreNot()
{
    // A separate database and a reader account, named with the process id, so that a report read
    // can be told apart from an application read.
    const QString database = m_db.name() + u"_rel"_s;
    const QString reader = u"tst_tdm_leitor_%1"_s.arg(QCoreApplication::applicationPid());
    const QString password = u"L3itura#rel"_s;
    Connection &admin = m_db.admin();
    // The database name is quoted as an identifier and the account's parts as strings before being
    // pasted into SQL.
    const QByteArray schema = Connection::quoteIdentifier(database.toUtf8());
    const QByteArray account = admin.quote(reader) + "@'localhost'";
    m_db.exec("CREATE DATABASE " + schema);
    m_db.exec("CREATE TABLE " + schema + ".cliente (clinome VARCHAR(60))");
    m_db.exec("INSERT INTO " + schema + ".cliente VALUES ('DO BANCO DE RELATORIOS')");
    m_db.exec("CREATE USER " + account + " IDENTIFIED BY " + admin.quote(password));
    // The reader may only select from the report database.
    m_db.exec("GRANT SELECT ON " + schema + ".* TO " + account);
    // A row with a different name in the application's own database shows which database the
    // report actually read.
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('DO APLICATIVO', '2024-01-01')");

    QTemporaryDir folder;
    QSettings settings(folder.filePath(u"Ordivane.conf"_s), QSettings::IniFormat);
    settings.setValue(u"ReportDatabase/Socket"_s, TestDatabase::socketPath());
    settings.setValue(u"ReportDatabase/Name"_s, database);
    settings.setValue(u"ReportDatabase/User"_s, reader);
    settings.setValue(u"ReportDatabase/Password"_s, password);
    // The module gets the report connection's parameters from the written [ReportDatabase]
    // settings.
    Tdm module(m_db.params(), ReportDatabaseSettings::load(settings).connectionParams(
                                  m_db.params(), std::nullopt));
    report::Report &report = module.qRelatorio;
    // The template text must not contain the settings' password.
    QVERIFY(!report::writeTemplate(report.reportTemplate()).contains(password.toUtf8()));

    // The template declares its own database component naming another database, another server and
    // another password.
    report.setTemplate(queryTemplate(
        u"select clinome from cliente"_s, {}, u"[qHostil.\"clinome\"]"_s,
        uR"(DatabaseName="outro" Params.Text="Server=intruso.example&#13;&#10;Password=alheia")"_s));
    const report::PrepareResult result = report.prepare();
    QVERIFY2(result.status == report::PrepareResult::Status::Built, qPrintable(result.message));
    // The printed value comes from the report database, not the one the template names.
    QCOMPARE(report::pageText(report.preparedReport().pages.first()), u"DO BANCO DE RELATORIOS"_s);
    // Exactly one warning, naming the component and both of the values it asked for.
    QCOMPARE(result.warnings.size(), 1);
    for (const QString &named : {u"conexao"_s, u"\"intruso.example\""_s, u"\"outro\""_s})
        QVERIFY2(result.warnings.first().contains(named), qPrintable(result.warnings.first()));
    QVERIFY(!report::writeTemplate(report.reportTemplate()).contains(password.toUtf8()));

    // Removes the account and database this test created on the shared server.
    m_db.exec("DROP USER " + account);
    m_db.exec("DROP DATABASE " + schema);
}

QTEST_MAIN(TestTdm)
#include "tst_tdm.moc"
