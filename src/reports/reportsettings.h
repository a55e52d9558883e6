#pragma once

#include "settings.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

// Where the three report templates are: group `Reports` of the user's settings file
// (DatabaseSettings::filePath()). A key that is absent names the template shipped with the
// program, in shippedTemplatesFolder().
struct ReportTemplateSettings {
    QString planTemplate;    // `PlanTemplate`: the main window's plan report (relPda.fr3)
    QString requestTemplate; // `RequestTemplate`: the request screen's (relSolicitacoes.fr3)
    QString taskTemplate;    // `TaskTemplate`: the action plan screen's task (relPdaBotao.fr3)
    // Where a template's parent template is looked for after the template's own folder: the
    // shipped templates' folder, then `TemplatesFolder` (by default `relatorios` in the
    // user's data folder, $XDG_DATA_HOME/Ordivane/relatorios).
    QStringList templatesFolders;

    // The user's settings file, the defaults beside this program.
    static ReportTemplateSettings load();
    // Any settings object, the defaults in `shippedFolder` (tests use files of their own).
    static ReportTemplateSettings load(QSettings &settings, const QString &shippedFolder);

    // The print actions that use the template `from` use `to` from now on (a copy the designer
    // saved of a template the user could not write); false when none used it.
    static bool useTemplate(QSettings &settings, const QString &shippedFolder, const QString &from,
                            const QString &to);
    // The user's own templates, where the designer proposes to save a copy.
    QString userTemplatesFolder() const { return templatesFolders.value(1); }
};

// The folder of the shipped templates for a program whose executable is in
// `programFolder`: the installation's share folder when the program runs installed (the
// folder is there, beside its bin folder), otherwise the source tree of the build that made
// it. Found from the program's own folder, never from the configured prefix, since the
// Debian package installs under another prefix than the build's.
QString shippedTemplatesFolder(const QString &programFolder);
// The same for the running program.
QString shippedTemplatesFolder();

// The report connection's own database: group `ReportDatabase`, laid out as `Database` is,
// for a separate report database or a read-only account on a shared server. Its defaults are
// the report database's: `Name` and `User` "dazerazoz", an empty `Server` (the
// application's server). The defaults alone connect nothing: the group counts only when the
// file writes its `Server` or its `User`.
//
// `password` is a secret: nothing may log it, show it or write it into a template.
struct ReportDatabaseSettings {
    DatabaseSettings database;
    bool isConfigured = false; // `Server` or `User` is written in the group

    // What an absent key takes.
    static DatabaseSettings defaults();
    static ReportDatabaseSettings load();
    static ReportDatabaseSettings load(QSettings &settings);

    // Where template queries read (the data module makes the connection read-only). When
    // configured, the group's database and account on its server (an empty `Server` and
    // `Socket`: the application's server); otherwise the application's database as
    // `reader`, a read-only account, when there is one (the private server makes its own),
    // or as the application's own account when there is none.
    ConnectionParams connectionParams(const ConnectionParams &application,
                                      const std::optional<ConnectionParams> &reader) const;
};
