/*
 * The preview dialog: a toolbar, a find bar, a warning bar, and a splitter with the outline tree
 * beside a scroll area that holds one PageView. setReport replaces the report and resets the page,
 * the search and the outline. showPage is the one place that changes the current page, and
 * updateControls derives the page label, the spin box and which buttons are enabled from the
 * current page, the page count, the rebuild and edit callbacks and whether the report came from a
 * file. Button handlers run guarded. Page setup and edit rebuild the report through the host's
 * callbacks and go back to the same page number.
 */
#include "reportpreview.h"

#include "guardedhandler.h"
#include "handoverfolder.h"
#include "messages.h"
#include "pageview_p.h"
#include "progresswindow.h"
#include "report/output/outputerror.h"
#include "report/output/pagepainter.h"
#include "report/output/preparedreportfile.h"
#include "reportprinter_p.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>

namespace report {

namespace {

// setZoom keeps every zoom between 10 % and 800 %, whether it comes from the wheel, the menu or a
// fit.
constexpr double smallestZoom = 0.1;
constexpr double largestZoom = 8;
// The zoom menu's steps, in percent and in menu order.
constexpr int zoomSteps[] = {25, 50, 75, 100, 150, 200, 400};

QString fileFilter(const QString &description, const QString &suffix)
{
    // For example ("PDF files", "pdf") gives "PDF files (*.pdf)", the form QFileDialog expects.
    return QStringLiteral("%1 (*.%2)").arg(description, suffix);
}

} // namespace

ReportPreview::ReportPreview(PreviewOptions options, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_options(std::move(options))
    , m_settings(m_options.settings)
    , m_launcher([](const QString &program, const QStringList &arguments) {
        // Started detached, so the mail program outlives the preview; false when it cannot be
        // started. setLauncher replaces this.
        return QProcess::startDetached(program, arguments);
    })
    , m_zoom(m_options.zoom)
{
    setObjectName(QStringLiteral("reportpreview"));
    setWindowTitle(m_options.texts.windowTitle);
    setModal(true);
    // fullScreenClicked switches between this state and full screen.
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbpreview"));
    layout->addWidget(toolbar);
    buildToolbar(toolbar);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findbar"));
    auto *findLayout = new QHBoxLayout(m_findBar);
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("edFind"));
    m_findText->setPlaceholderText(m_options.texts.find);
    auto *findNextButton = new QToolButton(m_findBar);
    findNextButton->setObjectName(QStringLiteral("pbFindNext"));
    findNextButton->setText(m_options.texts.findNext);
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(findNextButton);
    // Enter in the find field does the same as the find-next button.
    connectHandler(m_findText, &QLineEdit::returnPressed, this, &ReportPreview::findNextClicked);
    connectHandler(findNextButton, &QToolButton::clicked, this, &ReportPreview::findNextClicked);
    m_findBar->hide();
    layout->addWidget(m_findBar);

    m_warningBar = new QLabel(this);
    m_warningBar->setObjectName(QStringLiteral("lbWarnings"));
    m_warningBar->setWordWrap(true);
    // Plain text, so the warnings are shown as written and never read as markup.
    m_warningBar->setTextFormat(Qt::PlainText);
    m_warningBar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warningBar->setContentsMargins(8, 4, 8, 4);
    m_warningBar->setAutoFillBackground(true);
    QPalette warningColours = m_warningBar->palette();
    warningColours.setColor(QPalette::Window, QColor(255, 244, 206));
    warningColours.setColor(QPalette::WindowText, Qt::black);
    m_warningBar->setPalette(warningColours);
    m_warningBar->hide();
    layout->addWidget(m_warningBar);

    auto *splitter = new QSplitter(this);
    m_outline = new QTreeWidget(splitter);
    m_outline->setObjectName(QStringLiteral("tvOutline"));
    m_outline->setHeaderHidden(true);
    connect(m_outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // The tree item's user data is its index in the report's outline, set by buildOutline.
        runGuarded([&] { showOutlineEntry(item->data(0, Qt::UserRole).toInt()); });
    });
    m_scrollArea = new QScrollArea(splitter);
    m_scrollArea->setObjectName(QStringLiteral("sbpages"));
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    // No parent here: setWidget gives the view to the scroll area.
    m_pageView = new PageView;
    m_pageView->setObjectName(QStringLiteral("pageview"));
    m_pageView->setZoom(m_zoom);
    m_scrollArea->setWidget(m_pageView);
    // Wheel events arrive at the viewport, key presses at the scroll area itself; eventFilter
    // handles both.
    m_scrollArea->viewport()->installEventFilter(this);
    m_scrollArea->installEventFilter(this);
    connectHandler(m_pageView, &PageView::textClicked, this, &ReportPreview::selectText);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scrollArea);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    // setChecked emits no clicked signal, so restoring the button state does not run
    // outlineClicked or write the setting back.
    m_outline->setVisible(m_settings.outlineVisible());
    m_buttons.outline->setChecked(m_settings.outlineVisible());

    // The report is still empty here, so the buttons that need pages start disabled.
    updateControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolbar(QToolBar *toolbar)
{
    const PreviewTexts &texts = m_options.texts;
    // Each button shows the desktop theme's icon where there is one, the style's otherwise,
    // with its caption in the tooltip: with captions under the icons the toolbar is wider than
    // a laptop's screen and hides the navigator. Its handler runs guarded.
    const auto add = [&](const char *name, const QString &text, void (ReportPreview::*handler)(),
                         const char *themeIcon, QStyle::StandardPixmap styleIcon,
                         const QKeySequence &shortcut = {}) {
        auto *button = new QToolButton(toolbar);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(text);
        button->setAutoRaise(true);
        button->setIcon(
            QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(styleIcon)));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setShortcut(shortcut);
        // A null handler leaves the button unconnected; the close button is connected to reject
        // below instead.
        if (handler)
            connectHandler(button, &QToolButton::clicked, this, handler);
        toolbar->addWidget(button);
        return button;
    };
    Buttons &b = m_buttons;
    b.print = add("pbPrint", texts.print, &ReportPreview::printClicked, "document-print",
                  QStyle::SP_ComputerIcon, QKeySequence::Print);
    add("pbLoad", texts.open, &ReportPreview::loadClicked, "document-open",
        QStyle::SP_DialogOpenButton, QKeySequence::Open);
    add("pbSave", texts.save, &ReportPreview::saveClicked, "document-save",
        QStyle::SP_DialogSaveButton, QKeySequence::Save);
    b.exportPdf = add("pbExport", texts.exportPdf, &ReportPreview::exportClicked, "document-export",
                      QStyle::SP_FileIcon);
    b.exportQuick = add("pbExportQuick", texts.exportQuick, &ReportPreview::exportQuickClicked,
                        "application-pdf", QStyle::SP_FileLinkIcon);
    b.email = add("pbEmail", texts.email, &ReportPreview::emailClicked, "mail-send",
                  QStyle::SP_DriveNetIcon);
    toolbar->addSeparator();
    b.find = add("pbFind", texts.find, &ReportPreview::findClicked, "edit-find",
                 QStyle::SP_FileDialogContentsView, QKeySequence::Find);

    b.zoom = add("pbZoom", texts.zoom, &ReportPreview::zoomClicked, "zoom-in",
                 QStyle::SP_FileDialogDetailedView);
    auto *zoomMenu = new QMenu(b.zoom);
    for (const int percent : zoomSteps) {
        zoomMenu->addAction(QStringLiteral("%1 %").arg(percent), this,
                            [this, percent] { runGuarded([&] { setZoom(percent / 100.0); }); });
    }
    zoomMenu->addSeparator();
    zoomMenu->addAction(texts.pageWidth, this,
                        [this] { runGuarded([&] { setZoom(pageWidthZoom()); }); });
    zoomMenu->addAction(texts.wholePage, this,
                        [this] { runGuarded([&] { setZoom(wholePageZoom()); }); });
    b.zoom->setMenu(zoomMenu);

    b.outline = add("pbOutline", texts.outline, &ReportPreview::outlineClicked, "view-list-tree",
                    QStyle::SP_FileDialogListView);
    b.outline->setCheckable(true);
    b.pageSetup = add("pbPageSetup", texts.pageSetup, &ReportPreview::pageSetupClicked,
                      "document-page-setup", QStyle::SP_FileDialogInfoView);
    b.tools = add("pbTools", texts.tools, &ReportPreview::toolsClicked, "applications-utilities",
                  QStyle::SP_DesktopIcon);
    auto *toolsMenu = new QMenu(b.tools);
    toolsMenu->addAction(texts.copyPageAsPicture, this,
                         [this] { runGuarded([&] { copyPageAsPicture(); }); });
    b.tools->setMenu(toolsMenu);
    b.edit = add("pbEdit", texts.edit, &ReportPreview::editClicked, "document-edit",
                 QStyle::SP_FileIcon);
    b.copy = add("pbCopy", texts.copy, &ReportPreview::copyClicked, "edit-copy",
                 QStyle::SP_FileDialogNewFolder, QKeySequence::Copy);
    b.selection = add("pbSelection", texts.selection, &ReportPreview::selectionClicked,
                      "edit-select", QStyle::SP_ArrowUp);
    // While this is unchecked, clicks on text select nothing.
    b.selection->setCheckable(true);
    b.fullScreen = add("pbFullScreen", texts.fullScreen, &ReportPreview::fullScreenClicked,
                       "view-fullscreen", QStyle::SP_TitleBarMaxButton, QKeySequence::FullScreen);
    b.fullScreen->setCheckable(true);
    toolbar->addSeparator();

    b.first = add("pbFirst", texts.first, &ReportPreview::firstClicked, "go-first",
                  QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
    b.prior = add("pbPrior", texts.prior, &ReportPreview::priorClicked, "go-previous",
                  QStyle::SP_MediaSeekBackward, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    m_pageNumber = new QSpinBox(toolbar);
    m_pageNumber->setObjectName(QStringLiteral("edPageNumber"));
    m_pageNumber->setAccelerated(true);
    connect(m_pageNumber, &QSpinBox::valueChanged, this,
            [this](int number) { runGuarded([&] { showPage(number - 1); }); });
    toolbar->addWidget(m_pageNumber);
    b.next = add("pbNext", texts.next, &ReportPreview::nextClicked, "go-next",
                 QStyle::SP_MediaSeekForward, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    b.last = add("pbLast", texts.last, &ReportPreview::lastClicked, "go-last",
                 QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setObjectName(QStringLiteral("lbpaginas"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    toolbar->addWidget(m_pageLabel);
    toolbar->addSeparator();
    QToolButton *close =
        add("pbClose", texts.close, nullptr, "window-close", QStyle::SP_DialogCloseButton);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
}

void ReportPreview::setReport(PreparedReport report)
{
    // The view points into m_report's pages; it lets go before the move, so it never paints a page
    // that no longer exists.
    m_pageView->setPage(nullptr); // it shows a page of the report about to go
    m_report = std::move(report);
    // Every new report counts as built here; loadClicked sets this to true after the call.
    m_openedFromFile = false;
    m_found = {};
    // -1 makes showPage(0) see a change, so the view gets a page of the new report even when the
    // old one was also on its first page.
    m_currentPage = -1;
    buildOutline();
    showPage(0);
}

void ReportPreview::setWarnings(const QStringList &warnings)
{
    m_warnings = warnings;
    QStringList lines{m_options.texts.warnings};
    for (const QString &warning : warnings)
        lines << QStringLiteral("• ") + warning;
    // A heading line, then one bulleted line per warning; an empty list hides the bar.
    m_warningBar->setText(lines.join(u'\n'));
    m_warningBar->setVisible(!warnings.isEmpty());
}

void ReportPreview::setRebuild(Rebuild rebuild)
{
    m_rebuild = std::move(rebuild);
    updateControls();
}

void ReportPreview::setEdit(Edit edit)
{
    m_edit = std::move(edit);
    updateControls();
}

void ReportPreview::editClicked()
{
    // A report loaded from a file has no template to edit, and without the host's callback there
    // is nothing to run.
    if (!m_edit || m_openedFromFile)
        return;
    // setReport returns to the first page, so the page is kept first and restored after; showPage
    // clamps it when the new report is shorter.
    const int page = m_currentPage;
    // An empty result leaves the preview as it was.
    if (std::optional<PreparedReport> rebuilt = m_edit()) {
        setReport(std::move(*rebuilt));
        showPage(page);
    }
}

void ReportPreview::setLauncher(Launcher launcher)
{
    m_launcher = std::move(launcher);
}

void ReportPreview::buildOutline()
{
    m_outline->clear();
    QList<QTreeWidgetItem *> parents;
    for (int index = 0; index < m_report.outline.size(); ++index) {
        const OutlineEntry &entry = m_report.outline.at(index);
        // A level is capped at the depth so far: a level-3 entry right after a level-0 one becomes
        // its child. `parents` holds the last item of each level, and resizing drops the deeper
        // ones, so levels 0, 1, 1, 0 give one root with two children, then a second root.
        const int level = std::min<int>(entry.level, int(parents.size()));
        parents.resize(level);
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(m_outline)
                                       : new QTreeWidgetItem(parents.last());
        item->setText(0, entry.title);
        item->setData(0, Qt::UserRole, index);
        parents.append(item);
    }
    m_outline->expandAll();
}

void ReportPreview::showPage(int index)
{
    // With 5 pages, index 7 becomes 4 and -1 becomes 0, so next on the last page stays there;
    // without pages the index is -1.
    index = m_report.pages.isEmpty() ? -1 : std::clamp(index, 0, int(m_report.pages.size()) - 1);
    // Only a real change resets the selection and the scroll; the controls are refreshed either
    // way.
    if (index != m_currentPage) {
        m_currentPage = index;
        m_selectedItem = -1;
        m_pageView->setPage(index < 0 ? nullptr : &m_report.pages.at(index));
        // The found mark is kept only when the last hit is on this page.
        m_pageView->setFoundItem(m_found.page == index ? m_found.item : -1);
        m_scrollArea->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreview::showOutlineEntry(int index)
{
    const OutlineEntry &entry = m_report.outline.at(index);
    showPage(entry.page);
    // topMm is millimetres on the page; the border is added because the paper starts that many
    // pixels down in the view.
    m_scrollArea->verticalScrollBar()->setValue(int(entry.topMm * m_pageView->pixelsPerMm()) +
                                                PageView::border);
}

// Ctrl and the wheel zoom; Page Down at the foot of a page goes on to the next page's head,
// Page Up at the head back to the previous page's foot, as in a document reader.
bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier) && wheel->angleDelta().y() != 0) {
            // One wheel notch is 120, and each notch multiplies the zoom by 1.1: two notches up
            // from 1 give 1.21. Returning true keeps the scroll area from scrolling as well.
            setZoom(m_zoom * std::pow(1.1, wheel->angleDelta().y() / 120.0));
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_scrollArea) {
        QScrollBar *bar = m_scrollArea->verticalScrollBar();
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only at the bottom of the page and with a page after it; otherwise Page Down scrolls as
        // usual.
        if (key == Qt::Key_PageDown && bar->value() == bar->maximum() &&
            m_currentPage + 1 < m_report.pages.size()) {
            showPage(m_currentPage + 1);
            return true;
        }
        if (key == Qt::Key_PageUp && bar->value() == bar->minimum() && m_currentPage > 0) {
            showPage(m_currentPage - 1);
            // showPage scrolled the new page to its top; this moves to its foot instead.
            bar->setValue(bar->maximum());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, smallestZoom, largestZoom);
    m_pageView->setZoom(m_zoom);
}

double ReportPreview::pageWidthZoom() const
{
    // The paper's width at zoom 1 and the viewport's width less both borders give the zoom: an
    // 794-pixel page in a 1200-pixel viewport gets 1168 / 794 ≈ 1.47. Without a page or room the
    // zoom stays as it is.
    const double paperWidth = m_pageView->paperSize(1).width();
    const int room = m_scrollArea->viewport()->width() - 2 * PageView::border;
    return paperWidth > 0 && room > 0 ? room / paperWidth : m_zoom;
}

double ReportPreview::wholePageZoom() const
{
    const QSizeF paper = m_pageView->paperSize(1);
    const QSize room =
        m_scrollArea->viewport()->size() - QSize(2 * PageView::border, 2 * PageView::border);
    if (paper.isEmpty() || room.isEmpty())
        return m_zoom;
    // The smaller ratio, so the whole paper fits both across and down.
    return std::min(room.width() / paper.width(), room.height() / paper.height());
}

void ReportPreview::updateControls()
{
    const int pageCount = int(m_report.pages.size());
    const bool hasPages = pageCount > 0;
    // Without pages the current page is -1, which shows "Page 0 of 0".
    m_pageLabel->setText(m_options.texts.pageOfPages.arg(m_currentPage + 1).arg(pageCount));
    {
        // Blocked, so setting the value here does not call showPage back.
        const QSignalBlocker blocker(m_pageNumber);
        // The range is 0 to 0 without pages, which lets the value 0 stand.
        m_pageNumber->setRange(hasPages ? 1 : 0, pageCount);
        m_pageNumber->setValue(m_currentPage + 1);
        m_pageNumber->setEnabled(hasPages);
    }
    const Buttons &b = m_buttons;
    for (QToolButton *needsPages :
         {b.print, b.exportPdf, b.exportQuick, b.email, b.find, b.copy, b.tools, b.selection})
        needsPages->setEnabled(hasPages);
    b.first->setEnabled(m_currentPage > 0);
    b.prior->setEnabled(m_currentPage > 0);
    // Without pages this is -1 < -1, so both stay disabled.
    b.next->setEnabled(m_currentPage < pageCount - 1);
    b.last->setEnabled(m_currentPage < pageCount - 1);
    b.pageSetup->setEnabled(m_rebuild && !m_openedFromFile);
    const bool editable = m_edit && !m_openedFromFile;
    b.edit->setEnabled(editable);
    b.edit->setToolTip(editable ? m_options.texts.edit : m_options.texts.editUnavailable);
}

QPageLayout ReportPreview::currentLayout() const
{
    // Without a current page, the layout of a default page is offered.
    return m_currentPage < 0 ? PreparedPage().pageLayout()
                             : m_report.pages.at(m_currentPage).pageLayout();
}

QString ReportPreview::exportPath() const
{
    // The remembered folder joined with the name the next export proposes.
    return QDir(m_settings.exportFolder()).filePath(m_options.exportFileName);
}

void ReportPreview::printClicked()
{
    QPrinter printer(QPrinter::HighResolution); // the system's default printer
    printer.setDocName(m_report.title);
    printer.setPageLayout(currentLayout());
    QPrintDialog dialog(&printer, this);
    // The page range runs from 1 to the page count; the current page is offered as an option and
    // passed on to printReport.
    dialog.setMinMax(1, int(m_report.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() == QDialog::Accepted)
        print(printer);
}

void ReportPreview::print(QPrinter &printer)
{
    // No cancel button: Qt's print engines cannot abort a job once it is painting, and a
    // cancel would still print the pages done so far.
    ProgressWindow progress(this, m_options.texts.printing, QString());
    printReport(printer, m_report, m_currentPage, progress.callback());
}

void ReportPreview::loadClicked()
{
    const QString file = QFileDialog::getOpenFileName(
        this, m_options.texts.open, m_settings.exportFolder(),
        fileFilter(m_options.texts.preparedReportFiles, PreparedReportFile::suffix));
    if (file.isEmpty())
        return;
    setReport(PreparedReportFile::open(file, m_options.limits));
    setWarnings({}); // they were the built report's
    // Set after setReport, which clears it; the controls are refreshed again so edit and page
    // setup go disabled.
    m_openedFromFile = true;
    updateControls();
}

void ReportPreview::saveClicked()
{
    const QString proposed = QDir(m_settings.exportFolder())
                                 .filePath(QFileInfo(m_options.exportFileName).completeBaseName() +
                                           u'.' + PreparedReportFile::suffix);
    QString file = QFileDialog::getSaveFileName(
        this, m_options.texts.save, proposed,
        fileFilter(m_options.texts.preparedReportFiles, PreparedReportFile::suffix));
    if (file.isEmpty())
        return;
    // The suffix is added only when the user typed none.
    if (QFileInfo(file).suffix().isEmpty())
        file += u'.' + PreparedReportFile::suffix;
    PreparedReportFile::save(m_report, file);
}

void ReportPreview::exportClicked()
{
    const QString file =
        QFileDialog::getSaveFileName(this, m_options.texts.exportPdf, exportPath(),
                                     fileFilter(m_options.texts.pdfFiles, QStringLiteral("pdf")),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    // The folder and name are remembered only after a successful export; a cancelled dialog or a
    // failed export keeps the old proposal.
    if (file.isEmpty() || !exportPdf(file))
        return;
    // The chosen name is the one proposed from now on, as quick export's.
    m_settings.setExportFolder(QFileInfo(file).absolutePath());
    m_options.exportFileName = QFileInfo(file).fileName();
}

void ReportPreview::exportQuickClicked()
{
    // No dialog: it writes straight to the proposed path, overwriting a file of that name.
    exportPdf(exportPath());
}

bool ReportPreview::exportPdf(const QString &fileName)
{
    ProgressWindow progress(this, m_options.texts.exporting, m_options.texts.cancel);
    // The progress window's callback lets the user cancel the write.
    return PdfExport(m_options.pdfInfo).write(m_report, fileName, progress.callback());
}

void ReportPreview::emailClicked()
{
    // A private folder of its own that outlives the preview: the mail program reads the file
    // when the user sends the message, long after this returns. It goes when the program ends.
    QDir folder(HandOverFolder::forThisProcess().newFolder());
    const QString file = folder.filePath(m_options.exportFileName);
    const QString program = QStringLiteral("xdg-email");
    if (!exportPdf(file)) {
        // A failed export leaves no folder behind.
        folder.removeRecursively();
        return;
    }
    if (!m_launcher(program, {QStringLiteral("--attach"), file})) {
        folder.removeRecursively();
        // The folder is removed before the throw, and the message names the program that failed to
        // start.
        throw OutputError(m_options.texts.emailFailed.arg(program));
    }
}

void ReportPreview::findClicked()
{
    m_findBar->show();
    m_findText->setFocus();
    m_findText->selectAll();
}

void ReportPreview::findNextClicked()
{
    findNext(m_findText->text());
}

void ReportPreview::findNext(const QString &text)
{
    // A different text starts from the beginning; the same text goes on from the last hit, since
    // the last hit is passed as the start.
    if (text != m_foundNeedle)
        m_found = {};
    m_foundNeedle = text;
    m_found = findText(m_report, text, Qt::CaseInsensitive, m_found);
    if (m_found.isValid()) {
        showPage(m_found.page);
        m_pageView->setFoundItem(m_found.item);
        // The hit's centre in view coordinates; ensureVisible scrolls just enough to show it.
        const QPoint hit = m_pageView->itemRect(m_found.item).center().toPoint();
        m_scrollArea->ensureVisible(hit.x(), hit.y());
        return;
    }
    m_pageView->setFoundItem(-1);
    // An empty text gives no message.
    if (!text.isEmpty())
        Messages::showInformation(m_options.texts.textNotFound.arg(text), this);
}

void ReportPreview::zoomClicked()
{
    // A click on the button itself opens the same menu as its arrow.
    m_buttons.zoom->showMenu();
}

void ReportPreview::outlineClicked()
{
    const bool visible = m_buttons.outline->isChecked();
    m_outline->setVisible(visible);
    // Remembered, so the next preview opens with the outline the same way.
    m_settings.setOutlineVisible(visible);
}

void ReportPreview::pageSetupClicked()
{
    // The printer only carries the layout in and out of the dialog.
    QPrinter printer;
    printer.setPageLayout(currentLayout());
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageLayout(printer.pageLayout());
}

void ReportPreview::applyPageLayout(const QPageLayout &layout)
{
    if (!m_rebuild || m_openedFromFile)
        return;
    const int page = m_currentPage;
    // The rebuilt report replaces this one; the page number is restored as far as the new report
    // reaches.
    setReport(m_rebuild(layout));
    showPage(page);
}

void ReportPreview::toolsClicked()
{
    m_buttons.tools->showMenu();
}

void ReportPreview::copyClicked()
{
    if (m_currentPage < 0)
        return;
    const PreparedPage &page = m_report.pages.at(m_currentPage);
    const auto *selected =
        m_selectedItem >= 0 ? std::get_if<TextItem>(&page.items.at(m_selectedItem)) : nullptr;
    QGuiApplication::clipboard()->setText(selected ? visibleText(*selected) : pageText(page));
}

void ReportPreview::copyPageAsPicture()
{
    if (m_currentPage < 0)
        return;
    const PreparedPage &page = m_report.pages.at(m_currentPage);
    // Dividing out the zoom gives the picture at zoom 1 at any zoom: at 96 dpi an A4 page is about
    // 794 by 1123 pixels.
    const double pixelsPerMm = m_pageView->pixelsPerMm() / m_zoom;
    // RGB32 has no alpha, so the picture is filled white before painting.
    QImage picture((page.sizeMm * pixelsPerMm).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    PagePainter(painter, pixelsPerMm).paint(page);
    // The painter is ended before the picture goes to the clipboard.
    painter.end();
    QGuiApplication::clipboard()->setImage(picture);
}

void ReportPreview::selectionClicked()
{
    // Turning selection off clears the current selection.
    if (!m_buttons.selection->isChecked())
        selectText(-1);
}

void ReportPreview::selectText(int item)
{
    if (!m_buttons.selection->isChecked())
        item = -1;
    m_selectedItem = item;
    m_pageView->setSelectedItem(item);
}

void ReportPreview::fullScreenClicked()
{
    const bool fullScreen = m_buttons.fullScreen->isChecked();
    setWindowState(fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized);
}

void ReportPreview::firstClicked()
{
    showPage(0);
}

void ReportPreview::priorClicked()
{
    // showPage clamps, so this stays on the first page.
    showPage(m_currentPage - 1);
}

void ReportPreview::nextClicked()
{
    showPage(m_currentPage + 1);
}

void ReportPreview::lastClicked()
{
    // Without pages this is -1, which showPage keeps as -1.
    showPage(int(m_report.pages.size()) - 1);
}

} // namespace report
