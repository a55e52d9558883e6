#pragma once

#include "report/output/pdfexport.h"

#include <QString>

// The program's one PDF export: every report, the plan reports included, is proposed under
// the same file name, and every file carries the same author and subject.
namespace PdfExportSettings {

inline QString fileName()
{
    return QStringLiteral("relSolicitacoes.pdf");
}

inline report::PdfDocumentInfo documentInfo()
{
    report::PdfDocumentInfo info;
    info.author = QStringLiteral("FastReport");
    info.subject = QStringLiteral("FastReport PDF export");
    return info;
}

} // namespace PdfExportSettings
