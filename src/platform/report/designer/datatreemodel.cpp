/*
 * Builds a two-group item tree: data sets with their fields, then variables. Each leaf carries its
 * memo text, and each field also carries its data set and name, all in item roles. mimeData()
 * turns the first dragged item's roles into plain text and, for a field, the field MIME payload.
 */
#include "datatreemodel.h"

#include "report/template/reporttemplate.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Group items hold no memo text and cannot be dragged, so they never produce MIME data.
QStandardItem *group(const QString &caption)
{
    auto *item = new QStandardItem(caption);
    item->setEditable(false);
    item->setDragEnabled(false);
    return item;
}

// Leaves keep QStandardItem's default drag flag; the memo text becomes the drag's plain text.
QStandardItem *draggable(const QString &caption, const QString &memoText)
{
    auto *item = new QStandardItem(caption);
    item->setEditable(false);
    item->setData(memoText, DataTreeModel::MemoTextRole);
    return item;
}

} // namespace

DataTreeModel::DataTreeModel(const QList<DataSetFields> &dataSets,
                             const ReportTemplate &reportTemplate, const DesignerTexts &texts,
                             QObject *parent)
    : QStandardItemModel(parent)
{
    // A template query whose name no registered data set matches, ignoring case, is added without
    // fields; a query "Orders" does not duplicate a registered "orders".
    QList<DataSetFields> all = dataSets;
    for (const Query &query : reportTemplate.queries()) {
        if (std::ranges::none_of(all, [&](const DataSetFields &known) {
                return known.name.compare(query.userName(), Qt::CaseInsensitive) == 0;
            }))
            all << DataSetFields{query.userName(), {}};
    }
    QStandardItem *data = group(texts.dataGroup);
    for (const DataSetFields &dataSet : std::as_const(all)) {
        QStandardItem *set = group(dataSet.name);
        for (const QString &field : dataSet.fields) {
            QStandardItem *item =
                draggable(field, QStringLiteral("[%1.\"%2\"]").arg(dataSet.name, field));
            item->setData(dataSet.name, DataSetRole);
            item->setData(field, FieldRole);
            set->appendRow(item);
        }
        data->appendRow(set);
    }
    appendRow(data);

    QStandardItem *variables = group(texts.variablesGroup);
    // The engine's built-in variables come first, in this fixed order, before the template's own.
    for (const QString &name : {u"Date"_s, u"Time"_s, u"Page#"_s, u"TotalPages#"_s, u"Line#"_s})
        variables->appendRow(draggable(name, QStringLiteral("[%1]").arg(name)));
    for (const ReportVariable &variable : reportTemplate.variables()) {
        // Category entries are skipped; only the remaining variables become draggable.
        if (!variable.isCategory())
            variables->appendRow(
                draggable(variable.name, QStringLiteral("[%1]").arg(variable.name)));
    }
    appendRow(variables);
}

QStringList DataTreeModel::mimeTypes() const
{
    return {QStringLiteral("text/plain"), QString::fromLatin1(fieldMimeType)};
}

QMimeData *DataTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first index is used, so a multi-item drag carries that item alone.
    if (indexes.isEmpty())
        return nullptr;
    const QModelIndex &index = indexes.constFirst();
    const QString memoText = index.data(MemoTextRole).toString();
    if (memoText.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(memoText);
    // Only field items set FieldRole, so variables carry plain text only; field total of data set
    // ds gives "ds\ntotal" as UTF-8.
    if (const QString field = index.data(FieldRole).toString(); !field.isEmpty())
        mime->setData(QString::fromLatin1(fieldMimeType),
                      (index.data(DataSetRole).toString() + u'\n' + field).toUtf8());
    return mime;
}

} // namespace report
