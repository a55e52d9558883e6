/*
 * Runs a template's data-page query on the host's connection and serves it both to bands, as a
 * ReportDataSource, and to scripts, as a ScriptObject whose SQL, parameter and field members are
 * small helper objects. The helpers hold only a weak pointer and look the query up on each use, so
 * a script that keeps one after the query is gone gets a ScriptError. Parameters wait in a
 * lower-cased hash until open() binds them to a fresh Dataset; any change of SQL closes the query,
 * and a query with a master closes and reopens when the master's key values change. A failed open
 * leaves no dataset behind, so isOpen() reads false after it.
 */
#include "templatequery.h"

#include "databaseerror.h"
#include "dataset.h"
#include "memberaccess_p.h"
#include "reporterror.h"

#include <QRegularExpression>

namespace report {

namespace {

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Splitting an empty string would give one empty line; an empty statement becomes no lines at
    // all. Example: "a\r\nb\rc" gives three lines.
    return text.isEmpty() ? QStringList{} : text.split(lineBreak);
}

// The query a member object belongs to; a script may keep the member longer than the report.
std::shared_ptr<TemplateQuery> lockQuery(const std::weak_ptr<TemplateQuery> &query)
{
    auto locked = query.lock();
    if (!locked)
        throw ScriptError(QStringLiteral("The query no longer exists"));
    return locked;
}

// qPda.SQL: the query's statement as a list of lines.
class SqlLines : public ScriptObject {
public:
    explicit SqlLines(std::weak_ptr<TemplateQuery> query)
        : m_query(std::move(query))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        const auto query = target();
        // Each change goes through setSql, so clearing or adding a line closes an open query; the
        // new statement takes effect at the next open.
        if (member::is(name, u"Clear")) {
            query->setSql({});
            return Value();
        }
        if (member::is(name, u"Add")) {
            const QString line = member::argument(arguments, 0, name).toStringValue();
            query->setSql(query->sql() + QStringList{line});
            return Value();
        }
        if (member::is(name, u"Text"))
            return Value(query->sql().join(QStringLiteral("\r\n")));
        if (member::is(name, u"Count"))
            return Value(qint64(query->sql().size()));
        if (member::is(name, u"Strings")) {
            const qint64 index = member::argument(arguments, 0, name).toInteger();
            // The index is zero-based: with three lines, 0 to 2 are read and 3 throws.
            if (index < 0 || index >= query->sql().size())
                throw ScriptError(QStringLiteral("SQL line index %1 out of bounds").arg(index));
            return Value(query->sql().at(index));
        }
        return std::nullopt;
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (!member::is(name, u"Text"))
            return false;
        target()->setSql(splitLines(value.toStringValue()));
        return true;
    }

private:
    std::shared_ptr<TemplateQuery> target() const { return lockQuery(m_query); }

    std::weak_ptr<TemplateQuery> m_query;
};

// qPda.ParamByName('x'): one parameter's value, kept by the query until it opens.
class QueryParameterObject : public ScriptObject {
public:
    QueryParameterObject(std::weak_ptr<TemplateQuery> query, QString name)
        : m_query(std::move(query))
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        if (!isValueMember(name))
            return std::nullopt;
        // Every accepted member reads the same stored value, unconverted: what the script or the
        // constructor set, or what the last open evaluated from an expression.
        return Value::fromVariant(target()->parameter(m_name));
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (!isValueMember(name))
            return false;
        QVariant converted;
        // AsInteger and AsFloat convert at assignment and keep a null as an empty QVariant; each
        // other accepted member, the date ones included, stores the value's own variant.
        if (member::is(name, u"AsInteger"))
            converted = value.isNull() ? QVariant() : QVariant(value.toInteger());
        else if (member::is(name, u"AsFloat"))
            converted = value.isNull() ? QVariant() : QVariant(value.toFloat());
        else
            converted = value.toVariant();
        // The value is only stored; it reaches the database at the next open(), and for a
        // parameter with an expression it is overwritten there when an evaluator is set.
        target()->setParameter(m_name, converted);
        return true;
    }

private:
    static bool isValueMember(const QString &name)
    {
        for (const auto accepted : {u"Value", u"AsString", u"AsInteger", u"AsFloat", u"AsDate",
                                    u"AsDateTime", u"AsTime"}) {
            if (member::is(name, accepted))
                return true;
        }
        return false;
    }

    std::shared_ptr<TemplateQuery> target() const { return lockQuery(m_query); }

    std::weak_ptr<TemplateQuery> m_query;
    QString m_name;
};

// qPda.FieldByName('x'): the current record's value of one field.
class QueryField : public ScriptObject {
public:
    QueryField(std::weak_ptr<TemplateQuery> query, QString name)
        : m_query(std::move(query))
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        // The field is looked up again on every read, so the object follows the query's current
        // record; a closed query or a missing field reads as null.
        const auto query = lockQuery(m_query);
        const Value value = Value::fromVariant(query->value(m_name));
        // Value, AsDate and AsDateTime all return the record's value as it is, with no date
        // conversion.
        if (member::is(name, u"Value") || member::is(name, u"AsDateTime") ||
            member::is(name, u"AsDate"))
            return value;
        if (member::is(name, u"AsString"))
            return Value(query->value(m_name).toString());
        // A null field reads as 0 through AsInteger and AsFloat but stays null through Value;
        // IsNull tells them apart.
        if (member::is(name, u"AsInteger"))
            return value.isNull() ? Value(qint64(0)) : Value(value.toInteger());
        if (member::is(name, u"AsFloat"))
            return value.isNull() ? Value(0.0) : Value(value.toFloat());
        if (member::is(name, u"IsNull"))
            return Value(value.isNull());
        return std::nullopt;
    }

    // Fields are read-only to scripts: every assignment is refused.
    bool set(const QString &, const QList<Value> &, const Value &) override { return false; }

private:
    std::weak_ptr<TemplateQuery> m_query;
    QString m_name;
};

} // namespace

TemplateQuery::TemplateQuery(const Query &query, ConnectionProvider connection)
    : m_name(query.name())
    , m_userName(query.userName())
    , m_masterName(query.master())
    , m_connection(std::move(connection))
    , m_sql(splitLines(query.sql()))
{
    // Pairs are split on ';' and then at the first '='; a pair without a field uses the
    // parameter's name for both. Example: "idpda=idpda;code" gives (idpda, idpda) and (code,
    // code), while "=x" is dropped for its empty parameter.
    for (const QString &pair : query.masterFields().split(u';', Qt::SkipEmptyParts)) {
        const QString parameter = pair.section(u'=', 0, 0).trimmed();
        const QString field = pair.section(u'=', 1).trimmed();
        if (!parameter.isEmpty())
            m_masterFields << std::pair(parameter, field.isEmpty() ? parameter : field);
    }
    // An expression takes precedence over a fixed value; a parameter with neither is not stored,
    // so it binds as an empty QVariant.
    for (const QueryParameter &parameter : query.parameters()) {
        if (!parameter.expression.trimmed().isEmpty())
            m_parameterExpressions.insert(parameter.name.toLower(), parameter.expression);
        else if (!parameter.value.isEmpty())
            m_parameters.insert(parameter.name.toLower(), parameter.value);
    }
}

TemplateQuery::~TemplateQuery() = default;

void TemplateQuery::setSql(const QStringList &lines)
{
    // Closing first makes the next open() prepare the new statement instead of leaving a dataset
    // of the old one active.
    close();
    m_sql = lines;
}

void TemplateQuery::setParameter(const QString &name, const QVariant &value)
{
    m_parameters.insert(name.toLower(), value);
}

bool TemplateQuery::isOpen() const
{
    return m_dataset && m_dataset->isActive();
}

void TemplateQuery::open()
{
    // Opening an open query does nothing, so its cursor stays put and its parameter expressions
    // are not evaluated again.
    if (isOpen())
        return;
    // The provider is asked at each open, not at construction; no provider and a null connection
    // fail the same way.
    Connection *connection = m_connection ? m_connection() : nullptr;
    if (!connection)
        throw ScriptError(QStringLiteral("Query %1 has no database connection").arg(m_name));
    // Expressions are evaluated at every open and overwrite any value the script set under those
    // names; a ReportError is rethrown as a ScriptError naming the query and the parameter.
    if (m_evaluate) {
        for (auto it = m_parameterExpressions.cbegin(); it != m_parameterExpressions.cend(); ++it) {
            try {
                m_parameters.insert(it.key(), m_evaluate(it.value()).toVariant());
            } catch (const ReportError &error) {
                throw ScriptError(QStringLiteral("Query %1, parameter %2: %3")
                                      .arg(m_name, it.key(), error.message()));
            }
        }
    }
    try {
        m_dataset = std::make_unique<Dataset>(connection);
        m_dataset->setSql(m_sql);
        // Parameters the statement declares are matched by lower-case name; one never set binds as
        // an empty QVariant.
        for (const auto &parameter : m_dataset->parameters())
            parameter->setValue(m_parameters.value(parameter->name().toLower()));
        m_dataset->open();
    } catch (const DatabaseError &error) {
        // Dropping the half-built dataset keeps isOpen() false after a failed open.
        m_dataset.reset();
        throw ScriptError(QStringLiteral("Query %1: %2").arg(m_name, error.message()));
    }
}

void TemplateQuery::close()
{
    m_dataset.reset();
}

QStringList TemplateQuery::fieldNames() const
{
    QStringList names;
    if (m_dataset) {
        for (const auto &field : m_dataset->fields())
            names << field->name();
    }
    return names;
}

void TemplateQuery::followMaster()
{
    // Each pair compares the master's current value with the stored parameter; once a change
    // closes the query, isOpen() is false and every later pair is set too. Example: master on
    // idpda 7 with the query open on 7, nothing happens; master moves to 8, the query closes,
    // idpda becomes 8 and first() reopens it.
    for (const auto &[parameter, field] : std::as_const(m_masterFields)) {
        const QVariant value = m_master->value(field);
        if (isOpen() && value == m_parameters.value(parameter.toLower()))
            continue;
        close();
        setParameter(parameter, value);
    }
}

void TemplateQuery::first()
{
    // Master values are copied in before open(), so a query following a master opens on the
    // master's current record.
    if (m_master)
        followMaster();
    open();
    // open() throws when it fails, so the dataset exists whenever this line is reached.
    m_dataset->first();
}

void TemplateQuery::next()
{
    // Next on a closed query does nothing, and eof() then reads true.
    if (isOpen())
        m_dataset->next();
}

bool TemplateQuery::eof() const
{
    return !isOpen() || m_dataset->isEof();
}

bool TemplateQuery::hasRecord() const
{
    return isOpen() && m_dataset->rowCount() > 0;
}

bool TemplateQuery::hasField(const QString &field) const
{
    // Needs only a dataset object, not an active one.
    return m_dataset && m_dataset->findField(field);
}

QVariant TemplateQuery::value(const QString &field) const
{
    // Past the end the dataset stays on its last row.
    if (!hasRecord())
        return {};
    const Field *found = m_dataset->findField(field);
    return found ? found->value() : QVariant();
}

std::optional<Value> TemplateQuery::get(const QString &name, const QList<Value> &arguments)
{
    // Members that act like procedures run a member function and give back an empty Value.
    static const struct {
        QStringView name;
        void (TemplateQuery::*call)();
    } procedures[] = {{u"Open", &TemplateQuery::open},
                      {u"Close", &TemplateQuery::close},
                      {u"First", &TemplateQuery::first},
                      {u"Next", &TemplateQuery::next}};
    for (const auto &procedure : procedures) {
        if (member::is(name, procedure.name)) {
            (this->*procedure.call)();
            return Value();
        }
    }
    if (member::is(name, u"Active"))
        return Value(isOpen());
    if (member::is(name, u"SQL"))
        return Value(std::shared_ptr<ScriptObject>(std::make_shared<SqlLines>(weak_from_this())));
    if (member::is(name, u"ParamByName") || member::is(name, u"Params")) {
        const QString parameter = member::argument(arguments, 0, name).toStringValue();
        return Value(std::shared_ptr<ScriptObject>(
            std::make_shared<QueryParameterObject>(weak_from_this(), parameter)));
    }
    if (member::is(name, u"FieldByName") || member::is(name, u"FieldValues")) {
        const QString field = member::argument(arguments, 0, name).toStringValue();
        // The field is checked now, against the open dataset; FieldValues returns the field's
        // value directly instead of the field object.
        if (!isOpen() || !hasField(field))
            throw ScriptError(QStringLiteral("Field '%1' not found in %2").arg(field, m_name));
        auto object = std::make_shared<QueryField>(weak_from_this(), field);
        return member::is(name, u"FieldValues") ? object->get(QStringLiteral("Value"), {})
                                                : Value(std::shared_ptr<ScriptObject>(object));
    }
    if (member::is(name, u"Eof"))
        return Value(eof());
    // A closed query reads as empty, with a record count of 0.
    if (member::is(name, u"IsEmpty"))
        return Value(!isOpen() || m_dataset->rowCount() == 0);
    if (member::is(name, u"RecordCount"))
        return Value(qint64(isOpen() ? m_dataset->rowCount() : 0));
    return std::nullopt;
}

bool TemplateQuery::set(const QString &name, const QList<Value> &, const Value &value)
{
    if (!member::is(name, u"Active"))
        return false;
    // Setting Active true opens, throwing on failure, and false closes; reading Active is answered
    // in get().
    if (value.toBool())
        open();
    else
        close();
    return true;
}

} // namespace report
