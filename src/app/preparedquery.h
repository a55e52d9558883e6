#pragma once

#include <QStringList>
#include <QVariantMap>

class Dataset;

// Re-querying a dataset of the data module with SQL of its own: the one move the screens,
// the closing dialogs and the login make to list another selection or run a statement.

// Closes `dataset`, gives it `sql` and sets its named parameters to `parametros`, each bound
// as its type (text, number, date). The caller then opens it (a select) or executes it (any
// other statement). The SQL and the parameters stay as set.
void prepararConsulta(Dataset *dataset, const QStringList &sql, const QVariantMap &parametros = {});

// The same, then opens it: the dataset lists what `sql` selects, on its first row.
void abrirConsulta(Dataset *dataset, const QStringList &sql, const QVariantMap &parametros = {});
