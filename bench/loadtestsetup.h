#pragma once

#include <QString>

class Connection;

// The database the load test starts from, made by the parent before any workstation runs.
// The rows are written by hand, like the other benchmarks' data: they are no change a
// user made, so the history starts empty and holds only what the workstations do.
namespace LoadTestSetup {

constexpr int technicians = 5;
constexpr int products = 5;
constexpr int clients = 20;
constexpr int requests = 8; // open, without a solution
constexpr int tasks = 4;    // open, each with its own open activities
constexpr int activitiesPerTask = 2;
// The rows every workstation edits or closes first, keys 1 to hotRows of the clients, the
// requests and the tasks, so that edits collide on purpose.
constexpr int hotRows = 4;

// The user (one per workstation, numbered from 1) and the workstation's name.
QString userName(int workstation);
QString stationName(int workstation);

// Brings the connection's empty database to the current schema and fills it, with one user
// of type "USUARIO" per workstation (key = the workstation's number; no password: nobody
// logs in with it through the login window).
void fill(Connection &connection, int workstations);

} // namespace LoadTestSetup
