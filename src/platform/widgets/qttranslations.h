#pragma once

class QLocale;

namespace QtTranslations {

// Makes `locale` the default locale (dates, times and numbers follow it) and installs Qt's
// own translations for it, so that Qt's dialogs and buttons speak its language. Call it
// before any widget or field formats a value. False when Qt has no translation for it.
bool install(const QLocale &locale);

} // namespace QtTranslations
