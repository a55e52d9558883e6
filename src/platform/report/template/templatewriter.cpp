/*
 * Turns a template tree back into .fr3 text and, optionally, into a file. writeTemplate builds the
 * XML declaration, then appendElement walks the tree recursively, passing every attribute value
 * through appendEscaped. The text is encoded to UTF-8 once, at the end. writeTemplateFile writes
 * through QSaveFile and commitWhole, so a failed write leaves an existing file in place.
 */
#include "templatewriter.h"

#include "templatereader.h"
#include "wholefile.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace report {

namespace {

bool isXmlCharacter(char32_t c)
{
    // These are the XML 1.0 character ranges: surrogates (D800–DFFF), FFFE and FFFF fall outside
    // them.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void appendEscaped(QString &out, const QString &value)
{
    // The loop walks UTF-16 units, which is why surrogate pairs are handled separately below.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'"':
            out += u"&#34;"_s;
            continue;
        case u'&':
            out += u"&#38;"_s;
            continue;
        case u'<':
            out += u"&#60;"_s;
            continue;
        case u'>':
            out += u"&#62;"_s;
            continue;
        case u'\r':
            out += u"&#13;"_s;
            continue;
        case u'\n':
            out += u"&#10;"_s;
            continue;
        // A raw tab would become a space under attribute normalisation; the reference keeps it.
        case u'\t':
            out += u"&#9;"_s;
            continue;
        default:
            break;
        }
        // A valid pair such as D83D DE00 is copied whole, and i skips past the low half.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
            continue;
        }
        // A character XML cannot hold (a control character, a lone surrogate) would make
        // the file unreadable; it is left out.
        if (!c.isSurrogate() && isXmlCharacter(c.unicode()))
            out += c;
    }
}

void appendElement(QString &out, const Element &element, int depth)
{
    // Depth 2 gives four spaces.
    const QString indent(depth * 2, u' ');
    out += indent + u'<' + element.tag();
    for (const Attribute &attribute : element.attributes()) {
        out += u' ' + attribute.name + u"=\""_s;
        appendEscaped(out, attribute.value);
        out += u'"';
    }
    // The reader keeps no character data, so an element holds only attributes and children, and a
    // childless one closes itself.
    if (element.children().empty()) {
        out += u"/>\n"_s;
        return;
    }
    out += u">\n"_s;
    for (const Element &child : element.children())
        appendElement(out, child, depth + 1);
    out += indent + u"</"_s + element.tag() + u">\n"_s;
}

} // namespace

QByteArray writeTemplate(const ReportTemplate &report)
{
    QString out = u"<?xml version=\"1.0\" encoding=\"utf-8\""_s;
    if (!report.standalone().isEmpty()) {
        out += u" standalone=\""_s;
        appendEscaped(out, report.standalone());
        out += u'"';
    }
    out += u"?>\n"_s;
    appendElement(out, report.root(), 0);
    return out.toUtf8();
}

void writeTemplateFile(const ReportTemplate &report, const QString &path)
{
    QSaveFile file(path);
    // The checks short-circuit, so a failed open or write never commits, and an uncommitted
    // QSaveFile leaves the existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(writeTemplate(report)) < 0 ||
        !commitWhole(file))
        throw TemplateError(0, u"cannot write %1: %2"_s.arg(path, file.errorString()));
}

} // namespace report
