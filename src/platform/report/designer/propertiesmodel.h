#pragma once

#include "objectproperties.h"

#include <QAbstractTableModel>

namespace report {

class DesignDocument;

// The inspector's table over a document's selection: a row for each property the selected
// elements all have (the first one's order), its name and its value, the value shown when they
// all share it. A value the user types changes every selected element in one undoable step; one
// the property cannot hold is refused and changes nothing.
class PropertiesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn };

    explicit PropertiesModel(DesignDocument &document, QObject *parent = nullptr);

    const PropertyInfo &property(int row) const { return m_properties.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void refresh();
    QString sharedValue(const PropertyInfo &property) const;

    DesignDocument &m_document;
    QList<PropertyInfo> m_properties;
};

} // namespace report
