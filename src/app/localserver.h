#pragma once

#include "connection.h"
#include "filelock.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

struct DatabaseSettings;

// The private local server could not be started or may not be used as configured. The
// message is for the user, in Portuguese.
class LocalServerError : public std::runtime_error {
public:
    explicit LocalServerError(const QString &message);
    // The server did not start: the message names its log file and the reason.
    static LocalServerError startFailed(const QString &logFile, const QString &reason);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The application's private MariaDB server, used when the settings name no server.
//
// Everything lives in one folder (by default `$XDG_DATA_HOME/Ordivane`): the data folder
// `data/`, the Unix socket, the pid file, the log and two lock files. The folder is private
// to the OS user (0700, repaired at every start) and everything in it is made under a 0077
// umask, so another account on the machine cannot reach the socket or read the log. The
// server listens on the socket only, never on the network. Its superuser is the OS user,
// authenticated by the socket itself (no password); the application connects as its own
// database account, never as a superuser.
//
// Sharing between copies of the application: starts and stops of one folder are
// serialised by an exclusive lock on `ordivane.lock`, so only one copy at a time prepares
// the data folder or launches the server, and the others then find it answering. Every
// copy using the server holds a shared lock on `ordivane.copies` (its registration) until
// it ends; the kernel drops the registration of a copy that crashes. stopIfLastCopy()
// stops the server only when no other registration remains, so whichever copy ends last
// stops it, whether or not it started it.
//
// Whether the server runs is decided by its socket answering. The pid file is only a hint:
// a process is signalled only when /proc names it mariadbd with this folder's data folder.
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
    QString startLockPath() const;
    QString registrationPath() const;
    QString readerSecretPath() const;

    // Makes the server run and the configured database ready to use: refuses a `User`
    // that is the server's superuser, runs ensureRunning(), then creates the database
    // (utf8mb4) if it is missing and the configured user with the configured password (the
    // application's own account, created here earlier, takes the configured password;
    // any other existing account is refused, never altered), grants the user the database
    // and migrates the schema. Then makes the read-only account of ReaderAccount, with the
    // secret kept in readerSecretPath(), and grants it reading (refused like the user, and
    // also when it holds any right but reading). Answers the parameters the application
    // connects with: the configured user over the socket. Throws LocalServerError when the
    // server cannot be started or an account is refused, DatabaseError when setting up the
    // database fails; on failure this copy is no longer registered.
    ConnectionParams start(const DatabaseSettings &settings);

    // After start(): the read-only account's parameters, for reports.
    const ConnectionParams &readerParams() const { return m_readerParams; }
    // After start(): grants the read-only account reading of the tables the database has
    // now, for a caller that made tables since (a repair, a restore).
    void grantReading();

    // Makes the server run (initialising the data folder on the first start, launching
    // mariadbd unless it answers already, waiting until it answers) and registers this
    // copy, once. Throws LocalServerError.
    void ensureRunning();

    // Has `connection` bring the server back when one of its commands finds it gone: the
    // command still fails with its own error, and the next one finds the server running.
    // A connection to another server (its parameters name a host or another socket) is left
    // alone.
    void restartWhenLost(Connection &connection);

    // Whether a server answers on the socket.
    bool isRunning() const;
    // The PID in the pid file; 0 when there is none. A hint: see isServerProcess().
    qint64 serverPid() const;
    // Whether `pid` is a live mariadbd serving this folder's data folder.
    bool isServerProcess(qint64 pid) const;

    // To be called when the copy ends. Drops this copy's registration and, when no other
    // copy is registered, stops the server (only a process that is this folder's mariadbd)
    // and waits for it to end. Answers whether the server was stopped. Never throws.
    bool stopIfLastCopy();

private:
    ConnectionParams superuserParams() const;
    void refuseSuperuser(const QString &user) const;
    void prepareFolder() const;
    void initialiseDataDir();
    void launchServer();
    bool waitUntilAnswering(qint64 pid);
    void createDatabase(const DatabaseSettings &settings, const QString &readerPassword);
    QString readerSecret();
    void refuseForeignAccount(Connection &admin, const QString &user, bool readsOnly) const;
    bool stopServer();
    QString findProgram(const QString &name) const;
    [[noreturn]] void fail(const QString &reason) const;

    QString m_folder;
    QStringList m_programDirs;
    FileLock m_registration;
    ConnectionParams m_readerParams;
};
