#pragma once

#include "report/template/appearance.h"
#include "report/template/element.h"
#include "report/template/reporttemplate.h"
#include "viewobject_p.h"

#include <QHash>

#include <memory>

namespace report {

class ScriptObject;

// The views of a template's bands and objects (ViewObject): each starts from the template and
// keeps what a script sets, one per element, made when first asked for, and found by name for
// the script. Also the objects a script makes on a band (TfrxMemoView.Create(Band)).
class ObjectViews {
public:
    // Every band and object of the template's pages gets its view, so that the script finds
    // each by name before it prints.
    explicit ObjectViews(const ReportTemplate &reportTemplate);

    ViewObject &view(const Element &element, const ReportFont &font);
    // Null when the element has no view yet.
    ViewObject *find(const Element &element) const;
    // The view of this name, in any case; null when none.
    std::shared_ptr<ViewObject> named(const QString &name) const;
    // An object a script makes on a band; throws ScriptError past maxMadeObjects in a run.
    std::shared_ptr<ViewObject> makeObject(const QString &className, ViewObject &band);
    static constexpr int maxMadeObjects = 10000;
    // The script's object for a class whose Create(Band) makes an object; null when the name
    // is no class of the objects printed.
    std::shared_ptr<ScriptObject> classObject(const QString &name);

private:
    QHash<const Element *, std::shared_ptr<ViewObject>> m_views;
    QHash<QString, const Element *> m_named; // by lower-case name
    int m_madeObjects = 0;
};

} // namespace report
