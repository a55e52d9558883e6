/*
 * Builds the database the load test starts from. It first brings the schema up to date, then
 * inserts one user per workstation with separate statements. It then fills technicians, products,
 * clients, requests, tasks and activities, each with one INSERT ... SELECT over the seq_1_to_n
 * sequence table. Each table's keys therefore run from 1 to its count, and the foreign keys are
 * derived from the sequence number, so every reference lands on a row inserted just before it.
 */
#include "loadtestsetup.h"

#include "connection.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace LoadTestSetup {

namespace {

// `statement` with %n replaced by the row count and run over the rows seq 1 to n.
void fillRows(Connection &connection, const QByteArray &statement, int rows)
{
    // The statement is copied first because QByteArray::replace changes its object in place and
    // the argument is const; every "%n" becomes the count, so 8 requests read from seq_1_to_8.
    connection.execute(QByteArray(statement).replace("%n", QByteArray::number(rows)));
}

} // namespace

QString userName(int workstation)
{
    // The number is padded to at least two digits: workstation 3 becomes "CARGA03", while 123
    // stays "CARGA123".
    return u"CARGA%1"_s.arg(workstation, 2, 10, QChar(u'0'));
}

QString stationName(int workstation)
{
    return u"estacao-carga-%1"_s.arg(workstation, 2, 10, QChar(u'0'));
}

void fill(Connection &connection, int workstations)
{
    // Must run before the inserts, which need the tables it creates.
    Schema::migrate(connection);
    // User keys equal the workstation numbers 1 to workstations, and the name is quoted by the
    // connection rather than pasted raw.
    for (int workstation = 1; workstation <= workstations; ++workstation)
        connection.execute(
            "INSERT INTO usuario (idusuario, usuario, status, dtcadastro, tipousuario) VALUES (" +
            QByteArray::number(workstation) + ", " + connection.quote(userName(workstation)) +
            ", 'ATIVO', CURDATE(), 'USUARIO')");
    fillRows(connection,
             "INSERT INTO tecnico (idtecnico, status, nome, setor, dtcadastro)"
             " SELECT seq, 'ATIVO', CONCAT('TÉCNICO ', seq), 'SUPORTE', CURDATE() FROM seq_1_to_%n",
             technicians);
    fillRows(connection,
             "INSERT INTO produto (idproduto, nome, status, dtcadastro)"
             " SELECT seq, CONCAT('PRODUTO ', seq), 'ATIVO', CURDATE() FROM seq_1_to_%n",
             products);
    fillRows(connection,
             "INSERT INTO cliente (idcliente, clicodigo, clinome, status, dtcadastro, tipopessoa,"
             " cpfcnpj, fone)"
             " SELECT seq, seq, CONCAT('CLIENTE ', seq), 'ATIVO', CURDATE(), 'PESSOA JURÍDICA',"
             " LPAD(seq, 14, '0'), CONCAT('11', LPAD(seq, 8, '3')) FROM seq_1_to_%n",
             clients);
    // The modulo keeps each reference within 1..count: with 20 clients, request 1 gets client 2
    // and request 20 gets client 1.
    fillRows(connection,
             "INSERT INTO solicitacoes (idsolicitacao, idcliente, idproduto, idtecnico, tipo,"
             " status, dtcadastro, dtinicial, hrinicial, solicitacao)"
             " SELECT seq, 1 + seq % " +
                 QByteArray::number(clients) + ", 1 + seq % " + QByteArray::number(products) +
                 ", 1 + seq % " + QByteArray::number(technicians) +
                 ", 'SUPORTE', 'ABERTA', CURDATE(), CURDATE(), '08:00:00',"
                 " CONCAT('SOLICITAÇÃO ', seq) FROM seq_1_to_%n",
             requests);
    fillRows(connection,
             "INSERT INTO pda (idpda, idtecnico, descricaopda, status, dtcadastro, dtinicial,"
             " hrinicial) SELECT seq, 1 + seq % " +
                 QByteArray::number(technicians) +
                 ", CONCAT('TAREFA ', seq), 'ABERTA', CURDATE(), CURDATE(), '08:00:00'"
                 " FROM seq_1_to_%n",
             tasks);
    // The integer division groups consecutive activities per task: with 2 per task, activities 1
    // and 2 go to task 1, 3 and 4 to task 2, up to 8 on task 4.
    fillRows(connection,
             "INSERT INTO pdaitens (idpdaitens, idpda, descricao, status, dtinicial, hrinicial)"
             " SELECT seq, 1 + (seq - 1) DIV " +
                 QByteArray::number(activitiesPerTask) +
                 ", CONCAT('ATIVIDADE ', seq), 'ABERTA', CURDATE(), '08:00:00'"
                 " FROM seq_1_to_%n",
             tasks * activitiesPerTask);
}

} // namespace LoadTestSetup
