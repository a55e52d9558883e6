#pragma once

#include "value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace report {

struct Expression;

// An object a script reaches by name (a query, a memo, a band, a dialog control) or
// through another one (qPda.SQL, Memo1.Font, qPda.ParamByName('x')).
//
// Names reach these functions as the script spells them; compare them case-insensitively.
// Properties and methods are one kind of member: `qPda.Close` and `qPda.SQL` are
// get("Close", {}) and get("SQL", {}); `qPda.ParamByName('x')` and an indexed property
// `Report.Variables['x']` are get with their arguments. A method's result is its value
// (an object reference for chained members, null for a procedure).
//
// An object keeps the values a script gives it as it likes, but should not own other script
// objects through them: shared pointers that hold each other are never freed.
//
// To fail the script statement that called it (a query that does not open, a wrong
// argument), a member throws ScriptError with a message; the interpreter adds the line.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;

    // Reads a property or calls a method; nullopt when there is no such member.
    virtual std::optional<Value> get(const QString &name, const QList<Value> &arguments) = 0;
    // Writes a property (`Memo1.Visible := False`, `Report.Variables['x'] := 1`); false
    // when there is no such writable member.
    virtual bool set(const QString &name, const QList<Value> &arguments, const Value &value) = 0;
};

// What a script sees of the report around it. Each look-up returns nothing when the name
// is unknown; the interpreter then goes on to its other sources or stops with a message.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // A named component (`qPda`, `Memo1`, `DialogPage1`, `Engine`, `Report`).
    virtual std::shared_ptr<ScriptObject> findObject(const QString &name);
    // The current value of a dataset field: <ds."field"> and [ds."field"].
    virtual std::optional<Value> fieldValue(const QString &dataset, const QString &field);
    // A report or system variable (Page, Page#, TotalPages#, Line, Date, Time): <Name>,
    // and bare names that no script variable holds. System names are asked before objects,
    // so a memo named Date does not hide [Date].
    virtual std::optional<Value> variable(const QString &name);
    // A function the report adds to the standard ones (Get, Set, ShowMessage...).
    virtual std::optional<Value> callFunction(const QString &name, const QList<Value> &arguments);
    // A call whose arguments are not values to evaluate here: the report's totals
    // (SUM(<ds."x">, MasterData1, 1) adds the rows of a band as they print). Asked before
    // the standard functions, whose Min and Max share names with two totals; nullopt
    // when the call is none of the host's, and the call then goes on as any other.
    virtual std::optional<Value> aggregate(const Expression &call);
    // Whether a name is a class of the host's objects, which a type cast names
    // (TfrxMemoView(Sender) passes the object through).
    virtual bool isClassName(const QString &name);
};

} // namespace report
