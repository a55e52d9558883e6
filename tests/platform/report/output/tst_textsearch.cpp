/*
 * Tests text search over prepared pages: findText, pageText and visibleText. twoPages builds a
 * fixed report whose items, by index, are "Page N", "Alpha", a line and an html text. A
 * TextLocation is a page and item pair; a default one is invalid, means "from the start" when
 * passed as the starting point, and means "not found" when returned. Each findText call returns
 * the first matching item after the given location.
 */
#include "report/output/textsearch.h"
#include "samplereport.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace report;

Q_DECLARE_METATYPE(report::TextLocation)

// Finding text in prepared pages, as the preview's find goes from one hit to the next.
class TestTextSearch : public QObject {
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void walksEveryHitInOrder();
    void pageTextJoinsTheTexts();
};

namespace {

// Two pages: "Page N", then "Alpha", a line, "beta alpha" (in html, "beta" bold).
PreparedReport twoPages()
{
    PreparedReport report = samplereport::pages(2, {u"Alpha"_s});
    for (PreparedPage &page : report.pages) {
        // The line item at index 2 has no text, so hits jump from item 1 to item 3.
        page.items.append(LineItem{QPointF(0, 0), QPointF(10, 0), {}});
        TextItem html = samplereport::text(QRectF(10, 40, 50, 6), u"<b>beta</b> alpha"_s);
        html.html = true;
        page.items.append(html);
    }
    return report;
}

} // namespace

void TestTextSearch::find_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<Qt::CaseSensitivity>("sensitivity");
    QTest::addColumn<TextLocation>("after");
    QTest::addColumn<TextLocation>("expected");
    const auto insensitive = Qt::CaseInsensitive;
    QTest::newRow("first hit") << u"alpha"_s << insensitive << TextLocation() << TextLocation{0, 1};
    QTest::newRow("case sensitive")
        << u"alpha"_s << Qt::CaseSensitive << TextLocation() << TextLocation{0, 3};
    QTest::newRow("after a hit, on the same page")
        << u"alpha"_s << insensitive << TextLocation{0, 1} << TextLocation{0, 3};
    QTest::newRow("after the page's last hit, on the next page")
        << u"alpha"_s << insensitive << TextLocation{0, 3} << TextLocation{1, 1};
    QTest::newRow("after the last hit: none, no wrap")
        << u"alpha"_s << insensitive << TextLocation{1, 3} << TextLocation();
    QTest::newRow("later page") << u"page 2"_s << insensitive << TextLocation()
                                << TextLocation{1, 0};
    QTest::newRow("html text as it reads")
        << u"beta alpha"_s << insensitive << TextLocation() << TextLocation{0, 3};
    QTest::newRow("not in the tags") << u"<b>"_s << insensitive << TextLocation() << TextLocation();
    QTest::newRow("not there") << u"gamma"_s << insensitive << TextLocation() << TextLocation();
    // An empty needle finds nothing.
    QTest::newRow("empty needle") << QString() << insensitive << TextLocation() << TextLocation();
}

void TestTextSearch::find()
{
    QFETCH(QString, needle);
    QFETCH(Qt::CaseSensitivity, sensitivity);
    QFETCH(TextLocation, after);
    QFETCH(TextLocation, expected);
    const TextLocation found = findText(twoPages(), needle, sensitivity, after);
    QCOMPARE(found.page, expected.page);
    QCOMPARE(found.item, expected.item);
}

void TestTextSearch::walksEveryHitInOrder()
{
    const PreparedReport report = twoPages();
    QList<TextLocation> hits;
    // The first call starts from the beginning. Each later call passes the last hit, so the walk
    // ends once findText returns an invalid location.
    for (TextLocation at = findText(report, u"a"_s); at.isValid();
         at = findText(report, u"a"_s, Qt::CaseInsensitive, at))
        hits.append(at);
    // One hit per item, not per occurrence: "beta alpha" holds several a's but appears once on
    // each page.
    const QList<TextLocation> expected{{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 3}};
    QVERIFY(hits == expected);
    QVERIFY(!findText(PreparedReport(), u"a"_s).isValid());
}

void TestTextSearch::pageTextJoinsTheTexts()
{
    // Item texts are joined with newlines; the line item adds nothing, not even an empty line.
    QCOMPARE(pageText(twoPages().pages.at(1)), u"Page 2\nAlpha\nbeta alpha"_s);
    QCOMPARE(pageText(PreparedPage()), QString());
    TextItem lines = samplereport::text(QRectF(), u"<i>one</i>\ntwo &amp; three"_s);
    lines.html = true;
    // Tags are dropped, entities decoded and the newline kept.
    QCOMPARE(visibleText(lines), u"one\ntwo & three"_s);
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
