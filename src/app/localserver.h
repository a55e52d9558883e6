#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

struct DatabaseSettings;

// The private local server could not be started. The message is for the user, in
// Portuguese, and names the server's log file.
class LocalServerError : public std::runtime_error {
public:
    LocalServerError(const QString &logFile, const QString &reason);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The application's private MariaDB server, used when the settings name no server.
//
// Everything lives in one folder (by default `$XDG_DATA_HOME/Ordivane`): the data folder
// `data/`, the Unix socket, the pid file and the log. The server listens on the socket
// only, never on the network. Its superuser is the OS user running the application,
// authenticated by the socket itself (no password).
//
// Sharing between copies of the application: start() uses a server that is already
// running in the folder (another copy started it) instead of starting a second one, and
// stopIfLastClient() stops the server only when no other client of the application's
// database user is connected. So whichever copy ends last stops the server, whether or
// not it started it. A copy that starts while the last one is stopping the server may
// find it gone; starting again then brings it back.
class LocalServer {
public:
    // `programDirs`: where to look for mariadbd and mariadb-install-db; empty means
    // defaultProgramDirs().
    explicit LocalServer(const QString &folder, const QStringList &programDirs = {});

    // `$XDG_DATA_HOME/Ordivane`.
    static QString defaultFolder();
    // The PATH, then the system's sbin folders (Debian keeps mariadbd in /usr/sbin, which
    // an ordinary user's PATH lacks).
    static QStringList defaultProgramDirs();

    QString folder() const { return m_folder; }
    QString dataDir() const;
    QString socketPath() const;
    QString pidFilePath() const;
    QString logFilePath() const;

    // Makes the server run and the configured database ready to use: initialises the data
    // folder on the first start, starts mariadbd unless it already runs here and waits
    // until it answers; then creates the database (utf8mb4) if it is missing and the
    // configured user with the configured password (a user there already takes the
    // configured password), grants the user the database and
    // migrates the schema. Answers the parameters the application connects with: the
    // configured user over the socket. Throws LocalServerError when the server cannot be
    // started, DatabaseError when setting up the database fails.
    ConnectionParams start(const DatabaseSettings &settings);

    // Whether a server answers on the socket.
    bool isRunning() const;
    // The PID in the pid file; 0 when there is none.
    qint64 serverPid() const;

    // To be called when the application ends, after start() succeeded. Stops the server
    // by its PID and waits for it to end, unless another client of the configured
    // database user is still connected; `ours`, the application's own connection, does
    // not count. Pass it still open: a connection closed just before may be listed by the
    // server for a moment yet, and would keep the server running. Answers whether the
    // server was stopped. Never throws.
    bool stopIfLastClient(Connection *ours = nullptr);

private:
    ConnectionParams superuserParams() const;
    void initialiseDataDir();
    void launchServer();
    void waitUntilAnswering(qint64 pid);
    void createDatabase(const DatabaseSettings &settings);
    QString findProgram(const QString &name) const;
    [[noreturn]] void fail(const QString &reason) const;

    QString m_folder;
    QStringList m_programDirs;
    QString m_user; // the configured database user, once start() succeeded
};
