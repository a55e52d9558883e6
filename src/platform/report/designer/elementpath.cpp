/*
 * Resolves element paths against a template's tree, and reduces a list of paths to those that no
 * other path in the list holds.
 */
#include "elementpath.h"

#include <algorithm>

namespace report {

const Element *elementAt(const Element &root, const ElementPath &path)
{
    const Element *element = &root;
    for (const int index : path) {
        // A negative or too large index gives null; an empty path gives the root itself.
        if (index < 0 || size_t(index) >= element->children().size())
            return nullptr;
        element = &element->children()[size_t(index)];
    }
    return element;
}

Element *elementAt(Element &root, const ElementPath &path)
{
    // Reuses the const walk, so both overloads resolve a path the same way.
    return const_cast<Element *>(elementAt(std::as_const(root), path));
}

QList<ElementPath> outermost(const QList<ElementPath> &paths)
{
    QList<ElementPath> kept;
    for (const ElementPath &path : paths) {
        const bool held = std::ranges::any_of(
            paths, [&](const ElementPath &other) { return isInside(path, other); });
        if (!held && !kept.contains(path))
            kept << path;
    }
    return kept;
}

} // namespace report
