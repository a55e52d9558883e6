#pragma once

#include "previewsettings.h"
#include "previewtexts.h"
#include "report/limits/runlimits.h"
#include "report/output/pdfexport.h"
#include "report/output/preparedreport.h"
#include "report/output/textsearch.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace report {

class PageView;

// What the host decides about a preview.
struct PreviewOptions {
    PreviewTexts texts;
    // The name proposed by export and used by quick export and e-mail, whatever the report.
    QString exportFileName = QStringLiteral("report.pdf");
    PdfDocumentInfo pdfInfo;
    // Every preview opens at this zoom (1 is 100 %), whatever the last one was zoomed to.
    double zoom = 1;
    // Where the preview keeps its own settings (group "ReportEngine"); none: not kept.
    QSettings *settings = nullptr;
    // What a prepared report opened here may decode, and what a report built for this
    // preview may spend.
    RunLimits limits;
};

// The preview of prepared pages: a modal, maximised window (objectName "reportpreview") from
// which the user reads, finds, prints, exports, mails, saves and opens prepared reports.
//
// One page is shown at a time. The toolbar's buttons carry objectNames for tools and tests:
// pbPrint, pbLoad, pbSave, pbExport, pbExportQuick, pbEmail, pbFind, pbZoom, pbOutline,
// pbPageSetup, pbTools, pbEdit, pbCopy, pbSelection, pbFullScreen, the navigator pbFirst,
// pbPrior, edPageNumber, pbNext, pbLast, and pbClose; the label lbpaginas shows the current
// page and the page count. Each button's handler is a public method, so that a host can
// perform a click without the widget. Errors are shown in the default error dialog.
class ReportPreview : public QDialog {
    Q_OBJECT

public:
    explicit ReportPreview(PreviewOptions options, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the report from its first page; an empty report shows no page and offers
    // nothing to print or export.
    void setReport(PreparedReport report);
    const PreparedReport &report() const { return m_report; }
    // What the build could not print as the template asks, shown in a bar above the pages
    // (hidden when there is nothing), so that nothing is left out in silence.
    void setWarnings(const QStringList &warnings);
    QStringList warnings() const { return m_warnings; }

    // Builds the pages again on other paper or margins, after page setup. Without it (and for
    // a report opened from a file, which has no template behind it) page setup is disabled.
    using Rebuild = std::function<PreparedReport(const QPageLayout &layout)>;
    void setRebuild(Rebuild rebuild);
    // Opens the template behind the pages in a designer and answers the pages built again from
    // it, or none when nothing was saved. Without it (and for a report opened from a file) the
    // edit button is disabled.
    using Edit = std::function<std::optional<PreparedReport>()>;
    void setEdit(Edit edit);

    // Starts a program detached, without a shell; true when it started. E-mail goes through
    // it; QProcess::startDetached unless replaced.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    void setLauncher(Launcher launcher);

    int currentPage() const { return m_currentPage; } // index; -1 without pages
    void showPage(int index);                         // clamped to the pages
    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 1 is 100 %

    // The text item the find marks (invalid: none), and the one the selection marks on the
    // current page (-1: none).
    TextLocation found() const { return m_found; }
    int selectedItem() const { return m_selectedItem; }

    // The buttons' handlers.
    void printClicked();       // the print dialog, on the system's default printer
    void loadClicked();        // open a prepared report
    void saveClicked();        // save the prepared report
    void exportClicked();      // export to PDF, asking where (the proposed name first)
    void exportQuickClicked(); // export to PDF under the proposed name, in the export folder
    void emailClicked();       // the PDF handed to the desktop's mail program
    void findClicked();        // shows the find bar
    void findNextClicked();
    void zoomClicked();
    void outlineClicked();
    void pageSetupClicked();
    void toolsClicked();
    void editClicked(); // the designer on the report's template
    void copyClicked(); // the selected text, or the whole page's text
    void selectionClicked();
    void fullScreenClicked();
    void firstClicked();
    void priorClicked();
    void nextClicked();
    void lastClicked();

    // The work behind the buttons, without their dialogs.
    void print(QPrinter &printer);
    // False when the user cancelled the progress window.
    bool exportPdf(const QString &fileName);
    // Finds the next text item holding `text` after the one found last; at the end shows
    // the not-found message and starts again from the first page next time.
    void findNext(const QString &text);
    void applyPageLayout(const QPageLayout &layout);
    void copyPageAsPicture();
    // A zoom that makes the page as wide as the view, or fit whole.
    double pageWidthZoom() const;
    double wholePageZoom() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QToolBar *toolbar);
    void showOutlineEntry(int index);
    void buildOutline();
    void updateControls();
    void selectText(int item);
    QPageLayout currentLayout() const;
    QString exportPath() const;

    PreviewOptions m_options;
    PreviewSettings m_settings;
    PreparedReport m_report;
    Rebuild m_rebuild;
    Edit m_edit;
    Launcher m_launcher;
    bool m_openedFromFile = false;
    int m_currentPage = -1;
    double m_zoom = 1;
    TextLocation m_found;
    QString m_foundNeedle;
    int m_selectedItem = -1;

    // The buttons the window changes once built.
    struct Buttons {
        QToolButton *print, *exportPdf, *exportQuick, *email, *find, *zoom, *outline, *pageSetup,
            *tools, *edit, *copy, *selection, *fullScreen, *first, *prior, *next, *last;
    } m_buttons{};
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageLabel = nullptr;
    QWidget *m_findBar = nullptr;
    QLabel *m_warningBar = nullptr;
    QStringList m_warnings;
    QLineEdit *m_findText = nullptr;
    QTreeWidget *m_outline = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    PageView *m_pageView = nullptr;
};

} // namespace report
