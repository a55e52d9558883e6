#pragma once

#include "designertexts.h"

#include <QStandardItemModel>

namespace report {

class ReportTemplate;

// A data set the host gives the report, by the name templates use and its fields.
struct DataSetFields {
    QString name;
    QStringList fields;
};

// The designer's data tree: the data sets the host registered and the template's own queries
// (with the fields that are known of them), the engine's variables and the template's. A field
// or a variable dragged out of it carries its memo text ([ds."field"], [Date]), and a field
// its data set and name for a drop on a band.
class DataTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    DataTreeModel(const QList<DataSetFields> &dataSets, const ReportTemplate &reportTemplate,
                  const DesignerTexts &texts, QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // What a dropped field carries: its data set, a line break, its name.
    static constexpr const char *fieldMimeType = "application/x-ordivane-report-field";
    enum Role { MemoTextRole = Qt::UserRole + 1, DataSetRole, FieldRole };
};

} // namespace report
