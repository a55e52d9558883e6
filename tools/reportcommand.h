#pragma once

#include "report/template/reporttemplate.h"
#include "settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Why `ordivane-admin report` stopped, in words for its user. `wrongCommandLine` when the
// arguments themselves are wrong (the tool's usage exit), otherwise the report could not be
// made.
class ReportCommandError : public std::runtime_error {
public:
    explicit ReportCommandError(const QString &message, bool wrongCommandLine = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_wrongCommandLine(wrongCommandLine)
    {
    }
    const QString &message() const { return m_message; }
    bool wrongCommandLine() const { return m_wrongCommandLine; }

private:
    QString m_message;
    bool m_wrongCommandLine;
};

// What `ordivane-admin report TEMPLATE.fr3 -o OUT.pdf [--set NAME.PROPERTY=VALUE]...
// [--dataset NAME="SELECT ..."]... [--timeout SECONDS] [--strict]` asks for: a template, the PDF to
// write, values for the controls of the template's dialog pages, which are not shown, report
// datasets of its own for a template that reads datasets a host program would give it, and
// how long the run may take.
struct ReportRequest {
    struct ControlEntry {
        QString argument; // as given, for messages
        QString control;
        QString property;
        QString value;
    };

    static constexpr int defaultTimeoutSeconds = 600;

    // A report dataset over a query, read through the read-only report connection.
    struct DatasetEntry {
        QString argument; // as given, for messages
        QString name;
        QString sql;
    };

    QString templatePath;
    QString pdfPath;
    QList<ControlEntry> entries;
    QList<DatasetEntry> datasets;
    int timeoutSeconds = defaultTimeoutSeconds;
    bool strict = false; // --strict: a warning stops the run as an error would

    // The arguments after the command's name; throws ReportCommandError.
    static ReportRequest parse(const QStringList &arguments);
};

// The template at `path` with its parent templates merged in (found beside it, then in the
// templates folders of the `Reports` settings); throws ReportCommandError saying, in
// Portuguese, why it cannot be read.
report::ReportTemplate readReportTemplate(const QString &path);

// Builds the report on the configured database through the data module's report component,
// within the limits of the settings' `ReportEngine` group and the request's time, and writes
// the PDF. Returns the number of pages written; throws ReportCommandError (a run that passes
// its time among the reasons), and DatabaseError or LocalServerError when the database cannot
// be reached.
int writeReport(const DatabaseSettings &settings, const ReportRequest &request);
