/*
 * Turns script source into its syntax tree with a recursive-descent Parser over the token list
 * from tokenize. The tree is either a whole program (header, uses list, var and const sections,
 * routines and main block) or a single expression that must use up every token. Statements and
 * declarations call down through expression, simpleExpression, term, factor and primary, and
 * binaryLevel builds the first three from operator tables. Two guards bound recursion: Nesting
 * counts live parse levels against maxNesting, and measured records each new node's subtree depth
 * against maxExpressionDepth. Errors are Syntax ScriptErrors that carry a line.
 */
#include "parser.h"

#include "lexer.h"
#include "scripterror.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Brackets, blocks and calls within each other; and the depth of an expression's tree,
// which long chains such as a + b + c ... build without nesting.
constexpr int maxNesting = 100;
constexpr int maxExpressionDepth = 500;

// Holds the tokens, the cursor m_pos and the live nesting count; each instance parses its source
// once and is then dropped.
class Parser {
public:
    // Tokenizing happens here, so a lexical error throws before any parsing starts.
    explicit Parser(const QString &source)
        : m_tokens(tokenize(source))
    {
    }

    // Each part is optional and must come in this order: "program Name;", a uses list, any mix of
    // var, const, procedure and function sections, and then the main block. Source holding only
    // declarations gives a Program with no main; any other leftover token fails.
    std::unique_ptr<Program> program()
    {
        auto program = std::make_unique<Program>();
        if (acceptKeyword(u"program")) {
            // The program name and the uses names are read only to be checked as names; none of
            // them is kept.
            name();
            expectSymbol(u";");
        }
        if (acceptKeyword(u"uses")) {
            do
                name();
            while (acceptSymbol(u","));
            expectSymbol(u";");
        }
        for (;;) {
            if (acceptKeyword(u"var"))
                variableSection(program->variables);
            else if (acceptKeyword(u"const"))
                constantSection(program->constants);
            else if (current().isKeyword(u"procedure") || current().isKeyword(u"function"))
                routine(*program);
            else
                break;
        }
        if (current().isKeyword(u"begin")) {
            program->main = compound();
            expectSymbol(u"."); // whatever follows "end." is not read, as in Pascal
        } else if (current().kind != Token::Kind::End) {
            fail(u"Expected 'begin' but found %1"_s.arg(describe(current())));
        }
        return program;
    }

    // For memo parts and other lone expressions: a token left after a complete expression, as in
    // "a b", is an error rather than being ignored.
    ExpressionPtr wholeExpression()
    {
        ExpressionPtr result = expression();
        if (current().kind != Token::Kind::End)
            fail(u"Unexpected %1"_s.arg(describe(current())));
        return result;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        // When the limit is passed, fail throws from the constructor, so the destructor never
        // undoes the increment; the whole parse is abandoned on that throw anyway.
        explicit Nesting(Parser &parser)
            : m_parser(parser)
        {
            if (++m_parser.m_depth > maxNesting)
                m_parser.fail(u"Nesting too deep"_s);
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    const Token &current() const { return m_tokens.at(m_pos); }
    // Clamped to the last token, so looking ahead at the end sees that token instead of reading
    // past the list.
    const Token &next() const { return m_tokens.at(std::min(m_pos + 1, m_tokens.size() - 1)); }
    // Returns the token it stepped over as a reference into m_tokens, which is never changed after
    // construction. At the last token the cursor stays put, so repeated calls keep returning it.
    const Token &advance()
    {
        const Token &token = m_tokens.at(m_pos);
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return token;
    }

    // Token text is cut to 40 characters so that a long string or name keeps the message short.
    static QString describe(const Token &token)
    {
        switch (token.kind) {
        case Token::Kind::End:
            return u"end of text"_s;
        case Token::Kind::String:
            return u"string '%1'"_s.arg(token.text.left(40));
        default:
            return u"'%1'"_s.arg(token.text.left(40));
        }
    }

    // The line is that of the token where parsing stopped, not of the construct that began there.
    [[noreturn]] void fail(const QString &message) const
    {
        throw ScriptError(message, ScriptError::Kind::Syntax, current().line);
    }

    bool acceptSymbol(QStringView symbol)
    {
        if (!current().isSymbol(symbol))
            return false;
        advance();
        return true;
    }
    bool acceptKeyword(QStringView keyword)
    {
        if (!current().isKeyword(keyword))
            return false;
        advance();
        return true;
    }
    void expectSymbol(QStringView symbol)
    {
        if (!acceptSymbol(symbol))
            fail(u"Expected '%1' but found %2"_s.arg(symbol, describe(current())));
    }
    void expectKeyword(QStringView keyword)
    {
        if (!acceptKeyword(keyword))
            fail(u"Expected '%1' but found %2"_s.arg(keyword, describe(current())));
    }

    // Reserved words are refused as names, so a variable cannot be called begin. The Name keeps
    // both the written text, for messages, and the lowered text, for lookup.
    Name name()
    {
        const Token &token = current();
        if (token.kind != Token::Kind::Identifier || isReservedWord(token.lower))
            fail(u"Expected a name but found %1"_s.arg(describe(token)));
        advance();
        return {token.text, token.lower};
    }

    // ---- declarations ----

    TypeSpec typeSpec()
    {
        // Either "array [low..high] of Name" or a plain type name; the bounds are kept as
        // expressions, and a second dimension is refused.
        TypeSpec type;
        if (acceptKeyword(u"array")) {
            type.isArray = true;
            expectSymbol(u"[");
            type.low = expression();
            expectSymbol(u"..");
            type.high = expression();
            if (current().isSymbol(u","))
                fail(u"Arrays of more than one dimension are not supported"_s);
            expectSymbol(u"]");
            expectKeyword(u"of");
        }
        type.name = name();
        if (!type.isArray && current().isSymbol(u"[")) { // String[20]: a length we need not keep
            advance();
            expression();
            expectSymbol(u"]");
        }
        return type;
    }

    // Declarations continue while the next token is a non-reserved identifier, so a reserved word
    // such as begin or procedure ends the section. "a, b: Integer = 0;" gives one declaration with
    // two names sharing one initial expression.
    void variableSection(std::vector<VariableDeclaration> &into)
    {
        do {
            VariableDeclaration declaration;
            declaration.line = current().line;
            do
                declaration.names.push_back(name());
            while (acceptSymbol(u","));
            expectSymbol(u":");
            declaration.type = typeSpec();
            if (acceptSymbol(u"="))
                declaration.initial = expression();
            expectSymbol(u";");
            into.push_back(std::move(declaration));
        } while (current().kind == Token::Kind::Identifier && !isReservedWord(current().lower));
    }

    // The ": Type" of a typed constant is parsed and then thrown away; only the name and the value
    // are kept.
    void constantSection(std::vector<ConstantDeclaration> &into)
    {
        do {
            ConstantDeclaration declaration;
            declaration.line = current().line;
            declaration.name = name();
            if (acceptSymbol(u":"))
                typeSpec();
            expectSymbol(u"=");
            declaration.value = expression();
            expectSymbol(u";");
            into.push_back(std::move(declaration));
        } while (current().kind == Token::Kind::Identifier && !isReservedWord(current().lower));
    }

    // Groups are separated by ";" and names within a group by ",". "var" or "out" makes the whole
    // group by reference, and "const" is accepted but leaves it by value. A group without ": Type"
    // gets an empty type name.
    void parameterList(Routine &routine)
    {
        if (!acceptSymbol(u"("))
            return;
        if (acceptSymbol(u")"))
            return;
        do {
            bool byReference = false;
            if (acceptKeyword(u"var") || current().is(Token::Kind::Identifier, u"out")) {
                if (current().lower == u"out"_s)
                    advance();
                byReference = true;
            } else {
                acceptKeyword(u"const");
            }
            std::vector<Name> names;
            do
                names.push_back(name());
            while (acceptSymbol(u","));
            TypeSpec type;
            if (acceptSymbol(u":"))
                type = typeSpec();
            ExpressionPtr defaultValue;
            if (acceptSymbol(u"="))
                defaultValue = expression();
            for (Name &parameterName : names) {
                Parameter parameter;
                parameter.name = std::move(parameterName);
                parameter.byReference = byReference;
                // Only the type's name reaches the parameter; array bounds in a parameter type are
                // not kept.
                parameter.type.name = type.name;
                // A default is kept only when the group has one name: in "(a, b: Integer = 0)"
                // neither parameter gets it.
                if (defaultValue && names.size() == 1)
                    parameter.defaultValue = std::move(defaultValue);
                routine.parameters.push_back(std::move(parameter));
            }
        } while (acceptSymbol(u";"));
        expectSymbol(u")");
    }

    // advance() consumes procedure or function and decides isFunction. Local var and const
    // sections may come before the body, but a nested routine is refused. The duplicate test runs
    // after the body is parsed and compares lowered names, so Foo and foo clash, reported at the
    // routine's first line.
    void routine(Program &program)
    {
        auto routine = std::make_shared<Routine>();
        routine->line = current().line;
        routine->isFunction = advance().lower == u"function"_s;
        routine->name = name();
        parameterList(*routine);
        // A function's result type is optional; without it resultType stays default.
        if (routine->isFunction && acceptSymbol(u":"))
            routine->resultType = typeSpec();
        expectSymbol(u";");
        for (;;) {
            if (acceptKeyword(u"var"))
                variableSection(routine->variables);
            else if (acceptKeyword(u"const"))
                constantSection(routine->constants);
            else if (current().isKeyword(u"procedure") || current().isKeyword(u"function"))
                fail(u"Nested procedures are not supported"_s);
            else
                break;
        }
        routine->body = compound();
        // A routine's body must end with "end;".
        expectSymbol(u";");
        if (program.routines.contains(routine->name.lower)) {
            throw ScriptError(u"'%1' is declared twice"_s.arg(routine->name.text),
                              ScriptError::Kind::Syntax, routine->line);
        }
        program.routines.insert(routine->name.lower, std::move(routine));
    }

    // ---- statements ----

    std::vector<StatementPtr> compound()
    {
        expectKeyword(u"begin");
        std::vector<StatementPtr> body = statementList();
        expectKeyword(u"end");
        return body;
    }

    // The list is split at ";": "begin a; end" gives a and an Empty statement when the token
    // before end starts no statement, so a trailing ";" is harmless.
    std::vector<StatementPtr> statementList()
    {
        std::vector<StatementPtr> list;
        list.push_back(statement());
        while (acceptSymbol(u";"))
            list.push_back(statement());
        return list;
    }

    StatementPtr makeStatement(Statement::Kind kind, int line)
    {
        auto statement = std::make_unique<Statement>();
        statement->kind = kind;
        statement->line = line;
        return statement;
    }

    // Wraps one statement as a list, so that If, While, For and With use the same body field as
    // Compound.
    std::vector<StatementPtr> single(StatementPtr statement)
    {
        std::vector<StatementPtr> list;
        list.push_back(std::move(statement));
        return list;
    }

    // Chosen by the first token. A non-identifier or an unhandled reserved word gives an Empty
    // statement and consumes nothing, leaving ";", end, until or else to the caller. Any other
    // name starts a designator, which becomes an assignment or a call.
    StatementPtr statement()
    {
        // The bodies of if, while, for and with recurse through here, so deeply nested statements
        // hit maxNesting.
        const Nesting nesting(*this);
        const Token &token = current();
        const int line = token.line;
        if (token.kind != Token::Kind::Identifier)
            return makeStatement(Statement::Kind::Empty, line);
        const QString &word = token.lower;
        if (word == u"begin"_s) {
            auto statement = makeStatement(Statement::Kind::Compound, line);
            statement->body = compound();
            return statement;
        }
        if (word == u"if"_s)
            return ifStatement();
        if (word == u"for"_s)
            return forStatement();
        if (word == u"while"_s) {
            advance();
            auto statement = makeStatement(Statement::Kind::While, line);
            statement->condition = expression();
            expectKeyword(u"do");
            statement->body = single(this->statement());
            return statement;
        }
        if (word == u"repeat"_s) {
            advance();
            auto statement = makeStatement(Statement::Kind::Repeat, line);
            statement->body = statementList();
            expectKeyword(u"until");
            statement->condition = expression();
            return statement;
        }
        if (word == u"case"_s)
            return caseStatement();
        if (word == u"try"_s)
            return tryStatement();
        if (word == u"with"_s) {
            advance();
            auto statement = makeStatement(Statement::Kind::With, line);
            do
                statement->subjects.push_back(expression());
            while (acceptSymbol(u","));
            expectKeyword(u"do");
            statement->body = single(this->statement());
            return statement;
        }
        if (isReservedWord(word))
            return makeStatement(Statement::Kind::Empty, line);
        // break, continue and bare exit count only when no :=, (, . or [ follows, so a variable or
        // member with one of those names still parses as an assignment or call.
        const bool standsAlone = !next().isSymbol(u":=") && !next().isSymbol(u"(") &&
                                 !next().isSymbol(u".") && !next().isSymbol(u"[");
        // "exit(x)" consumes exit and "(" and keeps x as the statement's value.
        if (word == u"exit"_s && next().isSymbol(u"(")) {
            auto statement = makeStatement(Statement::Kind::Exit, line);
            advance();
            advance();
            statement->value = expression();
            expectSymbol(u")");
            return statement;
        }
        if (standsAlone && (word == u"break"_s || word == u"continue"_s || word == u"exit"_s)) {
            advance();
            return makeStatement(word == u"break"_s      ? Statement::Kind::Break
                                 : word == u"continue"_s ? Statement::Kind::Continue
                                                         : Statement::Kind::Exit,
                                 line);
        }
        ExpressionPtr target = designator();
        if (acceptSymbol(u":=")) {
            // "f(x) := 1" is refused; a member or an index may be assigned to.
            if (target->kind == Expression::Kind::Call)
                fail(u"Cannot assign to the result of a call"_s);
            auto statement = makeStatement(Statement::Kind::Assign, line);
            statement->target = std::move(target);
            statement->value = expression();
            return statement;
        }
        // An index or data field alone is neither an assignment nor a call; a bare name or member
        // is kept as a call without arguments.
        if (target->kind == Expression::Kind::Index || target->kind == Expression::Kind::DataField)
            fail(u"Expected ':=' but found %1"_s.arg(describe(current())));
        auto statement = makeStatement(Statement::Kind::Call, line);
        statement->target = std::move(target);
        return statement;
    }

    // The inner statement() consumes an else first, so in "if a then if b then x else y" the else
    // belongs to "if b".
    StatementPtr ifStatement()
    {
        auto statement = makeStatement(Statement::Kind::If, advance().line);
        statement->condition = expression();
        expectKeyword(u"then");
        statement->body = single(this->statement());
        if (acceptKeyword(u"else"))
            statement->elseBody = single(this->statement());
        return statement;
    }

    // Only a plain name can be the loop variable. downTo records the direction, value the start
    // and limit the end.
    StatementPtr forStatement()
    {
        auto statement = makeStatement(Statement::Kind::For, advance().line);
        statement->variable = name();
        expectSymbol(u":=");
        statement->value = expression();
        if (acceptKeyword(u"downto"))
            statement->downTo = true;
        else
            expectKeyword(u"to");
        statement->limit = expression();
        expectKeyword(u"do");
        statement->body = single(this->statement());
        return statement;
    }

    // A branch is labels, each with an optional ".." upper bound, then ":" and one statement. A
    // branch not followed by ";" ends the list, so else or end must come next; a ";" just before
    // else or end is accepted. The else part is a whole statement list.
    StatementPtr caseStatement()
    {
        auto statement = makeStatement(Statement::Kind::Case, advance().line);
        statement->value = expression();
        expectKeyword(u"of");
        while (!current().isKeyword(u"else") && !current().isKeyword(u"end")) {
            CaseBranch branch;
            do {
                branch.labels.push_back(expression());
                // upperBounds runs parallel to labels, with nullptr for a label that is not a
                // range.
                branch.upperBounds.push_back(acceptSymbol(u"..") ? expression() : nullptr);
            } while (acceptSymbol(u","));
            expectSymbol(u":");
            branch.body = this->statement();
            statement->branches.push_back(std::move(branch));
            if (!acceptSymbol(u";"))
                break;
        }
        if (acceptKeyword(u"else"))
            statement->elseBody = statementList();
        expectKeyword(u"end");
        return statement;
    }

    // try ... finally or try ... except. The except statements go into elseBody, and "on E: Class
    // do" handlers are refused; hasFinally tells the two forms apart.
    StatementPtr tryStatement()
    {
        auto statement = makeStatement(Statement::Kind::Try, advance().line);
        statement->body = statementList();
        if (acceptKeyword(u"finally")) {
            statement->hasFinally = true;
            statement->finallyBody = statementList();
        } else {
            expectKeyword(u"except");
            if (current().is(Token::Kind::Identifier, u"on"))
                fail(u"'on' handlers are not supported"_s);
            statement->elseBody = statementList();
        }
        expectKeyword(u"end");
        return statement;
    }

    // ---- expressions ----

    ExpressionPtr makeExpression(Expression::Kind kind, int line)
    {
        auto expression = std::make_unique<Expression>();
        expression->kind = kind;
        expression->line = line;
        return expression;
    }

    ExpressionPtr binary(Operator op, ExpressionPtr left, ExpressionPtr right, int line)
    {
        auto expression = makeExpression(Expression::Kind::Binary, line);
        expression->op = op;
        expression->base = std::move(left);
        expression->right = std::move(right);
        return measured(std::move(expression));
    }

    // Records the depth of the tree below a new node: evaluating and freeing it recurse
    // that deep.
    ExpressionPtr measured(ExpressionPtr expression)
    {
        // One more than the deepest child among base, right, arguments and upperBounds, skipping
        // null upper bounds. Each operator of a + b + c ... adds a level, so a chain of about
        // maxExpressionDepth operators fails.
        int below = 0;
        for (const ExpressionPtr *child : {&expression->base, &expression->right}) {
            if (*child)
                below = std::max(below, (*child)->depth);
        }
        for (const auto *children : {&expression->arguments, &expression->upperBounds}) {
            for (const ExpressionPtr &child : *children) {
                if (child)
                    below = std::max(below, child->depth);
            }
        }
        expression->depth = below + 1;
        if (expression->depth > maxExpressionDepth)
            fail(u"Expression too deep"_s);
        return expression;
    }

    using OperatorTable = std::initializer_list<std::pair<QStringView, Operator>>;

    // The operator of this precedence level at the current token, symbol or keyword.
    std::optional<Operator> operatorAt(OperatorTable table) const
    {
        const Token &token = current();
        // An identifier counts as an operator only when it is a reserved word, so word operators
        // match by their lowered text and an ordinary name never does.
        const bool isOperator =
            token.kind == Token::Kind::Symbol ||
            (token.kind == Token::Kind::Identifier && isReservedWord(token.lower));
        if (isOperator) {
            for (const auto &[name, op] : table) {
                if (token.lower == name)
                    return op;
            }
        }
        return std::nullopt;
    }

    // One precedence level: operands of the next level joined left to right.
    ExpressionPtr binaryLevel(OperatorTable table, ExpressionPtr (Parser::*operand)())
    {
        // Left-associative: "a - b - c" builds (a - b) - c, and each node takes the line of its
        // operator token.
        ExpressionPtr left = (this->*operand)();
        while (const std::optional<Operator> op = operatorAt(table)) {
            const int line = advance().line;
            ExpressionPtr right = (this->*operand)();
            left = binary(*op, std::move(left), std::move(right), line);
        }
        return left;
    }

    // Pascal's precedence: comparisons below + - or xor, below * / div mod and shl shr.
    ExpressionPtr expression()
    {
        // Parentheses, indexes and arguments all re-enter here, which is what makes Nesting count
        // brackets and calls. Comparisons chain as well: "a = b = c" becomes (a = b) = c.
        const Nesting nesting(*this);
        return binaryLevel({{u"=", Operator::Equal},
                            {u"<>", Operator::NotEqual},
                            {u"<", Operator::Less},
                            {u">", Operator::Greater},
                            {u"<=", Operator::LessEqual},
                            {u">=", Operator::GreaterEqual},
                            {u"in", Operator::In}},
                           &Parser::simpleExpression);
    }

    // or and xor bind as tightly as + and -, so "a = 1 or b = 2" parses as (a = (1 or b)) = 2, and
    // comparisons need brackets, as in Pascal.
    ExpressionPtr simpleExpression()
    {
        return binaryLevel({{u"+", Operator::Add},
                            {u"-", Operator::Subtract},
                            {u"or", Operator::Or},
                            {u"xor", Operator::Xor}},
                           &Parser::term);
    }

    // and binds with the multiplying operators, and not is handled lower in factor: "not a and b"
    // is (not a) and b.
    ExpressionPtr term()
    {
        return binaryLevel({{u"*", Operator::Multiply},
                            {u"/", Operator::Divide},
                            {u"div", Operator::IntDivide},
                            {u"mod", Operator::Modulo},
                            {u"and", Operator::And},
                            {u"shl", Operator::ShiftLeft},
                            {u"shr", Operator::ShiftRight}},
                           &Parser::factor);
    }

    // A prefix not, - or + takes a whole factor and may repeat: "- - x" nests two Unary nodes, and
    // "-2 * 3" is (-2) * 3. Each sign is one Nesting level, so a long run of signs is bounded.
    ExpressionPtr factor()
    {
        const Nesting nesting(*this);
        const Token &token = current();
        std::optional<Operator> op;
        if (token.isKeyword(u"not"))
            op = Operator::Not;
        else if (token.isSymbol(u"-"))
            op = Operator::Negate;
        else if (token.isSymbol(u"+"))
            op = Operator::Identity;
        if (!op)
            return primary();
        auto expression = makeExpression(Expression::Kind::Unary, advance().line);
        expression->op = *op;
        expression->base = factor();
        return measured(std::move(expression));
    }

    ExpressionPtr literal(Value value, int line)
    {
        auto expression = makeExpression(Expression::Kind::Literal, line);
        expression->value = std::move(value);
        return expression;
    }

    // Number and string tokens become literals holding the token's value; the lexer's <ds."field">
    // and <Variable> forms become their own nodes. A bracketed expression may be followed by
    // members, calls and indexes, and "[" opens a set. Reserved words other than nil, and a quoted
    // name on its own, are errors.
    ExpressionPtr primary()
    {
        const Token &token = current();
        const int line = token.line;
        switch (token.kind) {
        case Token::Kind::Integer:
            advance();
            return literal(token.integer, line);
        case Token::Kind::Float:
            advance();
            return literal(token.number, line);
        case Token::Kind::String:
            advance();
            return literal(token.text, line);
        case Token::Kind::DataField: {
            advance();
            auto expression = makeExpression(Expression::Kind::DataField, line);
            expression->name = {token.text, token.lower};
            expression->field = token.field;
            return expression;
        }
        case Token::Kind::Variable: {
            advance();
            auto expression = makeExpression(Expression::Kind::Variable, line);
            expression->name = {token.text, token.lower};
            return expression;
        }
        case Token::Kind::Symbol:
            if (acceptSymbol(u"(")) {
                ExpressionPtr inner = expression();
                expectSymbol(u")");
                return postfix(std::move(inner));
            }
            if (token.isSymbol(u"["))
                return setLiteral();
            break;
        case Token::Kind::Identifier:
            if (acceptKeyword(u"nil"))
                return literal(Value::nil(), line);
            if (!isReservedWord(token.lower))
                return designator();
            break;
        case Token::Kind::QuotedName:
        case Token::Kind::End:
            break;
        }
        // fail never returns, so no return is needed after the switch.
        fail(u"Unexpected %1"_s.arg(describe(token)));
    }

    // "[]" is an empty set. Elements may be ranges "a..b", stored as parallel arguments and
    // upperBounds with nullptr for a single element; only a non-empty set is measured.
    ExpressionPtr setLiteral()
    {
        auto set = makeExpression(Expression::Kind::Set, advance().line);
        if (acceptSymbol(u"]"))
            return set;
        do {
            set->arguments.push_back(expression());
            set->upperBounds.push_back(acceptSymbol(u"..") ? expression() : nullptr);
        } while (acceptSymbol(u","));
        expectSymbol(u"]");
        return measured(std::move(set));
    }

    // close is ")" or "]", and a closing token straight away gives no arguments. A trailing comma,
    // as in "f(a,)", fails because no expression can start at the closing token.
    std::vector<ExpressionPtr> argumentList(QStringView close)
    {
        std::vector<ExpressionPtr> arguments;
        if (acceptSymbol(close))
            return arguments;
        do
            arguments.push_back(expression());
        while (acceptSymbol(u","));
        expectSymbol(close);
        return arguments;
    }

    // A name followed by members, calls and indexes: qPda.ParamByName('x').AsString,
    // and the data field form ds."field".
    ExpressionPtr designator()
    {
        // ds."field" is only recognised straight after the first name, where the Name node becomes
        // a DataField. A quoted name later in a chain fails in name().
        const int line = current().line;
        auto expression = makeExpression(Expression::Kind::Name, line);
        expression->name = name();
        if (current().isSymbol(u".") && next().kind == Token::Kind::QuotedName) {
            advance();
            const Token &field = advance();
            expression->kind = Expression::Kind::DataField;
            expression->field = field.text;
            return expression;
        }
        return postfix(std::move(expression));
    }

    // Loops over ".", "(" and "[", so qPda.ParamByName('x').AsString builds
    // Member(Call(Member(Name))). Each new node is measured as it is made.
    ExpressionPtr postfix(ExpressionPtr expression)
    {
        for (;;) {
            const int line = current().line;
            if (acceptSymbol(u".")) {
                auto member = makeExpression(Expression::Kind::Member, line);
                member->name = name();
                member->base = std::move(expression);
                expression = std::move(member);
            } else if (acceptSymbol(u"(")) {
                auto call = makeExpression(Expression::Kind::Call, line);
                call->base = std::move(expression);
                call->arguments = argumentList(u")");
                expression = std::move(call);
            } else if (acceptSymbol(u"[")) {
                auto index = makeExpression(Expression::Kind::Index, line);
                index->base = std::move(expression);
                index->arguments = argumentList(u"]");
                // "a[]" is refused, while "a[i, j]" keeps both indexes in one Index node.
                if (index->arguments.empty())
                    fail(u"Expected an index"_s);
                expression = std::move(index);
            } else {
                return expression;
            }
            expression = measured(std::move(expression));
        }
    }

    QList<Token> m_tokens;
    // Index of the current token; advance() never moves it past the last token.
    qsizetype m_pos = 0;
    // Live Nesting guards, checked against maxNesting.
    int m_depth = 0;
};

} // namespace

// Each call builds a fresh Parser, so no state carries over from one parse to the next.
std::unique_ptr<Program> parseProgram(const QString &source)
{
    return Parser(source).program();
}

// Used by MemoTextExpander for each bracketed part, whose results it keeps by text.
ExpressionPtr parseExpression(const QString &source)
{
    return Parser(source).wholeExpression();
}

} // namespace report
