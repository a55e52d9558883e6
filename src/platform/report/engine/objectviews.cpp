/*
 * Keeps one script view per template element, keyed by the element's address, plus a lowercased
 * name index that leads to the first element with each name. The constructor makes views up front
 * for every band and object on every report page. makeObject adds objects that scripts create, up
 * to maxMadeObjects, to the views map but not to the name index. classObject gives scripts an
 * ObjectClass whose Create routes back to makeObject.
 */
#include "objectviews_p.h"

#include "memberaccess_p.h"
#include "report/template/reportobjects.h"
#include "report/template/reportpage.h"

namespace report {

namespace {

// TfrxMemoView, TfrxLineView...: a class whose Create(Band) makes an object on a band.
class ObjectClass : public ScriptObject {
public:
    ObjectClass(ObjectViews &views, QString name)
        : m_views(views)
        , m_name(std::move(name))
    {
    }

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        // Create is the only member of a class object; every other name is unknown.
        if (!member::is(name, u"Create"))
            return std::nullopt;
        // With no argument, member::argument throws a ScriptError.
        const Value &owner = member::argument(arguments, 0, name);
        const auto band = viewOf(owner);
        // The first argument must be a view whose element's tag is a band tag.
        if (!band || !isBandTag(band->element().tag()))
            throw ScriptError(QStringLiteral("%1.Create needs the band to put it on").arg(m_name));
        return Value(std::shared_ptr<ScriptObject>(m_views.makeObject(m_name, *band)));
    }

    bool set(const QString &, const QList<Value> &, const Value &) override { return false; }

private:
    ObjectViews &m_views;
    QString m_name;
};

} // namespace

ObjectViews::ObjectViews(const ReportTemplate &reportTemplate)
{
    for (const ReportPage &page : reportTemplate.reportPages()) {
        for (const Band &band : page.bands()) {
            view(band.element(), band.font());
            for (const ReportObject &object : band.objects())
                view(object.element(), object.font());
        }
    }
}

ViewObject &ObjectViews::view(const Element &element, const ReportFont &font)
{
    // The first lookup inserts an empty slot and fills it; later calls return that same view,
    // built with the font from the first call.
    auto &slot = m_views[&element];
    if (!slot) {
        slot = std::make_shared<ViewObject>(element, font);
        const QString name = element.value(u"Name").toLower();
        // The first element with a name keeps it, so a later duplicate is found only through
        // find().
        if (!name.isEmpty() && !m_named.contains(name))
            m_named.insert(name, &element);
    }
    return *slot;
}

ViewObject *ObjectViews::find(const Element &element) const
{
    const auto found = m_views.constFind(&element);
    return found == m_views.cend() ? nullptr : found->get();
}

std::shared_ptr<ViewObject> ObjectViews::named(const QString &name) const
{
    const Element *element = m_named.value(name.toLower());
    // The lookup is lowercased, so names match in any case.
    return element ? m_views.value(element) : nullptr;
}

std::shared_ptr<ViewObject> ObjectViews::makeObject(const QString &className, ViewObject &band)
{
    // Made in a handler that runs for every row, objects would pile up without end.
    if (++m_madeObjects > maxMadeObjects)
        throw ScriptError(
            QStringLiteral("A report's script may make at most %1 objects").arg(maxMadeObjects),
            ScriptError::Kind::Limit);
    auto made = ViewObject::create(className, band);
    // A made object is not added to the name index, so named() does not return it.
    m_views.insert(&made->element(), made);
    return made;
}

std::shared_ptr<ScriptObject> ObjectViews::classObject(const QString &name)
{
    return isObjectClass(name) ? std::make_shared<ObjectClass>(*this, name) : nullptr;
}

} // namespace report
