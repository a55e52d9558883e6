#pragma once

#include "connection.h"
#include "dataset.h"
#include "testdatabase.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

// The tables and datasets the widget tests bind to: `contact` with fields of every kind
// the application declares (masked date, time and telephone, integer, upper-case text, a
// lookup key) and `grp`, the lookup's list.
class WidgetFixture {
public:
    WidgetFixture();

    // Drops and re-creates both tables with `contactRows` rows in `contact`.
    void reset(int contactRows = 3);
    std::unique_ptr<Dataset> contacts();
    std::unique_ptr<Dataset> groups();
    QString scalar(const QByteArray &sql) { return m_db.scalar(sql); }
    void exec(const QByteArray &sql) { m_db.exec(sql); }

    // Answers the next modal message box with `button` and keeps its text.
    void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

private:
    TestDatabase m_db;
    Connection m_connection;
};

// Shows `window` and makes it active, so that setFocus() works under the offscreen platform.
inline void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}
