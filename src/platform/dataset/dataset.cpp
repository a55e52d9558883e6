/*
 * Loads the rows of an SQL text into memory, keeps a current row, and writes an edited or new row
 * back to the first table named after FROM. setSql builds the parameters, open and refresh run the
 * bound text through the Connection and map each field to a result column, and each row reads from
 * the shared result until a write gives it its own copy of values. Edit and insert collect values
 * in a pending row: post writes only the assigned fields in a transaction, reads back what the
 * server stored and reports the change. A write whose row no longer matches what was read throws
 * RowConflictError, and the server's row is kept so that cancel can show it.
 */
#include "dataset.h"

#include "connection.h"
#include "databaseerror.h"
#include "sqltext.h"
#include "transaction.h"

namespace {

// The character set number of binary strings and blobs.
constexpr unsigned binaryCharset = 63;

// Maps the client library's column type to a FieldType. Blob types with the binary character set
// become Blob, and blob types with a text character set become String, as does every type not
// listed.
FieldType fieldTypeOf(const ColumnInfo &column)
{
    switch (column.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return FieldType::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Decimal;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldType::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        return column.charsetNumber == binaryCharset ? FieldType::Blob : FieldType::String;
    default:
        return FieldType::String;
    }
}

// A field definition for a column when the application declared none.
FieldDef fieldDefOf(const ColumnInfo &column)
{
    // The reported length is in bytes, so a text column's size is that length divided by four: a
    // reported 200 gives 50 characters. Binary strings keep the byte count, and a column typed
    // MYSQL_TYPE_BLOB keeps the default size.
    constexpr unsigned utf8mb4MaxBytes = 4;
    FieldDef def;
    def.name = QString::fromUtf8(column.name);
    def.type = fieldTypeOf(column);
    if (def.type == FieldType::String && column.type != MYSQL_TYPE_BLOB)
        def.size = int(column.charsetNumber == binaryCharset ? column.length
                                                             : column.length / utf8mb4MaxBytes);
    // An auto-increment column becomes the key. A column is required only if it is not the key, is
    // NOT NULL and has no default, because the server fills in the key itself.
    def.key = (column.flags & AUTO_INCREMENT_FLAG) != 0;
    def.required = !def.key && (column.flags & NOT_NULL_FLAG) != 0 &&
                   (column.flags & NO_DEFAULT_VALUE_FLAG) != 0;
    return def;
}

// How a column's value is compared when a write checks that the row is as it was read.
enum class Comparison { Number, FloatText, Temporal, Text, Bytes };

// Chooses the form of the condition that sameValue builds for a column.
Comparison comparisonOf(const ColumnInfo &column)
{
    switch (fieldTypeOf(column)) {
    case FieldType::Integer:
    case FieldType::Decimal:
        return Comparison::Number;
    case FieldType::Float:
        // A float never equals the decimal literal it was printed as; its printed form is
        // unique to its value, so the server's text of it is compared instead.
        return Comparison::FloatText;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Comparison::Temporal;
    default:
        return column.charsetNumber == binaryCharset ? Comparison::Bytes : Comparison::Text;
    }
}

// Digits with a sign and a decimal point, as the server prints integers and decimals.
bool isPlainNumber(QByteArrayView text)
{
    // The sign is dropped first, so "-3.50" passes. "1e5" fails on the 'e', and both "." and ""
    // fail because they hold no digit.
    if (text.startsWith('-') || text.startsWith('+'))
        text = text.sliced(1);
    bool digits = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

DatabaseError closedError()
{
    return DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

Dataset::Dataset(Connection *connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

Dataset::~Dataset() = default;

// Closing first drops the result and fields of the previous text. Parameters are rebuilt in the
// order they first appear, and references that differ only in case become one parameter. A
// parameter whose name was already there keeps its value, so setting the text again does not clear
// what was bound.
void Dataset::setSql(const QStringList &lines)
{
    close();
    m_sqlLines = lines;
    std::vector<std::unique_ptr<Parameter>> parameters;
    for (const SqlText::ParameterRef &ref : SqlText::parameters(sql())) {
        const auto same = [&](const auto &p) {
            return p->name().compare(ref.name, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(parameters.begin(), parameters.end(), same))
            continue;
        auto parameter = std::make_unique<Parameter>(ref.name);
        if (auto old = std::find_if(m_parameters.begin(), m_parameters.end(), same);
            old != m_parameters.end())
            parameter->setValue((*old)->value());
        parameters.push_back(std::move(parameter));
    }
    m_parameters = std::move(parameters);
}

// Matches without regard to case and throws instead of answering null.
Parameter *Dataset::paramByName(const QString &name) const
{
    for (const auto &parameter : m_parameters) {
        if (parameter->name().compare(name, Qt::CaseInsensitive) == 0)
            return parameter.get();
    }
    throw DatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

// Declaring any field turns off fields made from the result, so bindFields only maps this list to
// result columns. A field's index is its position in the list.
Field *Dataset::addField(const FieldDef &def)
{
    m_persistentFields = true;
    m_fields.push_back(std::make_unique<Field>(this, fieldCount(), def));
    return m_fields.back().get();
}

Field *Dataset::findField(const QString &name) const
{
    // Names of another length differ in any case; most fields are passed over by that alone.
    for (const auto &field : m_fields) {
        if (field->name().size() == name.size() &&
            field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field *Dataset::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

// The first field marked as key. Updates and deletes find their row through it.
Field *Dataset::keyField() const
{
    for (const auto &field : m_fields) {
        if (field->isKey())
            return field.get();
    }
    return nullptr;
}

void Dataset::checkActive() const
{
    if (!isActive())
        throw closedError();
}

void Dataset::checkEditing() const
{
    if (!isEditing())
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

bool Dataset::isEmpty() const
{
    return m_rows.empty();
}

// Copies the text between parameter references as UTF-8 and replaces each reference with a literal
// of its value. setSql built the parameters from this same text, so each lookup finds one. A null
// variant gives NULL, and integers and bools give plain numbers, with true as 1. Doubles use 17
// significant digits so the value survives the round trip. Dates and date-times are quoted in ISO
// form without milliseconds, and anything else is quoted from its string form. Quoting may
// connect.
QByteArray Dataset::boundSql() const
{
    const QString text = sql();
    QByteArray bound;
    qsizetype from = 0;
    for (const SqlText::ParameterRef &ref : SqlText::parameters(text)) {
        bound += QStringView(text).sliced(from, ref.position - from).toUtf8();
        const QVariant &value = paramByName(ref.name)->value();
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            bound += "NULL";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            bound += QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
            bound += QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            bound += m_connection->quote(value.toDate().toString(Qt::ISODate));
            break;
        case QMetaType::QDateTime:
            bound += m_connection->quote(value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"));
            break;
        default:
            bound += value.isNull() ? QByteArray("NULL") : m_connection->quote(value.toString());
        }
        from = ref.position + ref.length;
    }
    bound += QStringView(text).sliced(from).toUtf8();
    return bound;
}

void Dataset::bindFields()
{
    // Fields made from the result live from open to close: a refresh keeps them, so that
    // pointers to them (the key refresh() finds its row by, a bound control) stay valid.
    if (!m_persistentFields && !isActive()) {
        m_fields.clear();
        for (int c = 0; c < m_result->columnCount(); ++c)
            m_fields.push_back(std::make_unique<Field>(this, c, fieldDefOf(m_result->column(c))));
    }
    // Any columns that come from the first FROM table can be written back. Columns from joins and
    // expressions are read-only and keep an empty original name, which later code uses to skip
    // them.
    m_updateTable = SqlText::firstFromTable(sql());
    m_fieldColumn.assign(m_fields.size(), -1);
    m_fieldOrgName.assign(m_fields.size(), {});
    for (const auto &field : m_fields) {
        const int column = m_result->columnIndex(field->name().toUtf8());
        // A field with no matching result column throws. This is how a declared field, or a kept
        // one after refresh, finds a column that has gone missing.
        if (column < 0)
            throw DatabaseError(
                QStringLiteral("%1: Field '%2' not found").arg(objectName(), field->name()));
        const ColumnInfo &info = m_result->column(column);
        const bool fromUpdateTable =
            QString::fromUtf8(info.orgTable).compare(m_updateTable, Qt::CaseInsensitive) == 0;
        m_fieldColumn[size_t(field->index())] = column;
        if (fromUpdateTable)
            m_fieldOrgName[size_t(field->index())] = info.orgName;
        field->setWritable(fromUpdateTable);
    }
}

// The previous result is held until binding succeeds, so that a failing bind puts it back. After
// that, every row is reset to point at its own result row, and the local copies left by writes are
// discarded.
void Dataset::load()
{
    std::unique_ptr<ResultSet> previous = std::move(m_result);
    m_result = m_connection->query(boundSql());
    try {
        bindFields();
    } catch (const DatabaseError &) {
        m_result = std::move(previous);
        throw;
    }
    m_rows.clear();
    m_rows.resize(size_t(m_result->rowCount()));
    for (int i = 0; i < rowCount(); ++i)
        m_rows[size_t(i)].stored = i;
    m_bof = m_eof = false;
}

void Dataset::open()
{
    if (isActive())
        return;
    load();
    // The first row is current, or -1 when there are no rows.
    m_current = m_rows.empty() ? -1 : 0;
    m_state = State::Browse;
    emit rowsReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void Dataset::close()
{
    if (!isActive())
        return;
    // Discards any edit that was not posted, without writing it.
    endPending();
    m_rows.clear();
    m_result.reset();
    m_current = -1;
    m_state = State::Inactive;
    emit rowsReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

quint64 Dataset::execute()
{
    return m_connection->execute(boundSql());
}

// The current row under edit reads from the pending values. Any other row reads from its local
// copy if a write made one, or else straight from the result. The returned data points into that
// storage and is valid only until it changes.
RawValue Dataset::rawValue(int row, int fieldIndex) const
{
    const std::optional<QByteArray> *value = nullptr;
    if (isEditing() && row == m_current) {
        value = &m_pending[size_t(fieldIndex)];
    } else {
        const Row &r = m_rows[size_t(row)];
        if (!r.local) {
            const int column = m_fieldColumn[size_t(fieldIndex)];
            return m_result->value(r.stored, column);
        }
        value = &(*r.local)[size_t(fieldIndex)];
    }
    if (!value->has_value())
        return {};
    return {(*value)->constData(), (*value)->size(), false};
}

// Owned copies of a row's values, with std::nullopt for SQL NULL. For the row under edit these are
// the pending values.
Dataset::Values Dataset::rowValues(int row) const
{
    Values values(m_fields.size());
    for (int f = 0; f < fieldCount(); ++f) {
        const RawValue raw = rawValue(row, f);
        if (!raw.isNull)
            values[size_t(f)] = QByteArray(raw.data, raw.size);
    }
    return values;
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::setCurrent(int row)
{
    if (m_current == row)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

void Dataset::beginPending(State state, int row)
{
    // Edit starts from the row's shown values and insert starts with all values null. m_assigned
    // records which fields were written, and only those go into the UPDATE or INSERT.
    m_pending = state == State::Edit ? rowValues(row) : Values(m_fields.size());
    m_assigned.assign(m_fields.size(), false);
    m_modified = false;
    setState(state);
}

void Dataset::endPending()
{
    m_pending.clear();
    m_assigned.clear();
    m_modified = false;
    m_conflicted = false;
    m_serverRow.reset();
}

void Dataset::leavePending()
{
    if (!isEditing())
        return;
    // Lets bound controls hand over their text first. Then the row is posted if anything was
    // written, and otherwise cancelled, which drops an untouched new row. A failing post throws
    // and leaves the edit open.
    emit pendingValuesRequested();
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::first()
{
    moveTo(0);
}

void Dataset::last()
{
    moveTo(rowCount() - 1);
}

void Dataset::next()
{
    checkActive();
    // At the last row, or on an empty set where m_current is -1, only eof is set.
    if (m_current >= rowCount() - 1) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::prior()
{
    checkActive();
    // At the first row, or with no current row, only bof is set.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

void Dataset::moveTo(int row)
{
    checkActive();
    if (m_rows.empty())
        return;
    // Suppose a row was inserted at 2 among 5 rows and the target is 4. Dropping the untouched new
    // row shifts the target down, so it becomes 3. After leaving, the row is clamped again because
    // the count may have shrunk. If leavePending throws, the current row is not changed.
    row = std::clamp(row, 0, rowCount() - 1);
    if (row != m_current) {
        if (m_state == State::Insert && !m_modified && row > m_current)
            --row; // leaving drops the untouched new row above the target
        leavePending();
        setCurrent(std::clamp(row, 0, rowCount() - 1));
    }
    m_bof = m_eof = false;
}

// Scans from the first row and moves to the first match. Either value equality or equal string
// forms match, so 42 finds "42". A null value is never matched through its string form.
bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    checkActive();
    const Field *field = fieldByName(fieldName);
    const QString wanted = value.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant found = field->valueAt(row);
        if (found == value || (!found.isNull() && found.toString() == wanted)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void Dataset::append()
{
    checkActive();
    // Any open edit is posted or cancelled before the new row is added.
    leavePending();
    insertRow(rowCount());
}

void Dataset::insert()
{
    checkActive();
    leavePending();
    // The new row goes before the current row, or at 0 when there is none.
    insertRow(std::max(m_current, 0));
}

void Dataset::insertRow(int position)
{
    // Kept so that cancelling the insert can return to this row.
    m_returnRow = m_current;
    m_bof = m_eof = false;
    emit rowAboutToBeInserted(position);
    // A new row has no result row (-1) and a local copy of all-null values. The signals around the
    // insertion let views update before and after the vector changes.
    m_rows.insert(m_rows.begin() + position, Row{-1, std::make_unique<Values>(m_fields.size())});
    emit rowInserted(position);
    m_current = position;
    beginPending(State::Insert, position);
    emit currentRowChanged(position);
}

void Dataset::removeRow(int row)
{
    // Callers emit rowRemoved once they have set m_current.
    emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    beginPending(State::Edit, m_current);
}

void Dataset::writeField(int fieldIndex, std::optional<QByteArray> raw)
{
    checkActive();
    checkEditing();
    // Only fields whose column comes from the update table can be written. A std::nullopt value
    // writes NULL.
    Field *target = field(fieldIndex);
    if (!target->isWritable())
        throw DatabaseError(
            QStringLiteral("Field '%1' cannot be modified").arg(target->displayLabel()));
    m_pending[size_t(fieldIndex)] = std::move(raw);
    // The field is marked assigned even when the value is unchanged, so it is still written and
    // checked.
    m_assigned[size_t(fieldIndex)] = true;
    m_modified = true;
    emit fieldChanged(target);
}

QByteArray Dataset::literal(const std::optional<QByteArray> &raw)
{
    // Every value, numbers included, is sent as a quoted string or as NULL.
    return raw ? m_connection->quote(QByteArrayView(*raw)) : QByteArray("NULL");
}

QByteArray Dataset::columnName(int fieldIndex) const
{
    // Uses the column's name in its table, so a field with an alias in the select list still
    // writes to the real column.
    return Connection::quoteIdentifier(m_fieldOrgName[size_t(fieldIndex)]);
}

// The row as last read or written, without pending values. This is what a write compares the
// server's row against.
Dataset::Values Dataset::storedValues(int row) const
{
    const Row &stored = m_rows[size_t(row)];
    if (stored.local)
        return *stored.local;
    Values values(m_fields.size());
    for (int f = 0; f < fieldCount(); ++f) {
        const RawValue raw = m_result->value(stored.stored, m_fieldColumn[size_t(f)]);
        if (!raw.isNull)
            values[size_t(f)] = QByteArray(raw.data, raw.size);
    }
    return values;
}

QByteArray Dataset::storedKey(const Values &row) const
{
    const Field *key = keyField();
    // Writing needs a key field that comes from the update table, and the row must have a
    // non-null, non-empty value for it.
    if (!key || m_fieldOrgName[size_t(key->index())].isEmpty())
        throw DatabaseError(QStringLiteral("%1: no key field of table '%2' to write by")
                                .arg(objectName(), m_updateTable));
    const std::optional<QByteArray> &value = row[size_t(key->index())];
    if (!value || value->isEmpty())
        throw DatabaseError(QStringLiteral("%1: the row has no key to write by").arg(objectName()));
    return *value;
}

QByteArray Dataset::keyCondition(const QByteArray &key)
{
    // Callers reach this only after storedKey or postInsert has found a key field.
    return sameValue(keyField()->index(), key);
}

// A condition that the column still holds `value`. NULL needs IS NULL because = NULL never
// matches. The integer 42 gives col = 42, and the decimal "-3.50" is also sent bare. A float read
// as "0.1" is compared as text through a CAST to CHAR, and text is compared through a CAST to
// BINARY so that "abc" does not match "ABC ".
QByteArray Dataset::sameValue(int fieldIndex, const std::optional<QByteArray> &value)
{
    const QByteArray column = columnName(fieldIndex);
    if (!value)
        return column + " IS NULL";
    const QByteArray quoted = m_connection->quote(QByteArrayView(*value));
    switch (comparisonOf(m_result->column(m_fieldColumn[size_t(fieldIndex)]))) {
    case Comparison::Number:
        return column + " = " + (isPlainNumber(*value) ? *value : quoted);
    case Comparison::FloatText:
        return "CAST(" + column + " AS CHAR) = " + quoted;
    case Comparison::Temporal:
    case Comparison::Bytes:
        return column + " = " + quoted;
    case Comparison::Text:
        // The tables' collations ignore case, accents and trailing blanks; bytes do not.
        return "CAST(" + column + " AS BINARY) = CAST(" + quoted + " AS BINARY)";
    }
    Q_UNREACHABLE();
}

std::optional<Dataset::Values> Dataset::readStoredRow(const QByteArray &key, Values row)
{
    // Only columns of the update table are read. Fields from joins or expressions keep their
    // values from `row`.
    QByteArray columns;
    std::vector<int> read;
    for (int f = 0; f < fieldCount(); ++f) {
        if (m_fieldOrgName[size_t(f)].isEmpty())
            continue;
        if (!columns.isEmpty())
            columns += ", ";
        columns += columnName(f);
        read.push_back(f);
    }
    const auto result = m_connection->query("SELECT " + columns + " FROM " +
                                            Connection::quoteIdentifier(m_updateTable.toUtf8()) +
                                            " WHERE " + keyCondition(key));
    // No row has this key, so it was deleted.
    if (result->rowCount() == 0)
        return std::nullopt;
    for (int c = 0; c < int(read.size()); ++c) {
        const RawValue raw = result->value(0, c);
        row[size_t(read[size_t(c)])] =
            raw.isNull ? std::nullopt : std::optional(QByteArray(raw.data, raw.size));
    }
    return row;
}

RowConflictError Dataset::conflict(const QByteArray &key, const Values &asRead)
{
    // Reading the row again tells a change from a delete. The row is kept so that cancel can show
    // it, and m_conflicted tells cancel to do so.
    m_serverRow = readStoredRow(key, asRead);
    m_conflicted = true;
    return RowConflictError(m_serverRow ? RowConflictError::Kind::Changed
                                        : RowConflictError::Kind::Deleted,
                            m_updateTable, key);
}

RowChange Dataset::postUpdate()
{
    const Values asRead = storedValues(m_current);
    RowChange change{RowChange::Action::Update, m_updateTable, storedKey(asRead), {}};
    QByteArray assignments;
    // The WHERE clause holds the key and, for each assigned field, its value as read. If another
    // user changed any written column, no row matches.
    QByteArray conditions = keyCondition(change.key);
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_assigned[size_t(f)])
            continue;
        if (!assignments.isEmpty())
            assignments += ", ";
        assignments += columnName(f) + " = " + literal(m_pending[size_t(f)]);
        conditions += " AND " + sameValue(f, asRead[size_t(f)]);
        change.columns.push_back({m_fieldOrgName[size_t(f)], asRead[size_t(f)], {}});
    }
    // With nothing assigned, no statement is sent and the change has no columns.
    if (assignments.isEmpty())
        return change;
    const QByteArray sql = "UPDATE " + Connection::quoteIdentifier(m_updateTable.toUtf8()) +
                           " SET " + assignments + " WHERE " + conditions;
    // execute answers rows matched, not rows changed, so writing the same value still counts as
    // one. Zero means the row was changed or deleted, and the exception leaves post before its
    // commit.
    if (m_connection->execute(sql) == 0)
        throw conflict(change.key, asRead);
    return change;
}

RowChange Dataset::postInsert()
{
    RowChange change{RowChange::Action::Insert, m_updateTable, {}, {}};
    QByteArray columns;
    QByteArray values;
    // Unassigned columns are left out, so the server gives them their defaults.
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_assigned[size_t(f)])
            continue;
        if (!columns.isEmpty()) {
            columns += ", ";
            values += ", ";
        }
        columns += columnName(f);
        values += literal(m_pending[size_t(f)]);
        change.columns.push_back({m_fieldOrgName[size_t(f)], std::nullopt, {}});
    }
    m_connection->execute("INSERT INTO " + Connection::quoteIdentifier(m_updateTable.toUtf8()) +
                          " (" + columns + ") VALUES (" + values + ")");
    // The new key goes into the pending values so that the stored row can be read back and later
    // writes can find it. Without a key field, change.key stays empty and post keeps the pending
    // values as they are.
    if (const Field *key = keyField()) {
        change.key = QByteArray::number(m_connection->lastInsertId());
        m_pending[size_t(key->index())] = change.key;
    }
    return change;
}

void Dataset::checkRequiredValues()
{
    // A null or empty value counts as missing. Focus is asked for on the first missing field, and
    // all of this is checked before any statement is sent.
    for (const auto &field : m_fields) {
        const std::optional<QByteArray> &value = m_pending[size_t(field->index())];
        if (field->isRequired() && (!value || value->isEmpty())) {
            emit fieldFocusRequested(field.get());
            throw DatabaseError(
                QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()));
        }
    }
}

// Inside one transaction, post writes the row, reads it back, fills in the after values, drops
// unchanged columns, reports the change and runs the caller's hook. The row's shown values change
// only after the commit. If any step throws, the edit stays open with its pending values.
void Dataset::post(const std::function<void(const RowChange &)> &alsoInTransaction)
{
    checkActive();
    if (!isEditing())
        return;
    emit pendingValuesRequested();
    checkRequiredValues();
    const bool inserting = m_state == State::Insert;
    Values stored;
    {
        Transaction transaction(*m_connection);
        RowChange change = inserting ? postInsert() : postUpdate();
        // The row as the server stored it: its rounding, its cutting, its defaults.
        std::optional<Values> written;
        // Reading the row back needs a key. Without one, the pending values stand in for what was
        // stored.
        if (!change.key.isEmpty())
            written = readStoredRow(change.key, m_pending);
        stored = written ? std::move(*written) : m_pending;
        // For an update, a column whose stored value equals its value as read is dropped. Inserts
        // keep every column.
        const auto unchanged = [&](const RowChange::Column &column) {
            return !inserting && column.before == column.after;
        };
        for (RowChange::Column &column : change.columns) {
            // Each change column was named from m_fieldOrgName, so it is always found there.
            const auto f = std::find(m_fieldOrgName.begin(), m_fieldOrgName.end(), column.name);
            column.after = stored[size_t(f - m_fieldOrgName.begin())];
        }
        change.columns.erase(
            std::remove_if(change.columns.begin(), change.columns.end(), unchanged),
            change.columns.end());
        // An update that changed nothing is not reported, but an insert always is.
        if (inserting || !change.columns.empty())
            m_connection->reportWrite(change);
        // Lets the caller write more in the same transaction, so that those writes commit or fail
        // together with the row.
        if (alsoInTransaction)
            alsoInTransaction(change);
        transaction.commit();
    }
    // From now on the row reads from this local copy instead of the result.
    m_rows[size_t(m_current)].local = std::make_unique<Values>(std::move(stored));
    endPending();
    setState(State::Browse);
    emit rowChanged(m_current);
}

void Dataset::dropInsertedRow()
{
    const int row = m_current;
    removeRow(row);
    // Returns to the row that was current before the insert, clamped to the remaining rows. For
    // example, appending to an empty set and cancelling leaves no rows, so m_current becomes -1.
    m_current = std::clamp(m_returnRow, m_rows.empty() ? -1 : 0, rowCount() - 1);
    emit rowRemoved(row);
    emit currentRowChanged(m_current);
}

void Dataset::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    // The conflict state is taken before endPending clears it.
    const State was = m_state;
    const bool conflicted = m_conflicted;
    std::optional<Values> serverRow = std::move(m_serverRow);
    endPending();
    setState(State::Browse);
    if (was == State::Insert)
        dropInsertedRow();
    else if (conflicted)
        showStoredRow(m_current, std::move(serverRow));
    else
        emit rowChanged(m_current);
}

void Dataset::showStoredRow(int row, std::optional<Values> stored)
{
    // If the server still has the row, its stored values replace what is shown.
    if (stored) {
        m_rows[size_t(row)].local = std::make_unique<Values>(std::move(*stored));
        emit rowChanged(row);
        return;
    }
    removeRow(row);
    m_bof = m_eof = false;
    // The row at the same index becomes current, or the new last row. Removing row 2 of 3 makes
    // row 1 current, and removing the only row gives -1.
    m_current = std::min(row, rowCount() - 1);
    emit rowRemoved(row);
    emit currentRowChanged(m_current);
}

void Dataset::remove()
{
    checkActive();
    // An unposted new row is just dropped.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Any edit is dropped without writing, so the delete compares against the row as stored.
    cancel();
    const Values asRead = storedValues(m_current);
    RowChange change{RowChange::Action::Delete, m_updateTable, storedKey(asRead), {}};
    QByteArray conditions = keyCondition(change.key);
    for (int f = 0; f < fieldCount(); ++f) {
        // The condition checks every update-table column as read, not only the key, so a row
        // another user changed is not deleted.
        if (m_fieldOrgName[size_t(f)].isEmpty() || m_fields[size_t(f)]->isKey())
            continue;
        conditions += " AND " + sameValue(f, asRead[size_t(f)]);
        change.columns.push_back({m_fieldOrgName[size_t(f)], asRead[size_t(f)], std::nullopt});
    }
    try {
        Transaction transaction(*m_connection);
        if (m_connection->execute("DELETE FROM " +
                                  Connection::quoteIdentifier(m_updateTable.toUtf8()) + " WHERE " +
                                  conditions) == 0)
            throw conflict(change.key, asRead);
        m_connection->reportWrite(change);
        transaction.commit();
    } catch (const RowConflictError &) {
        // The list shows the row as it stands now, or no longer shows it.
        m_conflicted = false;
        showStoredRow(m_current, std::exchange(m_serverRow, std::nullopt));
        throw;
    }
    // The delete committed, so the row leaves the list.
    showStoredRow(m_current, std::nullopt);
}

void Dataset::refresh()
{
    checkActive();
    // Posts or cancels any edit first. load discards the local copies of written rows.
    leavePending();
    const Field *key = keyField();
    const QVariant currentKey = key && m_current >= 0 ? key->valueAt(m_current) : QVariant();
    const int currentIndex = m_current;
    load();
    // The current index is kept, clamped to the new row count. If the old key value is found
    // again, its row becomes current instead. For example, key 17 at index 5 that moved to 6 keeps
    // the current row on key 17.
    m_current = std::min(currentIndex, rowCount() - 1);
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
    emit rowsReset();
    if (!currentKey.isNull()) {
        for (int row = 0; row < rowCount(); ++row) {
            if (key->valueAt(row) == currentKey) {
                m_current = row;
                break;
            }
        }
    }
    emit currentRowChanged(m_current);
}
