#pragma once

#include "reporttemplate.h"

#include <QStringList>

namespace report {

// Templates derived from a parent template: a root `<inherited ParentReport="RelBase.fr3">`
// (or a root that carries ParentReport) holds only what the child changes. Its children
// `<inherited Name="Page1" ...>` carry the changed attributes of the parent's object of that
// name, and their own children the same way; other elements are objects the child adds.
//
// The form kept is the merged one: a stand-alone TfrxReport with the parents' pages and
// objects and the child's additions and overrides, without ParentReport; the files merged
// in are listed by ReportTemplate::parents(). Written back, a merged template is that
// stand-alone template, not the child's difference from its parent.
//
// A parent is found by the file name ParentReport ends in (real files often give a Windows
// path, `C:\Sistemas\Rel\RelBase.fr3`: only `RelBase.fr3` counts), in the folder of the
// template that names it, then in the templates folders in their order; never through a
// path the file gives. A parent may have a parent of its own, at most `maximumParents`
// deep; a chain that comes back to a file it passed is refused.
class TemplateInheritance {
public:
    static constexpr int maximumParents = 8;

    explicit TemplateInheritance(QStringList templatesFolders = {});

    // Reads the template at `path` with its parents merged in; its folder() is the one of
    // `path`, which the paths it names (a picture's FileLink) are relative to, also for
    // objects that come from a parent. Throws TemplateError for a
    // file that cannot be read, a parent that is not found or cannot be read, a chain too
    // deep or looping, and an inherited object the parent does not have.
    ReportTemplate readFile(const QString &path) const;
    // The template read from a file in `folder` with its parents merged in; a template that
    // names no parent is returned as it is.
    ReportTemplate resolve(ReportTemplate child, const QString &folder) const;
    // The file a template in `folder` names by `parentReport`; throws TemplateError naming
    // the file and the folders looked in when none has it.
    QString findParent(const QString &parentReport, const QString &folder) const;

private:
    QStringList m_folders;
};

// The root of a child template merged into its parent's: the parent's tree, the child's
// attributes over the parent's (so the child's script and event bindings win where it gives
// them), each `inherited` element merged into the parent's child of its name, each other
// element added, except that a collection without a name (Datasets, Variables, Styles)
// replaces the parent's of its tag, since the child writes it whole. Throws TemplateError
// when the parent has no object of an inherited name.
Element mergeInherited(const Element &parent, const Element &child);

} // namespace report
