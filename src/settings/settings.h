#pragma once

#include "connection.h"

#include <QString>

class QSettings;

// Where the application's database is, as the user's settings file says: group
// `Database` of `$XDG_CONFIG_HOME/Ordivane/Ordivane.conf`. Read once at start-up; a key
// that is absent takes its default. An empty `server` means the private local server
// (see LocalServer).
//
// `password` is a secret: nothing may log it or show it.
struct DatabaseSettings {
    QString server;
    int port = 3306;
    QString socket;
    QString name;
    QString user;
    QString password;

    // `$XDG_CONFIG_HOME/Ordivane/Ordivane.conf`, an INI file.
    static QString filePath();
    // The user's settings file.
    static DatabaseSettings load();
    // The group `Database` of any settings object (tests use a file of their own).
    static DatabaseSettings load(QSettings &settings);
    // Another connection's group laid out as `Database` is; an absent key takes its value
    // from `defaults`.
    static DatabaseSettings load(QSettings &settings, const QString &group,
                                 const DatabaseSettings &defaults);

    bool usesLocalServer() const { return server.isEmpty(); }
    // Parameters for the configured server: TCP to `server`:`port`, or through `socket`
    // when it is given. For the local server, LocalServer::start() answers them instead.
    ConnectionParams connectionParams() const;
};
