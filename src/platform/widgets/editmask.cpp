/*
 * Parses the mask notation into positions, case marks and options, then turns them into a
 * QLineEdit input mask or reads the input groups out of displayed text. The two trailing sections
 * are split off only when there are at least three sections.
 */
#include "editmask.h"

namespace {

// Our input characters and, at the same index, Qt's equivalents.
constexpr QStringView ourInputs = u"09#LlAaCc";
// Paired by index: our "0" maps to Qt's "9", our "9" to "0", "L" to "A", and so on.
constexpr QStringView qtInputs = u"90#AaNnXx";

QChar qtInputCharacter(QChar c)
{
    const qsizetype index = ourInputs.indexOf(c);
    // A character outside our set answers a null QChar, which marks it as a literal.
    return index < 0 ? QChar() : qtInputs.at(index);
}

bool isQtSpecial(QChar c)
{
    // Qt mask metacharacters; a literal equal to one of them needs a backslash.
    return QStringView(u"AaNnXx90Dd#HhBb<>!{}[]\\;").contains(c);
}

} // namespace

EditMask::EditMask(const QString &notation)
{
    QString pattern = notation;
    const QStringList sections = notation.split(u';');
    if (sections.size() >= 3) {
        const QString &blank = sections.last();
        const QString &keep = sections.at(sections.size() - 2);
        // Rejoins every section before the last two, so "a;b;1;_" gives the pattern "a;b".
        pattern = sections.mid(0, sections.size() - 2).join(u';');
        m_keepLiterals = keep.trimmed() != u"0";
        if (!blank.isEmpty())
            m_blank = blank.at(0);
    }
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            // A backslash at the end of the pattern adds nothing.
            if (++i < pattern.size())
                m_positions.push_back({false, pattern.at(i)});
        } else if (c == u'!') {
            m_fillFromLeft = true;
        } else if (c == u'<' && i + 1 < pattern.size() && pattern.at(i + 1) == u'>') {
            // "<>" becomes Qt's "!", which ends case conversion, and is placed before the next
            // position.
            m_caseMarks.emplace_back(m_positions.size(), u'!');
            ++i;
        } else if (c == u'>' || c == u'<') {
            m_caseMarks.emplace_back(m_positions.size(), c);
        } else {
            m_positions.push_back({!qtInputCharacter(c).isNull(), c});
        }
    }
}

QString EditMask::qtInputMask() const
{
    if (m_positions.empty())
        return {};
    QString mask;
    auto marks = m_caseMarks.begin();
    for (size_t i = 0; i < m_positions.size(); ++i) {
        // Emits, in recorded order, each case mark placed before position i.
        for (; marks != m_caseMarks.end() && marks->first == i; ++marks)
            mask += marks->second;
        const Position &position = m_positions[i];
        if (position.input) {
            mask += qtInputCharacter(position.character);
        } else {
            if (isQtSpecial(position.character))
                mask += u'\\';
            mask += position.character;
        }
    }
    // "!99/99/00;1;_" gives "00/00/99;_".
    return mask + u';' + m_blank;
}

QStringList EditMask::groups(const QString &displayed) const
{
    QStringList result;
    QString group;
    bool inGroup = false;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        if (m_positions[i].input) {
            inGroup = true;
            // Positions past the text count as blank.
            const QChar c = qsizetype(i) < displayed.size() ? displayed.at(qsizetype(i)) : m_blank;
            // Skipping blanks and spaces turns "1_" into "1".
            if (c != m_blank && !c.isSpace())
                group += c;
        } else if (inGroup) {
            result.append(group);
            group.clear();
            inGroup = false;
        }
    }
    if (inGroup)
        result.append(group);
    return result;
}

std::vector<int> EditMask::groupLengths() const
{
    std::vector<int> lengths;
    bool inGroup = false;
    for (const Position &position : m_positions) {
        if (position.input) {
            if (!inGroup)
                lengths.push_back(0);
            ++lengths.back();
        }
        // A literal closes the group, so "99/99/00" gives 2, 2, 2.
        inGroup = position.input;
    }
    return lengths;
}
