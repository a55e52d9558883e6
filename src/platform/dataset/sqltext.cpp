#include "sqltext.h"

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
    void skipNonCode()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'\'' || c == u'"') {
                skipQuoted(c);
            } else if (c == u'#' || (c == u'-' && peek(1) == u'-')) {
                while (!atEnd() && peek() != u'\n')
                    ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype end = m_sql.indexOf(u"*/", m_pos + 2);
                m_pos = end < 0 ? m_sql.size() : end + 2;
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
};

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

} // namespace SqlText
