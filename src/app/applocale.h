#pragma once

#include <QString>

// The application speaks Brazilian Portuguese: dates dd/MM/yyyy, times HH:mm:ss.
namespace AppLocale {

// Makes pt_BR the default locale, with Qt's own dialogs translated; gives the data layer its
// display formats and maps the fonts the screens are drawn in to free fonts close to them.
void install();

// The long time format of the status bar and of time fields.
QString timeFormat();

} // namespace AppLocale
