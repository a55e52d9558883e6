#pragma once

#include "settings.h"

#include <QString>

class QTextStream;

// `ordivane-admin check-template MODELO.fr3`: reads the template with its parents, without
// building it and without the database, and prints to `out` what it needs and what it has.
// Returns 0 when it would build with what Ordivane provides and print everything in it;
// otherwise 1, with each reason on `errors`.
int checkTemplateCommand(const DatabaseSettings &settings, const QString &path, QTextStream &out,
                         QTextStream &errors);
