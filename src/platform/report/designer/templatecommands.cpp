/*
 * Undoable edits of an Element tree whose elements are addressed by ElementPaths from a root the
 * commands hold by reference. ChangeAttributes records each attribute's old value and position
 * when it is built, so undo can restore both; mergeWith folds a following command over the same
 * attributes into it. InsertElements splices children in the order given and takes them out in
 * reverse; RemoveElements sorts its paths so each removal leaves the paths still to remove valid,
 * and keeps what it removed for undo. Undo relies on the tree being as redo left it.
 */
#include "templatecommands.h"

#include <algorithm>

namespace report {

namespace {

// Sets or removes an attribute; one put back by an undo goes where it was, so that the
// template writes as it read.
void apply(Element &element, const QString &name, const std::optional<QString> &value,
           qsizetype position)
{
    // No value removes the attribute; an attribute absent and given a position goes back there,
    // which is how undo restores a removed one; otherwise set changes it where it is.
    if (!value)
        element.remove(name);
    else if (position >= 0 && !element.has(name))
        element.insert(position, name, *value);
    else
        element.set(name, *value);
}

} // namespace

ChangeAttributes::ChangeAttributes(Element &root, QList<AttributeChange> changes,
                                   const QString &text, int mergeKey)
    : QUndoCommand(text)
    , m_root(root)
    , m_mergeKey(mergeKey)
{
    // The old values are read from the tree as it is now, so the command has to be built before
    // its changes are applied.
    for (AttributeChange &change : changes) {
        const Element *element = elementAt(root, change.path);
        Q_ASSERT(element);
        // before stays empty and position -1 when the attribute is absent, so undo removes it
        // again.
        Applied applied{std::move(change), std::nullopt, -1};
        if (element->has(applied.change.name)) {
            applied.before = element->value(applied.change.name);
            applied.position = element->indexOf(applied.change.name);
        }
        m_changes << std::move(applied);
    }
}

void ChangeAttributes::redo()
{
    // Passing -1 leaves placement of a newly added attribute to set.
    for (const Applied &applied : std::as_const(m_changes)) {
        if (Element *element = elementAt(m_root, applied.change.path))
            apply(*element, applied.change.name, applied.change.after, -1);
    }
}

void ChangeAttributes::undo()
{
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it) {
        if (Element *element = elementAt(m_root, it->change.path))
            apply(*element, it->change.name, it->before, it->position);
    }
}

bool ChangeAttributes::mergeWith(const QUndoCommand *other)
{
    // Commands are only offered for merging when their id equals this one's, and that id is
    // m_mergeKey, which only ChangeAttributes returns here.
    const auto *next = static_cast<const ChangeAttributes *>(other);
    if (next->m_changes.size() != m_changes.size())
        return false;
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        const AttributeChange &mine = m_changes.at(i).change;
        const AttributeChange &theirs = next->m_changes.at(i).change;
        if (mine.path != theirs.path || mine.name != theirs.name)
            return false;
    }
    // Only after takes the later values; before and position stay from the first command, so one
    // undo restores the state before the whole run. Example: a drag of Left 10, 11, 12 merges to
    // before "10" and after "12".
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        m_changes[i].change.after = next->m_changes.at(i).change.after;
    return true;
}

InsertElements::InsertElements(Element &root, std::vector<Insertion> insertions,
                               const QString &text)
    : QUndoCommand(text)
    , m_root(root)
    , m_insertions(std::move(insertions))
{
}

void InsertElements::redo()
{
    for (const Insertion &insertion : m_insertions) {
        Element *parent = elementAt(m_root, insertion.parent);
        Q_ASSERT(parent);
        auto &children = parent->children();
        // An index past the end of the children appends.
        const auto index = std::clamp<size_t>(size_t(insertion.index), 0, children.size());
        children.insert(children.begin() + qsizetype(index), insertion.element);
    }
}

void InsertElements::undo()
{
    // Later inserts are undone first, so each erase finds the tree as its insert left it.
    for (auto it = m_insertions.crbegin(); it != m_insertions.crend(); ++it) {
        Element *parent = elementAt(m_root, it->parent);
        Q_ASSERT(parent);
        auto &children = parent->children();
        children.erase(children.begin() + it->index);
    }
}

QList<ElementPath> InsertElements::insertedPaths() const
{
    QList<ElementPath> paths;
    // Each path is the insertion's parent with its index appended.
    for (const Insertion &insertion : m_insertions)
        paths << (ElementPath(insertion.parent) << insertion.index);
    return paths;
}

RemoveElements::RemoveElements(Element &root, QList<ElementPath> paths, const QString &text)
    : QUndoCommand(text)
    , m_root(root)
    , m_paths(outermost(paths)) // what a removed element holds goes with it
{
    // Removing the later siblings first leaves the paths of the earlier ones good.
    std::ranges::sort(m_paths, std::greater<>());
}

void RemoveElements::redo()
{
    // m_removed is rebuilt on every redo; its i-th element belongs to m_paths[i].
    m_removed.clear();
    for (const ElementPath &path : std::as_const(m_paths)) {
        Element *parent = elementAt(m_root, parentPath(path));
        Q_ASSERT(parent);
        auto &children = parent->children();
        // Moved out before the erase, so the element and its subtree are kept for undo.
        m_removed.push_back(std::move(children[size_t(path.last())]));
        children.erase(children.begin() + path.last());
    }
}

void RemoveElements::undo()
{
    // Re-inserted in the opposite order, earliest path first, so each index is as it was when that
    // element was removed.
    for (qsizetype i = m_paths.size() - 1; i >= 0; --i) {
        const ElementPath &path = m_paths.at(i);
        Element *parent = elementAt(m_root, parentPath(path));
        Q_ASSERT(parent);
        auto &children = parent->children();
        children.insert(children.begin() + path.last(), std::move(m_removed[size_t(i)]));
    }
    m_removed.clear();
}

} // namespace report
