/*
 * Keeps a detail dataset opened on the master's current key. The constructor connects the master's
 * row signals to follow(). follow() reads the key, compares it with the detail's parameter, and
 * closes and reopens the detail only when the two differ.
 */
#include "masterdetaillink.h"

#include "dataset.h"

MasterDetailLink::MasterDetailLink(Dataset *master, QString keyFieldName, Dataset *detail,
                                   QString parameterName, QObject *parent)
    : QObject(parent)
    , m_master(master)
    , m_keyFieldName(std::move(keyFieldName))
    , m_detail(detail)
    , m_parameterName(std::move(parameterName))
{
    connect(master, &Dataset::currentRowChanged, this, &MasterDetailLink::follow);
    // A posted new row gets its key from the server without moving.
    connect(master, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_master->currentRow())
            follow();
    });
    // Runs once at once, so a link made on a master that is already open filters the detail
    // straight away.
    follow();
}

void MasterDetailLink::follow()
{
    if (!m_master || !m_detail)
        return;
    // A closed master closes the detail and leaves the detail's parameter value untouched.
    if (!m_master->isActive()) {
        m_detail->close();
        return;
    }
    QVariant key;
    if (m_master->currentRow() >= 0) {
        const Field *field = m_master->fieldByName(m_keyFieldName);
        if (!field->isNull())
            key = field->type() == FieldType::Integer ? QVariant(field->asInteger())
                                                      : QVariant(field->asString());
    }
    Parameter *parameter = m_detail->paramByName(m_parameterName);
    // An open detail whose parameter already holds this key is left alone, so its current and
    // pending rows survive a re-read of the same master row.
    if (m_detail->isActive() && parameter->value() == key)
        return;
    // The detail is closed before the parameter is set, so the next open runs with the new key; a
    // null key is set as NULL.
    m_detail->close();
    parameter->setValue(key);
    m_detail->open();
}
