/*
 * Tests how single report objects print their settings. It covers memo texts under HideZeros,
 * SuppressRepeated and Formats, highlights, alignment within a band, gradient fills, pictures
 * linked by file, and the designer's drawing of objects. masterTemplate wraps the objects in a
 * one-band page over the source r, build binds the rows and prepares the report, and helpers
 * gather texts or pictures from every page. Most slots are data-driven, each row giving a template
 * fragment and the texts, colours, boxes or warnings expected; alignment calls alignObjects
 * directly, without a report.
 */
#include "enginetesting.h"
#include "report/engine/designitems.h"
#include "report/engine/objectalignment_p.h"
#include "report/engine/report.h"
#include "report/template/templatereader.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using report::PrepareResult;

// Lets ShapeKind serve as a QTest data column.
Q_DECLARE_METATYPE(report::ShapeKind)

namespace {

// A page of 100 x 60 mm without margins, a master data band 10 mm high over the source
// "r" holding `objects`; a group header over the field "g" when `grouped`.
QByteArray masterTemplate(const QString &objects, bool grouped = false)
{
    // The group header takes no height on the page; it only starts a new group when g changes.
    const QString group = grouped ? uR"(<TfrxGroupHeader Name="GroupHeader1" Top="10" Height="0" )"
                                    uR"(Condition="r.&#34;g&#34;"/>)"_s
                                  : QString();
    // At 96 pixels per inch, 37.7953 and 377.953 pixels are 10 mm and 100 mm. The band prints at
    // the top of the page despite its Top of 40, which theDesignerDrawsObjectsAsTheyPrint relies
    // on.
    return uR"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="60" )"
           uR"(LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">%1)"
           uR"(<TfrxMasterData Name="MasterData1" Top="40" Height="37.7953" Width="377.953" )"
           uR"(DataSet="r" DataSetName="r">%2</TfrxMasterData>)"
           uR"(</TfrxReportPage></TfrxReport>)"_s.arg(group, objects)
               .toUtf8();
}

struct Built {
    PrepareResult result;
    report::PreparedReport pages;
};

// The source lives only in this call; the result and pages are copied out right after prepare,
// while the source whose address the report holds still exists.
Built build(const QByteArray &xml, const QList<QVariantMap> &rows)
{
    RowsSource source(rows);
    report::Report report;
    report.setTemplate(report::readTemplate(xml));
    report.setDataSource(u"r"_s, &source);
    Built built;
    built.result = report.prepare();
    built.pages = report.preparedReport();
    return built;
}

// One row per value, each holding that value under field.
QList<QVariantMap> rowsOf(const QString &field, const QVariantList &values)
{
    QList<QVariantMap> rows;
    for (const QVariant &value : values)
        rows << QVariantMap{{field, value}};
    return rows;
}

// Text items of every page in page order, so rows printed on later pages come after.
QList<report::TextItem> allTextItems(const report::PreparedReport &pages)
{
    QList<report::TextItem> texts;
    for (const report::PreparedPage &page : pages.pages)
        texts << pageTextItems(page);
    return texts;
}

// Keeps only the PictureItem alternatives of each page's items; items of other kinds are skipped.
QList<report::PictureItem> pictureItems(const report::PreparedReport &pages)
{
    QList<report::PictureItem> pictures;
    for (const report::PreparedPage &page : pages.pages) {
        for (const report::PageItem &item : page.items) {
            if (const auto *picture = std::get_if<report::PictureItem>(&item))
                pictures << *picture;
        }
    }
    return pictures;
}

} // namespace

class TestObjectSettings : public QObject {
    Q_OBJECT
private slots:
    void memoTexts_data();
    void memoTexts();
    void repeatedValuesShowAgainOnEachPage();
    void highlights_data();
    void highlights();
    void alignment_data();
    void alignment();
    void alignedObjectsInABand();
    void gradients_data();
    void gradients();
    void linkedPictures_data();
    void linkedPictures();
    void theDesignerDrawsObjectsAsTheyPrint();
};

// What a memo prints for each row under its settings: HideZeros, SuppressRepeated (also
// at a new group), a Formats list.
void TestObjectSettings::memoTexts_data()
{
    QTest::addColumn<QString>("memo"); // attributes and children of mValue
    QTest::addColumn<QList<QVariantMap>>("rows");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QStringList>("texts");

    const QString value = uR"(Text="[r.&#34;v&#34;]")"_s;
    // 0 and 0.0 print empty, while the text "0" is kept as a text. -1.5 prints with a comma, as
    // -1,5.
    QTest::newRow("zeros hidden, a text 0 kept")
        << value + uR"( HideZeros="True">)"_s << rowsOf(u"v"_s, {0, 5, 0.0, u"0"_s, -1.5}) << false
        << QStringList{QString(), u"5"_s, QString(), u"0"_s, u"-1,5"_s};
    QTest::newRow("zeros shown by default")
        << value + u">"_s << rowsOf(u"v"_s, {0, 5}) << false << QStringList{u"0"_s, u"5"_s};
    // Only the expression's zero is dropped, leaving the two spaces around it: "Total:  itens".
    QTest::newRow("a zero among other text")
        << uR"(Text="Total: [r.&#34;v&#34;] itens" HideZeros="True">)"_s << rowsOf(u"v"_s, {0, 2})
        << false << QStringList{u"Total:  itens"_s, u"Total: 2 itens"_s};
    // Each value is compared with the row just before it, so a, a, b, b, a prints a, empty, b,
    // empty, a.
    QTest::newRow("repeated values suppressed")
        << value + uR"( SuppressRepeated="True">)"_s
        << rowsOf(u"v"_s, {u"a"_s, u"a"_s, u"b"_s, u"b"_s, u"a"_s}) << false
        << QStringList{u"a"_s, QString(), u"b"_s, QString(), u"a"_s};
    // The third row starts group 2, so its x shows even though it equals the row before.
    QTest::newRow("a new group shows the value again")
        << value + uR"( SuppressRepeated="True">)"_s
        << QList<QVariantMap>{{{u"g"_s, 1}, {u"v"_s, u"x"_s}},
                              {{u"g"_s, 1}, {u"v"_s, u"x"_s}},
                              {{u"g"_s, 2}, {u"v"_s, u"x"_s}}}
        << true << QStringList{u"x"_s, QString(), u"x"_s};
    // Each Formats item formats the expression in the same place. The first, with three decimals
    // and a comma, gives 2,500. The empty second falls back to the memo's own %2.1f and gives 2,5,
    // and #0 gives 3.
    QTest::newRow("a format for each expression")
        << uR"(Text="[r.&#34;v&#34;] | [r.&#34;v&#34;] | [r.&#34;v&#34;]" )"
           uR"(DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.1f">)"
           uR"(<Formats><item Kind="fkNumeric" FormatStr="%2.3f" DecimalSeparator=","/>)"
           uR"(<item/><item Kind="fkNumeric" FormatStr="#0"/></Formats>)"_s
        << rowsOf(u"v"_s, {2.5}) << false << QStringList{u"2,500 | 2,5 | 3"_s};
}

void TestObjectSettings::memoTexts()
{
    QFETCH(QString, memo);
    QFETCH(QList<QVariantMap>, rows);
    QFETCH(bool, grouped);
    QFETCH(QStringList, texts);

    // The memo fragment closes the opening tag itself, so children such as Formats sit inside
    // mValue.
    const Built built = build(
        masterTemplate(
            uR"(<TfrxMemoView Name="mValue" Width="100" Height="20" %1</TfrxMemoView>)"_s.arg(memo),
            grouped),
        rows);
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.result.warnings, QStringList());
    QCOMPARE(reportTexts(built.pages), texts);
}

void TestObjectSettings::repeatedValuesShowAgainOnEachPage()
{
    // Rows of 10 mm on pages of 60 mm: six rows to a page, then one.
    const Built built =
        build(masterTemplate(uR"(<TfrxMemoView Name="mValue" Width="100" Height="20" )"
                             uR"(Text="[r.&#34;v&#34;]" SuppressRepeated="True"/>)"_s),
              rowsOf(u"v"_s, QVariantList(7, u"same"_s)));
    // Seven equal rows; only the first row of each page prints the value.
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.pages.pages.size(), 2);
    // QStringList(5) is five empty texts, the repeats on page one.
    QCOMPARE(pageTexts(built.pages.pages.at(0)), (QStringList{u"same"_s} + QStringList(5)));
    // The seventh row starts page two and shows the value again.
    QCOMPARE(pageTexts(built.pages.pages.at(1)), QStringList{u"same"_s});
}

// A highlight whose condition holds (Value is what the memo shows) gives the memo its font,
// fill and frame, or hides it; the template's own look stays otherwise.
void TestObjectSettings::highlights_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QColor>("textColor"); // of the row with -3, then of the row with 4
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("frameSides");
    QTest::addColumn<QStringList>("texts");

    // Row -3 takes the highlight's font and fill; row 4 keeps the template's look.
    QTest::newRow("a font colour and a fill (5.x)")
        << uR"(Highlight.Condition="Value &#60; 0" Highlight.Font.Color="255" )"
           uR"(Highlight.Font.Height="-13" Highlight.Font.Name="Arial" Highlight.Font.Style="1" )"
           uR"(Highlight.FillType="ftBrush" Highlight.Fill.BackColor="65535">)"_s
        << QColor(Qt::red) << QColor(Qt::yellow) << true << 0 << QStringList{u"-3"_s, u"4"_s};
    // With no font of its own, the highlight changes only the text colour; the condition reads the
    // field instead of Value.
    QTest::newRow("no font of its own: the memo's in red")
        << uR"(Highlight.Condition="&#60;r.&#34;v&#34;&#62; &#60; 0">)"_s << QColor(Qt::red)
        << QColor() << false << 0 << QStringList{u"-3"_s, u"4"_s};
    // ApplyFont False leaves the text black; Highlight.Color sets the fill, and the frame's Typ of
    // 15 is the frame sides expected.
    QTest::newRow("fill only, and a frame (4.x colour)")
        << uR"(Highlight.Condition="Value &#60; 0" Highlight.ApplyFont="False" )"
           uR"(Highlight.Color="16711680" Highlight.ApplyFrame="True" Highlight.Frame.Typ="15">)"_s
        << QColor(Qt::black) << QColor(Qt::blue) << false << 15 << QStringList{u"-3"_s, u"4"_s};
    // Both conditions hold for -3 (below -1 and below 0). The second item, listed last, supplies
    // the bold font and the colour expected.
    QTest::newRow("a list of highlights, the last one that holds wins")
        << uR"(><Highlights><item Condition="Value &#60; -1" Font.Color="32768" Font.Name="Arial" )"
           uR"(Font.Height="-13" Font.Style="0"/><item Condition="Value &#60; 0" )"
           uR"(Font.Color="255" Font.Name="Arial" Font.Height="-13" Font.Style="1"/>)"
           uR"(</Highlights>)"_s
        << QColor(Qt::red) << QColor() << true << 0 << QStringList{u"-3"_s, u"4"_s};
    // The -3 row prints nothing, leaving one text.
    QTest::newRow("hidden")
        << uR"(Highlight.Condition="Value &#60; 0" Highlight.Visible="False">)"_s << QColor()
        << QColor() << false << 0 << QStringList{u"4"_s};
}

void TestObjectSettings::highlights()
{
    QFETCH(QString, memo);
    QFETCH(QColor, textColor);
    QFETCH(QColor, fill);
    QFETCH(bool, bold);
    QFETCH(int, frameSides);
    QFETCH(QStringList, texts);

    const Built built =
        build(masterTemplate(uR"(<TfrxMemoView Name="mValue" Width="100" Height="20" )"
                             uR"(Text="[r.&#34;v&#34;]" %1</TfrxMemoView>)"_s.arg(memo)),
              rowsOf(u"v"_s, {-3, 4}));
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.result.warnings, QStringList());
    QCOMPARE(reportTexts(built.pages), texts);
    // The last item is row 4, for which no condition holds: black, no fill, not bold, no frame.
    const QList<report::TextItem> items = allTextItems(built.pages);
    const report::TextItem &plain = items.last();
    QCOMPARE(plain.color, QColor(Qt::black));
    QVERIFY(!plain.fill.isValid());
    QVERIFY(!plain.font.bold());
    QCOMPARE(plain.frame.sides, 0);
    // Runs only when the -3 row printed, so the hidden case skips these checks.
    if (items.size() == 2) {
        const report::TextItem &highlighted = items.first();
        QCOMPARE(highlighted.color, textColor);
        QCOMPARE(highlighted.fill, fill);
        QCOMPARE(highlighted.font.bold(), bold);
        QCOMPARE(highlighted.frame.sides, frameSides);
    }
}

void TestObjectSettings::alignment_data()
{
    using report::ObjectAlign;
    using Objects = QList<report::AlignedObject>;
    QTest::addColumn<Objects>("objects");
    QTest::addColumn<QList<QRectF>>("boxes"); // in a band of 100 x 20

    // Each box is x, y, width, height in the band's units.
    QTest::newRow("none stays") << Objects{{ObjectAlign::None, {30, 5, 10, 5}}}
                                << QList<QRectF>{{30, 5, 10, 5}};
    // The object with Left 20 goes first, to x 0 with width 15; the one with Left 50 follows at x
    // 15.
    QTest::newRow("left ones line up in the order of their Left")
        << Objects{{ObjectAlign::Left, {50, 0, 10, 5}}, {ObjectAlign::Left, {20, 3, 15, 5}}}
        << QList<QRectF>{{15, 0, 10, 5}, {0, 3, 15, 5}};
    // The object with Left 40 takes the right edge, 80 to 100; the one with Left 10 goes next to
    // it, at 70.
    QTest::newRow("right ones from the right edge")
        << Objects{{ObjectAlign::Right, {10, 0, 10, 5}}, {ObjectAlign::Right, {40, 0, 20, 5}}}
        << QList<QRectF>{{70, 0, 10, 5}, {80, 0, 20, 5}};
    // The Width object fills the space between the left one's right edge, 10, and the right one's
    // left edge, 80, giving width 70; its y stays 2.
    QTest::newRow("width between the left and right ones")
        << Objects{{ObjectAlign::Left, {0, 0, 10, 5}},
                   {ObjectAlign::Width, {40, 2, 5, 5}},
                   {ObjectAlign::Right, {90, 0, 20, 5}}}
        << QList<QRectF>{{0, 0, 10, 5}, {10, 2, 70, 5}, {80, 0, 20, 5}};
    // The bottom object goes to y 20 - 4 = 16, and the left one keeps its full height of 20. The
    // client object fills x 30 to 100 and y 0 to 16.
    QTest::newRow("bottom ones stack up, client takes the rest")
        << Objects{{ObjectAlign::Bottom, {0, 0, 100, 4}},
                   {ObjectAlign::Client, {5, 5, 5, 5}},
                   {ObjectAlign::Left, {0, 0, 30, 20}}}
        << QList<QRectF>{{0, 16, 100, 4}, {30, 0, 70, 16}, {0, 0, 30, 20}};
    // x is (100 - 40) / 2 = 30; y is unchanged.
    QTest::newRow("centre of the band")
        << Objects{{ObjectAlign::Center, {0, 7, 40, 5}}} << QList<QRectF>{{30, 7, 40, 5}};
    // Left ends at 80 and right starts at 100 - 40 = 60, so the Width object starts at 80 with
    // width 0 rather than a negative one.
    QTest::newRow("no room left: no width")
        << Objects{{ObjectAlign::Left, {0, 0, 80, 5}},
                   {ObjectAlign::Right, {0, 0, 40, 5}},
                   {ObjectAlign::Width, {0, 0, 10, 5}}}
        << QList<QRectF>{{0, 0, 80, 5}, {60, 0, 40, 5}, {80, 0, 0, 5}};
}

void TestObjectSettings::alignment()
{
    QFETCH(QList<report::AlignedObject>, objects);
    QFETCH(QList<QRectF>, boxes);
    // alignObjects takes the band's size and returns one box per object, in the objects' order.
    QCOMPARE(report::alignObjects({100, 20}, objects), boxes);
}

void TestObjectSettings::alignedObjectsInABand()
{
    // The band is 100 mm wide (its Width); mRight is 20 mm wide and put at its right edge.
    const Built built = build(masterTemplate(uR"(<TfrxMemoView Name="mRight" Left="0" )"
                                             uR"(Width="75.5906" Height="20" Align="baRight" )"
                                             uR"(Text="x"/>)"_s),
                              rowsOf(u"v"_s, {1}));
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.result.warnings, QStringList());
    const QRectF box = allTextItems(built.pages).first().rectMm;
    // Left 0 is overridden: the right edge ends at 100 mm, within 0.01.
    QVERIFY2(qAbs(box.right() - 100) < 0.01, qPrintable(QString::number(box.right())));
    // The width of 75.5906 pixels, 20 mm, is kept.
    QVERIFY(qAbs(box.width() - 20) < 0.01);
}

// A memo's or a shape's gradient fill, and a gradient object, paint a gradient under what
// they draw, from the start colour to the end colour in the direction of their style.
void TestObjectSettings::gradients_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<report::ShapeKind>("kind");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QColor>("first"); // the colour of the first stop
    QTest::addColumn<int>("stops");
    QTest::addColumn<bool>("text"); // a text item follows

    // A memo's gradient prints as a rectangle shape and then the text; from and to are points in
    // the item's unit square, here running left to right.
    QTest::newRow("memo, left to right")
        << uR"(<TfrxMemoView Name="m" Width="100" Height="20" Text="a" FillType="ftGradient" )"
           uR"(Fill.StartColor="255" Fill.EndColor="16711680"/>)"_s
        << report::ShapeKind::Rectangle << QPointF(0, 0) << QPointF(1, 0) << QColor(Qt::red) << 2
        << true;
    // gsVertCenter gives three stops and a top-to-bottom direction; no text item follows a shape.
    QTest::newRow("shape, to the middle")
        << uR"(<TfrxShapeView Name="s" Width="100" Height="20" Shape="skEllipse" )"
           uR"(FillType="ftGradient" Fill.StartColor="255" Fill.EndColor="0" )"
           uR"(Fill.GradientStyle="gsVertCenter"/>)"_s
        << report::ShapeKind::Ellipse << QPointF(0, 0) << QPointF(0, 1) << QColor(Qt::red) << 3
        << false;
    // gsElliptic runs from the centre (0.5, 0.5) to the middle of the right edge (1, 0.5).
    QTest::newRow("gradient object, elliptic")
        << uR"(<TfrxGradientView Name="g" Width="100" Height="20" BeginColor="16777215" )"
           uR"(EndColor="65280" Style="gsElliptic"/>)"_s
        << report::ShapeKind::Rectangle << QPointF(0.5, 0.5) << QPointF(1, 0.5) << QColor(Qt::green)
        << 2 << false;
}

void TestObjectSettings::gradients()
{
    QFETCH(QString, object);
    QFETCH(report::ShapeKind, kind);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QColor, first);
    QFETCH(int, stops);
    QFETCH(bool, text);

    const Built built = build(masterTemplate(object), rowsOf(u"v"_s, {1}));
    QCOMPARE(built.result.status, PrepareResult::Status::Built);
    QCOMPARE(built.result.warnings, QStringList());
    const QList<report::PageItem> &items = built.pages.pages.first().items;
    // The shape carrying the gradient comes first, before any text.
    QCOMPARE(items.size(), text ? 2 : 1);
    const auto *shape = std::get_if<report::ShapeItem>(&items.first());
    QVERIFY(shape && shape->gradient);
    QCOMPARE(shape->kind, kind);
    QCOMPARE(shape->gradient->from, from);
    QCOMPARE(shape->gradient->to, to);
    QCOMPARE(shape->gradient->stops.size(), stops);
    QCOMPARE(shape->gradient->stops.first().second, first);
    if (text) {
        const auto *memo = std::get_if<report::TextItem>(&items.last());
        QVERIFY(memo);
        // The text shares the gradient's box and has no fill of its own, which would cover the
        // gradient.
        QCOMPARE(memo->rectMm, shape->rectMm);
        QVERIFY(!memo->fill.isValid());
    }
}

// A picture's FileLink reads a plain local file, relative to the template or absolute, also
// named by a row; anything else prints nothing and says so.
void TestObjectSettings::linkedPictures_data()
{
    QTest::addColumn<QString>("link"); // %1: the template's folder
    QTest::addColumn<QString>("row");  // the row's "v"
    QTest::addColumn<QString>("warning");

    QTest::newRow("relative to the template") << u"logo.png"_s << QString() << QString();
    // Backslashes are read as separators, which finds the copy in imagens.
    QTest::newRow("in a subfolder, Windows style")
        << u"imagens\\logo.png"_s << QString() << QString();
    // %1 becomes the temporary folder's path when the template is written.
    QTest::newRow("absolute") << u"%1/logo.png"_s << QString() << QString();
    // The row's v names the file, which resolves like a relative link.
    QTest::newRow("named by the row") << u"[r.&#34;v&#34;]"_s << u"logo.png"_s << QString();
    QTest::newRow("missing")
        << u"falta.png"_s << QString()
        << u"Picture1: the picture file \"falta.png\" was not found; nothing printed"_s;
    QTest::newRow("a web address")
        << u"http://127.0.0.1/logo.png"_s << QString()
        << u"Picture1: the picture \"http://127.0.0.1/logo.png\" is not a local file, and is "
           "not fetched; nothing printed"_s;
    QTest::newRow("a network share")
        << u"\\\\servidor\\fotos\\logo.png"_s << QString()
        << u"Picture1: the picture \"\\\\servidor\\fotos\\logo.png\" is on a network share, "
           "which is not followed; nothing printed"_s;
    // A drive-letter path is not looked up on this system.
    QTest::newRow("a drive of another system")
        << u"C:\\Fotos\\logo.png"_s << QString()
        << u"Picture1: the picture file \"C:\\Fotos\\logo.png\" is a path of another system; "
           "nothing printed"_s;
    QTest::newRow("a folder") << u"imagens"_s << QString()
                              << u"Picture1: \"imagens\" is not a picture file; nothing printed"_s;
    // A named pipe exists on disk but is reported just like a folder.
    QTest::newRow("a pipe") << u"pipe"_s << QString()
                            << u"Picture1: \"pipe\" is not a picture file; nothing printed"_s;
    // Text under a .png name gives an empty image but no warning.
    QTest::newRow("not a picture") << u"texto.png"_s << QString() << QString();
}

void TestObjectSettings::linkedPictures()
{
    QFETCH(QString, link);
    QFETCH(QString, row);
    QFETCH(QString, warning);

    // Everything lives in a temporary folder: imagens, two copies of a 4 x 3 green logo, a named
    // pipe and a text file with a .png name.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QDir(folder.path()).mkdir(u"imagens"_s);
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::green);
    QVERIFY(logo.save(folder.filePath(u"logo.png"_s)));
    QVERIFY(logo.save(folder.filePath(u"imagens/logo.png"_s)));
    // mkfifo is POSIX, so this test needs such a system.
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(u"pipe"_s)).constData(), 0600) == 0);
    QFile text(folder.filePath(u"texto.png"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    // The template is written into the same folder, so relative links resolve from there when
    // loadFromFile reads it.
    QFile file(folder.filePath(u"modelo.fr3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        masterTemplate(uR"(<TfrxPictureView Name="Picture1" Width="40" Height="30" )"
                       uR"(FileLink="%1"/>)"_s.arg(QString(link).replace(u"%1"_s, folder.path()))));
    file.close();

    // Two equal rows give two picture items, which lets the check below see whether they share one
    // image.
    RowsSource source(rowsOf(u"v"_s, {row, row}));
    report::Report report;
    QVERIFY(report.loadFromFile(file.fileName()));
    report.setDataSource(u"r"_s, &source);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.status, PrepareResult::Status::Built);
    const QList<report::PictureItem> pictures = pictureItems(report.preparedReport());
    QCOMPARE(pictures.size(), 2);
    // The not-a-picture row has no warning but no image either, so it is checked with the warned
    // rows.
    if (QByteArrayView(QTest::currentDataTag()) == "not a picture" || !warning.isEmpty()) {
        QVERIFY(pictures.first().image.isNull());
    } else {
        QCOMPARE(pictures.first().image.size(), QSize(4, 3));
        // Read and decoded once: both rows share the pixels.
        QCOMPARE(pictures.last().image.cacheKey(), pictures.first().image.cacheKey());
    }
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
}

// The designer draws a static object with the items the builder prints it with, from the
// band's corner (here the top of the page, where the band prints); a memo's expressions show as
// written, and what needs data or cannot be drawn is a framed box that names it.
void TestObjectSettings::theDesignerDrawsObjectsAsTheyPrint()
{
    // A static memo, an ellipse and a line; none reads data, so each prints the same in every row.
    const QString objects =
        uR"(<TfrxMemoView Name="mStatic" Left="10" Top="5" Width="120" Height="20" )"
        uR"(HAlign="haRight" Frame.Typ="15" Font.Name="Courier New" Font.Height="-16" )"
        uR"(ParentFont="False" Fill.BackColor="255" Text="Total"/>)"
        uR"(<TfrxShapeView Name="Shape1" Left="150" Width="30" Height="30" Shape="skEllipse"/>)"
        uR"(<TfrxLineView Name="Line1" Left="200" Top="2" Width="40" Height="0"/>)"_s;
    const Built printed = build(masterTemplate(objects), rowsOf(u"v"_s, {1}));
    QCOMPARE(printed.result.message, QString());
    const QList<report::PageItem> &onPage = printed.pages.pages.first().items;
    // Read anew so designItems gets the template's own objects rather than the printed ones.
    const report::ReportTemplate parsed = report::readTemplate(masterTemplate(objects));
    const report::Band band = parsed.reportPages().first().bands().first();
    // A fresh budget and picture cache, which designItems takes for any picture it draws.
    report::RunBudget budget;
    report::PictureCache pictures(budget);
    QList<report::PageItem> drawn;
    for (const report::ReportObject &object : band.objects())
        drawn << report::designItems(object, pictures);
    // The band prints at the top of the page: the same items, at the same places.
    QCOMPARE(drawn, onPage);

    // Objects the designer cannot draw as they print: a field memo, a barcode and a picture.
    const report::ReportTemplate others = report::readTemplate(masterTemplate(
        uR"(<TfrxMemoView Name="mField" Width="50" Height="20" Text="[r.&#34;v&#34;]"/>)"
        uR"(<TfrxBarCodeView Name="BarCode1" Width="50" Height="20" Text="123"/>)"
        uR"(<TfrxPictureView Name="Picture1" Width="50" Height="20" Picture.PropData="0A"/>)"_s));
    QStringList texts;
    for (const report::ReportObject &object :
         others.reportPages().first().bands().first().objects())
        texts << std::get<report::TextItem>(report::designItems(object, pictures).first()).text;
    // The field memo shows its expression with the &#34; entity read as a quote; the others show
    // their name and class.
    QCOMPARE(texts, (QStringList{u"[r.\"v\"]"_s, u"BarCode1: TfrxBarCodeView"_s,
                                 u"Picture1: TfrxPictureView"_s}));
}

QTEST_MAIN(TestObjectSettings)
#include "tst_objectsettings.moc"
