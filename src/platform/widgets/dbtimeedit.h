#pragma once

#include "dbdatetimeedit.h"

#include <QTimeEdit>

// A time editor (hour and minute) bound to a time field; empty for a null time.
class DbTimeEdit : public DbDateTimeEdit<QTimeEdit> {
    Q_OBJECT
public:
    explicit DbTimeEdit(QWidget *parent = nullptr);

protected:
    QDateTime startValue() const override;
    QDateTime valueOf(const Field &field) const override;
    void writeValue(Field &field) const override;
};
