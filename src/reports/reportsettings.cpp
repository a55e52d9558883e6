/*
 * Reads the report settings from the user's INI file: the three template paths, the folders
 * searched for parent templates, and the report connection's own database group. useTemplate
 * rewrites template keys in place, and connectionParams combines the report group with the
 * application's connection and an optional reader account. Each load without arguments opens the
 * settings file and delegates to the overload that takes a QSettings, which tests can call with
 * their own file.
 */
#include "reportsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const auto templatesGroup = QStringLiteral("Reports");
const auto databaseGroup = QStringLiteral("ReportDatabase");

QString templatePath(QSettings &settings, const QString &key, const QString &shippedFolder,
                     const QString &fileName)
{
    // An absent key yields the shipped file's path, so the result is never empty unless the file
    // writes an empty value.
    return settings.value(key, QDir(shippedFolder).filePath(fileName)).toString();
}

// The user's own templates, beside the private server's folder in the user's data folder.
QString defaultTemplatesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Ordivane/relatorios");
}

// Paths to a file that may not be there (QFileInfo does not compare those).
bool sameFile(const QString &a, const QString &b)
{
    // Relative paths resolve against the current directory, and "a/../b" equals "b". Letter case
    // is compared exactly.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

ReportTemplateSettings ReportTemplateSettings::load()
{
    QSettings settings(DatabaseSettings::filePath(), QSettings::IniFormat);
    return load(settings, shippedTemplatesFolder());
}

ReportTemplateSettings ReportTemplateSettings::load(QSettings &settings,
                                                    const QString &shippedFolder)
{
    settings.beginGroup(templatesGroup);
    ReportTemplateSettings result;
    result.planTemplate = templatePath(settings, QStringLiteral("PlanTemplate"), shippedFolder,
                                       QStringLiteral("relPda.fr3"));
    result.requestTemplate = templatePath(settings, QStringLiteral("RequestTemplate"),
                                          shippedFolder, QStringLiteral("relSolicitacoes.fr3"));
    result.taskTemplate = templatePath(settings, QStringLiteral("TaskTemplate"), shippedFolder,
                                       QStringLiteral("relPdaBotao.fr3"));
    // Index 0 is always the shipped folder and index 1 the user's folder, which
    // userTemplatesFolder() reads.
    result.templatesFolders = {
        shippedFolder,
        settings.value(QStringLiteral("TemplatesFolder"), defaultTemplatesFolder()).toString()};
    settings.endGroup();
    return result;
}

bool ReportTemplateSettings::useTemplate(QSettings &settings, const QString &shippedFolder,
                                         const QString &from, const QString &to)
{
    // Paths are compared as load() resolves them, so a key that is still absent matches its
    // shipped default path.
    const ReportTemplateSettings current = load(settings, shippedFolder);
    const std::pair<QString, QString> keys[] = {
        {QStringLiteral("PlanTemplate"), current.planTemplate},
        {QStringLiteral("RequestTemplate"), current.requestTemplate},
        {QStringLiteral("TaskTemplate"), current.taskTemplate}};
    bool used = false;
    settings.beginGroup(templatesGroup);
    for (const auto &[key, path] : keys) {
        // Every key that names `from` is redirected, so two print actions sharing one template
        // both move to `to`.
        if (sameFile(path, from)) {
            settings.setValue(key, to);
            used = true;
        }
    }
    settings.endGroup();
    // Writes the change to the file now, so a load through another QSettings object sees it.
    settings.sync();
    return used;
}

QString shippedTemplatesFolder(const QString &programFolder)
{
    const QString installed =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(ORDIVANE_REPORTS_FROM_BINDIR)));
    // The installed share folder wins only when it exists as a directory; otherwise the build's
    // source folder is used.
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR);
}

QString shippedTemplatesFolder()
{
    // Without an application object there is no program folder to look beside.
    if (!QCoreApplication::instance())
        return QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR);
    return shippedTemplatesFolder(QCoreApplication::applicationDirPath());
}

ReportDatabaseSettings ReportDatabaseSettings::load()
{
    QSettings settings(DatabaseSettings::filePath(), QSettings::IniFormat);
    return load(settings);
}

DatabaseSettings ReportDatabaseSettings::defaults()
{
    DatabaseSettings defaults;
    defaults.name = QStringLiteral("dazerazoz");
    defaults.user = QStringLiteral("dazerazoz");
    defaults.password = QStringLiteral("T8wnkd5@7319");
    return defaults;
}

ReportDatabaseSettings ReportDatabaseSettings::load(QSettings &settings)
{
    ReportDatabaseSettings result;
    // Every key absent from the group takes its value from defaults().
    result.database = DatabaseSettings::load(settings, databaseGroup, defaults());
    settings.beginGroup(databaseGroup);
    // Only `Server` or `User` count. A file that writes only `Name` or `Password` leaves the group
    // unconfigured.
    result.isConfigured =
        settings.contains(QStringLiteral("Server")) || settings.contains(QStringLiteral("User"));
    settings.endGroup();
    return result;
}

ConnectionParams
ReportDatabaseSettings::connectionParams(const ConnectionParams &application,
                                         const std::optional<ConnectionParams> &reader) const
{
    ConnectionParams params = application;
    if (isConfigured) {
        // With both `Server` and `Socket` empty, the application's host, port and socket are kept.
        // For example, a group with only `User` set reads on the application's server, in the
        // group's database, as that user.
        if (!database.server.isEmpty() || !database.socket.isEmpty()) {
            params.host = database.server;
            params.port = database.port;
            params.socket = database.socket;
        }
        params.database = database.name;
        params.user = database.user;
        params.password = database.password;
    } else if (reader) {
        // Unconfigured but with a reader: the reader is used whole. With neither, the
        // application's parameters are returned unchanged.
        params = *reader;
    }
    return params;
}
