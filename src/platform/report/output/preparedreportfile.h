#pragma once

#include "preparedreport.h"
#include "report/limits/runlimits.h"

class QIODevice;

namespace report {

// Saves and opens prepared reports, so a report built once can be looked at, printed or
// exported later without its data. Extension ".ordprep".
//
// The format, version 1. Everything after the magic is a QDataStream (Qt 6.0 encoding,
// big-endian, doubles as 64-bit IEEE); lengths are quint32, strings QString, colours a
// bool "valid" and a quint32 ARGB, enums quint8:
//   "ORDVPREP"                 8 bytes of magic
//   quint16 version            1; a newer version is refused with a message
//   QString title
//   quint32 page count, then each page:
//     double width, height     millimetres
//     double margins           left, top, right, bottom
//     quint32 item count, then each item: quint8 kind and its fields in declaration order
//       0 text     rect (x, y, width, height), text, font (family, point size, qint32
//                  weight, bool italic, bool underline, bool strike-out), colour,
//                  horizontal, vertical, bool word wrap, bool html, padding (4 doubles), frame,
//                  fill, qint32 rotation
//       1 line     from (x, y), to (x, y), stroke
//       2 shape    rect, kind, double corner radius, outline stroke, fill
//       3 picture  rect, QByteArray PNG (empty: no image), fit, frame
//     a stroke is double width, colour, quint8 Qt::PenStyle; a frame quint8 sides and
//     a stroke
//   quint32 outline count, then each entry: title, qint32 level, qint32 page, double top
//   quint16 checksum           CRC-16 (ISO 3309, as qChecksum) of every byte before it
//
// A file that is not of this format, is truncated, damaged or holds values out of range is
// refused with OutputError: reading never trusts a count or a value it has not checked. Its
// pictures are held to the limits given: each within maxPicturePixels, checked before it is
// decoded, and all of them within maxMemoryBytes; a picture stored again and again (a logo on
// every page) is decoded once and shared, as one image.
class PreparedReportFile {
public:
    static inline const QString suffix = QStringLiteral("ordprep");

    // Throw OutputError naming the file and the reason.
    static void save(const PreparedReport &report, const QString &fileName);
    static PreparedReport open(const QString &fileName, const RunLimits &limits = {});

    static void write(const PreparedReport &report, QIODevice &device);
    // Throws OutputError without a file name.
    static PreparedReport read(QIODevice &device, const RunLimits &limits = {});
};

} // namespace report
