/*
 * Colours each line of a script on its own, carrying into the next line only whether a brace or
 * paren comment is still open, through the block state. highlightBlock first finishes any comment
 * the line before left open, then walks the line left to right: it picks a token kind by the
 * characters at the current position, formats that span, and jumps past it, with commentEnd
 * finding where a comment closes. A word is coloured as reserved when isReservedWord accepts its
 * lowercased text.
 */
#include "pascalhighlighter.h"

#include "report/script/lexer.h"

namespace report {

PascalHighlighter::PascalHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    // The four formats are set once here and reused for every block.
    m_keyword.setFontWeight(QFont::Bold);
    m_keyword.setForeground(QColor(0, 0, 128));
    m_string.setForeground(QColor(0, 0, 255));
    m_number.setForeground(QColor(0, 128, 0));
    m_comment.setForeground(QColor(0, 128, 128));
    m_comment.setFontItalic(true);
}

// The closing mark depends on which comment is open, so "{ (* }" is closed by the '}'. Example:
// text "{ a } b" from 1 as BraceComment finds '}' at 4 and returns 5, the index just past it.
qsizetype PascalHighlighter::commentEnd(const QString &text, qsizetype from, State state)
{
    const QString close = state == BraceComment ? QStringLiteral("}") : QStringLiteral("*)");
    const qsizetype at = text.indexOf(close, from);
    return at < 0 ? -1 : at + close.size();
}

void PascalHighlighter::highlightBlock(const QString &text)
{
    qsizetype i = 0;
    // Each line starts as Code and only an unclosed comment changes that. previousBlockState is -1
    // on the first line, and taking the max with 0 reads that as Code.
    setCurrentBlockState(Code);
    // A comment left open on the line before goes on here.
    if (const auto open = State(std::max(previousBlockState(), 0)); open != Code) {
        const qsizetype end = commentEnd(text, 0, open);
        // With no closing mark the whole line is comment and the open state passes on unchanged.
        setFormat(0, int(end < 0 ? text.size() : end), m_comment);
        if (end < 0) {
            setCurrentBlockState(open);
            return;
        }
        i = end;
    }
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QStringView rest = QStringView(text).mid(i);
        // "//" is tested before '{' and "(*", so a line comment takes the rest of the line even
        // when it holds braces, and it never carries into the next line.
        if (rest.startsWith(u"//")) {
            setFormat(int(i), int(text.size() - i), m_comment);
            return;
        }
        if (c == u'{' || rest.startsWith(u"(*")) {
            const State state = c == u'{' ? BraceComment : ParenComment;
            // The search starts past the opening mark, so "(*)" does not close itself: from index
            // 2 the "*)" at 1 is not seen.
            const qsizetype end = commentEnd(text, i + (state == BraceComment ? 1 : 2), state);
            setFormat(int(i), int((end < 0 ? text.size() : end) - i), m_comment);
            if (end < 0) {
                setCurrentBlockState(state);
                return;
            }
            i = end;
        } else if (c == u'\'') {
            // A string runs to the next quote; an unclosed one is coloured to the end of the line,
            // with end clamped to the text's size, and does not carry over.
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end) != u'\'')
                ++end;
            end = std::min(end + 1, text.size());
            setFormat(int(i), int(end - i), m_string);
            i = end;
        } else if (c.isDigit() || (c == u'$' && i + 1 < text.size() && text.at(i + 1).isDigit())) {
            qsizetype end = i + 1;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'.'))
                ++end;
            setFormat(int(i), int(end - i), m_number);
            i = end;
        } else if (c.isLetter() || c == u'_') {
            qsizetype end = i + 1;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_'))
                ++end;
            if (isReservedWord(text.mid(i, end - i).toLower()))
                setFormat(int(i), int(end - i), m_keyword);
            i = end;
        } else {
            ++i;
        }
    }
}

} // namespace report
