// The template reader on untrusted bytes: read, walk every typed view as the page builder and
// the dialog windows will, write, read the written text again and write it once more. Any
// crash or sanitizer report is a fault, and so is a written template that does not read
// back to the same text: the writer must never produce a file the reader refuses. The input
// is then merged into itself as its own parent template, so that its `inherited` elements
// find objects to merge into, and the merged template is walked too.

#include "offscreenapplication.h"
#include "report/template/propdata.h"
#include "report/template/reporttemplate.h"
#include "report/template/templateinheritance.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace report;

namespace {

// Reads every property a consumer reads, so defaults and conversions run on hostile values.
void walk(const ReportTemplate &report)
{
    (void)report.scriptText();
    (void)report.datasets();
    (void)report.variables();
    for (const Query &query : report.queries())
        (void)query.parameters();
    for (const ReportPage &page : report.reportPages()) {
        (void)page.paperSizeMm();
        (void)page.marginsMm();
        const BandTree tree(page);
        for (const Band &band : tree.bands()) {
            (void)tree.child(band);
            for (const ReportObject &object : band.objects()) {
                (void)object.font().toQFont();
                (void)object.frame();
                (void)object.fill();
                switch (object.kind()) {
                case ObjectKind::Memo:
                case ObjectKind::SystemMemo: {
                    const Memo memo(object.element(), band.font());
                    (void)memo.text();
                    (void)memo.expressionDelimiters();
                    (void)memo.displayFormat();
                    break;
                }
                case ObjectKind::Line:
                    (void)Line(object.element(), band.font()).line();
                    break;
                case ObjectKind::Picture:
                    (void)Picture(object.element(), band.font()).image();
                    break;
                case ObjectKind::Barcode:
                case ObjectKind::Barcode2D: {
                    const Barcode barcode(object.element(), band.font());
                    (void)barcode.rotation();
                    (void)barcode.zoom();
                    break;
                }
                case ObjectKind::Chart:
                    (void)StreamObject::fromHex(object.element().value(u"Chart"));
                    break;
                case ObjectKind::CrossTab: {
                    // The cells' settings: a document inside an attribute, or inside PropData.
                    (void)readNestedDocument(object.element().value(u"Memos"));
                    const PropData propData =
                        PropData::fromHex(object.element().value(u"PropData"));
                    for (const PropData::Property &property : propData.properties())
                        (void)readNestedDocument(QString::fromUtf8(property.value.bytes));
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    for (const DialogPage &page : report.dialogPages()) {
        (void)page.clientSize();
        for (const DialogControl &control : page.controls()) {
            (void)control.geometry();
            for (const char16_t *property : {u"Text", u"Date", u"Time", u"ItemIndex", u"Items",
                                             u"Lines", u"Checked", u"Caption", u"ModalResult"})
                (void)control.storedValue(property, QDate(2026, 1, 1));
            (void)control.controls();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const ReportTemplate report = readTemplate(bytes);
        walk(report);
        const QByteArray written = writeTemplate(report);
        const QByteArray rewritten = writeTemplate(readTemplate(written));
        if (rewritten != written)
            std::abort();
        walk(ReportTemplate(mergeInherited(report.root(), report.root())));
    } catch (const TemplateError &) {
        // Refusing a file with a message is the expected answer to most inputs.
    }
    return 0;
}
