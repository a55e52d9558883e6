/*
 * Decodes Delphi component-stream bytes, usually given as the hex text of an attribute, into typed
 * values. StreamReader is a bounds-checked cursor over the bytes. readValueOfType dispatches on
 * each type byte, and readItems recurses into lists up to maximumDepth. PropData::fromBytes reads
 * a flat property list ended by an empty name. StreamObject::fromBytes checks the "TPF0" prefix
 * and reads a component, its properties and the components it owns, recursively. Any read failure
 * stops decoding but keeps everything already appended; parseAttributeText separately splits
 * quoted name="value" text and resolves its character references.
 */
#include "propdata.h"

#include "encodingrepair_p.h"

#include <QtEndian>

namespace report {

namespace {

// Delphi's stream value types.
enum ValueType : quint8 {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
    vaSingle = 0x0F,
    vaCurrency = 0x10,
    vaDate = 0x11,
    vaWString = 0x12,
    vaInt64 = 0x13,
    vaUtf8String = 0x14,
};

// Nested lists deeper than any real stream are refused, so a hostile stream cannot
// exhaust the stack.
constexpr int maximumDepth = 32;

// Reads forward through a byte array it only references, so that array must outlive the reader.
// Each read either consumes exactly what it returns or fails without moving past the end.
class StreamReader {
public:
    explicit StreamReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }

    bool readByte(quint8 &out)
    {
        if (atEnd())
            return false;
        out = static_cast<quint8>(m_bytes[m_at++]);
        return true;
    }

    bool peekByte(quint8 &out) const
    {
        if (atEnd())
            return false;
        out = static_cast<quint8>(m_bytes[m_at]);
        return true;
    }

    bool readBytes(qint64 count, QByteArray &out)
    {
        // The check compares against the bytes remaining instead of computing m_at + count, so a
        // huge count cannot overflow. A negative length read from the stream is refused here.
        if (count < 0 || count > m_bytes.size() - m_at)
            return false;
        out = m_bytes.mid(m_at, count);
        m_at += count;
        return true;
    }

    template<typename T> bool readLittleEndian(T &out)
    {
        QByteArray raw;
        if (!readBytes(sizeof(T), raw))
            return false;
        out = qFromLittleEndian<T>(raw.constData());
        return true;
    }

    // Reads a short string: one length byte (0 to 255), then that many bytes. Those bytes are
    // decoded as UTF-8 where well formed and as Windows-1252 elsewhere.
    bool readShortString(QString &out)
    {
        quint8 length = 0;
        QByteArray raw;
        if (!readByte(length) || !readBytes(length, raw))
            return false;
        out = decodeUtf8OrWindows1252(raw);
        return true;
    }

    bool readValue(PropData::Value &value, int depth)
    {
        quint8 type = 0;
        return readByte(type) && readValueOfType(type, value, depth);
    }

    // The type byte has already been consumed. Some cases set value.type before reading their
    // payload, so on failure value can hold a type without its data.
    bool readValueOfType(quint8 type, PropData::Value &value, int depth)
    {
        using Type = PropData::Value::Type;
        switch (type) {
        case vaNull:
        case vaNil:
            value.type = Type::Null;
            return true;
        case vaList:
            value.type = Type::List;
            return readItems(value, depth);
        case vaCollection:
            // A collection may start with an order value; each item is a list.
            value.type = Type::List;
            return readItems(value, depth);
        case vaInt8:
            return readInteger<qint8>(value);
        case vaInt16:
            return readInteger<qint16>(value);
        case vaInt32:
            return readInteger<qint32>(value);
        case vaInt64:
            return readInteger<qint64>(value);
        case vaExtended: {
            QByteArray raw;
            value.type = Type::Float;
            // The 10 bytes are skipped so the stream stays aligned; scalar stays an invalid
            // QVariant.
            return readBytes(10, raw); // 80-bit floats: kept as read, never used
        }
        case vaSingle: {
            float number = 0;
            if (!readLittleEndian(number))
                return false;
            value.type = Type::Float;
            value.scalar = double(number);
            return true;
        }
        case vaDate: {
            double number = 0;
            if (!readLittleEndian(number))
                return false;
            value.type = Type::Float;
            value.scalar = number;
            return true;
        }
        case vaCurrency: {
            qint64 tenThousandths = 0; // currency is a scaled integer
            if (!readLittleEndian(tenThousandths))
                return false;
            value.type = Type::Float;
            // Currency is stored as a 64-bit count of ten-thousandths, so a stored 12345 reads as
            // 1.2345.
            value.scalar = double(tenThousandths) / 10000.0;
            return true;
        }
        case vaString:
        case vaIdent: {
            QString text;
            value.type = type == vaIdent ? Type::Identifier : Type::String;
            if (!readShortString(text))
                return false;
            value.scalar = text;
            return true;
        }
        case vaLString:
        case vaUtf8String: {
            qint32 length = 0;
            QByteArray raw;
            if (!readLittleEndian(length) || !readBytes(length, raw))
                return false;
            value.type = Type::String;
            value.scalar =
                type == vaUtf8String ? QString::fromUtf8(raw) : decodeUtf8OrWindows1252(raw);
            return true;
        }
        case vaWString: {
            qint32 length = 0;
            QByteArray raw;
            // length counts UTF-16 units of two bytes each. Multiplying in qint64 keeps a large
            // length from overflowing before readBytes checks it against the bytes left.
            if (!readLittleEndian(length) || length < 0 || !readBytes(qint64(length) * 2, raw))
                return false;
            value.type = Type::String;
            QString text(length, Qt::Uninitialized);
            for (qint32 i = 0; i < length; ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
            value.scalar = text;
            return true;
        }
        case vaFalse:
        case vaTrue:
            value.type = Type::Boolean;
            value.scalar = type == vaTrue;
            return true;
        case vaBinary: {
            qint32 length = 0;
            value.type = Type::Binary;
            return readLittleEndian(length) && readBytes(length, value.bytes);
        }
        case vaSet: {
            value.type = Type::Set;
            // A set is a run of short strings ended by an empty one. Each name becomes an
            // Identifier item, and a stream that ends before the empty string fails.
            for (;;) {
                QString element;
                if (!readShortString(element))
                    return false;
                if (element.isEmpty())
                    return true;
                PropData::Value item;
                item.type = Type::Identifier;
                item.scalar = element;
                value.items.append(item);
            }
        }
        default:
            return false;
        }
    }

private:
    template<typename T> bool readInteger(PropData::Value &value)
    {
        T number = 0;
        if (!readLittleEndian(number))
            return false;
        value.type = PropData::Value::Type::Integer;
        value.scalar = qint64(number);
        return true;
    }

    // Items until the end marker; an item that starts a list is read as a nested list.
    bool readItems(PropData::Value &list, int depth)
    {
        // The depth check runs before any item is read. Each nested list passes depth + 1, so a
        // list nested 32 levels deep is refused.
        if (depth >= maximumDepth)
            return false;
        for (;;) {
            quint8 type = 0;
            if (!readByte(type))
                return false;
            // A zero type byte ends the list. It cannot be an item, so a vaNull value never
            // appears inside a list.
            if (type == vaNull)
                return true;
            PropData::Value item;
            if (!readValueOfType(type, item, depth + 1))
                return false;
            list.items.append(std::move(item));
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

void collectStrings(const PropData::Value &value, QStringList &out)
{
    // Walks the value depth-first and gathers only String values. Identifiers and the scalars of
    // other types are skipped, and nested list items follow their parent in order.
    if (value.type == PropData::Value::Type::String)
        out.append(value.scalar.toString());
    for (const PropData::Value &item : value.items)
        collectStrings(item, out);
}

QString resolveCharacterReferences(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            const qsizetype end = text.indexOf(u';', i);
            // A numeric reference needs at least one character between "&#" and ';'. "&#65;" and
            // "&#x41;" both give 'A'. Codes of 0 or 0x10000 and above, or digits that fail to
            // parse, fall through to the named entities.
            if (end > i + 2 && text[i + 1] == u'#') {
                bool ok = false;
                const QStringView digits = text.sliced(i + 2, end - i - 2);
                const uint code =
                    digits.startsWith(u'x') ? digits.sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok);
                if (ok && code > 0 && code < 0x10000) {
                    out.append(QChar(char16_t(code)));
                    i = end;
                    continue;
                }
            }
            static const std::pair<QStringView, QChar> named[] = {{u"&quot;", u'"'},
                                                                  {u"&amp;", u'&'},
                                                                  {u"&lt;", u'<'},
                                                                  {u"&gt;", u'>'},
                                                                  {u"&apos;", u'\''}};
            bool replaced = false;
            for (const auto &[entity, character] : named) {
                if (text.sliced(i).startsWith(entity)) {
                    out.append(character);
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
            // An '&' that starts neither a valid numeric reference nor one of the five named
            // entities is kept as a literal character.
            if (replaced)
                continue;
        }
        out.append(text[i]);
    }
    return out;
}

// The bytes of an attribute's hex text; none when it is not hex.
std::optional<QByteArray> bytesOfHex(QStringView hex)
{
    // Every character must be a hex digit and the count must be even. Otherwise the result is
    // none, instead of letting fromHex skip or pad characters.
    const QByteArray ascii = hex.toLatin1();
    for (char c : ascii) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    if (ascii.size() % 2 != 0)
        return std::nullopt;
    return QByteArray::fromHex(ascii);
}

} // namespace

PropData PropData::fromHex(QStringView hex)
{
    const std::optional<QByteArray> bytes = bytesOfHex(hex);
    return bytes ? fromBytes(*bytes) : PropData();
}

namespace {

// Properties up to the empty name that ends their list; false when the stream breaks off.
bool readProperties(StreamReader &reader, QList<PropData::Property> &properties)
{
    // Stops at the empty name that ends the list. A stream that runs out first returns false, but
    // properties already appended to the caller's list are kept.
    while (!reader.atEnd()) {
        PropData::Property property;
        if (!reader.readShortString(property.name))
            return false;
        if (property.name.isEmpty())
            return true;
        if (!reader.readValue(property.value, 0))
            return false;
        properties.append(std::move(property));
    }
    return false;
}

} // namespace

PropData PropData::fromBytes(const QByteArray &bytes)
{
    PropData data;
    StreamReader reader(bytes);
    // The result of readProperties is ignored, so a damaged stream yields the properties read
    // before the damage.
    readProperties(reader, data.m_properties);
    return data;
}

namespace {

// One component and, depth allowing, the ones it owns; false when the stream breaks off.
bool readComponent(StreamReader &reader, StreamObject &object, int depth)
{
    quint8 first = 0;
    if (!reader.readByte(first))
        return false;
    QString className;
    // A first byte with its high four bits all set carries flags. If bit 0x02 is set, a
    // child-position value follows, which is read and discarded. Otherwise the first byte is the
    // length of the class name, whose bytes come next.
    if ((first & 0xF0) == 0xF0) {
        // Filer flags; a child position follows as a typed value.
        constexpr quint8 childPosition = 0x02;
        PropData::Value position;
        if ((first & childPosition) && !reader.readValue(position, 0))
            return false;
        if (!reader.readShortString(className))
            return false;
    } else {
        QByteArray raw;
        if (!reader.readBytes(first, raw))
            return false;
        className = decodeUtf8OrWindows1252(raw);
    }
    object.className = className;
    QList<PropData::Property> properties;
    const bool named = reader.readShortString(object.name);
    const bool whole = named && readProperties(reader, properties);
    // Properties are stored on the object even when the name or property list broke off, so a
    // partial component keeps what was read.
    object.properties = PropData(std::move(properties));
    if (!whole)
        return false;
    for (;;) {
        quint8 next = 0;
        if (!reader.peekByte(next))
            return false;
        // The owned components run until a zero byte, which is consumed. A stream ending before
        // that byte, or a child that breaks off, returns false while keeping every child already
        // appended.
        if (next == vaNull) {
            reader.readByte(next);
            return true;
        }
        // Children beyond maximumDepth make this component fail, stopping the read there instead
        // of recursing further.
        if (depth >= maximumDepth)
            return false;
        StreamObject child;
        const bool whole = readComponent(reader, child, depth + 1);
        object.children.append(std::move(child));
        if (!whole)
            return false;
    }
}

} // namespace

std::optional<StreamObject> StreamObject::fromHex(QStringView hex)
{
    const std::optional<QByteArray> bytes = bytesOfHex(hex);
    return bytes ? fromBytes(*bytes) : std::nullopt;
}

std::optional<StreamObject> StreamObject::fromBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith("TPF0"))
        return std::nullopt;
    // The four signature bytes are dropped, and the reader runs over a copy that lives until this
    // function returns.
    const QByteArray body = bytes.mid(4);
    StreamReader reader(body);
    StreamObject root;
    readComponent(reader, root, 0);
    // The result of readComponent is ignored: a root with a class name is returned even when its
    // tree broke off. An empty class name means nothing usable was read.
    if (root.className.isEmpty())
        return std::nullopt;
    return root;
}

const PropData::Value *PropData::find(QStringView name) const
{
    for (const Property &property : m_properties) {
        // Property names match ignoring case, and the first match wins.
        if (property.name.compare(name, Qt::CaseInsensitive) == 0)
            return &property.value;
    }
    return nullptr;
}

QStringList PropData::stringItems(QStringView name) const
{
    QStringList strings;
    if (const Value *value = find(name))
        collectStrings(*value, strings);
    return strings;
}

QList<std::pair<QString, QString>> parseAttributeText(QStringView text)
{
    QList<std::pair<QString, QString>> pairs;
    qsizetype at = 0;
    // Each pass skips whitespace, takes the text up to '=' as the trimmed name, then expects a
    // value in single or double quotes closed by the same quote. ` Name="x" Value="'y'"` gives
    // ("Name","x") and ("Value","'y'").
    while (at < text.size()) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        const qsizetype equals = text.indexOf(u'=', at);
        if (equals < 0)
            break;
        const QString name = text.sliced(at, equals - at).trimmed().toString();
        qsizetype open = equals + 1;
        while (open < text.size() && text[open].isSpace())
            ++open;
        // Text that is not in this form, such as a missing '=', an unquoted value or an unclosed
        // quote, ends the parse, and the pairs before it are returned.
        if (open >= text.size() || (text[open] != u'"' && text[open] != u'\''))
            break;
        const qsizetype close = text.indexOf(text[open], open + 1);
        if (close < 0)
            break;
        pairs.append({name, resolveCharacterReferences(text.sliced(open + 1, close - open - 1))});
        at = close + 1;
    }
    return pairs;
}

} // namespace report
