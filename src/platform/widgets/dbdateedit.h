#pragma once

#include "dbdatetimeedit.h"

#include <QDateEdit>

// A date editor bound to a date field, with a drop-down calendar; empty for a null date.
class DbDateEdit : public DbDateTimeEdit<QDateEdit> {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);

protected:
    QDateTime startValue() const override;
    QDateTime valueOf(const Field &field) const override;
    void writeValue(Field &field) const override;
};
