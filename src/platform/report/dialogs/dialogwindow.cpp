#include "dialogwindow.h"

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
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Dialog pages are laid out in screen pixels, so their fonts are too.
QFont dialogFont(const FontSpec &spec)
{
    QFont font = spec.toQFont();
    font.setPixelSize(std::max(1, std::abs(spec.height)));
    return font;
}

void applyAppearance(QWidget *widget, const DialogControl &control)
{
    const FontSpec font = control.font();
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

Qt::Alignment labelAlignment(const DialogControl &control)
{
    const QString stored = control.element().value(u"Alignment");
    if (stored == u"taCenter")
        return Qt::AlignHCenter | Qt::AlignTop;
    if (stored == u"taRightJustify")
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

DialogWindow::DialogWindow(const DialogPage &page, DialogEventHandler *events, QWidget *parent)
    : QDialog(parent)
    , m_name(page.name())
    , m_events(events)
{
    setObjectName(page.name());
    setWindowTitle(page.caption());
    setFont(dialogFont(page.font()));
    if (const QColor color = page.color(); color.isValid()) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
    for (const EventBinding &binding : page.events())
        m_pageHandlers.insert(binding.event, binding.handler);
    // A window is never larger than the screen, whatever size the template asks for.
    QSize size = page.clientSize().expandedTo(QSize(1, 1));
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableSize());
    if (page.borderStyle() == u"bsSizeable")
        resize(size);
    else
        setFixedSize(size);
    buildControls(page.controls(), this);
}

int DialogWindow::run()
{
    m_handlerError = nullptr;
    m_pendingResult = ModalNone;
    fire(m_name, u"OnShow"_s);
    if (m_handlerError)
        std::rethrow_exception(std::exchange(m_handlerError, nullptr));
    const int result = exec();
    if (m_handlerError)
        std::rethrow_exception(std::exchange(m_handlerError, nullptr));
    return result;
}

void DialogWindow::reject()
{
    done(ModalCancel);
}

void DialogWindow::buildControls(const QList<DialogControl> &controls, QWidget *parent)
{
    // Tab moves through the controls in the order they are created. A control's TabOrder
    // says where it goes among its siblings; one without takes its place in the file.
    QList<std::pair<qint64, DialogControl>> ordered;
    for (qsizetype i = 0; i < controls.size(); ++i)
        ordered.append({controls[i].element().integer(u"TabOrder", i), controls[i]});
    std::ranges::stable_sort(ordered, {}, &std::pair<qint64, DialogControl>::first);
    for (const auto &[tabOrder, control] : ordered) {
        QWidget *widget = createControl(control, parent);
        if (!widget)
            continue; // a control this engine does not know: left out of the window
        widget->setObjectName(control.name());
        applyAppearance(widget, control);
        ControlInfo info;
        info.widget = widget;
        info.modalResult = control.modalResult();
        info.charCase = control.charCase();
        for (const EventBinding &binding : control.events())
            info.handlers.insert(binding.event, binding.handler);
        m_controls.insert(control.name().toLower(), info);
        connectEvents(control.name(), widget);
        if (control.kind() == ControlKind::GroupBox || control.kind() == ControlKind::Panel)
            buildControls(control.controls(), widget);
    }
}

QWidget *DialogWindow::createControl(const DialogControl &control, QWidget *parent)
{
    switch (control.kind()) {
    case ControlKind::Label: {
        auto *label = new QLabel(control.caption(), parent);
        label->setAlignment(labelAlignment(control));
        label->setWordWrap(control.element().boolean(u"WordWrap", false));
        return label;
    }
    case ControlKind::Edit: {
        auto *edit = new QLineEdit(control.storedValue(u"Text").toString(), parent);
        if (control.maxLength() > 0)
            edit->setMaxLength(control.maxLength());
        edit->setReadOnly(control.isReadOnly());
        if (control.isPassword())
            edit->setEchoMode(QLineEdit::Password);
        UpperCaseInput::apply(edit, control.charCase() == DialogControl::CharCase::Upper);
        return edit;
    }
    case ControlKind::Memo: {
        auto *memo = new QPlainTextEdit(control.lines().join(u'\n'), parent);
        memo->setReadOnly(control.isReadOnly());
        return memo;
    }
    case ControlKind::DateEdit: {
        QDateTimeEdit *edit = nullptr;
        if (control.isTimeEdit()) {
            // A time edit still holds a date, which scripts may read.
            edit = new QDateTimeEdit(QDateTime(control.date(), control.time()), parent);
            edit->setDisplayFormat(locale().timeFormat(QLocale::ShortFormat));
        } else {
            auto *dateEdit = new QDateEdit(control.date(), parent);
            dateEdit->setDisplayFormat(locale().dateFormat(QLocale::ShortFormat));
            dateEdit->setCalendarPopup(true);
            dateEdit->calendarWidget()->setVerticalHeaderFormat(
                control.showsWeekNumbers() ? QCalendarWidget::ISOWeekNumbers
                                           : QCalendarWidget::NoVerticalHeader);
            dateEdit->setTime(control.time());
            edit = dateEdit;
        }
        return edit;
    }
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->addItems(control.items());
        combo->setEditable(!control.isDropDownList());
        combo->setCurrentIndex(control.storedValue(u"ItemIndex").toInt());
        if (combo->isEditable()) {
            combo->setEditText(control.storedValue(u"Text").toString());
            UpperCaseInput::apply(combo->lineEdit(),
                                  control.charCase() == DialogControl::CharCase::Upper);
        }
        return combo;
    }
    case ControlKind::ListBox: {
        auto *list = new QListWidget(parent);
        list->addItems(control.items());
        list->setCurrentRow(control.storedValue(u"ItemIndex").toInt());
        return list;
    }
    case ControlKind::CheckBox: {
        auto *box = new QCheckBox(control.caption(), parent);
        box->setChecked(control.isChecked());
        return box;
    }
    case ControlKind::RadioButton: {
        auto *button = new QRadioButton(control.caption(), parent);
        button->setChecked(control.isChecked());
        return button;
    }
    case ControlKind::Button:
    case ControlKind::BitButton: {
        auto *button = new QPushButton(control.caption(), parent);
        if (const QStyle::StandardPixmap glyph = glyphOf(control.buttonKind());
            control.kind() == ControlKind::BitButton && glyph != QStyle::SP_CustomBase)
            button->setIcon(style()->standardIcon(glyph, nullptr, button));
        // Enter clicks the focused button, elsewhere the default one.
        button->setDefault(control.isDefault());
        return button;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(control.caption(), parent);
    case ControlKind::Panel: {
        auto *panel = new QFrame(parent);
        panel->setFrameShape(QFrame::StyledPanel);
        return panel;
    }
    case ControlKind::Unsupported:
        break;
    }
    return nullptr;
}

void DialogWindow::connectEvents(const QString &name, QWidget *widget)
{
    const auto onChange = [this, name] {
        fire(name, u"OnChange"_s);
    };
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, name] { buttonClicked(name); });
    } else if (auto *box = qobject_cast<QAbstractButton *>(widget)) {
        connect(box, &QAbstractButton::clicked, this, [this, name] { fire(name, u"OnClick"_s); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        connect(edit, &QLineEdit::textEdited, this, onChange);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        connect(combo, &QComboBox::activated, this, onChange);
    } else if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(widget)) {
        // Changed by the user; setValue() blocks the signal, as a script's change is no event.
        connect(dateEdit, &QDateTimeEdit::dateTimeChanged, this, onChange);
    }
}

void DialogWindow::buttonClicked(const QString &name)
{
    const ControlInfo *info = find(name);
    if (!info)
        return;
    // The button's result is set before its handler runs, so the handler can take it back.
    m_pendingResult = info->modalResult;
    fire(name, u"OnClick"_s);
    if (m_handlerError)
        return;
    if (m_pendingResult != ModalNone)
        done(m_pendingResult);
}

void DialogWindow::fire(const QString &sender, const QString &event)
{
    const ControlInfo *info = find(sender);
    const QString handler = info               ? info->handlers.value(event)
                            : sender == m_name ? m_pageHandlers.value(event)
                                               : QString();
    if (handler.isEmpty() || !m_events || m_handlerError)
        return;
    try {
        m_events->runHandler(handler, event, sender);
    } catch (...) {
        m_handlerError = std::current_exception();
        if (isVisible())
            done(ModalCancel);
    }
}

const DialogWindow::ControlInfo *DialogWindow::find(const QString &control) const
{
    const auto found = m_controls.constFind(control.toLower());
    return found == m_controls.constEnd() ? nullptr : &*found;
}

QVariant DialogWindow::value(const QString &control, const QString &property) const
{
    const QString key = property.toLower();
    if (control.compare(m_name, Qt::CaseInsensitive) == 0 && !find(control)) {
        if (key == u"caption")
            return windowTitle();
        if (key == u"modalresult")
            return m_pendingResult;
        return {};
    }
    const ControlInfo *info = find(control);
    if (!info)
        return {};
    QWidget *widget = info->widget;
    if (key == u"enabled")
        return widget->isEnabled();
    if (key == u"visible")
        return !widget->isHidden();
    if (auto *label = qobject_cast<QLabel *>(widget); label && key == u"caption")
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && key == u"text")
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
        const QStringList lines = memo->toPlainText().split(u'\n');
        if (key == u"lines")
            return lines;
        if (key == u"text")
            return lines.join(u"\r\n"_s);
    }
    if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(widget)) {
        if (key == u"date")
            return dateEdit->date();
        if (key == u"time")
            return dateEdit->time();
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (key == u"text")
            return combo->currentText();
        if (key == u"itemindex")
            return combo->currentIndex();
        if (key == u"items") {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i));
            return items;
        }
    }
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        if (key == u"itemindex")
            return list->currentRow();
        if (key == u"items") {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            return items;
        }
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (key == u"caption")
            return button->text();
        if (key == u"checked" && button->isCheckable())
            return button->isChecked();
        if (key == u"modalresult" && qobject_cast<QPushButton *>(widget))
            return info->modalResult;
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget); group && key == u"caption")
        return group->title();
    return {};
}

bool DialogWindow::setValue(const QString &control, const QString &property, const QVariant &value)
{
    const QString key = property.toLower();
    if (control.compare(m_name, Qt::CaseInsensitive) == 0 && !find(control)) {
        if (key == u"caption") {
            setWindowTitle(value.toString());
            return true;
        }
        if (key == u"modalresult" && value.canConvert<int>()) {
            m_pendingResult = value.toInt();
            return true;
        }
        return false;
    }
    const auto found = m_controls.find(control.toLower());
    if (found == m_controls.end())
        return false;
    ControlInfo &info = *found;
    QWidget *widget = info.widget;
    if (key == u"enabled") {
        widget->setEnabled(value.toBool());
        return true;
    }
    if (key == u"visible") {
        widget->setHidden(!value.toBool());
        return true;
    }
    if (auto *label = qobject_cast<QLabel *>(widget); label && key == u"caption") {
        label->setText(value.toString());
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && key == u"text") {
        edit->setText(withCharCase(value.toString(), info.charCase));
        return true;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
        if (key == u"lines") {
            memo->setPlainText(value.toStringList().join(u'\n'));
            return true;
        }
        if (key == u"text") {
            memo->setPlainText(value.toString().replace(u"\r\n"_s, u"\n"_s));
            return true;
        }
    }
    if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(widget)) {
        const QSignalBlocker scriptChange(dateEdit);
        if (key == u"date" && value.toDate().isValid()) {
            dateEdit->setDate(value.toDate());
            return true;
        }
        if (key == u"time" && value.toTime().isValid()) {
            dateEdit->setTime(value.toTime());
            return true;
        }
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        if (key == u"itemindex" && value.canConvert<int>()) {
            const int index = value.toInt();
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
            return true;
        }
        if (key == u"items") {
            combo->clear();
            combo->addItems(value.toStringList());
            return true;
        }
        if (key == u"text") {
            const QString text = withCharCase(value.toString(), info.charCase);
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
            return true;
        }
    }
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        if (key == u"itemindex" && value.canConvert<int>()) {
            const int index = value.toInt();
            list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
            return true;
        }
        if (key == u"items") {
            list->clear();
            list->addItems(value.toStringList());
            return true;
        }
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (key == u"caption") {
            button->setText(value.toString());
            return true;
        }
        if (key == u"checked" && button->isCheckable()) {
            button->setChecked(value.toBool());
            return true;
        }
        if (key == u"modalresult" && qobject_cast<QPushButton *>(widget) &&
            value.canConvert<int>()) {
            info.modalResult = value.toInt();
            return true;
        }
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget); group && key == u"caption") {
        group->setTitle(value.toString());
        return true;
    }
    return false;
}

} // namespace report
