/*
 * Drives a DesignCanvas with real mouse and key events over a one-band template and checks what
 * lands in the DesignDocument it edits. Each test reads the template afresh, sizes the canvas to
 * its size hint, and finds objects through widgetRect, so positions are widget pixels converted to
 * millimetres with the logical DPI. Clicks and drags reach the document's selection, attributes
 * and undo stack, which the tests read back as template text.
 */
#include "report/designer/designcanvas.h"
#include "report/designer/designdocument.h"
#include "report/template/templatereader.h"
#include "report/template/units.h"

#include <QMouseEvent>
#include <QtTest>

using namespace Qt::StringLiterals;
using report::DesignCanvas;
using report::DesignDocument;
using report::ElementPath;

namespace {

// A band 20 mm down the printable area with a red memo and a second memo, 10 mm margins.
const QByteArray page = R"(<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxMasterData Name="MasterData1" Height="75.5906" Left="0" Top="75.5906" RowCount="1">
      <TfrxMemoView Name="Red" Left="37.7953" Top="18.89765" Width="75.5906" Height="37.7953" Fill.BackColor="255" Text=""/>
      <TfrxMemoView Name="Other" Left="188.9765" Top="18.89765" Width="75.5906" Height="37.7953" Text="x"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";

// Paths go page, band, child: this template has no data page, so the red memo is child 0 of band 0
// of page 0 and the other memo is child 1.
const ElementPath red{0, 0, 0};
const ElementPath other{0, 0, 1};

// A stored position moved by millimetres, as the template writes it.
QString movedBy(double pixels, double millimetres)
{
    // The template stores positions as pixels, 3.77953 per millimetre, so 37.7953 is 10 mm. The
    // expected text goes through formatNumber so it compares equal, as a string, to the stored
    // attribute.
    return report::formatNumber(pixels + report::units::millimetresToPixels(millimetres));
}

QString attribute(const DesignDocument &document, const ElementPath &path, QStringView name)
{
    // Dereferenced without a check, so every path passed here must still resolve.
    return report::elementAt(document.root(), path)->value(name);
}

void dragBy(QWidget &widget, QPointF from, QPointF by)
{
    // Press, four intermediate moves, then release, so the canvas sees a drag in steps rather than
    // one jump.
    QTest::mousePress(&widget, Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 4; ++step) {
        const QPointF at = from + by * step / 4;
        // Built by hand so that each move reports the left button as held in its buttons field.
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, (from + by).toPoint());
}

} // namespace

class TestDesignCanvas : public QObject {
    Q_OBJECT
private slots:
    void drawsObjectsWhereTheyAre();
    void clicksSelectAndDragsMoveByTheGrid();
    void aRubberBandSelectsWhatItTouches();
    void keysMoveResizeAndDelete_data();
    void keysMoveResizeAndDelete();
};

void TestDesignCanvas::drawsObjectsWhereTheyAre()
{
    DesignDocument document(report::readTemplate(page));
    DesignCanvas canvas(document);
    canvas.resize(canvas.sizeHint());
    // widgetRect maps an element path to its rectangle in widget coordinates.
    const QRectF shown = canvas.widgetRect(red);
    // 10 mm margin and 10 mm band top, plus the object's 10 mm: 30 mm down on the paper.
    const double perMm = canvas.logicalDpiX() / 25.4;
    // The memo's Left of 37.7953 is 10 mm, and it comes on top of two further 10 mm terms: 30 mm.
    QCOMPARE(qRound(shown.left() / perMm), 10 + 10 + 10);
    // Top 18.89765 is 5 mm and the band's Top 75.5906 is 20 mm, so with two 10 mm terms the memo
    // starts 45 mm down.
    QCOMPARE(qRound(shown.top() / perMm), 10 + 10 + 20 + 5);
    const QImage drawn = canvas.grab().toImage();
    // A Fill.BackColor of 255 paints the memo pure red; the second memo has no fill, so its centre
    // must differ.
    QCOMPARE(drawn.pixelColor(shown.center().toPoint()), QColor(Qt::red));
    QVERIFY(drawn.pixelColor(canvas.widgetRect(other).center().toPoint()) != QColor(Qt::red));
}

void TestDesignCanvas::clicksSelectAndDragsMoveByTheGrid()
{
    DesignDocument document(report::readTemplate(page));
    DesignCanvas canvas(document);
    canvas.resize(canvas.sizeHint());
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.widgetRect(red).center().toPoint());
    QCOMPARE(document.selection(), QList<ElementPath>{red});
    // Shift extends the selection instead of replacing it.
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::ShiftModifier,
                      canvas.widgetRect(other).center().toPoint());
    QCOMPARE(document.selection(), (QList<ElementPath>{red, other}));
    // 5.4 mm to the right snaps to two steps of 2.5 mm; both move, in one step to undo.
    const double perMm = canvas.logicalDpiX() / 25.4;
    // The 0.4 mm vertical part snaps to zero steps, so Top stays as read.
    dragBy(canvas, canvas.widgetRect(red).center(), {5.4 * perMm, 0.4 * perMm});
    QCOMPARE(attribute(document, red, u"Left"), movedBy(37.7953, 5));
    QCOMPARE(attribute(document, other, u"Left"), movedBy(188.9765, 5));
    QCOMPARE(attribute(document, red, u"Top"), u"18.89765"_s);
    QCOMPARE(document.undoStack().count(), 1);
    // A click on the band alone selects the band.
    QTest::mouseClick(&canvas, Qt::LeftButton, {},
                      canvas.widgetRect(ElementPath{0, 0}).topLeft().toPoint() + QPoint(3, 3));
    QCOMPARE(document.selection(), QList<ElementPath>{(ElementPath{0, 0})});
}

void TestDesignCanvas::aRubberBandSelectsWhatItTouches()
{
    DesignDocument document(report::readTemplate(page));
    DesignCanvas canvas(document);
    canvas.resize(canvas.sizeHint());
    // From the margin, left of the paper's body, to the middle of the second memo.
    const QRectF target = canvas.widgetRect(other);
    // Pressing on no object makes the canvas draw a selection rectangle instead of moving
    // anything.
    const QPointF start(target.left() - 20, 5);
    dragBy(canvas, start, target.center() - start);
    // The red memo ends 30 mm in, well left of the start, so only the second memo is touched.
    QCOMPARE(document.selection(), QList<ElementPath>{other});
    // Selecting is not an edit, so nothing goes on the undo stack.
    QCOMPARE(document.undoStack().count(), 0);
}

void TestDesignCanvas::keysMoveResizeAndDelete_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");

    // An arrow alone moves by one 2.5 mm grid step.
    QTest::newRow("right a grid step")
        << int(Qt::Key_Right) << Qt::KeyboardModifiers() << u"Left"_s << movedBy(37.7953, 2.5);
    // With Control the move is one pixel: 18.89765 - 1 = 17.89765.
    QTest::newRow("up a pixel") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << u"Top"_s << u"17.89765"_s;
    // With Shift the arrow resizes: Down makes the object one grid step taller.
    QTest::newRow("taller") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                            << u"Height"_s << movedBy(37.7953, 2.5);
    // Once the red memo is deleted, the other memo moves up to its path, so Name there reads
    // Other.
    QTest::newRow("deleted") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << u"Name"_s
                             << u"Other"_s;
}

void TestDesignCanvas::keysMoveResizeAndDelete()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, property);
    QFETCH(QString, value);

    DesignDocument document(report::readTemplate(page));
    DesignCanvas canvas(document);
    canvas.resize(canvas.sizeHint());
    // Selected directly, so only the key press goes through the canvas.
    document.setSelection({red});
    QTest::keyClick(&canvas, Qt::Key(key), modifiers);
    QCOMPARE(attribute(document, red, property), value);
}

QTEST_MAIN(TestDesignCanvas)
#include "tst_designcanvas.moc"
