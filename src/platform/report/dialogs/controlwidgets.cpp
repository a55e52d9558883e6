/*
 * Builds the Qt widget for each kind of template dialog control and, alongside it, the named
 * properties through which scripts read and write that widget. createControlWidget dispatches
 * through createKind to one builder per kind. Each builder creates the widget from the control's
 * stored values and inserts its own getter and setter closures into the caller's
 * ControlProperties. createControlWidget then names the widget, applies font, colours, geometry
 * and state, and adds the Enabled and Visible properties every built widget shares. The closures
 * capture the widget pointer, so they are only usable while that widget lives.
 */
#include "controlwidgets.h"

#include "uppercaseinput.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The one font colour goes to WindowText, Text and ButtonText, so labels, edit contents and button
// captions all take it whichever role the style paints with. Only invisible controls are hidden: a
// child that is not explicitly hidden appears when its dialog is shown, and this explicit hide is
// what the Visible getter's isHidden() reads before the window is shown.
void applyAppearance(QWidget *widget, const DialogControl &control)
{
    const ReportFont font = control.font();
    widget->setFont(dialogFont(font));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, font.color);
    palette.setColor(QPalette::Text, font.color);
    palette.setColor(QPalette::ButtonText, font.color);
    widget->setPalette(palette);
    widget->setGeometry(control.geometry());
    widget->setEnabled(control.isEnabled());
    if (!control.isVisible())
        widget->hide();
}

// Maps a bit button's kind to a style standard icon. Custom has no standard icon and yields
// SP_CustomBase, which createButton takes as "no icon".
QStyle::StandardPixmap glyphOf(DialogControl::ButtonKind kind)
{
    using Kind = DialogControl::ButtonKind;
    switch (kind) {
    case Kind::Ok:
        return QStyle::SP_DialogOkButton;
    case Kind::Cancel:
        return QStyle::SP_DialogCancelButton;
    case Kind::Yes:
        return QStyle::SP_DialogYesButton;
    case Kind::No:
        return QStyle::SP_DialogNoButton;
    case Kind::Close:
        return QStyle::SP_DialogCloseButton;
    case Kind::Abort:
        return QStyle::SP_DialogAbortButton;
    case Kind::Retry:
        return QStyle::SP_DialogRetryButton;
    case Kind::Ignore:
        return QStyle::SP_DialogIgnoreButton;
    case Kind::All:
        return QStyle::SP_DialogYesToAllButton;
    case Kind::Help:
        return QStyle::SP_DialogHelpButton;
    case Kind::Custom:
        break;
    }
    return QStyle::SP_CustomBase;
}

// Reads the stored Alignment value: taCenter and taRightJustify choose centre and right, and any
// other value, absent included, gives left. Text always sits at the top.
Qt::Alignment labelAlignment(const DialogControl &control)
{
    const QString stored = control.element().value(u"Alignment");
    if (stored == u"taCenter")
        return Qt::AlignHCenter | Qt::AlignTop;
    if (stored == u"taRightJustify")
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

// A property whose setter always succeeds.
template<typename Get, typename Set> ControlProperty property(Get get, Set set)
{
    return {std::move(get), [set = std::move(set)](const QVariant &value) {
                set(value);
                return true;
            }};
}

// Shared by check boxes, radio buttons and push buttons, which all keep their caption as the
// QAbstractButton text.
ControlProperty captionOf(QAbstractButton *button)
{
    return property([button] { return QVariant(button->text()); },
                    [button](const QVariant &value) { button->setText(value.toString()); });
}

ControlProperty checkedOf(QAbstractButton *button)
{
    return property([button] { return QVariant(button->isChecked()); },
                    [button](const QVariant &value) { button->setChecked(value.toBool()); });
}

// An item index: -1 for none, as an index out of the list is.
template<typename Get, typename Count, typename Set>
ControlProperty itemIndex(Get get, Count count, Set set)
{
    // A value with no int conversion is refused. Any int is accepted, but one outside 0..count()-1
    // selects nothing: with three items, 2 selects the third, while 3 or -5 both pass -1. count()
    // is asked at write time, so it reflects items replaced through Items.
    return {std::move(get),
            [count = std::move(count), set = std::move(set)](const QVariant &value) {
                if (!value.canConvert<int>())
                    return false;
                const int index = value.toInt();
                set(index >= 0 && index < count() ? index : -1);
                return true;
            }};
}

// Word wrap comes from the stored WordWrap flag and is off when absent. Caption is a label's only
// property of its own.
QWidget *createLabel(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    auto *label = new QLabel(control.caption(), parent);
    label->setAlignment(labelAlignment(control));
    label->setWordWrap(control.element().boolean(u"WordWrap", false));
    properties.insert(u"caption"_s, property([label] { return QVariant(label->text()); },
                                             [label](const QVariant &value) {
                                                 label->setText(value.toString());
                                             }));
    return label;
}

// The initial text is the stored Text value. A maxLength of 0 or less leaves Qt's own limit in
// place.
QWidget *createEdit(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    auto *edit = new QLineEdit(control.storedValue(u"Text").toString(), parent);
    if (control.maxLength() > 0)
        edit->setMaxLength(control.maxLength());
    edit->setReadOnly(control.isReadOnly());
    if (control.isPassword())
        edit->setEchoMode(QLineEdit::Password);
    const DialogControl::CharCase charCase = control.charCase();
    // Typed input is upper-cased only for the Upper setting. A script's text instead goes through
    // withCharCase with the stored case, which the setter captures by value.
    UpperCaseInput::apply(edit, charCase == DialogControl::CharCase::Upper);
    properties.insert(u"text"_s,
                      property([edit] { return QVariant(edit->text()); },
                               [edit, charCase](const QVariant &value) {
                                   edit->setText(withCharCase(value.toString(), charCase));
                               }));
    return edit;
}

QWidget *createMemo(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    // The stored lines become the widget's text, joined by line feeds.
    auto *memo = new QPlainTextEdit(control.lines().join(u'\n'), parent);
    memo->setReadOnly(control.isReadOnly());
    // Lines and Text both read back through this split, so they always agree. As QString::split
    // gives, an empty memo reads as a single empty line.
    const auto lines = [memo] {
        return memo->toPlainText().split(u'\n');
    };
    properties.insert(u"lines"_s, property([lines] { return QVariant(lines()); },
                                           [memo](const QVariant &value) {
                                               memo->setPlainText(value.toStringList().join(u'\n'));
                                           }));
    // Text uses CR LF between lines while the widget holds LF. "a\r\nb" written here shows two
    // lines, reads back as "a\r\nb", and reads as ["a", "b"] through Lines.
    properties.insert(u"text"_s,
                      property([lines] { return QVariant(lines().join(u"\r\n"_s)); },
                               [memo](const QVariant &value) {
                                   memo->setPlainText(value.toString().replace(u"\r\n"_s, u"\n"_s));
                               }));
    return memo;
}

QWidget *createDateEdit(const DialogControl &control, QWidget *parent,
                        ControlProperties &properties)
{
    // Both branches leave the widget as a QDateTimeEdit, so the Date and Time properties below
    // serve date and time edits alike.
    QDateTimeEdit *edit = nullptr;
    if (control.isTimeEdit()) {
        // A time edit still holds a date, which scripts may read.
        edit = new QDateTimeEdit(QDateTime(control.date(), control.time()), parent);
        // A time edit shows the parent locale's short time format. A date edit shows its short
        // date format, with a calendar popup.
        edit->setDisplayFormat(parent->locale().timeFormat(QLocale::ShortFormat));
    } else {
        auto *dateEdit = new QDateEdit(control.date(), parent);
        dateEdit->setDisplayFormat(parent->locale().dateFormat(QLocale::ShortFormat));
        dateEdit->setCalendarPopup(true);
        dateEdit->calendarWidget()->setVerticalHeaderFormat(
            control.showsWeekNumbers() ? QCalendarWidget::ISOWeekNumbers
                                       : QCalendarWidget::NoVerticalHeader);
        // The stored time is kept on a date edit too, so Time reads back what the template held.
        dateEdit->setTime(control.time());
        edit = dateEdit;
    }
    // A script's change is no user's change: the window's OnChange does not see it.
    properties.insert(u"date"_s, {[edit] { return QVariant(edit->date()); },
                                  [edit](const QVariant &value) {
                                      const QSignalBlocker scriptChange(edit);
                                      edit->setDate(value.toDate());
                                      // The setter answers whether the value converts to a valid
                                      // date; Time below does the same for a valid time.
                                      return value.toDate().isValid();
                                  }});
    properties.insert(u"time"_s, {[edit] { return QVariant(edit->time()); },
                                  [edit](const QVariant &value) {
                                      const QSignalBlocker scriptChange(edit);
                                      edit->setTime(value.toTime());
                                      return value.toTime().isValid();
                                  }});
    return edit;
}

QWidget *createComboBox(const DialogControl &control, QWidget *parent,
                        ControlProperties &properties)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(control.items());
    // Only a drop-down list is non-editable; every other combo box takes free text.
    combo->setEditable(!control.isDropDownList());
    // The stored index is set before the stored text. On an editable combo box, the stored Text
    // then replaces the item text the index would show.
    combo->setCurrentIndex(control.storedValue(u"ItemIndex").toInt());
    const DialogControl::CharCase charCase = control.charCase();
    if (combo->isEditable()) {
        combo->setEditText(control.storedValue(u"Text").toString());
        UpperCaseInput::apply(combo->lineEdit(), charCase == DialogControl::CharCase::Upper);
    }
    // ItemIndex uses the shared range rule, so an index past the items clears the selection.
    properties.insert(u"itemindex"_s,
                      itemIndex([combo] { return QVariant(combo->currentIndex()); },
                                [combo] { return combo->count(); },
                                [combo](int index) { combo->setCurrentIndex(index); }));
    properties.insert(u"items"_s, property(
                                      [combo] {
                                          QStringList items;
                                          for (int i = 0; i < combo->count(); ++i)
                                              items.append(combo->itemText(i));
                                          return QVariant(items);
                                      },
                                      [combo](const QVariant &value) {
                                          // Writing Items replaces the whole list, and clearing it
                                          // also empties the current selection.
                                          combo->clear();
                                          combo->addItems(value.toStringList());
                                      }));
    // An edit with a list takes any text; a list picks the item of that text.
    properties.insert(u"text"_s, property([combo] { return QVariant(combo->currentText()); },
                                          [combo, charCase](const QVariant &value) {
                                              const QString text =
                                                  withCharCase(value.toString(), charCase);
                                              // On a list, a text that matches no item gives
                                              // findText's -1, so nothing is selected.
                                              if (combo->isEditable())
                                                  combo->setEditText(text);
                                              else
                                                  combo->setCurrentIndex(combo->findText(text));
                                          }));
    return combo;
}

QWidget *createListBox(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    auto *list = new QListWidget(parent);
    list->addItems(control.items());
    // The stored ItemIndex picks the current row. A list box has no Text property, only ItemIndex
    // and Items.
    list->setCurrentRow(control.storedValue(u"ItemIndex").toInt());
    properties.insert(u"itemindex"_s, itemIndex([list] { return QVariant(list->currentRow()); },
                                                [list] { return list->count(); },
                                                [list](int index) { list->setCurrentRow(index); }));
    properties.insert(u"items"_s, property(
                                      [list] {
                                          QStringList items;
                                          for (int i = 0; i < list->count(); ++i)
                                              items.append(list->item(i)->text());
                                          return QVariant(items);
                                      },
                                      [list](const QVariant &value) {
                                          list->clear();
                                          list->addItems(value.toStringList());
                                      }));
    return list;
}

// Builds check boxes and radio buttons alike; both expose Caption and Checked. Radio buttons keep
// Qt's exclusive checking among siblings of one parent, so checking one through Checked unchecks
// the others there.
template<typename Button>
QWidget *createCheckable(const DialogControl &control, QWidget *parent,
                         ControlProperties &properties)
{
    auto *button = new Button(control.caption(), parent);
    button->setChecked(control.isChecked());
    properties.insert(u"caption"_s, captionOf(button));
    properties.insert(u"checked"_s, checkedOf(button));
    return button;
}

QWidget *createButton(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    auto *button = new QPushButton(control.caption(), parent);
    // An icon is set only for a BitButton whose kind has a standard glyph. Plain buttons and
    // Custom bit buttons show only their caption.
    if (const QStyle::StandardPixmap glyph = glyphOf(control.buttonKind());
        control.kind() == ControlKind::BitButton && glyph != QStyle::SP_CustomBase)
        button->setIcon(button->style()->standardIcon(glyph, nullptr, button));
    // Enter clicks the focused button, elsewhere the default one.
    button->setDefault(control.isDefault());
    // The modal result lives as a dynamic Qt property, so the ModalResult property below and the
    // dialog's click handling read the same value. A write with no int conversion is refused.
    button->setProperty("modalResult", control.modalResult());
    properties.insert(u"caption"_s, captionOf(button));
    properties.insert(u"modalresult"_s, {[button] { return button->property("modalResult"); },
                                         [button](const QVariant &value) {
                                             if (!value.canConvert<int>())
                                                 return false;
                                             button->setProperty("modalResult", value.toInt());
                                             return true;
                                         }});
    return button;
}

QWidget *createGroupBox(const DialogControl &control, QWidget *parent,
                        ControlProperties &properties)
{
    auto *group = new QGroupBox(control.caption(), parent);
    properties.insert(u"caption"_s, property([group] { return QVariant(group->title()); },
                                             [group](const QVariant &value) {
                                                 group->setTitle(value.toString());
                                             }));
    return group;
}

// A panel draws only a styled frame. It has no caption, so it exposes nothing beyond the Enabled
// and Visible properties every control gets.
QWidget *createPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// Button and BitButton share one builder, which tells them apart by kind. Unsupported yields null,
// which createControlWidget passes on to its caller.
QWidget *createKind(const DialogControl &control, QWidget *parent, ControlProperties &properties)
{
    switch (control.kind()) {
    case ControlKind::Label:
        return createLabel(control, parent, properties);
    case ControlKind::Edit:
        return createEdit(control, parent, properties);
    case ControlKind::Memo:
        return createMemo(control, parent, properties);
    case ControlKind::DateEdit:
        return createDateEdit(control, parent, properties);
    case ControlKind::ComboBox:
        return createComboBox(control, parent, properties);
    case ControlKind::ListBox:
        return createListBox(control, parent, properties);
    case ControlKind::CheckBox:
        return createCheckable<QCheckBox>(control, parent, properties);
    case ControlKind::RadioButton:
        return createCheckable<QRadioButton>(control, parent, properties);
    case ControlKind::Button:
    case ControlKind::BitButton:
        return createButton(control, parent, properties);
    case ControlKind::GroupBox:
        return createGroupBox(control, parent, properties);
    case ControlKind::Panel:
        return createPanel(parent);
    case ControlKind::Unsupported:
        break;
    }
    return nullptr;
}

} // namespace

// The pixel size is the magnitude of the font height, at least 1: a height of -13 or 13 gives 13
// pixels, and 0 gives 1.
QFont dialogFont(const ReportFont &reportFont)
{
    QFont font = reportFont.toQFont();
    font.setPixelSize(std::max(1, std::abs(reportFont.height)));
    return font;
}

QWidget *createControlWidget(const DialogControl &control, QWidget *parent,
                             ControlProperties &properties)
{
    QWidget *widget = createKind(control, parent, properties);
    if (!widget)
        return nullptr;
    // The widget takes the control's name, so it can be found by objectName.
    widget->setObjectName(control.name());
    applyAppearance(widget, control);
    // Enabled and Visible are added here for every kind rather than in each builder. Visible reads
    // isHidden(), so it reports the template's state even before the dialog is shown.
    properties.insert(u"enabled"_s, property([widget] { return QVariant(widget->isEnabled()); },
                                             [widget](const QVariant &value) {
                                                 widget->setEnabled(value.toBool());
                                             }));
    properties.insert(u"visible"_s, property([widget] { return QVariant(!widget->isHidden()); },
                                             [widget](const QVariant &value) {
                                                 widget->setHidden(!value.toBool());
                                             }));
    return widget;
}

} // namespace report
