/*
 * Fills a combo box from the rows of a list dataset, each item showing the list field and carrying
 * the key field as its data, and ties the box to a key field through a FieldLink. The loader
 * selects the item whose data equals the field's string, and the writer stores the current item's
 * data. Picking an entry reports the change and commits at once. Whenever the list source's rows
 * change, the items are rebuilt and the bound value is selected again.
 */
#include "dblookupcombobox.h"

#include "dataset.h"
#include "datasource.h"
#include "guardedhandler.h"

DbLookupComboBox::DbLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(
          this, [this](const Field *field) { load(field); },
          [this](Field *field) {
              // With no current item (index -1) the data is invalid, so the field is cleared
              // rather than set to an empty string.
              const QVariant key = currentData();
              if (key.isValid())
                  field->setAsString(key.toString());
              else
                  field->clear();
          })
{
    // activated is emitted only for the user's choice, not for setCurrentIndex in the loader, so
    // loading never reaches picked.
    connect(this, &QComboBox::activated, this, [this] { runGuarded([this] { picked(); }); });
}

void DbLookupComboBox::setField(DataSource *source, const QString &fieldName)
{
    m_link.bind(source, fieldName);
}

void DbLookupComboBox::setListSource(DataSource *listSource, const QString &keyField,
                                     const QString &listField)
{
    // Drops every connection from the previous list source, so only the current one triggers
    // rebuilds.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = listSource;
    m_keyField = keyField;
    m_listField = listField;
    if (listSource)
        connect(listSource, &DataSource::rowsChanged, this, &DbLookupComboBox::rebuildList);
    rebuildList();
}

void DbLookupComboBox::rebuildList()
{
    clear();
    const Dataset *list = m_listSource ? m_listSource->dataset() : nullptr;
    if (list && list->isActive()) {
        const Field *key = list->fieldByName(m_keyField);
        const Field *shown = list->fieldByName(m_listField);
        for (int row = 0; row < list->rowCount(); ++row)
            addItem(shown->asStringAt(row), key->asStringAt(row));
    }
    // clear() left no item current; reloading selects the bound value among the new items.
    m_link.reload();
}

void DbLookupComboBox::load(const Field *field)
{
    setEnabled(!m_link.refusesInput());
    // findData answers -1 when no item carries the key, so a key missing from the list shows
    // nothing, as a null field does.
    setCurrentIndex(field && !field->isNull() ? findData(field->asString()) : -1);
}

void DbLookupComboBox::picked()
{
    // userChanged puts the row into edit and marks the link modified; without it, commit would
    // return without writing.
    m_link.userChanged();
    m_link.commit();
}
