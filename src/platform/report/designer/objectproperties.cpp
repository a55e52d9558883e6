/*
 * Decides which properties the inspector lists for an element, and converts between the values
 * templates store and the text the inspector shows and accepts. propertiesOf picks a list by the
 * element's tag, built from shared groups for geometry, font and frame. shownValue reads one
 * property for display, and storedChanges turns the user's entry back into stored changes.
 * Font.Size and the three style flags have no stored value of their own: both directions derive
 * them from Font.Height and from the bits of Font.Style. Colours move between #rrggbb text and the
 * stored number.
 */
#include "objectproperties.h"

#include "report/template/appearance.h"
#include "report/template/reportpage.h"

#include <QColor>

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

using Kind = PropertyInfo::Kind;

// The font's parts the inspector shows on their own, and the bit of Font.Style each sets.
constexpr struct {
    QStringView name;
    int bit;
} fontStyleBits[] = {{u"Font.Bold", 1}, {u"Font.Italic", 2}, {u"Font.Underline", 4}};

// Each helper builds a PropertyInfo with its kind and the fallback shown when the element lacks
// the property; a text property falls back to empty and a number to 0.
PropertyInfo text(const char *name, const char *fallback = "")
{
    return {QString::fromLatin1(name), Kind::Text, QString::fromLatin1(fallback), {}};
}
PropertyInfo number(const char *name, const char *fallback = "0")
{
    return {QString::fromLatin1(name), Kind::Number, QString::fromLatin1(fallback), {}};
}
// The fallback is spelled True or False, the same text storedChanges writes.
PropertyInfo boolean(const char *name, bool fallback)
{
    return {QString::fromLatin1(name),
            Kind::Boolean,
            fallback ? QStringLiteral("True") : QStringLiteral("False"),
            {}};
}
// A colour has no fallback, so a colour the element lacks shows as empty.
PropertyInfo colour(const char *name)
{
    return {QString::fromLatin1(name), Kind::Colour, {}, {}};
}
// The first choice is the fallback, so the list of choices must not be empty.
PropertyInfo choice(const char *name, QStringList choices)
{
    return {QString::fromLatin1(name), Kind::Choice, choices.constFirst(), choices};
}

QList<PropertyInfo> geometry()
{
    return {text("Name"),    number("Left"),   number("Top"),
            number("Width"), number("Height"), boolean("Visible", true)};
}

QList<PropertyInfo> font()
{
    return {text("Font.Name", "Arial"),       number("Font.Size", "10"),
            boolean("Font.Bold", false),      boolean("Font.Italic", false),
            boolean("Font.Underline", false), colour("Font.Color")};
}

QList<PropertyInfo> frame()
{
    return {number("Frame.Typ"), colour("Frame.Color"), number("Frame.Width", "1")};
}

// Every band gets the common rows; data bands add their data-set and column settings, and some
// band kinds add their own rows. Font, fill and frame come last.
QList<PropertyInfo> bandProperties(const Band &band)
{
    QList<PropertyInfo> properties{text("Name"),
                                   number("Top"),
                                   number("Height"),
                                   boolean("Visible", true),
                                   boolean("Stretched", false),
                                   boolean("AllowSplit", false),
                                   text("Child"),
                                   boolean("KeepChild", false),
                                   boolean("PrintChildIfInvisible", false),
                                   boolean("StartNewPage", false),
                                   text("OutlineText")};
    if (band.isDataBand())
        properties << text("DataSetName") << number("RowCount") << text("Filter")
                   << number("Columns", "1") << number("ColumnWidth") << number("ColumnGap")
                   << boolean("KeepTogether", false) << boolean("KeepHeader", false)
                   << boolean("KeepFooter", false) << boolean("FooterAfterEach", false)
                   << boolean("PrintIfDetailEmpty", false);
    // Band kinds not listed here add nothing beyond the common and data-band rows.
    switch (band.kind()) {
    case BandKind::GroupHeader:
        properties << text("Condition") << boolean("KeepTogether", false)
                   << boolean("ReprintOnNewPage", false);
        break;
    case BandKind::Header:
        properties << boolean("ReprintOnNewPage", false);
        break;
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        properties << boolean("PrintOnFirstPage", true) << boolean("PrintOnLastPage", true);
        break;
    case BandKind::Overlay:
        properties << boolean("PrintOnTop", false);
        break;
    default:
        break;
    }
    return properties + font() + QList{colour("Fill.BackColor")} + frame();
}

QList<PropertyInfo> memoProperties()
{
    return geometry() +
           QList{text("Text"),
                 choice("HAlign", {u"haLeft"_s, u"haRight"_s, u"haCenter"_s, u"haBlock"_s}),
                 choice("VAlign", {u"vaTop"_s, u"vaBottom"_s, u"vaCenter"_s}),
                 boolean("WordWrap", true),
                 choice("StretchMode", {u"smDontStretch"_s, u"smActualHeight"_s, u"smMaxHeight"_s,
                                        u"smActualHeightWithBands"_s}),
                 choice("ShiftMode", {u"smAlways"_s, u"smWhenOverlapped"_s, u"smDontShift"_s}),
                 choice("DisplayFormat.Kind",
                        {u"fkText"_s, u"fkNumeric"_s, u"fkDateTime"_s, u"fkBoolean"_s}),
                 text("DisplayFormat.FormatStr"),
                 text("DataSetName"),
                 text("DataField"),
                 text("Highlight.Condition"),
                 boolean("HideZeros", false),
                 boolean("SuppressRepeated", false),
                 boolean("AllowExpressions", true)} +
           font() + QList{colour("Fill.BackColor")} + frame();
}

// A stored colour that does not resolve is shown as empty text.
QString colourText(const QString &stored)
{
    const QColor resolved = colorFromStored(stored.toLongLong());
    return resolved.isValid() ? resolved.name() : QString();
}

// #rrggbb to the stored 0x00BBGGRR.
std::optional<QString> storedColour(const QString &shown)
{
    // Accepts any form QColor::fromString does, after trimming, and drops alpha: "#102030" stores
    // 0x30 << 16 | 0x20 << 8 | 0x10, which is 3153936.
    const QColor colour = QColor::fromString(shown.trimmed());
    if (!colour.isValid())
        return std::nullopt;
    return QString::number(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

} // namespace

QList<PropertyInfo> propertiesOf(const Element &element)
{
    const QString &tag = element.tag();
    // Bands are matched first; the Band is built with a default font only so its kind can be
    // asked.
    if (isBandTag(tag))
        return bandProperties(Band(element, ReportFont()));
    if (tag == u"TfrxReportPage")
        return QList{text("Name"),
                     number("PaperWidth", "210"),
                     number("PaperHeight", "297"),
                     number("PaperSize", "9"),
                     choice("Orientation", {u"poPortrait"_s, u"poLandscape"_s}),
                     number("LeftMargin", "10"),
                     number("TopMargin", "10"),
                     number("RightMargin", "10"),
                     number("BottomMargin", "10"),
                     boolean("TitleBeforeHeader", true)} +
               font();
    if (tag == u"TfrxMemoView" || tag == u"TfrxSysMemoView")
        return memoProperties();
    if (tag == u"TfrxLineView")
        return geometry() + frame();
    if (tag == u"TfrxShapeView")
        return geometry() +
               QList{choice("Shape",
                            {u"skRectangle"_s, u"skRoundRectangle"_s, u"skEllipse"_s,
                             u"skTriangle"_s, u"skDiamond"_s, u"skDiagonal1"_s, u"skDiagonal2"_s}),
                     colour("Fill.BackColor")} +
               frame();
    if (tag == u"TfrxPictureView")
        return geometry() + QList{boolean("Stretched", true), boolean("KeepAspectRatio", true),
                                  boolean("Center", false),   text("DataSetName"),
                                  text("DataField"),          text("FileLink")} +
               frame();
    if (tag == u"TfrxBarCodeView" || tag == u"TfrxBarcode2DView")
        return geometry() + QList{text("BarType"),    text("Expression"),
                                  text("Text"),       boolean("ShowText", true),
                                  number("Rotation"), number("Zoom", "1")};
    // A tag not listed above gets only the geometry rows.
    return geometry();
}

QString shownValue(const Element &element, const PropertyInfo &property)
{
    // Font.Size is derived from Font.Height in pixels: a height of -13 is 13 × 72 / 96 = 9.75
    // points before formatNumber. With no height stored, the fallback of 10 is shown.
    if (property.name == u"Font.Size") {
        if (!element.has(u"Font.Height"))
            return property.fallback;
        return formatNumber(std::abs(element.number(u"Font.Height")) * 72.0 / 96.0);
    }
    // Each style flag reads its own bit of Font.Style: a style of 5 shows Bold and Underline as
    // True and Italic as False.
    for (const auto &[name, bit] : fontStyleBits) {
        if (property.name == name)
            return element.integer(u"Font.Style") & bit ? QStringLiteral("True")
                                                        : QStringLiteral("False");
    }
    if (!element.has(property.name))
        return property.fallback;
    const QString stored = element.value(property.name);
    // Colours show as #rrggbb through colorFromStored; every other kind shows the stored text
    // unchanged.
    return property.kind == Kind::Colour ? colourText(stored) : stored;
}

std::optional<QList<StoredChange>> storedChanges(const Element &element,
                                                 const PropertyInfo &property, const QString &value)
{
    // Every check below compares the trimmed entry.
    const QString typed = value.trimmed();
    if (property.name == u"Font.Size") {
        const std::optional<double> points = parseNumber(typed);
        // Refuses zero, negative, infinite and unreadable sizes, including an empty entry, because
        // this branch comes before the empty check.
        if (!points || *points <= 0 || !std::isfinite(*points))
            return std::nullopt;
        // Points go back to pixels: 10 points is 10 × 96 / 72 ≈ 13.33, which is passed to
        // fontHeightWithin and stored negated.
        return QList<StoredChange>{{QStringLiteral("Font.Height"),
                                    QString::number(-fontHeightWithin(*points * 96.0 / 72.0))}};
    }
    for (const auto &[name, bit] : fontStyleBits) {
        if (property.name != name)
            continue;
        // Only the flag's own bit changes: with a style of 3, turning Underline on stores 7 and
        // turning Bold off stores 2.
        const int style = int(element.integer(u"Font.Style"));
        // Any entry other than True in some letter case, an empty one included, turns the flag
        // off.
        const bool on = typed.compare(u"True", Qt::CaseInsensitive) == 0;
        return QList<StoredChange>{
            {QStringLiteral("Font.Style"), QString::number(on ? style | bit : style & ~bit)}};
    }
    // An empty entry gives a change with no value rather than an empty string, for every kind that
    // reaches this point.
    if (typed.isEmpty())
        return QList<StoredChange>{{property.name, std::nullopt}};
    switch (property.kind) {
    case Kind::Number:
        if (const auto parsed = parseNumber(typed); parsed && std::isfinite(*parsed))
            return QList<StoredChange>{{property.name, formatNumber(*parsed)}};
        return std::nullopt;
    case Kind::Boolean:
        if (typed.compare(u"True", Qt::CaseInsensitive) == 0)
            return QList<StoredChange>{{property.name, QStringLiteral("True")}};
        if (typed.compare(u"False", Qt::CaseInsensitive) == 0)
            return QList<StoredChange>{{property.name, QStringLiteral("False")}};
        return std::nullopt;
    case Kind::Colour:
        if (const auto stored = storedColour(typed))
            return QList<StoredChange>{{property.name, *stored}};
        return std::nullopt;
    case Kind::Choice:
        // A choice must match one of the listed spellings exactly, letter case included.
        if (!property.choices.contains(typed))
            return std::nullopt;
        return QList<StoredChange>{{property.name, typed}};
    case Kind::Text:
        break;
    }
    // Only Text properties reach this point, and they store the untrimmed value, spaces as typed.
    return QList<StoredChange>{{property.name, value}};
}

} // namespace report
