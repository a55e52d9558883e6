#pragma once

#include "screentestbed.h"

#include <QColor>
#include <QStringList>
#include <QTime>

class DbGrid;
class Tfrmcadpda;

// The rows the action plan tests start from, and ways to read what the screen shows.
//
// Technicians 1 ANA, 2 RUI, 3 EVA. Tasks: 1 ANA "ABERTA" (activities 1 closed, 2 open),
// 2 RUI "ENCERRADA" (none), 3 ANA "CANCELADA" (4 closed, 5 cancelled), 4 RUI "SEM ATIVIDADE"
// (none). Activity 3 is unattached, added on this workstation.
namespace PlansFixture {

void reset(ScreenTestBed &bed);
// One column of a table, ordered by its key and joined by "|" ("" when no row).
QString stored(ScreenTestBed &bed, const QByteArray &column, const QByteArray &table,
               const QByteArray &where = "true");
// The first column of a grid (the keys), top to bottom, joined by "|".
QString keys(const DbGrid *grid);
// Makes `row` of the grid the current row, as a click would.
void selectRow(DbGrid *grid, int row);
// The grid's row whose key is `key`; -1 when none is listed.
int rowOfKey(const DbGrid *grid, int key);
// The colour the grid paints a row with, read from its pixels away from the text.
QColor rowColour(DbGrid *grid, int row);

// The clock around an action: a time of day the action stored lies between the reading
// taken when this is made and the one taken when it is asked.
class ActionClock {
public:
    ActionClock();
    // Whether `stored` ("HH:mm:ss", as the table gives it) was read during the action.
    bool covers(const QString &stored) const;

private:
    QTime m_before;
};

} // namespace PlansFixture
