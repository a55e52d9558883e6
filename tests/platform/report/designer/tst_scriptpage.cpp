/*
 * Tests the script helpers and the ScriptPage widget. It covers withHandler inserting an empty
 * event procedure into a script, checkScript and check() finding syntax errors, and the
 * highlighter's formats across several lines. The page's editor and result label are reached by
 * object name.
 */
#include "report/designer/scriptpage.h"
#include "report/designer/scriptsource.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestScriptPage : public QObject {
    Q_OBJECT
private slots:
    void handlersGoAboveTheMainBlock_data();
    void handlersGoAboveTheMainBlock();
    void theCheckShowsTheErrorsLine();
    void theHighlighterFollowsCommentsOverLines();
};

void TestScriptPage::handlersGoAboveTheMainBlock_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    // The procedure withHandler inserts, with an empty body. Every expected result puts it,
    // followed by a blank line, right before the main begin ... end. block.
    const QString handler =
        u"procedure Memo1OnBeforePrint(Sender: TfrxComponent);\nbegin\n\nend;\n"_s;
    QTest::newRow("a new template's") << u"begin\n\nend."_s << handler + u"\nbegin\n\nend."_s;
    QTest::newRow("after the routines, above a main block with blocks inside")
        << u"procedure A;\nbegin\n  if x then begin end;\nend;\n\nbegin\n  try\n    A;\n  "
           u"except\n  end;\nend."_s
        << u"procedure A;\nbegin\n  if x then begin end;\nend;\n\n"_s + handler +
               u"\nbegin\n  try\n    A;\n  except\n  end;\nend."_s;
    // Procedure names are matched without regard to case, so a handler already present leaves the
    // script unchanged.
    QTest::newRow("already there, in another case")
        << u"procedure memo1onbeforeprint(Sender: TfrxComponent);\nbegin\nend;\n\nbegin\nend."_s
        << u"procedure memo1onbeforeprint(Sender: TfrxComponent);\nbegin\nend;\n\nbegin\nend."_s;
    // With no script at all, a whole new one is made, ending with a line break after end.
    QTest::newRow("no script at all") << QString() << handler + u"\nbegin\n\nend.\n"_s;
}

void TestScriptPage::handlersGoAboveTheMainBlock()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);

    const QString made =
        report::withHandler(script, u"Memo1OnBeforePrint"_s, u"Sender: TfrxComponent"_s);
    QCOMPARE(made, expected);
    // Whatever withHandler makes must still pass the check; a false result from checkScript is
    // taken as no error.
    QVERIFY(!report::checkScript(made));
}

// A script that does not parse names its line, and the editor puts the cursor there; the
// script goes back to the template with CR LF line ends.
void TestScriptPage::theCheckShowsTheErrorsLine()
{
    report::ScriptPage page{report::DesignerTexts()};
    page.setScript(u"begin\r\n  x := 1;\r\n  y := ;\r\nend."_s);
    QVERIFY(!page.check());
    auto *editor = page.findChild<QPlainTextEdit *>(u"edScript"_s);
    QCOMPARE(editor->textCursor().blockNumber(), 2);
    QVERIFY(page.findChild<QLabel *>(u"lbScriptResult"_s)->text().contains(u"Line 3"_s));
    page.setScript(u"begin\r\n  x := 1;\r\nend."_s);
    QVERIFY(page.check());
    // The script read back keeps the CR LF line ends it was given.
    QCOMPARE(page.script(), u"begin\r\n  x := 1;\r\nend."_s);
}

// A { comment opened on one line colours the next up to its close, and words after it are
// coloured as code again.
void TestScriptPage::theHighlighterFollowsCommentsOverLines()
{
    report::ScriptPage page{report::DesignerTexts()};
    page.setScript(u"begin { a comment\r\nstill } end."_s);
    const QTextDocument *document = page.findChild<QPlainTextEdit *>(u"edScript"_s)->document();
    // Scans the format ranges the highlighter left on the block's layout. A position that no range
    // covers answers a default format.
    const auto formatAt = [&](int blockNumber, int position) {
        for (const QTextLayout::FormatRange &range :
             document->findBlockByNumber(blockNumber).layout()->formats()) {
            if (position >= range.start && position < range.start + range.length)
                return range.format;
        }
        return QTextCharFormat();
    };
    // Position 0 falls in begin and 8 in the comment text. In the second block, 2 falls inside
    // still and 9 inside end, past the closing brace.
    QCOMPARE(formatAt(0, 0).fontWeight(), int(QFont::Bold)); // begin
    QVERIFY(formatAt(0, 8).fontItalic());                    // the comment
    QVERIFY(formatAt(1, 2).fontItalic());                    // still in it
    QCOMPARE(formatAt(1, 9).fontWeight(), int(QFont::Bold)); // end
    QVERIFY(!formatAt(1, 9).fontItalic());
}

QTEST_MAIN(TestScriptPage)
#include "tst_scriptpage.moc"
