/*
 * Checks that a client register keeps its pending row when the private database server is killed,
 * and stores it on the next "Salvar". initTestCase starts a LocalServer in a temporary folder
 * using settings from an empty file, builds the data module on it, has the server restarted when
 * that connection is lost, and publishes the module through the global dm. cleanupTestCase undoes
 * these steps in reverse order.
 */
#include "dbedit.h"
#include "frmcadcliente.h"
#include "localserver.h"
#include "settings.h"
#include "tdm.h"
#include "windowwatcher.h"

#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

// A register's "Salvar" while the private server has gone away, through the real window:
// the data module's connection has the server started again, as the application wires it.
class TestServerLost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void secondSaveStoresThePendingRow();

private:
    QString storedNames();

    QTemporaryDir m_home;
    // Both are optional so they can be built inside initTestCase and destroyed in a fixed order.
    std::optional<LocalServer> m_server;
    std::optional<Tdm> m_dm;
};

void TestServerLost::initTestCase()
{
    QVERIFY(m_home.isValid());
    QSettings empty(m_home.filePath(u"empty.conf"_s), QSettings::IniFormat);
    m_server.emplace(m_home.filePath(u"Ordivane"_s));
    try {
        m_dm.emplace(m_server->start(DatabaseSettings::load(empty)));
    } catch (const LocalServerError &error) {
        // The folder goes with the test: its log is the only account of what the server said.
        QFile log(m_server->logFilePath());
        if (log.open(QIODevice::ReadOnly))
            qWarning().noquote() << log.readAll();
        QFAIL(error.what());
    }
    // Must be wired before the kill, or the lost connection would not restart the server.
    m_server->restartWhenLost(m_dm->conexao);
    dm = &*m_dm;
}

void TestServerLost::cleanupTestCase()
{
    // The global is cleared before the module it points to is destroyed.
    dm = nullptr;
    m_dm.reset();
    if (m_server)
        QVERIFY(m_server->stopIfLastCopy());
}

QString TestServerLost::storedNames()
{
    const auto names = m_dm->conexao.query("SELECT GROUP_CONCAT(clinome) FROM cliente");
    return QString::fromUtf8(names->value(0, 0).view().toByteArray());
}

void TestServerLost::secondSaveStoresThePendingRow()
{
    Tfrmcadcliente screen;
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::mouseClick(screen.btnovo, Qt::LeftButton);
    QTest::keyClicks(screen.ednomecliente, u"pendente"_s);

    const qint64 crashed = m_server->serverPid();
    QVERIFY(m_server->isServerProcess(crashed));
    ::kill(pid_t(crashed), SIGKILL);
    // kill with signal 0 only probes the process; it fails once the process is gone. The wait
    // allows up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(crashed), 0) != 0, 60000);

    {
        MessageBoxCatcher boxes;
        QTest::mouseClick(screen.btsalvar, Qt::LeftButton);
        // The first save must show exactly one critical message box.
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    }
    // The row must still be pending as an insert, ready for a second save.
    QCOMPARE(dm->qClientes->state(), Dataset::State::Insert);
    QVERIFY(screen.btsalvar->isEnabled());
    QVERIFY(m_server->isRunning());

    MessageBoxCatcher boxes;
    QTest::mouseClick(screen.btsalvar, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{u"Dados inseridos com sucesso!"_s});
    // Typed as "pendente", the name is stored in capitals.
    QCOMPARE(storedNames(), u"PENDENTE"_s);
}

QTEST_MAIN(TestServerLost)
#include "tst_serverlost.moc"
