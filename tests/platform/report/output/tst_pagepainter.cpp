/*
 * Paints hand-built page items with PagePainter onto a white image, 60 mm square at a given number
 * of pixels per millimetre, and reads the result back from the pixels. Three kinds of reading are
 * used: darkness (grey below 128), exact colours, and the bounding rectangle of dark pixels.
 * Frames, text alignment and clipping, zoom, rotation, fill and ink colours, HTML text, lines,
 * shapes, polygons, gradients, picture fitting and paint order are checked this way.
 * neededHeightMm is checked against the painter, so that a box of the measured height shows
 * exactly the ink that a taller box shows. boxText supplies the usual 40 × 20 mm box at (10, 10)
 * with 2 mm padding, which is pixels (100, 100) to (500, 300) with 20 pixels of padding.
 */
#include "report/output/pagepainter.h"
#include "report/output/textblock.h"
#include "samplereport.h"

#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace report;

// Registered so that these types can be QTest data columns read back by QFETCH.
Q_DECLARE_METATYPE(report::FrameSides)
Q_DECLARE_METATYPE(report::HorizontalAlignment)
Q_DECLARE_METATYPE(report::VerticalAlignment)
Q_DECLARE_METATYPE(report::ShapeKind)
Q_DECLARE_METATYPE(report::PictureFit)
Q_DECLARE_METATYPE(report::Gradient)

// Items painted onto an image and read back from its pixels, at 10 pixels a millimetre
// unless a case says otherwise: an item at (10 mm, 10 mm) starts at pixel (100, 100).
class TestPagePainter : public QObject {
    Q_OBJECT

private slots:
    void frameDrawsItsSidesOnly_data();
    void frameDrawsItsSidesOnly();
    void textIsAligned_data();
    void textIsAligned();
    void textStaysInItsBox_data();
    void textStaysInItsBox();
    void textScalesWithTheZoom();
    void rotatedTextRunsUpwards();
    void fillAndTextColours();
    void htmlTextKeepsItsMarkup_data();
    void htmlTextKeepsItsMarkup();
    void lineIsDrawnWhereItRuns();
    void shapesCoverTheirOutline_data();
    void shapesCoverTheirOutline();
    void polygonFillsItsFigure();
    void gradientsFillTheirShape_data();
    void gradientsFillTheirShape();
    void pictureTakesItsBox_data();
    void pictureTakesItsBox();
    void laterItemsPaintOverEarlierOnes();
    void neededHeightCountsTheLines();
    void neededHeightShowsAllTheText_data();
    void neededHeightShowsAllTheText();
};

namespace {

// The default pixels per millimetre: 10 mm maps to pixel 100.
constexpr double scale = 10;

// Sizes the image as 60 mm times the zoom, so 600 × 600 at the default and 1200 × 1200 at twice
// it. Items are painted in list order onto a white image.
QImage paintItems(const QList<PageItem> &items, double pixelsPerMm = scale)
{
    QImage image(QSize(60, 60) * pixelsPerMm, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PreparedPage page;
    page.items = items;
    PagePainter(painter, pixelsPerMm).paint(page);
    return image;
}

// Uses Qt's weighted grey: pure blue gives about 40 and counts as dark, pure yellow gives about
// 215 and does not, and pure red gives about 87 and is dark.
bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The smallest rectangle holding every dark pixel inside `area`; null when there is none.
QRect darkBounds(const QImage &image, const QRect &area = {})
{
    // A default QRect is null, so leaving the area out scans the whole image.
    const QRect within = area.isNull() ? image.rect() : area;
    QRect bounds;
    // Both loops run to bottom() and right() inclusive, and uniting with a null rectangle starts
    // the bounds at the first dark pixel found.
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (isDark(image, x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The usual text box, 40 × 20 mm at (10, 10) with 2 mm of padding on each side, in samplereport's
// 10 pt font.
TextItem boxText(const QString &text)
{
    TextItem item = samplereport::text(QRectF(10, 10, 40, 20), text);
    item.paddingMm = QMarginsF(2, 2, 2, 2);
    return item;
}

} // namespace

void TestPagePainter::frameDrawsItsSidesOnly_data()
{
    QTest::addColumn<FrameSides>("sides");
    QTest::newRow("no frame") << FrameSides();
    QTest::newRow("box") << allFrameSides;
    QTest::newRow("left and top") << (FrameSide::Left | FrameSide::Top);
    QTest::newRow("bottom line under a caption") << FrameSides(FrameSide::Bottom);
    QTest::newRow("right") << FrameSides(FrameSide::Right);
}

void TestPagePainter::frameDrawsItsSidesOnly()
{
    QFETCH(FrameSides, sides);
    TextItem item = boxText(u"ab"_s);
    // A 0.5 mm solid black frame is 5 pixels thick, centred on the box's edges.
    item.frame = {sides, {0.5, Qt::black, Qt::SolidLine}};
    const QImage image = paintItems({item});

    // The middle of each side of the box (100, 100)-(500, 300).
    QCOMPARE(isDark(image, 100, 200), sides.testFlag(FrameSide::Left));
    QCOMPARE(isDark(image, 500, 200), sides.testFlag(FrameSide::Right));
    QCOMPARE(isDark(image, 300, 100), sides.testFlag(FrameSide::Top));
    QCOMPARE(isDark(image, 300, 300), sides.testFlag(FrameSide::Bottom));
    // This area sits 3 pixels inside the edges, clear of the 2.5-pixel half stroke, so any ink
    // found there is the text and not the frame.
    QVERIFY2(!darkBounds(image, QRect(103, 103, 394, 194)).isNull(), "the text is inside");
}

void TestPagePainter::textIsAligned_data()
{
    QTest::addColumn<HorizontalAlignment>("horizontal");
    QTest::addColumn<VerticalAlignment>("vertical");
    // Where the text's ink must start or end, or be centred on, in pixels; -1: not checked.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("centreX");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("centreY");
    // The box is (100, 100)-(500, 300), less 20 pixels of padding on each side.
    QTest::newRow("left, top") << HorizontalAlignment::Left << VerticalAlignment::Top << 120 << -1
                               << -1 << 120 << -1 << -1;
    // Centred text is centred on the box's middle, (300, 200).
    QTest::newRow("centre, centre") << HorizontalAlignment::Center << VerticalAlignment::Center
                                    << -1 << -1 << 300 << -1 << -1 << 200;
    // Right and bottom alignment end at the padding: 500 - 20 = 480 and 300 - 20 = 280.
    QTest::newRow("right, bottom") << HorizontalAlignment::Right << VerticalAlignment::Bottom << -1
                                   << 480 << -1 << -1 << 280 << -1;
}

void TestPagePainter::textIsAligned()
{
    QFETCH(HorizontalAlignment, horizontal);
    QFETCH(VerticalAlignment, vertical);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, centreX);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, centreY);
    // The H reaches cap height and the j reaches the descent, so the ink spans a full line.
    TextItem item = boxText(u"Hjkl"_s); // ink from the cap height down to the descent
    item.horizontal = horizontal;
    item.vertical = vertical;
    const QRect ink = darkBounds(paintItems({item}));
    QVERIFY(!ink.isNull());

    // Glyphs keep a little side bearing and the line a little leading round the ink.
    const int tolerance = 8;
    // An expected value of -1 always passes; otherwise the ink edge must lie within the tolerance.
    const auto near = [&](int actual, int expected) {
        return expected < 0 || std::abs(actual - expected) <= tolerance;
    };
    QVERIFY2(near(ink.left(), left), qPrintable(u"left %1"_s.arg(ink.left())));
    QVERIFY2(near(ink.right(), right), qPrintable(u"right %1"_s.arg(ink.right())));
    QVERIFY2(near(ink.center().x(), centreX), qPrintable(u"centre %1"_s.arg(ink.center().x())));
    QVERIFY2(near(ink.top(), top), qPrintable(u"top %1"_s.arg(ink.top())));
    QVERIFY2(near(ink.bottom(), bottom), qPrintable(u"bottom %1"_s.arg(ink.bottom())));
    QVERIFY2(near(ink.center().y(), centreY), qPrintable(u"middle %1"_s.arg(ink.center().y())));
}

void TestPagePainter::textStaysInItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("wrapped");
    // Much wider than the 36 mm left inside the padding, so it cannot fit on one line.
    const QString sentence = u"a long text that is much wider than its box and goes on"_s;
    QTest::newRow("word wrap: more lines") << sentence << true << true;
    // Eight copies wrap to more lines than 16 mm holds, so the painter has to cut them at the
    // bottom.
    QTest::newRow("word wrap: more lines than fit, cut at the bottom")
        << QStringList(8, sentence).join(u' ') << true << true;
    QTest::newRow("no word wrap: one line, cut") << sentence << false << false;
    // Explicit line breaks start new lines even with word wrap off, so this row still counts as
    // wrapped.
    QTest::newRow("line breaks, more than fit") << u"1\n2\n3\n4\n5\n6\n7\n8"_s << false << true;
}

void TestPagePainter::textStaysInItsBox()
{
    QFETCH(QString, text);
    QFETCH(bool, wordWrap);
    QFETCH(bool, wrapped);
    TextItem item = boxText(text);
    item.wordWrap = wordWrap;
    const QImage image = paintItems({item});
    const QRect ink = darkBounds(image);
    // 401 × 201 makes the rectangle include pixels 500 and 300, the box's edges themselves.
    QVERIFY2(
        QRect(100, 100, 401, 201).contains(ink),
        qPrintable(
            u"ink at %1,%2 %3x%4"_s.arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));

    // A single line of the same font is the measure: ink taller than two lines counts as wrapped.
    const QRect oneLine = darkBounds(paintItems({boxText(u"a long"_s)}));
    QCOMPARE(ink.height() > 2 * oneLine.height(), wrapped);
}

void TestPagePainter::textScalesWithTheZoom()
{
    const TextItem item = boxText(u"Zoom"_s);
    // At twice the zoom the ink must be twice as wide, within 10% of the doubled width.
    const QRect single = darkBounds(paintItems({item}, scale));
    const QRect doubled = darkBounds(paintItems({item}, 2 * scale));
    QVERIFY(!single.isNull());
    QVERIFY2(std::abs(doubled.width() - 2.0 * single.width()) <= 0.1 * doubled.width(),
             qPrintable(u"%1 and %2 pixels wide"_s.arg(single.width()).arg(doubled.width())));
}

void TestPagePainter::rotatedTextRunsUpwards()
{
    // A narrow 10 × 50 mm box; turned by 90 degrees the text fits along its length.
    TextItem item = samplereport::text(QRectF(10, 5, 10, 50), u"rotated text"_s);
    item.rotation = 90;
    const QRect ink = darkBounds(paintItems({item}));
    QVERIFY(!ink.isNull());
    // Only the shape of the ink is checked here: more than three times as tall as wide.
    QVERIFY2(ink.height() > 3 * ink.width(), "the line runs up the page");
}

void TestPagePainter::fillAndTextColours()
{
    // Full-block glyphs give solid ink, so the middle of the dark bounds is the text colour
    // itself.
    TextItem item = boxText(u"████"_s);
    item.fill = Qt::yellow;
    item.color = Qt::blue;
    const QImage image = paintItems({item});
    // This pixel lies inside the box but within the padding left of the text, so it shows only the
    // fill. The pixel just outside the box stays white.
    QCOMPARE(image.pixelColor(105, 295), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(99, 99), QColor(Qt::white));
    // Yellow is not dark, so darkBounds finds only the blue text and not the fill.
    const QColor ink = image.pixelColor(darkBounds(image).center());
    QVERIFY2(ink.blue() > 200 && ink.red() < 50 && ink.green() < 50, qPrintable(ink.name()));
}

void TestPagePainter::htmlTextKeepsItsMarkup_data()
{
    QTest::addColumn<HorizontalAlignment>("horizontal");
    QTest::addColumn<VerticalAlignment>("vertical");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    // The ink's left and bottom edges in the box (100, 100)-(500, 300), 20 pixels of padding.
    QTest::newRow("left, top") << HorizontalAlignment::Left << VerticalAlignment::Top << 120 << 160;
    QTest::newRow("right, bottom")
        << HorizontalAlignment::Right << VerticalAlignment::Bottom << 300 << 280;
}

void TestPagePainter::htmlTextKeepsItsMarkup()
{
    QFETCH(HorizontalAlignment, horizontal);
    QFETCH(VerticalAlignment, vertical);
    QFETCH(int, left);
    QFETCH(int, bottom);
    // A font tag colours the first word, and a bold tag marks the second.
    TextItem item = boxText(u"<font color=\"#ff0000\">Red</font> <b>Bold</b>"_s);
    item.html = true;
    item.horizontal = horizontal;
    item.vertical = vertical;
    const QImage image = paintItems({item});
    const QRect ink = darkBounds(image);
    QVERIFY(!ink.isNull());
    int red = 0;
    // Counts the pixels inside the box that are exactly red; antialiased edges blend, but glyph
    // interiors give far more than 50.
    for (int y = 100; y < 300; ++y) {
        for (int x = 100; x < 500; ++x)
            red += image.pixelColor(x, y) == QColor(Qt::red);
    }
    QVERIFY2(red > 50, "the font tag's colour");
    // Right-aligned, the text ends at the padding; its ink starts somewhere past the middle.
    if (horizontal == HorizontalAlignment::Left)
        QVERIFY2(std::abs(ink.left() - left) <= 8, qPrintable(u"left %1"_s.arg(ink.left())));
    else
        QVERIFY2(ink.left() > left && std::abs(ink.right() - 480) <= 8,
                 qPrintable(u"%1 to %2"_s.arg(ink.left()).arg(ink.right())));
    // With top alignment, the bottom of a single 10 pt line lies near 160, about 4 mm below the
    // padding at 120.
    QVERIFY2(std::abs(ink.bottom() - bottom) <= 15, qPrintable(u"bottom %1"_s.arg(ink.bottom())));

    // Same font, same size as plain text: the tags change the look, not the scale.
    TextItem plain = boxText(u"Red Bold"_s);
    plain.horizontal = horizontal;
    plain.vertical = vertical;
    // Plain text in the same place must give ink of the same height within 3 pixels.
    QVERIFY(std::abs(darkBounds(paintItems({plain})).height() - ink.height()) <= 3);
}

void TestPagePainter::lineIsDrawnWhereItRuns()
{
    // The 1 mm horizontal line must cover rows 195 to 204 and columns 100 to 499. The line ends at
    // its end points, and its thickness is centred on y = 200.
    const LineItem horizontal{QPointF(10, 20), QPointF(50, 20), {1, Qt::black, Qt::SolidLine}};
    const LineItem vertical{QPointF(30, 30), QPointF(30, 50), {0.2, Qt::black, Qt::SolidLine}};
    const QImage image = paintItems({horizontal, vertical});
    // The image is split at row 250, so each line is measured without the other.
    QCOMPARE(darkBounds(image, QRect(0, 0, 600, 250)), QRect(100, 195, 400, 10));
    QCOMPARE(darkBounds(image, QRect(0, 250, 600, 350)), QRect(299, 300, 2, 200));
}

void TestPagePainter::shapesCoverTheirOutline_data()
{
    QTest::addColumn<ShapeKind>("kind");
    QTest::addColumn<bool>("cornerFilled");
    QTest::addColumn<bool>("bottomLeftFilled");
    QTest::newRow("rectangle") << ShapeKind::Rectangle << true << true;
    QTest::newRow("rounded rectangle") << ShapeKind::RoundedRectangle << false << false;
    QTest::newRow("ellipse") << ShapeKind::Ellipse << false << false;
    QTest::newRow("triangle") << ShapeKind::Triangle << false << true;
    QTest::newRow("diamond") << ShapeKind::Diamond << false << false;
}

void TestPagePainter::shapesCoverTheirOutline()
{
    QFETCH(ShapeKind, kind);
    QFETCH(bool, cornerFilled);
    QFETCH(bool, bottomLeftFilled);
    // Filled black with no outline, on a 40 × 40 mm box, pixels (100, 100) to (500, 500).
    ShapeItem shape{QRectF(10, 10, 40, 40), kind, 8, {0.2, Qt::black, Qt::NoPen}, Qt::black, {}};
    const QImage image = paintItems({shape});
    // The box is (100, 100)-(500, 500).
    QVERIFY(isDark(image, 300, 300));
    // Only the plain rectangle reaches the top-left corner. The rectangle and the triangle also
    // reach the bottom-left corner, so the triangle's base lies along the bottom.
    QCOMPARE(isDark(image, 103, 103), cornerFilled);
    QCOMPARE(isDark(image, 103, 497), bottomLeftFilled);
    // A point just left of the box is never painted, whatever the shape.
    QVERIFY(!isDark(image, 97, 300));
}

// A pie slice: filled inside its sides, not beyond them.
void TestPagePainter::polygonFillsItsFigure()
{
    // A right triangle whose legs run along the top and the left, and whose long side runs from
    // (500, 100) to (100, 500), where x + y = 600 pixels.
    const PolygonItem slice{
        QPolygonF({{10, 10}, {50, 10}, {10, 50}}), {0.2, Qt::black, Qt::NoPen}, Qt::black};
    const QImage image = paintItems({slice});
    QVERIFY(isDark(image, 150, 150));
    // 350 + 350 = 700 is past the long side; (150, 150) gives 300, inside it.
    QVERIFY(!isDark(image, 350, 350)); // beyond the long side
    const QRect bounds = darkBounds(image);
    QVERIFY2(qAbs(bounds.left() - 100) <= 1 && qAbs(bounds.top() - 100) <= 1 &&
                 qAbs(bounds.right() - 500) <= 1 && qAbs(bounds.bottom() - 500) <= 1,
             qPrintable(u"%1,%2 %3x%4"_s.arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())));
}

// A gradient fills its shape from colour to colour, in fractions of the shape's box.
void TestPagePainter::gradientsFillTheirShape_data()
{
    QTest::addColumn<ShapeKind>("kind");
    QTest::addColumn<Gradient>("gradient");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // The box is (100, 100)-(500, 300).
    const Gradient across{Gradient::Kind::Linear, {0, 0}, {1, 0}, {{0, Qt::red}, {1, Qt::blue}}};
    const Gradient rings{
        Gradient::Kind::Radial, {0.5, 0.5}, {1, 0.5}, {{0, Qt::white}, {1, Qt::black}}};
    QTest::newRow("left end") << ShapeKind::Rectangle << across << QPoint(101, 200)
                              << QColor(Qt::red);
    QTest::newRow("right end") << ShapeKind::Rectangle << across << QPoint(499, 200)
                               << QColor(Qt::blue);
    QTest::newRow("ring centre") << ShapeKind::Ellipse << rings << QPoint(300, 200)
                                 << QColor(Qt::white);
    // (300, 101) is 99 pixels above the centre, where the box's half height is 100. Black there
    // shows that the radius scales with the box's height, and not only the 200-pixel half width.
    QTest::newRow("ring edge, on the short side")
        << ShapeKind::Ellipse << rings << QPoint(300, 101) << QColor(Qt::black);
    // Outside the ellipse the gradient does not paint, and the white page shows.
    QTest::newRow("outside the ellipse")
        << ShapeKind::Ellipse << rings << QPoint(102, 102) << QColor(Qt::white);
}

void TestPagePainter::gradientsFillTheirShape()
{
    QFETCH(ShapeKind, kind);
    QFETCH(Gradient, gradient);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    // No plain fill is given, so only the gradient colours the shape.
    ShapeItem shape{QRectF(10, 10, 40, 20), kind, 0, {0.2, Qt::black, Qt::NoPen}, {}, gradient};
    const QColor painted = paintItems({shape}).pixelColor(at);
    // Each channel may differ by up to 12, which allows for antialiasing and the gradient's steps
    // near its ends.
    const auto near = [](int a, int b) {
        return std::abs(a - b) <= 12;
    };
    QVERIFY2(near(painted.red(), colour.red()) && near(painted.green(), colour.green()) &&
                 near(painted.blue(), colour.blue()),
             qPrintable(painted.name()));
}

void TestPagePainter::pictureTakesItsBox_data()
{
    QTest::addColumn<PictureFit>("fit");
    QTest::addColumn<QRect>("covered");
    // A 96 x 48 pixel picture (an inch wide at 96 dpi, 25.4 mm) in the box (100, 100)-(500,
    // 500).
    QTest::newRow("stretched") << PictureFit::Stretch << QRect(100, 100, 400, 400);
    // A 2:1 picture kept to aspect in a 400-pixel square is 400 × 200, centred vertically from row
    // 200.
    QTest::newRow("aspect kept") << PictureFit::KeepAspect << QRect(100, 200, 400, 200);
    // At its own size, 96 pixels at 96 dpi is 25.4 mm, or 254 pixels at 10 per millimetre, and 48
    // pixels is 127. Centred, that gives 100 + (400 - 254) / 2 = 173 and 100 + (400 - 127) / 2 ≈
    // 237.
    QTest::newRow("centred at its size") << PictureFit::Centre << QRect(173, 237, 254, 127);
}

void TestPagePainter::pictureTakesItsBox()
{
    QFETCH(PictureFit, fit);
    QFETCH(QRect, covered);
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QRect ink =
        darkBounds(paintItems({PictureItem{QRectF(10, 10, 40, 40), picture, fit, {}}}));
    // One pixel of slack on position and two on size allow for rounding of the scaled picture.
    QVERIFY2(std::abs(ink.left() - covered.left()) <= 1 &&
                 std::abs(ink.top() - covered.top()) <= 1 &&
                 std::abs(ink.width() - covered.width()) <= 2 &&
                 std::abs(ink.height() - covered.height()) <= 2,
             qPrintable(u"covers %1,%2 %3x%4"_s.arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())));
}

void TestPagePainter::laterItemsPaintOverEarlierOnes()
{
    // A black 20 mm square under a white 10 mm square, which covers pixels 150 to 250.
    const ShapeItem under{QRectF(10, 10, 20, 20),
                          ShapeKind::Rectangle,
                          0,
                          {0.2, Qt::black, Qt::NoPen},
                          Qt::black,
                          {}};
    const ShapeItem over{QRectF(15, 15, 10, 10),
                         ShapeKind::Rectangle,
                         0,
                         {0.2, Qt::black, Qt::NoPen},
                         Qt::white,
                         {}};
    const QImage image = paintItems({under, over});
    // Outside the top square the black still shows; inside it, the later white item wins.
    QVERIFY(isDark(image, 120, 120));
    QVERIFY(!isDark(image, 200, 200));
}

void TestPagePainter::neededHeightCountsTheLines()
{
    TextItem item = boxText(u"one line"_s); // 2 mm of padding above and below
    // The 4 mm of padding is removed, leaving one line, which must be between 3.5 and 5 mm for a
    // 10 pt font (about 3.5 mm em size plus leading).
    const double oneLine = neededHeightMm(item) - 4;
    QVERIFY2(oneLine > 3.5 && oneLine < 5, qPrintable(QString::number(oneLine))); // 10 pt

    item.text = u"one\ntwo\nthree"_s;
    // Three explicit lines must measure three single lines within 0.5 mm.
    QVERIFY(std::abs(neededHeightMm(item) - 4 - 3 * oneLine) < 0.5);

    item.text = QStringList(6, u"words that wrap in a narrow box"_s).join(u' ');
    const double wide = neededHeightMm(item);
    // Halving the width from 40 to 20 mm leaves 16 mm inside the padding, and that must more than
    // double the wrapped height.
    item.rectMm.setWidth(20);
    QVERIFY(neededHeightMm(item) > 2 * wide);
    // With wrapping off, the long text measures as one line however wide it runs.
    item.wordWrap = false;
    QVERIFY(std::abs(neededHeightMm(item) - 4 - oneLine) < 0.01);

    // Empty text needs only its padding, exactly 4 mm.
    item.text.clear();
    QCOMPARE(neededHeightMm(item), 4.0);
    item.text = u"turned"_s;
    // Rotated text is not measured: the box keeps the height it has.
    item.rotation = 90;
    QCOMPARE(neededHeightMm(item), item.rectMm.height());
}

void TestPagePainter::neededHeightShowsAllTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::newRow("plain, wrapped")
        << QStringList(3, u"a text that wraps onto several lines"_s).join(u' ') << false;
    QTest::newRow("html, wrapped")
        << QStringList(3, u"<b>bold</b> text that wraps onto lines"_s).join(u' ') << true;
}

// A box made as high as measured shows the same ink as a box with room to spare.
void TestPagePainter::neededHeightShowsAllTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    TextItem item = boxText(text);
    item.html = html;
    // 45 mm leaves room to spare, so this ink is the text in full.
    item.rectMm.setHeight(45);
    const QRect roomy = darkBounds(paintItems({item}));
    // Shrinking the box to the measured height must keep it under 45 mm and leave the ink exactly
    // the same, with nothing cut off or moved.
    item.rectMm.setHeight(neededHeightMm(item));
    QVERIFY(item.rectMm.height() < 45);
    QCOMPARE(darkBounds(paintItems({item})), roomy);
}

// Runs the slots as a standalone test executable.
QTEST_MAIN(TestPagePainter)
#include "tst_pagepainter.moc"
