/*
 * Readies a dataset for a one-parameter statement, closing it first so that its SQL can be
 * replaced.
 */
#include "preparedquery.h"

#include "dataset.h"

void prepararConsulta(Dataset *dataset, const QStringList &sql, const QString &parameter,
                      const QVariant &value)
{
    dataset->close();
    dataset->setSql(sql);
    dataset->paramByName(parameter)->setValue(value);
}
