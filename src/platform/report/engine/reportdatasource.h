#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

class Dataset;
class Field;

namespace report {

// A set of records a report prints from: what a data band walks and what `<ds."field">`
// reads. The builder calls beginRun() before it walks any source and endRun() after the
// report is built (also after a failure), so that a source can put back what it changed.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual void beginRun() {}
    virtual void endRun() {}
    virtual void first() = 0;
    virtual void next() = 0;
    // True once next() has gone past the last record, and always on an empty source.
    virtual bool eof() const = 0;
    // Whether the source has a field of this name (compared case-insensitively).
    virtual bool hasField(const QString &field) const = 0;
    // The current record's value of a field; past the last record, the last record's (what
    // a footer or the report summary prints); an invalid QVariant when there is no record.
    virtual QVariant value(const QString &field) const = 0;
};

// A platform dataset offered to a report. The dataset stays the caller's, open, on its row
// and in its state: the run reads its rows by index and never moves it, since moving off a
// row being inserted or edited would post it. A row pending in the caller's hands prints as
// it stands. Before a band walks it, the source reads the caller's current row. A closed
// dataset is an empty source (the report never opens the caller's datasets).
class DatasetSource : public ReportDataSource {
public:
    explicit DatasetSource(Dataset &dataset);

    QStringList fieldNames() const override;
    void beginRun() override;
    void first() override;
    void next() override;
    bool eof() const override;
    bool hasField(const QString &field) const override;
    QVariant value(const QString &field) const override;

private:
    // The dataset's field of that name, or null. A report reads the same few fields row
    // after row: each is found by its position the next time, not among all the names.
    const Field *field(const QString &name) const;

    Dataset &m_dataset;
    int m_row = -1;
    mutable QHash<QString, int> m_positions; // a field's position by the name it was asked by
    static constexpr qsizetype maxKeptNames = 256;
};

} // namespace report
