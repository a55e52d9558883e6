#pragma once

class QSaveFile;

// Puts a file written through QSaveFile in place of the old one only when all of it reached
// the disk. QSaveFile::commit() reports success when the last of its buffered writes failed
// (a full disk, a quota), leaving a cut file where the old one was; flushing first makes that
// failure a failure. The old file then stays as it was. On failure the file's errorString()
// says why.
bool commitWhole(QSaveFile &file);
