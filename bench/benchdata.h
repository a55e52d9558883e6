#pragma once

#include "benchserver.h"
#include "connection.h"

#include <QSqlDatabase>
#include <QString>
#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Data for the benchmarks, on the throwaway server of benchserver.h.

// How many rows fillRequests() makes.
struct RequestVolume {
    int requests = 100'000;
    int clients = 1'000;
    int technicians = 100;
    int products = 200;
};

// Brings the connection's database to the current schema, empties its tables and fills
// clients, technicians, products and requests. Every request refers to an existing client,
// technician and product, and the statuses cycle through the request words and
// "EM ANDAMENTO". Rows are made by the server from its sequence tables, in a few statements.
void fillRequests(Connection &connection, const RequestVolume &volume = {});

// The baseline's connection: Qt's QMYSQL driver on the same database, opened once and
// shared by the runs. Invalid (not open) when it cannot connect; lastError() says why.
QSqlDatabase qtDatabase(const ConnectionParams &params);

// Shows the runs as usual and keeps each benchmark's wall and CPU time per iteration (the
// median of its repetitions when it is repeated), so that a program can print the ratios it
// is about.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // Prints "title: W wall, C CPU (goal ...)" for the times of `over` divided by those of
    // `under` (benchmark names as reported, "name/arg" for a benchmark with an argument).
    void printRatio(const char *title, const std::string &over, const std::string &under,
                    const char *goal) const;

private:
    std::map<std::string, double> m_wall;
    std::map<std::string, double> m_cpu;
};
