/*
 * Tests how report templates are read and written. It checks byte-exact round trips, that unknown
 * objects and attribute order are kept, and how values are escaped. It also covers repair of mixed
 * UTF-8 and Windows-1252 text, tolerant number parsing, and refusal of files that are no template,
 * with the line where reading stopped. The remaining cases cover binary PropData streams and
 * embedded pictures, day serials and units, and files on disk. The helpers build PropData streams
 * byte by byte and encode a small image, describe turns a decoded stream into one comparable
 * string, and readError turns a thrown TemplateError into a value.
 */
#include "filesizelimit.h"
#include "report/template/encodingrepair_p.h"
#include "report/template/propdata.h"
#include "report/template/reportobjects.h"
#include "report/template/templatewriter.h"
#include "report/template/units.h"
#include "testtemplates.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace report;

// Reading and writing .fr3 files: the round trip, the tolerance real files need, and the
// files that are no template at all.
class TestTemplateFile : public QObject {
    Q_OBJECT
private slots:
    void writerOutputRoundTripsExactly_data();
    void writerOutputRoundTripsExactly();
    void unknownContentIsKept();
    void escapedValuesRoundTrip();
    void editingKeepsAttributeOrder();
    void olderFileIsReadAndRewrittenStably();
    void declarationsAndByteOrderMarks_data();
    void declarationsAndByteOrderMarks();
    void encodingRepair_data();
    void encodingRepair();
    void numbers_data();
    void numbers();
    void notATemplate_data();
    void notATemplate();
    void xmlErrorsNameTheirLine_data();
    void xmlErrorsNameTheirLine();
    void propData_data();
    void propData();
    void embeddedImages_data();
    void embeddedImages();
    void dateSerials();
    void files();
};

namespace {

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

// The pieces of a PropData stream, as the engine's component streams write them.
QByteArray shortString(const QByteArray &text)
{
    // One length byte, then the text, so the text must be shorter than 256 bytes; "bkOK" becomes
    // 04 followed by its four bytes.
    return char(text.size()) + text;
}

// Bytes given in hex, for those that hold zeros.
QByteArray raw(const char *hexBytes)
{
    // QByteArray::fromHex skips characters that are not hex digits, so callers may group bytes
    // with spaces.
    return QByteArray::fromHex(hexBytes);
}

// A property is its name as a short string followed directly by its encoded value, which the
// caller supplies with its leading type byte.
QByteArray streamProperty(const QByteArray &name, const QByteArray &value)
{
    return shortString(name) + value;
}

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    // Written little-endian whatever the host's order: -70000 becomes the bytes 90 EE FE FF.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray binary(const QByteArray &bytes)
{
    // Type byte, then the length as a little-endian 32-bit count, then the bytes: "\x01\x02" gives
    // 0A 02 00 00 00 01 02.
    return '\x0A' + int32(qint32(bytes.size())) + bytes;
}

QByteArray imageBytes(const char *format)
{
    // A 4 by 3 image of pure blue; embeddedImages checks this size and one pixel's colour after
    // decoding.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name picks Qt's image writer; JPEG output is lossy, which is why embeddedImages
    // checks the colour with thresholds.
    image.save(&buffer, format);
    return bytes;
}

QString describe(const PropData::Value &value)
{
    using Type = PropData::Value::Type;
    // Lists and sets print alike, as their items in parentheses, recursively, so a list of two
    // one-item lists reads "((x) (y))".
    switch (value.type) {
    case Type::List:
    case Type::Set: {
        QStringList items;
        for (const PropData::Value &item : value.items)
            items << describe(item);
        return u"("_s + items.join(u' ') + u")"_s;
    }
    case Type::Binary:
        return u"bin:"_s + QString::fromLatin1(value.bytes.toHex());
    case Type::Null:
        return u"null"_s;
    default:
        return value.scalar.toString();
    }
}

// One "name=value" per property in stream order joined by "; ", and an empty string when nothing
// decoded, which is how the failing PropData rows expect no properties.
QString describe(const PropData &data)
{
    QStringList parts;
    for (const PropData::Property &p : data.properties())
        parts << p.name + u'=' + describe(p.value);
    return parts.join(u"; "_s);
}

// The error reading `bytes` raises, or nothing when they read.
std::optional<TemplateError> readError(const QByteArray &bytes)
{
    // Only TemplateError is caught; any other exception still leaves the test.
    try {
        readTemplate(bytes);
    } catch (const TemplateError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

void TestTemplateFile::writerOutputRoundTripsExactly_data()
{
    QTest::addColumn<QString>("file");
    // Each row names a test template whose bytes must come back unchanged after reading and
    // writing.
    for (const char *file : {"root.fr3", "datapage.fr3", "pages.fr3", "bands.fr3", "memos.fr3",
                             "graphics.fr3", "dialog.fr3", "unknown.fr3", "plan.fr3"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void TestTemplateFile::writerOutputRoundTripsExactly()
{
    QFETCH(QString, file);
    const QByteArray original = testTemplateBytes(file);
    // Byte equality means the writer reproduces attribute order, number form and escaping exactly
    // for files in its own form.
    QCOMPARE(writeTemplate(readTemplate(original)), original);
}

void TestTemplateFile::unknownContentIsKept()
{
    const ReportTemplate report = loadTestTemplate(u"unknown.fr3"_s);
    // Root attributes the reader has no meaning for stay readable by name, and the unknown Styles
    // element is kept as a child.
    QCOMPARE(report.root().value(u"AllowVectorExport"), u"True"_s);
    QVERIFY(report.root().child(u"Styles"));
    QCOMPARE(report.root().child(u"Styles")->children().front().value(u"Name"), u"Title"_s);

    // Consumers see unknown objects as unsupported and can skip them; the tree keeps them
    // with their children and attributes in file order.
    const Band band = report.reportPages().first().bands().first();
    const QList<ReportObject> objects = band.objects();
    // Three objects: a memo, then two classes the object model reports as Unsupported, all kept in
    // file order.
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects[0].kind(), ObjectKind::Memo);
    QCOMPARE(objects[1].kind(), ObjectKind::Unsupported);
    QCOMPARE(objects[1].className(), u"TfrxMapView"_s);
    QCOMPARE(objects[1].element().children().size(), 1u);
    QCOMPARE(objects[2].className(), u"TfrxBarCodeView"_s);
    QStringList order;
    for (const Attribute &attribute : objects[0].element().attributes())
        order << attribute.name;
    // The order is the file's, dotted names included, so a rewrite leaves each attribute where it
    // was.
    QCOMPARE(order,
             (QStringList{u"Name"_s, u"IndexTag"_s, u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s,
                          u"Text"_s, u"Highlight.Condition"_s, u"Highlight.Font.Color"_s}));
    QCOMPARE(objects[0].element().child(u"Formats")->children().size(), 1u);
}

void TestTemplateFile::escapedValuesRoundTrip()
{
    ReportTemplate report;
    Element &root = report.root();
    // The script holds each character the writer escapes, plus an apostrophe that it leaves as is.
    root.set(u"ScriptText.Text"_s, u"if A <> \"B\" & C > 0 then\r\n\tX := 'y';"_s);
    root.set(u"Control"_s, u"a\x01z"_s); // not an XML character: left out, never unreadable
    root.set(u"Emoji"_s, u"\U0001F600 €"_s);
    root.setNumber(u"Left"_s, 718.11070000001);
    root.setNumber(u"Top"_s, -0.5);
    const QByteArray written = writeTemplate(report);
    // Numeric references replace <, >, quote and &, and also CR, LF and tab, since XML attribute
    // normalisation would turn literal line breaks and tabs into spaces.
    QVERIFY(written.contains("ScriptText.Text=\"if A &#60;&#62; &#34;B&#34; &#38; C &#62; 0 "
                             "then&#13;&#10;&#9;X := 'y';\""));
    // setNumber writes 718.11070000001 as 718.1107 and keeps the sign of -0.5.
    QVERIFY(written.contains("Left=\"718.1107\" Top=\"-0.5\""));

    const ReportTemplate read = readTemplate(written);
    QCOMPARE(read.scriptText(), root.value(u"ScriptText.Text"));
    // The U+0001 character is dropped on writing, so the value reads back as "az".
    QCOMPARE(read.root().value(u"Control"), u"az"_s);
    QCOMPARE(read.root().value(u"Emoji"), u"\U0001F600 €"_s);
    QCOMPARE(writeTemplate(read), written);
}

void TestTemplateFile::editingKeepsAttributeOrder()
{
    ReportTemplate report = loadTestTemplate(u"plan.fr3"_s);
    // The third child of plan.fr3's root is its report page.
    Element &page = report.root().children()[2];
    QCOMPARE(page.tag(), u"TfrxReportPage"_s);
    page.setNumber(u"LeftMargin"_s, 7.5);         // in place
    page.set(u"Orientation"_s, u"poLandscape"_s); // appended
    page.remove(u"ColumnPositions.Text");
    const QByteArray written = writeTemplate(report);
    // The changed margin stays between PaperSize and RightMargin.
    QVERIFY(written.contains("PaperSize=\"9\" LeftMargin=\"7.5\" RightMargin=\"5\""));
    // The new Orientation comes after the last existing attribute, just before the tag closes.
    QVERIFY(written.contains("ColumnWidth=\"0\" Frame.Typ=\"0\" Orientation=\"poLandscape\">"));
    const ReportTemplate reread = readTemplate(written);
    const ReportPage read = reread.reportPages().first();
    // Reading back checks the parsed values: the margin in millimetres and the orientation from
    // poLandscape.
    QCOMPARE(read.marginsMm().left(), 7.5);
    QCOMPARE(read.orientation(), ReportPage::Orientation::Landscape);
    QVERIFY(!read.element().has(u"ColumnPositions.Text"));
}

void TestTemplateFile::olderFileIsReadAndRewrittenStably()
{
    const ReportTemplate report = loadTestTemplate(u"legacy-4x.fr3"_s);
    // ANSI bytes inside a UTF-8 file read as Windows-1252; valid UTF-8 beside them stays.
    QCOMPARE(report.root().value(u"PrintOptions.Printer"), u"Padrão"_s);
    // The curly quotes come from Windows-1252 bytes, which Latin-1 would map to control
    // characters.
    QCOMPARE(report.root().value(u"ReportOptions.Author"), u"João “Z”"_s);
    QCOMPARE(report.root().value(u"ReportOptions.Description.Text"), u"Relatório em UTF-8"_s);
    QCOMPARE(report.scriptText(), u"begin\r\n  // função de cabeçalho\r\nend."_s);
    QCOMPARE(report.standalone(), QString());

    // Comma decimals read as numbers and are kept in the writer's form; a text with a
    // comma is a text.
    const ReportPage page = report.reportPages().first();
    QCOMPARE(page.marginsMm().left(), 12.5);
    QCOMPARE(page.element().value(u"LeftMargin"), u"12.5"_s);
    const Band band = page.bands().first();
    QCOMPARE(band.height(), 22.67718);
    QCOMPARE(band.top(), -0.30736);
    const Memo memo(band.objects().first().element(), band.font());
    // A text with a comma is not taken for a number and stays as written.
    QCOMPARE(memo.text(), u"Preço: 1,5 kg"_s);
    // One millimetre is 3.77953 pixels, as the unit checks in dateSerials show.
    QCOMPARE(memo.geometry(), QRectF(3.77953, 0, 94.48825, 18.89765));
    QCOMPARE(memo.frame().width, 0.5);
    QCOMPARE(memo.fill(), QColor(192, 192, 192));
    const Line line(band.objects()[1].element(), band.font());
    QCOMPARE(line.line(), QLineF(0, 20.5, 718.1107, 20.5));

    // The designer settings after the root's end are not part of the template.
    const QByteArray written = writeTemplate(report);
    // Designer settings after the root element, such as SplitPos, are not written.
    QVERIFY(!written.contains("SplitPos"));
    QVERIFY(written.contains("Height=\"22.67718\" Left=\"0\" Top=\"-0.30736\""));
    QVERIFY(written.contains("Memo.Text=\"Preço: 1,5 kg\""));
    // A second round trip gives the same bytes, so the rewritten form is stable.
    QCOMPARE(writeTemplate(readTemplate(written)), written);
}

void TestTemplateFile::declarationsAndByteOrderMarks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // "Padrão" in UTF-8; every row must read back the same value.
    const QByteArray root = "<TfrxReport Printer=\"Padr\xC3\xA3o\"/>";
    QTest::newRow("no declaration") << root;
    QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + root;
    QTest::newRow("ANSI declared, ANSI written") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><TfrxReport Printer=\"Padr\xE3o\"/>");
    QString utf16 =
        u"<?xml version=\"1.0\" encoding=\"utf-16\"?><TfrxReport Printer=\"Padrão\"/>"_s;
    // Little-endian UTF-16 built by hand: the FF FE mark, then each code unit's low byte before
    // its high byte, so "P" becomes 50 00.
    QByteArray littleEndian("\xFF\xFE");
    for (QChar c : utf16)
        littleEndian.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("UTF-16 with its byte order mark") << littleEndian;
}

void TestTemplateFile::declarationsAndByteOrderMarks()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(readTemplate(bytes).root().value(u"Printer"), u"Padrão"_s);
}

void TestTemplateFile::encodingRepair_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("plain") << u"plain"_s;
    QTest::newRow("valid UTF-8") << QByteArray("Padr\xC3\xA3o \xE2\x82\xAC") << u"Padrão €"_s;
    QTest::newRow("Latin-1 letters") << QByteArray("Padr\xE3o") << u"Padrão"_s;
    QTest::newRow("Windows-1252 punctuation") << QByteArray("\x93x\x94 \x80 \x96") << u"“x” € –"_s;
    // Each part is decoded its own way: the valid sequence C3 A7 and the lone byte E7 both give ç.
    QTest::newRow("both in one value") << QByteArray("\xC3\xA7 and \xE7") << u"ç and ç"_s;
    // A lead byte without its continuation falls back to Windows-1252, so C3 alone reads as Ã.
    QTest::newRow("sequence cut at the end") << QByteArray("ab\xC3") << u"abÃ"_s;
    // Overlong and surrogate forms are not accepted as UTF-8; each byte is read as Windows-1252,
    // so ED A0 80 gives í, a no-break space and €.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << u"À¯"_s;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << u"í\u00A0€"_s;
    // A byte Windows-1252 leaves unassigned maps to the code point of the same number.
    QTest::newRow("unassigned Windows-1252 byte") << QByteArray("\x81") << u"\u0081"_s;
    // Text that is valid UTF-8 is decoded once only, even when it looks like another text encoded
    // twice.
    QTest::newRow("double-encoded text is shown as is")
        << QByteArray("RELAT\xC3\x83\xE2\x80\x9CRIO") << u"RELATÃ“RIO"_s;
}

void TestTemplateFile::encodingRepair()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Both functions must agree: one decodes to QString, the other returns repaired UTF-8 bytes.
    QCOMPARE(decodeUtf8OrWindows1252(bytes), text);
    QCOMPARE(QString::fromUtf8(repairUtf8(bytes)), text);
}

void TestTemplateFile::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << u"22.67718"_s << true << 22.67718;
    // A comma works as the decimal separator as well as a point.
    QTest::newRow("comma") << u"22,67718"_s << true << 22.67718;
    QTest::newRow("negative comma") << u"-0,30736"_s << true << -0.30736;
    QTest::newRow("integer") << u"45292"_s << true << 45292.0;
    QTest::newRow("exponent") << u"1E3"_s << true << 1000.0;
    // Surrounding spaces are ignored.
    QTest::newRow("spaces") << u" 5 "_s << true << 5.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("word") << u"abc"_s << false << 0.0;
    // A point and a comma together are not read as a thousands separator; the text is refused.
    QTest::newRow("thousands separator") << u"1.000,5"_s << false << 0.0;
    // A value that overflows to infinity counts as no number.
    QTest::newRow("infinite") << u"1e999"_s << false << 0.0;
}

void TestTemplateFile::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> parsed = parseNumber(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);

    Element element(u"TfrxMemoView"_s);
    element.set(u"Left"_s, text);
    // Element::number returns the default, here -7, both for text that is no number and for a
    // missing attribute.
    QCOMPARE(element.number(u"Left", -7), valid ? value : -7.0);
    QCOMPARE(element.number(u"Missing", -7), -7.0);
}

void TestTemplateFile::notATemplate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("INI text") << testTemplateBytes(u"ini-only.fr3"_s) << 2;
    // The length is given because the bytes hold zeros, which would otherwise end the C string.
    QTest::newRow("gzip stream") << QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    // The reported line is where reading stopped: 4, after the three newlines.
    QTest::newRow("blank lines") << QByteArray("\n\n  \n") << 4;
    // Well-formed XML whose root is not a template is refused at the root's line.
    QTest::newRow("another XML document") << QByteArray("<?xml version=\"1.0\"?>\n<html/>") << 2;
    // A document type declaration is refused at its own line, although a valid template follows
    // it.
    QTest::newRow("a document type declaration")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aa\">]>\n<TfrxReport/>")
        << 2;
}

void TestTemplateFile::notATemplate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const std::optional<TemplateError> error = readError(bytes);
    QVERIFY(error);
    // Every case here shares one reason text, distinct from the XML errors in
    // xmlErrorsNameTheirLine.
    QCOMPARE(error->reason(), u"not a readable template"_s);
    QCOMPARE(error->line(), line);
    // what() puts "line N: " before the reason.
    QCOMPARE(QString::fromUtf8(error->what()), u"line %1: not a readable template"_s.arg(line));
}

void TestTemplateFile::xmlErrorsNameTheirLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("mismatched end tag") << testTemplateBytes(u"malformed.fr3"_s) << 4;
    QTest::newRow("attribute without quotes")
        << QByteArray("<TfrxReport>\n<TfrxReportPage Name=Page1/>\n</TfrxReport>") << 2;
    // A file cut short reports the line after its last newline, 3 here.
    QTest::newRow("file cut short") << QByteArray("<TfrxReport>\n  <TfrxReportPage>\n") << 3;
    QTest::newRow("raw control character")
        << QByteArray("<TfrxReport>\n\n<a b=\"\x01\"/></TfrxReport>") << 3;
    // Excessive nesting is an error at the line where the nesting happens.
    QTest::newRow("too deep") << QByteArray("<TfrxReport>\n") + QByteArray("<a>").repeated(100)
                              << 2;
}

void TestTemplateFile::xmlErrorsNameTheirLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const std::optional<TemplateError> error = readError(bytes);
    QVERIFY(error);
    QCOMPARE(error->line(), line);
    QVERIFY(!error->reason().isEmpty());
    // XML errors carry their own reason, never the not-a-template one.
    QVERIFY(error->reason() != u"not a readable template");
    QVERIFY(QByteArray(error->what()).startsWith("line " + QByteArray::number(line) + ": "));
}

void TestTemplateFile::propData_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("decoded");
    // FF read as one signed byte gives -1, and 00 01 read little-endian gives 256.
    QTest::newRow("integers") << streamProperty("a", "\x02\xFF") +
                                     streamProperty("b", raw("030001")) +
                                     streamProperty("c", "\x04" + int32(-70000))
                              << u"a=-1; b=256; c=-70000"_s;
    // Four string forms: a short one whose byte E3 reads as ã, a long one, one whose two bytes
    // read as UTF-8 é, and one whose count of 1 covers the two bytes 41 00, a UTF-16 A.
    QTest::newRow("strings") << streamProperty("s", "\x06" + shortString("Padr\xE3o")) +
                                    streamProperty("l", "\x0C" + int32(3) + "abc") +
                                    streamProperty("u", "\x14" + int32(2) + "\xC3\xA9") +
                                    streamProperty("w", "\x12" + int32(1) + raw("4100"))
                             << u"s=Padrão; l=abc; u=é; w=A"_s;
    QTest::newRow("booleans, identifier, binary")
        << streamProperty("t", "\x09") + streamProperty("f", "\x08") +
               streamProperty("i", "\x07" + shortString("bkOK")) +
               streamProperty("b", binary("\x01\x02"))
        << u"t=true; f=false; i=bkOK; b=bin:0102"_s;
    QTest::newRow("list of items")
        << streamProperty("Parameters", raw("01 0106 0178 00 0106 0179 00 00"))
        << u"Parameters=((x) (y))"_s;
    // A zero byte where a name would start ends the property list, so b is never read.
    QTest::newRow("end of the property list")
        << streamProperty("a", "\x09") + '\0' + streamProperty("b", "\x09") << u"a=true"_s;
    // A property cut short is dropped, but those decoded before it are kept.
    QTest::newRow("cut short: what came before is kept")
        << streamProperty("a", "\x09") + streamProperty("b", "\x04\x01\x02") << u"a=true"_s;
    // A length past the stream's end, or below zero, decodes nothing.
    QTest::newRow("binary longer than the stream")
        << streamProperty("b", "\x0A" + int32(1000) + "ab") << QString();
    QTest::newRow("negative length") << streamProperty("b", "\x0C" + int32(-1)) << QString();
    // An unknown value type stops decoding at that property.
    QTest::newRow("unknown value type")
        << streamProperty("a", "\x09") + streamProperty("b", "\x7F") << u"a=true"_s;
    // Runaway nesting is stopped and yields no properties.
    QTest::newRow("unending nested lists")
        << streamProperty("a", QByteArray(5000, '\x01')) << QString();
}

void TestTemplateFile::propData()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, decoded);
    // The stream is passed as upper-case hex text, the form PropData::fromHex reads.
    QCOMPARE(describe(PropData::fromHex(QString::fromLatin1(hex(stream)))), decoded);
}

void TestTemplateFile::embeddedImages_data()
{
    QTest::addColumn<QByteArray>("propData");
    QTest::addColumn<bool>("decoded");
    const QByteArray png = imageBytes("PNG");
    const QByteArray jpeg = imageBytes("JPEG");
    const QByteArray bmp = imageBytes("BMP");
    const auto picture = [](const QByteArray &name, const QByteArray &payload) {
        // The closing zero byte ends the property list after the picture property.
        return hex(streamProperty(name, binary(payload)) + '\0');
    };
    // PNG data follows the class name directly; the JPEG and bitmap rows below put a 32-bit length
    // between name and data.
    QTest::newRow("PNG after its class name")
        << picture("Data", shortString("TPNGObject") + png) << true;
    QTest::newRow("PNG of newer Delphi") << picture("Data", shortString("TPngImage") + png) << true;
    QTest::newRow("JPEG after class name and length")
        << picture("Data", shortString("TJPEGImage") + int32(qint32(jpeg.size())) + jpeg) << true;
    QTest::newRow("bitmap after class name and length")
        << picture("Data", shortString("TBitmap") + int32(qint32(bmp.size())) + bmp) << true;
    // A property named PNG holds the PNG bytes with no class name before them.
    QTest::newRow("FMX: the PNG alone") << picture("PNG", png) << true;
    // An unknown class or damaged data gives a null image, not an exception.
    QTest::newRow("unknown graphic")
        << picture("Data", shortString("TMetafile") + raw("01000000")) << false;
    QTest::newRow("damaged PNG") << picture("Data", shortString("TPNGObject") + png.left(20))
                                 << false;
    // Text that is not hex, or no PropData at all, also gives a null image.
    QTest::newRow("not hex") << QByteArray("XYZ") << false;
    QTest::newRow("none") << QByteArray() << false;
}

void TestTemplateFile::embeddedImages()
{
    QFETCH(QByteArray, propData);
    QFETCH(bool, decoded);
    Element element(u"TfrxPictureView"_s);
    element.set(u"Picture.PropData"_s, QString::fromLatin1(propData));
    // The image comes from the element's Picture.PropData; a default font is enough here.
    const QImage image = Picture(element, ReportFont()).image();
    QCOMPARE(!image.isNull(), decoded);
    if (decoded) {
        QCOMPARE(image.size(), QSize(4, 3));
        QVERIFY(qBlue(image.pixel(1, 1)) > 200 && qRed(image.pixel(1, 1)) < 50);
    }
}

void TestTemplateFile::dateSerials()
{
    // The whole part counts days, the fraction is the time of day: 45292.75 is that same day at
    // 0.75 × 24 = 18:00.
    QCOMPARE(units::dateFromSerial(45292), QDate(2024, 1, 1));
    QCOMPARE(units::dateFromSerial(45292.75), QDate(2024, 1, 1));
    QCOMPARE(units::timeFromSerial(45292.75), QTime(18, 0));
    QCOMPARE(units::dateFromSerial(0), QDate(1899, 12, 30));
    // Negative serials count back before day zero.
    QCOMPARE(units::dateFromSerial(-1), QDate(1899, 12, 29));
    // A serial far outside QDate's range gives an invalid date.
    QVERIFY(!units::dateFromSerial(1e300).isValid());
    // 6:00 is a quarter day, so the serial is 45292.25.
    QCOMPARE(units::serialFromDateTime(QDate(2024, 1, 1), QTime(6, 0)), 45292.25);
    // 37.7953 pixels make 10 mm, 3.77953 per millimetre, so 190 mm is 718.1107 pixels.
    QCOMPARE(units::pixelsToMillimetres(37.7953), 10.0);
    QCOMPARE(units::millimetresToPixels(190), 718.1107);
}

void TestTemplateFile::files()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"copy.fr3"_s);
    // plan.fr3 written to disk and read back must give the test template's bytes.
    writeTemplateFile(loadTestTemplate(u"plan.fr3"_s), path);
    QCOMPARE(writeTemplate(readTemplateFile(path)), testTemplateBytes(u"plan.fr3"_s));

    try {
        readTemplateFile(folder.filePath(u"missing.fr3"_s));
        QFAIL("read a missing file");
    } catch (const TemplateError &error) {
        QCOMPARE(error.line(), 0);
        QVERIFY(error.reason().contains(u"missing.fr3"_s));
    }
    try {
        // Writing into a folder that does not exist throws as well.
        writeTemplateFile(ReportTemplate(), folder.filePath(u"no/such/folder/x.fr3"_s));
        QFAIL("wrote into a missing folder");
    } catch (const TemplateError &error) {
        QCOMPARE(error.line(), 0);
    }
    // A disk that fills up while the template is written leaves the file as it was, not cut.
    const auto readFile = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString kept = folder.filePath(u"kept.fr3"_s);
    writeTemplateFile(ReportTemplate(), kept);
    const QByteArray before = readFile(kept);
    {
        // The limit lasts only until the closing brace, so the final read is not held to it; 16
        // bytes beyond the empty template is too little for plan.fr3, and the write throws.
        const FileSizeLimit full(before.size() + 16);
        QVERIFY_THROWS_EXCEPTION(TemplateError,
                                 writeTemplateFile(loadTestTemplate(u"plan.fr3"_s), kept));
    }
    // The failed write leaves the earlier file unchanged, byte for byte.
    QCOMPARE(readFile(kept), before);
}

QTEST_GUILESS_MAIN(TestTemplateFile)
#include "tst_templatefile.moc"
