#pragma once

#include "appearance.h"
#include "datapage.h"
#include "dialogpage.h"
#include "element.h"
#include "reportpage.h"

namespace report {

// A report template: the tree of a .fr3 file (see Element) with typed views over it.
//
// The views (pages, bands, objects, queries, dialog pages) point into the tree: they are
// valid while the template lives and its elements are not added or removed.
class ReportTemplate {
public:
    // An empty report, as the designer starts one.
    ReportTemplate();
    explicit ReportTemplate(Element root);

    Element &root() { return m_root; }
    const Element &root() const { return m_root; }
    // The XML declaration's standalone value as the file had it ("no" in 6.x files), or
    // empty; the writer repeats it.
    const QString &standalone() const { return m_standalone; }
    void setStandalone(const QString &standalone) { m_standalone = standalone; }
    // The folder of the file it was read from, which the paths it names are relative to;
    // empty for a template made in memory.
    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    QString version() const { return m_root.value(u"Version"); }
    QString scriptLanguage() const;
    // The script with its lines joined by CR LF; empty when the template has none.
    QString scriptText() const { return m_root.value(u"ScriptText.Text"); }
    // A template derived from another (root "inherited"): its base file is needed to use it.
    bool isInherited() const { return m_root.tag() == u"inherited"; }
    QString parentReport() const { return m_root.value(u"ParentReport"); }
    bool isDoublePass() const { return m_root.boolean(u"EngineOptions.DoublePass", false); }
    QList<EventBinding> events() const { return readEvents(m_root); }

    // The report's dataset list and variables, from their elements or, in 4.x files, from
    // the root's PropData.
    QList<DatasetReference> datasets() const;
    QList<ReportVariable> variables() const;

    // The query components of the data page(s).
    QList<Query> queries() const;
    // The database components of the data page(s).
    QList<DatabaseComponent> databaseComponents() const;
    // Report pages (dot-matrix pages included) and dialog pages, each in page order.
    QList<ReportPage> reportPages() const;
    QList<DialogPage> dialogPages() const;

    // The font of everything that takes no font of its own: Arial 10 pt, black.
    static ReportFont defaultFont();

private:
    Element m_root;
    QString m_standalone;
    QString m_folder;
};

// Whether a name, in any case, is one of the component classes of a template that this engine
// knows (TfrxReport, TfrxReportPage, TfrxMasterData, TfrxMemoView, TfrxButtonControl,
// TfrxADOQuery) or a class they all are (TfrxComponent, TfrxBand, TfrxView): what a script's
// type cast may name.
bool isComponentClass(QStringView name);

} // namespace report
