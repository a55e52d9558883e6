#pragma once

#include "report/script/value.h"
#include "report/template/reporttemplate.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace report {

class ScriptEngine;
class ScriptObject;

// The report's variables: those the template lists, their values expressions evaluated when
// read, and those a script sets (Report.Variables['x'] := ...), whose values are held
// against the run's budget. The template and the engine must outlive it.
class ReportVariables {
public:
    ReportVariables(const ReportTemplate &reportTemplate, ScriptEngine &engine);
    ~ReportVariables();
    ReportVariables(const ReportVariables &) = delete;
    ReportVariables &operator=(const ReportVariables &) = delete;

    // Nullopt when no variable has the name; throws ScriptError when its expression fails or
    // refers to itself.
    std::optional<Value> value(const QString &name);
    // Throws ScriptError when the budget is spent.
    void set(const QString &name, const Value &value);
    // The script's Report: its Engine and its Variables. This must outlive it.
    std::shared_ptr<ScriptObject> makeReportObject(std::shared_ptr<ScriptObject> engine);

private:
    const ReportTemplate &m_template;
    ScriptEngine &m_engine;
    QHash<QString, Value> m_set; // by lower-case name
    qint64 m_held = 0;           // the bytes of m_set, held against the run's budget
    QSet<QString> m_evaluating;  // a variable whose expression names itself recurses
};

} // namespace report
