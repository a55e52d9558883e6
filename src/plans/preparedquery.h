#pragma once

#include <QStringList>
#include <QVariant>

class Dataset;

// Closes `dataset`, gives it `sql` and sets the one parameter `parameter` to `value`; the
// caller then opens it (a select) or executes it (any other statement). The SQL stays as set.
void prepararConsulta(Dataset *dataset, const QStringList &sql, const QString &parameter,
                      const QVariant &value);
