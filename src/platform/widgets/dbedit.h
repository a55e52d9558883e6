#pragma once

#include "editmask.h"
#include "fieldlink.h"

#include <QLineEdit>

// A line edit bound to a field: it takes at most the field's size in characters, applies
// the field's edit mask, and for an integer field refuses, with a beep, every character
// but digits and signs. Unbound it is a plain line edit with the same typing options.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);

    void setField(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }

    // Letters turn upper case as they are typed.
    void setUpperCase(bool upperCase);
    // Shows "*" for every character.
    void setPasswordMode(bool password);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load(const Field *field);
    void write(Field *field);
    void applyMask(const QString &notation);
    bool refusesKey(const QKeyEvent *event) const;

    FieldLink m_link;
    QString m_maskNotation;
    EditMask m_mask;
};
