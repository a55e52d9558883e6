#pragma once

#include "report/template/reporttemplate.h"

#include <QStringList>

#include <functional>

class Connection;

namespace report {

// What a template needs and what it has, read without building it: for a tool that says
// whether a template from elsewhere would build with what a program provides and print
// everything in it.
struct TemplateCheck {
    struct Band {
        QString kind; // the class, "TfrxMasterData"
        QString name;
    };
    struct Page {
        QString kind; // "TfrxReportPage", "TfrxDialogPage"
        QString name;
        QList<Band> bands; // in the file's order; none on a dialog page
    };
    // Who gives a dataset or a variable the template reads.
    enum class Provider {
        Nothing,
        Program,          // a data source the program registers
        Query,            // a query of the template's data page
        System,           // a system variable of the engine (Page#, Date...)
        TemplateVariable, // the template's variable list
        Script,           // the template's script sets it (Report.Variables['X'] := ...)
    };
    struct Reference {
        QString name; // as the template first writes it
        Provider provider = Provider::Nothing;
    };

    QList<Page> pages; // report pages, then dialog pages
    // Read by memos' expressions and bound fields, bands' and pages' datasets, filters,
    // group conditions, outline texts, queries' masters and parameter expressions, and the
    // script; each name once, in the order first met.
    QList<Reference> datasets;
    QList<Reference> variables; // <Name> references, and the known names read bare ([Page#])
    QStringList procedures;     // the script's procedures and functions, in script order
    QStringList parents;        // the parent templates merged in, nearest first
    QStringList unprinted;      // templateWarnings(): what the engine does not print
    // What would stop a build: a script or expression that does not parse, a chain of child
    // bands that loops; each names its object.
    QStringList unreadable;
    // Whether the template written and read again is the same tree.
    bool writesBackTheSame = false;
};

// `isProgramSource` answers whether the program registers a data source of a name (as
// Report::hasDataSource does); `reading` is the connection the template's queries would read
// through (for the database components that name another, as templateWarnings()).
TemplateCheck checkTemplate(const ReportTemplate &reportTemplate,
                            const std::function<bool(const QString &)> &isProgramSource,
                            const Connection *reading);

} // namespace report
