#include "enginetesting.h"
#include "report/engine/report.h"
#include "report/output/pdfexport.h"
#include "report/template/templatereader.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;
using report::PrepareResult;
using report::RunLimits;

namespace {

QString escaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'"', u"&quot;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'\n', u"&#10;"_s);
}

// One report page over the source "Rows": a page header holding `header`, a data band of
// `bandHeight` pixels holding `row` and running the script's procedure Row before it prints.
QByteArray budgetTemplate(const QString &script, const QString &row, double bandHeight = 20,
                          const QString &header = {},
                          const QString &page = u"PaperWidth=\"210\" PaperHeight=\"297\""_s)
{
    return uR"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9.14" ScriptText.Text="%1">
  <TfrxReportPage Name="Page1" %2 LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Height="40" Left="0" Top="0" Width="700">%3</TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="%4" Left="0" Top="60" Width="700" DataSet="Rows" DataSetName="Rows" OnBeforePrint="Row">%5</TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)"_s.arg(escaped(script), page, header, QString::number(bandHeight), row)
        .toUtf8();
}

QString memo(const QString &text)
{
    return uR"(<TfrxMemoView Name="mText" Left="0" Top="0" Width="300" Height="20" Text="%1"/>)"_s
        .arg(escaped(text));
}

// A picture object with `image` embedded as a template stores it (PNG in PropData).
QString picture(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray length(4, '\0');
    qToLittleEndian(quint32(png.size()), length.data());
    const QByteArray propData = "\x04"
                                "Data\x0A" +
                                length + png;
    return uR"(<TfrxPictureView Name="Logo" Left="0" Top="0" Width="100" Height="40" Picture.PropData="%1"/>)"_s
        .arg(QString::fromLatin1(propData.toHex().toUpper()));
}

// Pixels no compression shrinks, so that each copy of them in a PDF shows in its size.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QString script(const QString &row, const QString &globals = {})
{
    return u"var I: Integer; S: String;\n%1\nprocedure Row(Sender: "
           u"TfrxComponent);\nbegin\n%2\nend;\n"
           u"begin\nend."_s.arg(globals, row);
}

PrepareResult run(const QByteArray &templateText, int rows, const RunLimits &limits,
                  report::Report &report, RowsSource &source)
{
    QStringList names;
    for (int i = 1; i <= rows; ++i)
        names << QString::number(i);
    source.setRows(namedRows(names));
    report.setTemplate(report::readTemplate(templateText));
    report.setDataSource(u"Rows"_s, &source);
    report::BuildOptions options;
    options.limits = limits;
    return report.prepare({}, options);
}

} // namespace

Q_DECLARE_METATYPE(report::RunLimits)

class TestRunBudget : public QObject {
    Q_OBJECT

private slots:
    void aSpentBudgetEndsTheRun_data();
    void aSpentBudgetEndsTheRun();
    void aPictureIsDecodedOnceAndEmbeddedOnce();
    void paperWithoutRoomIsRefused_data();
    void paperWithoutRoomIsRefused();
    void progressCancelsAScriptLoop();
};

// Each budget counts the whole run: every row's small share adds up until it is spent,
// and the run ends with the budget's message rather than holding on.
void TestRunBudget::aSpentBudgetEndsTheRun_data()
{
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<int>("rows");
    QTest::addColumn<RunLimits>("limits");
    QTest::addColumn<QString>("message");

    QTest::newRow("script steps, a few hundred an event")
        << budgetTemplate(script(u"for I := 1 to 100 do S := S;"_s), memo(u"x"_s)) << 400
        << RunLimits{.maxScriptSteps = 20'000} << u"Stopped after 20000 steps"_s;
    QTest::newRow("a long text on every row")
        << budgetTemplate(script({}), memo(u"[StringOfChar('x', 200000)]"_s)) << 200
        << RunLimits{.maxMemoryBytes = 8 << 20} << u"Stopped holding more than 8 MB"_s;
    QTest::newRow("SetLength into the script's variables")
        << budgetTemplate(script(u"SetLength(A[Line mod 100], 1000000);"_s,
                                 u"var A: array[0..99] of String;"_s),
                          memo(u"x"_s))
        << 40 << RunLimits{.maxMemoryBytes = 32 << 20} << u"Stopped holding more than 32 MB"_s;
    QTest::newRow("the report's variables, a new one every row")
        << budgetTemplate(
               script(u"Report.Variables['v' + IntToStr(Line)] := StringOfChar('x', 1000000);"_s),
               memo(u"x"_s))
        << 40 << RunLimits{.maxMemoryBytes = 32 << 20} << u"Stopped holding more than 32 MB"_s;
    QTest::newRow("rows of a band of height 0, all on one page")
        << budgetTemplate(script({}), memo(u"x"_s), 0) << 2000 << RunLimits{.maxRows = 500}
        << u"Stopped after 500 records"_s;
    QTest::newRow("a picture larger than the pixels allowed")
        << budgetTemplate(script({}), memo(u"x"_s), 20, picture(blank(2000, 1500))) << 1
        << RunLimits{.maxPicturePixels = 2'000'000}
        << u"Logo: A picture of 2000 x 1500 pixels is larger than the 2000000 pixels"_s;
}

void TestRunBudget::aSpentBudgetEndsTheRun()
{
    QFETCH(QByteArray, templateText);
    QFETCH(int, rows);
    QFETCH(RunLimits, limits);
    QFETCH(QString, message);

    report::Report report;
    RowsSource source;
    const PrepareResult result = run(templateText, rows, limits, report, source);
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.contains(message), qPrintable(result.message));
    QVERIFY(report.preparedReport().pages.isEmpty());

    // The same template within the default budget builds.
    QCOMPARE(run(templateText, rows, {}, report, source).status, PrepareResult::Status::Built);
}

// A logo in the page header is one picture: decoded once, the same image on every page, and
// stored once in the PDF, which stays the size of one page's picture however many pages.
void TestRunBudget::aPictureIsDecodedOnceAndEmbeddedOnce()
{
    const QImage logo = noise(300);
    report::Report report;
    RowsSource source;
    const QByteArray templateText = budgetTemplate(script({}), memo(u"x"_s), 400, picture(logo));
    QCOMPARE(run(templateText, 30, {}, report, source).status, PrepareResult::Status::Built);
    const report::PreparedReport &built = report.preparedReport();
    QVERIFY(built.pages.size() > 10);
    QSet<qint64> keys;
    for (const report::PreparedPage &page : built.pages) {
        for (const report::PageItem &item : page.items) {
            if (const auto *shown = std::get_if<report::PictureItem>(&item))
                keys.insert(shown->image.cacheKey());
        }
    }
    QCOMPARE(keys.size(), 1);

    const std::optional<QByteArray> pdf = report::PdfExport().render(built);
    QVERIFY(pdf);
    const qsizetype pixelBytes = qsizetype(logo.width()) * logo.height() * 3;
    QVERIFY2(pdf->size() < 2 * pixelBytes, qPrintable(QString::number(pdf->size())));
}

// A paper that is no paper, or margins that leave nothing to print on, end the run with a
// message naming the page instead of blank pages reported as done.
void TestRunBudget::paperWithoutRoomIsRefused_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message");

    const QString noPaper = u"Page1: the paper size"_s;
    const QString noRoom = u"Page1: the margins leave no room"_s;
    QTest::newRow("zero width") << u"PaperWidth=\"0\" PaperHeight=\"297\""_s << noPaper;
    QTest::newRow("negative height") << u"PaperWidth=\"210\" PaperHeight=\"-297\""_s << noPaper;
    QTest::newRow("a width of light years")
        << u"PaperWidth=\"1e300\" PaperHeight=\"297\""_s << noPaper;
    QTest::newRow("margins wider than the paper")
        << u"PaperWidth=\"20\" PaperHeight=\"297\""_s << noRoom;
    QTest::newRow("margins as high as the paper")
        << u"PaperWidth=\"210\" PaperHeight=\"20\""_s << noRoom;
}

void TestRunBudget::paperWithoutRoomIsRefused()
{
    QFETCH(QString, page);
    QFETCH(QString, message);

    report::Report report;
    RowsSource source;
    const PrepareResult result =
        run(budgetTemplate(script({}), memo(u"x"_s), 20, {}, page), 3, {}, report, source);
    QCOMPARE(result.status, PrepareResult::Status::Failed);
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
}

// The progress callback is reached from inside a script's endless loop, not only between
// records, and its "stop" cancels the run.
void TestRunBudget::progressCancelsAScriptLoop()
{
    report::Report report;
    RowsSource source(namedRows({u"a"_s}));
    report.setTemplate(
        report::readTemplate(budgetTemplate(script(u"while True do S := S;"_s), memo(u"x"_s))));
    report.setDataSource(u"Rows"_s, &source);
    int asked = 0;
    report::BuildOptions options;
    options.limits.maxScriptSteps = qint64(1) << 60; // only the cancel ends the loop
    options.progress = [&](int) {
        return ++asked < 3;
    };
    const PrepareResult result = report.prepare({}, options);
    QCOMPARE(result.status, PrepareResult::Status::Cancelled);
    QCOMPARE(asked, 3);
    QVERIFY(report.preparedReport().pages.isEmpty());
}

QTEST_MAIN(TestRunBudget)
#include "tst_runbudget.moc"
