#include "embeddedplanreport.h"

#include "templatereader.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

using report::Element;

namespace {

const auto connectionName = QStringLiteral("conexao");
const auto lineBreak = QStringLiteral("\r\n");

// The connection component on the template's data page.
Element &connection(report::ReportTemplate &plan)
{
    for (Element &page : plan.root().children()) {
        if (page.tag() != u"TfrxDataPage")
            continue;
        for (Element &component : page.children()) {
            if (component.value(u"Name") == connectionName)
                return component;
        }
    }
    throw std::logic_error("the embedded plan report has no connection component");
}

QString parameterLine(const QString &key, const QString &value)
{
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw std::invalid_argument(
            QStringLiteral("report database setting for %1 holds a line break")
                .arg(key)
                .toStdString());
    return key + u'=' + value;
}

// The connection's parameter list ("Key=Value" lines) with the settings' values in place of
// the keys they give, first and in the order the connection component writes them; the
// other lines (the driver) are kept after them.
QString withSettings(const QString &parameters, const DatabaseSettings &settings)
{
    const QList<std::pair<QString, QString>> fromSettings = {
        {QStringLiteral("Database"), settings.name},
        {QStringLiteral("User_Name"), settings.user},
        {QStringLiteral("Server"), settings.server},
        {QStringLiteral("Password"), settings.password},
    };
    QStringList lines;
    for (const auto &[key, value] : fromSettings)
        lines << parameterLine(key, value);
    for (const QString &line : parameters.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString key = line.section(u'=', 0, 0);
        const bool replaced = std::any_of(fromSettings.begin(), fromSettings.end(),
                                          [&](const auto &entry) { return entry.first == key; });
        if (!replaced)
            lines << line;
    }
    return lines.join(lineBreak);
}

} // namespace

QByteArray embeddedPlanReportText()
{
    QFile file(QStringLiteral(":/reports/planodiario.fr3"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the embedded plan report is not compiled in");
    return file.readAll();
}

report::ReportTemplate embeddedPlanReport(const DatabaseSettings &reportDatabase)
{
    report::ReportTemplate plan = report::readTemplate(embeddedPlanReportText());
    Element &component = connection(plan);
    component.set(QStringLiteral("Params.Text"),
                  withSettings(component.value(u"Params.Text"), reportDatabase));
    component.set(QStringLiteral("DatabaseName"), reportDatabase.name);
    return plan;
}
