/*
 * Paints a grid row from a table of status words and background colours. The request and activity
 * tables share the named colours, so one status looks the same in both lists.
 */
#include "statuscolours.h"

#include "dbgrid.h"

using namespace Qt::StringLiterals;

namespace {

const QColor verde(0x00, 0x80, 0x00);
const QColor azul(0x00, 0x70, 0xA6);
const QColor textoStatus(0xFF, 0xFF, 0xFF);

} // namespace

StatusColours::StatusColours(std::vector<Colour> colours)
    : m_colours(std::move(colours))
{
}

void StatusColours::paint(const QString &status, CellColors &colors) const
{
    // The table is scanned in order and the first exact match wins. When no word matches, `colors`
    // is left untouched.
    for (const Colour &colour : m_colours) {
        if (colour.status == status) {
            colors.background = colour.background;
            colors.text = textoStatus;
            return;
        }
    }
}

const StatusColours &coresStatus()
{
    // Built on its first call and kept for the rest of the run.
    static const StatusColours cores{{
        {u"ABERTA"_s, verde},
        {u"ENCERRADA"_s, azul},
        {u"CANCELADA"_s, QColor(0x80, 0x00, 0x00)},
        {u"EM ATENDIMENTO"_s, QColor(0xFF, 0xFF, 0x00)},
    }};
    return cores;
}

const StatusColours &coresAtividade()
{
    static const StatusColours cores{{{u"ABERTA"_s, verde}, {u"ENCERRADA"_s, azul}}};
    return cores;
}
