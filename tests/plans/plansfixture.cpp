/*
 * Seeds the technician, task and activity tables with a fixed set of rows before each action plan
 * test, and turns database columns and grid contents into short strings that tests can compare.
 * reset refills each table through the bed, ties the unattached activity to the current
 * workstation, empties the history and restores the queries' SQL. stored, keys and rowOfKey read
 * values back, and selectRow and rowColour act on a grid's rows. ActionClock brackets an action
 * with two whole-second readings of the clock, so a stored time can be checked against them.
 */
#include "plansfixture.h"

#include "dbgrid.h"
#include "tdm.h"
#include "workstation.h"

#include <QImage>

namespace PlansFixture {

void reset(ScreenTestBed &bed)
{
    bed.reset(dm->qTecnico, "tecnico",
              {"INSERT INTO tecnico (idtecnico, nome, setor, status, dtcadastro) VALUES "
               "(1, 'ANA', 'SUPORTE', 'ATIVO', '2024-01-02'), "
               "(2, 'RUI', 'SUPORTE', 'ATIVO', '2024-01-02'), "
               "(3, 'EVA', 'FINANCEIRO', 'ATIVO', '2024-01-02')"});
    bed.reset(dm->qPda, "pda",
              {"INSERT INTO pda (idpda, idtecnico, descricaopda, status, dtcadastro, dtinicial, "
               "hrinicial) VALUES "
               "(1, 1, 'TAREFA UM', 'ABERTA', '2024-01-02', '2024-01-02', '08:00:00'), "
               "(2, 2, 'TAREFA DOIS', 'ENCERRADA', '2024-01-05', '2024-01-05', '08:00:00'), "
               "(3, 1, 'TAREFA TRES', 'CANCELADA', '2024-01-10', '2024-01-10', '08:00:00'), "
               "(4, 2, 'TAREFA QUATRO', 'SEM ATIVIDADE', '2024-01-11', '2024-01-11', "
               "'08:00:00')"});
    // Activity 3 has idpda 0, so it belongs to no task. Its pending row carries the host and
    // account of Workstation::current(), quoted by the admin connection, so it counts as added on
    // this workstation.
    bed.reset(dm->qPdaItens, "pdaitens",
              {"INSERT INTO pdaitens (idpdaitens, idpda, descricao, status, dtinicial, "
               "hrinicial) VALUES "
               "(1, 1, 'A1', 'ENCERRADA', '2024-01-02', '08:10:00'), "
               "(2, 1, 'A2', 'ABERTA', '2024-01-02', '08:20:00'), "
               "(3, 0, 'SOLTA', 'NENHUM', '2024-01-03', '09:00:00'), "
               "(4, 3, 'A4', 'ENCERRADA', '2024-01-10', '08:10:00'), "
               "(5, 3, 'A5', 'CANCELADA', '2024-01-10', '08:20:00')",
               // the unattached activity was added on this workstation, and no other is
               // anyone's
               "DELETE FROM atividadependente",
               "INSERT INTO atividadependente (idpdaitens, estacao, contaso) VALUES (3, " +
                   bed.db().admin().quote(Workstation::current().host) + ", " +
                   bed.db().admin().quote(Workstation::current().account) + ")"});
    // and from an empty history
    bed.db().exec("DELETE FROM historico");
    // Every test starts from the selections the data module defines.
    dm->qPda->setSql(Tdm::sqlPda);
    dm->qPdaItens->setSql(Tdm::sqlPdaItens);
    dm->qTecnico->setSql(Tdm::sqlTecnico);
}

QString stored(ScreenTestBed &bed, const QByteArray &column, const QByteArray &table,
               const QByteArray &where)
{
    // The key sets the order of the joined values. Any table other than pda or pdaitens is ordered
    // by idtecnico.
    const QByteArray key = table == "pda"        ? "idpda"
                           : table == "pdaitens" ? "idpdaitens"
                                                 : "idtecnico";
    // A NULL value shows as the word NULL. No matching row gives "", because group_concat over no
    // rows is NULL. For example, the statuses of tasks 1 and 2 give "ABERTA|ENCERRADA".
    return bed.db().scalar("select ifnull(group_concat(ifnull(" + column + ", 'NULL') order by " +
                           key + " separator '|'), '') from " + table + " where " + where);
}

QString keys(const DbGrid *grid)
{
    // Column 0 is the key column, so for task 3 the activity grid gives "4|5".
    return gridTexts(grid, 0).join(u'|');
}

void selectRow(DbGrid *grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

int rowOfKey(const DbGrid *grid, int key)
{
    // indexOf gives -1 when no row's text equals the number, and the int cast narrows the
    // qsizetype it returns.
    return int(gridTexts(grid, 0).indexOf(QString::number(key)));
}

QColor rowColour(DbGrid *grid, int row)
{
    // The key column's cell, right of its text, where only the background shows.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    const QImage image = grid->viewport()->grab().toImage();
    const QPoint spot(cell.right() - 3, cell.center().y());
    // The spot is in logical pixels; multiplying by the device pixel ratio maps it onto the
    // grabbed image, so (97, 10) becomes (194, 20) at ratio 2.
    return image.pixelColor(spot * image.devicePixelRatio());
}

namespace {

// Now, to the second, as the screens store it.
QTime wholeSecondsNow()
{
    const QTime now = QTime::currentTime();
    // Dropping the milliseconds lets a stored HH:mm:ss value equal a reading taken in the same
    // second, so 10:15:07.900 becomes 10:15:07.
    return QTime(now.hour(), now.minute(), now.second());
}

} // namespace

// The first reading is taken here, so the clock is made just before the action.
ActionClock::ActionClock()
    : m_before(wholeSecondsNow())
{
}

bool ActionClock::covers(const QString &stored) const
{
    // The second reading is taken on each call, so covers is asked right after the action.
    const QTime after = wholeSecondsNow();
    const QTime time = QTime::fromString(stored, u"HH:mm:ss");
    // The text "NULL", which stored gives for a missing value, does not parse and is never
    // covered.
    if (!time.isValid())
        return false;
    // With readings 10:00:05 and 10:00:06, only 10:00:05 and 10:00:06 are accepted.
    if (m_before <= after)
        return m_before <= time && time <= after;
    // A second reading earlier than the first means midnight fell between them; readings 23:59:59
    // and 00:00:01 accept 23:59:59, 00:00:00 and 00:00:01.
    return time >= m_before || time <= after; // across midnight
}

} // namespace PlansFixture
