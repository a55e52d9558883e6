#include "datepicker.h"

// Opens on today's date, with the calendar popup.
DatePicker::DatePicker(QWidget *parent)
    : QDateEdit(QDate::currentDate(), parent)
{
    setCalendarPopup(true);
}
