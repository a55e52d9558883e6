#pragma once

#include "connection.h"

#include <optional>

// A transaction on a connection for the object's lifetime: begun by the constructor, made
// durable by commit(), rolled back when the object goes without it (an exception on the
// way). It is a unit of work: a connection lost inside it fails the remaining commands
// instead of running them on a fresh connection outside the transaction.
//
// Transactions nest: one made while another is open on the connection joins it, so that a
// write that keeps itself atomic can be part of a caller's larger one. Its commit() then
// does nothing, and its rollback is the outer one's (the outer transaction's owner sees
// the exception pass).
class Transaction {
public:
    explicit Transaction(Connection &connection); // throws DatabaseError
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // throws DatabaseError; then the transaction is rolled back by the destructor

private:
    Connection &m_connection;
    bool m_outermost;
    std::optional<UnitOfWork> m_unit;
    bool m_done = false;
};
