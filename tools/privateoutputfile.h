#pragma once

#include "removedonsignal.h"

#include <QString>
#include <QTemporaryFile>

#include <optional>

// A file written under a temporary name beside its target and renamed into the target's
// place only once complete, so the target holds the earlier file or the whole new one,
// never a part of one. The file is its owner's alone (0600), whatever the mode of a file it
// replaces. The temporary file goes when the object does without commit(), and also when a
// signal ends the tool meanwhile (RemovedOnSignal).
class PrivateOutputFile {
public:
    // Creates the temporary file; throws DumpError when the target's folder takes none.
    explicit PrivateOutputFile(const QString &targetPath);
    PrivateOutputFile(const PrivateOutputFile &) = delete;
    PrivateOutputFile &operator=(const PrivateOutputFile &) = delete;

    // Where the content is to be written (by another program).
    QString temporaryPath() const { return m_temporary.fileName(); }
    // Puts what was written on the disk, then in the target's place. Throws DumpError.
    void commit();

private:
    QString m_targetPath;
    QTemporaryFile m_temporary;
    std::optional<RemovedOnSignal> m_removedOnSignal;
};
