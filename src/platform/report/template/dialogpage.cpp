/*
 * Reads dialog-page elements into DialogPage and DialogControl views that turn stored properties
 * into widget values: geometry, colours, texts, dates, list items, button results, and the
 * starting value of each script-visible property. Both views hold a pointer to their Element and a
 * copy of the font they inherit. controls() builds fresh child views on each call, passing down
 * the parent's resolved font, so fonts cascade from the page through group boxes and panels to the
 * controls. Class names and bitmap-button kinds are looked up in the local name tables, with
 * fallbacks for names not listed.
 */
#include "dialogpage.h"

#include "units.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct ControlClass {
    QStringView name;
    ControlKind value;
};

// Maps each supported class name to its ControlKind; isControlClass searches this table
// case-insensitively.
constexpr ControlClass controlClasses[] = {
    {u"TfrxLabelControl", ControlKind::Label},
    {u"TfrxEditControl", ControlKind::Edit},
    {u"TfrxMemoControl", ControlKind::Memo},
    {u"TfrxDateEditControl", ControlKind::DateEdit},
    {u"TfrxComboBoxControl", ControlKind::ComboBox},
    {u"TfrxListBoxControl", ControlKind::ListBox},
    {u"TfrxCheckBoxControl", ControlKind::CheckBox},
    {u"TfrxRadioButtonControl", ControlKind::RadioButton},
    {u"TfrxButtonControl", ControlKind::Button},
    {u"TfrxBitBtnControl", ControlKind::BitButton},
    {u"TfrxGroupBoxControl", ControlKind::GroupBox},
    {u"TfrxPanelControl", ControlKind::Panel},
};

struct ButtonKindName {
    QStringView name;
    DialogControl::ButtonKind value;
    int modalResult;
};

// Each bitmap-button kind paired with the modal result it implies; Close and Help imply none.
constexpr ButtonKindName buttonKinds[] = {
    {u"bkOK", DialogControl::ButtonKind::Ok, ModalOk},
    {u"bkCancel", DialogControl::ButtonKind::Cancel, ModalCancel},
    {u"bkYes", DialogControl::ButtonKind::Yes, ModalYes},
    {u"bkNo", DialogControl::ButtonKind::No, ModalNo},
    {u"bkClose", DialogControl::ButtonKind::Close, ModalNone},
    {u"bkAbort", DialogControl::ButtonKind::Abort, ModalAbort},
    {u"bkRetry", DialogControl::ButtonKind::Retry, ModalRetry},
    {u"bkIgnore", DialogControl::ButtonKind::Ignore, ModalIgnore},
    {u"bkAll", DialogControl::ButtonKind::All, ModalAll},
    {u"bkHelp", DialogControl::ButtonKind::Help, ModalNone},
};

} // namespace

bool isControlClass(QStringView name)
{
    return findNamed(controlClasses, name, Qt::CaseInsensitive);
}

namespace {

int rounded(double value)
{
    // Clamping to ±1e6 before rounding keeps huge stored coordinates within int; 12.5 rounds to
    // 13.
    return static_cast<int>(std::lround(std::clamp(value, -1.0e6, 1.0e6)));
}

QStringList splitLines(const QString &text)
{
    // Empty text gives no lines, where split would give one empty line.
    if (text.isEmpty())
        return {};
    // Lines split only on CR LF. For example, "a\r\nb\r\n" gives [a, b], and a lone "\r\n" gives
    // one empty line.
    QStringList lines = text.split(u"\r\n"_s);
    // A trailing line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The controls among an element's children, taking `font` as their parent font.
QList<DialogControl> controlsOf(const Element &parent, const ReportFont &font)
{
    QList<DialogControl> controls;
    // Every child becomes a control, including classes not in the table, whose kind() is
    // Unsupported.
    for (const Element &child : parent.children())
        controls.append(DialogControl(child, font));
    return controls;
}

std::optional<DialogControl> findIn(const QList<DialogControl> &controls, const QString &name)
{
    // Depth-first: a control is matched before its children, and an earlier sibling's whole
    // subtree before later siblings.
    for (const DialogControl &control : controls) {
        if (control.name().compare(name, Qt::CaseInsensitive) == 0)
            return control;
        if (auto inner = findIn(control.controls(), name))
            return inner;
    }
    return std::nullopt;
}

} // namespace

DialogControl::DialogControl(const Element &element, const ReportFont &parentFont)
    : m_element(&element)
    , m_parentFont(parentFont)
{
}

ControlKind DialogControl::kind() const
{
    return valueNamed(controlClasses, m_element->tag(), ControlKind::Unsupported);
}

QRect DialogControl::geometry() const
{
    return {rounded(m_element->number(u"Left")), rounded(m_element->number(u"Top")),
            rounded(m_element->number(u"Width")), rounded(m_element->number(u"Height"))};
}

QColor DialogControl::color() const
{
    return m_element->has(u"Color") ? colorFromStored(m_element->integer(u"Color")) : QColor();
}

QStringList DialogControl::lines() const
{
    return splitLines(m_element->value(u"Lines.Text"));
}

DialogControl::CharCase DialogControl::charCase() const
{
    const QString stored = m_element->value(u"CharCase");
    if (stored == u"ecUpperCase")
        return CharCase::Upper;
    if (stored == u"ecLowerCase")
        return CharCase::Lower;
    return CharCase::Normal;
}

QDate DialogControl::date(QDate today) const
{
    // An absent Date means today, and so does a serial that does not convert to a valid date.
    if (!m_element->has(u"Date"))
        return today;
    const QDate stored = units::dateFromSerial(m_element->number(u"Date"));
    return stored.isValid() ? stored : today;
}

QTime DialogControl::time() const
{
    // A Time that does not convert to a valid time gives midnight.
    const QTime stored = units::timeFromSerial(m_element->number(u"Time"));
    return stored.isValid() ? stored : QTime(0, 0);
}

QStringList DialogControl::items() const
{
    return splitLines(m_element->value(u"Items.Text"));
}

bool DialogControl::isChecked() const
{
    // A stored Checked wins; otherwise only State cbChecked counts as checked.
    if (m_element->has(u"Checked"))
        return m_element->boolean(u"Checked", false);
    return m_element->value(u"State") == u"cbChecked";
}

DialogControl::ButtonKind DialogControl::buttonKind() const
{
    return valueNamed(buttonKinds, m_element->value(u"Kind"), ButtonKind::Custom);
}

int DialogControl::modalResult() const
{
    // A stored ModalResult wins for any kind. Only bitmap buttons derive one from Kind, e.g.
    // bkCancel gives 2, while a plain button without ModalResult gives 0.
    if (m_element->has(u"ModalResult"))
        return static_cast<int>(m_element->integer(u"ModalResult", ModalNone));
    if (kind() != ControlKind::BitButton)
        return ModalNone;
    const ButtonKindName *implied = findNamed(buttonKinds, m_element->value(u"Kind"));
    return implied ? implied->modalResult : ModalNone;
}

bool DialogControl::isDefault() const
{
    // Without a stored Default, a control whose Kind is bkOK is the default; isCancel does the
    // same for bkCancel.
    return m_element->boolean(u"Default", buttonKind() == ButtonKind::Ok);
}

bool DialogControl::isCancel() const
{
    return m_element->boolean(u"Cancel", buttonKind() == ButtonKind::Cancel);
}

QVariant DialogControl::storedValue(QStringView property, QDate today) const
{
    const ControlKind controlKind = kind();
    const auto is = [property](QStringView name) {
        return property.compare(name, Qt::CaseInsensitive) == 0;
    };
    // Enabled and Visible are answered for every kind, including Panel and Unsupported.
    if (is(u"Enabled"))
        return isEnabled();
    if (is(u"Visible"))
        return isVisible();
    switch (controlKind) {
    case ControlKind::Edit:
        // An edit's text is returned as its CharCase would hold it.
        return is(u"Text") ? QVariant(withCharCase(text(), charCase())) : QVariant();
    case ControlKind::Memo:
        if (is(u"Lines"))
            return lines();
        return is(u"Text") ? QVariant(lines().join(u"\r\n"_s)) : QVariant();
    case ControlKind::DateEdit:
        if (is(u"Date"))
            return date(today);
        return is(u"Time") ? QVariant(time()) : QVariant();
    case ControlKind::ComboBox:
    case ControlKind::ListBox: {
        const QStringList list = items();
        // An ItemIndex outside the list becomes -1 so Text never indexes out of range; e.g. 3
        // items with ItemIndex 5 give -1.
        const int index = itemIndex() >= 0 && itemIndex() < list.size() ? itemIndex() : -1;
        if (is(u"Items"))
            return list;
        if (is(u"ItemIndex"))
            return index;
        // List boxes have no Text. A combo box's Text is its selected item when one is valid.
        if (!is(u"Text") || controlKind == ControlKind::ListBox)
            return {};
        if (index >= 0)
            return list[index];
        // Only an edit with a list shows a text of its own.
        return isDropDownList() ? QString() : withCharCase(text(), charCase());
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        if (is(u"Checked"))
            return isChecked();
        return is(u"Caption") ? QVariant(caption()) : QVariant();
    case ControlKind::Button:
    case ControlKind::BitButton:
        if (is(u"ModalResult"))
            return modalResult();
        return is(u"Caption") ? QVariant(caption()) : QVariant();
    case ControlKind::Label:
    case ControlKind::GroupBox:
        return is(u"Caption") ? QVariant(caption()) : QVariant();
    // Panels and unsupported controls have only Enabled and Visible, handled above.
    case ControlKind::Panel:
    case ControlKind::Unsupported:
        break;
    }
    return {};
}

QList<DialogControl> DialogControl::controls() const
{
    return controlsOf(*m_element, font());
}

QString withCharCase(const QString &text, DialogControl::CharCase charCase)
{
    switch (charCase) {
    case DialogControl::CharCase::Upper:
        return text.toUpper();
    case DialogControl::CharCase::Lower:
        return text.toLower();
    case DialogControl::CharCase::Normal:
        break;
    }
    return text;
}

DialogPage::DialogPage(const Element &element, const ReportFont &reportFont)
    : m_element(&element)
    , m_reportFont(reportFont)
{
}

QSize DialogPage::outerSize() const
{
    // Defaults to 320×240 when the page stores no size.
    return {rounded(m_element->number(u"Width", 320)), rounded(m_element->number(u"Height", 240))};
}

QSize DialogPage::clientSize() const
{
    // A standard frame: 8 pixels each side, a 31-pixel caption and an 8-pixel bottom edge.
    const QSize outer = outerSize();
    // With the default 320×240 outer size, this gives a 304×201 client area.
    return {rounded(m_element->number(u"ClientWidth", outer.width() - 16)),
            rounded(m_element->number(u"ClientHeight", outer.height() - 39))};
}

QColor DialogPage::color() const
{
    return m_element->has(u"Color") ? colorFromStored(m_element->integer(u"Color")) : QColor();
}

QList<DialogControl> DialogPage::controls() const
{
    return controlsOf(*m_element, font());
}

std::optional<DialogControl> DialogPage::findControl(const QString &name) const
{
    // Searches views built fresh from the element, so the result reflects the element as it is
    // now.
    return findIn(controls(), name);
}

} // namespace report
