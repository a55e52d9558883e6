#include "screentestbed.h"

#include "dbgrid.h"
#include "errortext.h"
#include "messages.h"
#include "schema.h"

ScreenTestBed::ScreenTestBed()
{
    Schema::migrate(m_db.admin());
    m_dm = std::make_unique<Tdm>(m_db.params());
    dm = m_dm.get();
    Messages::setErrorDescriber(
        [this](const std::exception &error) { return describeError(error, m_dm->conexao); });
}

ScreenTestBed::~ScreenTestBed()
{
    Messages::setErrorDescriber({});
    dm = nullptr;
}

void ScreenTestBed::reset(Dataset *dataset, const QByteArray &table,
                          const QList<QByteArray> &inserts)
{
    m_db.exec("TRUNCATE TABLE " + table);
    for (const QByteArray &insert : inserts)
        m_db.exec(insert);
    dataset->close();
}

bool ScreenTestBed::showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void addAdministratorOnlyRows()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("administrator") << QStringLiteral("ADMINISTRADOR") << true;
    QTest::newRow("another letter case") << QStringLiteral("administrador") << false;
    QTest::newRow("support") << QStringLiteral("SUPORTE") << false;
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

namespace {

// The control the user sees focused: inner parts of a control (a combo box's edit) have
// no name of their own, or one of Qt's.
QString focusedControl()
{
    QWidget *widget = QApplication::focusWidget();
    while (widget && (widget->objectName().isEmpty() ||
                      widget->objectName().startsWith(QStringLiteral("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QStringLiteral("(nothing)");
}

} // namespace

QStringList tabChain(QWidget *start, const QString &last)
{
    start->setFocus();
    QStringList chain{focusedControl()};
    // A bound on the presses, so that a chain that never reaches `last` ends the test.
    for (int press = 0; press < 100 && chain.last() != last; ++press) {
        if (!QApplication::focusWidget())
            break;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (const QString name = focusedControl(); name != chain.last())
            chain << name;
    }
    return chain;
}
