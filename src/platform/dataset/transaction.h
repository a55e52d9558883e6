#pragma once

#include "connection.h"

// A transaction on a connection for the object's lifetime: begun by the constructor, made
// durable by commit(), rolled back when the object goes without it (an exception on the
// way). It is a unit of work: a connection lost inside it fails the remaining commands
// instead of running them on a fresh connection outside the transaction.
class Transaction {
public:
    explicit Transaction(Connection &connection); // throws DatabaseError
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // throws DatabaseError; then the transaction is rolled back by the destructor

private:
    Connection &m_connection;
    UnitOfWork m_unit;
    bool m_done = false;
};
