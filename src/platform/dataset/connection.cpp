/*
 * Wraps one MySQL client connection that each command opens on demand and that is dropped when the
 * server is found gone, so the next command reconnects. Every command goes through run, which
 * refuses writes on a read-only connection and never reconnects inside a unit of work. Outside a
 * unit of work, a read is repeated once after reconnecting, but a write never is. UnitOfWork
 * counts nested spans, and a close inside them marks the unit lost until the outermost span ends.
 */
#include "connection.h"

#include "busycursor.h"
#include "databaseerror.h"
#include "sqltext.h"

#include <errmsg.h>

namespace {

bool isConnectionLost(unsigned code)
{
    // Both codes mean an open session broke, so the session must be closed and opened again.
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST;
}

bool isServerUnreachable(unsigned code)
{
    return code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR;
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent)
{
}

Connection::~Connection()
{
    close();
}

void Connection::setParams(const ConnectionParams &params)
{
    close();
    m_params = params;
}

void Connection::setServerLostHandler(std::function<void()> handler)
{
    m_serverLostHandler = std::move(handler);
}

void Connection::reportServerLost()
{
    // A command run by the handler that loses the server again would re-enter here; the flag makes
    // that call a no-op.
    if (!m_serverLostHandler || m_inServerLostHandler)
        return;
    m_inServerLostHandler = true;
    try {
        m_serverLostHandler();
    } catch (...) {
        // The command's own error is the one to report.
    }
    m_inServerLostHandler = false;
}

void Connection::open()
{
    if (m_mysql)
        return;
    BusyCursor busy;
    MYSQL *mysql = mysql_init(nullptr);
    if (!mysql)
        throw DatabaseError(QStringLiteral("Out of memory for a new connection"));
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &m_params.connectTimeoutSeconds);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &m_params.readTimeoutSeconds);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &m_params.writeTimeoutSeconds);
    // Automatic reconnect stays off because a silent reconnect would drop session state and any
    // open transaction unnoticed. Reconnection is done here, where units of work can be marked
    // lost.
    my_bool reconnect = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
    // The client library would otherwise send any file the server asks for by name.
    unsigned localInfile = 0;
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    if (m_params.readOnly)
        mysql_options(mysql, MYSQL_INIT_COMMAND, "SET SESSION TRANSACTION READ ONLY");

    const QByteArray host = m_params.host.toUtf8();
    const QByteArray user = m_params.user.toUtf8();
    const QByteArray password = m_params.password.toUtf8();
    const QByteArray database = m_params.database.toUtf8();
    const QByteArray socket = m_params.socket.toUtf8();
    // CLIENT_FOUND_ROWS: an update reports the rows it matched, so that an update of a
    // row that another user deleted can be told from one that changed nothing.
    if (!mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            password.isEmpty() ? nullptr : password.constData(),
                            database.isEmpty() ? nullptr : database.constData(),
                            unsigned(m_params.port),
                            socket.isEmpty() ? nullptr : socket.constData(), CLIENT_FOUND_ROWS)) {
        const DatabaseError error(QString::fromUtf8(mysql_error(mysql)), mysql_errno(mysql));
        mysql_close(mysql);
        if (isServerUnreachable(error.serverCode()) || isConnectionLost(error.serverCode()))
            reportServerLost();
        throw error;
    }
    m_mysql = mysql;
    emit opened();
}

void Connection::close()
{
    if (!m_mysql)
        return;
    mysql_close(m_mysql);
    m_mysql = nullptr;
    // Closing inside a unit of work loses its transaction or locks on the server, so later
    // commands in that unit are refused rather than run on a fresh session.
    if (inUnitOfWork())
        m_unitLost = true;
    emit closed();
}

void Connection::fail()
{
    const DatabaseError error(QString::fromUtf8(mysql_error(m_mysql)), mysql_errno(m_mysql));
    // Only a lost connection is dropped; other errors, such as bad SQL, leave the session open.
    if (isConnectionLost(error.serverCode())) {
        close(); // the next command connects afresh
        reportServerLost();
    }
    throw error;
}

void Connection::reconnectIfLost()
{
    if (m_mysql && mysql_ping(m_mysql) != 0) {
        // A ping that fails for another reason is thrown as it is; a lost session is dropped and
        // reopened below.
        if (!isConnectionLost(mysql_errno(m_mysql)))
            fail();
        close();
    }
    open();
}

void Connection::run(const QByteArray &sql, Repeat repeat)
{
    if (m_params.readOnly) {
        const QString text = QString::fromUtf8(sql);
        if (!SqlText::isRead(text))
            throw DatabaseError(
                QStringLiteral("This connection only reads: a statement beginning with \"%1\" "
                               "is refused")
                    .arg(SqlText::firstKeyword(text)));
    }
    if (inUnitOfWork()) {
        if (m_unitLost)
            throw DatabaseError(
                QStringLiteral("The connection to the server was lost in the middle of a "
                               "transaction or lock; the unit of work was abandoned"),
                CR_SERVER_LOST);
        // Inside a unit of work there is no reconnect or repeat, because a fresh session would not
        // hold the transaction.
        if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
            fail();
        return;
    }
    // A write is checked with a ping first, because repeating it after a failure could apply it
    // twice. A read skips the ping and is instead repeated once on a lost connection.
    if (repeat == Repeat::Never)
        reconnectIfLost();
    else
        open();
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) == 0)
        return;
    if (repeat == Repeat::Safe && isConnectionLost(mysql_errno(m_mysql))) {
        close();
        open();
        if (mysql_real_query(m_mysql, sql.constData(), sql.size()) == 0)
            return;
    }
    fail();
}

quint64 Connection::execute(const QByteArray &sql)
{
    BusyCursor busy;
    run(sql, Repeat::Never);
    // A statement that returns rows is tolerated and its rows are freed. A null result with a
    // nonzero field count means reading the rows failed.
    if (MYSQL_RES *result = mysql_store_result(m_mysql))
        mysql_free_result(result); // a statement that returned rows after all
    else if (mysql_field_count(m_mysql) != 0)
        fail();
    return mysql_affected_rows(m_mysql);
}

std::unique_ptr<ResultSet> Connection::query(const QByteArray &sql)
{
    BusyCursor busy;
    run(sql, Repeat::Safe);
    MYSQL_RES *result = mysql_store_result(m_mysql);
    if (!result) {
        if (mysql_field_count(m_mysql) != 0)
            fail();
        throw DatabaseError(QStringLiteral("The statement returned no result set"));
    }
    return std::make_unique<ResultSet>(result);
}

void Connection::reportWrite(const RowChange &change) const
{
    if (m_writeObserver)
        m_writeObserver(change);
}

quint64 Connection::lastInsertId() const
{
    return m_mysql ? mysql_insert_id(m_mysql) : 0;
}

QByteArray Connection::quote(QByteArrayView utf8Text)
{
    open();
    // Escaping at most doubles each byte, and two bytes are added for the quotes. For example,
    // it's (4 bytes) gets a 10-byte buffer, escapes to 5 bytes, and is truncated to 7: 'it\'s'.
    QByteArray literal(utf8Text.size() * 2 + 2, Qt::Uninitialized);
    literal[0] = '\'';
    const unsigned long length = mysql_real_escape_string(
        m_mysql, literal.data() + 1, utf8Text.data(), static_cast<unsigned long>(utf8Text.size()));
    literal[qsizetype(length) + 1] = '\'';
    literal.truncate(qsizetype(length) + 2);
    return literal;
}

QByteArray Connection::quoteIdentifier(QByteArrayView name)
{
    QByteArray quoted = name.toByteArray();
    // Backticks are doubled, so a`b becomes `a``b`.
    quoted.replace('`', "``");
    return '`' + quoted + '`';
}

UnitOfWork::UnitOfWork(Connection &connection)
    : m_connection(connection)
{
    connection.open();
    ++connection.m_unitsOfWork;
}

UnitOfWork::~UnitOfWork()
{
    // The lost mark is cleared only when the outermost unit ends, so commands after that may
    // reconnect.
    if (--m_connection.m_unitsOfWork == 0)
        m_connection.m_unitLost = false;
}
