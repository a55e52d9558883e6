/*
 * Reads a report template without building it and reports what it depends on. checkTemplate walks
 * each report page's bands and memos, the queries and the script through one ReferenceCollector,
 * which gathers dataset and variable names from the parsed expression trees. Expressions and
 * scripts that fail to parse, and band trees that fail to form, are gathered as text in
 * TemplateCheck::unreadable rather than stopping the walk. Each gathered name is then matched to
 * what provides it: the program's sources, the template's queries, system variables, the
 * template's variable list, or assignments in the script. The result also carries the template's
 * warnings and whether writing and reading the template gives back the same tree.
 */
#include "templatecheck.h"

#include "report/script/memotext.h"
#include "report/script/parser.h"
#include "report/script/scripterror.h"
#include "report/template/reportobjects.h"
#include "report/template/reportpage.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"
#include "reporthost_p.h"
#include "templatewarnings_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Names in the order first met, each once whatever its case, as templates compare them.
class NameList {
public:
    void add(const QString &name)
    {
        // An empty name is dropped, and a name differing only in case from one already held keeps
        // the first spelling: adding "Orders" then "ORDERS" leaves just "Orders".
        if (!name.isEmpty() && !contains(name))
            m_names << name;
    }
    bool contains(const QString &name) const { return m_names.contains(name, Qt::CaseInsensitive); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};

// What parsed expressions and statements read: datasets (<ds."field">), variables
// (<Name>), names read bare (which may be variables, or objects and functions), and the
// report variables the script sets. The parser bounds the trees' depth, so recursion is safe.
class ReferenceCollector {
public:
    // Records the node's own name by its kind, then descends into each child (base and right
    // operands, call arguments and upper bounds), so a field read deep inside an argument is still
    // met.
    void expression(const Expression &expression)
    {
        switch (expression.kind) {
        case Expression::Kind::DataField:
            datasets.add(expression.name.text);
            break;
        case Expression::Kind::Variable:
            variables.add(expression.name.text);
            break;
        case Expression::Kind::Name:
            bareNames.add(expression.name.text);
            break;
        default:
            break;
        }
        for (const Expression *inner : {expression.base.get(), expression.right.get()})
            optional(inner);
        for (const auto *list : {&expression.arguments, &expression.upperBounds}) {
            for (const ExpressionPtr &inner : *list)
                optional(inner.get());
        }
    }

    void statements(const std::vector<StatementPtr> &list)
    {
        for (const StatementPtr &statement : list) {
            if (statement)
                this->statement(*statement);
        }
    }

    // Declared initial values and constants come first, then each routine's variables and body,
    // then the main block; this order only decides which spelling of a name is met first.
    void program(const Program &program)
    {
        for (const VariableDeclaration &declaration : program.variables)
            optional(declaration.initial.get());
        for (const ConstantDeclaration &constant : program.constants)
            optional(constant.value.get());
        for (const std::shared_ptr<Routine> &routine : program.routines) {
            for (const VariableDeclaration &declaration : routine->variables)
                optional(declaration.initial.get());
            statements(routine->body);
        }
        statements(program.main);
    }

    NameList datasets;
    NameList variables;
    NameList bareNames;
    NameList setVariables;

private:
    void optional(const Expression *expression)
    {
        if (expression)
            this->expression(*expression);
    }

    void statement(const Statement &statement)
    {
        // An assignment is checked for a report variable being set before its target is walked
        // like any other expression, so the target's own names are still collected.
        if (statement.kind == Statement::Kind::Assign && statement.target)
            noteVariableSet(*statement.target);
        for (const Expression *inner : {statement.target.get(), statement.value.get(),
                                        statement.condition.get(), statement.limit.get()})
            optional(inner);
        statements(statement.body);
        statements(statement.elseBody);
        statements(statement.finallyBody);
        // Case labels and ranges are expressions; each branch's body is a single statement, not a
        // list.
        for (const CaseBranch &branch : statement.branches) {
            for (const auto *list : {&branch.labels, &branch.upperBounds}) {
                for (const ExpressionPtr &inner : *list)
                    optional(inner.get());
            }
            if (branch.body)
                this->statement(*branch.body);
        }
    }

    // Report.Variables['Name'] := ...: the run has that variable from then on.
    void noteVariableSet(const Expression &target)
    {
        // Only an index expression whose base is named Variables, in any case, with exactly one
        // argument is considered, and only a string literal index is recorded, so Variables[Name]
        // with a computed name adds nothing.
        if (target.kind != Expression::Kind::Index || !target.base ||
            target.base->name.lower != u"variables" || target.arguments.size() != 1)
            return;
        const Expression &index = *target.arguments.front();
        if (index.kind == Expression::Kind::Literal && index.value.isString())
            setVariables.add(index.value.toStringValue());
    }
};

// Reads one expression of an object into the collector; one that does not parse is a
// reason the build would fail, named by the object.
void readExpression(const QString &source, const QString &owner, ReferenceCollector &collector,
                    QStringList &unreadable)
{
    // A blank source, such as an unset filter or condition, is neither parsed nor reported.
    if (source.trimmed().isEmpty())
        return;
    try {
        collector.expression(*parseExpression(source));
    } catch (const ScriptError &error) {
        // With owner MasterData1 and source "a +", the entry reads "MasterData1: [a +]: " followed
        // by the parser's message.
        unreadable << u"%1: [%2]: %3"_s.arg(owner, source, error.text());
    }
}

void readMemo(const Memo &memo, ReferenceCollector &collector, QStringList &unreadable)
{
    // The memo's bound dataset is recorded even when its text is not read for expressions.
    collector.datasets.add(memo.dataSetName());
    if (!memo.allowExpressions())
        return;
    // The memo's own delimiters are passed on, so memoExpressions splits its text with them rather
    // than with defaults.
    const auto [open, close] = memo.expressionDelimiters();
    MemoTextOptions options;
    options.open = open;
    options.close = close;
    for (const QString &expression : memoExpressions(memo.text(), options))
        readExpression(expression, memo.name(), collector, unreadable);
}

void readObjects(const QList<ReportObject> &objects, const ReportFont &font,
                 ReferenceCollector &collector, QStringList &unreadable)
{
    for (const ReportObject &object : objects) {
        // Only memos and system memos are read; other objects add nothing to the collector.
        if (object.kind() == ObjectKind::Memo || object.kind() == ObjectKind::SystemMemo)
            readMemo(Memo(object.element(), font), collector, unreadable);
    }
}

TemplateCheck::Page readReportPage(const ReportPage &page, ReferenceCollector &collector,
                                   QStringList &unreadable)
{
    // The band list starts empty and is filled below in the page's band order.
    TemplateCheck::Page entry{page.element().tag(), page.name(), {}};
    collector.datasets.add(page.dataSetName());
    try {
        // The tree is built only for the TemplateError it may throw and is then discarded; the
        // bands below are walked from the page's own list either way.
        BandTree tree(page);
    } catch (const TemplateError &error) {
        unreadable << u"%1: %2"_s.arg(page.name(), error.reason());
    }
    for (const Band &band : page.bands()) {
        entry.bands << TemplateCheck::Band{band.element().tag(), band.name()};
        collector.datasets.add(band.dataSetName());
        // Filter, group condition and outline text each go through readExpression, so blank ones
        // are skipped and a bad one is reported under the band's name.
        for (const QString &expression : {band.filter(), band.condition(), band.outlineText()})
            readExpression(expression, band.name(), collector, unreadable);
        readObjects(band.objects(), band.font(), collector, unreadable);
    }
    // Objects placed on the page outside any band are read after the bands, with the page's font.
    readObjects(page.objects(), page.font(), collector, unreadable);
    return entry;
}

QStringList scriptProcedures(const Program &program)
{
    std::vector<const Routine *> routines;
    for (const std::shared_ptr<Routine> &routine : program.routines)
        routines.push_back(routine.get());
    // Routines are sorted by the line they start on, so the list follows the script's order
    // whatever order the program holds them in.
    std::ranges::sort(routines, {}, &Routine::line);
    QStringList names;
    for (const Routine *routine : routines)
        names << routine->name.text;
    return names;
}

bool writesBackTheSame(const ReportTemplate &reportTemplate)
{
    try {
        // The template is written out and read back, then the two root trees are compared; a
        // failure to read it back counts as not the same.
        return readTemplate(writeTemplate(reportTemplate)).root() == reportTemplate.root();
    } catch (const TemplateError &) {
        return false;
    }
}

} // namespace

TemplateCheck checkTemplate(const ReportTemplate &reportTemplate,
                            const std::function<bool(const QString &)> &isProgramSource,
                            const Connection *reading)
{
    TemplateCheck check;
    ReferenceCollector collector;
    // Report pages are read for references; dialog pages only add an entry without bands, so
    // nothing on a dialog page adds datasets or variables.
    for (const ReportPage &page : reportTemplate.reportPages())
        check.pages << readReportPage(page, collector, check.unreadable);
    for (const DialogPage &page : reportTemplate.dialogPages())
        check.pages << TemplateCheck::Page{page.element().tag(), page.name(), {}};

    NameList queries;
    // Both a query's name and its user name count as query names, so a dataset read under either
    // finds the query.
    for (const Query &query : reportTemplate.queries()) {
        queries.add(query.name());
        queries.add(query.userName());
        // A query's master is recorded as a read dataset; an empty master is dropped by NameList.
        collector.datasets.add(query.master());
        for (const QueryParameter &parameter : query.parameters())
            readExpression(parameter.expression, query.name(), collector, check.unreadable);
    }
    try {
        // One parse of the whole script feeds both the collector and the procedure list; on a
        // parse error neither gets anything from the script.
        const std::unique_ptr<Program> program = parseProgram(reportTemplate.scriptText());
        collector.program(*program);
        check.procedures = scriptProcedures(*program);
    } catch (const ScriptError &error) {
        check.unreadable << u"script: %1"_s.arg(error.text());
    }

    // The dataset list may give a source another name (DataSetName) than its own (DataSet).
    QHash<QString, QString> aliases;
    for (const DatasetReference &dataset : reportTemplate.datasets())
        aliases.insert(dataset.dataSetName.toLower(), dataset.dataSet);
    // Each name is tried as written, then as the dataset list's alias; the first candidate that
    // matches wins, and a program source is preferred over a query. Example: the template reads
    // "Customers", the list maps customers to qCust, and the program registers neither name;
    // "Customers" is not a query but qCust is, so the entry is ("Customers", Query).
    for (const QString &name : collector.datasets.names()) {
        TemplateCheck::Provider provider = TemplateCheck::Provider::Nothing;
        for (const QString &candidate : {name, aliases.value(name.toLower())}) {
            if (candidate.isEmpty() || provider != TemplateCheck::Provider::Nothing)
                continue;
            if (isProgramSource(candidate))
                provider = TemplateCheck::Provider::Program;
            else if (queries.contains(candidate))
                provider = TemplateCheck::Provider::Query;
        }
        check.datasets << TemplateCheck::Reference{name, provider};
    }

    NameList templateVariables;
    for (const ReportVariable &variable : reportTemplate.variables()) {
        if (!variable.isCategory())
            templateVariables.add(variable.name);
    }
    // The order settles a name found in several places: a system variable wins over the template's
    // list, which wins over a script assignment.
    const auto providerOf = [&](const QString &name) {
        if (ReportHost::isSystemVariable(name))
            return TemplateCheck::Provider::System;
        if (templateVariables.contains(name))
            return TemplateCheck::Provider::TemplateVariable;
        if (collector.setVariables.contains(name))
            return TemplateCheck::Provider::Script;
        return TemplateCheck::Provider::Nothing;
    };
    // Names read as <Name> are listed whatever their provider, so one that nothing gives shows as
    // Nothing.
    NameList variables = collector.variables;
    // A bare name may be an object or a function: it is listed only when it is a variable.
    for (const QString &name : collector.bareNames.names()) {
        if (providerOf(name) != TemplateCheck::Provider::Nothing)
            variables.add(name);
    }
    for (const QString &name : variables.names())
        check.variables << TemplateCheck::Reference{name, providerOf(name)};

    check.parents = reportTemplate.parents();
    check.unprinted = templateWarnings(reportTemplate, reading);
    check.writesBackTheSame = writesBackTheSame(reportTemplate);
    return check;
}

} // namespace report
