/*
 * Re-queries a data-module dataset: prepararConsulta() closes it, swaps the SQL and sets each
 * named parameter; abrirConsulta() adds the open.
 */
#include "preparedquery.h"

#include "dataset.h"

void prepararConsulta(Dataset *dataset, const QStringList &sql, const QVariantMap &parametros)
{
    dataset->close();
    dataset->setSql(sql);
    for (auto parametro = parametros.begin(); parametro != parametros.end(); ++parametro)
        dataset->paramByName(parametro.key())->setValue(parametro.value());
}

void abrirConsulta(Dataset *dataset, const QStringList &sql, const QVariantMap &parametros)
{
    prepararConsulta(dataset, sql, parametros);
    dataset->open();
}
