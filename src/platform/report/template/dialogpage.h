#pragma once

#include "appearance.h"
#include "element.h"

#include <QDate>
#include <QRect>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <optional>

namespace report {

enum class ControlKind {
    Label,
    Edit,
    Memo,
    DateEdit,
    ComboBox,
    ListBox,
    CheckBox,
    RadioButton,
    Button,
    BitButton,
    GroupBox,
    Panel,
    Unsupported,
};

// Whether a class name, in any case, is one of the dialog controls this engine shows.
bool isControlClass(QStringView name);

// Modal results as dialogs report them.
enum ModalResult {
    ModalNone = 0,
    ModalOk = 1,
    ModalCancel = 2,
    ModalAbort = 3,
    ModalRetry = 4,
    ModalIgnore = 5,
    ModalYes = 6,
    ModalNo = 7,
    ModalAll = 8
};

// A control of a dialog page, positioned in plain screen pixels in its parent's client
// area (the page or a group box or panel).
class DialogControl {
public:
    DialogControl(const Element &element, const ReportFont &parentFont);

    // The standard glyph and default result a bitmap button's Kind gives it.
    enum class ButtonKind { Custom, Ok, Cancel, Yes, No, Close, Abort, Retry, Ignore, All, Help };
    enum class CharCase { Normal, Upper, Lower };

    const Element &element() const { return *m_element; }
    ControlKind kind() const;
    QString className() const { return m_element->tag(); }
    QString name() const { return m_element->value(u"Name"); }
    // Rounded to whole pixels (6.x files saved on a scaled display store fractions).
    QRect geometry() const;
    ReportFont font() const { return resolveFont(*m_element, m_parentFont); }
    QColor color() const;
    bool isEnabled() const { return m_element->boolean(u"Enabled", true); }
    bool isVisible() const { return m_element->boolean(u"Visible", true); }
    QList<EventBinding> events() const { return readEvents(*m_element); }

    QString caption() const { return m_element->value(u"Caption"); }
    QString text() const { return m_element->value(u"Text"); }
    // Memo controls' lines.
    QStringList lines() const;
    CharCase charCase() const;
    int maxLength() const { return static_cast<int>(m_element->integer(u"MaxLength", 0)); }
    // Written as a character code, 0 for none.
    bool isPassword() const { return m_element->integer(u"PasswordChar", 0) != 0; }
    bool isReadOnly() const { return m_element->boolean(u"ReadOnly", false); }
    // Date edits: the stored serial's date, or `today` when the file stores none (a new
    // control starts on the current date).
    QDate date(QDate today = QDate::currentDate()) const;
    QTime time() const;
    bool isTimeEdit() const { return m_element->value(u"Kind") == u"dtkTime"; }
    bool showsWeekNumbers() const { return m_element->boolean(u"WeekNumbers", false); }
    QStringList items() const;
    int itemIndex() const { return static_cast<int>(m_element->integer(u"ItemIndex", -1)); }
    // Combo boxes: a list to pick from (csDropDownList) rather than an edit with a list.
    bool isDropDownList() const { return m_element->value(u"Style") == u"csDropDownList"; }
    bool isChecked() const;
    ButtonKind buttonKind() const;
    // The modal result a click gives: the stored one, else the one the kind implies
    // (OK 1, Cancel 2 ...), else none.
    int modalResult() const;
    bool isDefault() const;
    bool isCancel() const;

    // The stored value of a property by the name scripts use (Text, Date, Time, ItemIndex,
    // Items, Lines, Checked, Caption, ModalResult, Enabled, Visible), as a window built from
    // the page starts with it; an invalid QVariant for a property this kind of control does
    // not have. A host that runs a template without showing its dialogs reads these.
    QVariant storedValue(QStringView property, QDate today = QDate::currentDate()) const;

    // The controls inside a group box or panel.
    QList<DialogControl> controls() const;

private:
    const Element *m_element;
    ReportFont m_parentFont;
};

// A text as an edit with this character case holds it.
QString withCharCase(const QString &text, DialogControl::CharCase charCase);

// A dialog page: a modal window the engine shows before it builds the report.
class DialogPage {
public:
    DialogPage(const Element &element, const ReportFont &reportFont);

    const Element &element() const { return *m_element; }
    QString name() const { return m_element->value(u"Name"); }
    QString caption() const { return m_element->value(u"Caption"); }
    // The inner area the controls are placed in; from the outer size when not stored.
    QSize clientSize() const;
    QSize outerSize() const;
    QString borderStyle() const
    {
        return m_element->value(u"BorderStyle", QStringLiteral("bsSizeable"));
    }
    bool isVisible() const { return m_element->boolean(u"Visible", true); }
    ReportFont font() const { return resolveFont(*m_element, m_reportFont); }
    QColor color() const;
    QList<EventBinding> events() const { return readEvents(*m_element); }
    QList<DialogControl> controls() const;
    // The control of that name (in any case) on the page or inside its group boxes and
    // panels.
    std::optional<DialogControl> findControl(const QString &name) const;

private:
    const Element *m_element;
    ReportFont m_reportFont;
};

} // namespace report
