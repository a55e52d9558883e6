/*
 * Keeps one template's tree, its file path and content digest, the selection and an undo stack,
 * and turns every designer action into a command on that stack. Attribute edits collect
 * AttributeChange lists for the whole selection into a single ChangeAttributes command. Inserts,
 * deletes, pastes and reorders push InsertElements and RemoveElements commands. The handler
 * connected in the constructor re-filters the selection whenever the stack's index changes, so a
 * selection never keeps a path that no longer resolves. Names stay unique ignoring case, through
 * collectNames and giveFreeNames, and save refuses to overwrite its own file once someone else has
 * changed it.
 */
#include "designdocument.h"

#include "report/template/reportobjects.h"
#include "report/template/reportpage.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace report {

namespace {

// Attributes the designer writes as numbers, as the engine's writer does.
QString number(double value)
{
    // Moves, sizes, alignment, spacing and inserts all format their numbers here, so every
    // attribute the designer writes looks the same.
    return formatNumber(value);
}

// The prefix and the suffix are stripped independently: TfrxMemoView gives Memo, and
// TfrxMasterData loses only its prefix to give MasterData.
QString baseName(QString className)
{
    if (className.startsWith(u"Tfrx"))
        className.remove(0, 4);
    if (className.endsWith(u"View"))
        className.chop(4);
    return className;
}

// Walks the whole subtree and stores names in lower case, so Memo1 and MEMO1 count as the same
// name; unnamed elements add nothing.
void collectNames(const Element &element, QSet<QString> &names)
{
    const QString name = element.value(u"Name");
    if (!name.isEmpty())
        names.insert(name.toLower());
    for (const Element &child : element.children())
        collectNames(child, names);
}

// What a file holds, to tell whether it changed; empty for none or one that cannot be read.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    // An existing file that cannot be read also gives an empty digest; save compares that with the
    // stored one, so an unreadable own file blocks saving once a digest was recorded.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash reads the file to its end, so the digest covers its whole content.
    hash.addData(&file);
    return hash.result();
}

bool isBand(const Element &element)
{
    return isBandTag(element.tag());
}

// Renames an element and what it holds where their names are taken (by the template or by
// what was pasted before them).
void giveFreeNames(Element &element, QSet<QString> &taken)
{
    // The element is renamed before its children are visited, and each final name is added to
    // `taken`, so later siblings and later pasted elements cannot reuse it.
    const QString name = element.value(u"Name");
    if (!name.isEmpty() && taken.contains(name.toLower())) {
        static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
        QString base = name;
        // Trailing digits are dropped so the number starts again from 1: with memo1 and memo2
        // taken, Memo1 becomes Memo3, not Memo11.
        base.remove(trailingDigits);
        QString free;
        // The loop has no body: the condition builds each candidate, and the loop stops at the
        // first one not taken.
        for (int n = 1; taken.contains((free = base + QString::number(n)).toLower()); ++n) {
        }
        element.set(QStringLiteral("Name"), free);
    }
    if (!element.value(u"Name").isEmpty())
        taken.insert(element.value(u"Name").toLower());
    for (Element &child : element.children())
        giveFreeNames(child, taken);
}

} // namespace

DesignDocument::DesignDocument(ReportTemplate reportTemplate, QString path, QObject *parent)
    : QObject(parent)
    , m_template(std::move(reportTemplate))
    , m_path(std::move(path))
    , m_fileDigest(fileDigest(m_path))
{
    // The handler runs on push, undo and redo alike, and re-emits changed() for all of them.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        // An undone insert takes its element away: the selection holds only what is there.
        setSelection(m_selection);
        emit changed();
    });
}

DesignDocument::~DesignDocument()
{
    // The undo stack empties itself as it goes, after the selection has gone.
    m_undo.disconnect(this);
}

void DesignDocument::save(const QString &path)
{
    // The check applies only when saving over the document's own path while that file exists; Save
    // As to a different path, or to a file that was deleted, skips it.
    if (path == m_path && QFileInfo::exists(path) && fileDigest(path) != m_fileDigest)
        throw TemplateError(0, QStringLiteral("%1 was changed elsewhere since it was opened "
                                              "here; save the template as another file")
                                   .arg(path));
    // If writing throws, the path, the digest and the clean state are left as they were, so the
    // document still counts as modified.
    writeTemplateFile(m_template, path);
    m_path = path;
    // The new digest is what the next save over this path is compared against.
    m_fileDigest = fileDigest(path);
    m_undo.setClean();
}

void DesignDocument::setSelection(QList<ElementPath> selection)
{
    // Drops empty paths and paths that no longer resolve, keeping the others in order; the signal
    // is sent only when the list really changes.
    selection.removeIf(
        [this](const ElementPath &path) { return path.isEmpty() || !elementAt(root(), path); });
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

void DesignDocument::push(QUndoCommand *command)
{
    m_undo.push(command);
}

// The whole selection becomes one command, so a change to many elements undoes in one step;
// elements that no longer exist are skipped, and nothing is pushed when no changes come back.
void DesignDocument::editSelection(const QString &text, const ChangesOf &changes, int dragId)
{
    QList<AttributeChange> all;
    for (const ElementPath &path : std::as_const(m_selection)) {
        if (const Element *element = elementAt(root(), path))
            all << changes(*element, path);
    }
    if (!all.isEmpty())
        push(new ChangeAttributes(m_template.root(), all, text, dragId));
}

void DesignDocument::moveSelection(QPointF deltaPx, int dragId)
{
    // The delta is added to each current value: Left 10 with deltaPx (3.5, 0) becomes 13.5. Bands
    // get only a new Top.
    editSelection(
        m_texts.move,
        [&](const Element &element, const ElementPath &path) {
            QList<AttributeChange> changes;
            if (!isBand(element))
                changes << AttributeChange{path, QStringLiteral("Left"),
                                           number(element.number(u"Left") + deltaPx.x())};
            changes << AttributeChange{path, QStringLiteral("Top"),
                                       number(element.number(u"Top") + deltaPx.y())};
            return changes;
        },
        dragId);
}

void DesignDocument::resizeSelection(QSizeF deltaPx, int dragId)
{
    // Each result is clamped at zero: Width 5 with a delta of -8 becomes 0. Bands get only a new
    // Height.
    editSelection(
        m_texts.resize,
        [&](const Element &element, const ElementPath &path) {
            QList<AttributeChange> changes;
            if (!isBand(element))
                changes << AttributeChange{
                    path, QStringLiteral("Width"),
                    number(std::max(0.0, element.number(u"Width") + deltaPx.width()))};
            changes << AttributeChange{
                path, QStringLiteral("Height"),
                number(std::max(0.0, element.number(u"Height") + deltaPx.height()))};
            return changes;
        },
        dragId);
}

void DesignDocument::setProperty(const QString &name, const QString &value)
{
    // Every selected element gets the same attribute whatever its kind; an empty value becomes
    // nullopt, which removes the attribute.
    editSelection(m_texts.change.arg(name), [&](const Element &, const ElementPath &path) {
        return QList<AttributeChange>{
            {path, name, value.isEmpty() ? std::nullopt : std::optional(value)}};
    });
}

void DesignDocument::setScript(const QString &script)
{
    // An unchanged script pushes nothing, so no undo item is added. The empty path addresses the
    // template's root.
    if (script == m_template.scriptText())
        return;
    push(new ChangeAttributes(m_template.root(), {{{}, QStringLiteral("ScriptText.Text"), script}},
                              m_texts.change.arg(QStringLiteral("ScriptText"))));
}

// Rescans the whole tree on every call and returns the lowest free number: with Memo1 and Memo3
// present it answers Memo2.
QString DesignDocument::freeName(const QString &className) const
{
    QSet<QString> taken;
    collectNames(root(), taken);
    const QString base = baseName(className);
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken.contains(name.toLower()))
            return name;
    }
}

ElementPath DesignDocument::insertObject(const ElementPath &band, const QString &className,
                                         QRectF boxPx)
{
    // The assertion checks only debug builds; append dereferences the parent without a further
    // check.
    Q_ASSERT(elementAt(root(), band));
    Element object(className);
    object.set(QStringLiteral("Name"), freeName(className));
    object.set(QStringLiteral("Left"), number(boxPx.left()));
    object.set(QStringLiteral("Top"), number(boxPx.top()));
    object.set(QStringLiteral("Width"), number(boxPx.width()));
    object.set(QStringLiteral("Height"), number(boxPx.height()));
    // A new memo keeps the font it is given rather than following its band's.
    if (className == u"TfrxMemoView")
        object.set(QStringLiteral("ParentFont"), QStringLiteral("False"));
    // Left and Top come from boxPx as given, taken from the band's corner.
    return append(band, std::move(object));
}

ElementPath DesignDocument::insertBand(const ElementPath &page, const QString &className,
                                       double topPx, double heightPx)
{
    Q_ASSERT(elementAt(root(), page));
    Element band(className);
    band.set(QStringLiteral("Name"), freeName(className));
    band.set(QStringLiteral("Height"), number(heightPx));
    band.set(QStringLiteral("Top"), number(topPx));
    // A new band always starts at Left 0 and takes only its Top and Height from the caller.
    band.set(QStringLiteral("Left"), number(0));
    return append(page, std::move(band));
}

ElementPath DesignDocument::append(const ElementPath &parent, Element element)
{
    std::vector<InsertElements::Insertion> insertion;
    insertion.push_back(
        {parent, int(elementAt(root(), parent)->children().size()), std::move(element)});
    auto *command = new InsertElements(m_template.root(), std::move(insertion), m_texts.insert);
    // The path is read before the push, because the stack owns the command once it is pushed.
    const ElementPath path = command->insertedPaths().constFirst();
    push(command);
    setSelection({path});
    return path;
}

ElementPath DesignDocument::insertField(const ElementPath &band, const QString &dataset,
                                        const QString &field, double leftPx)
{
    const Element *bandElement = elementAt(root(), band);
    Q_ASSERT(bandElement);
    const ElementPath page = parentPath(band);
    const Element *pageElement = elementAt(root(), page);
    // Each memo made here starts at the top of the element it goes on and matches its height, with
    // the fixed fieldWidthPx width and its own font.
    const auto memo = [&](const Element &on, const QString &text) {
        Element made(QStringLiteral("TfrxMemoView"));
        made.set(QStringLiteral("Left"), number(leftPx));
        made.set(QStringLiteral("Top"), number(0));
        made.set(QStringLiteral("Width"), number(fieldWidthPx));
        made.set(QStringLiteral("Height"), number(on.number(u"Height")));
        made.set(QStringLiteral("ParentFont"), QStringLiteral("False"));
        made.set(QStringLiteral("Text"), text);
        return made;
    };
    QSet<QString> taken;
    collectNames(root(), taken);
    std::vector<InsertElements::Insertion> insertions;
    // Dataset Orders and field Total give the text [Orders."Total"], and Total as the caption's
    // text.
    Element fieldMemo = memo(*bandElement, QStringLiteral("[%1.\"%2\"]").arg(dataset, field));
    fieldMemo.set(QStringLiteral("DataSetName"), dataset);
    fieldMemo.set(QStringLiteral("DataField"), field);
    insertions.push_back({band, int(bandElement->children().size()), std::move(fieldMemo)});
    // The caption goes in the data band's header, if it has one.
    const ReportPage reportPage(*pageElement, ReportFont());
    const BandTree tree(reportPage);
    for (const BandTree::DataNode &node : tree.nodes()) {
        if (&tree.bands().at(node.band).element() != bandElement || !node.header)
            continue;
        const Element &header = tree.bands().at(*node.header).element();
        const auto index = std::ranges::find_if(pageElement->children(),
                                                [&](const Element &e) { return &e == &header; });
        // The header's path is the page's path plus the header's index among the page's children.
        insertions.push_back({ElementPath(page) << int(index - pageElement->children().begin()),
                              int(header.children().size()), memo(header, field)});
    }
    for (InsertElements::Insertion &insertion : insertions) {
        // Every memo first gets Memo1, and giveFreeNames then moves it to the next free number:
        // with Memo1 to Memo4 taken, the field memo becomes Memo5 and the caption Memo6.
        insertion.element.set(QStringLiteral("Name"), QStringLiteral("Memo1"));
        giveFreeNames(insertion.element, taken);
    }
    auto *command = new InsertElements(m_template.root(), std::move(insertions), m_texts.insert);
    // The paths are read before the push, as in append; the field memo's insertion comes first, so
    // it is the path returned.
    const QList<ElementPath> paths = command->insertedPaths();
    push(command);
    setSelection(paths);
    return paths.constFirst();
}

void DesignDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    const QList<ElementPath> paths = m_selection;
    // The selection is cleared before the removal, so no selected path points at a removed element
    // or at a shifted sibling.
    setSelection({});
    push(new RemoveElements(m_template.root(), paths, m_texts.remove));
}

QByteArray DesignDocument::copySelection() const
{
    ReportTemplate copied;
    // Each selected element is copied with everything it holds; paths that no longer resolve are
    // skipped.
    for (const ElementPath &path : m_selection) {
        if (const Element *element = elementAt(root(), path))
            copied.root().appendChild(*element);
    }
    return writeTemplate(copied);
}

void DesignDocument::paste(const QByteArray &copied, const ElementPath &band)
{
    ReportTemplate pasted;
    try {
        pasted = readTemplate(copied);
    } catch (const TemplateError &) {
        // Clipboard text that is not a template is ignored without an error, as is a band that no
        // longer exists.
        return; // not ours: nothing to paste
    }
    const Element *target = elementAt(root(), band);
    if (!target)
        return;
    QSet<QString> taken;
    collectNames(root(), taken);
    std::vector<InsertElements::Insertion> insertions;
    // Objects go on the band; bands on its page.
    const ElementPath page = parentPath(band);
    // Both counters start after the existing children and grow with each insertion, so pasted
    // elements keep their clipboard order after what is already there.
    int onBand = int(target->children().size());
    int onPage = int(elementAt(root(), page)->children().size());
    // Each element is a copy, so renaming it leaves the parsed clipboard template unchanged.
    for (Element element : pasted.root().children()) {
        giveFreeNames(element, taken);
        if (isBand(element))
            insertions.push_back({page, onPage++, std::move(element)});
        else
            insertions.push_back({band, onBand++, std::move(element)});
    }
    if (insertions.empty())
        return;
    auto *command = new InsertElements(m_template.root(), std::move(insertions), m_texts.paste);
    const QList<ElementPath> paths = command->insertedPaths();
    push(command);
    setSelection(paths);
}

void DesignDocument::reorderSelection(bool toFront)
{
    if (m_selection.isEmpty())
        return;
    // The painter draws siblings in order: the last is in front. The selected go, in their
    // order, to the end or the start of their parent's children, which removing them first
    // shortens, and which moves the paths after them.
    // What a selected element holds moves with it.
    QList<ElementPath> paths = outermost(m_selection);
    // Sorted paths make placed[parent] count siblings in tree order, so the moved elements keep
    // their relative order.
    std::ranges::sort(paths);
    // Returns a parent path as it will be after the removals. Each removed sibling with a lower
    // index at the same level, under the same prefix, moves it back by one: with band [0,1] and an
    // object at [0,3,0] selected, the object's parent [0,3] becomes [0,2].
    const auto afterRemoval = [&](ElementPath path) {
        const ElementPath original = path;
        for (const ElementPath &removed : std::as_const(paths)) {
            const qsizetype level = removed.size() - 1;
            if (level < original.size() && removed.mid(0, level) == original.mid(0, level) &&
                removed.at(level) < original.at(level))
                --path[level];
        }
        return path;
    };
    std::vector<InsertElements::Insertion> insertions;
    QHash<ElementPath, int> placed; // per parent, how many went there so far
    for (const ElementPath &path : std::as_const(paths)) {
        const ElementPath parent = parentPath(path);
        const int removedHere = int(std::ranges::count_if(
            paths, [&](const ElementPath &other) { return parentPath(other) == parent; }));
        const int remaining = int(elementAt(root(), parent)->children().size()) - removedHere;
        // Bringing to front starts after the children that stay; sending to back starts at 0. With
        // six children and [0,2,1] and [0,2,4] selected, the fronted pair lands at indexes 4 and
        // 5.
        const int index = (toFront ? remaining : 0) + placed[parent]++;
        // Each element is copied out before the removal command runs.
        insertions.push_back({afterRemoval(parent), index, *elementAt(root(), path)});
    }
    // The macro makes the removal and the insertion one undo step under one text, which is why the
    // two inner commands get empty texts.
    m_undo.beginMacro(toFront ? m_texts.bringToFront : m_texts.sendToBack);
    setSelection({});
    push(new RemoveElements(m_template.root(), paths, QString()));
    auto *insert = new InsertElements(m_template.root(), std::move(insertions), QString());
    const QList<ElementPath> moved = insert->insertedPaths();
    push(insert);
    m_undo.endMacro();
    setSelection(moved);
}

void DesignDocument::bringSelectionToFront()
{
    reorderSelection(true);
}

void DesignDocument::sendSelectionToBack()
{
    reorderSelection(false);
}

// A path that does not resolve gives a null rectangle.
QRectF DesignDocument::boxOf(const ElementPath &path) const
{
    const Element *element = elementAt(root(), path);
    return element ? QRectF(element->number(u"Left"), element->number(u"Top"),
                            element->number(u"Width"), element->number(u"Height"))
                   : QRectF();
}

void DesignDocument::alignSelection(Alignment alignment)
{
    if (m_selection.size() < 2)
        return;
    // Aligning needs at least two elements, and the first selected is the reference; it keeps its
    // own place.
    const QRectF to = boxOf(m_selection.constFirst());
    editSelection(m_texts.align, [&](const Element &element, const ElementPath &path) {
        const QRectF box = boxOf(path);
        QPointF moved = box.topLeft();
        switch (alignment) {
        case Alignment::Left:
            moved.setX(to.left());
            break;
        case Alignment::Right:
            // QRectF's right is left plus width: a reference at 10 and 50 wide ends at 60, so a
            // box 20 wide gets Left 40.
            moved.setX(to.right() - box.width());
            break;
        case Alignment::Top:
            moved.setY(to.top());
            break;
        case Alignment::Bottom:
            moved.setY(to.bottom() - box.height());
            break;
        case Alignment::HorizontalCentre:
            moved.setX(to.center().x() - box.width() / 2);
            break;
        case Alignment::VerticalCentre:
            moved.setY(to.center().y() - box.height() / 2);
            break;
        }
        Q_UNUSED(element);
        // Every case writes both Left and Top, even though only one of them can change.
        return QList<AttributeChange>{{path, QStringLiteral("Left"), number(moved.x())},
                                      {path, QStringLiteral("Top"), number(moved.y())}};
    });
}

void DesignDocument::spaceSelection(Qt::Orientation orientation)
{
    if (m_selection.size() < 3)
        return;
    const bool across = orientation == Qt::Horizontal;
    QList<ElementPath> ordered = m_selection;
    const auto start = [&](const ElementPath &path) {
        return across ? boxOf(path).left() : boxOf(path).top();
    };
    const auto length = [&](const ElementPath &path) {
        return across ? boxOf(path).width() : boxOf(path).height();
    };
    // The order is by starting coordinate, not by selection order; the stable sort keeps selection
    // order between elements that start at the same place.
    std::ranges::stable_sort(ordered, {}, start);
    const double first = start(ordered.constFirst());
    const double end = start(ordered.constLast()) + length(ordered.constLast());
    double occupied = 0;
    for (const ElementPath &path : std::as_const(ordered))
        occupied += length(path);
    // Lefts 0, 10 and 50, each 10 wide, give an end of 60, 30 occupied and a gap of 15, so the
    // elements go to 0, 25 and 50; if they occupy more than the span, the gap is negative.
    const double gap = (end - first - occupied) / double(ordered.size() - 1);
    QHash<ElementPath, double> positions;
    double position = first;
    for (const ElementPath &path : std::as_const(ordered)) {
        // Positions are stored by path because editSelection visits the elements in selection
        // order, not in sorted order.
        positions.insert(path, position);
        position += length(path) + gap;
    }
    editSelection(m_texts.space, [&](const Element &, const ElementPath &path) {
        return QList<AttributeChange>{{path,
                                       across ? QStringLiteral("Left") : QStringLiteral("Top"),
                                       number(positions.value(path))}};
    });
}

} // namespace report
