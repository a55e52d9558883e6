/*
 * Converts between the text a masked edit shows and a field's value, in both directions.
 * fromDisplayed first reduces the displayed text to its stored characters with storedText; for
 * date and time fields it then reads the mask's groups as numbers and builds a QDate, QDateTime or
 * QTime, falling back to the stored text when that fails. toDisplayed zero-pads date and time
 * parts into the groups with fillGroups, and every other value goes through fillText, which lays
 * characters into the input positions and shows blanks for the rest.
 */
#include "maskedvalue.h"

#include <QTime>

namespace {

// Date-time fields share the date path: they are read and shown by their day, month and year
// groups only.
bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

// The groups as numbers; false when a group is empty or not a number.
bool numbersOf(const QStringList &groups, qsizetype needed, std::vector<int> &numbers)
{
    // Fewer groups than needed fails at once; more are allowed, but every group, not only the
    // first `needed`, must parse as a number.
    if (groups.size() < needed)
        return false;
    for (const QString &group : groups) {
        bool ok = false;
        // Appends, so the caller passes an empty vector; an empty group fails toInt.
        numbers.push_back(group.toInt(&ok));
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Puts the year in the hundred years starting at base. With currentYear 2030, base is 1980 and the
// century start 1900: year 85 gives 1985, while year 75 gives 1975, below base, so 2075.
int MaskedValue::expandTwoDigitYear(int year, int currentYear)
{
    constexpr int window = 50;
    const int base = currentYear - window;
    int expanded = base / 100 * 100 + year;
    if (expanded < base)
        expanded += 100;
    return expanded;
}

QString MaskedValue::storedText(const EditMask &mask, const QString &displayed)
{
    QString text;
    bool anyInput = false;
    const auto &positions = mask.positions();
    for (size_t i = 0; i < positions.size(); ++i) {
        // Positions beyond the end of the displayed text count as blank.
        const QChar c = qsizetype(i) < displayed.size() ? displayed.at(qsizetype(i)) : mask.blank();
        if (!positions[i].input) {
            if (mask.keepsLiterals())
                text += positions[i].character;
        } else if (c != mask.blank() && !c.isSpace()) {
            text += c;
            anyInput = true;
        }
    }
    // No input character means no value, even when literals were kept, so a mask left all blank
    // reads as null.
    return anyInput ? text : QString();
}

QVariant MaskedValue::fromDisplayed(const EditMask &mask, FieldType type, const QString &displayed,
                                    int currentYear)
{
    const QString stored = storedText(mask, displayed);
    if (stored.isEmpty())
        return {};
    // Text fields keep the stored characters as they are.
    if (!isDateType(type) && type != FieldType::Time)
        return stored;

    // Groups come from the displayed text, not the stored one.
    const QStringList groups = mask.groups(displayed);
    std::vector<int> numbers;
    if (isDateType(type)) {
        if (!numbersOf(groups, 3, numbers))
            return stored;
        // A year group of one or two characters is expanded ("07" becomes a full year); a longer
        // one is taken as written.
        const int year =
            groups.at(2).size() <= 2 ? expandTwoDigitYear(numbers[2], currentYear) : numbers[2];
        // QDate takes year, month, day; the groups hold day, month, year.
        const QDate date(year, numbers[1], numbers[0]);
        if (!date.isValid())
            return stored;
        return type == FieldType::Date ? QVariant(date) : QVariant(QDateTime(date, QTime(0, 0)));
    }
    if (!numbersOf(groups, 2, numbers))
        return stored;
    // The seconds group is optional and counts as zero when the mask has only two groups.
    const QTime time(numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0);
    return time.isValid() ? QVariant(time) : QVariant(stored);
}

// Each number is cut to its group's last digits and zero-padded: year 2025 in a two-character
// group gives "25", day 5 gives "05". Numbers beyond the mask's groups are dropped, such as the
// seconds of a time whose mask has two groups.
QString MaskedValue::fillGroups(const EditMask &mask, const std::vector<int> &numbers)
{
    const std::vector<int> lengths = mask.groupLengths();
    QString text;
    for (size_t g = 0; g < lengths.size() && g < numbers.size(); ++g) {
        int modulus = 1;
        for (int d = 0; d < lengths[g]; ++d)
            modulus *= 10;
        text += QStringLiteral("%1").arg(numbers[g] % modulus, lengths[g], 10, QChar(u'0'));
    }
    return fillText(mask, text);
}

QString MaskedValue::fillText(const EditMask &mask, const QString &text)
{
    const auto &positions = mask.positions();
    // Stored text may carry the literals: they are dropped where they stand.
    QString chars;
    // Characters beyond the last input position are dropped, because the loop ends with the
    // positions.
    qsizetype from = 0;
    for (const EditMask::Position &position : positions) {
        if (from >= text.size())
            break;
        // A text character at a literal position that differs from the literal is kept for the
        // next input position.
        if (position.input)
            chars += text.at(from++);
        else if (text.at(from) == position.character)
            ++from;
    }
    const auto inputCount = std::count_if(positions.begin(), positions.end(),
                                          [](const EditMask::Position &p) { return p.input; });
    // Pads in front, so short text ends up in the last input positions: five inputs and "42" give
    // three blanks, then "42".
    if (mask.fillsFromLeft() && chars.size() < inputCount)
        chars.prepend(QString(inputCount - chars.size(), mask.blank()));

    QString displayed;
    qsizetype next = 0;
    for (const EditMask::Position &position : positions) {
        if (!position.input)
            displayed += position.character;
        else
            displayed += next < chars.size() ? chars.at(next++) : mask.blank();
    }
    return displayed;
}

QString MaskedValue::toDisplayed(const EditMask &mask, FieldType type, const QVariant &value)
{
    // A null value shows every literal with blanks in all input positions.
    if (value.isNull())
        return fillText(mask, {});
    if (isDateType(type)) {
        // Date fields accept a QDateTime value too and show only its date.
        const QDate date =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return fillGroups(mask, {date.day(), date.month(), date.year()});
    }
    if (type == FieldType::Time) {
        const QTime time = value.toTime();
        return fillGroups(mask, {time.hour(), time.minute(), time.second()});
    }
    return fillText(mask, value.toString());
}
