/*
 * Joins an editable combo box to a field through FieldLink: the link calls load to show the field
 * and the write lambda stores currentText back; typing and picking an item both report a user
 * change.
 */
#include "dbcombobox.h"

#include "field.h"
#include "guardedhandler.h"
#include "uppercaseinput.h"

#include <QLineEdit>

DbComboBox::DbComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(
          this, [this](const Field *field) { load(field); },
          [this](Field *field) { field->setAsString(currentText()); })
{
    // NoInsert keeps typed text from becoming a new item; the item list stays as given.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    const auto changed = [this] {
        runGuarded([this] { m_link.userChanged(); });
    };
    // textEdited, unlike textChanged, is not raised by load's setEditText, so loading is no user
    // edit.
    connect(lineEdit(), &QLineEdit::textEdited, this, changed);
    connect(this, &QComboBox::activated, this, changed);
}

void DbComboBox::setField(DataSource *source, const QString &fieldName)
{
    m_link.bind(source, fieldName);
}

void DbComboBox::setUpperCase(bool upperCase)
{
    UpperCaseInput::apply(this, upperCase);
}

void DbComboBox::load(const Field *field)
{
    lineEdit()->setReadOnly(m_link.refusesInput());
    if (field && field->size() > 0)
        lineEdit()->setMaxLength(field->size());
    const QString text = field ? field->asString() : QString();
    // findText returns -1 for text that is no item, clearing the selection; setEditText then shows
    // the value anyway.
    setCurrentIndex(findText(text));
    setEditText(text);
}
