/*
 * Lays out a text item's text for one paint device, draws it, and measures the room an item needs.
 * The TextBlock constructor builds either a QTextDocument for HTML or a QTextLayout for plain text
 * and records the size; draw() paints whichever one exists. TextBlockCache keeps recent blocks,
 * keyed by everything that changes the line breaks. neededHeightMm and neededWidthMm build a
 * throwaway block on a 1200 dpi image and convert its pixels back to millimetres.
 */
#include "textblock.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

namespace {

// Only horizontal alignment and wrapping go into the option, which is why these are the only
// layout fields of the item besides text and html in TextBlockCache's key.
QTextOption textOption(const TextItem &text)
{
    QTextOption option;
    switch (text.horizontal) {
    case HorizontalAlignment::Left:
        option.setAlignment(Qt::AlignLeft);
        break;
    case HorizontalAlignment::Right:
        option.setAlignment(Qt::AlignRight);
        break;
    case HorizontalAlignment::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case HorizontalAlignment::Justify:
        option.setAlignment(Qt::AlignJustify);
        break;
    }
    option.setWrapMode(text.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    return option;
}

} // namespace

TextBlock::TextBlock(const TextItem &text, const QFont &font, const QPaintDevice *device,
                     double width)
{
    // A negative room, such as padding wider than the rect, is laid out as zero width.
    width = std::max(width, 0.0);
    if (text.html) {
        m_document = std::make_unique<QTextDocument>();
        m_document->documentLayout()->setPaintDevice(const_cast<QPaintDevice *>(device));
        // A zero margin makes the measured size that of the text alone, as in the plain path.
        m_document->setDocumentMargin(0);
        m_document->setDefaultFont(font);
        m_document->setDefaultTextOption(textOption(text));
        m_document->setHtml(htmlMarkup(text));
        m_document->setTextWidth(width);
        // idealWidth is the width the content actually uses rather than the text width, matching
        // the plain path's widest line.
        m_size = QSizeF(m_document->idealWidth(), m_document->size().height());
        return;
    }
    // A line break of the text is a forced break of the layout.
    m_layout = std::make_unique<QTextLayout>(
        QString(text.text).replace(u'\n', QChar::LineSeparator), font, device);
    m_layout->setTextOption(textOption(text));
    // Keeps the shaped glyphs past endLayout(), so that draw() does not shape the text again.
    m_layout->setCacheEnabled(true);
    double height = 0;
    double widest = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        if (line.lineNumber() > 0)
            height += line.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
        // naturalTextWidth does not depend on the line width, so with NoWrap the widest line can
        // exceed `width`.
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout->endLayout();
    m_size = QSizeF(widest, height);
}

TextBlock::~TextBlock() = default;

void TextBlock::draw(QPainter &painter, const QPointF &topLeft, const QColor &colour) const
{
    if (m_layout) {
        // QTextLayout::draw paints with the painter's pen, so the colour goes there, and the pen
        // stays changed afterwards.
        painter.setPen(colour);
        m_layout->draw(&painter, topLeft);
        return;
    }
    painter.save();
    // Undone by restore(), so the caller's transform is unchanged.
    painter.translate(topLeft);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, colour);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

const TextBlock &TextBlockCache::block(const TextItem &text, const QFont &font,
                                       const QPaintDevice *device, double width)
{
    // Vertical alignment, padding, rotation and colour are left out of the key because the layout
    // does not use them.
    Key key{text.text, font, device, width, text.horizontal, text.wordWrap, text.html};
    if (const TextBlock *found = m_blocks.object(key))
        return *found;
    auto *block = new TextBlock(text, font, device, width);
    m_blocks.insert(std::move(key), block); // takes it; the cost of one never exceeds the room
    return *block;
}

namespace {

// At 1200 dpi a font's point size needs no scaling and lines break as they print.
const QImage &printResolution()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 is about 47244.09, rounded to 47244 dots per metre, which Qt reports as
        // about 1200 dpi.
        const int dotsPerMetre = qRound(1200 / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

double neededHeightMm(const TextItem &text)
{
    // Any rotation that is not a multiple of 360 keeps the item's own height; -360 % 360 is 0, so
    // such text counts as unrotated.
    if (text.rotation % 360 != 0)
        return text.rectMm.height();
    const double padding = text.paddingMm.top() + text.paddingMm.bottom();
    if (text.text.isEmpty())
        return padding;
    const QImage &device = printResolution();
    const double pixelsPerMm = device.logicalDpiY() / 25.4;
    // Example: a 50 mm wide item with 2 mm of padding on each side leaves 46 mm, about 2173 pixels
    // at 1200 dpi.
    const double width =
        (text.rectMm.width() - text.paddingMm.left() - text.paddingMm.right()) * pixelsPerMm;
    return TextBlock(text, text.font, &device, width).size().height() / pixelsPerMm + padding;
}

double neededWidthMm(const TextItem &text)
{
    const double padding = text.paddingMm.left() + text.paddingMm.right();
    if (text.text.isEmpty())
        return padding;
    const QImage &device = printResolution();
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    TextItem unwrapped = text;
    unwrapped.wordWrap = false;
    unwrapped.rotation = 0;
    // With width 0 and wrapping off, each line runs to its natural width, so the block's width is
    // that of the longest line.
    return TextBlock(unwrapped, text.font, &device, 0).size().width() / pixelsPerMm + padding;
}

} // namespace report
