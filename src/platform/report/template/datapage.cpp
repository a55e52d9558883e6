/*
 * Wraps data-page elements as Query and DatabaseComponent views and recognises their tags by the
 * shape of the class name. Each view holds a pointer to the Element it was built from, so the
 * element must outlive the view. Attributes are read on each call rather than cached. Query
 * parameters are decoded from the hex PropData attribute, while database settings are looked up
 * first in the parameter list and then in the connection string.
 */
#include "datapage.h"

#include "propdata.h"

#include <QRegularExpression>

#include <algorithm>

namespace report {

Query::Query(const Element &element)
    : m_element(&element)
{
}

QString Query::userName() const
{
    const QString user = m_element->value(u"UserName");
    return user.isEmpty() ? name() : user;
}

QList<QueryParameter> Query::parameters() const
{
    QList<QueryParameter> parameters;
    // Parameters are not plain attributes: they are string items of the PropData blob's Parameters
    // list, each an attribute text parsed into name/value pairs.
    const PropData data = PropData::fromHex(m_element->value(u"PropData"));
    for (const QString &item : data.stringItems(u"Parameters")) {
        QueryParameter parameter;
        // Unknown keys are ignored, and a repeated key keeps its last value.
        for (const auto &[name, value] : parseAttributeText(item)) {
            if (name == u"Name")
                parameter.name = value;
            else if (name == u"DataType")
                parameter.dataType = value;
            else if (name == u"Value")
                parameter.value = value;
            else if (name == u"Expression")
                parameter.expression = value;
        }
        // An item without a Name is dropped, whatever else it carries.
        if (!parameter.name.isEmpty())
            parameters.append(parameter);
    }
    return parameters;
}

bool isQueryTag(QStringView tag, Qt::CaseSensitivity sensitivity)
{
    // Any Tfrx…Query class name qualifies; case matters unless the caller passes
    // Qt::CaseInsensitive.
    return tag.startsWith(u"Tfrx", sensitivity) && tag.endsWith(u"Query", sensitivity);
}

DatabaseComponent::DatabaseComponent(const Element &element)
    : m_element(&element)
{
}

QString DatabaseComponent::setting(std::initializer_list<QStringView> keys) const
{
    const auto isKey = [&](QStringView key) {
        return std::any_of(keys.begin(), keys.end(), [&](QStringView wanted) {
            // Keys match case-insensitively and ignore surrounding spaces, so " server " matches
            // Server.
            return key.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        });
    };
    // "Key=Value" lines of the parameter list, then "Key=Value;" parts of a connection string.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // Parameter-list lines come before connection-string parts, so the parameter list wins; within
    // each, the first matching key with a non-empty value is returned.
    const QStringList entries = m_element->value(u"Params.Text").split(lineBreaks) +
                                m_element->value(u"ConnectionString").split(u';');
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        // equals > 0 skips entries with no '=' or a leading '='. Only the first '=' splits, so a
        // value may itself contain '='.
        if (equals > 0 && isKey(QStringView(entry).first(equals))) {
            const QString value = entry.mid(equals + 1).trimmed();
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

QString DatabaseComponent::server() const
{
    return setting({u"Server", u"HostName", u"Host", u"Data Source"});
}

QString DatabaseComponent::database() const
{
    const QString named = m_element->value(u"DatabaseName").trimmed();
    // A non-empty DatabaseName attribute takes precedence over the parsed settings.
    return named.isEmpty() ? setting({u"Database", u"DatabaseName", u"Initial Catalog"}) : named;
}

bool isDatabaseTag(QStringView tag)
{
    return tag.startsWith(u"Tfrx") && tag.endsWith(u"Database");
}

} // namespace report
