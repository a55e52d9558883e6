#include "element.h"

#include <QRegularExpression>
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
    m_attributes.removeIf([name](const Attribute &a) { return a.name == name; });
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
    const std::optional<double> parsed = parseNumber(value(name));
    // Integers are written as integers; a fraction here is a damaged file, read as its
    // whole part rather than refused.
    if (!parsed || !std::isfinite(*parsed) || std::abs(*parsed) > 9.0e15)
        return fallback;
    return static_cast<qint64>(*parsed);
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
    return m_children.emplace_back(std::move(child));
}

const Element *Element::child(QStringView tag) const
{
    const auto found =
        std::ranges::find_if(m_children, [tag](const Element &e) { return e.tag() == tag; });
    return found == m_children.end() ? nullptr : &*found;
}

std::optional<double> parseNumber(QStringView text)
{
    static const QRegularExpression form(
        u"^\\s*[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][-+]?\\d+)?\\s*$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString normalised = text.trimmed().toString();
    normalised.replace(u',', u'.');
    bool ok = false;
    const double result = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    QString text = QString::number(value, 'f', 6);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

} // namespace report
