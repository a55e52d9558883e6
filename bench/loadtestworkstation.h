#pragma once

#include "connection.h"
#include "encerramento.h"
#include "loadtestjournal.h"

#include <QString>
#include <chrono>
#include <functional>
#include <random>

class Dataset;
class Field;

// One simulated workstation of the load test, alone in its process: it creates the data
// module `dm` on its own connection, logs its user in as the login window does and names its
// workstation, then makes the moves of the screens through the data module's datasets and
// the core's closings, as a user at a desk would: each list is read when the screen shows it
// and again after the screen's own save, so that rows other workstations change meanwhile
// are met as the screens meet them. Keeps a journal of what it stored.
class SimulatedWorkstation {
public:
    // Throws DatabaseError, or std::runtime_error when the workstation's user is missing.
    SimulatedWorkstation(int number, const ConnectionParams &params, quint32 seed);
    ~SimulatedWorkstation();
    SimulatedWorkstation(const SimulatedWorkstation &) = delete;
    SimulatedWorkstation &operator=(const SimulatedWorkstation &) = delete;

    // Makes operations chosen at random until `duration` has passed.
    void run(std::chrono::milliseconds duration);
    const Journal &journal() const { return m_journal; }

private:
    enum class Outcome { NothingToDo, Stored, Refused, Cancelled };

    void logIn();
    Operation chooseOperation();
    void attempt(Operation operation);
    Outcome perform(Operation operation);
    void cancelPendingRows();

    Outcome createRequest();
    Outcome editRequest();
    Outcome closeRequest();
    Outcome createTask();
    void addActivity();
    Outcome closeActivity();
    Outcome closeTask();
    Outcome editClient();
    // A closing through the core with today's date and the time now, journaled with how it
    // ended.
    using Closer = std::function<Encerramento::Resultado(const QDate &, const QTime &)>;
    Outcome recordClosing(const QString &table, int key, const QString &statusRead,
                          const Closer &close);

    // Row choice, over the list as this workstation read it.
    int randomRow(Dataset *dataset);
    // The hot row `1..hotRows` of the list, or a random row.
    int hotOrRandomRow(Dataset *dataset, Field *key, double hotShare);
    // One of the oldest rows whose status as read is not "ENCERRADA": the rows every
    // workstation is about to close. -1 when there is none.
    int oldestOpenRow(Dataset *dataset, Field *key, Field *status);
    // A text no other write of the run stores.
    QString uniqueText(const QString &prefix);

    int m_number;
    std::mt19937 m_random;
    int m_sequence = 0;
    QList<int> m_unattached; // activities added and not yet taken by a saved task
    Journal m_journal;
};
