/*
 * Turns a template element's appearance attributes into drawing values. It decodes stored colour
 * integers into QColor, resolves Font.* attributes against the parent's font, and reads Frame.*
 * into a ReportFrame. It also reads fills and gradients, maps HAlign/VAlign to Qt alignment flags,
 * and collects display formats and On* event bindings. Each reader is a free function over an
 * Element that starts from the result struct's default member values, so absent attributes keep
 * those defaults. Colour decoding is shared: fonts, frames, fills, gradients and dialog colours
 * all go through colorFromStored, so the none and default markers give an invalid QColor wherever
 * they appear.
 */
#include "appearance.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The two marker values for "no colour" and "default colour"; both decode to an invalid QColor.
constexpr qint64 noColor = 0x1FFFFFFF;
constexpr qint64 defaultColor = 0x20000000;

// The system colours by index, as a standard desktop shows them; templates name them for
// window text, window and button backgrounds.
constexpr std::array<QRgb, 25> systemColors = {
    0xFFC8C8C8, // scroll bar
    0xFF000000, // desktop
    0xFF99B4D1, // active caption
    0xFFBFCDDB, // inactive caption
    0xFFF0F0F0, // menu
    0xFFFFFFFF, // window
    0xFF646464, // window frame
    0xFF000000, // menu text
    0xFF000000, // window text
    0xFF000000, // caption text
    0xFFB4B4B4, // active border
    0xFFF4F7FC, // inactive border
    0xFFABABAB, // application workspace
    0xFF0078D7, // highlight
    0xFFFFFFFF, // highlight text
    0xFFF0F0F0, // button face
    0xFFA0A0A0, // button shadow
    0xFF6D6D6D, // grey text
    0xFF000000, // button text
    0xFF000000, // inactive caption text
    0xFFFFFFFF, // button highlight
    0xFF696969, // 3-D dark shadow
    0xFFE3E3E3, // 3-D light
    0xFF000000, // tooltip text
    0xFFFFFFE1, // tooltip background
};

} // namespace

QColor colorFromStored(qint64 stored)
{
    // The markers must be caught before the sign test: both are positive with bit 31 clear, so
    // they would otherwise decode as RGB.
    if (stored == noColor || stored == defaultColor)
        return {};
    // System colours: 0xFF0000nn in newer files, 0x800000nn in older ones (both negative
    // as 32-bit integers, and written so).
    const quint32 bits = static_cast<quint32>(stored);
    // A value that is negative as qint64, or has bit 31 set in its low 32 bits, is a system colour
    // whose low byte indexes systemColors. For example, 0x80000005 gives index 5, the window
    // entry; an index of 25 or more gives an invalid QColor.
    if (stored < 0 || (bits & 0x80000000u)) {
        const quint32 index = bits & 0xFFu;
        return index < systemColors.size() ? QColor::fromRgb(systemColors[index]) : QColor();
    }
    // Otherwise the low three bytes are red, green and blue from the least significant up, and the
    // top byte is ignored. For example, 0x0000FF80 gives red 0x80, green 0xFF, blue 0.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

int fontHeightWithin(double pixels)
{
    // std::clamp passes NaN through and lround's result for it is unspecified, so NaN is mapped to
    // 0 first.
    if (std::isnan(pixels))
        return 0;
    // Clamping before rounding keeps the result within int. For example, 3000.0 gives 2000, and
    // -12.5 rounds away from zero to -13.
    return static_cast<int>(
        std::lround(std::clamp(pixels, -double(largestFontHeight), double(largestFontHeight))));
}

QFont ReportFont::toQFont() const
{
    QFont font(name);
    // pointSize() is 0 only when height is 0, and then 10 points is used; the default height -13
    // gives 9.75 points.
    font.setPointSizeF(pointSize() > 0 ? pointSize() : 10);
    // Only the four documented style bits are read; higher bits have no effect.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

bool writesFont(const Element &element)
{
    // The prefix match is case-sensitive; a single Font.Name attribute is enough to count.
    return std::ranges::any_of(element.attributes(),
                               [](const Attribute &a) { return a.name.startsWith(u"Font."); });
}

ReportFont resolveFont(const Element &element, const ReportFont &parent)
{
    // A stored ParentFont decides when present, since the default is then unused. Without one, the
    // element inherits unless it writes some Font.* attribute; this is how pages that lack the
    // property still get their own font.
    if (element.boolean(u"ParentFont", !writesFont(element) || element.has(u"ParentFont")))
        return parent;
    // Starts from ReportFont's defaults, not from the parent, so Font.* attributes the element
    // leaves out take the engine defaults.
    ReportFont font;
    font.name = element.value(u"Font.Name", font.name);
    font.height = fontHeightWithin(element.number(u"Font.Height", font.height));
    // Masked to the four style bits, e.g. a stored 17 becomes 1 (bold).
    font.style = static_cast<int>(element.integer(u"Font.Style", font.style)) & 0xF;
    if (element.has(u"Font.Color"))
        font.color = colorFromStored(element.integer(u"Font.Color"));
    // A none, default or out-of-range system colour becomes black, so the returned font's colour
    // is valid.
    if (!font.color.isValid())
        font.color = Qt::black;
    font.charset = static_cast<int>(element.integer(u"Font.Charset", font.charset));
    return font;
}

ReportFrame readFrame(const Element &element)
{
    ReportFrame frame;
    // Frame.Typ holds ReportFrame::Side bits, masked to four; for example, 5 is Left | Top.
    frame.sides = static_cast<int>(element.integer(u"Frame.Typ", 0)) & 0xF;
    // Negative widths become 0 and widths over largestFrameWidth become 100.
    frame.width = std::clamp(element.number(u"Frame.Width", frame.width), 0.0, largestFrameWidth);
    if (element.has(u"Frame.Color"))
        frame.color = colorFromStored(element.integer(u"Frame.Color"));
    frame.style = element.value(u"Frame.Style", frame.style);
    return frame;
}

QColor readFill(const Element &element)
{
    // FillType defaults to ftBrush when absent. Fill.BackColor counts only for a brush fill; any
    // other FillType, such as ftGradient, yields no plain background, and readGradientFill
    // supplies the gradient instead.
    const QString fillType = element.value(u"FillType", u"ftBrush"_s);
    if (element.has(u"Fill.BackColor"))
        return fillType == u"ftBrush" ? colorFromStored(element.integer(u"Fill.BackColor"))
                                      : QColor();
    // Color is consulted only when there is no Fill.BackColor.
    if (element.has(u"Color"))
        return colorFromStored(element.integer(u"Color"));
    return {};
}

namespace {

ReportGradient readGradient(const Element &element, QStringView start, QStringView end,
                            QStringView style)
{
    struct StyleName {
        QStringView name;
        ReportGradient::Style value;
    };
    static constexpr StyleName styles[] = {
        {u"gsVertical", ReportGradient::Style::Vertical},
        {u"gsElliptic", ReportGradient::Style::Elliptic},
        {u"gsRectangle", ReportGradient::Style::Rectangle},
        {u"gsVertCenter", ReportGradient::Style::VerticalCentre},
        {u"gsHorizCenter", ReportGradient::Style::HorizontalCentre}};
    ReportGradient gradient;
    // A missing start colour defaults to 0xFFFFFF, white in the 0x00BBGGRR form, and a missing end
    // colour defaults to 0, black.
    gradient.start = colorFromStored(element.integer(start, 0xFFFFFF));
    gradient.end = colorFromStored(element.integer(end, 0));
    // Horizontal has no table entry; it is the fallback for an absent or unlisted style name.
    gradient.style = valueNamed(styles, element.value(style), ReportGradient::Style::Horizontal);
    return gradient;
}

} // namespace

std::optional<ReportGradient> readGradientFill(const Element &element)
{
    // No default is passed for FillType here, unlike readFill's ftBrush, so only an explicit
    // ftGradient yields a gradient.
    if (element.value(u"FillType") != u"ftGradient")
        return std::nullopt;
    return readGradient(element, u"Fill.StartColor", u"Fill.EndColor", u"Fill.GradientStyle");
}

ReportGradient readGradientObject(const Element &element)
{
    return readGradient(element, u"BeginColor", u"EndColor", u"Style");
}

MemoHorizontalAlignment readHorizontalAlignment(const Element &element)
{
    struct AlignmentName {
        QStringView name;
        MemoHorizontalAlignment value;
    };
    static constexpr AlignmentName names[] = {{u"haRight", MemoHorizontalAlignment::Right},
                                              {u"haCenter", MemoHorizontalAlignment::Center},
                                              {u"haBlock", MemoHorizontalAlignment::Justified}};
    // Left has no table entry and is the fallback for an absent or unlisted HAlign.
    return valueNamed(names, element.value(u"HAlign"), MemoHorizontalAlignment::Left);
}

MemoVerticalAlignment readVerticalAlignment(const Element &element)
{
    struct AlignmentName {
        QStringView name;
        MemoVerticalAlignment value;
    };
    static constexpr AlignmentName names[] = {{u"vaCenter", MemoVerticalAlignment::Center},
                                              {u"vaBottom", MemoVerticalAlignment::Bottom}};
    return valueNamed(names, element.value(u"VAlign"), MemoVerticalAlignment::Top);
}

Qt::Alignment toQtAlignment(MemoHorizontalAlignment horizontal, MemoVerticalAlignment vertical)
{
    Qt::Alignment alignment;
    switch (horizontal) {
    case MemoHorizontalAlignment::Left:
        alignment = Qt::AlignLeft;
        break;
    case MemoHorizontalAlignment::Right:
        alignment = Qt::AlignRight;
        break;
    case MemoHorizontalAlignment::Center:
        alignment = Qt::AlignHCenter;
        break;
    case MemoHorizontalAlignment::Justified:
        alignment = Qt::AlignJustify;
        break;
    }
    switch (vertical) {
    case MemoVerticalAlignment::Top:
        return alignment | Qt::AlignTop;
    case MemoVerticalAlignment::Center:
        return alignment | Qt::AlignVCenter;
    case MemoVerticalAlignment::Bottom:
        return alignment | Qt::AlignBottom;
    }
    // Reached only for a vertical value outside the three enumerators; then no vertical flag is
    // added.
    return alignment;
}

MemoDisplayFormat readDisplayFormat(const Element &element, QStringView prefix)
{
    // Builds each attribute name as prefix plus name, e.g. DisplayFormat.Kind on a memo or plain
    // Kind on a Formats item.
    const auto named = [&](QStringView name) {
        return prefix.toString().append(name);
    };
    MemoDisplayFormat format;
    struct KindName {
        QStringView name;
        MemoDisplayFormat::Kind value;
    };
    static constexpr KindName kinds[] = {{u"fkNumeric", MemoDisplayFormat::Kind::Numeric},
                                         {u"fkDateTime", MemoDisplayFormat::Kind::DateTime},
                                         {u"fkBoolean", MemoDisplayFormat::Kind::Boolean}};
    format.kind = valueNamed(kinds, element.value(named(u"Kind")), MemoDisplayFormat::Kind::Text);
    format.formatString = element.value(named(u"FormatStr"));
    format.decimalSeparator = element.value(named(u"DecimalSeparator"));
    format.thousandSeparator = element.value(named(u"ThousandSeparator"));
    return format;
}

QList<EventBinding> readEvents(const Element &element)
{
    QList<EventBinding> events;
    // Attributes with an empty value are skipped, so only bound events are listed, in attribute
    // order.
    for (const Attribute &attribute : element.attributes()) {
        // Event properties are "On" and a capital: OnClick, OnBeforePrint; never a path.
        if (attribute.name.size() > 2 && attribute.name.startsWith(u"On") &&
            attribute.name.at(2).isUpper() && !attribute.name.contains(u'.') &&
            !attribute.value.isEmpty())
            events.append({attribute.name, attribute.value});
    }
    return events;
}

QString eventHandler(const Element &element, QStringView event)
{
    // Reads the named attribute directly, without the On-prefix checks readEvents applies.
    return element.value(event);
}

} // namespace report
