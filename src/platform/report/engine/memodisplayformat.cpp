/*
 * Converts a template's stored memo display format into the formatter's DisplayFormat, field by
 * field.
 */
#include "memodisplayformat_p.h"

namespace report {

DisplayFormat displayFormatOf(const MemoDisplayFormat &stored)
{
    DisplayFormat format;
    switch (stored.kind) {
    case MemoDisplayFormat::Kind::Numeric:
        format.kind = DisplayFormat::Kind::Numeric;
        break;
    case MemoDisplayFormat::Kind::DateTime:
        format.kind = DisplayFormat::Kind::DateTime;
        break;
    case MemoDisplayFormat::Kind::Boolean:
        format.kind = DisplayFormat::Kind::Boolean;
        break;
    // Text leaves the kind at DisplayFormat's default.
    case MemoDisplayFormat::Kind::Text:
        break;
    }
    format.formatString = stored.formatString;
    // Only the first character of a stored separator is used, and an empty one gives a null QChar;
    // for example, ", " gives ','.
    format.decimalSeparator =
        stored.decimalSeparator.isEmpty() ? QChar() : stored.decimalSeparator.at(0);
    format.thousandSeparator =
        stored.thousandSeparator.isEmpty() ? QChar() : stored.thousandSeparator.at(0);
    return format;
}

} // namespace report
