#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "datasource.h"
class Field;
class QWidget;

// Binds one control to one field of a data source's dataset.
//
// The control shows the field of the current row whenever the dataset opens, closes,
// moves, changes state or has the field written by code. When the user changes the
// control, the row goes into edit (a row is inserted into an empty dataset); the control's
// value reaches the field when the control loses the focus or the dataset asks for the
// pending values before a post. When a check refuses the row because of the field, the
// control takes the focus.
class FieldLink : public QObject {
    Q_OBJECT
public:
    // Shows the field's current value; null when there is nothing to show (unbound, the
    // dataset closed or without that field).
    using Loader = std::function<void(const Field *field)>;
    // Writes the control's value into the field; may throw DatabaseError.
    using Writer = std::function<void(Field *field)>;

    FieldLink(QWidget *control, Loader load, Writer write);

    void bind(DataSource *source, const QString &fieldName);
    DataSource *dataSource() const { return m_source; }
    const QString &fieldName() const { return m_fieldName; }
    bool isBound() const { return m_source != nullptr; }
    Field *field() const;
    // Bound to a writable field of an open dataset.
    bool canModify() const;
    // Bound, but typing cannot change the field: the control should be read-only.
    bool refusesInput() const { return isBound() && (m_readOnly || !canModify()); }
    // Shows the field but never changes it, even when the field is writable.
    void setReadOnly(bool readOnly);

    // The control reports a change made by the user. Changes made while the control is
    // being loaded are ignored. Throws DatabaseError when the row cannot be edited.
    void userChanged();
    bool isLoading() const { return m_loading; }
    bool isModified() const { return m_modified; }
    // Writes the user's value into the field if the user changed it.
    void commit();
    // Shows the field's value again, dropping what the user typed.
    void reload();

signals:
    // The user changed the control's value (the row is being edited by then); the field
    // receives it when the control commits.
    void edited();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dataset asks for the pending values: the control takes what is typed, then commits.
    void commitTypedValue();
    void onFieldChanged(Field *field);
    void onFocusRequested(Field *field);

    QWidget *m_control;
    Loader m_load;
    Writer m_write;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_readOnly = false;
    bool m_loading = false;
    bool m_startingEdit = false;
    bool m_modified = false;
};
