#pragma once

#include "pagerenderer.h"
#include "preparedreport.h"

#include <optional>

namespace report {

// The document information a PDF carries (empty entries are left out).
struct PdfDocumentInfo {
    QString title; // empty: the report's title
    QString author;
    QString subject;
    QString creator;
};

// Writes prepared reports as PDF files through QPdfWriter: text stays text (searchable,
// copyable, fonts embedded as subsets), lines and shapes stay vectors. The file is PDF 1.6,
// the newest version QPdfWriter writes. QPdfWriter offers no author or subject, so they
// are added to the file's information dictionary afterwards, as an incremental update
// that any PDF reader applies.
class PdfExport {
public:
    // Dots per inch: fine enough that a 0.1 mm line and small print come out exact.
    static constexpr int resolution = 1200;

    explicit PdfExport(PdfDocumentInfo info = {});

    // Writes the report into `fileName`, replacing a file of that name without asking.
    // Nothing is written until the whole document is ready, so a cancelled or failed export
    // leaves an earlier file as it was. Returns false when `progress` cancelled; throws
    // OutputError when the report has no pages or the file cannot be written.
    bool write(const PreparedReport &report, const QString &fileName,
               const ProgressCallback &progress = {}) const;

    // The same, into memory: the PDF's bytes, or nothing when cancelled.
    std::optional<QByteArray> render(const PreparedReport &report,
                                     const ProgressCallback &progress = {}) const;

private:
    PdfDocumentInfo m_info;
};

} // namespace report
