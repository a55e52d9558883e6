#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What one simulated workstation of the load test did, as it saw it: kept by the workstation
// while it runs, written to a file at its end and read back by the checks.

// The operations a workstation chooses from, as the screens make them.
enum class Operation {
    CreateRequest,
    EditRequest,
    CloseRequest,
    CreateTask, // with one to three activities, added first and attached by the task's save
    CloseActivity,
    CloseTask,
    EditClient,
};
constexpr int operationCount = 7;
const char *operationName(Operation operation);

// How the tries of one operation ended.
struct OperationTally {
    int attempted = 0;
    int stored = 0;
    // RowConflictError: another workstation wrote the row since it was read.
    int conflicts = 0;
    // A closing refused: the row was closed already, or the task has open activities.
    int refused = 0;
    int errors = 0;    // any other DatabaseError
    int cancelled = 0; // a task's entry cancelled after its activities were added

    OperationTally &operator+=(const OperationTally &other);
};

// One column of a stored write, as the history of changes should record it.
struct ExpectedColumn {
    QString name;
    // The server's text; nullopt for a stamp of the current date or time.
    std::optional<QString> value;
    // False when the value may equal the one before: an update's record then leaves the
    // column out (an insert's record has every column it wrote).
    bool changes = true;
};

// A write the workstation stored: the history must have one record of it, by this
// workstation's user, in the order the workstation wrote.
struct StoredWrite {
    QString table;
    QString key;
    QString action; // the history's word for it
    std::vector<ExpectedColumn> columns;

    // An update of which no column surely changed may have stored nothing new, and then the
    // history records nothing.
    bool mayBeUnrecorded() const;
};

// A task this workstation saved and the activities it added for it.
struct SavedTask {
    int idpda = 0;
    QList<int> activities;
};

// A closing of a request, a task or an activity, and how it ended.
struct ClosingAttempt {
    enum class Outcome { Stored, AlreadyClosed, OpenActivities, Conflict };
    QString table;
    int key = 0;
    QString statusRead;
    Outcome outcome = Outcome::Stored;
};

// One workstation's journal: who it was, how its operations ended and what it stored.
struct Journal {
    int worker = 0;
    int idusuario = 0;
    QString usuario;
    QString station;
    double seconds = 0; // how long the workstation worked
    std::array<OperationTally, operationCount> tallies{};
    std::vector<StoredWrite> writes;
    std::vector<SavedTask> tasks;
    std::vector<ClosingAttempt> closings;
    QList<int> unattached;     // activities added after the last task saved: still waiting
    QStringList errorMessages; // the first few, for the report

    OperationTally &tally(Operation operation) { return tallies[size_t(operation)]; }

    // Throws std::runtime_error when the file cannot be written or read.
    void save(const QString &path) const;
    static Journal load(const QString &path);
};
