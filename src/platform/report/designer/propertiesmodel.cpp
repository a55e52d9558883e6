/*
 * Keeps the inspector's rows in step with a DesignDocument. refresh recomputes the rows whenever
 * the selection or the document changes; data reads each value from the elements through their
 * paths each time it is asked, shown only when all selected elements agree; setData turns a typed
 * value into attribute changes for every selected element and hands them to the document as one
 * edit. Nothing is cached but the list of properties.
 */
#include "propertiesmodel.h"

#include "designdocument.h"

namespace report {

PropertiesModel::PropertiesModel(DesignDocument &document, QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document)
{
    // Both signals lead to a full reset, so views re-read every cell after any edit.
    connect(&document, &DesignDocument::selectionChanged, this, &PropertiesModel::refresh);
    connect(&document, &DesignDocument::changed, this, &PropertiesModel::refresh);
    refresh();
}

void PropertiesModel::refresh()
{
    beginResetModel();
    m_properties.clear();
    const QList<ElementPath> &selection = m_document.selection();
    if (!selection.isEmpty()) {
        // The document keeps its selection to elements that are there.
        m_properties = propertiesOf(*elementAt(m_document.root(), selection.constFirst()));
        // A property stays only while every other selected element has one of the same name; order
        // and PropertyInfo come from the first element. Example: [Name, Left, Text] against [Name,
        // Left] leaves [Name, Left].
        for (const ElementPath &path : selection.sliced(1)) {
            const QList<PropertyInfo> theirs = propertiesOf(*elementAt(m_document.root(), path));
            m_properties.removeIf([&](const PropertyInfo &mine) {
                return std::ranges::none_of(
                    theirs, [&](const PropertyInfo &other) { return other.name == mine.name; });
            });
        }
    }
    endResetModel();
}

QString PropertiesModel::sharedValue(const PropertyInfo &property) const
{
    // The empty optional tells "no element seen yet" from a value seen; with nothing selected the
    // result is an empty string.
    std::optional<QString> shared;
    for (const ElementPath &path : m_document.selection()) {
        const QString value = shownValue(*elementAt(m_document.root(), path), property);
        // Values are compared as shown strings; the first disagreement gives an empty cell.
        if (shared && *shared != value)
            return {};
        shared = value;
    }
    return shared.value_or(QString());
}

int PropertiesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_properties.size());
}

int PropertiesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PropertiesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const PropertyInfo &property = m_properties.at(index.row());
    // DisplayRole and EditRole give the same string, so an editor opens on the shared value, or
    // empty when the elements differ.
    return index.column() == NameColumn ? property.name : sharedValue(property);
}

bool PropertiesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ValueColumn || role != Qt::EditRole)
        return false;
    // Copied rather than referenced: refresh, connected to the document's changed signal, clears
    // m_properties.
    const PropertyInfo property = m_properties.at(index.row());
    const QString typed = value.toString();
    QList<AttributeChange> all;
    // Every element's changes are worked out before anything is edited, so one refused value
    // returns false with the document untouched.
    for (const ElementPath &path : m_document.selection()) {
        const auto changes = storedChanges(*elementAt(m_document.root(), path), property, typed);
        if (!changes)
            return false;
        for (const StoredChange &change : *changes)
            all << AttributeChange{path, change.name, change.value};
    }
    // The callback picks, out of all changes gathered above, those whose path is the element it is
    // given.
    m_document.editSelection(property.name, [&](const Element &, const ElementPath &path) {
        QList<AttributeChange> mine;
        for (const AttributeChange &change : std::as_const(all)) {
            if (change.path == path)
                mine << change;
        }
        return mine;
    });
    return true;
}

Qt::ItemFlags PropertiesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the value column is editable; names are fixed.
    if (index.column() == ValueColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace report
