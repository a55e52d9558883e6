/*
 * Reads the database connection settings from an INI file in the user's generic configuration
 * folder and turns them into connection parameters. load() opens that file and hands it to
 * load(QSettings&), which reads the Database group and falls back to a built-in value for every
 * key except Server and Socket. connectionParams() copies the result field by field.
 */
#include "settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

const auto groupName = QStringLiteral("Database");
const int defaultPort = 3306;
const auto defaultName = QStringLiteral("ordivaneteste");
const auto defaultUser = QStringLiteral("ordivaneteste");
const auto defaultPassword = QStringLiteral("T8wnkd5@7319");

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

// Server and Socket are trimmed, and the other values are taken as written. A Port that is not a
// number gives 0, while a missing Port gives 3306.
DatabaseSettings DatabaseSettings::load(QSettings &settings)
{
    settings.beginGroup(groupName);
    DatabaseSettings result;
    result.server = settings.value(QStringLiteral("Server")).toString().trimmed();
    result.port = settings.value(QStringLiteral("Port"), defaultPort).toInt();
    result.socket = settings.value(QStringLiteral("Socket")).toString().trimmed();
    result.name = settings.value(QStringLiteral("Name"), defaultName).toString();
    result.user = settings.value(QStringLiteral("User"), defaultUser).toString();
    result.password = settings.value(QStringLiteral("Password"), defaultPassword).toString();
    // endGroup leaves the caller's QSettings at the group it had before the call.
    settings.endGroup();
    return result;
}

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
