#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace report {

// Where a picture's FileLink points on this machine. A template comes from elsewhere, and so
// does the text a link is built from: it is followed only to a plain local file, given by an
// absolute path or by one relative to the template's folder. A web address, a network share,
// a device or a folder is never opened.
struct LinkedPictureFile {
    QString path;    // the file to read; empty when the link is not followed
    QString problem; // why not, for the run's warnings
};
LinkedPictureFile locateLinkedPicture(const QString &link, const QString &templateFolder);

// A larger file is no picture a report prints; it is not read at all.
inline constexpr qint64 maxLinkedPictureBytes = 64 * 1024 * 1024;

// The bytes of a file locateLinkedPicture() found; nullopt when it cannot be read whole or is
// larger than maxLinkedPictureBytes.
std::optional<QByteArray> readLinkedPicture(const QString &path);

} // namespace report
