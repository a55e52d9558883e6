/*
 * Checks a finished load-test run against the database. The constructor reads the written tables
 * after the run, the change history (records joined with their column changes) and the activities
 * waiting unattached, and keeps them beside the pre-run rows and each workstation's journal. Each
 * public check works only from this stored state, so the checks can run in any order and any
 * number of times. Every check collects its faults in a Faults object and returns a Result with a
 * name, a summary in numbers and the listed faults; an empty list means it passed.
 */
#include "loadtestchecks.h"

#include "changehistory.h"
#include "connection.h"
#include "encerramento.h"

#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// These are the tables readWrittenTables reads. The checks look these names up in m_before and
// m_after with at(), so a before snapshot must hold each of them, as one read by readWrittenTables
// does.
const QByteArrayList writtenTables{"solicitacoes", "cliente", "pda", "pdaitens"};
// Faults listed per check; the rest are counted.
constexpr int faultsListed = 10;

// A SQL NULL becomes nullopt, so it stays distinct from an empty string in every comparison.
std::optional<QByteArray> valueOf(const RawValue &raw)
{
    return raw.isNull ? std::nullopt : std::optional(raw.view().toByteArray());
}

// Quotes a value for fault messages, so a NULL and the text 'NULL' read differently.
QString shown(const std::optional<QByteArray> &value)
{
    return value ? u"'%1'"_s.arg(QString::fromUtf8(*value)) : u"NULL"_s;
}

// Collects a check's faults: the first few in words, all of them counted.
class Faults {
public:
    // Counts every fault but keeps the text of only the first faultsListed. With 13 faults, 10 are
    // kept and list() adds "... and 3 more".
    void add(const QString &fault)
    {
        if (m_count++ < faultsListed)
            m_listed.append(fault);
    }
    QStringList list() const
    {
        QStringList all = m_listed;
        if (m_count > faultsListed)
            all.append(u"... and %1 more"_s.arg(m_count - faultsListed));
        return all;
    }

private:
    QStringList m_listed;
    int m_count = 0;
};

} // namespace

// Maps each row by its first column's text, whatever that column is called; every other column
// goes in by name, NULL as nullopt. A table with no rows still gets an empty entry, so later at()
// lookups of the table succeed.
DatabaseRows readWrittenTables(Connection &connection)
{
    DatabaseRows database;
    for (const QByteArray &table : writtenTables) {
        TableRows &rows = database[table];
        const auto result = connection.query("SELECT * FROM " + table);
        for (int row = 0; row < result->rowCount(); ++row) {
            RowValues &values = rows[result->value(row, 0).view().toByteArray()];
            for (int column = 1; column < result->columnCount(); ++column)
                values[result->column(column).name] = valueOf(result->value(row, column));
        }
    }
    return database;
}

LoadTestChecks::LoadTestChecks(Connection &connection, DatabaseRows before,
                               std::vector<Journal> journals)
    : m_before(std::move(before))
    , m_after(readWrittenTables(connection))
    , m_journals(std::move(journals))
{
    // The LEFT JOIN yields one row per changed column, or a single row with NULL column fields for
    // a record with no column changes. Ordering by idhistorico keeps each record's rows together,
    // so the loop can start a new record whenever the id changes.
    const auto history = connection.query(
        "SELECT h.idhistorico, h.idusuario, h.usuario, h.estacao, h.tabela, h.chave, h.acao,"
        " c.coluna, c.antes, c.depois"
        " FROM historico h LEFT JOIN historicocampo c ON c.idhistorico = h.idhistorico"
        " ORDER BY h.idhistorico, c.coluna");
    for (int row = 0; row < history->rowCount(); ++row) {
        const auto text = [&](int column) {
            return QString::fromUtf8(history->value(row, column).view());
        };
        const qint64 id = history->value(row, 0).view().toLongLong();
        // A new id starts a record from its first row; later rows of the same id only add columns.
        // For example, rows (7, status) and (7, texto) make one record 7 with two columns.
        if (m_history.empty() || m_history.back().id != id) {
            const RawValue user = history->value(row, 1);
            m_history.push_back({id,
                                 user.isNull ? std::nullopt : std::optional(user.view().toInt()),
                                 text(2),
                                 text(3),
                                 text(4),
                                 text(5),
                                 text(6),
                                 {}});
        }
        // This is skipped when the record came with no column changes, which leaves its columns
        // empty.
        if (!history->value(row, 7).isNull)
            m_history.back().columns[text(7)] = {valueOf(history->value(row, 8)),
                                                 valueOf(history->value(row, 9))};
    }
    // Activities listed here wait unattached. Their workstation is kept so
    // activitiesUnderTheirTask can compare it with the journal that left them so.
    const auto unattached = connection.query("SELECT idpdaitens, estacao FROM atividadependente");
    for (int row = 0; row < unattached->rowCount(); ++row)
        m_unattachedOwner[unattached->value(row, 0).view().toInt()] =
            QString::fromUtf8(unattached->value(row, 1).view());
}

// Replays the history in id order, tracking in last the value each column was left with, then
// compares the server's final rows against it.
LoadTestChecks::Result LoadTestChecks::noUpdateLost() const
{
    Faults faults;
    using ColumnId = std::tuple<QByteArray, QByteArray, QByteArray>; // table, key, column
    std::map<ColumnId, std::optional<QByteArray>> last;
    // These are the rows the history inserted. A change to a row is accepted only if the row was
    // there before the run or is in here.
    std::set<std::pair<QByteArray, QByteArray>> inserted;
    const QString insert = ChangeHistory::actionName(RowChange::Action::Insert);
    int changes = 0;
    for (const HistoryRecord &record : m_history) {
        const QByteArray table = record.table.toUtf8();
        const QByteArray key = record.key.toUtf8();
        const bool inserting = record.action == insert;
        // The row is added before its columns are walked, so an insert record's own columns count
        // as changes to an inserted row.
        if (inserting)
            inserted.insert({table, key});
        const RowValues *before = nullptr;
        if (const auto rows = m_before.find(table); rows != m_before.end())
            if (const auto row = rows->second.find(key); row != rows->second.end())
                before = &row->second;
        for (const auto &[name, change] : record.columns) {
            ++changes;
            const QByteArray column = name.toUtf8();
            const ColumnId id{table, key, column};
            std::optional<QByteArray> expected;
            // The expected before value is the last recorded after value for this column, else the
            // pre-run value, else NULL for a column first set by an insert. For example, the
            // pre-run value is 'A', record 5 changes it from 'A' to 'B', then record 7 says 'A' to
            // 'C'. Record 7's before 'A' differs from the expected 'B', so an update was lost.
            if (const auto previous = last.find(id); previous != last.end())
                expected = previous->second;
            else if (before && before->contains(column))
                expected = before->at(column);
            else if (!inserted.contains({table, key}))
                faults.add(u"%1 %2: record %3 changes a row that was neither there nor inserted"_s
                               .arg(record.table, record.key)
                               .arg(record.id));
            if (change.before != expected)
                faults.add(u"%1 %2 %3: record %4 (%5) changed %6, but the value was %7"_s
                               .arg(record.table, record.key, name)
                               .arg(record.id)
                               .arg(record.usuario, shown(change.before), shown(expected)));
            // The chain continues from this record's after value even when the record faulted, so
            // one lost update is reported once, not again at each later change.
            last[id] = change.after;
        }
    }

    int values = 0;
    // In this second pass, each final value must equal the column's last recorded value. When no
    // record touched the column, it must equal the pre-run value, or be NULL for a column of an
    // inserted row that no record set.
    for (const auto &[table, rows] : m_after) {
        // at() throws for a table missing from the pre-run snapshot.
        const TableRows &rowsBefore = m_before.at(table);
        for (const auto &[key, row] : rows) {
            const auto before = rowsBefore.find(key);
            const bool existed = before != rowsBefore.end();
            if (!existed && !inserted.contains({table, key}))
                faults.add(u"%1 %2: a row no record inserted"_s.arg(QString::fromUtf8(table),
                                                                    QString::fromUtf8(key)));
            for (const auto &[column, value] : row) {
                ++values;
                std::optional<QByteArray> expected;
                if (const auto recorded = last.find({table, key, column}); recorded != last.end())
                    expected = recorded->second;
                else if (existed)
                    expected = before->second.at(column);
                if (value != expected)
                    faults.add(
                        u"%1 %2 %3: the server holds %4, the history's last value is %5"_s.arg(
                            QString::fromUtf8(table), QString::fromUtf8(key),
                            QString::fromUtf8(column), shown(value), shown(expected)));
            }
        }
        // A deleted row counts as a fault whatever the history says; this check accepts no
        // deletion.
        for (const auto &[key, row] : rowsBefore)
            if (!rows.contains(key))
                faults.add(u"%1 %2: the row is gone"_s.arg(QString::fromUtf8(table),
                                                           QString::fromUtf8(key)));
    }
    // last.size() counts the distinct (table, key, column) triples the history touched.
    return {u"no update lost without a conflict error"_s,
            u"%1 recorded changes of %2 columns chain from the value before; the server's %3 "
            "values are the last recorded"_s.arg(changes)
                .arg(last.size())
                .arg(values),
            faults.list()};
}

// Builds, for every activity, the task it should end under, from the pre-run rows and the
// journals, then checks the final pdaitens rows against it.
LoadTestChecks::Result LoadTestChecks::activitiesUnderTheirTask() const
{
    Faults faults;
    std::map<QByteArray, QByteArray> taskOf; // activity → the task it was added for, 0: none yet
    std::map<QByteArray, QString> waitingAt; // unattached activity → its workstation
    // Registers an activity's expected task. An activity already registered, from the pre-run rows
    // or an earlier journal entry, is a fault and keeps its first task.
    const auto expect = [&](int activity, int task) {
        const auto [it, added] =
            taskOf.try_emplace(QByteArray::number(activity), QByteArray::number(task));
        if (!added)
            faults.add(u"activity %1 is in two journals"_s.arg(activity));
        return it;
    };
    // A pre-run activity's expected task is its pre-run idpda; a NULL idpda is kept as an empty
    // byte array.
    for (const auto &[key, row] : m_before.at("pdaitens"))
        taskOf[key] = row.at("idpda").value_or(QByteArray());
    int tasks = 0;
    for (const Journal &journal : m_journals) {
        for (const SavedTask &task : journal.tasks) {
            ++tasks;
            for (const int activity : task.activities)
                expect(activity, task.idpda);
        }
        // Unattached activities are expected with idpda 0, and listed in atividadependente under
        // this journal's station.
        for (const int activity : journal.unattached) {
            expect(activity, 0);
            waitingAt[QByteArray::number(activity)] = journal.station;
        }
    }
    const TableRows &activities = m_after.at("pdaitens");
    for (const auto &[key, row] : activities) {
        const QString activity = QString::fromUtf8(key);
        const auto expected = taskOf.find(key);
        // An activity neither present before the run nor in any journal is reported and not
        // checked further.
        if (expected == taskOf.end()) {
            faults.add(u"activity %1 was added by no workstation"_s.arg(activity));
            continue;
        }
        const std::optional<QByteArray> &task = row.at("idpda");
        if (task != expected->second)
            faults.add(u"activity %1 is under task %2, but was added for task %3"_s.arg(
                activity, shown(task), QString::fromUtf8(expected->second)));
        // Only activities a journal left unattached must appear in atividadependente, owned by
        // that journal's station; a missing entry and a different station are both faults.
        if (const auto station = waitingAt.find(key); station != waitingAt.end()) {
            const auto owner = m_unattachedOwner.find(key.toInt());
            if (owner == m_unattachedOwner.end() || owner->second != station->second)
                faults.add(u"activity %1 waits unattached, but not as %2's"_s.arg(activity,
                                                                                  station->second));
        }
    }
    // Every expected activity must still exist at the end, the pre-run ones included.
    for (const auto &[key, task] : taskOf)
        if (!activities.contains(key))
            faults.add(u"activity %1 is gone"_s.arg(QString::fromUtf8(key)));
    return {u"every activity under the task it was added for"_s,
            u"%1 activities, %2 tasks saved with theirs, %3 waiting unattached for their "
            "workstation's next task"_s.arg(activities.size())
                .arg(tasks)
                .arg(waitingAt.size()),
            faults.list()};
}

// A record whose before status already equals statusEncerrada is not counted as a closing. Keys
// are parsed as integers.
std::map<int, int> LoadTestChecks::closingsInHistory(const QString &table) const
{
    std::map<int, int> closings;
    for (const HistoryRecord &record : m_history) {
        if (record.table != table)
            continue;
        const auto status = record.columns.find(u"status"_s);
        if (status != record.columns.end() && status->second.after == statusEncerrada.toUtf8() &&
            status->second.before != status->second.after)
            ++closings[record.key.toInt()];
    }
    return closings;
}

// Returns nullptr when the row is gone. The table must be one readWrittenTables read, or at()
// throws.
const RowValues *LoadTestChecks::finalRow(const QString &table, int key) const
{
    const TableRows &rows = m_after.at(table.toUtf8());
    const auto row = rows.find(QByteArray::number(key));
    return row == rows.end() ? nullptr : &row->second;
}

// For each table, matches the closings the history holds against those the journals say they
// stored, then checks closed tasks over the final pdaitens rows.
LoadTestChecks::Result LoadTestChecks::closingsStoredOnceOrRefused() const
{
    Faults faults;
    const QByteArray closed = statusEncerrada.toUtf8();
    using Outcome = ClosingAttempt::Outcome;
    std::map<Outcome, int> outcomes;
    int closedAgain = 0;
    QStringList closedPerTable;
    for (const QString &table : {u"solicitacoes"_s, u"pda"_s, u"pdaitens"_s}) {
        const std::map<int, int> inHistory = closingsInHistory(table);
        std::map<int, int> storedByJournals;
        for (const Journal &journal : m_journals) {
            for (const ClosingAttempt &closing : journal.closings) {
                if (closing.table != table)
                    continue;
                ++outcomes[closing.outcome];
                // A closing counts as first only if the workstation read the row as not yet
                // closed. A stored closing over a status it already read as closed goes to
                // closedAgain instead, because closingsInHistory skips records whose status did
                // not change.
                const bool first = closing.statusRead != statusEncerrada;
                if (closing.outcome == Outcome::Stored) {
                    ++(first ? storedByJournals[closing.key] : closedAgain);
                } else if (closing.outcome == Outcome::AlreadyClosed) {
                    // A refusal as already closed is backed only if the history closed the row and
                    // the row still exists, closed.
                    const RowValues *row = finalRow(table, closing.key);
                    if (!inHistory.contains(closing.key) || !row || row->at("status") != closed)
                        faults.add(u"%1 %2: refused as closed by another, but nobody closed it"_s
                                       .arg(table)
                                       .arg(closing.key));
                }
            }
        }
        std::set<int> rows;
        for (const auto &[key, count] : inHistory)
            rows.insert(key);
        for (const auto &[key, count] : storedByJournals)
            rows.insert(key);
        // Over every key seen in either source, the history must close a row at most once, and
        // exactly as many times as journals stored first closings. For example, if two
        // workstations both store the first closing of key 12 while the history shows one,
        // recorded is 1 and stored is 2, which is a fault.
        for (const int key : rows) {
            const int recorded = inHistory.contains(key) ? inHistory.at(key) : 0;
            const int stored = storedByJournals.contains(key) ? storedByJournals.at(key) : 0;
            if (recorded > 1 || recorded != stored)
                faults.add(u"%1 %2: closed %3 times in the history, %4 closings stored"_s.arg(table)
                               .arg(key)
                               .arg(recorded)
                               .arg(stored));
        }
        // Counts the rows the history closed, whatever the count per row.
        closedPerTable.append(u"%1 %2"_s.arg(inHistory.size()).arg(table));
    }

    int closedTasks = 0;
    // A closed task must hold no activity left open. Activities are matched to the task by
    // comparing their idpda text with the task's key.
    for (const auto &[task, row] : m_after.at("pda")) {
        if (row.at("status") != closed)
            continue;
        ++closedTasks;
        for (const auto &[activity, values] : m_after.at("pdaitens"))
            if (values.at("idpda") == task && values.at("status") != closed)
                faults.add(u"task %1 is closed over activity %2, %3"_s.arg(
                    QString::fromUtf8(task), QString::fromUtf8(activity),
                    shown(values.at("status"))));
    }
    // Outcomes that no closing reached read as 0.
    const auto count = [&](Outcome outcome) {
        return outcomes.contains(outcome) ? outcomes.at(outcome) : 0;
    };
    return {u"every closing stored once or refused"_s,
            u"rows closed once: %1; refused: %2 already closed, %3 with open activities, %4 "
            "conflicts; %5 activities closed again; %6 closed tasks hold only closed "
            "activities"_s.arg(closedPerTable.join(u", "_s))
                .arg(count(Outcome::AlreadyClosed))
                .arg(count(Outcome::OpenActivities))
                .arg(count(Outcome::Conflict))
                .arg(closedAgain)
                .arg(closedTasks),
            faults.list()};
}

// A record matches a write when table, key and action agree, every recorded column is one the
// write names, and every column the write marks as changing is recorded. Where the write gives a
// value, the recorded after value must equal it. A named column without a value accepts any after
// value, and a column not marked as changing may be absent.
bool LoadTestChecks::recordsWrite(const HistoryRecord &record, const StoredWrite &write)
{
    if (record.table != write.table || record.key != write.key || record.action != write.action)
        return false;
    for (const auto &[name, change] : record.columns) {
        const auto column =
            std::find_if(write.columns.begin(), write.columns.end(),
                         [&](const ExpectedColumn &expected) { return expected.name == name; });
        if (column == write.columns.end())
            return false;
        if (column->value && change.after != column->value->toUtf8())
            return false;
    }
    return std::all_of(write.columns.begin(), write.columns.end(),
                       [&](const ExpectedColumn &column) {
                           return !column.changes || record.columns.contains(column.name);
                       });
}

// Matches each journal's writes, in order, to its user's records, greedily: a record is consumed
// only when it matches the next write.
LoadTestChecks::Result LoadTestChecks::historyComplete() const
{
    Faults faults;
    // Records stay in history id order within each user, which the in-order matching depends on.
    std::map<int, std::vector<const HistoryRecord *>> byUser;
    for (const HistoryRecord &record : m_history) {
        if (record.idusuario)
            byUser[*record.idusuario].push_back(&record);
        else
            faults.add(u"record %1 has no user"_s.arg(record.id));
    }
    int matched = 0;
    for (const Journal &journal : m_journals) {
        // The records are taken out of byUser, so whatever is left afterwards belongs to users no
        // journal claims. A second journal with the same idusuario finds none.
        const std::vector<const HistoryRecord *> records = byUser[journal.idusuario];
        byUser.erase(journal.idusuario);
        size_t next = 0;
        bool inStep = true;
        for (const StoredWrite &write : journal.writes) {
            if (next < records.size() && recordsWrite(*records[next], write)) {
                const HistoryRecord &record = *records[next++];
                if (record.usuario != journal.usuario || record.station != journal.station)
                    faults.add(u"record %1 names %2 at %3 for %4 at %5"_s.arg(record.id).arg(
                        record.usuario, record.station, journal.usuario, journal.station));
                continue;
            }
            // A write that may leave no record is passed over without consuming a record.
            if (write.mayBeUnrecorded())
                continue;
            faults.add(u"%1: no record of its write of %2 %3 (%4)%5"_s.arg(
                journal.usuario, write.table, write.key, write.action,
                next < records.size() ? u", record %1 in its place"_s.arg(records[next]->id)
                                      : QString()));
            // After the first unmatched write, the rest of this journal is not compared and its
            // leftover records are not reported, so one gap yields one fault rather than a
            // cascade.
            inStep = false;
            break;
        }
        matched += int(next);
        if (inStep && next < records.size())
            faults.add(u"%1: %2 records of writes its journal does not have"_s.arg(journal.usuario)
                           .arg(records.size() - next));
    }
    for (const auto &[user, records] : byUser)
        faults.add(u"%1 records by user %2, of no workstation"_s.arg(records.size()).arg(user));
    return {u"history complete"_s,
            u"%1 records, %2 of them matched to the write stored by each of %3 "
            "workstations"_s.arg(m_history.size())
                .arg(matched)
                .arg(m_journals.size()),
            faults.list()};
}
