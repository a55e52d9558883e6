/*
 * Sets the default locale, then loads Qt's own qtbase translation for it from Qt's translations
 * folder and installs it.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

bool install(const QLocale &locale)
{
    QLocale::setDefault(locale);
    // Owned by the application, so it lives until the application ends; deleted when loading
    // fails.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
