#include "pdfexport.h"

#include "outputerror.h"
#include "wholefile.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// A PDF text string in UTF-16BE with its byte-order mark, so any text survives.
QByteArray pdfTextString(const QString &text)
{
    QByteArray bytes("<FEFF");
    for (const QChar unit : text)
        bytes += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

// The number the pattern captures in the last trailer of the file; -1 when it is not there.
int trailerNumber(const QByteArray &pdf, const QString &pattern)
{
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (trailer < 0)
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(pattern).match(QString::fromLatin1(pdf.mid(trailer)));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Appends to a finished PDF an incremental update that replaces its information
// dictionary by one with the author and subject added. QPdfWriter writes a plain
// cross-reference table and a trailer naming /Root and /Info; an update is a new copy of
// the object, a cross-reference section for it, and a trailer pointing back (/Prev).
void addDocumentInfo(QByteArray &pdf, const PdfDocumentInfo &info)
{
    if (info.author.isEmpty() && info.subject.isEmpty())
        return;
    const int previousXref = trailerNumber(pdf, u"startxref\\s+(\\d+)"_s);
    const int root = trailerNumber(pdf, u"/Root\\s+(\\d+)\\s+0\\s+R"_s);
    const int infoObject = trailerNumber(pdf, u"/Info\\s+(\\d+)\\s+0\\s+R"_s);
    const int size = trailerNumber(pdf, u"/Size\\s+(\\d+)"_s);
    if (previousXref < 0 || root < 0 || infoObject < 0 || size < 0)
        throw OutputError(QStringLiteral("The PDF writer's output has no trailer to extend"));

    // The old dictionary's entries are kept; the new ones are added after them.
    const QByteArray objectHeader = QByteArray::number(infoObject) + " 0 obj";
    const qsizetype objectStart = pdf.indexOf('\n' + objectHeader);
    const qsizetype dictionaryStart = objectStart < 0 ? -1 : pdf.indexOf("<<", objectStart);
    const qsizetype dictionaryEnd = dictionaryStart < 0 ? -1 : pdf.indexOf(">>", dictionaryStart);
    if (objectStart < 0 || dictionaryStart < 0 || dictionaryEnd < 0)
        throw OutputError(QStringLiteral("The PDF writer's output has no document information"));
    QByteArray entries = pdf.mid(dictionaryStart + 2, dictionaryEnd - dictionaryStart - 2);
    if (!info.author.isEmpty())
        entries += "\n/Author " + pdfTextString(info.author);
    if (!info.subject.isEmpty())
        entries += "\n/Subject " + pdfTextString(info.subject);

    if (!pdf.endsWith('\n'))
        pdf += '\n';
    const qsizetype objectOffset = pdf.size();
    pdf += objectHeader + "\n<<" + entries + "\n>>\nendobj\n";
    const qsizetype xrefOffset = pdf.size();
    pdf += "xref\n" + QByteArray::number(infoObject) + " 1\n" +
           QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " +
           QByteArray::number(root) + " 0 R\n/Info " + QByteArray::number(infoObject) +
           " 0 R\n/Prev " + QByteArray::number(previousXref) + "\n>>\nstartxref\n" +
           QByteArray::number(xrefOffset) + "\n%%EOF\n";
}

} // namespace

PdfExport::PdfExport(PdfDocumentInfo info)
    : m_info(std::move(info))
{
}

std::optional<QByteArray> PdfExport::render(const PreparedReport &report,
                                            const ProgressCallback &progress) const
{
    if (report.pages.isEmpty())
        throw OutputError(QStringLiteral("The report has no pages to export"));
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(resolution);
        writer.setTitle(m_info.title.isEmpty() ? report.title : m_info.title);
        writer.setCreator(m_info.creator);
        if (renderPages(writer, report, 0, int(report.pages.size()) - 1, progress) ==
            RenderResult::Cancelled)
            return std::nullopt;
    }
    addDocumentInfo(pdf, m_info);
    return pdf;
}

bool PdfExport::write(const PreparedReport &report, const QString &fileName,
                      const ProgressCallback &progress) const
{
    const std::optional<QByteArray> pdf = render(report, progress);
    if (!pdf)
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() || !commitWhole(file))
        throw OutputError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    return true;
}

} // namespace report
