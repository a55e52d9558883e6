// The script language from untrusted text: parse, run the main block and the usual event
// handlers, evaluate the text as one expression and expand it as a memo's text, over a small
// host with objects, fields and variables. Any crash, sanitizer report or hang is a fault:
// a script ends with a message, whatever it holds.

#include "report/script/memotext.h"
#include "report/script/scriptengine.h"
#include "report/script/scripterror.h"

#include <QHash>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;
using report::Value;

namespace {

// Enough steps for every statement kind to run, few enough that each input ends quickly.
constexpr qint64 fuzzStepLimit = 5000;
// Little enough that a script holding strings in an array meets the memory budget.
constexpr qint64 fuzzMemoryBytes = 64 * 1024 * 1024;
constexpr qsizetype maxPropertyCount = 64;

// Any member name reads back what was written to it; Add/Clear/Count/ParamByName and an
// indexed read behave as a query's and a string list's do; unknown reads fail as a real
// object's would.
class FuzzObject : public report::ScriptObject, public std::enable_shared_from_this<FuzzObject> {
public:
    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        const QString member = name.toLower();
        if (member == u"add"_s && arguments.size() == 1) {
            if (m_lines.size() >= maxPropertyCount ||
                arguments.front().type() == Value::Type::Object ||
                arguments.front().type() == Value::Type::Array)
                throw report::ScriptError(u"Too many lines"_s);
            m_lines.append(arguments.front());
            return Value();
        }
        if (member == u"clear"_s || member == u"close"_s || member == u"open"_s) {
            m_lines.clear();
            return Value();
        }
        if (member == u"count"_s)
            return qint64(m_lines.size());
        if (member == u"sql"_s || member == u"parambyname"_s || member == u"font"_s)
            return Value(std::static_pointer_cast<report::ScriptObject>(shared_from_this()));
        if (!arguments.isEmpty()) {
            const qint64 index = arguments.front().type() == Value::Type::Integer
                                     ? arguments.front().toInteger()
                                     : -1;
            if (index < 0 || index >= m_lines.size())
                throw report::ScriptError(u"Index out of bounds"_s);
            return m_lines.at(index);
        }
        const auto found = m_properties.constFind(member);
        if (found == m_properties.cend())
            return std::nullopt;
        return *found;
    }

    // Plain values only: objects holding each other would be a cycle never freed.
    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        if (value.type() == Value::Type::Object || value.type() == Value::Type::Array)
            return false;
        if (m_properties.size() >= maxPropertyCount && !m_properties.contains(name.toLower()))
            return false;
        m_properties.insert(name.toLower(), value);
        return true;
    }

private:
    QHash<QString, Value> m_properties;
    QList<Value> m_lines;
};

class FuzzHost : public report::ScriptHost {
public:
    std::shared_ptr<report::ScriptObject> findObject(const QString &name) override
    {
        const QString key = name.toLower();
        if (!key.startsWith(u'q') && !key.startsWith(u"memo"_s) && !key.startsWith(u"ed"_s))
            return nullptr;
        std::shared_ptr<FuzzObject> &object = m_objects[key];
        if (!object) {
            if (m_objects.size() > maxPropertyCount)
                return nullptr;
            object = std::make_shared<FuzzObject>();
        }
        return object;
    }

    std::optional<Value> fieldValue(const QString &dataset, const QString &field) override
    {
        switch ((dataset.size() + field.size()) % 5) {
        case 0:
            return Value();
        case 1:
            return qint64(field.size());
        case 2:
            return Value::dateTime(46000.5);
        case 3:
            return 1234.5;
        default:
            return field;
        }
    }

    std::optional<Value> variable(const QString &name) override
    {
        const QString key = name.toLower();
        if (key == u"page"_s || key == u"page#"_s || key == u"line"_s)
            return qint64(1);
        if (key == u"totalpages#"_s)
            return qint64(2);
        return std::nullopt;
    }

    bool isClassName(const QString &name) override
    {
        return name.compare(u"TfrxMemoView"_s, Qt::CaseInsensitive) == 0;
    }

private:
    QHash<QString, std::shared_ptr<FuzzObject>> m_objects;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzHost host;
    report::ScriptEngine engine(host);
    report::RunBudget budget(
        report::RunLimits{.maxScriptSteps = fuzzStepLimit, .maxMemoryBytes = fuzzMemoryBytes});
    engine.setBudget(budget);
    if (engine.load(text) && engine.runMain()) {
        for (const QString &handler :
             {u"DialogPage1OnShow"_s, u"BitBtn1OnClick"_s, u"MasterData1OnBeforePrint"_s})
            engine.callProcedure(handler, Value(host.findObject(u"memo1"_s)));
    }
    engine.evaluate(text);
    report::MemoTextExpander(engine).expand(text);
    return 0;
}
