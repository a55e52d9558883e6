/*
 * Lists, as readable lines, the parts of a template that would not print as written: database
 * components naming a server or database other than the report connection's, unsupported bands and
 * objects, switches and fills the builder ignores, barcode types and wide-bar ratios it cannot
 * draw, multi-column pages and non-data bands, and subreports whose page is missing. The checks
 * walk each report page, its bands and their objects, then the page's own objects, appending to
 * one list, and charts and cross-tabs add their own warnings. Connection warnings come first in
 * the result.
 */
#include "templatewarnings_p.h"

#include "barcodeobject_p.h"
#include "chartobject_p.h"
#include "connection.h"
#include "crosstabobject_p.h"
#include "report/template/reportobjects.h"
#include "report/template/reportpage.h"

namespace report {

namespace {

// Switches the builder does not follow yet, on any band or object: the template prints as
// though each were off.
constexpr QStringView ignoredSwitches[] = {u"Vertical", u"DrillDown", u"ResetPageNumbers"};

QString named(const Element &element)
{
    // Example: an element with Name Memo1 and tag TfrxMemoView is named "Memo1 (TfrxMemoView)".
    return QStringLiteral("%1 (%2)").arg(element.value(u"Name"), element.tag());
}

void checkSettings(const Element &element, QStringList &parts)
{
    for (const QStringView property : ignoredSwitches) {
        // A switch counts only when it reads true; a missing one defaults to false.
        if (element.boolean(property, false))
            parts << QStringLiteral("%1: %2 is not honoured").arg(named(element), property);
    }
    // A fill other than a colour or a gradient (glass) prints as its colour.
    const QString fill = element.value(u"FillType").trimmed();
    // An empty FillType is left alone.
    if (!fill.isEmpty() && fill != u"ftBrush" && fill != u"ftGradient")
        parts << QStringLiteral("%1: FillType=\"%2\" is not honoured").arg(named(element), fill);
}

void checkObject(const ReportObject &object, QStringList &parts)
{
    // An unsupported object gets this one line and no further checks.
    if (object.kind() == ObjectKind::Unsupported) {
        parts << QStringLiteral("%1: not printed").arg(named(object.element()));
        return;
    }
    checkSettings(object.element(), parts);
    const bool barcode =
        object.kind() == ObjectKind::Barcode || object.kind() == ObjectKind::Barcode2D;
    // The barcode is read with a default font only to ask barcodeSpec whether its type can be
    // drawn.
    if (barcode && !barcodeSpec(Barcode(object.element(), ReportFont())))
        parts << QStringLiteral("%1: BarType=\"%2\" is not printed")
                     .arg(named(object.element()), object.element().value(u"BarType"));
    // libzint draws a wide bar three narrow ones wide.
    const QString wideBarRatio = object.element().value(u"WideBarRatio").trimmed();
    // The ratio is compared as text, so only an empty value or exactly "3" passes.
    if (barcode && !wideBarRatio.isEmpty() && wideBarRatio != u"3")
        parts << QStringLiteral("%1: WideBarRatio=\"%2\" is not honoured")
                     .arg(named(object.element()), wideBarRatio);
    if (object.kind() == ObjectKind::Chart)
        parts << chartWarnings(object);
    if (object.kind() == ObjectKind::CrossTab)
        parts << crossTabWarnings(object);
}

void checkBand(const Band &band, QStringList &parts)
{
    // An unsupported band is reported once; its objects are not checked separately.
    if (band.kind() == BandKind::Unsupported) {
        parts << QStringLiteral("%1: not printed, with what it holds").arg(named(band.element()));
        return;
    }
    checkSettings(band.element(), parts);
    // Data bands print in their columns; other bands do not.
    if (band.columns() > 1 && !band.isDataBand())
        parts << QStringLiteral("%1: printed in one column, not %2")
                     .arg(named(band.element()))
                     .arg(band.columns());
    for (const ReportObject &object : band.objects())
        checkObject(object, parts);
}

// The template's database components that name a server or a database other than the
// one its queries read from.
QStringList unfollowedConnections(const ReportTemplate &reportTemplate, const Connection *reading)
{
    // With no reading connection, host and database are empty, so any server or database a
    // component names is reported.
    const QString host = reading ? reading->params().host : QString();
    const QString database = reading ? reading->params().database : QString();
    QStringList warnings;
    for (const DatabaseComponent &component : reportTemplate.databaseComponents()) {
        QStringList named;
        // Servers are compared ignoring case, database names with case.
        const QString server = component.server();
        if (!server.isEmpty() && server.compare(host, Qt::CaseInsensitive) != 0)
            named << QStringLiteral("the server \"%1\"").arg(server);
        const QString componentDatabase = component.database();
        if (!componentDatabase.isEmpty() && componentDatabase != database)
            named << QStringLiteral("the database \"%1\"").arg(componentDatabase);
        // One line per component, joining both mismatches with "and" when both differ.
        if (!named.isEmpty())
            warnings << QStringLiteral("The connection %1 names %2, which is not followed: its "
                                       "queries read through the report connection")
                            .arg(component.name(), named.join(QStringLiteral(" and ")));
    }
    return warnings;
}

// A subreport prints a page of the template, named; any other name prints nothing.
void checkSubreports(const QList<ReportPage> &pages, const Band &band, QStringList &parts)
{
    for (const ReportObject &object : band.objects()) {
        if (object.kind() != ObjectKind::Subreport)
            continue;
        const QString target = object.element().value(u"Page");
        // Only report pages are searched, by name ignoring case; a dialog page of that name does
        // not count.
        if (std::ranges::none_of(pages, [&](const ReportPage &page) {
                return page.name().compare(target, Qt::CaseInsensitive) == 0;
            }))
            parts << QStringLiteral("%1: the page \"%2\" it prints is not in the template")
                         .arg(named(object.element()), target);
    }
}

QStringList unprintedParts(const ReportTemplate &reportTemplate)
{
    QStringList parts;
    const QList<ReportPage> pages = reportTemplate.reportPages();
    for (const ReportPage &page : pages) {
        // A page's own columns are reported before its bands are checked.
        if (page.columns() > 1)
            parts << QStringLiteral("%1: printed in one column, not %2")
                         .arg(named(page.element()))
                         .arg(page.columns());
        for (const Band &band : page.bands()) {
            checkBand(band, parts);
            checkSubreports(pages, band, parts);
        }
        for (const ReportObject &object : page.objects())
            checkObject(object, parts);
    }
    return parts;
}

} // namespace

QStringList templateWarnings(const ReportTemplate &reportTemplate, const Connection *reading)
{
    // Connection warnings come first, then the unprinted parts in page order.
    return unfollowedConnections(reportTemplate, reading) + unprintedParts(reportTemplate);
}

} // namespace report
