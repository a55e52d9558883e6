#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class TestDatabase;

// Runs the built programs (ordivane-admin, ordivane) as a user would, with their own
// settings and data folders.
struct AdminTool {
    struct Result {
        int exitCode = -1; // -1: the program crashed or hung
        QString output;    // standard output
        QString errors;    // standard error
    };

    // The programs read `configHome`/Ordivane/Ordivane.conf and keep the local server
    // under `dataHome`/Ordivane.
    AdminTool(const QString &configHome, const QString &dataHome);

    // Runs ordivane-admin with `input` on its standard input (then closed) and waits.
    Result run(const QStringList &arguments, const QByteArray &input = {}) const;
    // Starts `program` (a file of the build's bin folder) without waiting; its standard
    // input is closed.
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &arguments,
                                    const QByteArray &input = {}) const;
    // The environment the programs run in: the system's, with the two folders (and
    // `programsFirst` at the head of the PATH, `temporaryFolder` as TMPDIR).
    QProcessEnvironment environment() const;
    // Waits for a program start() started.
    static Result finish(QProcess &process);
    // Writes the group `Database` of the settings file.
    void writeDatabaseSettings(const QVariantMap &values) const;
    // Writes the group `Database` for the fixture's server and the database of `db`, as
    // `user`, as on a workstation that shares a server.
    void configureServer(const TestDatabase &db, const QString &user,
                         const QString &password) const;

    // An account with every privilege on the database of `db`, as the administrator of a
    // shared server gives a workstation.
    static void createAccount(TestDatabase &db, const QString &user, const QString &password);
    static void dropAccount(TestDatabase &db, const QString &user);

    QString configHome;
    QString dataHome;
    // When set, a folder searched for programs before the PATH: stand-ins for the system's.
    QString programsFirst;
    // When set, the programs' folder for temporary files (TMPDIR).
    QString temporaryFolder;
};
