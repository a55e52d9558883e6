#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Dataset;

// Keeps a detail dataset on the rows that belong to its master's current row. The detail's
// SQL names a parameter (`where idorder = :idorder`); whenever the master's current row
// changes (a move, an open, a re-read, a new row) the detail is reopened with that
// parameter set to the master's key field on the current row, NULL when there is none (an
// empty master, a new row not posted yet). A detail already open on that key is left as
// it is, with its row and pending row. When the master closes, the detail closes.
//
// The detail is reopened inside the master's operation: an error opening it reaches the
// caller of that operation, after the master has moved.
class MasterDetailLink : public QObject {
    Q_OBJECT
public:
    // Links the two datasets and brings the detail in line at once.
    MasterDetailLink(Dataset *master, QString keyFieldName, Dataset *detail, QString parameterName,
                     QObject *parent = nullptr);

private:
    void follow();

    QPointer<Dataset> m_master;
    QString m_keyFieldName;
    QPointer<Dataset> m_detail;
    QString m_parameterName;
};
