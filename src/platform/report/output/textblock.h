#pragma once

#include "pageitems.h"

#include <QCache>

#include <memory>

class QPaintDevice;
class QPainter;
class QTextDocument;
class QTextLayout;

namespace report {

// A text item's text laid out once for one device: its size, then drawing it. Plain text
// goes through QTextLayout, broken into lines as QPainter::drawText breaks them; text with
// HTML tags through QTextDocument. Both measure with the device's own fonts, so what is
// measured is what is drawn.
class TextBlock {
public:
    // `font` is the item's font scaled for the device; `width` the room for the lines, in
    // device pixels.
    TextBlock(const TextItem &text, const QFont &font, const QPaintDevice *device, double width);
    ~TextBlock();

    // The height of the lines and the width of the widest, in device pixels.
    QSizeF size() const { return m_size; }

    // Draws the lines from `topLeft`, each placed in the width as the item's alignment says.
    void draw(QPainter &painter, const QPointF &topLeft, const QColor &colour) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    std::unique_ptr<QTextDocument> m_document;
    QSizeF m_size;
};

// The texts that come back page after page (captions, labels, a header's title) laid out
// once: the layouts of the texts met last, by everything that shapes their lines. Shaping
// the text of every cell was the better part of drawing a report.
class TextBlockCache {
public:
    // The text laid out as TextBlock(text, font, device, width) would; valid until the next
    // call.
    const TextBlock &block(const TextItem &text, const QFont &font, const QPaintDevice *device,
                           double width);

private:
    struct Key {
        QString text;
        QFont font;
        const QPaintDevice *device = nullptr;
        double width = 0;
        HorizontalAlignment horizontal = HorizontalAlignment::Left;
        bool wordWrap = true;
        bool html = false;

        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed)
        {
            return qHashMulti(seed, key.text, key.font, key.device, key.width, int(key.horizontal),
                              key.wordWrap, key.html);
        }
    };

    // A report's captions are a few dozen; the texts that change from row to row pass through.
    static constexpr qsizetype capacity = 256;
    QCache<Key, TextBlock> m_blocks{capacity};
};

// The height in millimetres a text item needs to show all of its text at its width, padding
// included, as the painter lays it out at print resolution: what a memo that stretches grows
// to. The padding alone for an empty text; the item's own height for rotated text.
double neededHeightMm(const TextItem &text);
// The width in millimetres the widest of its lines takes unbroken, padding included: what a
// column of a table is sized to.
double neededWidthMm(const TextItem &text);

} // namespace report
