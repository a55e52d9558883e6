/*
 * Places a band's aligned objects by carving a shrinking free rectangle, room, out of the band.
 * Left-, right- and bottom-aligned objects are placed in that order, and each takes its size off
 * one edge of room. Width and Client objects then fill what is left, and Center objects are
 * centred on the whole band. The boxes come back in input order, and the boxes of unaligned
 * objects are unchanged.
 */
#include "objectalignment_p.h"

#include <algorithm>

namespace report {

namespace {

// The indexes of the objects with `align`, ordered by `before`.
template<typename Before>
QList<qsizetype> withAlign(const QList<AlignedObject> &objects, ObjectAlign align, Before before)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (objects.at(i).align == align)
            indexes << i;
    }
    // The stable sort keeps template order among objects with equal positions.
    std::ranges::stable_sort(indexes, [&](qsizetype a, qsizetype b) {
        return before(objects.at(a).box, objects.at(b).box);
    });
    return indexes;
}

} // namespace

QList<QRectF> alignObjects(QSizeF bandSize, const QList<AlignedObject> &objects)
{
    QList<QRectF> boxes;
    for (const AlignedObject &object : objects)
        boxes << object.box;
    QRectF room({0, 0}, bandSize);
    const auto leftFirst = [](const QRectF &a, const QRectF &b) {
        return a.left() < b.left();
    };
    const auto rightFirst = [](const QRectF &a, const QRectF &b) {
        return a.left() > b.left();
    };
    const auto bottomFirst = [](const QRectF &a, const QRectF &b) {
        return a.top() > b.top();
    };
    // In a band 100 wide, left objects 20 and 30 wide land at 0 and 20, and room's left edge moves
    // from 0 to 20 to 50.
    for (const qsizetype i : withAlign(objects, ObjectAlign::Left, leftFirst)) {
        boxes[i].moveLeft(room.left());
        room.setLeft(room.left() + boxes[i].width());
    }
    // The object with the largest Left goes first and lands flush against room's right edge, which
    // then moves to that object's left.
    for (const qsizetype i : withAlign(objects, ObjectAlign::Right, rightFirst)) {
        boxes[i].moveLeft(room.right() - boxes[i].width());
        room.setRight(boxes[i].left());
    }
    // The object lowest in the template goes first, so bottom-aligned objects stack upward; room's
    // top never moves.
    for (const qsizetype i : withAlign(objects, ObjectAlign::Bottom, bottomFirst)) {
        boxes[i].moveTop(room.bottom() - boxes[i].height());
        room.setBottom(boxes[i].top());
    }
    // When left and right objects overlap, room's width is negative, so it is clamped to 0.
    const double roomWidth = std::max(room.width(), 0.0);
    for (const qsizetype i : withAlign(objects, ObjectAlign::Width, leftFirst))
        boxes[i] = QRectF(room.left(), boxes[i].top(), roomWidth, boxes[i].height());
    // Every Client object gets the same rectangle, so several of them overlap.
    for (const qsizetype i : withAlign(objects, ObjectAlign::Client, leftFirst))
        boxes[i] = QRectF(room.left(), room.top(), roomWidth, std::max(room.height(), 0.0));
    // Centring uses the whole band width, not room, and keeps the object's top.
    for (const qsizetype i : withAlign(objects, ObjectAlign::Center, leftFirst))
        boxes[i].moveLeft((bandSize.width() - boxes[i].width()) / 2);
    return boxes;
}

} // namespace report
