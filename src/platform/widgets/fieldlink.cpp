#include "fieldlink.h"

#include "dataset.h"
#include "datasource.h"
#include "guardedhandler.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QWidget>

FieldLink::FieldLink(QWidget *control, Loader load, Writer write)
    : QObject(control)
    , m_control(control)
    , m_load(std::move(load))
    , m_write(std::move(write))
{
    control->installEventFilter(this);
}

void FieldLink::bind(DataSource *source, const QString &fieldName)
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    m_fieldName = fieldName;
    if (source) {
        m_connections = {
            connect(source, &DataSource::dataChanged, this, &FieldLink::reload),
            connect(source, &DataSource::fieldChanged, this, &FieldLink::onFieldChanged),
            connect(source, &DataSource::pendingValuesRequested, this,
                    &FieldLink::commitTypedValue),
            connect(source, &DataSource::fieldFocusRequested, this, &FieldLink::onFocusRequested),
        };
    }
    reload();
}

Field *FieldLink::field() const
{
    const Dataset *dataset = m_source ? m_source->dataset() : nullptr;
    if (!dataset || !dataset->isActive())
        return nullptr;
    return dataset->findField(m_fieldName);
}

bool FieldLink::canModify() const
{
    const Field *bound = field();
    return bound && bound->isWritable();
}

void FieldLink::reload()
{
    if (m_startingEdit)
        return; // the user's value stays while the row goes into edit
    m_modified = false;
    m_loading = true;
    m_load(field());
    m_loading = false;
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    reload();
}

void FieldLink::userChanged()
{
    if (m_loading || m_readOnly || !m_source)
        return;
    Dataset *dataset = m_source->dataset();
    if (dataset && dataset->isActive() && !dataset->isEditing()) {
        m_startingEdit = true;
        try {
            m_source->edit();
        } catch (...) {
            m_startingEdit = false;
            throw;
        }
        m_startingEdit = false;
    }
    m_modified = field() != nullptr;
    if (m_modified) {
        emit edited();
        m_source->reportUserEdit();
    }
}

void FieldLink::commit()
{
    if (!m_modified)
        return;
    // Writing emits fieldChanged, which shows the value as the field keeps it.
    if (Field *bound = field())
        m_write(bound);
    m_modified = false;
}

void FieldLink::commitTypedValue()
{
    // A spin box (a date, time or number editor) takes the text typed into it as its value
    // only once it is left or interprets it; a post while it still has the focus takes that
    // text as leaving it would, so a value it then takes is the user's change like any other.
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(m_control))
        spinBox->interpretText();
    commit();
}

void FieldLink::onFieldChanged(Field *changed)
{
    if (changed == field())
        reload();
}

void FieldLink::onFocusRequested(Field *requested)
{
    if (requested == field())
        m_control->setFocus(Qt::OtherFocusReason);
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && event->type() == QEvent::FocusOut) {
        // Another window or a popup taking the focus is not leaving the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_modified && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            runGuarded([this] { commit(); });
            if (m_modified)
                m_control->setFocus(Qt::OtherFocusReason); // the value was refused: stay to fix it
        }
    }
    return QObject::eventFilter(watched, event);
}
