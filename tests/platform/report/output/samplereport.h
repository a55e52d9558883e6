#pragma once

#include "report/output/preparedreport.h"

#include <QFile>

// Prepared reports built by hand, as the page builder would build them.
namespace samplereport {

inline report::TextItem text(const QRectF &rectMm, const QString &text)
{
    report::TextItem item;
    item.rectMm = rectMm;
    item.text = text;
    item.font = QFont(QStringLiteral("DejaVu Sans"), 10);
    return item;
}

// `pageCount` A4 portrait pages with 10 mm margins, each with a title "Page N" and the
// given body lines below it, one a text item.
inline report::PreparedReport pages(int pageCount, const QStringList &body = {})
{
    report::PreparedReport prepared;
    prepared.title = QStringLiteral("Sample");
    for (int number = 1; number <= pageCount; ++number) {
        report::PreparedPage page;
        page.marginsMm = QMarginsF(10, 10, 10, 10);
        page.items.append(text(QRectF(10, 10, 190, 8), QStringLiteral("Page %1").arg(number)));
        double top = 20;
        for (const QString &line : body) {
            page.items.append(text(QRectF(10, top, 190, 6), line));
            top += 6;
        }
        prepared.pages.append(page);
    }
    return prepared;
}

// Puts a file with these bytes in place: an earlier export, a damaged file.
inline void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

} // namespace samplereport
