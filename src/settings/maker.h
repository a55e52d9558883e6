#pragma once

#include <QString>
#include <QStringList>

// Who makes Ordivane, as the login window, the status bar and the reports' footers show it.
namespace Maker {

inline QString companyName()
{
    return QStringLiteral("Ordivane");
}

inline QString webDomain()
{
    return QStringLiteral("ordivane.com.br");
}

inline QString webAddress()
{
    return QStringLiteral("www.ordivane.com.br");
}

inline QString telephone()
{
    return QStringLiteral("(11) 3456-7890");
}

inline QString email()
{
    return QStringLiteral("contato@ordivane.com.br");
}

// The footer line of the plan report and of the shipped report templates. The templates are
// files users may edit, so they carry this text as written; their tests compare it with
// this one.
inline QString contactLine()
{
    return QStringList{companyName(), telephone(), QStringLiteral("E-mail: ") + email(),
                       webAddress()}
        .join(QStringLiteral(" - "));
}

} // namespace Maker
