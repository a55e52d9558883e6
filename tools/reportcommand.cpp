/*
 * Runs the report command. parse turns the arguments into a ReportRequest, and writeReport reads
 * the template, prepares the database, applies --set values and opens the datasets, builds the
 * report and exports its pages to a PDF. One deadline bounds both the build and the export through
 * their progress callbacks. Every failure surfaces as ReportCommandError, with template and output
 * errors reworded for the user.
 */
#include "reportcommand.h"

#include "databaseerror.h"
#include "dataset.h"
#include "pdfexportsettings.h"
#include "prepareddatabase.h"
#include "privateumask.h"
#include "report/engine/reportdatasource.h"
#include "report/output/outputerror.h"
#include "report/output/pdfexport.h"
#include "report/template/templateinheritance.h"
#include "report/template/templatereader.h"
#include "reportlimitssettings.h"
#include "reportsettings.h"
#include "tdm.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Neither name part may hold a dot or an equals sign, so the split falls at the first of each.
// "eddtinicial.Date=01/01/2026" gives control eddtinicial, property Date and value 01/01/2026, and
// "a.b=c=d" gives value c=d. The value may be empty.
ReportRequest::ControlEntry controlEntry(const QString &argument)
{
    static const QRegularExpression form(u"^([A-Za-z_]\\w*)\\.([A-Za-z_]\\w*)=(.*)$"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(argument);
    if (!match.hasMatch())
        throw ReportCommandError(
            u"--set %1: escreva NOME.PROPRIEDADE=VALOR, como eddtinicial.Date=01/01/2026."_s.arg(
                argument));
    return {argument, match.captured(1), match.captured(2), match.captured(3)};
}

// The name is word characters only, so the split falls at the first equals sign. The query must
// hold a non-blank character: "clientes=" and "clientes=  " are refused.
ReportRequest::DatasetEntry datasetEntry(const QString &argument)
{
    static const QRegularExpression form(u"^([A-Za-z_]\\w*)=(.*\\S.*)$"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(argument);
    if (!match.hasMatch())
        throw ReportCommandError(u"--dataset %1: escreva NOME=\"SELECT ...\", como "
                                 u"clientes=\"SELECT clinome FROM cliente\"."_s.arg(argument));
    return {argument, match.captured(1), match.captured(2)};
}

// The command line's datasets, open on the report connection, for the runs of the data
// module's report. A name the application gives a dataset of its own is refused: the
// template would read one or the other without saying which.
class CommandLineDatasets {
public:
    CommandLineDatasets(Tdm &data, const QList<ReportRequest::DatasetEntry> &entries)
    {
        // The command line's names are compared lower-cased, so clientes and Clientes clash. The
        // application's names are checked through hasDataSource.
        QSet<QString> given;
        for (const ReportRequest::DatasetEntry &entry : entries) {
            if (data.qRelatorio.hasDataSource(entry.name) || given.contains(entry.name.toLower()))
                throw ReportCommandError(
                    u"--dataset %1: já existe um conjunto de dados chamado %2."_s.arg(
                        entry.argument, entry.name));
            given.insert(entry.name.toLower());
            auto dataset = std::make_unique<Dataset>(&data.conexaoRelatorio);
            dataset->setSql({entry.sql});
            try {
                dataset->open();
            } catch (const DatabaseError &error) {
                throw ReportCommandError(u"--dataset %1: a consulta não pôde ser aberta: %2"_s.arg(
                    entry.name, error.message()));
            }
            // The source keeps a reference to the dataset, so both stay owned here while the
            // report may read them.
            m_sources.push_back(std::make_unique<report::DatasetSource>(*dataset));
            m_datasets.push_back(std::move(dataset));
            data.qRelatorio.setDataSource(entry.name, m_sources.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Dataset>> m_datasets;
    // Declared after m_datasets, so the sources are destroyed before the datasets they refer to.
    std::vector<std::unique_ptr<report::DatasetSource>> m_sources;
};

} // namespace

report::ReportTemplate readReportTemplate(const QString &path)
{
    // Checked first so a missing file gets its own message rather than a reader error.
    if (!QFileInfo(path).isFile())
        throw ReportCommandError(u"o modelo de relatório %1 não existe."_s.arg(path));
    try {
        return report::TemplateInheritance(ReportTemplateSettings::load().templatesFolders)
            .readFile(path);
    } catch (const report::TemplateError &error) {
        const QString where = error.line() > 0 ? u", linha %1"_s.arg(error.line()) : QString();
        throw ReportCommandError(
            u"o modelo de relatório %1 não pôde ser lido%2: %3"_s.arg(path, where, error.reason()));
    }
}

namespace {

// The report datasets show the data module's queries as a screen leaves them; without a
// screen, each holds all its rows.
void openReportDatasets(Tdm &data)
{
    for (Dataset *dataset : {data.qPda, data.qPdaItens, data.qSolicitacoes})
        dataset->open();
}

int secondsArgument(const QString &text)
{
    bool isNumber = false;
    // The text is trimmed first, so " 30 " gives 30, while "0", "-5", "1.5" and "abc" are refused.
    const int seconds = text.trimmed().toInt(&isNumber);
    if (!isNumber || seconds <= 0)
        throw ReportCommandError(
            u"--timeout %1: escreva um número inteiro de segundos maior que zero."_s.arg(text),
            true);
    return seconds;
}

ReportCommandError timedOut(const ReportRequest &request)
{
    return ReportCommandError(
        u"o relatório %1 passou de %2 segundos e foi interrompido; nenhum PDF foi gravado."_s
            .arg(request.templatePath)
            .arg(request.timeoutSeconds));
}

void build(report::Report &report, const ReportRequest &request, const QDeadlineTimer &deadline)
{
    report::BuildOptions options;
    options.limits = ReportLimitsSettings::load();
    // The build goes on only while the deadline has not passed. A Cancelled result is then read as
    // a timeout if the deadline has expired, and otherwise as a cancelled dialog.
    options.progress = [&](int) {
        return !deadline.hasExpired();
    };
    const report::PrepareResult result = report.prepare({}, options);
    const QString &templatePath = request.templatePath;
    QTextStream warnings(stderr);
    for (const QString &warning : result.warnings)
        warnings << "aviso: " << warning << '\n';
    switch (result.status) {
    case report::PrepareResult::Status::Built:
        // Under --strict a build that warned counts as failed, and no PDF is written.
        if (request.strict && !result.warnings.isEmpty())
            throw ReportCommandError(
                u"o relatório %1 deixaria de fora o que os avisos dizem (--strict); nenhum PDF "
                u"foi gravado."_s.arg(templatePath));
        return;
    case report::PrepareResult::Status::Cancelled:
        if (deadline.hasExpired())
            throw timedOut(request);
        throw ReportCommandError(
            u"o diálogo do modelo %1 terminou cancelado; nenhum PDF foi gravado."_s.arg(
                templatePath));
    case report::PrepareResult::Status::Failed:
        break;
    }
    throw ReportCommandError(
        u"o relatório %1 não pôde ser gerado: %2"_s.arg(templatePath, result.message));
}

} // namespace

ReportRequest ReportRequest::parse(const QStringList &arguments)
{
    ReportRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A value option given as the last argument is refused before ++i could read past the
        // list. Otherwise the next argument is always its value, even with a leading dash: "-o
        // -r.pdf" writes to -r.pdf.
        const bool takesValue = argument == u"-o" || argument == u"--set" ||
                                argument == u"--dataset" || argument == u"--timeout";
        if (takesValue && i + 1 == arguments.size())
            throw ReportCommandError(u"falta o valor de %1."_s.arg(argument), true);
        // A repeated -o or --timeout keeps the last value, while --set and --dataset add up in
        // order.
        if (argument == u"-o")
            request.pdfPath = arguments[++i];
        else if (argument == u"--set")
            request.entries << controlEntry(arguments[++i]);
        else if (argument == u"--strict")
            request.strict = true;
        else if (argument == u"--dataset")
            request.datasets << datasetEntry(arguments[++i]);
        else if (argument == u"--timeout")
            request.timeoutSeconds = secondsArgument(arguments[++i]);
        else if (argument.startsWith(u'-'))
            throw ReportCommandError(u"opção desconhecida: %1"_s.arg(argument), true);
        else if (request.templatePath.isEmpty())
            request.templatePath = argument;
        else
            throw ReportCommandError(u"argumento inesperado: %1"_s.arg(argument), true);
    }
    if (request.templatePath.isEmpty())
        throw ReportCommandError(u"falta o modelo de relatório (arquivo .fr3)."_s, true);
    if (request.pdfPath.isEmpty())
        throw ReportCommandError(u"falta o arquivo PDF a gravar (-o ARQUIVO.pdf)."_s, true);
    return request;
}

int writeReport(const DatabaseSettings &settings, const ReportRequest &request)
{
    // Started before the template is read and the database prepared, so their time also counts
    // against --timeout.
    const QDeadlineTimer deadline(std::chrono::seconds(request.timeoutSeconds));
    report::ReportTemplate reportTemplate = readReportTemplate(request.templatePath);

    PreparedDatabase database(settings);
    const ConnectionParams &params = database.connection().params();
    // The report's connection comes from the main parameters and the local server's reader
    // account, which is absent on a configured server.
    Tdm data(params,
             ReportDatabaseSettings::load().connectionParams(params, database.readerParams()));
    data.DataModuleCreate();
    data.qRelatorio.setTemplate(std::move(reportTemplate));
    // Control values go in after the template is set, because they name its controls. A control,
    // property or value the template rejects stops the run.
    for (const ReportRequest::ControlEntry &entry : request.entries) {
        if (!data.qRelatorio.setControlValue(entry.control, entry.property, entry.value))
            throw ReportCommandError(
                u"--set %1: o modelo não tem o controle %2 com a propriedade %3, ou o valor não "
                u"serve para ela."_s.arg(entry.argument, entry.control, entry.property));
    }
    openReportDatasets(data);
    // Kept until the function returns, because the report holds pointers to its sources through
    // the build.
    const CommandLineDatasets datasets(data, request.datasets);
    build(data.qRelatorio, request, deadline);

    const report::PreparedReport &pages = data.qRelatorio.preparedReport();
    if (pages.pages.isEmpty())
        throw ReportCommandError(
            u"o modelo %1 não tem páginas de relatório; nenhum PDF foi gravado."_s.arg(
                request.templatePath));
    // The PDF holds the company's data: a new file is the OS user's alone.
    const PrivateUmask privateFile;
    try {
        const bool written =
            report::PdfExport(PdfExportSettings::documentInfo())
                .write(pages, request.pdfPath, [&](int, int) { return !deadline.hasExpired(); });
        if (!written)
            throw timedOut(request);
    } catch (const report::OutputError &error) {
        throw ReportCommandError(u"o PDF %1 não pôde ser gravado: %2"_s.arg(
            request.pdfPath, QString::fromUtf8(error.what())));
    }
    // The page count is the command's result, at least 1 because empty reports are refused above.
    return int(pages.pages.size());
}
