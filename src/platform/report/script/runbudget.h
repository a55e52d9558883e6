#pragma once

#include "report/limits/runlimits.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace report {

// What one report run has spent of its RunLimits, and whether it may go on. One object serves
// the whole run (the main block, the dialog pages' handlers, every event and memo of every
// page), so that many small events cannot add up to what no single one of them may do.
//
// Each spend returns false once a limit is passed, with message() saying which; the caller
// ends the run. The run may also be stopped from outside (a progress window's cancel, a
// command's time limit): the check given to setCheck() is asked at the first chance and then
// at most every checkIntervalMs of wall time, from spendSteps() and keepGoing(), so a script
// looping between two records reaches it as well.
class RunBudget {
public:
    static constexpr qint64 checkIntervalMs = 100;

    explicit RunBudget(RunLimits limits = {});

    const RunLimits &limits() const { return m_limits; }
    // Answers whether to go on; asked with the records walked so far.
    void setCheck(std::function<bool(qint64 rows)> check) { m_check = std::move(check); }
    // Starts counting steps and rows again and forgets a stop; what is held stays held.
    void restart();

    // Cheap enough for every statement: the clock is read only every so many steps.
    bool spendSteps(qint64 steps)
    {
        m_steps += steps;
        return m_steps < m_nextStepCheck || stepsPassed();
    }
    bool countRow();
    // Memory held by what the run made (pages, pictures, report variables), until released.
    bool hold(qint64 bytes);
    void release(qint64 bytes);
    // What the script's variables hold, as last measured.
    bool setScriptHeld(qint64 bytes);
    // Asks the check when checkIntervalMs has passed since it was last asked.
    bool keepGoing();

    // True once the check said stop: the run was cancelled rather than failed.
    bool stoppedFromOutside() const { return m_stoppedFromOutside; }
    const QString &message() const { return m_message; }

private:
    bool stepsPassed();
    bool memoryFits();
    bool spent(QString message);

    RunLimits m_limits;
    std::function<bool(qint64)> m_check;
    QElapsedTimer m_sinceCheck;
    qint64 m_steps = 0;
    qint64 m_nextStepCheck = 0;
    qint64 m_rows = 0;
    qint64 m_held = 0;
    qint64 m_scriptHeld = 0;
    bool m_stoppedFromOutside = false;
    QString m_message;
};

} // namespace report
