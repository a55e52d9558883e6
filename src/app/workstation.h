#pragma once

#include <QString>

// Where a change comes from when several workstations share one server: the machine's name
// and the OS account running the program. Both are read once, at the first call.
struct Workstation {
    QString host;
    QString account;

    static const Workstation &current();
    // Names this process's workstation from now on. The application never calls it: a
    // program that plays several workstations on one machine under one OS account (the
    // load test) does, before its first write, so that each keeps its own unattached
    // activities and its own name in the history.
    static void setCurrent(Workstation workstation);
};
