#pragma once

#include <QObject>
#include <QPointer>

#include "dataset.h"

// Links data-aware controls to a dataset. Screens own data sources; several may share one
// dataset, and each passes the dataset's news on to the controls bound through it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);

    // Puts the current row into edit (inserting a row into an empty dataset) so that a
    // control's typed value can be written; nothing happens while a row is pending.
    void edit();
    // Tells that the user changed a bound control's value, or a value the screen keeps for
    // the row outside any field (a password typed to be hashed): userEdited() follows.
    void reportUserEdit();

signals:
    // Every bound control shows its field again: the dataset opened, closed, moved, changed
    // state or re-read its rows, or another dataset was linked.
    void dataChanged();
    // Rows came, went, changed or were re-read (lists built from the rows rebuild).
    void rowsChanged();
    // A field's value was written (by code or by a control).
    void fieldChanged(Field *field);
    // Controls write the values typed but not yet written, before the row is posted.
    void pendingValuesRequested();
    void fieldFocusRequested(Field *field);
    // The user changed a value of the row, as FieldLink::edited tells: a write by code (a
    // stamp a screen sets itself) is no user's edit.
    void userEdited();

private:
    void onRowChanged(int row);

    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
};
