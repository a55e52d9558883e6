#pragma once

#include "report/template/element.h"

#include <QList>

namespace report {

// Where an element is in a template's tree: the index of each child from the root down. A
// path stays good while the elements before it are neither added nor removed, which the
// designer's commands restore on undo; a pointer into the tree would not survive a sibling
// added before it.
using ElementPath = QList<int>;

// The element at a path; null when the path leads nowhere.
Element *elementAt(Element &root, const ElementPath &path);
const Element *elementAt(const Element &root, const ElementPath &path);
// The path of the element that holds the one at `path` (the root's for a child of the root).
inline ElementPath parentPath(ElementPath path)
{
    path.removeLast();
    return path;
}

// Whether the element at `path` is held, at any depth, by the one at `ancestor`.
inline bool isInside(const ElementPath &path, const ElementPath &ancestor)
{
    return ancestor.size() < path.size() && path.mid(0, ancestor.size()) == ancestor;
}

// The paths that no other of them holds: what goes with its holder is left out.
QList<ElementPath> outermost(const QList<ElementPath> &paths);

} // namespace report
