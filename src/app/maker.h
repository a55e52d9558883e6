#pragma once

#include <QString>

// Who makes Ordivane, as the login window and the status bar show it.
namespace Maker {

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

} // namespace Maker
