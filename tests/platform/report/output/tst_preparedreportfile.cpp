/*
 * Tests the prepared report file format: reports saved and opened unchanged, and bytes that must
 * be refused with OutputError. bytesOf and readBytes run PreparedReportFile::write and read on an
 * in-memory QBuffer, so tests can cut, flip or append bytes. forged builds a file from the
 * format's magic, a version, a body written by the caller and an ISO 3309 checksum over everything
 * before it. Damage in that body therefore gets past the checksum and reaches the checks on the
 * values themselves. Other tests cover truncation at every length, every flipped byte, random
 * forged bodies, messages that name the file, and the limits on pictures.
 */
#include "report/output/outputerror.h"
#include "report/output/preparedreportfile.h"
#include "samplereport.h"

#include <QBuffer>
#include <QDataStream>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace report;

// Prepared reports saved and opened again, and files that are not what they claim.
class TestPreparedReportFile : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void damagedContent_data();
    void damagedContent();
    void firstVersionFilesOpen();
    void truncatedAnywhere();
    void everyByteFlipped();
    void forgedValuesAreCheckedOrSound();
    void fileErrorsNameTheFile();
    void picturesAreHeldToTheLimits_data();
    void picturesAreHeldToTheLimits();
};

// Needed so RunLimits can serve as a QTest data column.
Q_DECLARE_METATYPE(report::RunLimits)

namespace {

// A report with one of every item, every field away from its default.
PreparedReport everyItem()
{
    // Only the first of the two pages gets the extra items below; the second stays as samplereport
    // makes it.
    PreparedReport report = samplereport::pages(2, {u"Acentuação: ção, ñ, ü"_s});
    PreparedPage &page = report.pages.first();
    page.sizeMm = QSizeF(297, 210);
    page.marginsMm = QMarginsF(5, 6, 7, 8);

    TextItem text = samplereport::text(QRectF(1.5, 2.5, 30.25, 12), u"two\nlines"_s);
    text.font = QFont(u"DejaVu Serif"_s, 13, QFont::Bold, true);
    // Set after construction because the constructor's point size is an int. 13.5 checks that a
    // fractional size is kept.
    text.font.setPointSizeF(13.5);
    text.font.setUnderline(true);
    text.font.setStrikeOut(true);
    text.color = QColor(10, 20, 30);
    text.horizontal = HorizontalAlignment::Justify;
    text.vertical = VerticalAlignment::Bottom;
    text.wordWrap = false;
    text.html = true;
    text.paddingMm = QMarginsF(0.5, 0.25, 0.5, 0.25);
    text.frame = {FrameSide::Left | FrameSide::Bottom, {0.5, QColor(200, 0, 0), Qt::DashLine}};
    text.fill = QColor(255, 255, 0, 128);
    text.rotation = 270;
    page.items.append(text);

    page.items.append(LineItem{QPointF(0, 0), QPointF(100, 50.5), {1, Qt::blue, Qt::DotLine}});
    page.items.append(ShapeItem{QRectF(10, 10, 20, 20),
                                ShapeKind::RoundedRectangle,
                                2.5,
                                {0.3, Qt::green, Qt::DashDotLine},
                                Qt::gray,
                                {}});
    // No pen and no fill colour, only a radial gradient with three stops: content that version-1
    // files cannot hold.
    page.items.append(ShapeItem{QRectF(30, 30, 10, 5),
                                ShapeKind::Ellipse,
                                0,
                                {0.3, Qt::black, Qt::NoPen},
                                {},
                                Gradient{Gradient::Kind::Radial,
                                         {0.5, 0.5},
                                         {1, 0.5},
                                         {{0, Qt::red}, {0.5, Qt::white}, {1, Qt::blue}}}});
    page.items.append(PolygonItem{QPolygonF({{40, 40}, {55, 40}, {47.5, 30.25}}),
                                  {0.2, Qt::white, Qt::SolidLine},
                                  QColor(31, 119, 180)});
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(1, 2, 3, 4));
    page.items.append(
        PictureItem{QRectF(50, 50, 10, 5), picture, PictureFit::Centre, {allFrameSides, {}}});
    // A null QImage must also survive saving and opening.
    page.items.append(PictureItem{QRectF(60, 50, 10, 5), QImage(), PictureFit::Stretch, {}});

    report.outline = {{u"First"_s, 0, 0, 10}, {u"Nested"_s, 1, 1, 42.5}};
    return report;
}

QByteArray bytesOf(const PreparedReport &report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PreparedReportFile::write(report, buffer);
    return buffer.data();
}

// Takes the bytes by value because QBuffer needs a non-const QByteArray to read from.
PreparedReport readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PreparedReportFile::read(buffer);
}

// A file of the format's header, whatever `body` writes and a right checksum: damage
// that only the reading of the values can find.
QByteArray forged(const std::function<void(QDataStream &)> &body, quint16 version = 1)
{
    // The 8-byte magic followed by the quint16 version makes the 10-byte header that
    // forgedValuesAreCheckedOrSound skips.
    QByteArray bytes("ORDVPREP");
    QDataStream stream(&bytes, QIODevice::Append);
    // Fixes how the stream lays out strings and numbers, so the forged bytes do not depend on the
    // Qt version running the test.
    stream.setVersion(QDataStream::Qt_6_0);
    stream << version;
    body(stream);
    // The checksum covers the magic and the version too. It is streamed as a big-endian quint16,
    // the layout that forgedValuesAreCheckedOrSound writes by hand.
    stream << qChecksum(bytes, Qt::ChecksumIso3309);
    return bytes;
}

// The start of a valid one-page file, up to its item count.
void onePage(QDataStream &stream, quint32 items)
{
    // A title, a page count of 1, a 210 × 297 size, four zero margins, then the page's item count.
    stream << u"title"_s << quint32(1) << 210.0 << 297.0 << 0.0 << 0.0 << 0.0 << 0.0 << items;
}

// Pages that each show a picture of `side` pixels square: one image on every page, or a
// picture of its own on each.
PreparedReport picturePages(int pages, int side, bool shared)
{
    PreparedReport report;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < pages; ++i) {
        // Unshared pages each get a new image filled with red equal to the page index. Their
        // pixels differ, so no two pages can share one decoded picture.
        if (!shared) {
            image = QImage(side, side, QImage::Format_RGB32);
            image.fill(QColor(i, 0, 0));
        }
        PreparedPage page;
        page.items.append(PictureItem{QRectF(10, 10, 50, 50), image, PictureFit::Stretch, {}});
        report.pages.append(page);
    }
    return report;
}

} // namespace

void TestPreparedReportFile::roundTrip_data()
{
    QTest::addColumn<PreparedReport>("report");
    QTest::newRow("every item") << everyItem();
    QTest::newRow("no pages") << PreparedReport();
    QTest::newRow("many pages") << samplereport::pages(50, {u"a"_s, u"b"_s});
}

void TestPreparedReportFile::roundTrip()
{
    QFETCH(PreparedReport, report);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"saved."_s + PreparedReportFile::suffix);
    PreparedReportFile::save(report, file);
    const PreparedReport opened = PreparedReportFile::open(file);
    QCOMPARE(opened.pages.size(), report.pages.size());
    // Items are compared one by one first, so a failure names the page and item before the
    // whole-report comparison.
    for (qsizetype page = 0; page < report.pages.size(); ++page) {
        for (qsizetype item = 0; item < report.pages[page].items.size(); ++item)
            QVERIFY2(opened.pages[page].items[item] == report.pages[page].items[item],
                     qPrintable(u"page %1, item %2"_s.arg(page).arg(item)));
    }
    QVERIFY(opened == report);
}

void TestPreparedReportFile::damagedContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString damaged = u"The prepared report file is damaged"_s;
    // Both the empty file and the PDF fail at the magic and get the "not a prepared report"
    // message, not the "damaged" one.
    QTest::newRow("empty file") << QByteArray() << u"Not a prepared report file"_s;
    QTest::newRow("a PDF") << QByteArray("%PDF-1.6\n%\xe2\xe3\n1 0 obj")
                           << u"Not a prepared report file"_s;
    // A version above the supported one is named in the message along with the version this reader
    // handles.
    QTest::newRow("newer version")
        << forged([](QDataStream &) {}, 3)
        << u"Prepared report format version 3 is not supported (this program reads version 2)"_s;
    // A version-2 shape with a gradient whose single stop is written at 1.5. The quint32(0) after
    // it is the outline count.
    QTest::newRow("gradient stop past the end")
        << forged(
               [](QDataStream &s) {
                   onePage(s, 1);
                   s << quint8(2) << 0.0 << 0.0 << 1.0 << 1.0 << quint8(0) << 0.0 << 0.2 << true
                     << quint32(0) << quint8(1) << false << quint32(0) << true << quint8(0) << 0.0
                     << 0.0 << 1.0 << 0.0 << quint32(1) << 1.5 << true << quint32(0);
               },
               2)
        << damaged;
    // A count of four billion pages in a body of a few bytes must be refused as damaged.
    QTest::newRow("more pages than bytes")
        << forged([](QDataStream &s) { s << u"t"_s << quint32(4000000000u); }) << damaged;
    QTest::newRow("unknown item kind") << forged([](QDataStream &s) {
        onePage(s, 1);
        s << quint8(9);
    }) << damaged;
    QTest::newRow("geometry not a number") << forged([](QDataStream &s) {
        onePage(s, 1);
        s << quint8(1) << qQNaN() << 0.0 << 1.0 << 1.0;
    }) << damaged;
    // A page whose width is 0 mm.
    QTest::newRow("page of no size")
        << forged([](QDataStream &s) { s << u"t"_s << quint32(1) << 0.0 << 297.0; }) << damaged;
    QTest::newRow("pen style out of range") << forged([](QDataStream &s) {
        onePage(s, 1);
        // Pen style 77 is beyond every Qt::PenStyle value.
        s << quint8(1) << 0.0 << 0.0 << 1.0 << 1.0 << 0.2 << true << quint32(0) << quint8(77);
    }) << damaged;
    QTest::newRow("picture that is not a PNG") << forged([](QDataStream &s) {
        onePage(s, 1);
        s << quint8(3) << 0.0 << 0.0 << 1.0 << 1.0 << QByteArray("not a picture");
    }) << damaged;
    QTest::newRow("outline entry past the last page") << forged([](QDataStream &s) {
        onePage(s, 0);
        // The outline entry points at page 1 while the report has only page 0.
        s << quint32(1) << u"entry"_s << qint32(0) << qint32(1) << 0.0;
    }) << damaged;
    QTest::newRow("values after the end") << forged([](QDataStream &s) {
        onePage(s, 0);
        // A stray byte after the outline count of zero.
        s << quint32(0) << quint8(1);
    }) << damaged;
    // The appended byte shifts the checksum's place, so the last two bytes no longer match.
    QTest::newRow("a byte added") << bytesOf(samplereport::pages(1)) + "x" << damaged;
}

void TestPreparedReportFile::damagedContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        readBytes(bytes);
        QFAIL("the file was read");
    } catch (const OutputError &error) {
        // The message must match exactly, not just its start.
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

// Files of the first version (shapes without gradients) open as they were written.
void TestPreparedReportFile::firstVersionFilesOpen()
{
    const PreparedReport report = readBytes(forged([](QDataStream &s) {
        onePage(s, 1);
        // A version-1 shape body ends right after the fill colour, with no gradient field. The
        // ARGB value 0xffff0000 must read back as Qt::red.
        s << quint8(2) << 1.0 << 2.0 << 3.0 << 4.0 << quint8(2) << 0.0 << 0.2 << true
          << quint32(0xff000000) << quint8(1) << true << quint32(0xffff0000);
        // An outline count of zero ends the file.
        s << quint32(0);
    }));
    QCOMPARE(report.pages.size(), 1);
    const auto *shape = std::get_if<ShapeItem>(&report.pages.first().items.first());
    QVERIFY(shape);
    QCOMPARE(shape->kind, ShapeKind::Ellipse);
    QCOMPARE(shape->fill, QColor(Qt::red));
    QVERIFY(!shape->gradient);
}

void TestPreparedReportFile::truncatedAnywhere()
{
    const QByteArray whole = bytesOf(everyItem());
    // Every prefix, from empty to one byte short of whole, must throw rather than return a partial
    // report.
    for (qsizetype length = 0; length < whole.size(); ++length)
        QVERIFY_THROWS_EXCEPTION(OutputError, readBytes(whole.left(length)));
}

void TestPreparedReportFile::everyByteFlipped()
{
    const QByteArray whole = bytesOf(everyItem());
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray bytes = whole;
        // Each byte is inverted in turn, and every single change must be refused.
        bytes[at] = char(~bytes[at]);
        QVERIFY_THROWS_EXCEPTION(OutputError, readBytes(bytes));
    }
}

// Damage that keeps the checksum right (a file written by a faulty program) reaches the
// values themselves: each must be refused, or read into a report that is sound enough to be
// saved and opened again unchanged. The sanitizers watch the reading on the way.
void TestPreparedReportFile::forgedValuesAreCheckedOrSound()
{
    const QByteArray whole = bytesOf(everyItem());
    const qsizetype bodyStart = 10; // after the magic and the version
    // The last two bytes are the checksum.
    const qsizetype bodyEnd = whole.size() - 2;
    // A fixed seed makes a failing round repeat on every run.
    QRandomGenerator random(11);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = whole;
        // One to three random body bytes are changed, cycling by round.
        for (int change = 0; change < 1 + round % 3; ++change)
            bytes[random.bounded(bodyStart, bodyEnd)] = char(random.bounded(256));
        // The checksum is recomputed over the changed bytes and stored big-endian in its place, so
        // the damage passes the checksum.
        qToBigEndian(qChecksum(QByteArrayView(bytes).first(bodyEnd), Qt::ChecksumIso3309),
                     bytes.data() + bodyEnd);
        try {
            const PreparedReport read = readBytes(bytes);
            // Whatever is read must save and read back equal to itself.
            QVERIFY(readBytes(bytesOf(read)) == read);
        } catch (const OutputError &) {
            ++refused;
        }
    }
    // At least one refusal shows the random changes do reach the range checks.
    QVERIFY2(refused > 0, "some forged values are out of range");
}

void TestPreparedReportFile::fileErrorsNameTheFile()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(u"missing.ordprep"_s);
    try {
        PreparedReportFile::open(missing);
        QFAIL("a missing file was opened");
    } catch (const OutputError &error) {
        QVERIFY(
            QString::fromStdString(error.what()).startsWith(u"Cannot open "_s + missing + u": "_s));
    }
    const QString unwritable = folder.filePath(u"no/such/folder.ordprep"_s);
    try {
        PreparedReportFile::save(samplereport::pages(1), unwritable);
        QFAIL("saved into a folder that does not exist");
    } catch (const OutputError &error) {
        QVERIFY(QString::fromStdString(error.what())
                    .startsWith(u"Cannot save "_s + unwritable + u": "_s));
    }
}

// A few kilobytes of PNG may claim pictures of gigabytes: each is checked against the pixel
// limit before it is decoded and all of them against the memory limit, and the same picture
// on every page is decoded once and shared.
void TestPreparedReportFile::picturesAreHeldToTheLimits_data()
{
    QTest::addColumn<PreparedReport>("report");
    QTest::addColumn<RunLimits>("limits");
    QTest::addColumn<QString>("error");

    // Twenty pages show one 1500 × 1500 picture under default limits, and the read must succeed.
    QTest::newRow("one picture on every page")
        << picturePages(20, 1500, true) << RunLimits{} << QString();
    QTest::newRow("a picture of more pixels than allowed")
        << picturePages(1, 1500, true) << RunLimits{.maxPicturePixels = 2'000'000}
        << u"A picture of 1500 x 1500 pixels is larger than the 2000000 pixels"_s;
    QTest::newRow("pictures of more memory than allowed")
        << picturePages(5, 1000, false) << RunLimits{.maxMemoryBytes = 8 << 20}
        << u"The pictures of the prepared report take more than 8 MB"_s;
}

void TestPreparedReportFile::picturesAreHeldToTheLimits()
{
    QFETCH(PreparedReport, report);
    QFETCH(RunLimits, limits);
    QFETCH(QString, error);

    QByteArray bytes = bytesOf(report);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!error.isEmpty()) {
        try {
            PreparedReportFile::read(buffer, limits);
            QFAIL("the file was read");
        } catch (const OutputError &refused) {
            // Only the start is compared, since the message may go on past the part named here.
            QVERIFY2(QString::fromUtf8(refused.what()).startsWith(error), refused.what());
        }
        return;
    }
    const PreparedReport read = PreparedReportFile::read(buffer, limits);
    QCOMPARE(read.pages.size(), report.pages.size());
    QSet<qint64> images;
    for (const PreparedPage &page : read.pages)
        images.insert(std::get<PictureItem>(page.items.first()).image.cacheKey());
    // One cache key for all pages shows they share a single decoded image.
    QCOMPARE(images.size(), 1);
}

QTEST_MAIN(TestPreparedReportFile)
#include "tst_preparedreportfile.moc"
