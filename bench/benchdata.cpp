/*
 * Fills the benchmarks' database with generated rows, and provides the Qt SQL baseline's
 * connection and the reporter behind the printed ratios. fillRequests has the server make every
 * row with INSERT … SELECT over a sequence table, so no row crosses the connection. RatioReporter
 * fills its maps as runs are reported, so printRatio belongs after RunSpecifiedBenchmarks.
 */
#include "benchdata.h"

#include <cstdio>

#include "schema.h"

namespace {

// Names the server's sequence table of 1 to count, one row per number in its column seq:
// sequence(1000) is "seq_1_to_1000".
QByteArray sequence(int count)
{
    return "seq_1_to_" + QByteArray::number(count);
}

// Copies the statement and swaps its %seq placeholder for that table, so its SELECT yields count
// rows; the literal passed in is left as it was.
QByteArray fill(const QByteArray &statement, int count)
{
    return QByteArray(statement).replace("%seq", sequence(count));
}

} // namespace

void fillRequests(Connection &connection, const RequestVolume &volume)
{
    // Migration comes first so that the tables exist on a freshly created database. Truncating
    // afterwards lets the explicit ids 1..count be inserted again without duplicate keys.
    Schema::migrate(connection);
    for (const char *table : {"cliente", "tecnico", "produto", "solicitacoes"})
        connection.execute(QByteArray("TRUNCATE TABLE ") + table);

    connection.execute(
        fill("INSERT INTO cliente (idcliente, clicodigo, clinome, status, dtcadastro, tipopessoa,"
             " cpfcnpj, fone)"
             " SELECT seq, seq, CONCAT('CLIENTE ', seq, ' COMÉRCIO E SERVIÇOS LTDA'),"
             " IF(seq % 10 = 0, 'INATIVO', 'ATIVO'), '2023-01-01' + INTERVAL seq % 365 DAY,"
             " IF(seq % 3 = 0, 'PESSOA FÍSICA', 'PESSOA JURÍDICA'), LPAD(seq, 14, '0'),"
             " CONCAT('11', LPAD(seq, 8, '3'))"
             " FROM %seq",
             volume.clients));
    connection.execute(fill("INSERT INTO tecnico (idtecnico, status, nome, setor, dtcadastro)"
                            " SELECT seq, 'ATIVO', CONCAT('TÉCNICO ', seq, ' DA CONCEIÇÃO'),"
                            " ELT(1 + seq % 3, 'SUPORTE', 'FINANCEIRO', 'ADMINISTRATIVO'),"
                            " '2023-02-01' + INTERVAL seq % 200 DAY"
                            " FROM %seq",
                            volume.technicians));
    connection.execute(fill("INSERT INTO produto (idproduto, nome, status, dtcadastro)"
                            " SELECT seq, CONCAT('PRODUTO ', seq), 'ATIVO',"
                            " '2023-03-01' + INTERVAL seq % 100 DAY"
                            " FROM %seq",
                            volume.products));
    // Keys are spread as 1 + seq % n, which stays within 1..n: with 1,000 clients, request 999
    // gets client 1000 and request 1000 gets client 1. Status is ELT(1 + seq % 4), so seq % 4 = 1
    // picks ENCERRADA, the same condition that alone fills the completion date, time and solution.
    // Start times run from SEC_TO_TIME(28800), 08:00:00, to 17:59:59.
    connection.execute(fill(
        "INSERT INTO solicitacoes (idsolicitacao, idcliente, idproduto, idtecnico, tipo, status,"
        " dtcadastro, dtinicial, hrinicial, dtconclusao, hrconclusao, solicitacao, solucao,"
        " prevdtinicial, prevhrinicial, prevdtfinal, prevhrfinal, tempoprevisao)"
        " SELECT seq, 1 + seq % " +
            QByteArray::number(volume.clients) + ", 1 + seq % " +
            QByteArray::number(volume.products) + ", 1 + seq % " +
            QByteArray::number(volume.technicians) +
            ","
            " ELT(1 + seq % 3, 'SUPORTE', 'FINANCEIRO', 'COMERCIAL'),"
            " ELT(1 + seq % 4, 'ABERTA', 'ENCERRADA', 'CANCELADA', 'EM ANDAMENTO'),"
            " '2024-01-01' + INTERVAL seq % 500 DAY, '2024-01-01' + INTERVAL seq % 500 DAY,"
            " SEC_TO_TIME(28800 + seq % 36000),"
            " IF(seq % 4 = 1, '2024-01-02' + INTERVAL seq % 500 DAY, NULL),"
            " IF(seq % 4 = 1, SEC_TO_TIME(32400 + seq % 30000), NULL),"
            " CONCAT('SOLICITAÇÃO ', seq, ': O EQUIPAMENTO NÃO LIGA APÓS A ATUALIZAÇÃO'),"
            " IF(seq % 4 = 1, CONCAT('SOLUÇÃO ', seq, ': TROCA DA FONTE'), NULL),"
            " '2024-01-01' + INTERVAL seq % 500 DAY, '08:00:00',"
            " '2024-01-01' + INTERVAL seq % 500 DAY, '17:30:00', 9.5"
            " FROM %seq",
        volume.requests));
}

QSqlDatabase qtDatabase(const ConnectionParams &params)
{
    const QString name = QStringLiteral("bench");
    // Registered once under one name: later calls, from any benchmark in the process, get the same
    // connection instead of adding another.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + params.socket);
    db.setUserName(params.user);
    db.setDatabaseName(params.database);
    db.open();
    return db;
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // With --benchmark_repetitions the median of the repetitions, reported after them,
        // stands for the benchmark.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        // The median is keyed by its plain run name, without the aggregate suffix, so it replaces
        // the repetitions' entries under that key and matches a name such as
        // "qtPdfWriterFloor/iterations:1/repeats:5".
        const std::string name = median ? run.run_name.str() : run.benchmark_name();
        m_wall[name] = run.GetAdjustedRealTime();
        m_cpu[name] = run.GetAdjustedCPUTime();
    }
}

void RatioReporter::printRatio(const char *title, const std::string &over, const std::string &under,
                               const char *goal) const
{
    const auto ratio = [&](const std::map<std::string, double> &times) {
        const auto a = times.find(over);
        const auto b = times.find(under);
        // Gives 0.00 when either name was never recorded or the divisor is not positive; otherwise
        // 12 ms over 10 ms prints 1.20.
        return a == times.end() || b == times.end() || b->second <= 0 ? 0.0 : a->second / b->second;
    };
    std::printf("%s: %.2f wall, %.2f CPU (goal %s)\n", title, ratio(m_wall), ratio(m_cpu), goal);
}
