#include "dbgrid.h"
#include "dbmemo.h"
#include "frmcadsolicitacoes.h"
#include "frmhistorico.h"
#include "screentestbed.h"
#include "session.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString alterado = u"Este registro foi alterado por outro usuário depois que você o abriu. "
                         u"Cancele para ver os dados atuais."_s;
const QString excluido = u"Este registro foi excluído por outro usuário."_s;

// Another workstation on the same server: a data module of its own, on a connection of its
// own, where the user BRUNO works. Its writes are recorded in the history as his.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const ConnectionParams &params)
        : m_dm(params)
    {
    }

    // Changes the request `id` as the request screen would, and saves it.
    void change(int id, const std::function<void(Tdm &)> &edit)
    {
        const AsBruno bruno;
        Dataset *requests = m_dm.qSolicitacoes;
        requests->close();
        requests->open();
        QVERIFY(requests->locate(u"idsolicitacao"_s, id));
        requests->edit();
        edit(m_dm);
        requests->post();
    }

    void remove(int id)
    {
        const AsBruno bruno;
        Dataset *requests = m_dm.qSolicitacoes;
        requests->close();
        requests->open();
        QVERIFY(requests->locate(u"idsolicitacao"_s, id));
        requests->remove();
    }

private:
    // The session of this process is the other workstation's while it writes.
    struct AsBruno {
        AsBruno()
            : m_user(usuariologado)
            , m_id(idusuariologado)
        {
            usuariologado = u"BRUNO"_s;
            idusuariologado = 2;
        }
        ~AsBruno()
        {
            usuariologado = m_user;
            idusuariologado = m_id;
        }
        QString m_user;
        int m_id;
    };

    Tdm m_dm;
};

} // namespace

// Two workstations on one server, through the request screen: neither overwrites the other's
// work unseen, and the history tells who did what.
class TestRequestConflicts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anotherWorkstationGotThereFirst_data();
    void anotherWorkstationGotThereFirst();
    void deletingARowAnotherWorkstationChanged();
    void historyOfARequest();

private:
    QStringList messages(const std::function<void()> &action)
    {
        return messagesOf(m_screen, action);
    }
    QString stored(const QByteArray &column)
    {
        return m_bed->db().scalar("SELECT " + column +
                                  " FROM solicitacoes WHERE idsolicitacao = 1");
    }

    std::unique_ptr<ScreenTestBed> m_bed;
    std::unique_ptr<OtherWorkstation> m_other;
    QPointer<Tfrmcadsolicitacoes> m_screen;
};

void TestRequestConflicts::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
    m_other = std::make_unique<OtherWorkstation>(m_bed->db().params());
}

void TestRequestConflicts::init()
{
    usuariologado = u"ANA"_s;
    idusuariologado = 1;
    tipousuariologado = u"ADMINISTRADOR"_s;
    m_bed->db().exec("DELETE FROM historico");
    m_bed->reset(dm->qSolicitacoes, "solicitacoes",
                 {"INSERT INTO solicitacoes (idsolicitacao, status, dtcadastro, solicitacao) "
                  "VALUES (1, 'ABERTA', '2026-03-01', 'IMPRESSORA'), "
                  "(2, 'ABERTA', '2026-03-02', 'REDE')"});
    dm->qSolicitacoes->setSql(Tdm::sqlSolicitacoes);
    m_screen = new Tfrmcadsolicitacoes;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestRequestConflicts::cleanup()
{
    delete m_screen.data();
    usuariologado.clear();
    idusuariologado = 0;
    tipousuariologado.clear();
}

// This workstation edits request 1 (or closes it); the other one writes it first. "Salvar"
// then stores nothing, says why, keeps what the user typed, and "Cancelar" shows the row as
// the server has it.
void TestRequestConflicts::anotherWorkstationGotThereFirst_data()
{
    QTest::addColumn<bool>("closing");       // this workstation closes the request
    QTest::addColumn<QString>("otherWrite"); // edit, close or delete
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("edit against edit") << false << u"edit"_s << u"ABERTA/OUTRA DESCRIÇÃO/-"_s;
    QTest::newRow("edit against closing")
        << false << u"close"_s << u"ENCERRADA/IMPRESSORA/TONER TROCADO"_s;
    QTest::newRow("closing against closing")
        << true << u"close"_s << u"ENCERRADA/IMPRESSORA/TONER TROCADO"_s;
    QTest::newRow("edit against delete") << false << u"delete"_s << QString();
}

void TestRequestConflicts::anotherWorkstationGotThereFirst()
{
    QFETCH(bool, closing);
    QFETCH(QString, otherWrite);
    QFETCH(QString, storedAfter);
    Tfrmcadsolicitacoes &screen = *m_screen;
    if (closing)
        screen.EncerrarSolicitao1->trigger();
    else
        screen.bteditar->click();
    QTest::keyClicks(closing ? screen.eddescricaosolucao : screen.eddescricaosolicitacao,
                     u" minha"_s);
    const QString typed = closing ? screen.eddescricaosolucao->toPlainText()
                                  : screen.eddescricaosolicitacao->toPlainText();

    if (otherWrite == u"delete"_s) {
        m_other->remove(1);
    } else {
        m_other->change(1, [&](Tdm &other) {
            if (otherWrite == u"edit"_s) {
                other.qSolicitacoessolicitacao->setAsString(u"OUTRA DESCRIÇÃO"_s);
            } else {
                other.qSolicitacoessolucao->setAsString(u"TONER TROCADO"_s);
                other.qSolicitacoesstatus->setAsString(u"ENCERRADA"_s);
            }
        });
    }
    const QString before = stored("CONCAT_WS('/', status, solicitacao, IFNULL(solucao, '-'))");
    QCOMPARE(before, storedAfter);

    const QStringList shown = messages([&] { screen.btsalvar->click(); });
    QCOMPARE(shown.size(), 1);
    if (otherWrite == u"delete"_s) {
        QCOMPARE(shown.first(), excluido);
    } else {
        QVERIFY2(shown.first().startsWith(alterado + u"\nÚltima alteração: BRUNO, em "_s),
                 qPrintable(shown.first()));
    }
    // nothing stored over the other workstation's write; the entry is still there to copy
    QCOMPARE(stored("CONCAT_WS('/', status, solicitacao, IFNULL(solucao, '-'))"), storedAfter);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Edit);
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QCOMPARE(closing ? screen.eddescricaosolucao->toPlainText()
                     : screen.eddescricaosolicitacao->toPlainText(),
             typed);
    // saving again does not overwrite either
    QCOMPARE(messages([&] { screen.btsalvar->click(); }).size(), 1);
    QCOMPARE(stored("CONCAT_WS('/', status, solicitacao, IFNULL(solucao, '-'))"), storedAfter);

    screen.btcancelar->click();
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    if (otherWrite == u"delete"_s) {
        QCOMPARE(gridTexts(screen.DBGrid1, 0), QStringList{u"2"_s});
    } else {
        QCOMPARE(dm->qSolicitacoesidsolicitacao->asInteger(), 1);
        QCOMPARE(QStringList(
                     {dm->qSolicitacoesstatus->asString(), dm->qSolicitacoessolicitacao->asString(),
                      dm->qSolicitacoessolucao->isNull() ? u"-"_s
                                                         : dm->qSolicitacoessolucao->asString()})
                     .join(u'/'),
                 storedAfter);
    }
}

// "Excluir" of a row the other workstation changed since it was listed deletes nothing and
// shows the row as it is now.
void TestRequestConflicts::deletingARowAnotherWorkstationChanged()
{
    m_other->change(1, [](Tdm &other) { other.qSolicitacoessolicitacao->setAsString(u"MUDOU"_s); });
    QCOMPARE(messages([&] { m_screen->btexcluir->click(); }).value(0).left(alterado.size()),
             alterado);
    QCOMPARE(stored("solicitacao"), u"MUDOU"_s);
    QCOMPARE(dm->qSolicitacoessolicitacao->asString(), u"MUDOU"_s);
    QCOMPARE(gridTexts(m_screen->DBGrid1, 0), (QStringList{u"1"_s, u"2"_s}));
}

// A request from its opening to its closing, then its history from the grid's menu.
void TestRequestConflicts::historyOfARequest()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"monitor apagado"_s);
    QCOMPARE(messages([&] { screen.btsalvar->click(); }).size(), 1);
    const int id = m_bed->db().scalar("SELECT MAX(idsolicitacao) FROM solicitacoes").toInt();
    const auto selectNewRequest = [&] {
        const int row = int(gridTexts(screen.DBGrid1, 0).indexOf(QString::number(id)));
        screen.DBGrid1->setCurrentIndex(screen.DBGrid1->model()->index(row, 0));
        QCOMPARE(dm->qSolicitacoesidsolicitacao->asInteger(), id);
    };
    selectNewRequest();
    screen.EncerrarSolicitao1->trigger();
    QTest::keyClicks(screen.eddescricaosolucao, u"cabo trocado"_s);
    QCOMPARE(messages([&] { screen.btsalvar->click(); }).size(), 1);
    selectNewRequest();

    QStringList actions;
    QStringList authors;
    QStringList closing;
    WindowWatcher<Tfrmhistorico> reader([&](Tfrmhistorico *window) {
        QVERIFY(window->isModal());
        const DbGrid *grid = window->DBGridHistorico;
        actions = gridTexts(grid, 3);
        authors = gridTexts(grid, 1);
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (gridTexts(grid, 4).at(row) == u"status"_s)
                closing << gridTexts(grid, 5).at(row) + u" > "_s + gridTexts(grid, 6).at(row);
        }
        QMetaObject::invokeMethod(
            window, [window] { window->btfechar->click(); }, Qt::QueuedConnection);
    });
    screen.HistoricoSolicitacao1->trigger();
    QVERIFY(!actions.isEmpty());
    // newest first: the closing's columns, then the opening's
    QCOMPARE(actions.first(), u"ALTERAÇÃO"_s);
    QCOMPARE(actions.last(), u"INCLUSÃO"_s);
    QCOMPARE(QSet<QString>(authors.begin(), authors.end()), QSet<QString>{u"ANA"_s});
    QCOMPARE(closing.first(), u"ABERTA > ENCERRADA"_s);
    QCOMPARE(m_bed->db().scalar("SELECT GROUP_CONCAT(DISTINCT acao ORDER BY idhistorico) FROM "
                                "historico WHERE tabela = 'solicitacoes' AND chave = " +
                                QByteArray::number(id)),
             u"INCLUSÃO,ALTERAÇÃO"_s);
}

QTEST_MAIN(TestRequestConflicts)
#include "tst_requestconflicts.moc"
