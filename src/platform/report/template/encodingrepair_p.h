#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// Older engine builds wrote some property values in the machine's ANSI code page although
// the file declares UTF-8 (a printer named "Padr\xE3o", a script with accented comments).
// These functions keep every well-formed UTF-8 sequence and read each byte that is not part
// of one as Windows-1252, so such a file reads as its author saw it and a clean file is left
// as it is. Line breaks are untouched: error lines still match the file.
QByteArray repairUtf8(const QByteArray &bytes);
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

} // namespace report
