#include "sqltext.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SqlText {
namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Walks an SQL text and reports the parts that are code: it skips string literals,
// quoted identifiers (reported as one token) and comments.
class Scanner {
public:
    explicit Scanner(QStringView sql)
        : m_sql(sql)
    {
    }

    bool atEnd() const { return m_pos >= m_sql.size(); }
    qsizetype position() const { return m_pos; }
    QChar peek(qsizetype ahead = 0) const
    {
        const qsizetype at = m_pos + ahead;
        return at < m_sql.size() ? m_sql[at] : QChar();
    }

    // Skips whitespace, comments and string literals; stops at the next code character.
    // The server runs what stands in a comment opened by "/*!" or "/*M!" (with an optional
    // version number): that is code, and only its opening and closing marks are skipped.
    void skipNonCode()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'\'' || c == u'"') {
                skipQuoted(c);
            } else if (c == u'#' || isDashComment()) {
                while (!atEnd() && peek() != u'\n')
                    ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                skipComment();
            } else if (m_inExecutableComment && c == u'*' && peek(1) == u'/') {
                m_inExecutableComment = false;
                m_pos += 2;
            } else {
                return;
            }
        }
    }

    // Reads an identifier, plain or in backquotes, and answers it unquoted.
    QString readIdentifier()
    {
        if (peek() == u'`') {
            QString name;
            ++m_pos;
            while (!atEnd()) {
                if (peek() == u'`') {
                    if (peek(1) != u'`') {
                        ++m_pos;
                        break;
                    }
                    ++m_pos;
                }
                name += peek();
                ++m_pos;
            }
            return name;
        }
        const qsizetype start = m_pos;
        while (!atEnd() && isIdentifierPart(peek()))
            ++m_pos;
        return m_sql.sliced(start, m_pos - start).toString();
    }

    void advance() { ++m_pos; }

private:
    // "--" begins a comment only before a blank or a control character: "1--1" is 1 - -1.
    bool isDashComment() const
    {
        if (peek() != u'-' || peek(1) != u'-')
            return false;
        const QChar after = peek(2);
        return after.isNull() || after.isSpace() || after.category() == QChar::Other_Control;
    }

    void skipComment()
    {
        const qsizetype bang = peek(2) == u'M' ? 3 : 2;
        if (peek(bang) == u'!' && !m_inExecutableComment) {
            m_pos += bang + 1;
            while (!atEnd() && peek().isDigit())
                ++m_pos;
            m_inExecutableComment = true;
            return;
        }
        const qsizetype end = m_sql.indexOf(u"*/", m_pos + 2);
        m_pos = end < 0 ? m_sql.size() : end + 2;
    }

    void skipQuoted(QChar quote)
    {
        ++m_pos;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\\') {
                m_pos += 2;
            } else if (c == quote) {
                ++m_pos;
                if (peek() != quote)
                    return;
                ++m_pos; // a doubled quote stands for itself
            } else {
                ++m_pos;
            }
        }
    }

    QStringView m_sql;
    qsizetype m_pos = 0;
    bool m_inExecutableComment = false;
};

// The statement's words that are code, upper-cased, in order: keywords and plain names. A
// quoted name or a variable (@name, @@name) counts as an empty word, so that it is never
// taken for a keyword.
QStringList codeWords(QStringView sql)
{
    QStringList words;
    Scanner scanner(sql);
    for (scanner.skipNonCode(); !scanner.atEnd(); scanner.skipNonCode()) {
        const QChar c = scanner.peek();
        if (c == u'`') {
            scanner.readIdentifier();
            words << QString();
        } else if (c == u'@') {
            while (scanner.peek() == u'@')
                scanner.advance();
            if (scanner.peek() == u'`' || isIdentifierPart(scanner.peek()))
                scanner.readIdentifier();
            words << QString();
        } else if (isIdentifierPart(c)) {
            words << scanner.readIdentifier().toUpper();
        } else {
            scanner.advance();
        }
    }
    return words;
}

bool containsPhrase(const QStringList &words, std::initializer_list<QStringView> phrase)
{
    for (qsizetype start = 0; start + qsizetype(phrase.size()) <= words.size(); ++start) {
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + start))
            return true;
    }
    return false;
}

} // namespace

QList<ParameterRef> parameters(QStringView sql)
{
    QList<ParameterRef> found;
    Scanner scanner(sql);
    for (scanner.skipNonCode(); !scanner.atEnd(); scanner.skipNonCode()) {
        const QChar c = scanner.peek();
        if (c == u'`') {
            scanner.readIdentifier();
        } else if (c == u':' && scanner.peek(1) == u':') {
            scanner.advance();
            scanner.advance();
        } else if (c == u':' && isIdentifierStart(scanner.peek(1))) {
            const qsizetype start = scanner.position();
            scanner.advance();
            const QString name = scanner.readIdentifier();
            found.append({name, start, scanner.position() - start});
        } else if (isIdentifierPart(c)) {
            scanner.readIdentifier();
        } else {
            scanner.advance();
        }
    }
    return found;
}

QString firstFromTable(QStringView sql)
{
    Scanner scanner(sql);
    int depth = 0;
    for (scanner.skipNonCode(); !scanner.atEnd(); scanner.skipNonCode()) {
        const QChar c = scanner.peek();
        if (c == u'(') {
            ++depth;
            scanner.advance();
        } else if (c == u')') {
            --depth;
            scanner.advance();
        } else if (c == u'`' || isIdentifierPart(c)) {
            const QString word = scanner.readIdentifier();
            if (depth != 0 || word.compare(u"from", Qt::CaseInsensitive) != 0)
                continue;
            scanner.skipNonCode();
            if (scanner.peek() != u'`' && !isIdentifierStart(scanner.peek()))
                return {}; // a derived table
            QString table = scanner.readIdentifier();
            while (scanner.peek() == u'.') { // database.table
                scanner.advance();
                table = scanner.readIdentifier();
            }
            return table;
        } else {
            scanner.advance();
        }
    }
    return {};
}

QString firstKeyword(QStringView sql)
{
    const QStringList words = codeWords(sql);
    return words.isEmpty() ? QString() : words.first();
}

bool isRead(QStringView sql)
{
    static const QStringList reads = {u"SELECT"_s, u"WITH"_s,    u"SHOW"_s,  u"DESCRIBE"_s,
                                      u"DESC"_s,   u"EXPLAIN"_s, u"VALUES"_s};
    const QStringList words = codeWords(sql);
    if (words.isEmpty() || !reads.contains(words.first()))
        return false;
    // A read that writes a file on the server or locks the rows it reads.
    return !containsPhrase(words, {u"INTO", u"OUTFILE"}) &&
           !containsPhrase(words, {u"INTO", u"DUMPFILE"}) &&
           !containsPhrase(words, {u"FOR", u"UPDATE"}) &&
           !containsPhrase(words, {u"LOCK", u"IN", u"SHARE", u"MODE"});
}

} // namespace SqlText
