/*
 * Collects the Sum, Avg, Min, Max and Count calls in the memos of a page's band tree and
 * accumulates them as data rows print. prepare() parses each memo expression and makes one Total
 * per outermost aggregate call. Each Total is stored twice through shared pointers: in m_shown
 * under the band that displays it and its call text, and in m_fedBy under the data band whose rows
 * feed it. addRow() feeds every total of a data band, restart() resets a displaying band's totals,
 * and value() finds a total again by band and call text.
 */
#include "aggregatetotals_p.h"

#include "report/script/memotext.h"
#include "report/script/operators.h"
#include "report/script/parser.h"
#include "report/script/scripterror.h"
#include "reporterror.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

enum class Function { Sum, Average, Minimum, Maximum, Count };

// Takes a lower-case name; any name other than these five gives nullopt.
std::optional<Function> functionNamed(const QString &lowerName)
{
    static const QHash<QString, Function> functions{{u"sum"_s, Function::Sum},
                                                    {u"avg"_s, Function::Average},
                                                    {u"min"_s, Function::Minimum},
                                                    {u"max"_s, Function::Maximum},
                                                    {u"count"_s, Function::Count}};
    const auto found = functions.constFind(lowerName);
    return found == functions.cend() ? std::nullopt : std::optional(*found);
}

// A call written again from its parse, names in lower case: the same call in a memo and where
// it is evaluated gives the same text, which also names the call in messages.
QString callText(const Expression &expression)
{
    // A null item is written as empty text between the commas.
    const auto list = [](const std::vector<ExpressionPtr> &items) {
        QStringList texts;
        for (const ExpressionPtr &item : items)
            texts << (item ? callText(*item) : QString());
        return texts.join(u',');
    };
    switch (expression.kind) {
    case Expression::Kind::Literal:
        // Strings are quoted, and other literals are written as type name and value. Operators are
        // written by their numeric code, so equal parses give equal texts. For example, Sum(Price,
        // MasterData1) gives "sum(price,masterdata1)".
        return expression.value.isString()
                   ? u"'%1'"_s.arg(expression.value.toStringValue())
                   : u"%1:%2"_s.arg(expression.value.typeName(),
                                    expression.value.isNull()
                                        ? QString()
                                        : expression.value.toVariant().toString());
    case Expression::Kind::Name:
        return expression.name.lower;
    case Expression::Kind::DataField:
        return u"<%1.\"%2\">"_s.arg(expression.name.lower, expression.field.toLower());
    case Expression::Kind::Variable:
        return u"<%1>"_s.arg(expression.name.lower);
    case Expression::Kind::Member:
        return callText(*expression.base) + u'.' + expression.name.lower;
    case Expression::Kind::Call:
        return u"%1(%2)"_s.arg(callText(*expression.base), list(expression.arguments));
    case Expression::Kind::Index:
        return u"%1[%2]"_s.arg(callText(*expression.base), list(expression.arguments));
    case Expression::Kind::Unary:
        return u"(%1 %2)"_s.arg(int(expression.op)).arg(callText(*expression.base));
    case Expression::Kind::Binary:
        return u"(%1 %2 %3)"_s.arg(callText(*expression.base))
            .arg(int(expression.op))
            .arg(callText(*expression.right));
    case Expression::Kind::Set:
        return u"[%1|%2]"_s.arg(list(expression.arguments), list(expression.upperBounds));
    }
    return {};
}

// The calls of the totals' functions in an expression, outermost only.
void findCalls(const Expression &expression, QList<const Expression *> &calls)
{
    // On a match the search stops, so Sum(Max(a, b)) yields only the Sum call.
    if (expression.kind == Expression::Kind::Call &&
        expression.base->kind == Expression::Kind::Name &&
        functionNamed(expression.base->name.lower)) {
        calls << &expression;
        return;
    }
    for (const Expression *inner : {expression.base.get(), expression.right.get()}) {
        if (inner)
            findCalls(*inner, calls);
    }
    for (const auto *list : {&expression.arguments, &expression.upperBounds}) {
        for (const ExpressionPtr &inner : *list) {
            if (inner)
                findCalls(*inner, calls);
        }
    }
}

// The data band a total leaves unnamed: that of the footer or group footer showing it, else
// the page's first.
std::optional<int> impliedDataBand(const BandTree &tree, int shownOn)
{
    // shownOn is a band index. The first data node whose footer, or one of whose group footers, is
    // that band supplies the data band.
    for (const BandTree::DataNode &node : tree.nodes()) {
        if (node.footer == shownOn || node.groupFooters.contains(shownOn))
            return node.band;
    }
    // With no root node there is no first data band, and the caller reports the error.
    if (tree.roots().isEmpty())
        return std::nullopt;
    return tree.nodes().at(tree.roots().first()).band;
}

std::optional<int> dataBandNamed(const BandTree &tree, const QString &name)
{
    // Returns the index of the first data band with that name, compared without case.
    for (int i = 0; i < tree.bands().size(); ++i) {
        const Band &band = tree.bands().at(i);
        if (band.isDataBand() && band.name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

} // namespace

// One aggregate call's running state: rows counts every row taken, and values counts only the
// non-null values of its argument.
struct AggregateTotals::Total {
    Function function = Function::Sum;
    QString text;                         // the call, for messages
    const Expression *argument = nullptr; // the value to total; none for COUNT
    // Set from flag bit 1: rows that are not visible are taken too.
    bool countsHidden = false;
    // Set from flag bit 2: restart() of the displaying band leaves this total running.
    bool runsOn = false;
    qint64 rows = 0;   // rows taken
    qint64 values = 0; // values taken: the rows whose value was not null
    Value result;      // the sum, or the least or greatest value

    // Sum over 3, null and 5 gives rows 3, values 2 and result 8; Avg of the same gives 8 / 2 = 4.
    // The first non-null value is copied as is, so the total takes its argument's type.
    void take(const Value &value)
    {
        ++rows;
        if (!argument || value.isNull())
            return;
        if (values++ == 0) {
            result = value;
        } else if (function == Function::Sum || function == Function::Average) {
            result = applyBinary(Operator::Add, result, value);
        } else {
            const int order = compareValues(value, result);
            if ((function == Function::Minimum && order < 0) ||
                (function == Function::Maximum && order > 0))
                result = value;
        }
    }

    // Count answers rows, including rows whose argument was null. With no values, Sum answers
    // integer 0 and Avg real 0.0, while Min and Max answer the empty Value they started with.
    Value value() const
    {
        switch (function) {
        case Function::Count:
            return Value(rows);
        case Function::Average:
            return values ? applyBinary(Operator::Divide, result, Value(values)) : Value(0.0);
        case Function::Sum:
            return values ? result : Value(qint64(0));
        case Function::Minimum:
        case Function::Maximum:
            break;
        }
        return result;
    }

    void restart()
    {
        rows = values = 0;
        result = Value();
    }
};

AggregateTotals::AggregateTotals() = default;
AggregateTotals::~AggregateTotals() = default;

bool AggregateTotals::isAggregateName(const QString &lowerName)
{
    return functionNamed(lowerName).has_value();
}

// Clears everything, m_expressions included, so totals from an earlier prepare() are gone.
// include() on its own adds a further tree without clearing.
void AggregateTotals::prepare(const BandTree &tree)
{
    m_shown.clear();
    m_fedBy.clear();
    m_expressions.clear();
    include(tree);
}

void AggregateTotals::include(const BandTree &tree)
{
    for (int index = 0; index < tree.bands().size(); ++index) {
        for (const ReportObject &object : tree.bands().at(index).objects()) {
            // Only memos and system memos that allow expressions are searched.
            if (object.kind() != ObjectKind::Memo && object.kind() != ObjectKind::SystemMemo)
                continue;
            const Memo memo(object.element(), object.font());
            if (!memo.allowExpressions())
                continue;
            MemoTextOptions options;
            std::tie(options.open, options.close) = memo.expressionDelimiters();
            for (const QString &text : memoExpressions(memo.text(), options)) {
                ExpressionPtr parsed;
                // An expression that does not parse is skipped here and contributes no totals.
                try {
                    parsed = parseExpression(text);
                } catch (const ScriptError &) {
                    continue;
                }
                QList<const Expression *> calls;
                findCalls(*parsed, calls);
                for (const Expression *call : std::as_const(calls))
                    addCall(tree, index, *call);
                // Kept after its calls are added because each Total's argument points into this
                // tree.
                m_expressions.push_back(std::move(parsed));
            }
        }
    }
}

void AggregateTotals::addCall(const BandTree &tree, int shownOn, const Expression &call)
{
    const Function function = *functionNamed(call.base->name.lower);
    const auto &arguments = call.arguments;
    // Count takes its data band first, as COUNT(band, flags). The others take their value first,
    // as SUM(value, band, flags).
    const size_t bandArgument = function == Function::Count ? 0 : 1;
    if (function != Function::Count && arguments.empty())
        return; // fails where it prints, as a call with too few arguments
    std::optional<int> dataBand;
    if (arguments.size() > bandArgument) {
        const Expression &named = *arguments[bandArgument];
        // Min(a, b) and Max(a, b) over two values are the standard functions.
        const bool namesBand = named.kind == Expression::Kind::Name &&
                               dataBandNamed(tree, named.name.text).has_value();
        // A Min or Max whose second argument names no data band is left alone as the two-value
        // function. For Sum, Avg and Count, a second argument that is not a data band's name is an
        // error.
        if ((function == Function::Minimum || function == Function::Maximum) && !namesBand)
            return;
        if (!namesBand) {
            throw ReportError(u"%1 in %2: no data band named '%3' on this page"_s.arg(
                call.base->name.text, tree.bands().at(shownOn).name(),
                named.kind == Expression::Kind::Name ? named.name.text : callText(named)));
        }
        dataBand = dataBandNamed(tree, named.name.text);
    } else {
        dataBand = impliedDataBand(tree, shownOn);
        if (!dataBand) {
            throw ReportError(u"%1 in %2: the page has no data band to total"_s.arg(
                call.base->name.text, tree.bands().at(shownOn).name()));
        }
    }
    // Flags count only when written as an integer literal right after the band. Sum(x, Band1, 3)
    // sets both bit 1 (hidden rows count) and bit 2 (running total).
    qint64 flags = 0;
    if (arguments.size() > bandArgument + 1 &&
        arguments[bandArgument + 1]->kind == Expression::Kind::Literal &&
        arguments[bandArgument + 1]->value.type() == Value::Type::Integer)
        flags = arguments[bandArgument + 1]->value.toInteger();

    auto total = std::make_shared<Total>();
    total->function = function;
    total->text = callText(call);
    total->argument = function == Function::Count ? nullptr : arguments.front().get();
    total->countsHidden = flags & 1;
    total->runsOn = flags & 2;
    // Totals are keyed by the band element's address, which must stay the same between prepare()
    // and printing.
    auto &shown = m_shown[&tree.bands().at(shownOn).element()];
    if (shown.contains(total->text))
        return; // the same call twice on a band: one value serves both
    shown.insert(total->text, total);
    m_fedBy[&tree.bands().at(*dataBand).element()] << total;
}

// Feeds one row of a data band to every total it feeds; a row that is not visible is taken only by
// totals with the hidden flag. Answers whether the data band itself displays totals.
bool AggregateTotals::addRow(const Element &dataBand, bool visible, const Evaluate &evaluate)
{
    for (const std::shared_ptr<Total> &total : m_fedBy.value(&dataBand)) {
        if (!visible && !total->countsHidden)
            continue;
        try {
            total->take(total->argument ? evaluate(*total->argument) : Value());
        } catch (const ScriptError &error) {
            // An evaluation error is reported with the call text, so the message says which total
            // failed.
            throw ReportError(u"%1: %2"_s.arg(total->text, error.message()));
        }
    }
    return m_shown.contains(&dataBand);
}

// Resets the totals shown on a band, except running ones. A band that shows no totals is ignored.
void AggregateTotals::restart(const Element &band)
{
    const auto shown = m_shown.constFind(&band);
    if (shown == m_shown.cend())
        return;
    for (const std::shared_ptr<Total> &total : *shown) {
        if (!total->runsOn)
            total->restart();
    }
}

// The call is turned into text again, so it finds its total only when it parses to the same text
// as at prepare(). Answers nullopt when the band shows no such call.
std::optional<Value> AggregateTotals::value(const Element *band, const Expression &call) const
{
    const auto shown = m_shown.constFind(band);
    if (shown == m_shown.cend())
        return std::nullopt;
    const std::shared_ptr<Total> total = shown->value(callText(call));
    if (!total)
        return std::nullopt;
    return total->value();
}

} // namespace report
