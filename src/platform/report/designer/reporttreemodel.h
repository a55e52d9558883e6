#pragma once

#include "elementpath.h"

#include <QAbstractItemModel>

namespace report {

class DesignDocument;

// The tree of a template's pages, their bands and the objects on them, each shown by its
// name and kind; what a row names is an ElementPath, so that picking a row selects the element
// in the document. It follows the document: an edit rebuilds it.
class ReportTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ReportTreeModel(DesignDocument &document, QObject *parent = nullptr);

    ElementPath pathAt(const QModelIndex &index) const;
    QModelIndex indexOf(const ElementPath &path) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Node {
        ElementPath path;
        int parent = -1; // index into m_nodes; -1 for a page
        int row = 0;     // among its parent's children in the tree
        QList<int> children;
    };
    void rebuild();
    void add(const Element &element, ElementPath path, int parent);

    DesignDocument &m_document;
    QList<Node> m_nodes;
    QList<int> m_pages; // the top rows
};

} // namespace report
