#pragma once

#include "fieldlink.h"

#include <QDoubleSpinBox>

// A decimal editor bound to a numeric field: plain digits with the locale's decimal
// separator, no currency symbol, no step buttons; empty for a null value.
class DbNumberEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget *parent = nullptr);

    void setField(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }
    bool isNull() const { return m_null; }

protected:
    QString textFromValue(double value) const override;

private:
    FieldLink m_link;
    bool m_null = true;
};
