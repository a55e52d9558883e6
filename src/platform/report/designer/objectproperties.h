#pragma once

#include "report/template/element.h"

#include <QStringList>

#include <optional>

namespace report {

// A property the designer's inspector shows for an element and lets the user change.
struct PropertyInfo {
    enum class Kind { Text, Number, Boolean, Colour, Choice };

    QString name; // as stored (Font.Name), or one of the font's parts the inspector shows
                  // on its own (Font.Size in points, Font.Bold, Font.Italic, Font.Underline)
    Kind kind = Kind::Text;
    QString fallback;    // what the engine takes when the template does not store it
    QStringList choices; // a Choice's stored names
};

// The properties of an element, by its kind (a memo, a line, a band of a kind, a page...):
// what the engine prints from, in the order a user looks for them.
QList<PropertyInfo> propertiesOf(const Element &element);

// The value the inspector shows: the stored one in the inspector's form (a colour as #rrggbb,
// a font's size in points), else the fallback.
QString shownValue(const Element &element, const PropertyInfo &property);

// The stored attributes that give an element a value typed in the inspector: the attribute
// and its new text (none: removed). Nothing when the value cannot be stored (a word where a
// number goes, a choice not offered).
struct StoredChange {
    QString name;
    std::optional<QString> value;
};
std::optional<QList<StoredChange>>
storedChanges(const Element &element, const PropertyInfo &property, const QString &value);

} // namespace report
