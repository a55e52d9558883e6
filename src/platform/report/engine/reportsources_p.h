#pragma once

#include "report/script/value.h"
#include "report/template/reporttemplate.h"
#include "templatequery.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace report {

class ReportDataSource;

// What a report's bands and expressions read: the sources the application registered and
// the template's own queries (run through `connection`, their parameters' expressions
// evaluated by `evaluate`), by name in any case and through the template's dataset list when
// it maps names. The template and the sources must outlive it.
class ReportSources {
public:
    ReportSources(const ReportTemplate &reportTemplate, ConnectionProvider connection,
                  QHash<QString, ReportDataSource *> sources, ExpressionEvaluator evaluate);

    // A registered source, then a query by its user name or name; null when there is none.
    ReportDataSource *dataSource(const QString &name) const;
    // The template's query of this name or user name, for the script; null when none.
    std::shared_ptr<TemplateQuery> query(const QString &name) const;
    // The current value of a field; nullopt when the source or the field is not there.
    std::optional<Value> fieldValue(const QString &dataset, const QString &field) const;

    // Before the first band: the registered sources read where the caller is, and the
    // queries open in page order (those the script opened stay as they are). Throws
    // ScriptError when a query does not open.
    void beginRun();
    // Puts the registered sources back and closes the queries.
    void endRun();

private:
    QHash<QString, ReportDataSource *> m_sources;             // by lower-case name
    QHash<QString, std::shared_ptr<TemplateQuery>> m_queries; // by lower-case name and user name
    QList<std::shared_ptr<TemplateQuery>> m_queryList;        // in page order
    QHash<QString, QString> m_datasetAliases;                 // DataSetName -> DataSet, lower-case
    mutable QHash<QString, ReportDataSource *> m_sourcesByName; // dataSource()'s answers
    // A script may name sources it makes up; what it asked for before is forgotten past this.
    static constexpr qsizetype maxSourceNames = 256;

    ReportDataSource *findDataSource(const QString &name) const;
};

} // namespace report
