/*
 * Presents a report template's root element as typed lists: datasets, variables, data-page queries
 * and database components, printable pages and dialog pages, with defaults for attributes the file
 * leaves out. Datasets and variables come from child elements when those exist; otherwise they
 * come from the string items of the root's hex PropData, each parsed as attribute text. Every page
 * receives the same default font to inherit from. isComponentClass recognises class names
 * case-insensitively, combining its own list with the band, object, control and query checks.
 */
#include "reporttemplate.h"

#include "propdata.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The components of the data page(s) whose tag is of one kind, as typed views.
template<typename View>
QList<View> dataPageComponents(const Element &root, bool (*isKind)(QStringView tag))
{
    QList<View> components;
    // Every TfrxDataPage is scanned in turn, with an exact-case tag match; components are
    // collected across all of them in order.
    for (const Element &page : root.children()) {
        if (page.tag() != u"TfrxDataPage")
            continue;
        for (const Element &component : page.children()) {
            if (isKind(component.tag()))
                components.append(View(component));
        }
    }
    return components;
}

} // namespace

ReportTemplate::ReportTemplate()
    : m_root(u"TfrxReport"_s)
{
}

ReportTemplate::ReportTemplate(Element root)
    : m_root(std::move(root))
{
}

QString ReportTemplate::scriptLanguage() const
{
    return m_root.value(u"ScriptLanguage", u"PascalScript"_s);
}

QList<DatasetReference> ReportTemplate::datasets() const
{
    QList<DatasetReference> datasets;
    const auto add = [&datasets](const QString &dataSet, const QString &dataSetName) {
        // An item missing both fields is dropped; an item with just one is kept.
        if (!dataSetName.isEmpty() || !dataSet.isEmpty())
            datasets.append({dataSet, dataSetName});
    };
    // A child list, once present, is used even when empty, and PropData is then not read.
    if (const Element *list = m_root.child(u"Datasets")) {
        for (const Element &item : list->children())
            add(item.value(u"DataSet"), item.value(u"DataSetName"));
        return datasets;
    }
    const PropData data = PropData::fromHex(m_root.value(u"PropData"));
    for (const QString &item : data.stringItems(u"Datasets")) {
        QString dataSet, dataSetName;
        for (const auto &[name, value] : parseAttributeText(item)) {
            if (name == u"DataSet")
                dataSet = value;
            else if (name == u"DataSetName")
                dataSetName = value;
        }
        add(dataSet, dataSetName);
    }
    return datasets;
}

QList<ReportVariable> ReportTemplate::variables() const
{
    QList<ReportVariable> variables;
    if (const Element *list = m_root.child(u"Variables")) {
        for (const Element &item : list->children()) {
            // Items without Name are dropped. hasValue separates a missing Value from an empty
            // one.
            if (item.has(u"Name"))
                variables.append({item.value(u"Name"), item.value(u"Value"), item.has(u"Value")});
        }
        return variables;
    }
    const PropData data = PropData::fromHex(m_root.value(u"PropData"));
    for (const QString &item : data.stringItems(u"Variables")) {
        ReportVariable variable;
        bool named = false;
        for (const auto &[name, value] : parseAttributeText(item)) {
            if (name == u"Name") {
                variable.name = value;
                named = true;
            } else if (name == u"Value") {
                variable.value = value;
                variable.hasValue = true;
            }
        }
        // The PropData path keeps the same rule: an item without a Name is left out.
        if (named)
            variables.append(variable);
    }
    return variables;
}

QList<Query> ReportTemplate::queries() const
{
    // The lambda wraps isQueryTag because that function takes a case-sensitivity argument and so
    // does not convert to the one-parameter pointer.
    return dataPageComponents<Query>(m_root, [](QStringView tag) { return isQueryTag(tag); });
}

QList<DatabaseComponent> ReportTemplate::databaseComponents() const
{
    return dataPageComponents<DatabaseComponent>(m_root, isDatabaseTag);
}

QList<ReportPage> ReportTemplate::reportPages() const
{
    QList<ReportPage> pages;
    for (const Element &page : m_root.children()) {
        // Both page tags become ReportPage views, matched with exact case.
        if (page.tag() == u"TfrxReportPage" || page.tag() == u"TfrxDMPPage")
            pages.append(ReportPage(page, defaultFont()));
    }
    return pages;
}

QList<DialogPage> ReportTemplate::dialogPages() const
{
    QList<DialogPage> pages;
    for (const Element &page : m_root.children()) {
        if (page.tag() == u"TfrxDialogPage")
            pages.append(DialogPage(page, defaultFont()));
    }
    return pages;
}

ReportFont ReportTemplate::defaultFont()
{
    // Every page starts from a default-constructed ReportFont.
    return ReportFont{};
}

bool isComponentClass(QStringView name)
{
    static constexpr QStringView components[] = {
        u"TfrxComponent",    u"TfrxReportComponent", u"TfrxReport",        u"TfrxPage",
        u"TfrxReportPage",   u"TfrxDialogPage",      u"TfrxDataPage",      u"TfrxView",
        u"TfrxStretcheable", u"TfrxCustomMemoView",  u"TfrxDialogControl",
    };
    // Each name in this list is compared case-insensitively.
    return std::ranges::any_of(components,
                               [name](QStringView component) {
                                   return component.compare(name, Qt::CaseInsensitive) == 0;
                               }) ||
           isBandTag(name, Qt::CaseInsensitive) || isObjectClass(name) || isControlClass(name) ||
           isQueryTag(name, Qt::CaseInsensitive);
}

} // namespace report
