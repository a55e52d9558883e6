#pragma once

#include "resultset.h"
#include "rowchange.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct ConnectionParams {
    QString host; // empty: the local server through `socket`
    int port = 3306;
    QString socket; // a Unix socket path; used when host is empty, or given with it
    QString database;
    QString user;
    QString password;
    // A server that does not answer ends in an error instead of a frozen window: a connect
    // within seconds, a read or a write within minutes (well above the longest report
    // query). A read is repeated once on a fresh connection, so it may wait twice as long.
    unsigned connectTimeoutSeconds = 10;
    unsigned readTimeoutSeconds = 300;
    unsigned writeTimeoutSeconds = 300;
    // A connection that only reads: its session is read-only (set again at every connect),
    // and a statement that is not a read (SqlText::isRead) is refused before it is sent.
    bool readOnly = false;
};

// One MariaDB/MySQL connection through the client library, in utf8mb4 and auto-commit, one
// statement at a time. It never sends a local file to the server (LOAD DATA LOCAL INFILE is
// refused by the client library).
//
// It connects on demand: every command connects first when needed, so a failed connect
// is reported by the command that needed it and the next command tries again. A lost
// connection (the server restarted) is re-established by the next command: reads are
// repeated once on a fresh connection, and before a write the connection is checked, so
// a write is never sent twice. Every command shows the busy cursor while it runs.
//
// Reconnecting happens only between units of work (see UnitOfWork): inside one, a lost
// connection fails every command until the unit ends, because a fresh connection would
// run the rest outside the transaction or without the lock.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setParams(const ConnectionParams &params);
    const ConnectionParams &params() const { return m_params; }

    // Called when a command finds the server unreachable (a refused connect) or the
    // connection lost, before the command's own error is thrown. An owner that runs the
    // server itself uses it to start the server again, so that the next command finds it;
    // the failed command still fails. Not called again while the handler runs.
    void setServerLostHandler(std::function<void()> handler);

    void open(); // throws DatabaseError
    void close();
    bool isOpen() const { return m_mysql != nullptr; }

    // Runs a statement that returns no rows; answers the number of rows it matched.
    quint64 execute(const QByteArray &sql);
    // Runs a statement that returns rows and keeps the whole result on the client.
    std::unique_ptr<ResultSet> query(const QByteArray &sql);
    // The auto-increment key the last insert of this connection assigned.
    quint64 lastInsertId() const;

    // `text` as an SQL string literal, escaped by the client library for the
    // connection's character set. Connects when needed.
    QByteArray quote(QByteArrayView utf8Text);
    QByteArray quote(const QString &text) { return quote(QByteArrayView(text.toUtf8())); }
    // `name` as a quoted identifier.
    static QByteArray quoteIdentifier(QByteArrayView name);

    // True while a UnitOfWork is open on this connection.
    bool inUnitOfWork() const { return m_unitsOfWork > 0; }
    // True while a Transaction is open on this connection.
    bool inTransaction() const { return m_transactions > 0; }

    // Told of every row a dataset writes on this connection, inside the write's transaction
    // and before it commits: an observer that throws undoes the write. An owner that keeps a
    // history of changes records them here, so that a change and its record are one.
    using WriteObserver = std::function<void(const RowChange &)>;
    void setWriteObserver(WriteObserver observer) { m_writeObserver = std::move(observer); }
    // Tells the observer, if there is one, of `change`; for statements written by hand.
    void reportWrite(const RowChange &change) const;

signals:
    void opened();
    void closed();

private:
    friend class UnitOfWork;
    friend class Transaction;
    enum class Repeat { Safe, Never };
    void run(const QByteArray &sql, Repeat repeat);
    void reconnectIfLost();
    [[noreturn]] void fail();
    void reportServerLost();

    ConnectionParams m_params;
    MYSQL *m_mysql = nullptr;
    std::function<void()> m_serverLostHandler;
    bool m_inServerLostHandler = false;
    WriteObserver m_writeObserver;
    int m_unitsOfWork = 0;
    int m_transactions = 0;
    bool m_unitLost = false; // the connection closed while a unit of work was open
};

// Marks a unit of work on a connection for its lifetime: a transaction, or a named lock the
// session holds. Create it right after the statement that begins the unit (START
// TRANSACTION, GET_LOCK), which may still reconnect; from then on until the guard goes, a
// command that finds the connection lost fails, and so does every later command of the
// unit. Units nest; the connection reconnects again once the outermost one ends.
class UnitOfWork {
public:
    explicit UnitOfWork(Connection &connection);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

private:
    Connection &m_connection;
};
