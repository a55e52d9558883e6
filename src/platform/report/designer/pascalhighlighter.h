#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace report {

// Colours a report script as the dialect reads it: reserved words, strings, numbers and the
// three kinds of comment ({ }, (* *) and //), the first two over several lines.
class PascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit PascalHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    enum State { Code = 0, BraceComment = 1, ParenComment = 2 };
    // Where the comment that starts (or goes on) at `from` ends, past its closing mark; -1
    // when it goes on past the line.
    static qsizetype commentEnd(const QString &text, qsizetype from, State state);

    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_number;
    QTextCharFormat m_comment;
};

} // namespace report
