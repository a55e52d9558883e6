#pragma once

#include "report/script/scripthost.h"
#include "report/template/datapage.h"
#include "reportdatasource.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class Connection;
class Dataset;

namespace report {

// Gives the template's queries the connection to run on. The template's own database
// component and its parameters are never used: the host decides where reports read from.
// May return null when there is no database; a query that opens then fails.
using ConnectionProvider = std::function<Connection *()>;

// The value of an expression of the report's (a parameter's `Expression`); throws ReportError.
using ExpressionEvaluator = std::function<Value(const QString &expression)>;

// A query of a template's data page, run on the host's connection through a platform
// Dataset. Scripts reach it by name: Close, Open, Active, SQL (Clear, Add, Text, Count),
// ParamByName(name) (AsString, AsInteger, AsFloat, AsDate, AsDateTime, Value), FieldByName,
// First, Next, Eof, RecordCount, IsEmpty. Parameter values are bound by the data-access
// layer as escaped literals, never pasted into the SQL. Bands walk it as a data source; a
// band over a closed query opens it.
//
// A query with a master (Master="qPda" MasterFields="idpda=idpda", pairs joined by ';')
// holds the master's current record's rows: each time a band starts walking it, the
// parameter named on the left of a pair takes the value of the master's field on the right,
// and the query opens again when a value changed.
//
// A parameter given by an expression (Expression="edDataIni.Date", the usual way a dialog
// feeds a query) takes the expression's value each time the query opens, as the format's
// engines do: over any value the script set.
class TemplateQuery : public ReportDataSource,
                      public ScriptObject,
                      public std::enable_shared_from_this<TemplateQuery> {
public:
    TemplateQuery(const Query &query, ConnectionProvider connection);
    ~TemplateQuery() override;

    const QString &name() const { return m_name; }
    const QString &userName() const { return m_userName; }
    // The name of the source the query follows; empty when none.
    const QString &masterName() const { return m_masterName; }
    // The source masterName() names, as the host resolves it; it must outlive the query.
    void setMaster(ReportDataSource *master) { m_master = master; }
    // What evaluates the parameters' expressions; without one they are left as they are.
    void setExpressionEvaluator(ExpressionEvaluator evaluator)
    {
        m_evaluate = std::move(evaluator);
    }
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    QVariant parameter(const QString &name) const { return m_parameters.value(name.toLower()); }
    void setParameter(const QString &name, const QVariant &value);
    bool isOpen() const;
    // Opens on the host's connection; throws ScriptError with the database's message.
    void open();
    void close();

    // ReportDataSource: after the last record, fields read the last record's values, which
    // footers and summaries print.
    QStringList fieldNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool hasField(const QString &field) const override;
    QVariant value(const QString &field) const override;

    // ScriptObject
    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override;
    bool set(const QString &name, const QList<Value> &arguments, const Value &value) override;

private:
    void followMaster();
    bool hasRecord() const;

    QString m_name;
    QString m_userName;
    QString m_masterName;
    QList<std::pair<QString, QString>> m_masterFields; // parameter, master field
    ReportDataSource *m_master = nullptr;
    ConnectionProvider m_connection;
    QStringList m_sql;
    QHash<QString, QVariant> m_parameters;          // by lower-case name: scripts ignore case
    QHash<QString, QString> m_parameterExpressions; // by lower-case name
    ExpressionEvaluator m_evaluate;
    std::unique_ptr<Dataset> m_dataset;
};

} // namespace report
