/*
 * Serializes a workstation's journal to a compact JSON file, reads it back, and provides the tally
 * and write helpers the journal uses. Tallies map field by field through a table of member
 * pointers paired with their JSON names. Writes, tasks, closings and the unattached list map to
 * arrays of objects or numbers. save throws when the file cannot be written, load when it cannot
 * be read or holds no JSON object; missing fields load as zero or empty.
 */
#include "loadtestjournal.h"

#include "changehistory.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// These pair with tallyNames by index: each position must hold a field and its JSON name, or save
// and load would put counts under the wrong names.
constexpr std::array tallyFields{&OperationTally::attempted, &OperationTally::stored,
                                 &OperationTally::conflicts, &OperationTally::refused,
                                 &OperationTally::errors,    &OperationTally::cancelled};
const std::array tallyNames{u"attempted"_s, u"stored"_s, u"conflicts"_s,
                            u"refused"_s,   u"errors"_s, u"cancelled"_s};

// Both numbers overloads convert int lists; a non-numeric JSON value loads as 0.
QJsonArray numbers(const QList<int> &list)
{
    QJsonArray array;
    for (const int number : list)
        array.append(number);
    return array;
}

QList<int> numbers(const QJsonArray &array)
{
    QList<int> list;
    for (const QJsonValue &value : array)
        list.append(value.toInt());
    return list;
}

// A column without an expected value is written as JSON null, which writeFromJson reads back as
// nullopt.
QJsonObject toJson(const StoredWrite &write)
{
    QJsonArray columns;
    for (const ExpectedColumn &column : write.columns)
        columns.append(QJsonObject{
            {u"name"_s, column.name},
            {u"value"_s, column.value ? QJsonValue(*column.value) : QJsonValue()},
            {u"changes"_s, column.changes},
        });
    return {{u"table"_s, write.table},
            {u"key"_s, write.key},
            {u"action"_s, write.action},
            {u"columns"_s, columns}};
}

StoredWrite writeFromJson(const QJsonObject &object)
{
    StoredWrite write{object[u"table"_s].toString(),
                      object[u"key"_s].toString(),
                      object[u"action"_s].toString(),
                      {}};
    for (const QJsonValue &value : object[u"columns"_s].toArray()) {
        const QJsonObject column = value.toObject();
        const QJsonValue text = column[u"value"_s];
        write.columns.push_back({column[u"name"_s].toString(),
                                 text.isNull() ? std::nullopt : std::optional(text.toString()),
                                 column[u"changes"_s].toBool()});
    }
    return write;
}

} // namespace

const char *operationName(Operation operation)
{
    switch (operation) {
    case Operation::CreateRequest:
        return "create request";
    case Operation::EditRequest:
        return "edit request";
    case Operation::CloseRequest:
        return "close request";
    case Operation::CreateTask:
        return "create task";
    case Operation::CloseActivity:
        return "close activity";
    case Operation::CloseTask:
        return "close task";
    case Operation::EditClient:
        return "edit client";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// Adds every field listed in tallyFields.
OperationTally &OperationTally::operator+=(const OperationTally &other)
{
    for (const auto field : tallyFields)
        this->*field += other.*field;
    return *this;
}

// Only a non-insert write whose columns are all marked as not changing may leave no history
// record. historyComplete passes over such writes when no record matches them.
bool StoredWrite::mayBeUnrecorded() const
{
    return action != ChangeHistory::actionName(RowChange::Action::Insert) &&
           std::none_of(columns.begin(), columns.end(),
                        [](const ExpectedColumn &column) { return column.changes; });
}

void Journal::save(const QString &path) const
{
    QJsonArray tallyArray;
    for (const OperationTally &tally : tallies) {
        QJsonObject object;
        for (size_t i = 0; i < tallyFields.size(); ++i)
            object[tallyNames[i]] = tally.*tallyFields[i];
        tallyArray.append(object);
    }
    QJsonArray writeArray;
    for (const StoredWrite &write : writes)
        writeArray.append(toJson(write));
    QJsonArray taskArray;
    for (const SavedTask &task : tasks)
        taskArray.append(
            QJsonObject{{u"idpda"_s, task.idpda}, {u"activities"_s, numbers(task.activities)}});
    // Each outcome is stored as its integer, so load depends on the enumerators keeping their
    // values.
    QJsonArray closingArray;
    for (const ClosingAttempt &closing : closings)
        closingArray.append(QJsonObject{{u"table"_s, closing.table},
                                        {u"key"_s, closing.key},
                                        {u"statusRead"_s, closing.statusRead},
                                        {u"outcome"_s, int(closing.outcome)}});
    const QJsonObject object{
        {u"worker"_s, worker},
        {u"idusuario"_s, idusuario},
        {u"usuario"_s, usuario},
        {u"station"_s, station},
        {u"seconds"_s, seconds},
        {u"tallies"_s, tallyArray},
        {u"writes"_s, writeArray},
        {u"tasks"_s, taskArray},
        {u"closings"_s, closingArray},
        {u"unattached"_s, numbers(unattached)},
        {u"errorMessages"_s, QJsonArray::fromStringList(errorMessages)},
    };
    // Throws when the file cannot be opened, written or flushed.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0 || !file.flush())
        throw std::runtime_error("cannot write the journal " + path.toStdString());
}

Journal Journal::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the journal " + path.toStdString());
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // Unparseable text yields an empty object and is rejected, as is a file holding only an empty
    // object.
    if (object.isEmpty())
        throw std::runtime_error("the journal " + path.toStdString() + " is not valid");
    Journal journal;
    journal.worker = object[u"worker"_s].toInt();
    journal.idusuario = object[u"idusuario"_s].toInt();
    journal.usuario = object[u"usuario"_s].toString();
    journal.station = object[u"station"_s].toString();
    journal.seconds = object[u"seconds"_s].toDouble();
    const QJsonArray tallyArray = object[u"tallies"_s].toArray();
    // Stops at operationCount, so extra tallies are dropped and missing ones keep their defaults.
    for (qsizetype i = 0; i < tallyArray.size() && i < operationCount; ++i)
        for (size_t f = 0; f < tallyFields.size(); ++f)
            journal.tallies[size_t(i)].*tallyFields[f] =
                tallyArray[i].toObject()[tallyNames[f]].toInt();
    for (const QJsonValue &value : object[u"writes"_s].toArray())
        journal.writes.push_back(writeFromJson(value.toObject()));
    for (const QJsonValue &value : object[u"tasks"_s].toArray())
        journal.tasks.push_back(
            {value[u"idpda"_s].toInt(), numbers(value[u"activities"_s].toArray())});
    for (const QJsonValue &value : object[u"closings"_s].toArray())
        journal.closings.push_back({value[u"table"_s].toString(), value[u"key"_s].toInt(),
                                    value[u"statusRead"_s].toString(),
                                    ClosingAttempt::Outcome(value[u"outcome"_s].toInt())});
    journal.unattached = numbers(object[u"unattached"_s].toArray());
    for (const QJsonValue &value : object[u"errorMessages"_s].toArray())
        journal.errorMessages.append(value.toString());
    return journal;
}
