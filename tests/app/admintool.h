#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Runs the built ordivane-admin as a user would, with its own settings and data folders.
struct AdminTool {
    struct Result {
        int exitCode = -1;
        QString output; // standard output
        QString errors; // standard error
    };

    // The tool reads `configHome`/Ordivane/Ordivane.conf and keeps the local server under
    // `dataHome`/Ordivane.
    AdminTool(const QString &configHome, const QString &dataHome);

    Result run(const QStringList &arguments) const;
    // Writes the group `Database` of the settings file.
    void writeDatabaseSettings(const QVariantMap &values) const;

    QString configHome;
    QString dataHome;
};
