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

// One connection parameter taken from a setting of group `ReportDatabase`.
struct SettingParameter {
    QString parameter; // as the connection's parameter list names it
    QString setting;   // the key in the settings file
    QString value;
};

QString parameterLine(const SettingParameter &entry)
{
    if (entry.value.contains(u'\r') || entry.value.contains(u'\n'))
        throw std::invalid_argument(
            QStringLiteral("A configuração ReportDatabase/%1 contém uma quebra de linha.")
                .arg(entry.setting)
                .toStdString());
    return entry.parameter + u'=' + entry.value;
}

// The connection's parameter list ("Key=Value" lines) with the settings' values in place of
// the keys they give, first and in the order the connection component writes them; the
// other lines (the driver) are kept after them.
QString withSettings(const QString &parameters, const DatabaseSettings &settings)
{
    const QList<SettingParameter> fromSettings = {
        {QStringLiteral("Database"), QStringLiteral("Name"), settings.name},
        {QStringLiteral("User_Name"), QStringLiteral("User"), settings.user},
        {QStringLiteral("Server"), QStringLiteral("Server"), settings.server},
        {QStringLiteral("Password"), QStringLiteral("Password"), settings.password},
    };
    QStringList lines;
    for (const SettingParameter &entry : fromSettings)
        lines << parameterLine(entry);
    for (const QString &line : parameters.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString key = line.section(u'=', 0, 0);
        const bool replaced =
            std::any_of(fromSettings.begin(), fromSettings.end(),
                        [&](const SettingParameter &entry) { return entry.parameter == key; });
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
