#pragma once

#include "elementpath.h"

#include <QUndoCommand>

#include <optional>
#include <vector>

namespace report {

// The changes the designer makes to a template's tree, each undoable: every edit is one of
// these or a macro of several, so that undoing it gives back the tree as it was, attribute
// order included.

// An attribute set, changed or removed (`after` empty) on an element.
struct AttributeChange {
    ElementPath path;
    QString name;
    std::optional<QString> after;
};

// Changes attributes of one or more elements at once (a move of a selection, a property set
// on several objects). Consecutive commands of the same `mergeKey` over the same attributes
// merge into one, so that a drag of a hundred steps undoes in one.
class ChangeAttributes : public QUndoCommand {
public:
    ChangeAttributes(Element &root, QList<AttributeChange> changes, const QString &text,
                     int mergeKey = -1);

    void redo() override;
    void undo() override;
    int id() const override { return m_mergeKey; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    struct Applied {
        AttributeChange change;
        std::optional<QString> before;
        qsizetype position = -1; // of the attribute before the change: undo puts it back there
    };
    Element &m_root;
    QList<Applied> m_changes;
    int m_mergeKey;
};

// Inserts elements, each under its parent at an index (in the order given, so the indexes
// are of the tree as each insert finds it).
class InsertElements : public QUndoCommand {
public:
    struct Insertion {
        ElementPath parent;
        int index = 0;
        Element element;
    };
    InsertElements(Element &root, std::vector<Insertion> insertions, const QString &text);

    void redo() override;
    void undo() override;
    // Where the inserted elements are once the command is done.
    QList<ElementPath> insertedPaths() const;

private:
    Element &m_root;
    std::vector<Insertion> m_insertions;
};

// Removes elements; removing one also removes what it holds.
class RemoveElements : public QUndoCommand {
public:
    RemoveElements(Element &root, QList<ElementPath> paths, const QString &text);

    void redo() override;
    void undo() override;

private:
    Element &m_root;
    QList<ElementPath> m_paths; // deepest and last first, so earlier paths stay good
    std::vector<Element> m_removed;
};

} // namespace report
