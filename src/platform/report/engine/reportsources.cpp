#include "reportsources_p.h"

#include "reportdatasource.h"

namespace report {

ReportSources::ReportSources(const ReportTemplate &reportTemplate, ConnectionProvider connection,
                             QHash<QString, ReportDataSource *> sources,
                             ExpressionEvaluator evaluate)
{
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        m_sources.insert(it.key().toLower(), it.value());
    for (const Query &query : reportTemplate.queries()) {
        auto object = std::make_shared<TemplateQuery>(query, connection);
        object->setExpressionEvaluator(evaluate);
        m_queryList << object;
        m_queries.insert(object->name().toLower(), object);
        m_queries.insert(object->userName().toLower(), object);
    }
    for (const DatasetReference &dataset : reportTemplate.datasets()) {
        if (!dataset.dataSet.isEmpty())
            m_datasetAliases.insert(dataset.dataSetName.toLower(), dataset.dataSet.toLower());
    }
    for (const auto &query : std::as_const(m_queryList)) {
        if (!query->masterName().isEmpty())
            query->setMaster(dataSource(query->masterName()));
    }
}

ReportDataSource *ReportSources::dataSource(const QString &name) const
{
    // Every field a memo prints asks for its source by name: the answer is kept, as the
    // sources do not change while the run lives.
    if (const auto found = m_sourcesByName.constFind(name); found != m_sourcesByName.cend())
        return *found;
    if (m_sourcesByName.size() >= maxSourceNames)
        m_sourcesByName.clear();
    return *m_sourcesByName.insert(name, findDataSource(name));
}

ReportDataSource *ReportSources::findDataSource(const QString &name) const
{
    const QString key = name.toLower();
    for (const QString &candidate : {key, m_datasetAliases.value(key)}) {
        if (candidate.isEmpty())
            continue;
        if (auto *source = m_sources.value(candidate))
            return source;
        if (auto query = m_queries.value(candidate))
            return query.get();
    }
    return nullptr;
}

std::shared_ptr<TemplateQuery> ReportSources::query(const QString &name) const
{
    return m_queries.value(name.toLower());
}

std::optional<Value> ReportSources::fieldValue(const QString &dataset, const QString &field) const
{
    ReportDataSource *source = dataSource(dataset);
    if (!source || !source->hasField(field))
        return std::nullopt;
    return Value::fromVariant(source->value(field));
}

void ReportSources::beginRun()
{
    for (ReportDataSource *source : std::as_const(m_sources))
        source->beginRun();
    // Every query of the data page is open before the first band, also one that no band
    // walks: a title's [q."field"] reads it. Those the script opened keep their rows.
    for (const auto &query : std::as_const(m_queryList)) {
        if (!query->isOpen())
            query->open();
    }
}

void ReportSources::endRun()
{
    for (ReportDataSource *source : std::as_const(m_sources))
        source->endRun();
    for (const auto &query : std::as_const(m_queryList))
        query->close();
}

} // namespace report
