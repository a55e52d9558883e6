#pragma once

#include "crosstabtable_p.h"
#include "report/script/scripthost.h"
#include "report/template/appearance.h"
#include "report/template/element.h"

#include <QColor>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

namespace report {

// A report object's or band's state as scripts change it while the report is built: a memo's
// text and lines, font and fill, anything's visibility and place, a band's height and child,
// the objects a script made on a band. Scripts reach it by the object's name (Memo1.Text,
// MasterData1.Visible, Memo1.Font.Style, Memo1.Lines.Add('x')); the builder prints from it.
// It starts from the template's values and keeps what a script set, as handlers expect (a
// band hidden in OnBeforePrint stays hidden until a handler shows it again).
class ViewObject : public ScriptObject, public std::enable_shared_from_this<ViewObject> {
public:
    explicit ViewObject(const Element &element, const ReportFont &font);
    // An object a script makes on a band (TfrxMemoView.Create(MasterData1)): it has an element
    // of its own, which the script's settings write (Frame.Typ, HAlign, WordWrap...).
    static std::shared_ptr<ViewObject> create(const QString &className, ViewObject &owner);

    const Element &element() const { return *m_element; }
    bool isMade() const { return m_own != nullptr; }

    bool visible = true;
    std::optional<QString> text; // set by a script; the template's text otherwise (CR LF lines)
    ReportFont font;
    QColor fill;
    double heightPx = 0;
    // Where a script put the object (Left, Top, Width, Height in pixels in its band); none
    // while it is where the template puts it.
    std::optional<QRectF> movedPx;
    // A band's child as a script set it: the child band's name, empty for none; unset while
    // the template's stands.
    std::optional<QString> childName;
    // The objects scripts made on this band and have not freed, in the order made.
    const QList<std::shared_ptr<ViewObject>> &madeObjects() const { return m_made; }
    // What scripts added to a cross-tab (Cross1.AddValue([row], [column], [cell])) since it
    // last printed; the cross-tab takes them as it prints, so each print shows what was added
    // for it.
    CrossTabTable takeCrossValues();

    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override;
    bool set(const QString &name, const QList<Value> &arguments, const Value &value) override;

    // The text as lines, and back: the Lines and Memo of a memo.
    QStringList lines() const;
    void setLines(const QStringList &lines);

private:
    QRectF boxPx() const;
    void setBox(const QString &name, double pixels);

    const Element *m_element;
    std::unique_ptr<Element> m_own;    // a made object's element
    std::weak_ptr<ViewObject> m_owner; // the band a made object is on
    QList<std::shared_ptr<ViewObject>> m_made;
    CrossTabTable m_crossValues;
};

// The report object or band a script's value refers to; null for nil or any other value.
std::shared_ptr<ViewObject> viewOf(const Value &value);

} // namespace report
