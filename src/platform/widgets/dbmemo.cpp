/*
 * Binds a plain-text edit to a text field through a FieldLink: the loader replaces the whole text
 * and sets read-only, and each text change reports an edit.
 */
#include "dbmemo.h"

#include "field.h"
#include "guardedhandler.h"
#include "uppercaseinput.h"

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(
          this,
          [this](const Field *field) {
              setPlainText(field ? field->asString() : QString());
              setReadOnly(m_link.refusesInput());
          },
          [this](Field *field) { field->setAsString(toPlainText()); })
{
    // Tab leaves the memo instead of inserting a tab, so its focus-out commits.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { runGuarded([this] { m_link.userChanged(); }); });
}

void DbMemo::setField(DataSource *source, const QString &fieldName)
{
    m_link.bind(source, fieldName);
}

void DbMemo::setUpperCase(bool upperCase)
{
    UpperCaseInput::apply(this, upperCase);
}
