#pragma once

#include "connection.h"
#include "removedonsignal.h"

#include <QString>
#include <QTemporaryDir>

// A connection's parameters, password included, as an options file of MariaDB's client
// programs (mariadb, mariadb-dump): the password reaches them through neither their command
// line nor their environment, which other accounts on the machine can read (ps, /proc).
// The file is the OS user's alone (0600, in a temporary folder of mode 0700) and goes with
// the object, or with the tool when a signal ends it (RemovedOnSignal).
class ClientOptionsFile {
public:
    // Throws DumpError when the file cannot be written.
    explicit ClientOptionsFile(const ConnectionParams &params);

    // The option that makes a client program read this file and no other; the programs take
    // it only as their first argument. No other file: a `[client]` password in the user's
    // ~/.my.cnf, read after the files an extra-file option names, would win over this one.
    QString argument() const;

private:
    QString filePath() const;

    QTemporaryDir m_folder;
    RemovedOnSignal m_folderRemovedOnSignal;
    RemovedOnSignal m_fileRemovedOnSignal;
};
