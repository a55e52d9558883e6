#include "barcodeobject_p.h"

#include "buildhost_p.h"
#include "report/template/units.h"
#include "reporterror.h"
#include "viewobject_p.h"

#include <zint.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct BarcodeType {
    QStringView name;
    int symbology;
    bool checkDigitOption = false; // CalcCheckSum asks libzint for the optional check digit
    bool gs1 = false;
};

// The format's types that libzint draws. Code 128 A and C are what libzint's Code 128 chooses
// by itself for the characters given (it has no switch for them); the check digits of EAN,
// UPC and Code 128 are always there.
constexpr BarcodeType barcodeTypes[] = {
    {u"bcCode_2_5_interleaved", BARCODE_C25INTER, true},
    {u"bcCode_2_5_industrial", BARCODE_C25IND, true},
    {u"bcCode_2_5_matrix", BARCODE_C25STANDARD, true},
    {u"bcCodeITF14", BARCODE_ITF14},
    {u"bcCode39", BARCODE_CODE39, true},
    {u"bcCode39Extended", BARCODE_EXCODE39, true},
    {u"bcCode93", BARCODE_CODE93},
    {u"bcCode93Extended", BARCODE_CODE93},
    {u"bcCode128", BARCODE_CODE128},
    {u"bcCode128A", BARCODE_CODE128},
    {u"bcCode128B", BARCODE_CODE128B},
    {u"bcCode128C", BARCODE_CODE128},
    {u"bcCodeEAN128", BARCODE_GS1_128, false, true},
    {u"bcCodeEAN128A", BARCODE_GS1_128, false, true},
    {u"bcCodeEAN128B", BARCODE_GS1_128, false, true},
    {u"bcCodeEAN128C", BARCODE_GS1_128, false, true},
    {u"bcCodeMSI", BARCODE_MSI_PLESSEY, true},
    {u"bcCodePlessey", BARCODE_PLESSEY},
    {u"bcCodeCodabar", BARCODE_CODABAR, true},
    {u"bcCodePostNet", BARCODE_POSTNET},
    {u"bcCodeUSPSIntelligentMail", BARCODE_USPS_IMAIL},
    {u"bcCodeEAN8", BARCODE_EANX},
    {u"bcCodeEAN13", BARCODE_EANX},
    {u"bcCodeUPC_A", BARCODE_UPCA},
    {u"bcCodeUPC_E0", BARCODE_UPCE},
    {u"bcCodeUPC_E1", BARCODE_UPCE},
    {u"bcCodeUPC_Supp2", BARCODE_EANX},
    {u"bcCodeUPC_Supp5", BARCODE_EANX},
    {u"bcCode11", BARCODE_CODE11},
};

constexpr BarcodeType codeTypes2D[] = {
    {u"bcCodeQR", BARCODE_QRCODE},
    {u"bcCodeMicroQR", BARCODE_MICROQR},
    {u"bcCodeDataMatrix", BARCODE_DATAMATRIX},
    {u"bcCodePDF417", BARCODE_PDF417},
    {u"bcCodeAztec", BARCODE_AZTEC},
};

// Type names are compared without case and underscores: templates write both
// "bcCode_2_5_interleaved" and "bcCode2_5_interleaved".
QString typeKey(QStringView name)
{
    return name.toString().remove(u'_').toLower();
}

template<size_t Size>
const BarcodeType *typeNamed(const BarcodeType (&table)[Size], QStringView name)
{
    const QString key = typeKey(name);
    for (const BarcodeType &type : table) {
        if (typeKey(type.name) == key)
            return &type;
    }
    return nullptr;
}

QString barcodeValue(const Barcode &barcode, const ViewObject &view, BuildHost &host)
{
    const QString expression = barcode.expression().trimmed();
    if (!expression.isEmpty() && !view.text)
        return host.evaluate(expression).toStringValue();
    return host.expand(view.text.value_or(barcode.text()), MemoTextOptions{});
}

} // namespace

std::optional<BarcodeSpec> barcodeSpec(const Barcode &barcode)
{
    const bool twoDimensional = barcode.kind() == ObjectKind::Barcode2D;
    const BarcodeType *type = twoDimensional ? typeNamed(codeTypes2D, barcode.barType())
                                             : typeNamed(barcodeTypes, barcode.barType());
    if (!type)
        return std::nullopt;
    BarcodeSpec spec;
    spec.symbology = type->symbology;
    spec.showText = barcode.showText();
    spec.checkDigit = type->checkDigitOption && barcode.calcCheckSum();
    spec.gs1 = type->gs1;
    spec.rotation = barcode.rotation();
    spec.fit = twoDimensional       ? BarcodeSpec::Fit::Square
               : barcode.autoSize() ? BarcodeSpec::Fit::ModuleWidth
                                    : BarcodeSpec::Fit::Stretch;
    spec.moduleMm = units::pixelsToMillimetres(barcode.zoom());
    spec.fontFamily = barcode.font().name;
    return spec;
}

QList<PageItem> barcodeItems(const Barcode &barcode, const ViewObject &view, const QRectF &boxMm,
                             BuildHost &host)
{
    // A type the engine does not draw is among the template's warnings already.
    const std::optional<BarcodeSpec> spec = barcodeSpec(barcode);
    if (!spec)
        return {};
    const QString value = naming(barcode.name(), [&] { return barcodeValue(barcode, view, host); });
    // A row without a code (an article with no EAN) prints none; that is the data, not a fault.
    if (value.isEmpty())
        return {};
    BarcodeDrawing drawing = drawBarcode(*spec, value, boxMm);
    if (!drawing.error.isEmpty()) {
        host.warn(
            u"%1 (%2): not printed: %3"_s.arg(barcode.name(), barcode.className(), drawing.error));
        return {};
    }
    if (view.fill.isValid())
        drawing.items.prepend(
            ShapeItem{boxMm, ShapeKind::Rectangle, 0, Stroke{0, Qt::black, Qt::NoPen}, view.fill});
    return drawing.items;
}

} // namespace report
