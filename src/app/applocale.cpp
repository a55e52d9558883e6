#include "applocale.h"

#include "field.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace AppLocale {

QString timeFormat()
{
    return u"HH:mm:ss"_s;
}

void install()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    // Qt's own texts (the buttons of its dialogs) in Portuguese; without the translation
    // installed they stay in English.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(brazil, u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    Field::setDisplayFormats(brazil.dateFormat(QLocale::ShortFormat), timeFormat());
    // The screens name the fonts they were designed in; these free fonts have their
    // metrics and look.
    QFont::insertSubstitution(u"Segoe UI"_s, u"Open Sans"_s);
    QFont::insertSubstitution(u"Tahoma"_s, u"DejaVu Sans"_s);
}

} // namespace AppLocale
