#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace report {

// How scripts turn numbers and dates into text and back (FloatToStr, DateToStr, StrToDate,
// a memo's field values). The defaults are the Brazilian conventions the reports were
// written for; day and month names come from the locale.
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QLocale locale; // day and month names
};

} // namespace report
