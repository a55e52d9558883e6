/*
 * Supplies the time hooks of DbDateTimeEdit: values pair the editor's date with a time, the start
 * being midnight, and only the time is written.
 */
#include "dbtimeedit.h"

#include "field.h"

DbTimeEdit::DbTimeEdit(QWidget *parent)
    : DbDateTimeEdit<QTimeEdit>(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}

QDateTime DbTimeEdit::startValue() const
{
    return QDateTime(date(), QTime(0, 0));
}

QDateTime DbTimeEdit::valueOf(const Field &field) const
{
    return QDateTime(date(), field.asTime());
}

void DbTimeEdit::writeValue(Field &field) const
{
    field.setAsTime(time());
}
