#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace report {

// The `PropData` attribute: properties with no XML form, stored as the hex of a Delphi
// component stream fragment (a property name, then a typed value, repeated). The 4.x root
// keeps its dataset list and variables there, queries their parameters, pictures their image.
//
// Decoding is defensive: the stream comes from outside, so a damaged or unknown value ends
// the decoding and what was read before it is kept.
class PropData {
public:
    // One value. Lists hold further values; integers, booleans and strings carry their
    // value; binary blocks their bytes.
    struct Value {
        enum class Type { Null, List, Integer, Float, String, Identifier, Boolean, Binary, Set };
        Type type = Type::Null;
        QVariant scalar;    // integer, float, string, identifier or boolean
        QByteArray bytes;   // binary block
        QList<Value> items; // list or set elements
    };
    struct Property {
        QString name;
        Value value;
    };

    PropData() = default;
    explicit PropData(QList<Property> properties)
        : m_properties(std::move(properties))
    {
    }

    // Decodes the hex text of an attribute; invalid hex gives no properties.
    static PropData fromHex(QStringView hex);
    static PropData fromBytes(const QByteArray &bytes);

    const QList<Property> &properties() const { return m_properties; }
    // The property of this name, or null.
    const Value *find(QStringView name) const;
    // The strings of a list property, as the 4.x dataset list and query parameters have
    // them: each item one string of attribute text such as ` Name="x" Value="'y'"`.
    QStringList stringItems(QStringView name) const;

private:
    QList<Property> m_properties;
};

// A component as Delphi's object streaming writes it (a chart's `Chart` attribute holds a
// TChart with its series): its class, its name, its properties and the components it owns.
struct StreamObject {
    QString className;
    QString name;
    PropData properties;
    QList<StreamObject> children;

    // Reads a binary object stream ("TPF0", then the root component). None when the bytes are
    // no such stream; a damaged part ends the reading, and what was read before it is kept.
    // Components nested deeper than any real stream are left out.
    static std::optional<StreamObject> fromBytes(const QByteArray &bytes);
    // The same from the hex text of an attribute; none when it is not hex.
    static std::optional<StreamObject> fromHex(QStringView hex);
};

// Splits attribute text (` Name="DATAINI" DataType="ftDateTime"`) into its pairs, in order;
// character references in the values are resolved.
QList<std::pair<QString, QString>> parseAttributeText(QStringView text);

} // namespace report
