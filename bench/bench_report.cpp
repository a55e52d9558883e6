// The request report over 10,000 requests as the request screen prints it: the data
// module's report loads relSolicitacoes.fr3, builds its pages over frxSolicitacoes (the
// data module's qSolicitacoes, opened with its own statement) and exports them to PDF.
// Against the floor of that output in the same run: the same pages, built once by the
// engine before the timing, painted item by item onto QPdfWriter with bare QPainter calls
// (the same texts in the same boxes and fonts, the same frames, lines and fills, on the same
// sheets at the export's resolution). The ratio of the two times is the figure (goal: at most
// 1.3): what the engine's building, its layout and its painting cost above drawing the result.

#include "applocale.h"
#include "appmemory.h"
#include "benchdata.h"
#include "pdfexportsettings.h"
#include "report/output/pdfexport.h"
#include "reportsettings.h"
#include "tdm.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

Tdm *g_dm = nullptr;
const report::PreparedReport *g_pages = nullptr; // the engine's pages, for the floor
// ORDIVANE_BENCH_REQUESTS makes the run smaller, for profiling under callgrind; the figure
// is taken at 10,000.
int requestCount()
{
    bool ok = false;
    const int requests = qEnvironmentVariableIntValue("ORDIVANE_BENCH_REQUESTS", &ok);
    return ok && requests > 0 ? requests : 10'000;
}

// Loads and builds the request report; the message of what failed, empty when it is built.
QString buildRequestReport(report::Report &report)
{
    const QString path = QDir(shippedTemplatesFolder()).filePath(u"relSolicitacoes.fr3"_s);
    if (!report.loadFromFile(path))
        return u"relSolicitacoes.fr3 not found"_s;
    const report::PrepareResult result = report.prepare();
    return result.status == report::PrepareResult::Status::Built ? QString() : result.message;
}

void reportEngine(benchmark::State &state)
{
    report::Report &report = g_dm->qRelatorio;
    const report::PdfExport exporter(PdfExportSettings::documentInfo());
    for (auto _ : state) {
        if (const QString failure = buildRequestReport(report); !failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            break;
        }
        const std::optional<QByteArray> pdf = exporter.render(report.preparedReport());
        benchmark::DoNotOptimize(pdf);
        state.counters["pages"] = double(report.preparedReport().pages.size());
    }
}

// The fewest QPainter calls that draw the same pages: each text in its box with its font and
// alignment, its fill and the sides of its frame, each line, shape, picture and polygon, in
// the order the page holds them, at the export's resolution on the same sheets.
class FloorPainter {
public:
    FloorPainter(QPainter &painter, double pixelsPerMm)
        : m_painter(painter)
        , m_scale(pixelsPerMm)
    {
    }

    void operator()(const report::TextItem &text)
    {
        const QRectF box = device(text.rectMm);
        if (text.fill.isValid())
            m_painter.fillRect(box, text.fill);
        m_painter.setFont(text.font);
        m_painter.setPen(text.color);
        m_painter.drawText(box.marginsRemoved(text.paddingMm * m_scale), flags(text), text.text);
        frame(box, text.frame);
    }
    void operator()(const report::LineItem &line)
    {
        m_painter.setPen(pen(line.stroke));
        m_painter.drawLine(line.fromMm * m_scale, line.toMm * m_scale);
    }
    void operator()(const report::ShapeItem &shape)
    {
        m_painter.setPen(pen(shape.outline));
        m_painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush());
        m_painter.drawRect(device(shape.rectMm));
    }
    void operator()(const report::PictureItem &picture)
    {
        m_painter.drawImage(device(picture.rectMm), picture.image);
        frame(device(picture.rectMm), picture.frame);
    }
    void operator()(const report::PolygonItem &polygon)
    {
        m_painter.setPen(pen(polygon.outline));
        m_painter.setBrush(polygon.fill.isValid() ? QBrush(polygon.fill) : QBrush());
        QPolygonF points;
        for (const QPointF &point : polygon.pointsMm)
            points << point * m_scale;
        m_painter.drawPolygon(points);
    }

private:
    QRectF device(const QRectF &rectMm) const
    {
        return QRectF(rectMm.topLeft() * m_scale, rectMm.size() * m_scale);
    }
    QPen pen(const report::Stroke &stroke) const
    {
        return QPen(stroke.color, stroke.widthMm * m_scale, stroke.style);
    }
    static int flags(const report::TextItem &text)
    {
        using report::HorizontalAlignment;
        using report::VerticalAlignment;
        int flags = text.wordWrap ? Qt::TextWordWrap : 0;
        switch (text.horizontal) {
        case HorizontalAlignment::Left:
            flags |= Qt::AlignLeft;
            break;
        case HorizontalAlignment::Right:
            flags |= Qt::AlignRight;
            break;
        case HorizontalAlignment::Center:
            flags |= Qt::AlignHCenter;
            break;
        case HorizontalAlignment::Justify:
            flags |= Qt::AlignJustify;
            break;
        }
        switch (text.vertical) {
        case VerticalAlignment::Top:
            return flags | Qt::AlignTop;
        case VerticalAlignment::Center:
            return flags | Qt::AlignVCenter;
        case VerticalAlignment::Bottom:
            break;
        }
        return flags | Qt::AlignBottom;
    }
    void frame(const QRectF &box, const report::Frame &frame)
    {
        using report::FrameSide;
        if (!frame.sides)
            return;
        m_painter.setPen(pen(frame.stroke));
        if (frame.sides.testFlag(FrameSide::Left))
            m_painter.drawLine(box.topLeft(), box.bottomLeft());
        if (frame.sides.testFlag(FrameSide::Right))
            m_painter.drawLine(box.topRight(), box.bottomRight());
        if (frame.sides.testFlag(FrameSide::Top))
            m_painter.drawLine(box.topLeft(), box.topRight());
        if (frame.sides.testFlag(FrameSide::Bottom))
            m_painter.drawLine(box.bottomLeft(), box.bottomRight());
    }

    QPainter &m_painter;
    double m_scale;
};

// The sheet of a prepared page, painted from its edge as the export paints it.
QPageLayout sheetOf(const report::PreparedPage &page)
{
    QPageLayout layout = page.pageLayout();
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void qtPdfWriterFloor(benchmark::State &state)
{
    const report::PreparedReport &built = *g_pages;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(report::PdfExport::resolution);
        writer.setPageLayout(sheetOf(built.pages.first()));
        QPainter painter(&writer);
        FloorPainter floor(painter, report::PdfExport::resolution / 25.4);
        for (qsizetype index = 0; index < built.pages.size(); ++index) {
            if (index > 0) {
                writer.setPageLayout(sheetOf(built.pages.at(index)));
                writer.newPage();
            }
            for (const report::PageItem &item : built.pages.at(index).items)
                std::visit(floor, item);
        }
        painter.end();
        benchmark::DoNotOptimize(bytes);
        state.counters["pages"] = double(built.pages.size());
    }
}

BENCHMARK(reportEngine)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(qtPdfWriterFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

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
    if (const QString failure = buildRequestReport(module.qRelatorio); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    const report::PreparedReport pages = module.qRelatorio.preparedReport();
    g_pages = &pages;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.printRatio("Request report (build and PDF) / its pages painted with QPainter, "
                        "10,000 requests",
                        "reportEngine/iterations:1/repeats:5",
                        "qtPdfWriterFloor/iterations:1/repeats:5", "<= 1.3");
    benchmark::Shutdown();
    return 0;
}
