#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

// An edit mask in the notation pattern;keep-literals;blank, e.g. "!99/99/00;1;_".
//
// In the pattern "0" is a required digit, "9" an optional digit, "#" an optional digit or
// sign, "L"/"l" a required/optional letter, "A"/"a" a required/optional letter or digit,
// "C"/"c" a required/optional character, ">" and "<" turn the following letters upper or
// lower case ("<>" ends that), "!" makes optional positions fill from the left and "\"
// takes the next character literally; every other character is a literal. Keep-literals
// 1 stores the literals with the value, 0 stores the entered characters alone; the blank
// character shows an empty position. Without the two trailing sections literals are kept
// and "_" is the blank.
class EditMask {
public:
    // One position of the displayed text.
    struct Position {
        bool input = false; // false: a literal
        QChar character;    // the pattern character for input, else the literal
    };

    EditMask() = default;
    explicit EditMask(const QString &notation);

    bool isEmpty() const { return m_positions.empty(); }
    const std::vector<Position> &positions() const { return m_positions; }
    bool keepsLiterals() const { return m_keepLiterals; }
    bool fillsFromLeft() const { return m_fillFromLeft; }
    QChar blank() const { return m_blank; }

    // The same mask in QLineEdit::setInputMask() notation, whose "9" and "0" mean the
    // opposite of ours; empty for an empty mask.
    QString qtInputMask() const;

    // The displayed text's input positions, grouped between literals: "1_/02/24" gives
    // "1", "02", "24". Positions beyond the text count as blank.
    QStringList groups(const QString &displayed) const;
    // The number of input positions of each group.
    std::vector<int> groupLengths() const;

private:
    std::vector<Position> m_positions;
    // Qt's case marks (">", "<", "!"), each placed before the position of the given index.
    std::vector<std::pair<size_t, QChar>> m_caseMarks;
    bool m_keepLiterals = true;
    bool m_fillFromLeft = false;
    QChar m_blank = u'_';
};
