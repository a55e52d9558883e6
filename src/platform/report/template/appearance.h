#pragma once

#include "element.h"

#include <QColor>
#include <QFont>
#include <Qt>

#include <optional>

// How a template encodes colours, fonts, frames, fills, alignment and display formats.
namespace report {

// A stored colour: 0x00BBGGRR, the "none" and "default" markers, or a system colour (the
// low byte of a negative value). None and default give an invalid QColor: nothing is drawn.
QColor colorFromStored(qint64 stored);

// The tallest font a template or a script may ask for, in pixels (1,500 points); taller
// heights are held to it.
inline constexpr int largestFontHeight = 2000;
// A font height given as a number, held to ±largestFontHeight and rounded to whole pixels; a
// script's NaN is 0, the default size.
int fontHeightWithin(double pixels);

// A font as the template describes it. The height is in pixels at 96 dpi, negative for the
// character height (the usual form).
struct ReportFont {
    QString name = QStringLiteral("Arial");
    int height = -13;
    int style = 0; // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    QColor color = Qt::black;
    int charset = 1;

    double pointSize() const { return std::abs(height) * 72.0 / 96.0; }
    bool isBold() const { return style & 1; }
    QFont toQFont() const;
    bool operator==(const ReportFont &) const = default;
};

// The font an element uses: its parent's while it takes the parent font (the default), else
// the engine's default font changed by the element's own Font.* attributes. Elements that have
// no ParentFont property (pages, dialog pages) use theirs when they write any.
ReportFont resolveFont(const Element &element, const ReportFont &parent);
// Whether an element writes any Font.* attribute of its own.
bool writesFont(const Element &element);

// The widest border line a template may draw, in pixels; wider ones are held to it.
inline constexpr double largestFrameWidth = 100;

// The drawn border of an object or band.
struct ReportFrame {
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    int sides = 0;
    double width = 1; // pixels
    QColor color = Qt::black;
    QString style = QStringLiteral("fsSolid");
};
ReportFrame readFrame(const Element &element);

// The background: Fill.BackColor (5.x and later) or Color (4.x); invalid means none.
QColor readFill(const Element &element);

// A background that runs from one colour to another: a fill of FillType "ftGradient"
// (Fill.StartColor, Fill.EndColor, Fill.GradientStyle) or a gradient object (BeginColor,
// EndColor, Style). From the start colour at the left, the top, the edges or both ends to the
// end colour at the right, the bottom, the centre or the middle.
struct ReportGradient {
    enum class Style {
        Horizontal,
        Vertical,
        Elliptic,
        Rectangle,
        VerticalCentre,
        HorizontalCentre
    };
    QColor start;
    QColor end;
    Style style = Style::Horizontal;
};
// None when the element's fill is not a gradient.
std::optional<ReportGradient> readGradientFill(const Element &element);
ReportGradient readGradientObject(const Element &element);

enum class MemoHorizontalAlignment { Left, Right, Center, Justified };
enum class MemoVerticalAlignment { Top, Center, Bottom };
MemoHorizontalAlignment readHorizontalAlignment(const Element &element);
MemoVerticalAlignment readVerticalAlignment(const Element &element);
Qt::Alignment toQtAlignment(MemoHorizontalAlignment horizontal, MemoVerticalAlignment vertical);

// How a memo formats the values of its expressions.
struct MemoDisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString formatString;
    QString decimalSeparator;  // empty: the locale's
    QString thousandSeparator; // empty: the locale's
};
// `prefix` is where the element keeps it: "DisplayFormat." on a memo, nothing on an item of
// a memo's Formats list.
MemoDisplayFormat readDisplayFormat(const Element &element, QStringView prefix = u"DisplayFormat.");

// The script procedures an element binds to its events (every On* attribute), in the
// element's attribute order: {"OnBeforePrint", "MasterData1OnBeforePrint"}.
struct EventBinding {
    QString event;
    QString handler;
    bool operator==(const EventBinding &) const = default;
};
QList<EventBinding> readEvents(const Element &element);
// The handler bound to one event, or an empty string.
QString eventHandler(const Element &element, QStringView event);

} // namespace report
