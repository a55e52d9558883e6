#pragma once

#include "reporttemplate.h"

#include <QByteArray>

namespace report {

// Writes a template in the .fr3 form: UTF-8, one element a line indented by two spaces,
// attributes in the tree's order, the XML-special characters and line breaks as numeric
// character references (&#34; &#38; &#60; &#62; &#13;&#10;) as the engine's own writer does,
// so that line breaks survive attribute normalisation. A template this writer wrote reads
// back and writes again byte for byte.
QByteArray writeTemplate(const ReportTemplate &report);
// Writes atomically: an existing file is replaced only once the new one is complete.
// Throws TemplateError (line 0) when the file cannot be written.
void writeTemplateFile(const ReportTemplate &report, const QString &path);

} // namespace report
