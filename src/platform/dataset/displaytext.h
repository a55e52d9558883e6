#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

// The texts fields show for dates, times and numbers, in the default locale: exactly what
// QLocale writes. Dates and times in formats made only of numbers are written here digit by
// digit: QLocale::toString() makes a calendar and reads the format again for every value,
// which was most of the cost of reading a whole result as text.
namespace DisplayText {

// Formats of dates and times; empty gives the defaults, the default locale's short date and
// "HH:mm:ss".
void setFormats(const QString &date, const QString &time);
QString dateFormat();
QString timeFormat();

// QLocale().toString(date, dateFormat()) and QLocale().toString(time, timeFormat()).
QString ofDate(QDate date);
QString ofTime(QTime time);

// The server's text of a number ("-1234.50") as QLocale().toString(value, 'g', 15) writes
// the value it stands for ("-1.234,5" in Brazilian Portuguese).
QString ofNumber(QByteArrayView serverText);

} // namespace DisplayText
