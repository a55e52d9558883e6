/*
 * Binds a line edit to a field through FieldLink: load shows the field's value, masked or plain,
 * and write stores the text back through the same mask. Each textEdited is reported as a user
 * change. The mask is rebuilt only when the field's notation differs, and keyPressEvent screens
 * printable keys for integer fields before the line edit sees them.
 */
#include "dbedit.h"

#include "dataset.h"
#include "guardedhandler.h"
#include "maskedvalue.h"
#include "uppercaseinput.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
constexpr int unlimitedLength = 32767; // QLineEdit's default
}

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(
          this, [this](const Field *field) { load(field); }, [this](Field *field) { write(field); })
{
    // textEdited fires for typing only, so the setText in load is not taken for an edit.
    connect(this, &QLineEdit::textEdited, this,
            [this] { runGuarded([this] { m_link.userChanged(); }); });
}

void DbEdit::setField(DataSource *source, const QString &fieldName)
{
    m_link.bind(source, fieldName);
}

void DbEdit::setUpperCase(bool upperCase)
{
    UpperCaseInput::apply(this, upperCase);
}

void DbEdit::setPasswordMode(bool password)
{
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    setStyleSheet(password ? QStringLiteral("QLineEdit { lineedit-password-character: 42 }")
                           : QString());
}

void DbEdit::applyMask(const QString &notation)
{
    // Same notation: the EditMask and the line edit's input mask are left as they are.
    if (notation == m_maskNotation)
        return;
    m_maskNotation = notation;
    m_mask = EditMask(notation);
    setInputMask(m_mask.qtInputMask());
}

void DbEdit::load(const Field *field)
{
    setReadOnly(m_link.refusesInput());
    if (!field) {
        // Unbound or missing field: the mask is dropped, so the box acts as a plain line edit, and
        // the text is emptied.
        applyMask({});
        clear();
        return;
    }
    applyMask(field->editMask());
    // Only unmasked fields take a length limit; a size of zero or less restores the default, so a
    // previous field's limit does not linger.
    if (m_mask.isEmpty())
        setMaxLength(field->size() > 0 ? field->size() : unlimitedLength);
    // A masked field shows its value formatted for the mask according to the field's type.
    setText(m_mask.isEmpty() ? field->asString()
                             : MaskedValue::toDisplayed(m_mask, field->type(), field->value()));
    // Puts the cursor at the start, so a long value shows its beginning.
    setCursorPosition(0);
}

void DbEdit::write(Field *field)
{
    // Masked input is read from displayText, which keeps the mask's literals and blanks, and
    // converted back by field type.
    if (m_mask.isEmpty())
        field->setAsString(text());
    else
        field->setValue(MaskedValue::fromDisplayed(m_mask, field->type(), displayText()));
}

bool DbEdit::refusesKey(const QKeyEvent *event) const
{
    const Field *field = m_link.field();
    // Only a writable integer field screens keys; anything else passes them on.
    if (!field || field->type() != FieldType::Integer || isReadOnly())
        return false;
    const QString text = event->text();
    // Keys with no text or a non-printable first character, such as arrows and shortcuts, are
    // never refused.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // "7" or "-" passes, "a" or "." is refused; a text of several characters is refused if any one
    // is not a digit or sign.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return !c.isDigit() && c != u'+' && c != u'-'; });
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (refusesKey(event)) {
        // The refused key is accepted, so it goes no further.
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
