/*
 * Creates the plan tables in a test database, fills them with fixed rows and points a Connection
 * at that database. The constructor fills the tables before it copies the database's parameters
 * into the connection. Callers reach the data only through connection(), which stays owned by this
 * object.
 */
#pragma once

#include "connection.h"
#include "testdatabase.h"

// A database with the action plan tables as the plan report's queries read them, and a
// connection to it. Three plans: 1 with two activities, 2 with none, 3 with one.
class PlanDatabase {
public:
    PlanDatabase()
    {
        createTables();
        m_connection.setParams(m_db.params());
    }
    // The pointer is valid only while this PlanDatabase lives.
    Connection *connection() { return &m_connection; }

private:
    void createTables();

    TestDatabase m_db;
    Connection m_connection;
};

inline void PlanDatabase::createTables()
{
    TestDatabase &db = m_db;
    db.clear();
    db.exec("CREATE TABLE pda (idpda INT PRIMARY KEY, descricaopda VARCHAR(60), status VARCHAR(20),"
            " dtcadastro DATE) CHARACTER SET utf8mb4");
    // iditem is numbered by the database, so the item insert below names its columns and leaves
    // iditem out.
    db.exec("CREATE TABLE pdaitens (iditem INT AUTO_INCREMENT PRIMARY KEY, idpda INT,"
            " descricao VARCHAR(60), status VARCHAR(20), hrinicial TIME, dtinicial DATE,"
            " hrfinal TIME, dtfinal DATE) CHARACTER SET utf8mb4");
    db.exec(
        "INSERT INTO pda VALUES (1, 'Plano um', 'ABERTA', '2026-03-01'),"
        " (2, 'Plano dois', 'ABERTA', '2026-03-02'), (3, 'Plano três', 'ENCERRADA', '2026-03-03')");
    // Items are tied to their plan only by idpda. Plan 2 gets no rows here, which makes it the
    // plan without activities.
    db.exec(
        "INSERT INTO pdaitens (idpda, descricao, status, hrinicial, dtinicial, hrfinal, dtfinal)"
        " VALUES (1, 'Atividade 1a', 'ABERTA', '08:00:00', '2026-03-01', '09:30:00', '2026-03-01'),"
        " (1, 'Atividade 1b', 'ABERTA', '10:00:00', '2026-03-01', '11:00:00', '2026-03-01'),"
        " (3, 'Atividade 3a', 'ENCERRADA', '14:00:00', '2026-03-03', '15:00:00', '2026-03-03')");
}
