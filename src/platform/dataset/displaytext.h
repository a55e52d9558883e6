#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

// The texts fields show for dates, times and numbers: exactly what QLocale writes for the
// default locale, made without QLocale's cost for every value where the locale and format
// allow. QLocale::toString() makes a calendar and parses the format again for every date or
// time, and writes a decimal through an arbitrary-precision conversion; reading a whole
// result as text was mostly that.
namespace DisplayText {

// Formats of dates and times; the defaults are the default locale's short date and
// "HH:mm:ss". The default locale is taken as it is when they are set, or when first used.
void setFormats(const QString &date, const QString &time);
const QString &dateFormat();
const QString &timeFormat();

// QLocale().toString(date, dateFormat()) and QLocale().toString(time, timeFormat()).
QString ofDate(QDate date);
QString ofTime(QTime time);

// The server's text of a number ("-1234.50"), as QLocale().toString(value, 'g', 15) writes
// the value it stands for ("-1.234,5" in Brazilian Portuguese).
QString ofNumber(QByteArrayView serverText);

} // namespace DisplayText
