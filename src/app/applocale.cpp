#include "applocale.h"

#include "field.h"
#include "qttranslations.h"

#include <QFont>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace AppLocale {

QString timeFormat()
{
    return u"HH:mm:ss"_s;
}

void install()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QtTranslations::install(brazil);
    Field::setDisplayFormats(brazil.dateFormat(QLocale::ShortFormat), timeFormat());
    // The screens name the fonts they were designed in; these free fonts have their
    // metrics and look.
    QFont::insertSubstitution(u"Segoe UI"_s, u"Open Sans"_s);
    QFont::insertSubstitution(u"Tahoma"_s, u"DejaVu Sans"_s);
}

} // namespace AppLocale
