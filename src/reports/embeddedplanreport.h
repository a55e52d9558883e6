#pragma once

#include "reporttemplate.h"
#include "settings.h"

#include <QByteArray>

// The plan report "Relatório de Plano Diário de Ações" that `qRelatorio` holds from its
// creation until a template file is loaded into it: the data page `Data` with its own
// connection `conexao` and the queries `qPda` and `qPdaItens`, the report page `Page1`, the
// filter dialog `DialogPage1` and the script with `DialogPage1OnShow` and `BitBtn1OnClick`.
//
// The template is compiled in without the connection's secrets. Its server, database, user
// and password come from `reportDatabase` (ReportDatabaseSettings) at every call and live
// only in the returned model, never in a file. Throws std::invalid_argument, naming the
// setting, when one of them holds a line break: it would end that parameter's line of the
// connection's parameter list and start another parameter.
report::ReportTemplate embeddedPlanReport(const DatabaseSettings &reportDatabase);

// The compiled-in template text, before the settings are put in.
QByteArray embeddedPlanReportText();
