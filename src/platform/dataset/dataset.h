#pragma once

#include "databaseerror.h"
#include "field.h"
#include "resultset.h"
#include "rowchange.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;

// A named parameter of a dataset's SQL. Its value is bound as an integer or as text
// escaped by the client library; a null value binds NULL.
class Parameter {
public:
    explicit Parameter(QString name)
        : m_name(std::move(name))
    {
    }
    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    void setAsString(const QString &text) { m_value = text; }
    void setAsInteger(qint64 value) { m_value = value; }
    void clear() { m_value = QVariant(); }

private:
    QString m_name;
    QVariant m_value;
};

// An SQL dataset: a select's rows with a current row and one pending row, written back
// to a single table.
//
// Rows are read once and kept as the server sent them; a value is converted only when a
// field reads it. Writes go to the update table (the first table of the FROM clause): an
// update writes only the changed columns, an insert the assigned ones and reads the
// server's key back. Columns of other tables are read-only and keep their values until the
// next open.
//
// Several connections may write the same rows, so a write never replaces what another one
// stored since this dataset read the row: an update matches the key and the values as read
// of the columns it writes, a delete the key and the whole row as read, compared exactly
// (text byte for byte, numbers and dates by their type, NULL with NULL). When the row no
// longer matches, nothing is written and RowConflictError says whether it was changed or
// deleted. Each write is one transaction with the connection's write observer; afterwards
// the row holds what the server stored (its own rounding and cutting included), so that
// the next write compares against that.
//
// Every operation but open() on a closed dataset throws DatabaseError; a failed command
// leaves the pending row pending, so that it can be posted again.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Dataset(Connection *connection, QObject *parent = nullptr);
    ~Dataset() override;

    Connection *connection() const { return m_connection; }

    // SQL: the lines joined by line breaks. Changing it closes the dataset; parameters of
    // the new text keep the values of same-named old ones.
    QString sql() const { return m_sqlLines.join(u'\n'); }
    QStringList sqlLines() const { return m_sqlLines; }
    void setSql(const QStringList &lines);
    void clearSql() { setSql({}); }
    void addSql(const QString &line) { setSql(m_sqlLines + QStringList{line}); }

    const std::vector<std::unique_ptr<Parameter>> &parameters() const { return m_parameters; }
    Parameter *paramByName(const QString &name) const; // throws when absent

    // Persistent fields; without them, opening makes one field per result column, kept
    // until the dataset closes.
    Field *addField(const FieldDef &def);
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields[size_t(index)].get(); }
    Field *findField(const QString &name) const;
    Field *fieldByName(const QString &name) const; // throws when absent
    Field *keyField() const;
    // The table that posts and deletes write to; by default the first table of FROM.
    QString updateTable() const { return m_updateTable; }

    // Runs the SQL with the current parameter values, connecting when needed; the first
    // row becomes current. Nothing happens when the dataset is open already.
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs the SQL as a statement that returns no rows; answers the rows it matched.
    quint64 execute();

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    bool isEmpty() const; // open, no row and no row being inserted
    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; } // -1 when there is no row

    // Moving posts a changed pending row and drops an unchanged one first. On an empty
    // dataset none of them does anything.
    void first();
    void last();
    void next();  // on the last row: stays, and isEof() becomes true
    void prior(); // on the first row: stays, and isBof() becomes true
    void moveTo(int row);
    // End of data, as loops read it: `while (!isEof()) { ...; next(); }` visits every row
    // once. True on an empty dataset; otherwise only after next() on the last row (isEof)
    // or prior() on the first (isBof). Opening, re-reading and every other move clear both.
    bool isBof() const { return m_bof || m_rows.empty(); }
    bool isEof() const { return m_eof || m_rows.empty(); }
    // Moves to the first row whose field equals `value` (as text); false when none does.
    bool locate(const QString &fieldName, const QVariant &value);

    void append(); // a new pending row at the end
    void insert(); // a new pending row before the current one
    void edit();
    // Writes the pending row. `alsoInTransaction`, when given, runs after the write inside
    // its transaction, with what was written (an insert's change carries the new key): a
    // step that must stand or fall with the row. When it throws, nothing is stored and the
    // row stays pending. A RowConflictError leaves the row pending too, with what the user
    // typed; cancel() then shows the row as the server has it (or drops it, when deleted).
    void post(const std::function<void(const RowChange &)> &alsoInTransaction = {});
    void cancel();
    // Deletes the current row at once. A RowConflictError leaves the row in the list as the
    // server has it now, or takes it out when another user deleted it.
    void remove();
    void refresh();

    RawValue rawValue(int row, int fieldIndex) const;

signals:
    void stateChanged(Dataset::State state);
    void currentRowChanged(int row);
    void fieldChanged(Field *field);
    // Rows: the whole list changed (opened, closed, re-read), one row came or went, or a
    // row's values changed. A row that comes or goes is announced before and after, as
    // item models need.
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // Emitted before the pending row is checked or posted: bound controls write the values
    // the user typed but has not committed yet.
    void pendingValuesRequested();
    // A check refused the pending row because of this field: its control should take the
    // focus.
    void fieldFocusRequested(Field *field);

private:
    friend class Field;
    using Values = std::vector<std::optional<QByteArray>>;
    // A row is either in the stored result or local (inserted or posted by us).
    struct Row {
        int stored = -1;
        std::unique_ptr<Values> local;
    };

    void checkActive() const;
    void checkEditing() const;
    void load(); // runs the SQL and makes its rows the dataset's rows
    void bindFields();
    QByteArray boundSql() const;
    Values rowValues(int row) const;
    void setState(State state);
    void setCurrent(int row);
    void beginPending(State state, int row);
    void endPending();
    void leavePending(); // posts a changed pending row, drops an unchanged one
    void writeField(int fieldIndex, std::optional<QByteArray> raw);
    void checkRequiredValues();
    RowChange postInsert();
    RowChange postUpdate();
    QByteArray literal(const std::optional<QByteArray> &raw);
    Values storedValues(int row) const; // the row as read, whatever is pending
    QByteArray storedKey(const Values &row) const;
    QByteArray keyCondition(const QByteArray &key);
    // A condition that holds when the column of `fieldIndex` still has exactly `value`.
    QByteArray sameValue(int fieldIndex, const std::optional<QByteArray> &value);
    // The update table's columns of the row `key` as the server has them now, over `row`
    // (which keeps the other tables' columns); nullopt when there is no such row.
    std::optional<Values> readStoredRow(const QByteArray &key, Values row);
    // Reads the row again after a write matched nothing and answers the error that names
    // why; remembers the server's row for cancel().
    RowConflictError conflict(const QByteArray &key, const Values &asRead);
    void showStoredRow(int row, std::optional<Values> stored); // nullopt: the row is gone
    QByteArray columnName(int fieldIndex) const;
    void insertRow(int position); // a new, empty pending row
    void removeRow(int row);
    void dropInsertedRow();

    Connection *m_connection;
    QStringList m_sqlLines;
    std::vector<std::unique_ptr<Parameter>> m_parameters;
    std::vector<std::unique_ptr<Field>> m_fields;
    bool m_persistentFields = false;
    std::vector<int> m_fieldColumn;         // field index -> result column
    std::vector<QByteArray> m_fieldOrgName; // field index -> column of the update table

    std::unique_ptr<ResultSet> m_result;
    std::vector<Row> m_rows;
    QString m_updateTable;
    int m_current = -1;
    bool m_bof = false;   // prior() found no row before the current one
    bool m_eof = false;   // next() found no row after the current one
    int m_returnRow = -1; // the row to go back to when a new row is cancelled
    State m_state = State::Inactive;

    Values m_pending;             // the pending row's values
    std::vector<bool> m_assigned; // which of them were written
    bool m_modified = false;
    // After a conflict, for cancel() to show: the pending row as the server has it now,
    // none when it was deleted.
    bool m_conflicted = false;
    std::optional<Values> m_serverRow;
};
