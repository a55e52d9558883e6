#include "removedonsignal.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The paths as the handler reads them: it may only call functions that are safe in a
// signal handler (unlink, rmdir, signal, raise), so nothing here allocates.
struct Slot {
    char path[PATH_MAX];
    bool folder;
    volatile sig_atomic_t used;
};
Slot removals[4] = {};
int slotsInUse = 0;

void removeAndEnd(int signal)
{
    for (const Slot &slot : removals) // files first, so that their folders are empty
        if (slot.used && !slot.folder)
            ::unlink(slot.path);
    for (const Slot &slot : removals)
        if (slot.used && slot.folder)
            ::rmdir(slot.path);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

RemovedOnSignal::RemovedOnSignal(const QString &path, Kind kind)
{
    const QByteArray encoded = QFile::encodeName(path);
    Slot *free = std::find_if(std::begin(removals), std::end(removals),
                              [](const Slot &slot) { return !slot.used; });
    if (free == std::end(removals) || encoded.size() >= PATH_MAX)
        return;
    std::memcpy(free->path, encoded.constData(), size_t(encoded.size()) + 1);
    free->folder = kind == Kind::Folder;
    free->used = 1;
    m_slot = int(free - removals);
    if (slotsInUse++ == 0)
        for (const int signal : endingSignals)
            ::signal(signal, removeAndEnd);
}

RemovedOnSignal::~RemovedOnSignal()
{
    if (m_slot < 0)
        return;
    removals[m_slot].used = 0;
    if (--slotsInUse == 0)
        for (const int signal : endingSignals)
            ::signal(signal, SIG_DFL);
}
