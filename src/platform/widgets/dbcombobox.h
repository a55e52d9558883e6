#pragma once

#include "fieldlink.h"

#include <QComboBox>

// An editable combo box bound to a text field: it offers its items and writes its text,
// typed or picked; at most the field's size in characters.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);

    void setField(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }
    void setUpperCase(bool upperCase);

private:
    void load(const Field *field);

    FieldLink m_link;
};
