/*
 * Reads the database connection settings from an INI file into DatabaseSettings and turns them
 * into ConnectionParams. load() opens the user's file at filePath() and passes it to
 * load(QSettings&), which reads the Database group over databaseDefaults(). The three-argument
 * load reads any group with defaults the caller gives, and it returns the settings object to its
 * former group.
 */
#include "settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

const auto groupName = QStringLiteral("Database");

// Defaults for a missing key: name, user and password are set. Server stays empty, so an
// unconfigured user gets the local server, and port keeps the struct's 3306.
DatabaseSettings databaseDefaults()
{
    DatabaseSettings defaults;
    defaults.name = QStringLiteral("ordivaneteste");
    defaults.user = QStringLiteral("ordivaneteste");
    defaults.password = QStringLiteral("T8wnkd5@7319");
    return defaults;
}

} // namespace

QString DatabaseSettings::filePath()
{
    // Named in full: QSettings(IniFormat, UserScope, "Ordivane", "Ordivane") would pick
    // the same folder but the extension ".ini".
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Ordivane/Ordivane.conf");
}

DatabaseSettings DatabaseSettings::load()
{
    QSettings settings(filePath(), QSettings::IniFormat);
    return load(settings);
}

DatabaseSettings DatabaseSettings::load(QSettings &settings)
{
    return load(settings, groupName, databaseDefaults());
}

DatabaseSettings DatabaseSettings::load(QSettings &settings, const QString &group,
                                        const DatabaseSettings &defaults)
{
    // Every key below is read inside the group. The endGroup before returning leaves the caller's
    // QSettings at the group it was in.
    settings.beginGroup(group);
    DatabaseSettings result;
    // Server and socket are trimmed, so a server of only spaces counts as empty and selects the
    // local server. Name, user and password are kept exactly as written.
    result.server = settings.value(QStringLiteral("Server"), defaults.server).toString().trimmed();
    // A Port that is present but not a number reads as 0, not as the default.
    result.port = settings.value(QStringLiteral("Port"), defaults.port).toInt();
    result.socket = settings.value(QStringLiteral("Socket"), defaults.socket).toString().trimmed();
    result.name = settings.value(QStringLiteral("Name"), defaults.name).toString();
    result.user = settings.value(QStringLiteral("User"), defaults.user).toString();
    result.password = settings.value(QStringLiteral("Password"), defaults.password).toString();
    settings.endGroup();
    return result;
}

// Copies each field unchanged, so an empty server becomes an empty host.
ConnectionParams DatabaseSettings::connectionParams() const
{
    ConnectionParams params;
    params.host = server;
    params.port = port;
    params.socket = socket;
    params.database = name;
    params.user = user;
    params.password = password;
    return params;
}
