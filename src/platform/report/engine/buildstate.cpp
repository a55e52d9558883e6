/*
 * Gives scripts an Engine object that reads and writes the builder's shared BuildState, which must
 * outlive it. CurY and FreeSpace are kept in millimetres but shown in pixels, and setting CurY
 * converts back. BuildState::pageCount decides what a read of the page count gets while that count
 * is still unknown.
 */
#include "buildstate_p.h"

#include "memberaccess_p.h"
#include "pagecount_p.h"
#include "report/script/scripthost.h"
#include "report/template/units.h"

namespace report {

namespace {

class EngineObject : public ScriptObject {
public:
    EngineObject(BuildState &state, bool doublePass)
        : m_state(state)
        , m_doublePass(doublePass)
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        if (member::is(name, u"CurY"))
            return Value(units::millimetresToPixels(m_state.curYMm));
        if (member::is(name, u"FreeSpace"))
            return Value(units::millimetresToPixels(m_state.freeSpaceMm));
        if (member::is(name, u"PageNo"))
            return Value(qint64(m_state.page));
        if (member::is(name, u"TotalPages"))
            return m_state.pageCount();
        if (member::is(name, u"FinalPass"))
            return Value(m_state.finalPass);
        if (member::is(name, u"DoublePass"))
            return Value(m_doublePass);
        // Merely reading NewPage requests the break, with or without arguments, and it reads as an
        // empty Value.
        if (member::is(name, u"NewPage")) {
            m_state.newPageRequested = true;
            return Value();
        }
        return std::nullopt;
    }

    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (!member::is(name, u"CurY"))
            return false;
        // CurY is the only member that can be set. The value goes through units::pixelsWithin
        // before being stored in millimetres.
        m_state.curYMm = units::pixelsToMillimetres(units::pixelsWithin(value.toFloat()));
        return true;
    }

private:
    BuildState &m_state;
    bool m_doublePass;
};

} // namespace

Value BuildState::pageCount()
{
    // While the count is pending, a memo being marked gets the mark, which is counted. Any other
    // read gets the current totalPages (0 so far) and flags the pass to be built again.
    if (pageCountPending) {
        if (markingPageCount) {
            ++pageCountMarksGiven;
            return Value(QString(pageCountMark));
        }
        pageCountReadEarly = true;
    }
    return Value(qint64(totalPages));
}

std::shared_ptr<ScriptObject> makeEngineObject(BuildState &state, bool doublePass)
{
    return std::make_shared<EngineObject>(state, doublePass);
}

} // namespace report
