/*
 * Fills the date-only hooks of DbDateTimeEdit: values pair the field's date with the editor's
 * current time part, and only the date is written back.
 */
#include "dbdateedit.h"

#include "field.h"

#include <QCalendarWidget>

DbDateEdit::DbDateEdit(QWidget *parent)
    : DbDateTimeEdit<QDateEdit>(parent)
{
    setCalendarPopup(true);
    // Picking the date the empty editor holds underneath changes no value.
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](QDate picked) {
        // Only while empty; a different date picked on a filled editor raises dateTimeChanged,
        // which the base class reports.
        if (isNull()) {
            showValue(QDateTime(picked, time()));
            changedByUser();
        }
    });
}

QDateTime DbDateEdit::startValue() const
{
    return QDateTime(QDate::currentDate(), time());
}

QDateTime DbDateEdit::valueOf(const Field &field) const
{
    return QDateTime(field.asDate(), time());
}

void DbDateEdit::writeValue(Field &field) const
{
    field.setAsDate(date());
}
