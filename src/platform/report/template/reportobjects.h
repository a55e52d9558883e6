#pragma once

#include "appearance.h"
#include "element.h"
#include "units.h"

#include <QImage>
#include <QLineF>
#include <QRectF>

namespace report {

// The objects a band (or a page) holds. Each view reads its element and supplies the
// engine's defaults for what the file leaves out; the element stays the one place the
// template's content lives. Geometry is in pixels at 96 dpi relative to the parent, with a
// millimetre form beside it.

// Where an object's Align puts it in its band, whatever its Left and Top say: against the
// band's left or right edge (after the objects already there), across the band's width, at its
// centre or its bottom, or over what the others leave (Client).
enum class ObjectAlign { None, Left, Right, Center, Width, Bottom, Client };

// A memo's conditional look: when `condition` holds as the memo prints, the memo takes the
// font, fill and frame stored in `look` (each as the template applies it), or is not printed
// when it is not `visible`.
struct MemoHighlight {
    QString condition;
    Element look; // Font.*, Color or Fill.*, Frame.*, as a memo stores its own
    bool appliesFont = true;
    bool appliesFill = true;
    bool appliesFrame = false;
    bool visible = true;
};

enum class ObjectKind {
    Memo,
    SystemMemo,
    Line,
    Shape,
    Picture,
    Gradient,
    Barcode,
    Barcode2D,
    Chart,
    Subreport, // prints the bands of another report page where it sits
    CrossTab,
    Unsupported
};

// Whether a class name, in any case, is one of the objects this engine prints.
bool isObjectClass(QStringView name);

class ReportObject {
public:
    // `parentFont` is the font of the band or page the object sits on.
    ReportObject(const Element &element, const ReportFont &parentFont);

    const Element &element() const { return *m_element; }
    ObjectKind kind() const;
    QString className() const { return m_element->tag(); }
    QString name() const { return m_element->value(u"Name"); }
    QRectF geometry() const;
    QRectF geometryMm() const { return units::pixelsToMillimetres(geometry()); }
    bool isVisible() const { return m_element->boolean(u"Visible", true); }
    bool isPrintable() const { return m_element->boolean(u"Printable", true); }
    ObjectAlign align() const;
    ReportFont font() const { return resolveFont(*m_element, m_parentFont); }
    ReportFrame frame() const { return readFrame(*m_element); }
    QColor fill() const { return readFill(*m_element); }
    std::optional<ReportGradient> gradientFill() const { return readGradientFill(*m_element); }
    QList<EventBinding> events() const { return readEvents(*m_element); }

private:
    const Element *m_element;
    ReportFont m_parentFont;
};

// A text object (memo or system memo): plain text mixed with expressions in brackets.
class Memo : public ReportObject {
public:
    using ReportObject::ReportObject;

    enum class StretchMode { DontStretch, ActualHeight, MaxHeight, ActualHeightWithBands };

    // The content with its CR LF line breaks ("Memo.Text" in early files).
    QString text() const;
    QString dataSetName() const { return element().value(u"DataSetName"); }
    QString dataField() const { return element().value(u"DataField"); }
    MemoHorizontalAlignment horizontalAlignment() const
    {
        return readHorizontalAlignment(element());
    }
    MemoVerticalAlignment verticalAlignment() const { return readVerticalAlignment(element()); }
    bool wordWrap() const { return element().boolean(u"WordWrap", true); }
    StretchMode stretchMode() const;
    MemoDisplayFormat displayFormat() const { return readDisplayFormat(element()); }
    double gapX() const { return units::pixelsWithin(element().number(u"GapX", 2)); }
    double gapY() const { return units::pixelsWithin(element().number(u"GapY", 1)); }
    double lineSpacing() const { return element().number(u"LineSpacing", 2); }
    int rotation() const { return static_cast<int>(element().integer(u"Rotation", 0)); }
    bool allowExpressions() const { return element().boolean(u"AllowExpressions", true); }
    // The strings that open and close an expression: "[" and "]" unless the memo says
    // otherwise ("<%,%>").
    std::pair<QString, QString> expressionDelimiters() const;
    bool hideZeros() const { return element().boolean(u"HideZeros", false); }
    // A text equal to the one this memo printed last prints as nothing.
    bool suppressRepeated() const { return element().boolean(u"SuppressRepeated", false); }
    // The formats of its expressions in order (a Formats list), when it has one.
    QList<MemoDisplayFormat> formats() const;
    // Its Highlight, then the items of its Highlights list, in order.
    QList<MemoHighlight> highlights() const;
    bool autoWidth() const { return element().boolean(u"AutoWidth", false); }
};

// A straight line from (Left, Top) to (Left + Width, Top + Height); plain horizontal and
// vertical lines are the cases with a zero height or width.
class Line : public ReportObject {
public:
    using ReportObject::ReportObject;
    QLineF line() const;
    double width() const { return frame().width; }
    QColor color() const;
};

class Shape : public ReportObject {
public:
    using ReportObject::ReportObject;
    enum class Kind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
    Kind shape() const;
    double curve() const { return units::pixelsWithin(element().number(u"Curve", 0)); }
};

class Picture : public ReportObject {
public:
    using ReportObject::ReportObject;
    // The image embedded in Picture.PropData (PNG, JPEG or BMP); a null image when there is
    // none or it cannot be decoded.
    QImage image() const;
    // Its bytes as stored, not decoded; empty when there are none.
    QByteArray imageData() const;
    QString fileLink() const { return element().value(u"FileLink"); }
    QString dataSetName() const { return element().value(u"DataSetName"); }
    QString dataField() const { return element().value(u"DataField"); }
    bool stretched() const { return element().boolean(u"Stretched", true); }
    bool keepAspectRatio() const { return element().boolean(u"KeepAspectRatio", true); }
    bool centered() const { return element().boolean(u"Center", false); }
};

// A linear barcode (TfrxBarCodeView) or a two-dimensional code (TfrxBarcode2DView): a value
// printed as bars or modules, from its Expression, evaluated for each row, or else its Text,
// which may hold [expressions].
class Barcode : public ReportObject {
public:
    using ReportObject::ReportObject;
    // The type's name as the format writes it ("bcCode128", "bcCodeQR").
    QString barType() const { return element().value(u"BarType"); }
    QString expression() const { return element().value(u"Expression"); }
    QString text() const { return element().value(u"Text"); }
    // 0, 90, 180 or 270 degrees counter-clockwise; another value is 0.
    int rotation() const;
    // How many pixels wide one module is; a value that is not positive and finite is 1.
    double zoom() const;
    bool showText() const { return element().boolean(u"ShowText", true); }
    bool calcCheckSum() const { return element().boolean(u"CalcCheckSum", false); }
    // Linear codes: the code is as wide as its modules at the zoom (the format's default),
    // or, when false, stretched to the object's width.
    bool autoSize() const { return element().boolean(u"AutoSize", true); }
};

// The image bytes inside a picture's PropData, by their magic bytes; empty when none.
QByteArray embeddedImageData(QStringView propDataHex);

} // namespace report
