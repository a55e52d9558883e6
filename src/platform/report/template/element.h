#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace report {

// One attribute of a template element: a property path ("Font.Name", "SQL.Text") and its
// text as stored, already unescaped.
struct Attribute {
    QString name;
    QString value;
    bool operator==(const Attribute &) const = default;
};

// One element of a template: its tag (the engine's class name, such as "TfrxMemoView", or a
// collection such as "Datasets"), its attributes in document order and its children.
// Everything a template holds lives in this tree, known or not, so a template read and
// written again keeps what this engine does not understand, in its order. The typed views
// (ReportPage, Band, Memo, DialogControl, ...) read it and supply the engine's defaults for
// the properties a file leaves out.
class Element {
public:
    Element() = default;
    explicit Element(QString tag);

    const QString &tag() const { return m_tag; }
    const QList<Attribute> &attributes() const { return m_attributes; }

    bool has(QStringView name) const;
    // The stored text of an attribute, or `fallback` when the element does not have it.
    QString value(QStringView name, const QString &fallback = {}) const;
    // Replaces the value in place when the attribute exists, else appends it.
    void set(const QString &name, const QString &value);
    // Stores a number as this engine writes numbers: '.' decimals, no exponent.
    void setNumber(const QString &name, double value);
    void remove(QStringView name);
    // Where an attribute is in the element's order; -1 when it has none.
    qsizetype indexOf(QStringView name) const;
    // Adds an attribute the element does not have at a place in its order (the end when
    // past it), as an undone removal puts it back.
    void insert(qsizetype position, const QString &name, const QString &value);

    // Typed readers; a missing or unreadable value gives `fallback`.
    double number(QStringView name, double fallback = 0) const;
    qint64 integer(QStringView name, qint64 fallback = 0) const;
    // An integer a file may give out of range, held to [lowest, highest]; a fraction is cut.
    int integerWithin(QStringView name, int fallback, int lowest, int highest) const;
    bool boolean(QStringView name, bool fallback) const;

    const std::vector<Element> &children() const { return m_children; }
    std::vector<Element> &children() { return m_children; }
    Element &appendChild(Element child);
    // The first child with this tag, or null.
    const Element *child(QStringView tag) const;

    // The same tag, attributes in the same order and the same children.
    bool operator==(const Element &) const = default;

private:
    QString m_tag;
    QList<Attribute> m_attributes;
    std::vector<Element> m_children;
};

// A stored name (a class, an enumeration identifier) looked up in a table of entries that
// each have a `name`; null when the table does not have it. Files spell names exactly; a
// script, being Pascal, in any case.
template<typename Entry, std::size_t Size>
const Entry *findNamed(const Entry (&table)[Size], QStringView name,
                       Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    for (const Entry &entry : table) {
        if (sensitivity == Qt::CaseSensitive ? entry.name == name
                                             : entry.name.compare(name, sensitivity) == 0)
            return &entry;
    }
    return nullptr;
}

// The value a table of {name, value} entries gives a stored name, or `fallback`.
template<typename Entry, std::size_t Size, typename Value>
Value valueNamed(const Entry (&table)[Size], QStringView name, Value fallback)
{
    const Entry *entry = findNamed(table, name);
    return entry ? entry->value : fallback;
}

// A number as the engine stored it: either '.' or ',' as the decimal separator (the saving
// machine's locale decided), optional sign, never a thousands separator.
std::optional<double> parseNumber(QStringView text);
// The writer's form of a number: '.' decimals, at most six of them, no exponent.
QString formatNumber(double value);

} // namespace report
