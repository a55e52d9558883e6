#pragma once

#include "fieldlink.h"
#include "guardedhandler.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

// What the date and the time editor share: a QDateTimeEdit kind bound to a field that can
// be empty. Empty, it shows no text; a digit typed into it starts a value at
// `startValue()` with the first section selected, so that a date or time is typed digit
// by digit without the mouse; Delete or Backspace over the whole text empties it again.
template<typename Edit> class DbDateTimeEdit : public Edit {
public:
    explicit DbDateTimeEdit(QWidget *parent = nullptr)
        : Edit(parent)
        , m_link(
              this, [this](const Field *field) { load(field); },
              [this](Field *field) { write(field); })
    {
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
            m_null = false;
            changedByUser();
        });
    }

    void setField(DataSource *source, const QString &fieldName) { m_link.bind(source, fieldName); }
    FieldLink &link() { return m_link; }

    bool isNull() const { return m_null; }
    void setNull()
    {
        m_null = true;
        refreshText();
    }
    // Shows `value`, leaving the empty state.
    void showValue(const QDateTime &value)
    {
        const bool wasNull = m_null;
        m_null = false;
        if (Edit::dateTime() == value && wasNull)
            refreshText();
        Edit::setDateTime(value);
    }

protected:
    // The value a typed digit starts from.
    virtual QDateTime startValue() const = 0;
    // The field's value as this editor holds it; the field is not null.
    virtual QDateTime valueOf(const Field &field) const = 0;
    // Writes the editor's value, which is not empty, into the field.
    virtual void writeValue(Field &field) const = 0;

    // The user emptied the editor or changed its value (changes while loading are ignored).
    void changedByUser()
    {
        runGuarded([this] { m_link.userChanged(); });
    }

    QString textFromDateTime(const QDateTime &value) const override
    {
        return m_null ? QString() : Edit::textFromDateTime(value);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (Edit::isReadOnly()) { // neither emptied nor started by a key
            Edit::keyPressEvent(event);
            return;
        }
        const bool digit = event->text().size() == 1 && event->text().at(0).isDigit();
        if (m_null && digit) {
            leaveNull();
        } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
                   (m_null || Edit::lineEdit()->selectedText() == Edit::lineEdit()->text())) {
            setNull();
            changedByUser();
            return;
        }
        Edit::keyPressEvent(event);
    }

    // Empty, the editor has no sections to step through: Tab leaves it at once, where the
    // section walk would keep the focus.
    bool focusNextPrevChild(bool next) override
    {
        if (m_null)
            return QWidget::focusNextPrevChild(next);
        return Edit::focusNextPrevChild(next);
    }

    void stepBy(int steps) override
    {
        if (Edit::isReadOnly())
            return;
        if (m_null)
            leaveNull();
        else
            Edit::stepBy(steps);
    }

private:
    void load(const Field *field)
    {
        Edit::setReadOnly(m_link.refusesInput());
        if (field && !field->isNull())
            showValue(valueOf(*field));
        else
            setNull();
    }

    void write(Field *field) const
    {
        if (m_null)
            field->clear();
        else
            writeValue(*field);
    }

    void refreshText() { Edit::lineEdit()->setText(textFromDateTime(Edit::dateTime())); }

    void leaveNull()
    {
        showValue(startValue());
        Edit::setSelectedSection(Edit::sectionAt(0));
        changedByUser();
    }

    FieldLink m_link;
    bool m_null = false;
};
