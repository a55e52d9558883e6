/*
 * Reads a template and, when it names a parent, finds and reads each parent file in turn and folds
 * the chain into one stand-alone tree. readFile walks the chain child first. It uses findParent to
 * look for each parent by file name, first in the folder of the file that names it and then in the
 * configured folders, and refuses repeated canonical paths and chains past maximumParents. Merging
 * starts from the farthest parent's root and lays each nearer template over it with
 * mergeInherited. mergeInto overlays attributes, descends into inherited elements by name,
 * replaces unnamed collections and appends everything else.
 */
#include "templateinheritance.h"

#include "templatereader.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

using namespace Qt::StringLiterals;

namespace report {

namespace {

const QString inheritedTag = u"inherited"_s;

// The name a ParentReport value ends in, after the last separator of either system.
QString parentFileName(const QString &parentReport)
{
    const QString trimmed = parentReport.trimmed();
    // With no separator both searches give -1, so mid(0) keeps the whole trimmed text;
    // "C:\Rel\Base.fr3" gives "Base.fr3".
    const qsizetype separator = std::max(trimmed.lastIndexOf(u'/'), trimmed.lastIndexOf(u'\\'));
    return trimmed.mid(separator + 1);
}

// The file of that name in `folder`: spelt as given, or else in another case, since the
// templates come from a system whose file names ignore case.
QString fileIn(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Entries come sorted by name, so when several spellings differ only in case, the first in
    // name order wins.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// Only direct children are searched, and the first one with that Name is returned.
Element *namedChild(Element &element, const QString &name)
{
    for (Element &child : element.children()) {
        if (child.value(u"Name") == name)
            return &child;
    }
    return nullptr;
}

// A child that carries a Name never counts here, even with the same tag.
Element *unnamedChild(Element &element, const QString &tag)
{
    for (Element &child : element.children()) {
        if (child.tag() == tag && !child.has(u"Name"))
            return &child;
    }
    return nullptr;
}

// Nesting is bounded by the reader (64 levels), so the recursion is too.
void mergeInto(Element &target, const Element &changes)
{
    // On the root this also copies the child's ParentReport, which mergeInherited removes
    // afterwards.
    for (const Attribute &attribute : changes.attributes())
        target.set(attribute.name, attribute.value);
    for (const Element &change : changes.children()) {
        if (change.tag() == inheritedTag) {
            const QString name = change.value(u"Name");
            Element *own = namedChild(target, name);
            if (!own)
                throw TemplateError(
                    0, u"%1 is inherited, but the parent template has no object of that name"_s.arg(
                           name));
            // Recursion lets an inherited object carry inherited children of its own, matched
            // against the parent object's children.
            mergeInto(*own, change);
        } else if (Element *collection =
                       change.has(u"Name") ? nullptr : unnamedChild(target, change.tag())) {
            *collection = change;
        } else {
            // New objects go after all of the parent's children, so the parent's order stays
            // first.
            target.appendChild(change);
        }
    }
}

bool namesParent(const ReportTemplate &reportTemplate)
{
    return reportTemplate.isInherited() || !reportTemplate.parentReport().trimmed().isEmpty();
}

ReportTemplate readParent(const QString &path)
{
    try {
        // The wrapped message keeps the inner what(), so a line number from the parent file still
        // shows in the text.
        return readTemplateFile(path);
    } catch (const TemplateError &error) {
        throw TemplateError(
            0, u"the parent template %1: %2"_s.arg(path, QString::fromUtf8(error.what())));
    }
}

} // namespace

Element mergeInherited(const Element &parent, const Element &child)
{
    Element merged = parent;
    mergeInto(merged, child);
    merged.remove(u"ParentReport");
    return merged;
}

TemplateInheritance::TemplateInheritance(QStringList templatesFolders)
    : m_folders(std::move(templatesFolders))
{
}

QString TemplateInheritance::findParent(const QString &parentReport, const QString &folder) const
{
    const QString name = parentFileName(parentReport);
    // An empty name (a ParentReport ending in a separator), "." or ".." searches nothing, but the
    // folders are still collected so the error can name them.
    const bool isFileName = !name.isEmpty() && name != u"." && name != u"..";
    QStringList searched;
    for (const QString &candidate : QStringList{folder} + m_folders) {
        const QString cleaned = QDir::cleanPath(QDir(candidate).absolutePath());
        // Folders are compared by cleaned absolute path, so the same folder given twice is
        // searched once.
        if (candidate.isEmpty() || searched.contains(cleaned))
            continue;
        searched << cleaned;
        if (!isFileName)
            continue;
        if (QString found = fileIn(cleaned, name); !found.isEmpty())
            return found;
    }
    throw TemplateError(0, u"The parent template %1 was not found in %2"_s.arg(
                               isFileName ? name : parentReport.trimmed(), searched.join(u", "_s)));
}

ReportTemplate TemplateInheritance::readFile(const QString &path) const
{
    ReportTemplate child = readTemplateFile(path);
    child.setFolder(QFileInfo(path).absolutePath());
    if (!namesParent(child))
        return child;

    // The chain is walked in a loop, child first, and refused at a file it passed.
    std::vector<ReportTemplate> chain;
    QStringList canonicalPaths{QFileInfo(path).canonicalFilePath()};
    QStringList names{QFileInfo(path).fileName()};
    QStringList parentPaths;
    // Each parent is looked for beside the file that names it, so this moves up the chain with
    // every step.
    QString folder = QFileInfo(path).absolutePath();
    chain.push_back(std::move(child));
    while (namesParent(chain.back())) {
        const QString parentReport = chain.back().parentReport();
        if (parentReport.trimmed().isEmpty())
            throw TemplateError(
                0, u"%1 is an inherited template but names no parent template"_s.arg(names.last()));
        const QString parentPath = findParent(parentReport, folder);
        const QString canonical = QFileInfo(parentPath).canonicalFilePath();
        names << QFileInfo(parentPath).fileName();
        if (canonicalPaths.contains(canonical))
            throw TemplateError(
                0, u"The parent templates form a cycle: %1"_s.arg(names.join(u" → "_s)));
        // The check runs before the new parent is added: with eight parents already read, a ninth
        // is refused.
        if (parentPaths.size() == TemplateInheritance::maximumParents)
            throw TemplateError(0, u"More than %1 parent templates: %2"_s.arg(
                                       QString::number(maximumParents), names.join(u" → "_s)));
        canonicalPaths << canonical;
        parentPaths << parentPath;
        chain.push_back(readParent(parentPath));
        folder = QFileInfo(parentPath).absolutePath();
    }

    Element merged = chain.back().root();
    // For a chain [child, P1, P2], merged starts as P2, then P1 is laid over it, then child; the
    // error names the nearer file over the farther one.
    for (auto index = qsizetype(chain.size()) - 2; index >= 0; --index) {
        try {
            merged = mergeInherited(merged, chain[size_t(index)].root());
        } catch (const TemplateError &error) {
            throw TemplateError(
                0, u"%1 over %2: %3"_s.arg(names[index], names[index + 1], error.reason()));
        }
    }
    ReportTemplate result(std::move(merged));
    // The child's folder is kept, so paths in objects taken from a parent resolve against the
    // child's folder.
    result.setStandalone(chain.front().standalone());
    result.setFolder(chain.front().folder());
    result.setParents(parentPaths);
    return result;
}

} // namespace report
