// The prepared-report file reader on untrusted bytes. Each input is read twice: as it is,
// and with its last two bytes replaced by the checksum of the others, so that the fuzzer
// reaches the reading of the pages and not only the checksum's refusal. A file that reads
// is written again, and what is written must read back and write to the same bytes; its
// first pages are painted as the preview paints an opened file. Any crash or sanitizer
// report is a fault.

#include "offscreenapplication.h"
#include "report/output/outputerror.h"
#include "report/output/pagepainter.h"
#include "report/output/preparedreportfile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace report;

namespace {

// Painting is the slow part: a few pages at one pixel a millimetre show what a page does
// to the painter.
constexpr int pagesPainted = 3;

PreparedReport readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PreparedReportFile::read(buffer);
}

QByteArray writtenBytes(const PreparedReport &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PreparedReportFile::write(report, buffer);
    return bytes;
}

void paint(const PreparedReport &report)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(report.pages.size(), pagesPainted); ++i) {
        const QSizeF size = report.pages.at(i).sizeMm;
        QImage image(QSize(int(std::min(size.width(), 400.0)), int(std::min(size.height(), 400.0))),
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        PagePainter(painter, 1.0).paint(report.pages.at(i));
    }
}

void readWriteAndPaint(const QByteArray &bytes)
{
    PreparedReport report;
    try {
        report = readBytes(bytes);
    } catch (const OutputError &) {
        return; // refusing a damaged file with a message is the expected answer
    }
    const QByteArray written = writtenBytes(report);
    if (writtenBytes(readBytes(written)) != written)
        std::abort();
    paint(report);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    readWriteAndPaint(bytes);
    if (bytes.size() >= qsizetype(sizeof(quint16))) {
        const qsizetype body = bytes.size() - qsizetype(sizeof(quint16));
        qToBigEndian(qChecksum(QByteArrayView(bytes).first(body), Qt::ChecksumIso3309),
                     bytes.data() + body);
        readWriteAndPaint(bytes);
    }
    return 0;
}
