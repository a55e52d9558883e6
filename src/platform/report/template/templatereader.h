#pragma once

#include "reporttemplate.h"

#include <QByteArray>

#include <optional>
#include <stdexcept>

namespace report {

// Why a template could not be read or used, and where: the line of the file (1 for the
// first), or 0 when no line applies (the file could not be opened; a structure of the read
// template, such as a chain of child bands, loops). what() says both.
class TemplateError : public std::runtime_error {
public:
    TemplateError(int line, const QString &reason);
    int line() const { return m_line; }
    const QString &reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

// Reads a .fr3 template. Tolerates what real files contain: property values in Windows-1252
// inside a UTF-8 file, ',' as well as '.' decimals (numbers of known numeric properties are
// kept with '.'), and anything written after the root element's end (designer settings
// appended by mistake). Unknown elements and attributes are kept in the tree, in order.
// Throws TemplateError for XML errors and for files that are no template at all ("not a
// readable template": INI text, a compressed or encrypted stream, another XML document).
ReportTemplate readTemplate(const QByteArray &bytes);
ReportTemplate readTemplateFile(const QString &path);

// An XML document a template keeps in an attribute (a cross-tab's cell settings): its root
// element with everything in it, read as a template is, with the same nesting limit. None
// when it is no well-formed XML or longer than any real one.
std::optional<Element> readNestedDocument(const QString &text);
constexpr qsizetype maxNestedDocumentLength = 1024 * 1024;

} // namespace report
