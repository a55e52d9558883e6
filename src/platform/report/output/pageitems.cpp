/*
 * Reads page items without drawing them: the box an item covers, and a text item's markup and the
 * plain text parsed back from it.
 */
#include "pageitems.h"

#include <QTextDocumentFragment>

namespace report {

QRectF boundsMm(const PageItem &item)
{
    return std::visit(
        [](const auto &concrete) {
            using Item = std::decay_t<decltype(concrete)>;
            // A line has no rectangle of its own; normalized keeps the box positive when the line
            // runs up or left.
            if constexpr (std::is_same_v<Item, LineItem>)
                return QRectF(concrete.fromMm, concrete.toMm).normalized();
            else if constexpr (std::is_same_v<Item, PolygonItem>)
                return concrete.pointsMm.boundingRect();
            else
                return concrete.rectMm;
        },
        item);
}

QString htmlMarkup(const TextItem &text)
{
    return QString(text.text).replace(u'\n', QStringLiteral("<br>"));
}

QString visibleText(const TextItem &text)
{
    if (!text.html)
        return text.text;
    // QTextDocument writes a line break as U+2028; a reader expects a new line.
    return QTextDocumentFragment::fromHtml(htmlMarkup(text))
        .toPlainText()
        .replace(QChar::LineSeparator, u'\n');
}

} // namespace report
