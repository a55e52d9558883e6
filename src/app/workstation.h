#pragma once

#include <QString>

// Where a change comes from when several workstations share one server: the machine's name
// and the OS account running the program. Both are read once, at the first call.
struct Workstation {
    QString host;
    QString account;

    static const Workstation &current();
};
