/*
 * Holds a template element as a tag, an ordered list of name/value attributes and a vector of
 * child elements. It converts numbers to and from attribute text through parseNumber and
 * formatNumber, without a locale. Most lookups scan the attributes in order and act on the first
 * exact name match; remove drops every match. The typed readers return the caller's fallback when
 * an attribute is missing or its text does not parse.
 */
#include "element.h"

#include <charconv>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

Element::Element(QString tag)
    : m_tag(std::move(tag))
{
}

bool Element::has(QStringView name) const
{
    return std::ranges::any_of(m_attributes, [name](const Attribute &a) { return a.name == name; });
}

QString Element::value(QStringView name, const QString &fallback) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return fallback;
}

void Element::set(const QString &name, const QString &value)
{
    for (Attribute &attribute : m_attributes) {
        if (attribute.name == name) {
            attribute.value = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void Element::setNumber(const QString &name, double value)
{
    set(name, formatNumber(value));
}

void Element::remove(QStringView name)
{
    // Removes every attribute with this name, not just the first, so has() is false afterwards
    // even when a file repeated the name.
    m_attributes.removeIf([name](const Attribute &a) { return a.name == name; });
}

qsizetype Element::indexOf(QStringView name) const
{
    for (qsizetype i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name == name)
            return i;
    }
    return -1;
}

void Element::insert(qsizetype position, const QString &name, const QString &value)
{
    m_attributes.insert(std::clamp(position, qsizetype(0), m_attributes.size()), {name, value});
}

double Element::number(QStringView name, double fallback) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.name == name)
            return parseNumber(attribute.value).value_or(fallback);
    }
    return fallback;
}

qint64 Element::integer(QStringView name, qint64 fallback) const
{
    // Going through parseNumber means "12", "12,0" and "1.2e1" all give 12. Text that fails to
    // parse, or a value beyond ±9e15, gives fallback. A fraction such as "7.9" or "-7.9" is cut
    // toward zero, to 7 or -7.
    const std::optional<double> parsed = parseNumber(value(name));
    // Integers are written as integers; a fraction here is a damaged file, read as its
    // whole part rather than refused.
    if (!parsed || !std::isfinite(*parsed) || std::abs(*parsed) > 9.0e15)
        return fallback;
    return static_cast<qint64>(*parsed);
}

int Element::integerWithin(QStringView name, int fallback, int lowest, int highest) const
{
    // number() has already applied the fallback. The clamp runs before the cast, so the cast
    // cannot overflow int. For example, "300" with range 0..255 gives 255, and "-3.7" with range
    // -10..10 gives -3.
    return static_cast<int>(std::clamp(number(name, fallback), double(lowest), double(highest)));
}

bool Element::boolean(QStringView name, bool fallback) const
{
    const QString text = value(name);
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

Element &Element::appendChild(Element child)
{
    // The returned reference, like any pointer from child(), points into m_children and stays
    // valid only until that vector grows or is changed.
    return m_children.emplace_back(std::move(child));
}

const Element *Element::child(QStringView tag) const
{
    const auto found =
        std::ranges::find_if(m_children, [tag](const Element &e) { return e.tag() == tag; });
    return found == m_children.end() ? nullptr : &*found;
}

// Read for every position and size of every object of every row a report prints, so the
// form is checked by hand and converted without a locale.
std::optional<double> parseNumber(QStringView text)
{
    // Surrounding whitespace is dropped, then the number is rebuilt in buffer as plain ASCII with
    // '.' as the separator and no '+'. For example, " -1,5e3 " becomes "-1.5e3" and parses to
    // -1500.
    text = text.trimmed();
    // Sign, digits with at most one decimal separator (at least one digit), then an exponent.
    char buffer[64];
    qsizetype length = 0;
    qsizetype i = 0;
    // Each accepted character writes at most one byte, so refusing text of 64 characters or more
    // keeps every write inside buffer.
    if (text.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            buffer[length++] = '-';
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            buffer[length++] = char(c.unicode());
            ++digits;
        } else if ((c == u'.' || c == u',') && !separator) {
            buffer[length++] = '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        buffer[length++] = 'e';
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            buffer[length++] = char(text[i++].unicode());
        const qsizetype exponentStart = i;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            buffer[length++] = char(text[i].unicode());
        if (i == exponentStart)
            return std::nullopt;
    }
    // Anything left after the number, such as "10px" or the second separator in "1.2.3", makes the
    // whole text unreadable.
    if (i != text.size())
        return std::nullopt;
    double result = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, result);
    if (error != std::errc() || end != buffer + length || !std::isfinite(result))
        return std::nullopt;
    return result;
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    // Writes fixed notation with six decimals, then cuts trailing zeros and a bare point. For
    // example, 1.5 becomes "1.500000" and then "1.5", and 2 becomes "2".
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value such as -1e-7 formats as "-0.000000", which the trimming leaves as
    // "-0".
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

} // namespace report
