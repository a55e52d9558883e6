#pragma once

#include "resultset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

enum class FieldType { String, Integer, Decimal, Float, Date, Time, DateTime, Blob };

// A field's persistent definition, as the application declares it.
struct FieldDef {
    QString name; // the result column it binds to (case-insensitive)
    FieldType type = FieldType::String;
    int size = 0;          // characters, for text fields; 0 when unlimited
    QString displayLabel;  // grid title and name in messages; the name when empty
    QString editMask;      // pattern;keep-literals;blank, e.g. "!99/99/00;1;_"
    bool required = false; // must have a value when a row is posted
    bool readOnly = false;
    bool key = false;             // the auto-increment key of the update table (read-only)
    Qt::Alignment alignment = {}; // empty: numbers right, text left
    bool visible = true;
};

// One column of a dataset. Reads and writes go to the dataset's current row; the
// `...At(row)` readers read any row without moving.
//
// Values are kept as the server's text and converted when read: text is UTF-8, numbers
// are decimal, dates "yyyy-MM-dd", times "HH:mm:ss", date-times "yyyy-MM-dd HH:mm:ss".
class Field {
public:
    Field(Dataset *dataset, int index, FieldDef def);

    Dataset *dataset() const { return m_dataset; }
    int index() const { return m_index; }
    const FieldDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    QString displayLabel() const
    {
        return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel;
    }
    const QString &editMask() const { return m_def.editMask; }
    bool isRequired() const { return m_def.required; }
    bool isKey() const { return m_def.key; }
    bool isVisible() const { return m_def.visible; }
    bool isNumeric() const;
    Qt::Alignment alignment() const;
    // False for the key, read-only fields and columns that do not come from the
    // dataset's update table (a joined table's columns).
    bool isWritable() const;

    bool isNull() const { return rawAt(currentRow()).isNull; }
    // Integers in decimal; dates, times and decimals in the display formats below; empty
    // for null.
    QString asString() const { return asStringAt(currentRow()); }
    int asInteger() const { return asIntegerAt(currentRow()); } // 0 for null, dates and non-numbers
    double asFloat() const { return asFloatAt(currentRow()); }
    QDate asDate() const { return asDateTimeAt(currentRow()).date(); }
    QTime asTime() const { return asDateTimeAt(currentRow()).time(); }
    QDateTime asDateTime() const { return asDateTimeAt(currentRow()); }
    // Null, qlonglong, double, QDate, QTime, QDateTime or QString, by the field's type.
    QVariant value() const { return valueAt(currentRow()); }

    RawValue rawAt(int row) const;
    QString asStringAt(int row) const;
    int asIntegerAt(int row) const;
    double asFloatAt(int row) const;
    QDateTime asDateTimeAt(int row) const;
    QVariant valueAt(int row) const;

    // Writers: the dataset must be editing or inserting. Text longer than the field's
    // size (in characters: code points, as the server counts them) is cut to it, silently.
    void setAsString(const QString &text);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    // A date field keeps the date, a time field the time of day.
    void setAsDateTime(const QDateTime &value);
    void setAsDate(const QDate &date);
    void setAsTime(const QTime &time);
    void setValue(const QVariant &value); // a null QVariant clears
    void clear();

    // Display formats of date, time and date-time fields for asString() and setAsString();
    // the defaults are the default locale's short date and "HH:mm:ss".
    static void setDisplayFormats(const QString &date, const QString &time);

private:
    friend class Dataset;
    int currentRow() const;
    void setWritable(bool writable) { m_writable = writable; }
    void write(std::optional<QByteArray> raw);
    QByteArray storedText(const QDateTime &value) const;

    Dataset *m_dataset;
    int m_index;
    FieldDef m_def;
    bool m_writable = true;
};
