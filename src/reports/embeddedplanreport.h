#pragma once

#include "report/template/reporttemplate.h"

#include <QByteArray>

// The plan report "Relatório de Plano Diário de Ações" that `qRelatorio` holds from its
// creation until a template file is loaded into it: the data page `Data` with its own
// connection `conexao` and the queries `qPda` and `qPdaItens`, the report page `Page1`, the
// filter dialog `DialogPage1` and the script with `DialogPage1OnShow` and `BitBtn1OnClick`.
//
// The template is compiled in as it is, without a server or a password: its queries read
// through the report connection (ReportDatabaseSettings), which holds the settings' secrets,
// so no template, in memory or saved, ever carries them.
report::ReportTemplate embeddedPlanReport();

// The compiled-in template text.
QByteArray embeddedPlanReportText();
