// The cost of the data-access layer on the request list (the `qSolicitacoes` join over
// 100,000 requests), against two baselines measured in the same run: the bare client
// library and Qt SQL's MySQL driver.
//
//   (a) Dataset: open and read every field of the first 50 rows as text (a grid's first
//       page), against (c) the client library storing and walking the whole result.
//   (b) Dataset: open and read every field of every row as text, against (d) a QSqlQuery
//       doing the same.

#include "applocale.h"
#include "appmemory.h"
#include "benchdata.h"
#include "tdm.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ConnectionParams g_params;
Tdm *g_dm = nullptr;

QByteArray joinSql()
{
    return Tdm::sqlSolicitacoes.join(u'\n').toUtf8();
}

// Reads every field of rows [0, rows) of the open dataset as text.
void readRows(Dataset *dataset, int rows, benchmark::State &state)
{
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < dataset->fieldCount(); ++f) {
            QString text = dataset->field(f)->asStringAt(row);
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["rows"] = rows;
}

void datasetFirstPage(benchmark::State &state)
{
    Dataset *requests = g_dm->qSolicitacoes;
    for (auto _ : state) {
        requests->close();
        requests->open();
        readRows(requests, std::min(50, requests->rowCount()), state);
    }
}

// With `queryTimed` false only the reading is timed: the server's work and the transfer,
// the same for every contestant, are left out.
void datasetAllRows(benchmark::State &state)
{
    const bool queryTimed = state.range(0) != 0;
    Dataset *requests = g_dm->qSolicitacoes;
    for (auto _ : state) {
        if (!queryTimed)
            state.PauseTiming();
        requests->close();
        requests->open();
        if (!queryTimed)
            state.ResumeTiming();
        readRows(requests, requests->rowCount(), state);
    }
}

void clientLibrary(benchmark::State &state)
{
    MYSQL *mysql = mysql_init(nullptr);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray socket = g_params.socket.toUtf8();
    const QByteArray user = g_params.user.toUtf8();
    const QByteArray database = g_params.database.toUtf8();
    if (!mysql_real_connect(mysql, nullptr, user.constData(), nullptr, database.constData(), 0,
                            socket.constData(), 0)) {
        state.SkipWithError(mysql_error(mysql));
        mysql_close(mysql);
        return;
    }
    const QByteArray sql = joinSql();
    for (auto _ : state) {
        if (mysql_real_query(mysql, sql.constData(), sql.size()) != 0) {
            state.SkipWithError(mysql_error(mysql));
            break;
        }
        MYSQL_RES *result = mysql_store_result(mysql);
        int rows = 0;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        mysql_free_result(result);
        state.counters["rows"] = rows;
    }
    mysql_close(mysql);
}

void qtSql(benchmark::State &state)
{
    QSqlDatabase db = qtDatabase(g_params);
    if (!db.isOpen()) {
        state.SkipWithError(db.lastError().text().toStdString().c_str());
        return;
    }
    const QString sql = Tdm::sqlSolicitacoes.join(u'\n');
    const bool queryTimed = state.range(0) != 0;
    for (auto _ : state) {
        if (!queryTimed)
            state.PauseTiming();
        QSqlQuery query(db);
        const bool executed = query.exec(sql);
        if (!queryTimed)
            state.ResumeTiming();
        if (!executed) {
            state.SkipWithError(query.lastError().text().toStdString().c_str());
            break;
        }
        const int columns = query.record().count();
        int rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c) {
                QString text = query.value(c).toString();
                benchmark::DoNotOptimize(text);
            }
            ++rows;
        }
        state.counters["rows"] = rows;
    }
}

BENCHMARK(datasetFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(datasetAllRows)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(clientLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(qtSql)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 size = 0;
    qint64 resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Resident memory the open request list costs per row, read whole as text. Measured
// before the benchmarks, whose freed memory the allocator would reuse.
double residentBytesPerRow()
{
    Dataset *requests = g_dm->qSolicitacoes;
    requests->close();
    const qint64 before = residentBytes();
    requests->open();
    for (int row = 0; row < requests->rowCount(); ++row) {
        for (int f = 0; f < requests->fieldCount(); ++f)
            requests->field(f)->asStringAt(row);
    }
    const double perRow = double(residentBytes() - before) / std::max(1, requests->rowCount());
    requests->close();
    return perRow;
}

} // namespace

int main(int argc, char **argv)
{
    // The application's own process set-up, as its main() does: without it, whether a closed
    // list's memory goes back to the system (to be faulted in again by the next open, for
    // both contestants alike) depends on what else the heap holds.
    AppMemory::install();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application, as the program is; the busy cursor is a hook of the program's own
    // main() and stays unset here.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppLocale::install(); // the application's display formats: dd/MM/yyyy, HH:mm:ss

    g_params = benchDatabase(u"bench_dataset"_s);
    Tdm module(g_params);
    g_dm = &module;
    fillRequests(module.conexao);

    const double perRow = residentBytesPerRow();
    RatioReporter keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);

    std::printf("\n");
    keeper.printRatio("(a)/(c) Dataset first page / client library", "datasetFirstPage",
                      "clientLibrary", "<= 1.2");
    keeper.printRatio("(b)/(d) Dataset all rows / QSqlQuery        ", "datasetAllRows/1", "qtSql/1",
                      "<= 0.5");
    keeper.printRatio("(b)/(d) the same, reading only              ", "datasetAllRows/0", "qtSql/0",
                      "<= 0.5");
    std::printf("Resident memory per row after reading every row: %.0f bytes\n", perRow);
    benchmark::Shutdown();
    return 0;
}
