/*
 * Turns a PreparedReport into one byte string and back. Writer streams the title, the pages with
 * their items and the outline through a QDataStream set up by prepare(), and ends with two zero
 * bytes that write() then fills with a CRC-16 of everything before them. On reading, checkedBody()
 * first checks the magic, the version and that checksum over the whole buffer. Only then does
 * Reader walk the body in the same order, checking the range of each value and stopping at the
 * first fault with OutputError. Nothing in the stream names a field, so both sides must keep the
 * field order identical.
 */
#include "preparedreportfile.h"

#include "outputerror.h"
#include "picturedecoder.h"
#include "wholefile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>

namespace report {

namespace {

// Written raw, without the terminating NUL: magicSize is sizeof minus one, so 8 bytes.
constexpr char magic[] = "ORDVPREP";
constexpr qsizetype magicSize = sizeof magic - 1;
// Version 2 added gradients to shapes; version 1 files are read as well.
constexpr quint16 formatVersion = 2;
// Writer always writes formatVersion. checkedBody accepts any version from oldestFormatVersion to
// formatVersion, and Reader uses the number to decide whether a shape carries a gradient flag.
constexpr quint16 oldestFormatVersion = 1;

// Stored as a quint8 in this order, so the values are part of the file format. A new kind belongs
// at the end, and Reader::page passes the last kind to enumValue as the highest it accepts.
enum class ItemKind : quint8 { Text, Line, Shape, Picture, Polygon };

// Writer and Reader both call this, so every double, integer and string is encoded the same way on
// either side; changing a setting here makes existing files unreadable.
void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// The checksum of the bytes before the last two.
quint16 checksum(QByteArrayView bytes)
{
    // Needs at least two bytes. In the smallest file checkedBody accepts, 12 bytes, the CRC covers
    // bytes 0 to 9.
    return qChecksum(bytes.first(bytes.size() - sizeof(quint16)), Qt::ChecksumIso3309);
}

// Appends the report to the QByteArray it is given, in one fixed order. The last two bytes it
// writes are only room for the checksum, which PreparedReportFile::write fills in afterwards.
class Writer {
public:
    explicit Writer(QByteArray &bytes)
        : m_stream(&bytes, QIODevice::WriteOnly)
    {
        prepare(m_stream);
    }

    void report(const PreparedReport &report)
    {
        m_stream.writeRawData(magic, magicSize);
        m_stream << formatVersion << report.title << quint32(report.pages.size());
        for (const PreparedPage &page : report.pages)
            this->page(page);
        m_stream << quint32(report.outline.size());
        for (const OutlineEntry &entry : report.outline)
            m_stream << entry.title << qint32(entry.level) << qint32(entry.page) << entry.topMm;
        m_stream << quint16(0); // room for the checksum
    }

private:
    void page(const PreparedPage &page)
    {
        m_stream << page.sizeMm.width() << page.sizeMm.height();
        margins(page.marginsMm);
        m_stream << quint32(page.items.size());
        for (const PageItem &item : page.items)
            std::visit([this](const auto &concrete) { this->item(concrete); }, item);
    }

    void item(const TextItem &text)
    {
        kind(ItemKind::Text);
        rect(text.rectMm);
        m_stream << text.text << text.font.family() << text.font.pointSizeF()
                 << qint32(text.font.weight()) << text.font.italic() << text.font.underline()
                 << text.font.strikeOut();
        colour(text.color);
        // The alignments go out as quint8. Reader accepts values up to Justify and Bottom, so
        // those must stay the last enumerators.
        m_stream << quint8(text.horizontal) << quint8(text.vertical) << text.wordWrap << text.html;
        margins(text.paddingMm);
        frame(text.frame);
        colour(text.fill);
        m_stream << qint32(text.rotation);
    }

    void item(const LineItem &line)
    {
        kind(ItemKind::Line);
        m_stream << line.fromMm.x() << line.fromMm.y() << line.toMm.x() << line.toMm.y();
        stroke(line.stroke);
    }

    void item(const ShapeItem &shape)
    {
        kind(ItemKind::Shape);
        rect(shape.rectMm);
        m_stream << quint8(shape.kind) << shape.cornerRadiusMm;
        stroke(shape.outline);
        colour(shape.fill);
        // The flag is always written. Reader looks for it only in version 2 and later.
        m_stream << shape.gradient.has_value();
        if (shape.gradient)
            gradient(*shape.gradient);
    }

    void gradient(const Gradient &g)
    {
        m_stream << quint8(g.kind) << g.from.x() << g.from.y() << g.to.x() << g.to.y()
                 << quint32(g.stops.size());
        for (const auto &[position, stopColour] : g.stops) {
            m_stream << position;
            colour(stopColour);
        }
    }

    void item(const PictureItem &picture)
    {
        kind(ItemKind::Picture);
        rect(picture.rectMm);
        // A null image becomes an empty byte array, which Reader reads back as no picture.
        m_stream << png(picture.image) << quint8(picture.fit);
        frame(picture.frame);
    }

    void item(const PolygonItem &polygon)
    {
        kind(ItemKind::Polygon);
        m_stream << quint32(polygon.pointsMm.size());
        for (const QPointF &point : polygon.pointsMm)
            m_stream << point.x() << point.y();
        stroke(polygon.outline);
        colour(polygon.fill);
    }

    // One image shown on many pages (a logo in the page header) is encoded once.
    QByteArray png(const QImage &image)
    {
        if (image.isNull())
            return {};
        // Copies of one QImage share its cacheKey, so they hit here and store byte-identical PNGs,
        // which Reader's m_images in turn decodes once.
        if (const auto found = m_pngs.constFind(image.cacheKey()); found != m_pngs.cend())
            return *found;
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return *m_pngs.insert(image.cacheKey(), encoded);
    }

    void kind(ItemKind kind) { m_stream << quint8(kind); }
    void rect(const QRectF &r) { m_stream << r.x() << r.y() << r.width() << r.height(); }
    void margins(const QMarginsF &m) { m_stream << m.left() << m.top() << m.right() << m.bottom(); }
    // An invalid colour is stored as false and 0, so its bytes are fixed; Reader turns false back
    // into QColor() whatever the number.
    void colour(const QColor &c) { m_stream << c.isValid() << quint32(c.isValid() ? c.rgba() : 0); }
    void stroke(const Stroke &s)
    {
        m_stream << s.widthMm;
        colour(s.color);
        m_stream << quint8(s.style);
    }
    void frame(const Frame &f)
    {
        m_stream << quint8(f.sides.toInt());
        stroke(f.stroke);
    }

    QDataStream m_stream;
    QHash<qint64, QByteArray> m_pngs; // by the image's cache key
};

// Used for every structural fault: a short file, a bad checksum, a failed read, a value out of
// range or bytes left over.
[[noreturn]] void damaged()
{
    throw OutputError(QStringLiteral("The prepared report file is damaged"));
}

// The bytes between the header and the checksum, once the magic, the version and the
// checksum are right: damage anywhere is found before any value is believed.
QByteArray checkedBody(const QByteArray &bytes)
{
    if (!bytes.startsWith(QByteArrayView(magic, magicSize)))
        throw OutputError(QStringLiteral("Not a prepared report file"));
    constexpr qsizetype headerSize = magicSize + sizeof(quint16);
    // headerSize is 8 magic bytes plus 2 version bytes, so 10. A file of 8 or 9 bytes passes the
    // magic check and stops here.
    if (bytes.size() < headerSize)
        damaged();
    const auto version = qFromBigEndian<quint16>(bytes.constData() + magicSize);
    // The version is checked before the checksum, so a file from a newer writer gets the version
    // message rather than "damaged".
    if (version < oldestFormatVersion || version > formatVersion)
        throw OutputError(QStringLiteral("Prepared report format version %1 is not supported "
                                         "(this program reads version %2)")
                              .arg(version)
                              .arg(formatVersion));
    // At least 12 bytes are needed so the checksum does not overlap the version. The stored value
    // is big-endian, as write() put it.
    if (bytes.size() < headerSize + qsizetype(sizeof(quint16)) ||
        qFromBigEndian<quint16>(bytes.constData() + bytes.size() - sizeof(quint16)) !=
            checksum(bytes))
        damaged();
    // Example: a 100-byte file gives the 88 bytes from offset 10 up to 97.
    return bytes.sliced(headerSize, bytes.size() - headerSize - sizeof(quint16));
}

quint16 formatVersionOf(const QByteArray &bytes)
{
    // Assumes at least magicSize + 2 bytes.
    return qFromBigEndian<quint16>(bytes.constData() + magicSize);
}

// Reads a checked body in the order Writer writes it; every value is checked as it is
// read, and the first fault ends the reading with an OutputError.
class Reader {
public:
    // The members are initialised in declaration order (m_body, m_device, m_stream), so the buffer
    // points at the Reader's own copy before the stream is attached to it; the buffer itself is
    // opened here.
    Reader(const QByteArray &body, quint16 version, const RunLimits &limits)
        : m_body(body)
        , m_version(version)
        , m_limits(limits)
    {
        m_device.open(QIODevice::ReadOnly);
        prepare(m_stream);
    }

    PreparedReport report()
    {
        PreparedReport report;
        report.title = value<QString>();
        // A local named count hides the member function, hence this->count().
        for (quint32 count = this->count(); count > 0; --count)
            report.pages.append(page());
        for (quint32 count = this->count(); count > 0; --count) {
            OutlineEntry entry;
            entry.title = value<QString>();
            entry.level = inRange(value<qint32>(), 0, 1000);
            // An entry must point at an existing page. With 3 pages the page must lie in 0..2; a
            // report with no pages gives a highest of -1, so any outline entry in it is refused.
            entry.page = inRange(value<qint32>(), 0, int(report.pages.size()) - 1);
            entry.topMm = number();
            report.outline.append(entry);
        }
        // Only the checksum was cut off, so bytes left after the outline mean the body does not
        // match this layout.
        if (!m_device.atEnd())
            damaged();
        return report;
    }

private:
    template<typename T> T value()
    {
        T result{};
        // A read past the end of the body sets the stream status to ReadPastEnd, which becomes
        // damaged() here; a truncated body never yields default values.
        m_stream >> result;
        if (m_stream.status() != QDataStream::Ok)
            damaged();
        return result;
    }

    template<typename T> static T inRange(T value, T lowest, T highest)
    {
        if (value < lowest || value > highest)
            damaged();
        return value;
    }

    template<typename Enum> Enum enumValue(Enum last)
    {
        // Relies on each enum running from 0 to `last` without gaps, since any byte in that range
        // is cast straight to Enum.
        return Enum(inRange<quint8>(value<quint8>(), 0, quint8(last)));
    }

    // Every element takes at least a byte, so a count larger than what is left is a lie,
    // and believing it would only allocate for nothing.
    quint32 count()
    {
        const auto count = value<quint32>();
        // Example: a count of 1000 with 20 bytes left is refused before any loop or allocation.
        if (count > m_device.bytesAvailable())
            damaged();
        return count;
    }

    // Geometry must be finite and of a sane size: a page is at most a few metres.
    double number()
    {
        const double result = value<double>();
        // NaN and the infinities fail isfinite. The 100000 bound applies to every coordinate, size
        // and margin read through number().
        if (!std::isfinite(result) || std::abs(result) > 100000)
            damaged();
        return result;
    }

    PreparedPage page()
    {
        PreparedPage page;
        const double width = number();
        const double height = number();
        // Both sides have already passed number(); here they must also lie within the page limits.
        page.sizeMm = QSizeF(inRange(width, PreparedPage::minSideMm, PreparedPage::maxSideMm),
                             inRange(height, PreparedPage::minSideMm, PreparedPage::maxSideMm));
        page.marginsMm = margins();
        for (quint32 count = this->count(); count > 0; --count) {
            switch (enumValue(ItemKind::Polygon)) {
            case ItemKind::Text:
                page.items.append(text());
                break;
            case ItemKind::Line:
                page.items.append(line());
                break;
            case ItemKind::Shape:
                page.items.append(shape());
                break;
            case ItemKind::Picture:
                page.items.append(picture());
                break;
            case ItemKind::Polygon:
                page.items.append(polygon());
                break;
            }
        }
        return page;
    }

    TextItem text()
    {
        TextItem text;
        text.rectMm = rect();
        text.text = value<QString>();
        text.font.setFamily(value<QString>());
        // The point size must be positive and at most 10000, and the weight must lie within
        // QFont's 1 to 1000 scale.
        text.font.setPointSizeF(inRange(number(), 0.1, 10000.0));
        text.font.setWeight(QFont::Weight(inRange(value<qint32>(), 1, 1000)));
        text.font.setItalic(value<bool>());
        text.font.setUnderline(value<bool>());
        text.font.setStrikeOut(value<bool>());
        text.color = colour();
        text.horizontal = enumValue(HorizontalAlignment::Justify);
        text.vertical = enumValue(VerticalAlignment::Bottom);
        text.wordWrap = value<bool>();
        text.html = value<bool>();
        text.paddingMm = margins();
        text.frame = frame();
        text.fill = colour();
        text.rotation = inRange(value<qint32>(), -360, 360);
        return text;
    }

    LineItem line()
    {
        LineItem line;
        line.fromMm = point();
        line.toMm = point();
        line.stroke = stroke();
        return line;
    }

    ShapeItem shape()
    {
        ShapeItem shape;
        shape.rectMm = rect();
        shape.kind = enumValue(ShapeKind::Diamond);
        shape.cornerRadiusMm = number();
        shape.outline = stroke();
        shape.fill = colour();
        // The && short-circuits, so no flag is read for version 1: those files have no byte there,
        // and reading one would shift every later value.
        if (m_version >= 2 && value<bool>())
            shape.gradient = gradient();
        return shape;
    }

    PolygonItem polygon()
    {
        PolygonItem polygon;
        for (quint32 count = this->count(); count > 0; --count)
            polygon.pointsMm << point();
        polygon.outline = stroke();
        polygon.fill = colour();
        return polygon;
    }

    Gradient gradient()
    {
        Gradient gradient;
        gradient.kind = enumValue(Gradient::Kind::Radial);
        gradient.from = fraction();
        gradient.to = fraction();
        for (quint32 count = this->count(); count > 0; --count) {
            const double position = inRange(number(), 0.0, 1.0);
            // Stops are accepted in any order and any number, each position in 0..1.
            gradient.stops.append({position, colour()});
        }
        return gradient;
    }

    // A point of a gradient, in fractions of its box; a little outside it is fine.
    QPointF fraction()
    {
        const double x = inRange(number(), -10.0, 10.0);
        return QPointF(x, inRange(number(), -10.0, 10.0));
    }

    PictureItem picture()
    {
        PictureItem picture;
        picture.rectMm = rect();
        const auto png = value<QByteArray>();
        // An empty array is what Writer stores for a null image; picture.image then stays null.
        if (!png.isEmpty())
            picture.image = image(png);
        picture.fit = enumValue(PictureFit::Centre);
        picture.frame = frame();
        return picture;
    }

    QImage image(const QByteArray &png)
    {
        // Identical PNG bytes, such as a logo on every page, return the same shared QImage and
        // count toward the memory limit once.
        if (const auto found = m_images.constFind(png); found != m_images.cend())
            return *found;
        // decodePicture is given the pixel limit. A null result, whatever the cause, is reported
        // as damage.
        const QImage decoded = decodePicture(png, m_limits.maxPicturePixels, "PNG");
        if (decoded.isNull())
            damaged();
        m_imageBytes += decoded.sizeInBytes();
        // Example: with maxMemoryBytes of 268435456 the message says 256 MB; the integer division
        // rounds down.
        if (m_imageBytes > m_limits.maxMemoryBytes)
            throw OutputError(QStringLiteral("The pictures of the prepared report take more "
                                             "than %1 MB")
                                  .arg(m_limits.maxMemoryBytes / (1024 * 1024)));
        m_images.insert(png, decoded);
        return decoded;
    }

    QPointF point()
    {
        // x is read into a local first because the order in which function arguments are evaluated
        // is unspecified; two number() calls inside one constructor call could swap x and y.
        const double x = number();
        return QPointF(x, number());
    }

    QRectF rect()
    {
        const QPointF topLeft = point();
        const double width = number();
        const double height = number();
        return QRectF(topLeft, QSizeF(width, height));
    }

    QMarginsF margins()
    {
        const double left = number();
        const double top = number();
        const double right = number();
        // Left, top and right go into locals for the same reason point() reads x first.
        return QMarginsF(left, top, right, number());
    }

    QColor colour()
    {
        const bool valid = value<bool>();
        // The number is read even for an invalid colour, which keeps the stream aligned with the 0
        // Writer stores.
        const auto rgba = value<quint32>();
        return valid ? QColor::fromRgba(rgba) : QColor();
    }

    Stroke stroke()
    {
        Stroke stroke;
        stroke.widthMm = inRange(number(), 0.0, 1000.0);
        stroke.color = colour();
        stroke.style =
            Qt::PenStyle(inRange<quint8>(value<quint8>(), Qt::NoPen, Qt::DashDotDotLine));
        return stroke;
    }

    Frame frame()
    {
        Frame frame;
        // Accepts any byte from 0 up to the integer value of allFrameSides.
        frame.sides =
            FrameSides::fromInt(inRange<quint8>(value<quint8>(), 0, allFrameSides.toInt()));
        frame.stroke = stroke();
        return frame;
    }

    QByteArray m_body;
    // m_device refers to m_body, so m_body must stay declared before it.
    QBuffer m_device{&m_body};
    QDataStream m_stream{&m_device};
    quint16 m_version;
    RunLimits m_limits;
    QHash<QByteArray, QImage> m_images; // by their bytes: each decoded once
    // The bytes of every distinct picture decoded so far in this read, compared with
    // maxMemoryBytes.
    qint64 m_imageBytes = 0;
};

} // namespace

void PreparedReportFile::write(const PreparedReport &report, QIODevice &device)
{
    // The whole file is built in memory, so the checksum is patched in before anything reaches the
    // device.
    QByteArray bytes;
    Writer(bytes).report(report);
    // Overwrites the two zero bytes Writer::report left at the end, big-endian, as checkedBody
    // reads them.
    qToBigEndian(checksum(bytes), bytes.data() + bytes.size() - sizeof(quint16));
    // A short write counts as a failure, though the device may already hold part of the file.
    if (device.write(bytes) != bytes.size())
        throw OutputError(device.errorString());
}

PreparedReport PreparedReportFile::read(QIODevice &device, const RunLimits &limits)
{
    // readAll takes everything from the device's current position; the checks then see the whole
    // file at once.
    const QByteArray bytes = device.readAll();
    return Reader(checkedBody(bytes), formatVersionOf(bytes), limits).report();
}

void PreparedReportFile::save(const PreparedReport &report, const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit; leaving by
    // exception before that leaves any existing file untouched.
    QSaveFile file(fileName);
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw OutputError(file.errorString());
        write(report, file);
        if (!commitWhole(file))
            throw OutputError(file.errorString());
    } catch (const OutputError &error) {
        // Every OutputError raised inside, including those from write(), is thrown again with the
        // file name added; other exceptions pass through unchanged.
        throw OutputError(QStringLiteral("Cannot save %1: %2")
                              .arg(fileName, QString::fromStdString(error.what())));
    }
}

PreparedReport PreparedReportFile::open(const QString &fileName, const RunLimits &limits)
{
    QFile file(fileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw OutputError(file.errorString());
        return read(file, limits);
    } catch (const OutputError &error) {
        // As in save(), the reason is kept and the file name is added.
        throw OutputError(QStringLiteral("Cannot open %1: %2")
                              .arg(fileName, QString::fromStdString(error.what())));
    }
}

} // namespace report
