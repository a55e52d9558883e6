#include "memotext.h"

#include "ast.h"
#include "datetime_p.h"
#include "parser.h"
#include "scriptengine.h"
#include "valuetext.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Parsed expressions kept per expander; a report has a few hundred at most, so reaching
// this many means texts built at run time, which are parsed afresh.
constexpr qsizetype maxKeptExpressions = 10000;
// Texts kept cut into their parts: a template's few hundred; what a script makes up row by
// row passes through, and a long one is cut afresh each time rather than held.
constexpr qsizetype maxKeptTexts = 1000;
constexpr qsizetype maxKeptTextLength = 4096;

// Where the part that starts at `from` ends: the position of its closing delimiter, or -1.
// Quotes ('text', "field") are skipped; with the default brackets, inner pairs nest.
qsizetype closingDelimiter(const QString &text, qsizetype from, const MemoTextOptions &options)
{
    const bool nests = options.open == u"["_s && options.close == u"]"_s;
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (nests && c == u'[') {
            ++depth;
        } else if (QStringView(text).mid(i).startsWith(options.close)) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

// Cuts an inline format tag (" #n%2,2f", " #ddd/mm/yyyy", " #bNo,Yes") off an expression.
std::optional<DisplayFormat> takeInlineFormat(QString &expression)
{
    for (qsizetype i = 1; i + 1 < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = expression.indexOf(c, i + 1);
            if (end < 0)
                return std::nullopt;
            i = end;
            continue;
        }
        if (c != u'#' || !expression.at(i - 1).isSpace())
            continue;
        const QChar kind = expression.at(i + 1).toLower();
        DisplayFormat format;
        format.formatString = expression.mid(i + 2);
        if (kind == u'n') {
            format.kind = DisplayFormat::Kind::Numeric;
            format.formatString.replace(u',', u'.'); // written %2,2f as often as %2.2f
        } else if (kind == u'd') {
            format.kind = DisplayFormat::Kind::DateTime;
        } else if (kind == u'b') {
            format.kind = DisplayFormat::Kind::Boolean;
        } else {
            continue;
        }
        expression.truncate(i);
        return format;
    }
    return std::nullopt;
}

} // namespace

QString formatForDisplay(const Value &value, const DisplayFormat &format,
                         const FormatSettings &settings)
{
    FormatSettings local = settings;
    if (!format.decimalSeparator.isNull())
        local.decimalSeparator = format.decimalSeparator;
    if (!format.thousandSeparator.isNull())
        local.thousandSeparator = format.thousandSeparator;
    try {
        switch (format.kind) {
        case DisplayFormat::Kind::Numeric:
            if (!value.isNumber() || format.formatString.isEmpty())
                break;
            if (format.formatString.contains(u'%'))
                return formatText(format.formatString, {value}, local);
            return formatFloat(format.formatString, value.toFloat(), local);
        case DisplayFormat::Kind::DateTime:
            if (!value.isNumber() || format.formatString.isEmpty())
                break;
            return formatDateTime(format.formatString, value.toFloat(), local);
        case DisplayFormat::Kind::Boolean: {
            if (value.type() != Value::Type::Boolean)
                break;
            const QStringList texts = format.formatString.split(u',');
            if (texts.size() == 2)
                return texts.at(value.toBool() ? 1 : 0);
            break;
        }
        case DisplayFormat::Kind::Text:
            break;
        }
    } catch (const ScriptError &) {
        // A directive that does not fit the value's type: the plain text below.
    }
    return valueToText(value, local);
}

namespace {

struct MemoPart {
    qsizetype open = 0; // where the opening delimiter starts
    qsizetype end = 0;  // just after the closing delimiter
    QString expression; // without its inline format tag
    std::optional<DisplayFormat> format;
};

// The first "[...]" part at or after `from`; none when no complete part follows.
std::optional<MemoPart> nextPart(const QString &text, qsizetype from,
                                 const MemoTextOptions &options)
{
    if (options.open.isEmpty() || options.close.isEmpty())
        return std::nullopt;
    const qsizetype open = text.indexOf(options.open, from);
    if (open < 0)
        return std::nullopt;
    const qsizetype start = open + options.open.size();
    const qsizetype close = closingDelimiter(text, start, options);
    if (close < 0)
        return std::nullopt;
    MemoPart part{open, close + options.close.size(), text.mid(start, close - start), {}};
    part.format = takeInlineFormat(part.expression);
    return part;
}

} // namespace

QStringList memoExpressions(const QString &text, const MemoTextOptions &options)
{
    QStringList expressions;
    qsizetype done = 0;
    while (const std::optional<MemoPart> part = nextPart(text, done, options)) {
        expressions << part->expression;
        done = part->end;
    }
    return expressions;
}

// A memo's text cut into its parts, and the delimiters it was cut at.
struct MemoTextExpander::SplitText {
    QString open;
    QString close;
    QList<MemoPart> parts;
};

MemoTextExpander::MemoTextExpander(ScriptEngine &engine)
    : m_engine(engine)
{
}

MemoTextExpander::~MemoTextExpander() = default;

const Expression &MemoTextExpander::parsed(const QString &expression)
{
    if (auto found = m_parsed.constFind(expression); found != m_parsed.cend())
        return **found;
    if (m_parsed.size() >= maxKeptExpressions)
        m_parsed.clear();
    std::shared_ptr<Expression> tree = parseExpression(expression);
    return **m_parsed.insert(expression, std::move(tree));
}

std::shared_ptr<const MemoTextExpander::SplitText>
MemoTextExpander::split(const QString &text, const MemoTextOptions &options)
{
    if (const auto found = m_split.constFind(text); found != m_split.cend() &&
                                                    (*found)->open == options.open &&
                                                    (*found)->close == options.close)
        return *found;
    auto split = std::make_shared<SplitText>(SplitText{options.open, options.close, {}});
    qsizetype done = 0;
    while (std::optional<MemoPart> part = nextPart(text, done, options)) {
        done = part->end;
        split->parts << std::move(*part);
    }
    if (text.size() <= maxKeptTextLength) {
        if (m_split.size() >= maxKeptTexts)
            m_split.clear();
        m_split.insert(text, split);
    }
    return split;
}

std::optional<QString> MemoTextExpander::expand(const QString &text, const MemoTextOptions &options)
{
    m_error.reset();
    m_lastValue.reset();
    QString out;
    qsizetype done = 0;
    int index = 0;
    // Held here: an expression may expand another text, which may clear what is kept.
    const std::shared_ptr<const SplitText> parts = split(text, options);
    for (const MemoPart &part : parts->parts) {
        out += QStringView(text).mid(done, part.open - done);
        done = part.end;
        const QString &expression = part.expression;
        std::optional<DisplayFormat> format = part.format;
        if (!format && index < options.perExpression.size() &&
            options.perExpression.at(index).kind != DisplayFormat::Kind::Text)
            format = options.perExpression.at(index);
        ++index;
        const auto failed = [&](const ScriptError &error) {
            m_error =
                ScriptError(u"[%1]: %2"_s.arg(expression.trimmed(), error.message()), error.kind());
        };
        std::optional<Value> value;
        try {
            value = m_engine.evaluate(parsed(expression));
        } catch (const ScriptError &error) {
            failed(error);
            return std::nullopt;
        }
        if (!value) {
            failed(*m_engine.error());
            return std::nullopt;
        }
        m_lastValue = value;
        if (options.hideZeros && value->isNumber() && value->toFloat() == 0)
            continue;
        try {
            out += formatForDisplay(*value, format.value_or(options.format),
                                    m_engine.formatSettings());
        } catch (const ScriptError &error) {
            failed(error);
            return std::nullopt;
        }
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace report
