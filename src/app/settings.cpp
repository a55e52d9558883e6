#include "settings.h"

#include <QSettings>

namespace {

const auto groupName = QStringLiteral("Database");
const int defaultPort = 3306;
const auto defaultName = QStringLiteral("ordivaneteste");
const auto defaultUser = QStringLiteral("ordivaneteste");
const auto defaultPassword = QStringLiteral("T8wnkd5@7319");

} // namespace

DatabaseSettings DatabaseSettings::load()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ordivane"),
                       QStringLiteral("Ordivane"));
    return load(settings);
}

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
