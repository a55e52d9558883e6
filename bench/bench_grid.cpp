// The data grid over the request list (the `qSolicitacoes` join over 100,000 requests):
// open the list, show its first page and scroll to its last row. Against a QTableView
// over Qt's QSqlQueryModel on the same statement through Qt's MySQL driver, measured in
// the same run; the ratio of the two times is the figure (goal: at most 0.5).
//
// Qt's model fetches rows as the view scrolls and reaches a row by walking the stored
// result from its start; the grid's model knows its row count after the fetch, reaches a
// row in one step and converts only the cells it paints.

#include "applocale.h"
#include "benchdata.h"
#include "datasource.h"
#include "dbgrid.h"
#include "tdm.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

ConnectionParams g_params;
Tdm *g_dm = nullptr;
constexpr QSize viewSize(1200, 700);

// Paints the view's visible cells now, as the screen would.
void paint(QTableView &view)
{
    QPixmap pixmap = view.viewport()->grab();
    benchmark::DoNotOptimize(pixmap);
}

void dbGrid(benchmark::State &state)
{
    Dataset *requests = g_dm->qSolicitacoes;
    DataSource source(requests);
    DbGrid grid;
    grid.setDataSource(&source);
    grid.resize(viewSize);
    grid.show();
    for (auto _ : state) {
        requests->close();
        requests->open();
        paint(grid);
        requests->last();
        paint(grid);
        state.counters["rows"] = grid.model()->rowCount();
    }
}

void qtQueryModel(benchmark::State &state)
{
    QSqlDatabase db = qtDatabase(g_params);
    if (!db.isOpen()) {
        state.SkipWithError(db.lastError().text().toStdString().c_str());
        return;
    }
    const QString sql = Tdm::sqlSolicitacoes.join(u'\n');
    QSqlQueryModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(viewSize);
    view.show();
    for (auto _ : state) {
        model.setQuery(sql, db);
        if (model.lastError().isValid()) {
            state.SkipWithError(model.lastError().text().toStdString().c_str());
            break;
        }
        paint(view);
        // Scrolling to the end fetches every row, as the user's scrolling does.
        while (model.canFetchMore())
            model.fetchMore();
        view.selectRow(model.rowCount() - 1);
        view.scrollToBottom();
        paint(view);
        state.counters["rows"] = model.rowCount();
    }
}

BENCHMARK(dbGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(qtQueryModel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppLocale::install(); // the application's display formats

    g_params = benchDatabase(u"bench_grid"_s);
    Tdm module(g_params);
    g_dm = &module;
    fillRequests(module.conexao);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("DbGrid / QTableView over QSqlQueryModel, open and scroll to the end",
                        "dbGrid", "qtQueryModel", "<= 0.5");
    benchmark::Shutdown();
    return 0;
}
