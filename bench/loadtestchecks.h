#pragma once

#include "loadtestjournal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class Connection;

// The rows of the tables the workstations write, as the server has them, each value as the
// server's text: table → key → column → value (nullopt: NULL). The key, the first column, is
// not among the row's values.
using RowValues = std::map<QByteArray, std::optional<QByteArray>>;
using TableRows = std::map<QByteArray, RowValues>;
using DatabaseRows = std::map<QByteArray, TableRows>;
DatabaseRows readWrittenTables(Connection &connection);

// What a team needs of a run, checked against the database when every workstation has
// ended: the rows before the run, the rows and the history of changes after it, and each
// workstation's journal.
class LoadTestChecks {
public:
    struct Result {
        QString name;
        QString summary; // what was checked, in numbers
        QStringList faults;
        bool passed() const { return faults.isEmpty(); }
    };

    LoadTestChecks(Connection &connection, DatabaseRows before, std::vector<Journal> journals);

    // For every column of every row, the history's changes chain: each starts from the value
    // the one before left (the first from the value before the run), and the server holds
    // the last one. A write over another workstation's change without a conflict error
    // breaks the chain.
    Result noUpdateLost() const;
    // Every activity has the task it was added for, or is still waiting, unattached, as its
    // workstation's, for the next task that workstation saves.
    Result activitiesUnderTheirTask() const;
    // Every row was closed at most once, by the workstation whose journal says it stored
    // the closing; a closing refused as already closed met a row closed by another; a closed
    // task has only closed activities.
    Result closingsStoredOnceOrRefused() const;
    // The history's records by each workstation's user are, in order, the writes its journal
    // says it stored (table, key, action, columns and values), from its workstation; no
    // record is anyone else's.
    Result historyComplete() const;

private:
    struct ColumnChange {
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    struct HistoryRecord {
        qint64 id = 0;
        std::optional<int> idusuario;
        QString usuario;
        QString station;
        QString table;
        QString key;
        QString action;
        std::map<QString, ColumnChange> columns;
    };

    static bool recordsWrite(const HistoryRecord &record, const StoredWrite &write);
    // How many times the history closed each row of `table` (status to "ENCERRADA").
    std::map<int, int> closingsInHistory(const QString &table) const;
    const RowValues *finalRow(const QString &table, int key) const;

    DatabaseRows m_before;
    DatabaseRows m_after;
    std::vector<HistoryRecord> m_history;
    std::map<int, QString> m_unattachedOwner; // activity → workstation, from atividadependente
    std::vector<Journal> m_journals;
};
