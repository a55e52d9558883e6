/*
 * Enforces one report run's limits on script steps, records walked and memory held, and asks an
 * outside check whether to go on. The inline spendSteps hands over to stepsPassed only when the
 * step count reaches m_nextStepCheck. stepsPassed then either fails on the step limit or moves
 * that mark 4096 steps on and polls keepGoing. Every failure goes through spent, which keeps the
 * message and returns false.
 */
#include "runbudget.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Steps between two readings of the clock: a few microseconds of script at most.
constexpr qint64 stepsPerClockReading = 4096;

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

} // namespace

RunBudget::RunBudget(RunLimits limits)
    : m_limits(limits)
{
    restart();
}

void RunBudget::restart()
{
    m_steps = 0;
    m_rows = 0;
    // Capping at maxScriptSteps means a limit of 1000 hands the first check to stepsPassed at step
    // 1000, not 4096.
    m_nextStepCheck = std::min(stepsPerClockReading, m_limits.maxScriptSteps);
    m_stoppedFromOutside = false;
    m_message.clear();
    m_sinceCheck.invalidate(); // the first chance asks at once
}

bool RunBudget::stepsPassed()
{
    if (m_steps > m_limits.maxScriptSteps)
        return spent(u"Stopped after %1 steps: an endless loop?"_s.arg(m_limits.maxScriptSteps));
    // Near the limit the mark stays at the maximum, so each further spend reaches stepsPassed
    // until the count passes it.
    m_nextStepCheck = std::min(m_steps + stepsPerClockReading, m_limits.maxScriptSteps);
    return keepGoing();
}

bool RunBudget::countRow()
{
    if (++m_rows > m_limits.maxRows)
        return spent(
            u"Stopped after %1 records: more data than a report may walk"_s.arg(m_limits.maxRows));
    return keepGoing();
}

bool RunBudget::hold(qint64 bytes)
{
    m_held += bytes;
    return memoryFits();
}

void RunBudget::release(qint64 bytes)
{
    // Clamped at zero, so releasing more than was held cannot leave a negative total.
    m_held = std::max<qint64>(m_held - bytes, 0);
}

bool RunBudget::setScriptHeld(qint64 bytes)
{
    m_scriptHeld = bytes;
    return memoryFits();
}

bool RunBudget::memoryFits()
{
    if (m_held + m_scriptHeld <= m_limits.maxMemoryBytes)
        return true;
    return spent(u"Stopped holding more than %1 MB of text and pictures"_s.arg(
        megabytes(m_limits.maxMemoryBytes)));
}

bool RunBudget::keepGoing()
{
    if (m_stoppedFromOutside)
        return false;
    if (!m_check || (m_sinceCheck.isValid() && m_sinceCheck.elapsed() < checkIntervalMs))
        return true;
    m_sinceCheck.start();
    if (m_check(m_rows))
        return true;
    // Stays set, so every later keepGoing fails at once until restart.
    m_stoppedFromOutside = true;
    return spent(u"Cancelled"_s);
}

bool RunBudget::spent(QString message)
{
    m_message = std::move(message);
    return false;
}

} // namespace report
