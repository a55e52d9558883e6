/*
 * Builds a new template's element tree. It sets the TfrxReport root's version and script settings,
 * then appends a data page and a report page in that order, so the report page is the root's
 * second child.
 */
#include "newtemplate.h"

namespace report {

namespace {

// The window-text system colour as templates store it.
constexpr auto windowTextColour = "-16777208";

} // namespace

ReportTemplate newTemplate()
{
    Element root(QStringLiteral("TfrxReport"));
    root.set(QStringLiteral("Version"), QStringLiteral("6.0"));
    root.set(QStringLiteral("DotMatrixReport"), QStringLiteral("False"));
    root.set(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    // The empty script body has CRLF line breaks between begin and end.
    root.set(QStringLiteral("ScriptText.Text"), QStringLiteral("begin\r\n\r\nend."));

    Element data(QStringLiteral("TfrxDataPage"));
    data.set(QStringLiteral("Name"), QStringLiteral("Data"));
    data.set(QStringLiteral("Height"), QStringLiteral("1000"));
    data.set(QStringLiteral("Left"), QStringLiteral("0"));
    data.set(QStringLiteral("Top"), QStringLiteral("0"));
    data.set(QStringLiteral("Width"), QStringLiteral("1000"));
    root.appendChild(std::move(data));

    Element page(QStringLiteral("TfrxReportPage"));
    page.set(QStringLiteral("Name"), QStringLiteral("Page1"));
    page.set(QStringLiteral("Font.Charset"), QStringLiteral("1"));
    page.set(QStringLiteral("Font.Color"), QString::fromLatin1(windowTextColour));
    page.set(QStringLiteral("Font.Height"), QStringLiteral("-13"));
    page.set(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    page.set(QStringLiteral("Font.Style"), QStringLiteral("0"));
    page.set(QStringLiteral("PaperWidth"), QStringLiteral("210"));
    page.set(QStringLiteral("PaperHeight"), QStringLiteral("297"));
    page.set(QStringLiteral("PaperSize"), QStringLiteral("9"));
    // The four margins get the same stored value, one loop for all of them.
    for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
        page.set(QString::fromLatin1(margin), QStringLiteral("10"));
    root.appendChild(std::move(page));
    // The report page gets no child elements here, so the new template starts with no bands or
    // objects and insertBand has a page to add to.
    return ReportTemplate(std::move(root));
}

} // namespace report
