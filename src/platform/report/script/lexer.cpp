/*
 * Turns script source text into the token list the parser reads. tokenize builds a Lexer that
 * makes one pass over the source. Each pass skips blanks and the three comment forms, then reads
 * one token, picking the kind from its first character. Every token records the line it starts on,
 * counted from firstLine as line breaks are taken. A `<` becomes a data reference only where the
 * previous token calls for an operand; elsewhere it is a comparison symbol. Syntax errors are
 * thrown as ScriptError of kind Syntax, and the list always ends with a token that carries only
 * its line.
 */
#include "lexer.h"

#include "scripterror.h"

#include <QSet>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace report {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class Lexer {
public:
    Lexer(const QString &source, int firstLine)
        : m_source(source)
        , m_line(firstLine)
    {
    }

    // Appending a token with nothing but its line once the input is used up gives the parser an
    // end marker, even for empty or all-comment source.
    QList<Token> run()
    {
        QList<Token> tokens;
        for (;;) {
            skipBlanksAndComments();
            Token token;
            token.line = m_line;
            if (atEnd()) {
                tokens.append(token);
                return tokens;
            }
            // The first token of the source is read as an operand, so a script may start with a
            // data reference.
            const bool operandExpected = tokens.isEmpty() || expectsOperand(tokens.last());
            readToken(token, operandExpected);
            tokens.append(std::move(token));
        }
    }

private:
    bool atEnd() const { return m_pos >= m_source.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_source.size() ? m_source.at(m_pos + ahead) : QChar();
    }
    // m_line stays right only while the position moves through take; a line break stepped over any
    // other way is not counted.
    QChar take()
    {
        const QChar c = m_source.at(m_pos++);
        if (c == u'\n')
            ++m_line;
        return c;
    }

    [[noreturn]] void fail(const QString &message, int line) const
    {
        throw ScriptError(message, ScriptError::Kind::Syntax, line);
    }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                take();
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    take();
            } else if (c == u'{') {
                skipComment(u"}"_s);
            } else if (c == u'(' && peek(1) == u'*') {
                skipComment(u"*)"_s);
            } else {
                return;
            }
        }
    }

    void skipComment(const QString &close)
    {
        const int line = m_line;
        // The search starts past the opening delimiter so it cannot close its own comment. In
        // "(*)", `*)` sits at offset 1, but the search starts at offset 2 and goes on to find a
        // later `*)`.
        const qsizetype end = m_source.indexOf(close, m_pos + 1 + (close.size() - 1));
        if (end < 0)
            fail(u"Unterminated comment"_s, line);
        // Taking each character up to the end of the closing delimiter keeps the line count right
        // across multi-line comments.
        while (m_pos < end + close.size())
            take();
    }

    // After a value (a name, a literal, a closing bracket) comes an operator; after
    // anything else (an operator, an opening bracket, a keyword) an operand.
    static bool expectsOperand(const Token &previous)
    {
        switch (previous.kind) {
        case Token::Kind::Identifier:
            // Reserved words are keywords or operators, so an operand follows them. nil is the
            // exception because it is a value: `if <x>` reads a data reference, while `nil < a`
            // reads a comparison.
            return isReservedWord(previous.lower) && previous.lower != u"nil"_s;
        case Token::Kind::Symbol:
            // A closing bracket ends a value, so in `(a) < b` the `<` is read as an operator.
            return previous.lower != u")"_s && previous.lower != u"]"_s;
        default:
            return false;
        }
    }

    void readToken(Token &token, bool operandExpected)
    {
        const QChar c = peek();
        // A `$` counts as a number only when a hex digit follows it.
        if (isNameStart(c))
            readName(token);
        else if (c.isDigit() || (c == u'$' && isHexDigit(peek(1))))
            readNumber(token);
        else if (c == u'\'' || c == u'#')
            readString(token);
        else if (c == u'"')
            readQuotedName(token);
        else if (c == u'<' && operandExpected)
            readDataReference(token);
        else
            readSymbol(token);
    }

    static bool isHexDigit(QChar c)
    {
        return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
    }

    void readName(Token &token)
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isNamePart(peek()))
            take();
        // Page#, TotalPages#: a # that starts no character code belongs to the name.
        if (peek() == u'#' && !peek(1).isDigit() && peek(1) != u'$')
            take();
        token.kind = Token::Kind::Identifier;
        token.text = m_source.mid(start, m_pos - start);
        token.lower = token.text.toLower();
    }

    void readNumber(Token &token)
    {
        const qsizetype start = m_pos;
        if (peek() == u'$') {
            take();
            quint64 value = 0;
            int digits = 0;
            while (!atEnd() && isHexDigit(peek())) {
                // More than 16 hex digits cannot fit in 64 bits. For example, $1F is accumulated
                // as 1*16+15 = 31.
                if (++digits > 16)
                    fail(u"Number too large"_s, m_line);
                value = value * 16 + quint64(QString(take()).toUInt(nullptr, 16));
            }
            token.kind = Token::Kind::Integer;
            token.integer = qint64(value); // $FFFFFFFFFFFFFFFF is -1, as in Pascal
            token.text = m_source.mid(start, m_pos - start);
            return;
        }
        while (!atEnd() && peek().isDigit())
            take();
        bool isFloat = false;
        // 1..5 is a range: the dot belongs to the .. symbol.
        if (peek() == u'.' && peek(1).isDigit()) {
            isFloat = true;
            take();
            while (!atEnd() && peek().isDigit())
                take();
        }
        // An exponent is taken only when a digit, or a sign and then a digit, follows the e. In
        // `2e`, the e is left to become a name. The two takes consume the e and the sign or first
        // digit.
        if (peek().toLower() == u'e' &&
            (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            isFloat = true;
            take();
            take();
            while (!atEnd() && peek().isDigit())
                take();
        }
        token.text = m_source.mid(start, m_pos - start);
        bool ok = false;
        // A digit run too large for qint64 fails toLongLong and falls through to be read as a
        // Float, so 9223372036854775808 becomes a Float token.
        if (!isFloat) {
            token.integer = token.text.toLongLong(&ok);
            token.kind = Token::Kind::Integer;
            if (ok)
                return;
        }
        token.number = token.text.toDouble(&ok);
        // An exponent that overflows a double, such as 1e999, gives a non-finite value and is
        // rejected.
        if (!ok || !std::isfinite(token.number))
            fail(u"Number too large: %1"_s.arg(token.text), token.line);
        token.kind = Token::Kind::Float;
    }

    // 'a'#13#10'b' is one string; '' inside quotes is a quote.
    void readString(Token &token)
    {
        token.kind = Token::Kind::String;
        // Quoted parts and # codes that follow one another with no gap join into one string. The
        // loop stops at the first character that starts neither.
        while (!atEnd()) {
            if (peek() == u'\'') {
                take();
                for (;;) {
                    // A string may not span lines: reaching a line break or the end of the source
                    // inside quotes fails.
                    if (atEnd() || peek() == u'\n')
                        fail(u"Unterminated string"_s, token.line);
                    const QChar c = take();
                    if (c != u'\'') {
                        token.text += c;
                    } else if (peek() == u'\'') {
                        token.text += take();
                    } else {
                        break;
                    }
                }
            } else if (peek() == u'#') {
                take();
                token.text += readCharacterCode();
            } else {
                break;
            }
        }
        token.lower = token.text.toLower();
    }

    QChar readCharacterCode()
    {
        // #65 is read in decimal and #$41 in hex. Both give 'A'.
        const int base = peek() == u'$' ? 16 : 10;
        if (base == 16)
            take();
        const qsizetype start = m_pos;
        // At most six digits are read. A # with no digits fails, because toUInt of an empty string
        // reports no success.
        while (!atEnd() && (base == 16 ? isHexDigit(peek()) : peek().isDigit()) &&
               m_pos - start < 6)
            take();
        bool ok = false;
        const uint code = m_source.mid(start, m_pos - start).toUInt(&ok, base);
        // Only codes that fit in one UTF-16 unit are accepted, so 0xFFFF is the largest.
        if (!ok || code > 0xFFFF)
            fail(u"Invalid character code"_s, m_line);
        return QChar(char16_t(code));
    }

    void readQuotedName(Token &token)
    {
        take();
        // The closing quote must be on the same line, which lets m_pos jump past it without
        // counting lines.
        const qsizetype end = m_source.indexOf(u'"', m_pos);
        const qsizetype lineEnd = m_source.indexOf(u'\n', m_pos);
        if (end < 0 || (lineEnd >= 0 && lineEnd < end))
            fail(u"Unterminated quoted name"_s, token.line);
        token.kind = Token::Kind::QuotedName;
        token.text = m_source.mid(m_pos, end - m_pos);
        token.lower = token.text.toLower();
        m_pos = end + 1;
    }

    // <ds."field"> or <Variable>, on one line; the field's quotes may hold a >.
    void readDataReference(Token &token)
    {
        take();
        qsizetype scan = m_pos;
        qsizetype quoteStart = -1, quoteEnd = -1;
        // A double quote moves the scan to its matching quote, so a `>` inside quotes does not end
        // the reference. An unmatched quote stops the scan at that point, which then fails.
        while (scan < m_source.size() && m_source.at(scan) != u'>' && m_source.at(scan) != u'\n') {
            if (m_source.at(scan) == u'"') {
                quoteStart = scan;
                quoteEnd = m_source.indexOf(u'"', scan + 1);
                if (quoteEnd < 0)
                    break;
                scan = quoteEnd;
            }
            ++scan;
        }
        if (scan >= m_source.size() || m_source.at(scan) != u'>')
            fail(u"Unterminated data reference"_s, token.line);
        if (quoteStart >= 0) {
            // In <ds."total">, the text before the quote must end in a dot: it becomes the token
            // text "ds" and the field "total". Without quotes, as in <Var>, the trimmed text
            // becomes a Variable token.
            QString dataset = m_source.mid(m_pos, quoteStart - m_pos).trimmed();
            if (!dataset.endsWith(u'.'))
                fail(u"Invalid data reference"_s, token.line);
            dataset.chop(1);
            token.kind = Token::Kind::DataField;
            token.text = dataset.trimmed();
            token.field = m_source.mid(quoteStart + 1, quoteEnd - quoteStart - 1);
        } else {
            token.kind = Token::Kind::Variable;
            token.text = m_source.mid(m_pos, scan - m_pos).trimmed();
        }
        // Empty names such as <> or <."f"> are rejected.
        if (token.text.isEmpty())
            fail(u"Invalid data reference"_s, token.line);
        token.lower = token.text.toLower();
        m_pos = scan + 1;
    }

    void readSymbol(Token &token)
    {
        // Two-character symbols are tried first so that `:=` is not split into `:` and `=`. At the
        // end of the source, mid returns one character, which matches no pair.
        static const QStringList twoCharacter = {u":="_s, u".."_s, u"<>"_s, u"<="_s, u">="_s};
        static const QString oneCharacter = u":;,.()[]+-*/=<>^@"_s;
        token.kind = Token::Kind::Symbol;
        const QString pair = m_source.mid(m_pos, 2);
        if (twoCharacter.contains(pair)) {
            token.text = pair;
            m_pos += 2;
        } else if (oneCharacter.contains(peek())) {
            token.text = take();
        } else {
            fail(u"Unexpected character '%1'"_s.arg(peek()), m_line);
        }
        token.lower = token.text;
    }

    // The lexer holds only a reference to the source, so the source must outlive it; tokenize uses
    // it only within the call.
    const QString &m_source;
    qsizetype m_pos = 0;
    int m_line;
};

} // namespace

// The set is all lower case, so callers must pass names already lowered, as expectsOperand does
// with Token::lower.
bool isReservedWord(QStringView lower)
{
    static const QSet<QString> words = {
        u"and"_s,  u"array"_s,    u"begin"_s, u"case"_s,      u"const"_s,   u"div"_s,
        u"do"_s,   u"downto"_s,   u"else"_s,  u"end"_s,       u"except"_s,  u"finally"_s,
        u"for"_s,  u"function"_s, u"if"_s,    u"in"_s,        u"mod"_s,     u"nil"_s,
        u"not"_s,  u"of"_s,       u"or"_s,    u"procedure"_s, u"program"_s, u"repeat"_s,
        u"shl"_s,  u"shr"_s,      u"then"_s,  u"to"_s,        u"try"_s,     u"until"_s,
        u"uses"_s, u"var"_s,      u"while"_s, u"with"_s,      u"xor"_s,     u"raise"_s};
    return words.contains(lower.toString());
}

// Line numbers in tokens and errors start at firstLine, not at 1.
QList<Token> tokenize(const QString &source, int firstLine)
{
    return Lexer(source, firstLine).run();
}

} // namespace report
