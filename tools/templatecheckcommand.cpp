/*
 * Runs the check-template command: reads a template with its parents through readReportTemplate,
 * then asks report::checkTemplate which datasets and variables it reads and who would supply them,
 * using the names the data module registers and its report connection. The findings are printed as
 * titled sections on out. The helpers here turn the TemplateCheck into text lines, and reasons
 * collects every finding that makes the command fail. A template that cannot be read stops the
 * command with 1 before the data module is built.
 */
#include "templatecheckcommand.h"

#include "report/engine/templatecheck.h"
#include "reportcommand.h"
#include "reportsettings.h"
#include "tdm.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

using report::TemplateCheck;

// Turns a provider into a Portuguese label for the listings; Nothing leaves the switch and gets
// the text saying nobody provides it.
QString providerText(TemplateCheck::Provider provider)
{
    switch (provider) {
    case TemplateCheck::Provider::Program:
        return u"do Ordivane"_s;
    case TemplateCheck::Provider::Query:
        return u"consulta do modelo"_s;
    case TemplateCheck::Provider::System:
        return u"variável do sistema"_s;
    case TemplateCheck::Provider::TemplateVariable:
        return u"variável do modelo"_s;
    case TemplateCheck::Provider::Script:
        return u"definida pelo script"_s;
    case TemplateCheck::Provider::Nothing:
        break;
    }
    return u"ninguém fornece"_s;
}

// An empty list still prints its title and an indented placeholder, so every section always
// appears.
void printSection(QTextStream &out, const QString &title, const QStringList &lines)
{
    out << title << '\n';
    if (lines.isEmpty())
        out << "  (nenhum)\n";
    for (const QString &line : lines)
        out << "  " << line << '\n';
}

// Each page gives one line, and its bands follow it indented two more spaces, so a page with two
// bands gives three lines.
QStringList pageLines(const TemplateCheck &check)
{
    QStringList lines;
    for (const TemplateCheck::Page &page : check.pages) {
        lines << u"%1 %2"_s.arg(page.kind, page.name);
        for (const TemplateCheck::Band &band : page.bands)
            lines << u"  %1 %2"_s.arg(band.kind, band.name);
    }
    return lines;
}

QStringList referenceLines(const QList<TemplateCheck::Reference> &references)
{
    QStringList lines;
    for (const TemplateCheck::Reference &reference : references)
        lines << u"%1: %2"_s.arg(reference.name, providerText(reference.provider));
    return lines;
}

// Why the template would not build with what Ordivane provides, or not print all of it.
QStringList reasons(const TemplateCheck &check)
{
    // Reasons come in a fixed order: datasets nobody provides, variables nobody provides,
    // unreadable parts, unprinted parts, then the round-trip mismatch; an empty list is what lets
    // the command return 0.
    QStringList reasons;
    for (const TemplateCheck::Reference &dataset : check.datasets) {
        if (dataset.provider == TemplateCheck::Provider::Nothing)
            reasons << u"ninguém fornece o conjunto de dados %1"_s.arg(dataset.name);
    }
    for (const TemplateCheck::Reference &variable : check.variables) {
        if (variable.provider == TemplateCheck::Provider::Nothing)
            reasons << u"ninguém fornece a variável %1"_s.arg(variable.name);
    }
    for (const QString &part : check.unreadable)
        reasons << u"não seria gerado: %1"_s.arg(part);
    for (const QString &part : check.unprinted)
        reasons << u"não seria impresso: %1"_s.arg(part);
    if (!check.writesBackTheSame)
        reasons << u"gravado e lido de novo, não é o mesmo modelo"_s;
    return reasons;
}

} // namespace

int checkTemplateCommand(const DatabaseSettings &settings, const QString &path, QTextStream &out,
                         QTextStream &errors)
{
    report::ReportTemplate reportTemplate;
    try {
        reportTemplate = readReportTemplate(path);
    } catch (const ReportCommandError &error) {
        errors << "ordivane-admin: " << error.message() << '\n';
        return 1;
    }
    // The data module registers Ordivane's report datasets and makes the report connection
    // without connecting: the check needs their names and where queries would read.
    const ConnectionParams params = settings.connectionParams();
    const Tdm data(params, ReportDatabaseSettings::load().connectionParams(params, std::nullopt));
    // The lambda counts a dataset as the program's when the report component has a data source of
    // that name; it captures data by reference, which holds because the check finishes within this
    // scope.
    const TemplateCheck check = report::checkTemplate(
        reportTemplate, [&](const QString &name) { return data.qRelatorio.hasDataSource(name); },
        &data.conexaoRelatorio);

    out << "Modelo: " << path << '\n';
    printSection(out, u"Modelos pais:"_s, check.parents);
    printSection(out, u"Páginas e bandas:"_s, pageLines(check));
    printSection(out, u"Conjuntos de dados lidos:"_s, referenceLines(check.datasets));
    printSection(out, u"Variáveis lidas:"_s, referenceLines(check.variables));
    printSection(out, u"Procedimentos do script:"_s, check.procedures);
    printSection(out, u"O que o relatório não imprime:"_s, check.unprinted);
    out << "Gravado e lido de novo: "
        << (check.writesBackTheSame ? "o mesmo modelo" : "outro modelo") << '\n';

    const QStringList problems = reasons(check);
    if (problems.isEmpty()) {
        out << "O modelo seria gerado com o que o Ordivane fornece e imprime tudo o que contém.\n";
        return 0;
    }
    // Flushing out puts the listing out before any reason is written to errors.
    out.flush();
    for (const QString &problem : problems)
        errors << "ordivane-admin: " << path << ": " << problem << '\n';
    return 1;
}
