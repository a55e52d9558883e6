// The request report over 10,000 requests as the request screen prints it: the data
// module's report loads relSolicitacoes.fr3, builds its pages over frxSolicitacoes (the
// data module's qSolicitacoes, opened with its own statement) and exports them to PDF.
// Against a baseline in the same run that only paints the same rows' texts, one line a
// row, onto PDF pages with QPdfWriter; the ratio of the two times is the figure (goal: at
// most 2.0).
//
// Both write the PDF into memory at the export's resolution, with the same fonts; the
// baseline reads the rows through the same dataset, so that the figure is the report
// engine's own cost: memo texts, layout, pagination and the painting of each item.

#include "applocale.h"
#include "appmemory.h"
#include "benchdata.h"
#include "pdfexport.h"
#include "pdfexportsettings.h"
#include "reportsettings.h"
#include "tdm.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

Tdm *g_dm = nullptr;
// ORDIVANE_BENCH_REQUESTS makes the run smaller, for profiling under callgrind; the figure
// is taken at 10,000.
int requestCount()
{
    bool ok = false;
    const int requests = qEnvironmentVariableIntValue("ORDIVANE_BENCH_REQUESTS", &ok);
    return ok && requests > 0 ? requests : 10'000;
}

void reportEngine(benchmark::State &state)
{
    const QString path = QDir(shippedTemplatesFolder()).filePath(u"relSolicitacoes.fr3"_s);
    report::Report &report = g_dm->qRelatorio;
    const report::PdfExport exporter(PdfExportSettings::documentInfo());
    for (auto _ : state) {
        if (!report.loadFromFile(path)) {
            state.SkipWithError("relSolicitacoes.fr3 not found");
            break;
        }
        const report::PrepareResult result = report.prepare();
        if (result.status != report::PrepareResult::Status::Built) {
            state.SkipWithError(result.message.toStdString().c_str());
            break;
        }
        const std::optional<QByteArray> pdf = exporter.render(report.preparedReport());
        benchmark::DoNotOptimize(pdf);
        state.counters["pages"] = double(report.preparedReport().pages.size());
    }
}

// Each request's texts, as the report shows them, on one line.
QString rowText(const Dataset &requests)
{
    QStringList texts;
    for (const auto &field : requests.fields())
        texts << field->asString();
    return texts.join(u' ');
}

void qtPdfWriter(benchmark::State &state)
{
    Dataset *requests = g_dm->qSolicitacoes;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(report::PdfExport::resolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPainter painter(&writer);
        painter.setFont(QFont(u"Arial"_s, 8));
        const int lineHeight = painter.fontMetrics().height();
        const int bottom = painter.viewport().height();
        int y = 0;
        int pages = 1;
        for (requests->first(); !requests->isEof(); requests->next()) {
            if (y + lineHeight > bottom) {
                writer.newPage();
                y = 0;
                ++pages;
            }
            y += lineHeight;
            painter.drawText(0, y, rowText(*requests));
        }
        painter.end();
        benchmark::DoNotOptimize(bytes);
        state.counters["pages"] = pages;
    }
}

BENCHMARK(reportEngine)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(qtPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    AppMemory::install(); // the application's own process set-up, as its main() does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppLocale::install(); // the application's display formats

    const ConnectionParams params = benchDatabase(u"bench_report"_s);
    Tdm module(params);
    g_dm = &module;
    RequestVolume volume;
    volume.requests = requestCount();
    fillRequests(module.conexao, volume);
    module.qSolicitacoes->open(); // as the request screen leaves it

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Request report (build and PDF) / QPdfWriter lines, 10,000 requests",
                        "reportEngine/iterations:1/repeats:5", "qtPdfWriter/iterations:1/repeats:5",
                        "<= 2.0");
    benchmark::Shutdown();
    return 0;
}
