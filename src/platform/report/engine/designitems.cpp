/*
 * Builds the page items the designer draws for one template object, before any data is read.
 * designItems switches on the object's kind and builds items with the shared builders memoBox,
 * lineItem, shapeItem, pictureItem and gradientBox. Anything it does not draw that way falls back
 * to placeholder(), a wrapped dark-grey text of the object's name and element tag in a dashed grey
 * frame. A picture whose image comes back null also falls back to placeholder().
 */
#include "designitems.h"

#include "objectitems_p.h"
#include "reporterror.h"

namespace report {

namespace {

QList<PageItem> placeholder(const ReportObject &object, const QRectF &boxMm)
{
    TextItem item;
    item.rectMm = boxMm;
    item.text = QStringLiteral("%1: %2").arg(object.name(), object.element().tag());
    item.font = object.font().toQFont();
    item.color = Qt::darkGray;
    item.wordWrap = true;
    item.frame = Frame{FrameSides::fromInt(0xF), Stroke{0.2, Qt::gray, Qt::DashLine}};
    return {item};
}

} // namespace

QList<PageItem> designItems(const ReportObject &object, PictureCache &pictures)
{
    const QRectF box = object.geometryMm();
    const ReportFont font = object.font();
    switch (object.kind()) {
    case ObjectKind::Memo:
    case ObjectKind::SystemMemo: {
        const Memo memo(object.element(), font);
        TextItem item = memoBox(memo, box);
        // The stored text is shown unevaluated, with each CRLF turned into a single newline so
        // that a line break is not counted twice.
        item.text = memo.text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        item.font = font.toQFont();
        item.color = font.color;
        item.fill = readFill(object.element());
        QList<PageItem> items;
        // The gradient box goes into the list first, so the memo's text item comes after it and
        // lies over it.
        if (const auto gradient = memo.gradientFill())
            items << gradientBox(box, *gradient);
        return items << item;
    }
    case ObjectKind::Line: {
        const Line line(object.element(), font);
        return {lineItem(line, line.line())};
    }
    case ObjectKind::Shape:
        return {shapeItem(Shape(object.element(), font), box, readFill(object.element()))};
    case ObjectKind::Picture: {
        const Picture picture(object.element(), font);
        QImage image;
        // A ReportError from the cache is dropped on purpose: the image then stays null and the
        // object is drawn as a placeholder.
        try {
            image = pictures.embedded(picture);
        } catch (const ReportError &) {
        }
        if (image.isNull()) // none, unreadable or over the budget
            return placeholder(object, box);
        return {pictureItem(picture, box, image)};
    }
    case ObjectKind::Gradient:
        return {gradientBox(box, readGradientObject(object.element()))};
    // Every kind not handled above is drawn as a placeholder.
    default:
        return placeholder(object, box);
    }
}

} // namespace report
