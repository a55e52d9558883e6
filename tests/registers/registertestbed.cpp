/*
 * Sets up the schema and the data module object for register tests, with helpers to refill a
 * table, show a window active, collect message box texts and read a grid column.
 */
#include "registertestbed.h"

#include "dbgrid.h"
#include "schema.h"

RegisterTestBed::RegisterTestBed()
{
    // The schema is migrated through the admin connection before the Tdm is built.
    Schema::migrate(m_db.admin());
    m_dm = std::make_unique<Tdm>(m_db.params());
    dm = m_dm.get();
}

RegisterTestBed::~RegisterTestBed()
{
    // Cleared so nothing keeps the pointer once the owned object is gone.
    dm = nullptr;
}

void RegisterTestBed::reset(Dataset *dataset, const QByteArray &table,
                            const QList<QByteArray> &inserts)
{
    m_db.exec("TRUNCATE TABLE " + table);
    for (const QByteArray &insert : inserts)
        m_db.exec(insert);
    // Closing makes the next open read the new rows.
    dataset->close();
}

bool RegisterTestBed::showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList messagesOf(QWidget *window, const std::function<void()> &action)
{
    QStringList texts;
    {
        MessageBoxCatcher boxes;
        action();
        texts = boxes.texts();
    }
    // Offscreen, no window becomes active by itself when a box closes.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        texts << QStringLiteral("(the window did not become active again)");
    return texts;
}

QStringList gridTexts(const DbGrid *grid, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}
