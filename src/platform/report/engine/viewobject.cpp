/*
 * Gives scripts a live, writable view of each report object and band, and of objects that scripts
 * make on bands. A ViewObject starts from a template Element and keeps each change a script makes
 * (text, font, fill, visibility, box, child band) in its own fields, leaving the template element
 * as it was; the builder then prints from those fields. Font and Lines are handed out as small
 * helper objects that hold only a weak pointer and lock it on each access. Frame-like settings go
 * through SettingsObject, which writes straight into a made object's own element. Cross-tab values
 * added through AddValue pile up until takeCrossValues hands them over.
 */
#include "viewobject_p.h"

#include "memberaccess_p.h"
#include "report/script/valuetext.h"
#include "report/template/reportobjects.h"
#include "report/template/units.h"

#include <utility>

namespace report {

namespace {

// Packs the colour into one integer with red in the low byte, green in the next and blue above it:
// pure red gives 255, and pure blue gives 255 << 16 = 16711680.
qint64 storedColor(const QColor &color)
{
    if (!color.isValid())
        return 0x1FFFFFFF; // the format's "none"
    return qint64(color.red()) | qint64(color.green()) << 8 | qint64(color.blue()) << 16;
}

// Every access from a helper object goes through here, so a script that kept Memo1.Font or
// Memo1.Lines after the object was freed gets a script error instead of reaching a destroyed
// object.
std::shared_ptr<ViewObject> lockedView(const std::weak_ptr<ViewObject> &view)
{
    auto locked = view.lock();
    if (!locked)
        throw ScriptError(QStringLiteral("The object no longer exists"));
    return locked;
}

// Memo1.Font: the font of a report object, as a script changes it.
class FontObject : public ScriptObject {
public:
    explicit FontObject(std::weak_ptr<ViewObject> view)
        : m_view(std::move(view))
    {
    }

    // Reads the live font on each call, so a value reflects changes made since the helper was
    // handed out; Size is rounded to whole points, and unknown names give no value.
    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        const ReportFont &font = lockedView(m_view)->font;
        if (member::is(name, u"Name"))
            return Value(font.name);
        if (member::is(name, u"Size"))
            return Value(qint64(qRound(font.pointSize())));
        if (member::is(name, u"Height"))
            return Value(qint64(font.height));
        if (member::is(name, u"Style"))
            return Value(qint64(font.style));
        if (member::is(name, u"Color"))
            return Value(storedColor(font.color));
        return std::nullopt;
    }

    // Size is taken in points and stored as a negated pixel height: 12 pt becomes 12 * 96 / 72 =
    // 16, which passes through fontHeightWithin and is stored negated. Height goes through the
    // same call without being negated. Answering false leaves an unknown name unhandled.
    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        ReportFont &font = lockedView(m_view)->font;
        if (member::is(name, u"Name"))
            font.name = value.toStringValue();
        else if (member::is(name, u"Size"))
            font.height = -fontHeightWithin(value.toFloat() * 96.0 / 72.0);
        else if (member::is(name, u"Height"))
            font.height = fontHeightWithin(value.toFloat());
        else if (member::is(name, u"Style"))
            font.style = int(value.toInteger());
        else if (member::is(name, u"Color"))
            font.color = colorFromStored(value.toInteger());
        else
            return false;
        return true;
    }

private:
    std::weak_ptr<ViewObject> m_view;
};

// Memo1.Lines and Memo1.Memo: the memo's text as a list of lines.
class LinesObject : public ScriptObject {
public:
    explicit LinesObject(std::weak_ptr<ViewObject> view)
        : m_view(std::move(view))
    {
    }

    // Each call reads the current lines afresh, and each change writes the whole list back through
    // setLines, which makes the text script-set and joined with CR LF. Add answers the new line's
    // index: with three lines, Add gives 3. Insert accepts an index up to the line count, so
    // Insert(Count, 'x') appends, while Strings and Delete need an index below it.
    std::optional<Value> get(const QString &name, const QList<Value> &arguments) override
    {
        const auto view = lockedView(m_view);
        QStringList lines = view->lines();
        if (member::is(name, u"Text"))
            return Value(view->text.value_or(view->element().value(u"Text")));
        if (member::is(name, u"Count"))
            return Value(qint64(lines.size()));
        if (member::is(name, u"Strings"))
            return Value(lines.at(index(arguments, lines.size(), name)));
        if (member::is(name, u"IndexOf"))
            return Value(
                qint64(lines.indexOf(member::argument(arguments, 0, name).toStringValue())));
        if (member::is(name, u"Add")) {
            lines << valueToText(member::argument(arguments, 0, name), FormatSettings());
            view->setLines(lines);
            return Value(qint64(lines.size() - 1));
        }
        if (member::is(name, u"Insert")) {
            const qsizetype at = index(arguments, lines.size() + 1, name);
            lines.insert(at, valueToText(member::argument(arguments, 1, name), FormatSettings()));
            view->setLines(lines);
            return Value();
        }
        if (member::is(name, u"Delete")) {
            lines.removeAt(index(arguments, lines.size(), name));
            view->setLines(lines);
            return Value();
        }
        // Clear sets the text to an empty string rather than unsetting it, so the template's text
        // does not come back.
        if (member::is(name, u"Clear")) {
            view->setLines({});
            return Value();
        }
        return std::nullopt;
    }

    // Text stores the value as the whole text; Strings replaces one existing line and cannot add
    // one, since its index must be below the count.
    bool set(const QString &name, const QList<Value> &arguments, const Value &value) override
    {
        const auto view = lockedView(m_view);
        if (member::is(name, u"Text")) {
            view->text = valueToText(value, FormatSettings());
            return true;
        }
        if (!member::is(name, u"Strings"))
            return false;
        QStringList lines = view->lines();
        lines[index(arguments, lines.size(), name)] = valueToText(value, FormatSettings());
        view->setLines(lines);
        return true;
    }

private:
    // Throws a script error for any index outside 0 to count - 1; with two lines, index 2 is
    // refused for Strings but allowed for Insert, whose count is one larger.
    static qsizetype index(const QList<Value> &arguments, qsizetype count, const QString &name)
    {
        const qint64 index = member::argument(arguments, 0, name).toInteger();
        if (index < 0 || index >= count)
            throw ScriptError(QStringLiteral("Line index %1 out of range").arg(index));
        return qsizetype(index);
    }

    std::weak_ptr<ViewObject> m_view;
};

// Memo1.Frame of a made object: its Frame.* settings, written into its element.
class SettingsObject : public ScriptObject {
public:
    // The path ends in a dot, so a member Typ of the Frame group reads and writes the attribute
    // Frame.Typ.
    SettingsObject(Element &element, QString path)
        : m_element(element)
        , m_path(std::move(path))
    {
    }

    // An attribute the element does not have gives no value, not an empty text.
    std::optional<Value> get(const QString &name, const QList<Value> &) override
    {
        const QString attribute = m_path + name;
        if (!m_element.has(attribute))
            return std::nullopt;
        return Value(m_element.value(attribute));
    }

    // Any member name is accepted and written as text, so this never answers false.
    bool set(const QString &name, const QList<Value> &, const Value &value) override
    {
        m_element.set(m_path + name, valueToText(value, FormatSettings()));
        return true;
    }

private:
    Element &m_element;
    QString m_path;
};

// Lines are joined with CR LF, the break that lines() splits on.
const QString lineBreak = QStringLiteral("\r\n");

// The values of one of AddValue's arrays; a single value stands for an array of itself. A
// cross-tab prints its values as text: objects and arrays within are refused here, where the
// script can say which line added them.
QList<Value> arrayItems(const Value &value)
{
    // A single value is wrapped as a one-item array, so AddValue('a', 'b', 5) acts like
    // AddValue(['a'], ['b'], [5]).
    const QList<Value> items =
        value.type() == Value::Type::Array ? value.toArray().items : QList<Value>{value};
    for (const Value &item : items) {
        if (item.type() == Value::Type::Object || item.type() == Value::Type::Array)
            throw ScriptError(
                QStringLiteral("AddValue cannot print %1 values").arg(item.typeName()));
    }
    return items;
}

} // namespace

// Each field starts from the template: Visible defaults to true when the element does not set it,
// and the height passes through units::pixelsWithin. Only a pointer to the element is kept, so the
// element must outlive the view.
ViewObject::ViewObject(const Element &element, const ReportFont &font)
    : visible(element.boolean(u"Visible", true))
    , font(font)
    , fill(readFill(element))
    , heightPx(units::pixelsWithin(element.number(u"Height")))
    , m_element(&element)
{
}

// The owner holds the new view in m_made while the view keeps only a weak pointer back, so the
// owner and the made object do not keep each other alive.
std::shared_ptr<ViewObject> ViewObject::create(const QString &className, ViewObject &owner)
{
    auto element = std::make_unique<Element>(className);
    // A new object takes the default font, not its band's.
    element->set(QStringLiteral("ParentFont"), QStringLiteral("False"));
    // The view is built on the element before the unique_ptr moves into m_own; moving the pointer
    // leaves the element at the same address, so m_element stays valid.
    auto view = std::make_shared<ViewObject>(*element, ReportFont());
    view->m_own = std::move(element);
    view->m_owner = owner.weak_from_this();
    owner.m_made << view;
    return view;
}

// Until a script moves the object, its box is the template's Left, Top and Width with the current
// height, so a Height change alone shows without setting movedPx.
QRectF ViewObject::boxPx() const
{
    return movedPx.value_or(QRectF(m_element->number(u"Left"), m_element->number(u"Top"),
                                   m_element->number(u"Width"), heightPx));
}

// Starts from the current box, so the first move copies the template's other sides into movedPx.
// Left and Top move the box and keep its width; any other name sets the width, clamped at zero, so
// Width := -5 gives 0.
void ViewObject::setBox(const QString &name, double pixels)
{
    QRectF box = boxPx();
    const double within = units::pixelsWithin(pixels);
    if (member::is(name, u"Left"))
        box.moveLeft(within);
    else if (member::is(name, u"Top"))
        box.moveTop(within);
    else
        box.setWidth(std::max(within, 0.0));
    movedPx = box;
}

// Empty text gives no lines rather than one empty line, so Lines.Count is 0. CR LF becomes LF
// before the split, so either break counts once: 'a' CR LF 'b' gives two lines, and a trailing
// break gives a trailing empty line.
QStringList ViewObject::lines() const
{
    const QString current = text.value_or(m_element->value(u"Text"));
    if (current.isEmpty())
        return {};
    QStringList lines = QString(current).replace(lineBreak, QStringLiteral("\n")).split(u'\n');
    return lines;
}

void ViewObject::setLines(const QStringList &lines)
{
    text = lines.join(lineBreak);
}

// Hands over everything added so far and leaves an empty table, so values added after a print wait
// for the next one.
CrossTabTable ViewObject::takeCrossValues()
{
    return std::exchange(m_crossValues, CrossTabTable());
}

// Common members are answered for each object, AddValue only for a cross-tab, Free only for a made
// object, and a made object's own attributes last; anything else gives no value.
std::optional<Value> ViewObject::get(const QString &name, const QList<Value> &arguments)
{
    if (member::is(name, u"Name"))
        return Value(m_element->value(u"Name"));
    if (member::is(name, u"Visible"))
        return Value(visible);
    if (member::is(name, u"Text"))
        return Value(text.value_or(m_element->value(u"Text")));
    if (member::is(name, u"Lines") || member::is(name, u"Memo")) {
        // Memo1.Lines[0] reads a line; Memo1.Lines the list.
        if (!arguments.isEmpty())
            return LinesObject(weak_from_this()).get(QStringLiteral("Strings"), arguments);
        return Value(
            std::shared_ptr<ScriptObject>(std::make_shared<LinesObject>(weak_from_this())));
    }
    if (member::is(name, u"Font"))
        return Value(std::shared_ptr<ScriptObject>(std::make_shared<FontObject>(weak_from_this())));
    // Height answers heightPx, which set keeps equal to a moved box's height.
    if (member::is(name, u"Height"))
        return Value(heightPx);
    if (member::is(name, u"Left"))
        return Value(boxPx().left());
    if (member::is(name, u"Top"))
        return Value(boxPx().top());
    if (member::is(name, u"Width"))
        return Value(boxPx().width());
    if (member::is(name, u"Color"))
        return Value(storedColor(fill));
    // AddValue takes row, column and cell arrays; only the first cell is kept, and an empty cell
    // array adds nil. On an object that is not a cross-tab the name falls through and gives no
    // value.
    if (member::is(name, u"AddValue") &&
        ReportObject(*m_element, font).kind() == ObjectKind::CrossTab) {
        const QList<Value> cells = arrayItems(member::argument(arguments, 2, name));
        m_crossValues.add(arrayItems(member::argument(arguments, 0, name)),
                          arrayItems(member::argument(arguments, 1, name)),
                          cells.isEmpty() ? Value() : cells.first());
        return Value();
    }
    // Free only drops the object from its band's list, and does nothing if the band is gone. Once
    // the last reference goes, helpers still holding the object throw.
    if (member::is(name, u"Free") && isMade()) {
        if (const auto owner = m_owner.lock())
            owner->m_made.removeAll(shared_from_this());
        return Value();
    }
    // Dotted names are refused, so a script reaches nested settings only through the Frame,
    // DisplayFormat and Fill groups.
    if (m_own && !name.contains(u'.')) {
        // Frame.Typ, DisplayFormat.Kind: the paths of a made object's settings.
        for (const QStringView group : {u"Frame", u"DisplayFormat", u"Fill"}) {
            if (member::is(name, group))
                return Value(std::shared_ptr<ScriptObject>(
                    std::make_shared<SettingsObject>(*m_own, name + u'.')));
        }
        if (m_own->has(name))
            return Value(m_own->value(name));
    }
    return std::nullopt;
}

// Answers false for names it does not take, including Lines or Memo without an index, so a whole
// list cannot be assigned to them.
bool ViewObject::set(const QString &name, const QList<Value> &arguments, const Value &value)
{
    if (member::is(name, u"Visible")) {
        visible = value.toBool();
    } else if (member::is(name, u"Text")) {
        text = valueToText(value, FormatSettings()); // Memo1.Text := 5 prints 5, as Pascal's would
    } else if (member::is(name, u"Lines") || member::is(name, u"Memo")) {
        if (arguments.isEmpty())
            return false;
        return LinesObject(weak_from_this()).set(QStringLiteral("Strings"), arguments, value);
    } else if (member::is(name, u"Height")) {
        // Height is clamped at zero, and a moved box gets the same height so boxPx stays in step.
        heightPx = std::max(units::pixelsWithin(value.toFloat()), 0.0);
        if (movedPx)
            movedPx->setHeight(heightPx);
    } else if (member::is(name, u"Left") || member::is(name, u"Top") ||
               member::is(name, u"Width")) {
        setBox(name, value.toFloat());
    } else if (member::is(name, u"Color")) {
        fill = colorFromStored(value.toInteger());
    } else if (member::is(name, u"Child")) {
        // A value that is not a report object, nil included, sets an empty name, meaning no child;
        // a band sets its Name.
        const auto band = viewOf(value);
        childName = band ? band->element().value(u"Name") : QString();
    } else if (m_own && !name.contains(u'.')) {
        m_own->set(name, valueToText(value, FormatSettings()));
    } else {
        return false;
    }
    return true;
}

// The cast gives null for script objects that are not report objects, such as a Font or Lines
// helper.
std::shared_ptr<ViewObject> viewOf(const Value &value)
{
    if (value.type() != Value::Type::Object || value.isNil())
        return nullptr;
    return std::dynamic_pointer_cast<ViewObject>(value.toObject());
}

} // namespace report
