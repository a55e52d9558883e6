#include "workstation.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

// The account of the process's user, as the system names it (not $USER, which the
// environment may set to anything).
QString osAccount()
{
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

Workstation &processWorkstation()
{
    static Workstation workstation{QSysInfo::machineHostName(), osAccount()};
    return workstation;
}

} // namespace

const Workstation &Workstation::current()
{
    return processWorkstation();
}

void Workstation::setCurrent(Workstation workstation)
{
    processWorkstation() = std::move(workstation);
}
