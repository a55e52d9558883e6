/*
 * Decodes picture bytes with QImageReader, checking the size the header claims against a pixel
 * limit before any pixels are read.
 */
#include "picturedecoder.h"

#include "outputerror.h"

#include <QBuffer>
#include <QImageReader>

namespace report {

QImage decodePicture(const QByteArray &bytes, qint64 maxPixels, const char *format)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // The product is taken in 64 bits, so two large sides cannot overflow int; for example, 50000
    // x 50000 gives 2500000000.
    if (qint64(size.width()) * size.height() > maxPixels)
        throw OutputError(QStringLiteral("A picture of %1 x %2 pixels is larger than the %3 "
                                         "pixels a report may decode")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(maxPixels));
    return reader.read();
}

} // namespace report
