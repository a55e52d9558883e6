#pragma once

#include "settings.h"

#include <QString>

class QSettings;

// Where the three report templates are: group `Reports` of the user's settings file
// (DatabaseSettings::filePath()). A key that is absent names the template shipped with the
// program, in shippedTemplatesFolder().
struct ReportTemplateSettings {
    QString planTemplate;    // `PlanTemplate`: the main window's plan report (relPda.fr3)
    QString requestTemplate; // `RequestTemplate`: the request screen's (relSolicitacoes.fr3)
    QString taskTemplate;    // `TaskTemplate`: the action plan screen's task (relPdaBotao.fr3)

    // The user's settings file, the defaults beside this program.
    static ReportTemplateSettings load();
    // Any settings object, the defaults in `shippedFolder` (tests use files of their own).
    static ReportTemplateSettings load(QSettings &settings, const QString &shippedFolder);
};

// The folder of the shipped templates for a program whose executable is in
// `programFolder`: the installation's share folder when the program runs installed (the
// folder is there, beside its bin folder), otherwise the source tree of the build that made
// it. Found from the program's own folder, never from the configured prefix, since the
// Debian package installs under another prefix than the build's.
QString shippedTemplatesFolder(const QString &programFolder);
// The same for the running program.
QString shippedTemplatesFolder();

// The embedded plan report's own database connection: group `ReportDatabase`, laid out as
// `Database` is. Its defaults are the report database's: `Name` and `User` "dazerazoz", an
// empty `Server` (Ordivane's private local server, as for `Database`).
//
// `password` is a secret: nothing may log it, show it or write it into a template file.
struct ReportDatabaseSettings {
    // What an absent key takes.
    static DatabaseSettings defaults();
    static DatabaseSettings load();
    static DatabaseSettings load(QSettings &settings);
};
