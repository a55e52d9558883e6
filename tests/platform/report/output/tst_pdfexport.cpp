/*
 * Tests the PDF export by writing prepared reports and reading the files back with poppler's
 * command-line tools through the popplertools helpers. Each test builds a report with samplereport
 * and writes it, either through writePdf or by calling PdfExport::write with a progress callback.
 * It then checks the extracted text, the document information, page sizes, embedded images,
 * rendered colours, progress calls, cancellation and the OutputError thrown for bad input. init
 * runs before every test function, so each one writes into its own empty temporary folder.
 */
#include "popplertools.h"
#include "report/output/outputerror.h"
#include "report/output/pdfexport.h"
#include "samplereport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace report;
using popplertools::pdfInfo;
using popplertools::pdfText;

// PDF files written by the export and read back with poppler's pdftotext and pdfinfo, as
// another program would read them.
class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void textIsKeptAsText();
    void documentInformation();
    void eachPageHasItsOwnPaper();
    void picturesAndShapesAreKept();
    void progressCountsThePages();
    void cancellingKeepsTheEarlierFile();
    void existingFileIsReplaced();
    void errors_data();
    void errors();

private:
    // Writes to report.pdf in the current test's folder and returns that path. A second call in
    // the same test writes over the first file. These calls pass no progress callback, so a false
    // return stops the whole test program with qFatal.
    QString writePdf(const PreparedReport &report, const PdfDocumentInfo &info = {});

    // Set again by init before every test function. Resetting the pointer drops the previous
    // QTemporaryDir together with its folder.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPdfExport::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QString TestPdfExport::writePdf(const PreparedReport &report, const PdfDocumentInfo &info)
{
    const QString file = m_folder->filePath(u"report.pdf"_s);
    if (!PdfExport(info).write(report, file))
        qFatal("the export was cancelled");
    return file;
}

void TestPdfExport::textIsKeptAsText()
{
    const QStringList body{u"First line of the body"_s, u"Accents: ação, Ünïcode"_s};
    // The checks expect "Page N" on each page and each body line once per page, so three times in
    // all. The accented line checks that non-ASCII characters come out as text.
    const QString text = pdfText(writePdf(samplereport::pages(3, body)));
    for (int page = 1; page <= 3; ++page)
        QVERIFY(text.contains(u"Page %1"_s.arg(page)));
    for (const QString &line : body)
        QCOMPARE(text.count(line), 3);
    QCOMPARE(text.count(u'\f'), 3); // pdftotext ends each page with a form feed

    // An html item must extract as its visible text, with the tags gone: "bold and italic".
    PreparedReport html = samplereport::pages(1);
    TextItem marked =
        samplereport::text(QRectF(10, 30, 100, 10), u"<b>bold</b> and <i>italic</i>"_s);
    marked.html = true;
    html.pages[0].items.append(marked);
    QVERIFY(pdfText(writePdf(html)).contains(u"bold and italic"_s));
}

void TestPdfExport::documentInformation()
{
    // The "ç" in the subject checks that non-ASCII characters in the information fields reach
    // pdfinfo intact.
    const PdfDocumentInfo info{u"Daily plan"_s, u"Report Maker"_s, u"Exported report, ç"_s,
                               u"Test program"_s};
    const QMap<QString, QString> read = pdfInfo(writePdf(samplereport::pages(2), info));
    QCOMPARE(read.value(u"Title"_s), info.title);
    QCOMPARE(read.value(u"Author"_s), info.author);
    QCOMPARE(read.value(u"Subject"_s), info.subject);
    QCOMPARE(read.value(u"Creator"_s), info.creator);
    QCOMPARE(read.value(u"Pages"_s), u"2"_s);
    QCOMPARE(read.value(u"PDF version"_s), u"1.6"_s);
}

void TestPdfExport::eachPageHasItsOwnPaper()
{
    PreparedReport report = samplereport::pages(3);
    report.pages[1].sizeMm = QSizeF(297, 210);
    report.pages[2].sizeMm = QSizeF(148, 210);
    // With -f and -l, pdfinfo prints one "Page    N size" line for each page in the range, keyed
    // as the checks below read them.
    const QMap<QString, QString> read =
        pdfInfo(writePdf(report), {u"-f"_s, u"1"_s, u"-l"_s, u"3"_s});
    // QPdfWriter gives the sizes in whole points.
    QCOMPARE(read.value(u"Page    1 size"_s), u"595 x 842 pts (A4)"_s);
    // At 72 points per inch, 297 mm / 25.4 × 72 = 841.9, giving 842, and 210 mm gives 595.3,
    // giving 595. The landscape page swaps the A4 pair, and the 148 mm width of page 3 gives
    // 419.5, rounded to 420.
    QCOMPARE(read.value(u"Page    2 size"_s), u"842 x 595 pts (A4)"_s);
    QCOMPARE(read.value(u"Page    3 size"_s), u"420 x 595 pts (A5)"_s);
}

void TestPdfExport::picturesAndShapesAreKept()
{
    PreparedReport report = samplereport::pages(1);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    report.pages[0].items.append(
        PictureItem{QRectF(10, 40, 40, 20), picture, PictureFit::KeepAspect, {}});
    report.pages[0].items.append(ShapeItem{QRectF(60, 40, 20, 20),
                                           ShapeKind::Ellipse,
                                           0,
                                           {0.5, Qt::black, Qt::SolidLine},
                                           Qt::yellow,
                                           {}});
    const QString file = writePdf(report);
    // pdfimages lists a header, a rule and one line an image: its page, number, type, size.
    const QStringList images = popplertools::runPoppler(u"pdfimages"_s, {u"-list"_s, file})
                                   .split(u'\n', Qt::SkipEmptyParts);
    // One header, one rule and a single image line: the ellipse must not add an image of its own.
    QCOMPARE(images.size(), 3);
    const QStringList columns = images.last().simplified().split(u' ');
    // The picture keeps its 64 × 32 pixels and is not resampled to the size of its 40 × 20 mm box.
    QCOMPARE(columns.mid(0, 5), (QStringList{u"1"_s, u"0"_s, u"image"_s, u"64"_s, u"32"_s}));

    // The ellipse is drawn: the page as poppler renders it has its yellow.
    const QString png = m_folder->filePath(u"page"_s);
    // -r 25 renders at 25 dpi, and -singlefile names the output png + ".png" with no page number
    // added.
    popplertools::runPoppler(u"pdftoppm"_s,
                             {u"-r"_s, u"25"_s, u"-png"_s, u"-singlefile"_s, file, png});
    const QImage page(png + u".png"_s);
    QVERIFY(!page.isNull());
    // At 25 dpi, one mm is about 0.984 pixels. The ellipse's centre at (70, 50) mm therefore lands
    // on pixel (69, 49), and the picture's centre at (30, 50) mm on (30, 49).
    const double pixelsPerMm = 25 / 25.4;
    QCOMPARE(page.pixelColor(QPointF(70 * pixelsPerMm, 50 * pixelsPerMm).toPoint()),
             QColor(Qt::yellow));
    const QColor green = page.pixelColor(QPointF(30 * pixelsPerMm, 50 * pixelsPerMm).toPoint());
    // Loose bounds rather than an exact colour, since rendering at 25 dpi blends the picture's
    // pixels. Qt::darkGreen has green 128 and red 0.
    QVERIFY2(green.green() > 80 && green.red() < 40, qPrintable(green.name()));
}

void TestPdfExport::progressCountsThePages()
{
    QList<std::pair<int, int>> calls;
    const QString file = m_folder->filePath(u"progress.pdf"_s);
    // Returning true lets the export go on after each call.
    QVERIFY(PdfExport().write(samplereport::pages(3), file, [&](int done, int total) {
        calls.append({done, total});
        return true;
    }));
    // One call before the first page with done 0, then one after each page, so a report of three
    // pages gives four calls.
    const QList<std::pair<int, int>> expected{{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    QCOMPARE(calls, expected);
}

void TestPdfExport::cancellingKeepsTheEarlierFile()
{
    const QString file = m_folder->filePath(u"earlier.pdf"_s);
    samplereport::writeFile(file, "earlier");

    const bool written =
        PdfExport().write(samplereport::pages(3), file, [](int done, int) { return done < 2; });
    QVERIFY(!written);
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestPdfExport::existingFileIsReplaced()
{
    // Writing three pages and then one page to the same path. The single page count and the new
    // text show that the second file replaced the first.
    writePdf(samplereport::pages(3));
    const QString file = writePdf(samplereport::pages(1, {u"second export"_s}));
    QVERIFY(pdfText(file).contains(u"second export"_s));
    QCOMPARE(pdfInfo(file).value(u"Pages"_s), u"1"_s);
}

void TestPdfExport::errors_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("place");
    QTest::newRow("no pages") << 0 << u"empty.pdf"_s;
    QTest::newRow("folder that does not exist") << 1 << u"missing/report.pdf"_s;
}

void TestPdfExport::errors()
{
    QFETCH(int, pages);
    QFETCH(QString, place);
    const QString file = m_folder->filePath(place);
    // Both rows must throw OutputError and leave no file at the path: an empty report, and a path
    // in a folder that does not exist.
    QVERIFY_THROWS_EXCEPTION(OutputError, PdfExport().write(samplereport::pages(pages), file));
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
