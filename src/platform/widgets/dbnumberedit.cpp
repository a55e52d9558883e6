/*
 * Binds a decimal spin box to a numeric field and tracks null in m_null, because a spin box always
 * holds a value. A null shows as empty text and writes back as a cleared field; any other value is
 * written as a float.
 */
#include "dbnumberedit.h"

#include "field.h"
#include "guardedhandler.h"

#include <QLineEdit>

DbNumberEdit::DbNumberEdit(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_link(
          this,
          [this](const Field *field) {
              setReadOnly(m_link.refusesInput());
              m_null = !field || field->isNull();
              setValue(m_null ? 0.0 : field->asFloat());
              // Sets the text from textFromValue so it follows m_null, giving empty text for a
              // null.
              lineEdit()->setText(textFromValue(value()));
          },
          [this](Field *field) {
              if (m_null)
                  field->clear();
              else
                  field->setAsFloat(value());
          })
{
    constexpr double limit = 1e12;
    setRange(-limit, limit);
    setDecimals(2);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setGroupSeparatorShown(false);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Emptying the text marks the value null, so the writer clears the field instead of
        // storing the stale value.
        m_null = text.trimmed().isEmpty();
        runGuarded([this] { m_link.userChanged(); });
    });
}

void DbNumberEdit::setField(DataSource *source, const QString &fieldName)
{
    m_link.bind(source, fieldName);
}

QString DbNumberEdit::textFromValue(double value) const
{
    return m_null ? QString() : QDoubleSpinBox::textFromValue(value);
}
