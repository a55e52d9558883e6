/*
 * Checks that barcodes and 2D codes print exactly the modules libzint encodes. zintRows asks
 * libzint directly for the expected module rows. build prepares a one-band template over rows of a
 * "code" field. readModules samples the printed black rectangles back into module strings, one
 * sample at each module's centre. The same sampling reads a PDF that is exported and rasterised
 * with poppler's pdftoppm. Other cases check where the code sits in the object's box, module sizes
 * in 25.4/96 mm pixels, rotation, and that a value a code cannot hold becomes a single warning
 * while the rest of the report prints.
 */
#include "enginetesting.h"
#include "popplertools.h"
#include "report/engine/report.h"
#include "report/output/pdfexport.h"
#include "report/template/templatereader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <zint.h>

using namespace Qt::StringLiterals;
using report::PrepareResult;

namespace {

// The modules libzint itself encodes for a value, a string of '1' (dark) and '0' a row.
QStringList zintRows(int symbology, const QByteArray &value, int option2 = 0)
{
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->option_2 = option2;
    // Results below ZINT_ERROR are only warnings and are accepted; an error ends the whole test
    // run, because no expectation can be built without it.
    if (ZBarcode_Encode(symbol, reinterpret_cast<const uchar *>(value.data()), int(value.size())) >=
        ZINT_ERROR)
        qFatal("libzint refused %s: %s", value.constData(), symbol->errtxt);
    QStringList rows;
    for (int row = 0; row < symbol->rows; ++row) {
        QString modules;
        for (int column = 0; column < symbol->width; ++column)
            modules += (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1 ? u'1' : u'0';
        rows << modules;
    }
    // The rows are copied out first, because encoded_data belongs to the symbol and goes away with
    // it.
    ZBarcode_Delete(symbol);
    return rows;
}

QList<report::ShapeItem> darkRectangles(const report::PreparedPage &page)
{
    QList<report::ShapeItem> bars;
    for (const report::PageItem &item : page.items) {
        const auto *shape = std::get_if<report::ShapeItem>(&item);
        // Only black-filled rectangles count as modules; outlines and other fills on the page are
        // left out.
        if (shape && shape->kind == report::ShapeKind::Rectangle && shape->fill == Qt::black)
            bars << *shape;
    }
    return bars;
}

QRectF boundsOf(const QList<report::ShapeItem> &shapes)
{
    // This starts as a null rectangle, so the first shape sets the bounds. An empty list yields a
    // null rectangle.
    QRectF bounds;
    for (const report::ShapeItem &shape : shapes)
        bounds = bounds.united(shape.rectMm);
    return bounds;
}

// Reads `rows` × `columns` modules over `bounds`, first along the code's own direction: the
// code turned `rotation` degrees counter-clockwise starts at the bottom (90), the right
// (180) or the top (270). `isDark` tells whether a point is dark.
QStringList readModules(const QRectF &bounds, int rows, int columns, int rotation,
                        const std::function<bool(QPointF)> &isDark)
{
    // At 90 or 270 degrees the code runs vertically, so its columns are spread over the height and
    // its rows over the width.
    const bool across = rotation % 180 != 0;
    const double along = (across ? bounds.height() : bounds.width()) / columns;
    const double down = (across ? bounds.width() : bounds.height()) / rows;
    QStringList read;
    for (int row = 0; row < rows; ++row) {
        QString modules;
        for (int column = 0; column < columns; ++column) {
            // u is the offset along the code and v the offset across it, both at module centres.
            // For example, 101 columns over 26.72 mm gives 0.2646 mm per module, and column 0 is
            // sampled at 0.132 mm.
            const double u = (column + 0.5) * along;
            const double v = (row + 0.5) * down;
            QPointF point;
            switch (rotation) {
            case 90:
                point = {bounds.left() + v, bounds.bottom() - u};
                break;
            case 180:
                point = {bounds.right() - u, bounds.bottom() - v};
                break;
            case 270:
                point = {bounds.right() - v, bounds.top() + u};
                break;
            // Any angle other than 90, 180 or 270 is read unturned, left to right and top down.
            default:
                point = {bounds.left() + u, bounds.top() + v};
            }
            modules += isDark(point) ? u'1' : u'0';
        }
        read << modules;
    }
    return read;
}

bool covered(const QList<report::ShapeItem> &bars, QPointF point)
{
    return std::any_of(bars.cbegin(), bars.cend(),
                       [&](const report::ShapeItem &bar) { return bar.rectMm.contains(point); });
}

// A template of one data band over "Rows" holding one object.
QByteArray oneObjectTemplate(const QString &object)
{
    // %1 is placed inside a data band 200 units high on an A4 page with 10 mm margins.
    return uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" )"
           uR"(LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">)"
           uR"(<TfrxMasterData Name="MasterData1" Top="0" Height="200" DataSetName="Rows">%1)"
           uR"(</TfrxMasterData></TfrxReportPage></TfrxReport>)"_s.arg(object)
               .toUtf8();
}

struct Built {
    PrepareResult result;
    report::PreparedReport pages;
};

// Each code becomes one row with a "code" field, so the band and its object print once per code.
Built build(const QString &object, const QStringList &codes)
{
    RowsSource rows;
    QList<QVariantMap> records;
    for (const QString &code : codes)
        records << QVariantMap{{u"code"_s, code}};
    rows.setRows(records);
    report::Report report;
    report.setTemplate(report::readTemplate(oneObjectTemplate(object)));
    report.setDataSource(u"Rows"_s, &rows);
    const PrepareResult result = report.prepare();
    // The prepared pages are taken while rows, which the report reads from, is still alive.
    return {result, report.preparedReport()};
}

} // namespace

// Barcodes and two-dimensional codes of templates, encoded by libzint and printed as
// filled rectangles: what prints is what libzint encodes, module for module.
class TestBarcodes : public QObject {
    Q_OBJECT
private slots:
    void codesPrintLibzintsModules_data();
    void codesPrintLibzintsModules();
    void rotationTurnsTheCode_data();
    void rotationTurnsTheCode();
    void valuesACodeCannotHoldAreWarnings_data();
    void valuesACodeCannotHoldAreWarnings();
    void exportedPdfHoldsTheCode();
};

void TestBarcodes::codesPrintLibzintsModules_data()
{
    QTest::addColumn<QString>("attributes"); // of a TfrxBarCodeView, or with 2D: Barcode2D
    QTest::addColumn<QString>("code");       // the row's value
    QTest::addColumn<int>("symbology");      // libzint's, for the modules expected
    QTest::addColumn<QByteArray>("encoded"); // what libzint is given
    QTest::addColumn<int>("option2");
    QTest::addColumn<int>("columns"); // the modules of a row; 0: as libzint says
    QTest::addColumn<QStringList>("texts");

    // After XML unescaping, the attribute reads <Rows."code">.
    const QString expression = uR"(Expression="&#60;Rows.&#34;code&#34;&#62;")"_s;
    QTest::newRow("Code 128") << uR"(BarType="bcCode128" %1)"_s.arg(expression) << u"ABC123"_s
                              << BARCODE_CODE128 << "ABC123"_ba << 0 << 101
                              << QStringList{u"ABC123"_s};
    // The template gets 12 digits, but libzint is given the full 13 with check digit 7, which must
    // match what prints. The human-readable text splits into the leading digit and two groups of
    // six.
    QTest::newRow("EAN-13 gets its check digit")
        << uR"(BarType="bcCodeEAN13" %1)"_s.arg(expression) << u"590123412345"_s << BARCODE_EANX
        << "5901234123457"_ba << 0 << 95 << QStringList{u"5"_s, u"901234"_s, u"123457"_s};
    // The printed text is 7 digits plus the check digit 0, in two groups of four.
    QTest::newRow("EAN-8") << uR"(BarType="bcCodeEAN8" %1)"_s.arg(expression) << u"1234567"_s
                           << BARCODE_EANX << "1234567"_ba << 0 << 67
                           << QStringList{u"1234"_s, u"5670"_s};
    // option2 = 1 makes libzint add the Code 39 check digit, matching CalcCheckSum.
    QTest::newRow("Code 39 with its check digit, no text")
        << uR"(BarType="bcCode39" CalcCheckSum="True" ShowText="False" %1)"_s.arg(expression)
        << u"ABC"_s << BARCODE_CODE39 << "ABC"_ba << 1 << 0 << QStringList{};
    QTest::newRow("2 of 5 interleaved, the underscores left out")
        << uR"(BarType="bcCode2_5_interleaved" ShowText="False" %1)"_s.arg(expression)
        << u"123456"_s << BARCODE_C25INTER << "123456"_ba << 0 << 0 << QStringList{};
    QTest::newRow("UPC-A") << uR"(BarType="bcCodeUPC_A" ShowText="False" %1)"_s.arg(expression)
                           << u"72527273070"_s << BARCODE_UPCA << "72527273070"_ba << 0 << 95
                           << QStringList{};
    // The bracketed expression is expanded before encoding: "N-[...]" with code 42 encodes "N-42".
    QTest::newRow("Code 128 from a text with an expression")
        << uR"(BarType="bcCode128" Text="N-[Rows.&#34;code&#34;]")"_s << u"42"_s << BARCODE_CODE128
        << "N-42"_ba << 0 << 0 << QStringList{u"N-42"_s};
    // A version 1 QR code is 21 modules square; the Data Matrix below is 10 square.
    QTest::newRow("QR code of version 1")
        << uR"(2D BarType="bcCodeQR" %1)"_s.arg(expression) << u"Ordem 1"_s << BARCODE_QRCODE
        << "Ordem 1"_ba << 0 << 21 << QStringList{};
    QTest::newRow("Data Matrix") << uR"(2D BarType="bcCodeDataMatrix" %1)"_s.arg(expression)
                                 << u"ABC"_s << BARCODE_DATAMATRIX << "ABC"_ba << 0 << 10
                                 << QStringList{};
    QTest::newRow("PDF417") << uR"(2D BarType="bcCodePDF417" %1)"_s.arg(expression) << u"Ordivane"_s
                            << BARCODE_PDF417 << "Ordivane"_ba << 0 << 0 << QStringList{};
}

void TestBarcodes::codesPrintLibzintsModules()
{
    QFETCH(QString, attributes);
    QFETCH(QString, code);
    QFETCH(int, symbology);
    QFETCH(QByteArray, encoded);
    QFETCH(int, option2);
    QFETCH(int, columns);
    QFETCH(QStringList, texts);

    // A leading "2D " picks the 2D tag and is cut off by mid(3) before the attributes are
    // inserted.
    const bool twoDimensional = attributes.startsWith(u"2D ");
    const QString object =
        twoDimensional
            ? uR"(<TfrxBarcode2DView Name="Code1" Left="10" Top="10" Width="200" Height="150" %1/>)"_s
                  .arg(attributes.mid(3))
            : uR"(<TfrxBarCodeView Name="Code1" Left="10" Top="10" Width="300" Height="80" %1/>)"_s
                  .arg(attributes);
    const Built built = build(object, {code});
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.result.warnings, QStringList{});
    const report::PreparedPage &page = built.pages.pages.first();

    const QStringList expected = zintRows(symbology, encoded, option2);
    // A column count of 0 skips the width check and takes libzint's width as it is.
    if (columns)
        QCOMPARE(expected.first().size(), columns);
    const QList<report::ShapeItem> bars = darkRectangles(page);
    QVERIFY(!bars.isEmpty());
    const QRectF bounds = boundsOf(bars);
    // The object's box, 10 pixels from the margins.
    const double pixel = 25.4 / 96;
    const QRectF box(10 + 10 * pixel, 10 + 10 * pixel, (twoDimensional ? 200 : 300) * pixel,
                     (twoDimensional ? 150 : 80) * pixel);
    // Only the top edge is pinned to the box here; the 2D checks below bound the rest.
    QVERIFY(qAbs(bounds.top() - box.top()) < 0.01);
    const int rows = twoDimensional ? int(expected.size()) : 1;
    // A linear code's bars are read across their top, which every bar reaches.
    const QRectF readOver =
        twoDimensional ? bounds : QRectF(bounds.left(), bounds.top(), bounds.width(), 0.1);
    QCOMPARE(readModules(readOver, rows, int(expected.first().size()), 0,
                         [&](QPointF point) { return covered(bars, point); }),
             twoDimensional ? expected : expected.mid(0, 1));
    if (twoDimensional) {
        // Square modules (a PDF417 row is three high), the code as large as the box holds.
        const double moduleWidth = bounds.width() / expected.first().size();
        const double rowHeight = bounds.height() / expected.size();
        // The ratio is 1 for square modules and 3 for PDF417, whose rows are three modules high.
        QCOMPARE(qRound(rowHeight / moduleWidth), symbology == BARCODE_PDF417 ? 3 : 1);
        // The code stays within the box, allowing 0.01 mm, and fills it in at least one direction.
        QVERIFY(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds));
        QVERIFY(qAbs(bounds.width() - box.width()) < 0.01 ||
                qAbs(bounds.height() - box.height()) < 0.01);
    } else {
        // One module a pixel at the default zoom.
        QCOMPARE(qRound(bounds.width() / pixel), int(expected.first().size()));
    }
    QCOMPARE(pageTexts(page), texts);
}

void TestBarcodes::rotationTurnsTheCode_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("0") << 0;
    QTest::newRow("90") << 90;
    QTest::newRow("180") << 180;
    QTest::newRow("270") << 270;
}

void TestBarcodes::rotationTurnsTheCode()
{
    QFETCH(int, rotation);

    // The code's Text is fixed as "Rot". The single row "-" only makes the band print once.
    const Built built =
        build(uR"(<TfrxBarCodeView Name="Code1" Width="200" Height="200" )"
              uR"(BarType="bcCode128" Text="Rot" Zoom="2" Rotation="%1"/>)"_s.arg(rotation),
              {u"-"_s});
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    const report::PreparedPage &page = built.pages.pages.first();
    const QStringList expected = zintRows(BARCODE_CODE128, "Rot");
    const QList<report::ShapeItem> bars = darkRectangles(page);
    const QRectF bounds = boundsOf(bars);
    // Read across the bars where the text is not: the side the bars start from.
    const bool across = rotation % 180 != 0;
    const QRectF startSide =
        across ? QRectF(rotation == 90 ? bounds.left() : bounds.right() - 0.1, bounds.top(), 0.1,
                        bounds.height())
               : QRectF(bounds.left(), rotation == 0 ? bounds.top() : bounds.bottom() - 0.1,
                        bounds.width(), 0.1);
    QCOMPARE(readModules(startSide, 1, int(expected.first().size()), rotation,
                         [&](QPointF point) { return covered(bars, point); }),
             expected);
    // Two pixels a module along the code, however it is turned.
    QCOMPARE(qRound((across ? bounds.height() : bounds.width()) / (2 * 25.4 / 96)),
             int(expected.first().size()));
    const QList<report::TextItem> texts = pageTextItems(page);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().text, u"Rot"_s);
    // The code's text is turned by the same angle as its bars.
    QCOMPARE(texts.first().rotation, rotation);
}

// A value from a template or a database that the code's type cannot hold prints nothing for
// that object and is a warning of the run; the rest of the report prints.
void TestBarcodes::valuesACodeCannotHoldAreWarnings_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("warning");

    // Each warning column is text the message must contain, not the whole message.
    QTest::newRow("letters in an EAN-13")
        << u"BarType=\"bcCodeEAN13\""_s << u"ABC"_s << u"Invalid character in data"_s;
    QTest::newRow("a wrong check digit")
        << u"BarType=\"bcCodeEAN13\""_s << u"5901234123458"_s << u"Invalid check digit"_s;
    QTest::newRow("accents in Code 39")
        << u"BarType=\"bcCode39\""_s << u"AÇÃO"_s << u"Invalid character in data"_s;
    QTest::newRow("longer than any code holds")
        << u"BarType=\"bcCode128\""_s << QString(20000, u'7')
        << u"a value of 20000 bytes is longer than any code holds"_s;
    QTest::newRow("too long for a QR code")
        << u"BarType=\"bcCodeQR\" 2D"_s << QString(7000, u'x') << u"Input too long"_s;
}

void TestBarcodes::valuesACodeCannotHoldAreWarnings()
{
    QFETCH(QString, attributes);
    QFETCH(QString, code);
    QFETCH(QString, warning);

    // Here " 2D" is a suffix, which chopped(3) removes, unlike the "2D " prefix in the other test.
    const bool twoDimensional = attributes.endsWith(u" 2D");
    const QString tag = twoDimensional ? u"TfrxBarcode2DView"_s : u"TfrxBarCodeView"_s;
    const Built built = build(
        uR"(<%1 Name="Code1" Width="200" Height="60" Expression="&#60;Rows.&#34;code&#34;&#62;" %2/>)"
        uR"(<TfrxMemoView Name="mCode" Top="100" Width="200" Height="20" Text="row"/>)"_s.arg(
            tag, attributes.chopped(twoDimensional ? 3 : 0)),
        {code, code});
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    const report::PreparedPage &page = built.pages.pages.first();
    // Neither row prints any module, yet the memo prints on both rows.
    QCOMPARE(darkRectangles(page).size(), 0);
    QCOMPARE(pageTexts(page), (QStringList{u"row"_s, u"row"_s}));
    // Said once, however many rows hold such a value.
    QCOMPARE(built.result.warnings.size(), 1);
    QVERIFY2(built.result.warnings.first().startsWith(u"Code1 (%1): not printed: "_s.arg(tag)),
             qPrintable(built.result.warnings.first()));
    QVERIFY2(built.result.warnings.first().contains(warning),
             qPrintable(built.result.warnings.first()));
}

// The code in an exported PDF, as poppler renders it, has libzint's modules.
void TestBarcodes::exportedPdfHoldsTheCode()
{
    const Built built =
        build(uR"(<TfrxBarcode2DView Name="Code1" Left="0" Top="0" Width="160" )"
              uR"(Height="160" BarType="bcCodeQR" Text="[Rows.&#34;code&#34;]"/>)"_s,
              {u"https://ordivane.example/os/1234"_s});
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    const QList<report::ShapeItem> bars = darkRectangles(built.pages.pages.first());
    const QRectF bounds = boundsOf(bars);

    // The directory and the PDF and PNG inside it are removed when folder goes out of scope.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"codes.pdf"_s);
    QVERIFY(report::PdfExport().write(built.pages, pdf));
    const int dpi = 300;
    // At 300 dpi a millimetre is 11.81 pixels, which maps the page items' millimetres from the
    // page's top-left corner to image pixels.
    const double pixelsPerMm = dpi / 25.4;
    const QString png = folder.filePath(u"page"_s);
    // With -singlefile, pdftoppm appends ".png" to the given name, hence the suffix when the image
    // is loaded. -gray gives one channel, which the threshold below tests.
    popplertools::runPoppler(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-gray"_s, u"-png"_s,
                                             u"-singlefile"_s, pdf, png});
    const QImage page(png + u".png"_s);
    QVERIFY(!page.isNull());

    const QStringList expected = zintRows(BARCODE_QRCODE, "https://ordivane.example/os/1234");
    QCOMPARE(readModules(bounds, int(expected.size()), int(expected.first().size()), 0,
                         [&](QPointF point) {
                             // A grey level below 128 counts as a dark module.
                             return qGray(page.pixel((point * pixelsPerMm).toPoint())) < 128;
                         }),
             expected);
}

QTEST_MAIN(TestBarcodes)
#include "tst_barcodes.moc"
