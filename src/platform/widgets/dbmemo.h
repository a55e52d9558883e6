#pragma once

#include "fieldlink.h"

#include <QPlainTextEdit>

// A multi-line text edit bound to a text field; the field cuts the text to its size.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setField(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }
    void setUpperCase(bool upperCase);

private:
    FieldLink m_link;
};
