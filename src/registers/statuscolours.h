#pragma once

#include <QColor>
#include <QString>
#include <vector>

struct CellColors;

// The colours a work screen's grid paints a row with, by the row's status word: the whole
// row in the word's colour with white text, selected or not. A word the table does not hold
// exactly (another letter case, a trailing blank) keeps the grid's own colours.
class StatusColours {
public:
    struct Colour {
        QString status;
        QColor background;
    };

    explicit StatusColours(std::vector<Colour> colours);

    // Sets the colours of a row whose status is `status`.
    void paint(const QString &status, CellColors &colors) const;

private:
    std::vector<Colour> m_colours;
};

// Requests and tasks: "ABERTA" green, "ENCERRADA" blue, "CANCELADA" maroon, "EM ATENDIMENTO"
// yellow.
const StatusColours &coresStatus();
// Activities: "ABERTA" and "ENCERRADA", in the colours of requests and tasks.
const StatusColours &coresAtividade();
