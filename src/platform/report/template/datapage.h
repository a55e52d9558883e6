#pragma once

#include "element.h"

#include <QStringList>

namespace report {

// A parameter of a query: a ":name" placeholder of its SQL with a type and either a fixed
// value or an expression evaluated when the query opens.
struct QueryParameter {
    QString name;
    QString dataType; // "ftString", "ftInteger", "ftDate" ...
    QString value;
    QString expression;
    bool operator==(const QueryParameter &) const = default;
};

// A query component of the data page. Every Tfrx*Query class is one: the data-access layer
// the template was made with does not matter here, the host runs the SQL on its own
// connection. The database component a query names, with its connection parameters, is
// deliberately not read.
class Query {
public:
    explicit Query(const Element &element);

    const Element &element() const { return *m_element; }
    QString className() const { return m_element->tag(); }
    QString name() const { return m_element->value(u"Name"); }
    // The name expressions use for it; its Name when it has none of its own.
    QString userName() const;
    // The SQL with its lines joined by CR LF.
    QString sql() const { return m_element->value(u"SQL.Text"); }
    QList<QueryParameter> parameters() const;
    QString master() const { return m_element->value(u"Master"); }
    QString masterFields() const { return m_element->value(u"MasterFields"); }

private:
    const Element *m_element;
};

// Whether a tag is a query component's.
bool isQueryTag(QStringView tag, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

// A database component of the data page (every Tfrx*Database class): the connection the
// template was made with. The host never connects with it; what it names is read only so
// that the user can be told it is not followed.
class DatabaseComponent {
public:
    explicit DatabaseComponent(const Element &element);

    QString name() const { return m_element->value(u"Name"); }
    // The server and the database it names, from its DatabaseName, its parameter list
    // ("Server=...", "HostName=...", "Database=...") or its connection string ("Data
    // Source=...;Initial Catalog=..."); empty when it names none.
    QString server() const;
    QString database() const;

private:
    QString setting(std::initializer_list<QStringView> keys) const;

    const Element *m_element;
};

// Whether a tag is a database component's.
bool isDatabaseTag(QStringView tag);

// One entry of the report's dataset list: the host's component name (may be empty) and the
// name expressions and bands use, by which datasets are resolved.
struct DatasetReference {
    QString dataSet;
    QString dataSetName;
    bool operator==(const DatasetReference &) const = default;
};

// A report variable. Its value is an expression (a string constant carries its own quotes);
// without one the host supplies it. A name starting with a space is a category header.
struct ReportVariable {
    QString name;
    QString value;
    bool hasValue = false;
    bool isCategory() const { return name.startsWith(u' '); }
    bool operator==(const ReportVariable &) const = default;
};

} // namespace report
