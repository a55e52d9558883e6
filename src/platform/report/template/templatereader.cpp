#include "templatereader.h"

#include "encodingrepair_p.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <functional>

using namespace Qt::StringLiterals;

namespace report {

namespace {

const QString notATemplate = u"not a readable template"_s;

// No real template nests deeper than report, page, band, object and a few containers; the
// limit keeps a hostile file from exhausting the stack of whoever walks the tree.
constexpr int maximumDepth = 64;

// Numeric properties whose ',' decimals are rewritten with '.' (the form this engine writes);
// every other value, a caption or a text such as "1,5", is kept exactly as read.
bool isNumericProperty(QStringView name)
{
    static const QStringView names[] = {u"Left",
                                        u"Top",
                                        u"Width",
                                        u"Height",
                                        u"PaperWidth",
                                        u"PaperHeight",
                                        u"LeftMargin",
                                        u"RightMargin",
                                        u"TopMargin",
                                        u"BottomMargin",
                                        u"ColumnWidth",
                                        u"ColumnGap",
                                        u"GapX",
                                        u"GapY",
                                        u"LineSpacing",
                                        u"CharSpacing",
                                        u"ParagraphGap",
                                        u"Curve",
                                        u"ClientWidth",
                                        u"ClientHeight",
                                        u"Date",
                                        u"Time",
                                        u"ArrowLength",
                                        u"ArrowWidth",
                                        u"PreviewOptions.Zoom",
                                        u"ReportOptions.CreateDate",
                                        u"ReportOptions.LastChange",
                                        u"Frame.ShadowWidth"};
    return std::ranges::find(names, name) != std::end(names) ||
           (name.startsWith(u"Frame.") && name.endsWith(u".Width"));
}

QString normalisedValue(QStringView name, const QString &value)
{
    static const QRegularExpression commaDecimal(u"^-?\\d+,\\d+$"_s);
    if (isNumericProperty(name) && commaDecimal.match(value).hasMatch())
        return QString(value).replace(u',', u'.');
    return value;
}

int lineOf(const QByteArray &bytes, qsizetype offset)
{
    return 1 + int(QByteArrayView(bytes).first(offset).count('\n'));
}

// The text of the file, or TemplateError for what is plainly no XML template.
QString documentText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                  : QStringDecoder::Utf16BE);
        return decode(QByteArrayView(bytes).sliced(2));
    }
    QByteArrayView content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    qsizetype first = 0;
    while (first < content.size() && std::isspace(static_cast<unsigned char>(content[first])))
        ++first;
    // XML starts with '<'; INI text, a gzip stream (1F 8B) or an encrypted template does not.
    if (first == content.size() || content[first] != '<')
        throw TemplateError(lineOf(content.toByteArray(), first), notATemplate);
    return QString::fromUtf8(repairUtf8(content.toByteArray()));
}

QString standaloneOf(const QString &text)
{
    static const QRegularExpression declaration(
        u"^\\s*<\\?xml[^>]*\\sstandalone\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    const QRegularExpressionMatch match = declaration.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

Element elementFrom(const QXmlStreamReader &xml)
{
    Element element(xml.name().toString());
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QString name = attribute.qualifiedName().toString();
        element.set(name, normalisedValue(name, attribute.value().toString()));
    }
    return element;
}

// The root element of the document and everything in it; TemplateError for XML errors, a DTD,
// a root `acceptsRoot` refuses and nesting past the limit.
Element readElements(QXmlStreamReader &xml, const std::function<bool(QStringView)> &acceptsRoot)
{
    xml.setNamespaceProcessing(false);
    const auto line = [&xml] {
        return static_cast<int>(xml.lineNumber());
    };

    std::optional<Element> root;
    QList<Element *> open; // the elements being read, innermost last
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Templates never carry one; refusing it keeps entity declarations out.
            throw TemplateError(line(), notATemplate);
        case QXmlStreamReader::StartElement:
            if (!root) {
                if (!acceptsRoot(xml.name()))
                    throw TemplateError(line(), notATemplate);
                root = elementFrom(xml);
                open.append(&*root);
                break;
            }
            if (open.size() >= maximumDepth)
                throw TemplateError(line(), u"elements nested too deeply"_s);
            open.append(&open.last()->appendChild(elementFrom(xml)));
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            // The root is complete; whatever follows is not part of the document.
            if (open.isEmpty())
                return std::move(*root);
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        throw TemplateError(line(), xml.errorString());
    throw TemplateError(line(), notATemplate);
}

} // namespace

TemplateError::TemplateError(int line, const QString &reason)
    : std::runtime_error((line > 0 ? u"line %1: %2"_s.arg(line).arg(reason) : reason).toStdString())
    , m_line(line)
    , m_reason(reason)
{
}

ReportTemplate readTemplate(const QByteArray &bytes)
{
    const QString text = documentText(bytes);
    QXmlStreamReader xml(text);
    const auto isTemplateRoot = [](QStringView tag) {
        return tag == u"TfrxReport" || tag == u"inherited";
    };
    ReportTemplate report(readElements(xml, isTemplateRoot));
    report.setStandalone(standaloneOf(text));
    return report;
}

std::optional<Element> readNestedDocument(const QString &text)
{
    if (text.size() > maxNestedDocumentLength)
        return std::nullopt;
    QXmlStreamReader xml(text);
    try {
        return readElements(xml, [](QStringView) { return true; });
    } catch (const TemplateError &) {
        return std::nullopt;
    }
}

ReportTemplate readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(0, u"cannot open %1: %2"_s.arg(path, file.errorString()));
    return readTemplate(file.readAll());
}

} // namespace report
