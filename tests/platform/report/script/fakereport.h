#pragma once

// A small report world for the script tests, in memory: queries that record their SQL,
// parameters and the calls made on them; dialog controls and memos with plain properties;
// datasets of one current row; report and system variables. Names are compared
// case-insensitively, as templates expect.

#include "report/script/scripthost.h"

#include <QHash>
#include <QStringList>

class FakeStrings : public report::ScriptObject {
public:
    std::optional<report::Value> get(const QString &name,
                                     const QList<report::Value> &arguments) override;
    bool set(const QString &name, const QList<report::Value> &arguments,
             const report::Value &value) override;

    QStringList lines;
    QStringList *log = nullptr;
};

class FakeParameter : public report::ScriptObject {
public:
    std::optional<report::Value> get(const QString &name,
                                     const QList<report::Value> &arguments) override;
    bool set(const QString &name, const QList<report::Value> &arguments,
             const report::Value &value) override;

    report::Value value;
};

// Close, Open, Active, SQL (Clear, Add, Text, Count, Strings[i]), ParamByName(...).
class FakeQuery : public report::ScriptObject {
public:
    FakeQuery();
    std::optional<report::Value> get(const QString &name,
                                     const QList<report::Value> &arguments) override;
    bool set(const QString &name, const QList<report::Value> &arguments,
             const report::Value &value) override;

    bool active = false;
    std::shared_ptr<FakeStrings> sql = std::make_shared<FakeStrings>();
    QHash<QString, std::shared_ptr<FakeParameter>> parameters; // by lower-case name
    QStringList log;
};

// Any property may be read back once written; some start with a value.
class FakeControl : public report::ScriptObject {
public:
    std::optional<report::Value> get(const QString &name,
                                     const QList<report::Value> &arguments) override;
    bool set(const QString &name, const QList<report::Value> &arguments,
             const report::Value &value) override;

    QHash<QString, report::Value> properties; // by lower-case name
};

class FakeReport : public report::ScriptHost {
public:
    std::shared_ptr<report::ScriptObject> findObject(const QString &name) override;
    std::optional<report::Value> fieldValue(const QString &dataset, const QString &field) override;
    std::optional<report::Value> variable(const QString &name) override;
    std::optional<report::Value> callFunction(const QString &name,
                                              const QList<report::Value> &arguments) override;
    bool isClassName(const QString &name) override { return classes.contains(name.toLower()); }

    QHash<QString, std::shared_ptr<report::ScriptObject>> objects; // by lower-case name
    QHash<QString, report::Value> fields;                          // "dataset.field", lower case
    QHash<QString, report::Value> variables;                       // by lower-case name
    QStringList messages;                                          // ShowMessage
    QStringList classes{QStringLiteral("tfrxmemoview")};           // by lower-case name
};
