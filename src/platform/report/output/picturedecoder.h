#pragma once

#include <QByteArray>
#include <QImage>

namespace report {

// Decodes pictures that come from files of elsewhere (templates, prepared reports, database
// fields). The size a picture claims is read from its header first, so that a few bytes of
// compressed picture cannot make the program allocate gigabytes: a picture of more than
// maxPixels pixels throws OutputError before it is decoded. Bytes that are no picture, or
// that do not tell their size, give a null image.
QImage decodePicture(const QByteArray &bytes, qint64 maxPixels, const char *format = nullptr);

} // namespace report
