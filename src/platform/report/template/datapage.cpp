#include "datapage.h"

#include "propdata.h"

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
    const PropData data = PropData::fromHex(m_element->value(u"PropData"));
    for (const QString &item : data.stringItems(u"Parameters")) {
        QueryParameter parameter;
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
        if (!parameter.name.isEmpty())
            parameters.append(parameter);
    }
    return parameters;
}

bool isQueryTag(QStringView tag, Qt::CaseSensitivity sensitivity)
{
    return tag.startsWith(u"Tfrx", sensitivity) && tag.endsWith(u"Query", sensitivity);
}

} // namespace report
