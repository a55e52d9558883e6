/*
 * Gives typed views over template elements. A table maps each element tag to an ObjectKind.
 * ReportObject and its subclasses read attributes from the element and supply defaults for
 * anything absent or unrecognised. ReportObject keeps the element's address, so the Element tree
 * must outlive every view built on it. Embedded pictures are taken from a PropData hex attribute:
 * the binary property is decoded and the start of the image is found inside it.
 */
#include "reportobjects.h"

#include "propdata.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct ObjectClass {
    QStringView name;
    ObjectKind value;
};

// Several tags can share a kind: two spellings give Memo and two give CrossTab.
constexpr ObjectClass objectClasses[] = {
    {u"TfrxMemoView", ObjectKind::Memo},           {u"TfrxDMPMemoView", ObjectKind::Memo},
    {u"TfrxSysMemoView", ObjectKind::SystemMemo},  {u"TfrxLineView", ObjectKind::Line},
    {u"TfrxShapeView", ObjectKind::Shape},         {u"TfrxPictureView", ObjectKind::Picture},
    {u"TfrxGradientView", ObjectKind::Gradient},   {u"TfrxBarCodeView", ObjectKind::Barcode},
    {u"TfrxBarcode2DView", ObjectKind::Barcode2D}, {u"TfrxChartView", ObjectKind::Chart},
    {u"TfrxSubreport", ObjectKind::Subreport},     {u"TfrxCrossView", ObjectKind::CrossTab},
    {u"TfrxDBCrossView", ObjectKind::CrossTab}};

} // namespace

bool isObjectClass(QStringView name)
{
    // Matches tags in any letter case, while kind() compares tags exactly as spelled.
    return findNamed(objectClasses, name, Qt::CaseInsensitive);
}

ReportObject::ReportObject(const Element &element, const ReportFont &parentFont)
    : m_element(&element)
    , m_parentFont(parentFont)
{
}

ObjectKind ReportObject::kind() const
{
    return valueNamed(objectClasses, m_element->tag(), ObjectKind::Unsupported);
}

QRectF ReportObject::geometry() const
{
    // Lines keep the sign of their width and height: it says which way they go.
    return {units::pixelsWithin(m_element->number(u"Left")),
            units::pixelsWithin(m_element->number(u"Top")),
            units::pixelsWithin(m_element->number(u"Width")),
            units::pixelsWithin(m_element->number(u"Height"))};
}

ObjectAlign ReportObject::align() const
{
    struct AlignName {
        QStringView name;
        ObjectAlign value;
    };
    static constexpr AlignName names[] = {
        {u"baLeft", ObjectAlign::Left},     {u"baRight", ObjectAlign::Right},
        {u"baCenter", ObjectAlign::Center}, {u"baWidth", ObjectAlign::Width},
        {u"baBottom", ObjectAlign::Bottom}, {u"baClient", ObjectAlign::Client}};
    // A missing Align attribute, or a name not in the table, gives None.
    return valueNamed(names, m_element->value(u"Align"), ObjectAlign::None);
}

QString Memo::text() const
{
    // Presence of Text decides, not its content: an empty Text attribute still wins over
    // Memo.Text.
    return element().has(u"Text") ? element().value(u"Text") : element().value(u"Memo.Text");
}

Memo::StretchMode Memo::stretchMode() const
{
    struct ModeName {
        QStringView name;
        StretchMode value;
    };
    static constexpr ModeName modes[] = {
        {u"smActualHeight", StretchMode::ActualHeight},
        {u"smMaxHeight", StretchMode::MaxHeight},
        {u"smActualHeightWithBands", StretchMode::ActualHeightWithBands}};
    // A missing or unrecognised StretchMode gives DontStretch.
    return valueNamed(modes, element().value(u"StretchMode"), StretchMode::DontStretch);
}

QList<MemoDisplayFormat> Memo::formats() const
{
    QList<MemoDisplayFormat> formats;
    // With no Formats child the list is empty. Otherwise there is one format per child, in
    // document order.
    if (const Element *list = element().child(u"Formats")) {
        for (const Element &item : list->children())
            formats << readDisplayFormat(item, {});
    }
    return formats;
}

namespace {

// A highlight's settings, stored under `prefix` in `element`.
MemoHighlight readHighlight(const Element &element, QStringView prefix)
{
    MemoHighlight highlight;
    // Copies each attribute under the prefix into a fresh element with the prefix cut off, so
    // "Highlight.Font.Color" becomes "Font.Color". An empty prefix copies every attribute.
    for (const Attribute &attribute : element.attributes()) {
        if (attribute.name.startsWith(prefix))
            highlight.look.set(attribute.name.mid(prefix.size()), attribute.value);
    }
    const Element &look = highlight.look;
    highlight.condition = look.value(u"Condition").trimmed();
    // Defaults used when the attribute is absent: font, fill and visibility apply, frame does not.
    highlight.appliesFont = look.boolean(u"ApplyFont", true);
    highlight.appliesFill = look.boolean(u"ApplyFill", true);
    highlight.appliesFrame = look.boolean(u"ApplyFrame", false);
    highlight.visible = look.boolean(u"Visible", true);
    return highlight;
}

} // namespace

QList<MemoHighlight> Memo::highlights() const
{
    QList<MemoHighlight> highlights;
    // Any single Highlight.* set on the memo itself comes first, then the items under Highlights.
    // Each is kept only when its trimmed condition is not blank.
    if (!element().value(u"Highlight.Condition").trimmed().isEmpty())
        highlights << readHighlight(element(), u"Highlight.");
    if (const Element *list = element().child(u"Highlights")) {
        for (const Element &item : list->children()) {
            MemoHighlight highlight = readHighlight(item, {});
            if (!highlight.condition.isEmpty())
                highlights << highlight;
        }
    }
    return highlights;
}

std::pair<QString, QString> Memo::expressionDelimiters() const
{
    const QString stored = element().value(u"ExpressionDelimiters");
    const qsizetype comma = stored.indexOf(u',');
    // The stored pair is split at its first comma. "<%,%>" gives "<%" and "%>", and "a,b,c" gives
    // "a" and "b,c". A missing comma, or one at the start or end, gives the default "[" and "]".
    if (comma <= 0 || comma == stored.size() - 1)
        return {u"["_s, u"]"_s};
    return {stored.left(comma), stored.mid(comma + 1)};
}

int Barcode::rotation() const
{
    const qint64 degrees = element().integer(u"Rotation", 0);
    // Only the three quarter turns are kept. Any other value, such as 45 or -90, reads as 0.
    return degrees == 90 || degrees == 180 || degrees == 270 ? int(degrees) : 0;
}

double Barcode::zoom() const
{
    // Beyond a hundred pixels a module no code fits on a page.
    const double zoom = element().number(u"Zoom", 1);
    // A zero, negative or non-finite zoom becomes 1, and a large one is capped, so 250 gives 100.
    return std::isfinite(zoom) && zoom > 0 ? std::min(zoom, 100.0) : 1;
}

QLineF Line::line() const
{
    const QRectF box = geometry();
    // The line runs from the top-left corner by the signed width and height. A box at (100,50)
    // with width -20 and height 10 gives a line ending at (80,60).
    return {box.topLeft(), box.topLeft() + QPointF(box.width(), box.height())};
}

QColor Line::color() const
{
    // 5.x and later colour a line with Color, older files with Frame.Color.
    if (element().has(u"Color"))
        return colorFromStored(element().integer(u"Color"));
    return frame().color;
}

Shape::Kind Shape::shape() const
{
    struct ShapeName {
        QStringView name;
        Kind value;
    };
    static constexpr ShapeName kinds[] = {{u"skRoundRectangle", Kind::RoundRectangle},
                                          {u"skEllipse", Kind::Ellipse},
                                          {u"skTriangle", Kind::Triangle},
                                          {u"skDiamond", Kind::Diamond},
                                          {u"skDiagonal1", Kind::Diagonal1},
                                          {u"skDiagonal2", Kind::Diagonal2}};
    // A missing or unrecognised Shape gives Rectangle.
    return valueNamed(kinds, element().value(u"Shape"), Kind::Rectangle);
}

QByteArray Picture::imageData() const
{
    return embeddedImageData(element().value(u"Picture.PropData"));
}

QImage Picture::image() const
{
    const QByteArray data = imageData();
    // Both a missing image and data QImage cannot read give a null QImage.
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

namespace {

bool startsWithImageMagic(QByteArrayView bytes)
{
    return bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8") || bytes.startsWith("BM");
}

} // namespace

QByteArray embeddedImageData(QStringView propDataHex)
{
    const PropData data = PropData::fromHex(propDataHex);
    for (const PropData::Property &property : data.properties()) {
        // Only Binary properties are inspected, and the first one that yields an image wins.
        if (property.value.type != PropData::Value::Type::Binary)
            continue;
        // The block is a graphic class name (a short string) and the graphic, the graphic
        // sometimes preceded by its length (JPEG, bitmap) and sometimes not (PNG); FMX
        // builds write the graphic alone. The magic bytes tell which.
        const QByteArray &block = property.value.bytes;
        if (startsWithImageMagic(block))
            return block;
        if (block.isEmpty())
            continue;
        // The first byte is the length of the class name, so the graphic starts right after it, or
        // four bytes later when a length prefix comes first. A name of 11 bytes means tries at
        // offsets 12 and 16.
        const qsizetype afterName = 1 + static_cast<unsigned char>(block[0]);
        for (qsizetype start : {afterName, afterName + 4}) {
            if (start < block.size() && startsWithImageMagic(QByteArrayView(block).sliced(start)))
                return block.mid(start);
        }
    }
    // No binary property held image magic at any tried offset, so there is no image data.
    return {};
}

} // namespace report
