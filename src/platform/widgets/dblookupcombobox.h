#pragma once

#include "fieldlink.h"

#include <QComboBox>

// A combo box bound to a key field whose list comes from a second dataset: it shows the
// list column of the row whose key equals the bound field (nothing when no row does), and
// picking an entry writes that row's key into the field at once.
class DbLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupComboBox(QWidget *parent = nullptr);

    void setField(DataSource *source, const QString &fieldName);
    // The rows offered: `keyField` is written, `listField` shown.
    void setListSource(DataSource *listSource, const QString &keyField, const QString &listField);
    FieldLink &link() { return m_link; }

private:
    void load(const Field *field);
    void rebuildList();
    void picked();

    FieldLink m_link;
    DataSource *m_listSource = nullptr;
    QString m_keyField;
    QString m_listField;
};
