#pragma once

#include "tdm.h"
#include "testdatabase.h"
#include "windowwatcher.h"

#include <QAction>
#include <QPointer>
#include <QStringList>
#include <QtTest>
#include <functional>
#include <memory>

class DbGrid;

// What the tests of windows share. ScreenTestBed: the schema on a database of the test's
// own and the data module `dm` on it, as the application has them when a screen opens.
class ScreenTestBed {
public:
    ScreenTestBed();
    ~ScreenTestBed();

    TestDatabase &db() { return m_db; }
    // Empties `table`, runs the inserts and closes `dataset`, dropping any pending row, so
    // that a test starts from these rows alone.
    void reset(Dataset *dataset, const QByteArray &table, const QList<QByteArray> &inserts = {});

    // Shows `window` and makes it active, so that focus moves work under the offscreen
    // platform.
    static bool showActive(QWidget *window);

private:
    TestDatabase m_db;
    std::unique_ptr<Tdm> m_dm;
};

// The rows of a table of session types for a check that administrators alone pass: columns
// "type" (tipousuariologado) and "allowed".
void addAdministratorOnlyRows();

// Runs `action` (a click that may show message boxes), answers every box with OK and makes
// `window` active again; answers the boxes' texts.
QStringList messagesOf(QWidget *window, const std::function<void()> &action);

// The texts a grid shows in one of its columns, top to bottom.
QStringList gridTexts(const DbGrid *grid, int column);

// The controls the focus visits as Tab is pressed, from `start` (focused first) until the
// control named `last` has the focus: their names, a control that keeps the focus over
// several presses (a date edit's sections) named once. The window must be active.
QStringList tabChain(QWidget *start, const QString &last);

// Triggers a menu item and closes the modal screen of type Screen that it shows. Answers
// the screen's caption when it was destroyed once closed, else empty text.
template<typename Screen> QString captionOfModalScreen(QAction *item)
{
    QString caption;
    QPointer<Screen> shown;
    WindowWatcher<Screen> closer([&](Screen *screen) {
        if (!screen->isModal())
            return; // a screen the test opened itself
        shown = screen;
        caption = screen->windowTitle();
        QMetaObject::invokeMethod(
            screen, [screen] { screen->btfecharClick(); }, Qt::QueuedConnection);
    });
    item->trigger();
    return shown.isNull() ? caption : QString();
}
