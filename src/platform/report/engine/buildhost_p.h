#pragma once

#include "buildstate_p.h"
#include "report/script/memotext.h"
#include "report/script/value.h"
#include "report/template/appearance.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace report {

class AggregateTotals;
class Band;
class Element;
class ReportDataSource;
class ReportTemplate;
class ViewObject;

// What the page builder, and the objects it lays out (charts, codes), ask of the report's
// host: the template, the handlers bound to events, the texts and values of expressions, the
// data the bands walk, the views that scripts change, where the build is, the totals and the
// warnings of the run. The builder sees nothing else of the script, the dialogs or the
// queries.
class BuildHost {
public:
    virtual ~BuildHost() = default;

    virtual const ReportTemplate &reportTemplate() const = 0;

    // Runs the handler bound to `event` of an element (OnBeforePrint of a band or memo);
    // throws ReportError when the script fails.
    virtual void fire(const Element &element, QStringView event) = 0;
    // A memo's text with its expressions replaced; throws ReportError.
    virtual QString expand(const QString &text, const MemoTextOptions &options) = 0;
    // The value of the last expression expand() evaluated.
    virtual const std::optional<Value> &lastExpandedValue() const = 0;
    // A single expression's value (a group condition, a band filter); throws ReportError.
    virtual Value evaluate(const QString &expression) = 0;
    // How values print: the script's decimal and date settings.
    virtual const FormatSettings &formatSettings() const = 0;

    // The source a band or expression names; null when there is none.
    virtual ReportDataSource *dataSource(const QString &name) const = 0;
    // Before the first band: the sources read where the caller is and the template's
    // queries open; throws ScriptError when a query does not open.
    virtual void beginRun() = 0;
    // Puts the sources back and closes the template's queries.
    virtual void endRun() = 0;
    // What this run could not print (a picture file that is not there), for the user: each
    // text once, and no more than a screen of them.
    virtual void warn(const QString &warning) = 0;

    // The view of a band or an object, made with `font` when it has none yet.
    virtual ViewObject &view(const Element &element, const ReportFont &font) = 0;
    // Null when the element has no view yet.
    virtual ViewObject *findView(const Element &element) = 0;
    // The view of a band or an object; its font is resolved only when the view is made, as
    // the builder asks for the view of every object of every row.
    template<typename Item> ViewObject &view(const Item &item)
    {
        if (ViewObject *found = findView(item.element()))
            return *found;
        return view(item.element(), item.font());
    }

    virtual BuildState &buildState() = 0;
    virtual AggregateTotals &totals() = 0;
    // A row of a data band printed (hidden by a script when not `visible`), for the totals
    // over it; true when the band shows a total of its own rows. Throws ReportError.
    virtual bool countRow(const Band &dataBand, bool visible) = 0;
};

} // namespace report
