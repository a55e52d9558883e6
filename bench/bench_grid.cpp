// The data grid over the request list (the `qSolicitacoes` join over 100,000 requests):
// open the list, show its first page and scroll to its last row. Against a QTableView
// over Qt's QSqlQueryModel on the same statement through Qt's MySQL driver, measured in
// the same run; the ratio of the two times is the figure (goal: at most 1.0).
//
// Both store the whole result on the client (mysql_store_result) and convert only the
// cells they paint; Qt's model reaches a row by walking the stored result from its start,
// the grid's in one step. The view is given the grid's row height, row header width and
// column widths, so that both paint the same cells of the same viewport.

#include "applocale.h"
#include "appmemory.h"
#include "benchdata.h"
#include "datasource.h"
#include "dbgrid.h"
#include "tdm.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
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

// Gives `view` over `model` the geometry of a grid over the request list: its row height,
// its row header's width, and the grid's columns in the grid's order (the fields' order,
// not the statement's) and widths (read from the fields' sizes).
void matchGrid(QTableView &view, const QSqlQueryModel &model)
{
    Dataset *requests = g_dm->qSolicitacoes;
    DataSource source(requests);
    DbGrid grid;
    grid.setDataSource(&source);
    requests->open();
    view.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
    view.verticalHeader()->setFixedWidth(grid.verticalHeader()->width());
    QHeaderView *columns = view.horizontalHeader();
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        const int section = model.record().indexOf(grid.datasetModel()->fieldAt(column)->name());
        columns->moveSection(columns->visualIndex(section), column);
        view.setColumnWidth(section, grid.columnWidth(column));
    }
    requests->close();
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
    model.setQuery(sql, db); // the columns, to be given the grid's widths
    matchGrid(view, model);
    view.resize(viewSize);
    view.show();
    for (auto _ : state) {
        model.setQuery(sql, db);
        if (model.lastError().isValid()) {
            state.SkipWithError(model.lastError().text().toStdString().c_str());
            break;
        }
        // A new list shows its first page, as the grid's does; the view keeps the scroll
        // position of the last one.
        view.scrollToTop();
        paint(view);
        // Scrolling to the end fetches every row, as the user's scrolling does (none is
        // left here: Qt's MySQL driver knows the result's size at once).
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
    AppMemory::install(); // the application's own process set-up, as its main() does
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
                        "dbGrid", "qtQueryModel", "<= 1.0");
    benchmark::Shutdown();
    return 0;
}
