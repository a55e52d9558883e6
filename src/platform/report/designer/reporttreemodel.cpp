/*
 * Mirrors a template's element tree as a Qt tree model by flattening the shown elements into
 * m_nodes, each node keeping its path, its parent's node index, its row and its children's node
 * indices. rebuild, run at construction and on every document change, walks the root's pages and
 * recursively adds the shown descendants. The internal id of every index is a node index, so
 * index, parent and rowCount answer by looking nodes up. The text shown is read from the document
 * at each data call through the node's path.
 */
#include "reporttreemodel.h"

#include "designdocument.h"
#include "report/template/reportobjects.h"
#include "report/template/reportpage.h"

namespace report {

namespace {

// What the tree shows: pages (report, dialog and data pages), bands, and what sits on them.
bool isShown(const Element &element)
{
    // add recurses only into shown children, so an element without a Name that is not a page or
    // band is skipped together with everything under it.
    const QString &tag = element.tag();
    return tag == u"TfrxReportPage" || tag == u"TfrxDialogPage" || tag == u"TfrxDataPage" ||
           isBandTag(tag) || element.has(u"Name");
}

} // namespace

ReportTreeModel::ReportTreeModel(DesignDocument &document, QObject *parent)
    : QAbstractItemModel(parent)
    , m_document(document)
{
    // The reset on each change makes every earlier QModelIndex stale; indexOf maps a kept
    // ElementPath back to a row.
    connect(&document, &DesignDocument::changed, this, &ReportTreeModel::rebuild);
    rebuild();
}

void ReportTreeModel::rebuild()
{
    beginResetModel();
    m_nodes.clear();
    m_pages.clear();
    const auto &children = m_document.root().children();
    // Only root children with a page tag become top rows, and path {i} keeps their index among all
    // children. Example: root [TfrxDataPage, X, TfrxReportPage] gives rows 0 and 1 with paths {0}
    // and {2}.
    for (int i = 0; i < int(children.size()); ++i) {
        const QString &tag = children[size_t(i)].tag();
        if (tag == u"TfrxReportPage" || tag == u"TfrxDialogPage" || tag == u"TfrxDataPage")
            add(children[size_t(i)], {i}, -1);
    }
    endResetModel();
}

void ReportTreeModel::add(const Element &element, ElementPath path, int parent)
{
    // The node's id is the list's size before the append, which is the index it gets.
    const int node = int(m_nodes.size());
    m_nodes << Node{path, parent, 0, {}};
    // Only now: adding the node may move the others.
    QList<int> &siblings = parent < 0 ? m_pages : m_nodes[parent].children;
    m_nodes[node].row = int(siblings.size());
    siblings << node;
    const auto &children = element.children();
    for (int i = 0; i < int(children.size()); ++i) {
        // The path keeps the element's index among all its siblings, while the row counts only the
        // shown ones.
        if (isShown(children[size_t(i)]))
            add(children[size_t(i)], ElementPath(path) << i, node);
    }
}

ElementPath ReportTreeModel::pathAt(const QModelIndex &index) const
{
    return index.isValid() ? m_nodes.at(int(index.internalId())).path : ElementPath();
}

QModelIndex ReportTreeModel::indexOf(const ElementPath &path) const
{
    // A linear search over all nodes; a path that is not shown gives an invalid index.
    for (int node = 0; node < m_nodes.size(); ++node) {
        if (m_nodes.at(node).path == path)
            return createIndex(m_nodes.at(node).row, 0, quintptr(node));
    }
    return {};
}

QModelIndex ReportTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const QList<int> &rows =
        parent.isValid() ? m_nodes.at(int(parent.internalId())).children : m_pages;
    if (column != 0 || row < 0 || row >= rows.size())
        return {};
    // The internal id is the node's index in m_nodes, not its row.
    return createIndex(row, 0, quintptr(rows.at(row)));
}

QModelIndex ReportTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int parent = m_nodes.at(int(child.internalId())).parent;
    // A page's parent is the invalid root index; any other node's parent is created at that
    // parent's own row.
    return parent < 0 ? QModelIndex() : createIndex(m_nodes.at(parent).row, 0, quintptr(parent));
}

int ReportTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? m_nodes.at(int(parent.internalId())).children.size()
                                : m_pages.size());
}

int ReportTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ReportTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const Element *element = elementAt(m_document.root(), pathAt(index));
    // A path that no longer resolves shows nothing.
    if (!element)
        return {};
    const QString name = element->value(u"Name");
    // Shown as "Page1: TfrxReportPage", or as the tag alone when the element has no name.
    return name.isEmpty() ? element->tag() : QStringLiteral("%1: %2").arg(name, element->tag());
}

} // namespace report
