#pragma once

#include <QString>

namespace report {

// Where this copy of the program keeps the files it hands to other programs (the PDF a mail
// program attaches): they must outlive the window that wrote them, since the other program
// reads them when the user gets to it, but not the program itself.
//
// Under a root folder private to the OS account, each running copy has a folder of its own,
// "<pid>-XXXXXX", made on first use, with a lock file the copy holds locked while it runs (two
// copies may run at once for one account). The folder goes with this object, at the program's
// normal end; a folder whose lock nobody holds is what a copy that crashed or was killed left,
// and goes when the next copy starts. Making a folder and looking for leftovers both hold the
// root's own lock, so neither sees the other half done.
class HandOverFolder {
public:
    // Removes the leftovers of copies that ended under `root`, making the root (0700) when it
    // is missing. A root that cannot be made is no error here: newFolder() reports it.
    explicit HandOverFolder(QString root);
    ~HandOverFolder();
    HandOverFolder(const HandOverFolder &) = delete;
    HandOverFolder &operator=(const HandOverFolder &) = delete;

    // A new empty folder (0700) inside this copy's folder; throws OutputError when none can
    // be made.
    QString newFolder();

    // The one of this process, in the OS account's runtime folder ($XDG_RUNTIME_DIR, private
    // to it): made at the first call, which the program makes at its start, and removed when
    // the program ends.
    static HandOverFolder &forThisProcess();

private:
    void removeLeftovers();

    QString m_root;
    QString m_own;      // this copy's folder; empty until first used
    int m_ownLock = -1; // its lock file, held locked while the copy runs
};

} // namespace report
