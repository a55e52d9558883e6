/*
 * Paints a grid cell by its status word, from a list of status colours.
 */
#include "statuscolours.h"

#include "dbgrid.h"

StatusColours::StatusColours(std::vector<Colour> colours)
    : m_colours(std::move(colours))
{
}

void StatusColours::paint(const QString &status, CellColors &colors) const
{
    // First match wins, with white text; an unknown status leaves the cell untouched.
    for (const Colour &colour : m_colours) {
        if (colour.status == status) {
            colors.background = colour.background;
            colors.text = Qt::white;
            return;
        }
    }
}
