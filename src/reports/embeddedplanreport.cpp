/*
 * Reads the plan report text from the program's compiled-in resources and parses it into a
 * template.
 */
#include "embeddedplanreport.h"

#include "report/template/templatereader.h"

#include <QFile>
#include <stdexcept>

QByteArray embeddedPlanReportText()
{
    QFile file(QStringLiteral(":/reports/planodiario.fr3"));
    // This open fails only when the resource was left out of the build.
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the embedded plan report is not compiled in");
    return file.readAll();
}

report::ReportTemplate embeddedPlanReport()
{
    // Each call parses the text again and returns a new template.
    return report::readTemplate(embeddedPlanReportText());
}
