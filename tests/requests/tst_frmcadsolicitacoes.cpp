/*
 * Drives the service request screen through its widgets, as a user would, against a database that
 * ScreenTestBed resets before every test. init seeds two clients, two technicians, two products
 * and three requests, logs in as ADMINISTRADOR through tipousuariologado and opens a fresh screen;
 * cleanup deletes it and clears the user type. Tests click buttons, trigger menu actions and type
 * into editors. They then compare the message boxes caught by messagesOf, the state of
 * dm->qSolicitacoes, pixels grabbed from the grid, and rows read back from the database with
 * stored and scalar. Saved requests expect the number 4, the one after the three rows init stores.
 */
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "dbtimeedit.h"
#include "frmcadsolicitacoes.h"
#include "frmprincipal.h"
#include "report/preview/reportpreview.h"
#include "screentestbed.h"
#include "session.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The service request screen and the closing of a request, through the window, on a real
// database.
class TestCadSolicitacoes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutAsDesigned();
    void aTypicalRequest();
    void save_data();
    void save();
    void aRefusedPostLeavesTheRequestPending();
    void savingWithoutAPendingRequestIsAnError();
    void closingPreparation_data();
    void closingPreparation();
    void nothingListed_data();
    void nothingListed();
    void statusFilter_data();
    void statusFilter();
    void filterOutlivesTheScreen();
    void dateSearch_data();
    void dateSearch();
    void statusColours_data();
    void statusColours();
    void technicianLookup_data();
    void technicianLookup();
    void deletingIsForAdministrators_data();
    void deletingIsForAdministrators();
    void predictedHours_data();
    void predictedHours();
    void typedHoursStand_data();
    void typedHoursStand();
    void anEditLeavesTheHoursAlone();
    void aPredictionTypedUpToSalvarCounts();
    void spaceAfterNovoPressesNoButton();
    void closingAfterTypingAsksToSave_data();
    void closingAfterTypingAsksToSave();
    void openingIsStampedByNovoAlone();
    void opensModallyFromTheMainWindow();

private:
    // Creates a new screen and waits until it is shown and active. Tests that delete m_screen, or
    // let it close, call this again so the screen reads its datasets anew.
    void open();
    // A stored request; `extra` adds columns and values ("solucao, dtconclusao", "'X', ...").
    void addRequest(const QByteArray &status, const QByteArray &dtcadastro,
                    const QByteArray &solicitacao = "CONSERTO");
    QString stored(const QByteArray &column, int id);
    // The texts of grid column 0, the request codes, in the order the grid shows them.
    QStringList listedIds() const { return gridTexts(m_screen->DBGrid1, 0); }
    QColor cellBackground(int row) const;
    // Types a prediction of 08:00 to 10:30 into the time editors, the final one keeping the
    // focus.
    void typePrediction();
    bool cellHasWhiteText(int row) const;

    // Created once in initTestCase and kept for the whole run; init resets its tables before each
    // test.
    std::unique_ptr<ScreenTestBed> m_bed;
    // A QPointer, so it turns null when the screen deletes itself on closing. QTRY_VERIFY waits
    // for that in the tests that close the screen, and the delete in cleanup then has nothing to
    // do.
    QPointer<Tfrmcadsolicitacoes> m_screen;
};

void TestCadSolicitacoes::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadSolicitacoes::init()
{
    // Each test starts as an administrator. deletingIsForAdministrators changes the type before
    // reopening, and cleanup clears it.
    tipousuariologado = u"ADMINISTRADOR"_s;
    // Two rows in each lookup table. addRequest uses ids 1 for client, product and technician, and
    // the closed request uses ids 2.
    m_bed->reset(dm->qClientes, "cliente",
                 {"INSERT INTO cliente (idcliente, clinome, status, dtcadastro) VALUES "
                  "(1, 'ANA', 'ATIVO', '2026-01-02'), (2, 'BRUNO', 'ATIVO', '2026-01-02')"});
    m_bed->reset(dm->qTecnico, "tecnico",
                 {"INSERT INTO tecnico (idtecnico, nome, status, dtcadastro) VALUES "
                  "(1, 'CARLOS', 'ATIVO', '2026-01-02'), (2, 'DIANA', 'ATIVO', '2026-01-02')"});
    m_bed->reset(dm->qProduto, "produto",
                 {"INSERT INTO produto (idproduto, nome, status, dtcadastro) VALUES "
                  "(1, 'ERP', 'ATIVO', '2026-01-02'), (2, 'SITE', 'ATIVO', '2026-01-02')"});
    // The requests table is emptied, and the request query gets back its own SQL, which
    // statusFilter replaces with a filtered one.
    m_bed->reset(dm->qSolicitacoes, "solicitacoes");
    dm->qSolicitacoes->setSql(Tdm::sqlSolicitacoes);
    // Rows in insert order, taken by the tests as ids 1 to 3: 1 ABERTA on 2026-03-01 with no
    // solution, 2 ENCERRADA on 2026-03-05 with a solution and a conclusion at 2026-03-06 09:15, 3
    // CANCELADA on 2026-03-10.
    addRequest("ABERTA", "2026-03-01", "IMPRESSORA");
    m_bed->db().exec("INSERT INTO solicitacoes (idcliente, idproduto, idtecnico, status, "
                     "dtcadastro, solicitacao, solucao, dtconclusao, hrconclusao) VALUES "
                     "(2, 2, 2, 'ENCERRADA', '2026-03-05', 'REDE', 'CABO TROCADO', '2026-03-06', "
                     "'09:15:00')");
    addRequest("CANCELADA", "2026-03-10");
    open();
}

void TestCadSolicitacoes::open()
{
    m_screen = new Tfrmcadsolicitacoes;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadSolicitacoes::cleanup()
{
    // The pointer is already null when the screen closed itself, and deleting null does nothing.
    delete m_screen.data();
    tipousuariologado.clear();
}

void TestCadSolicitacoes::addRequest(const QByteArray &status, const QByteArray &dtcadastro,
                                     const QByteArray &solicitacao)
{
    // The values are spliced into the SQL as given. An empty status becomes the empty string '',
    // which the "no status" colour row relies on.
    m_bed->db().exec("INSERT INTO solicitacoes (idcliente, idproduto, idtecnico, status, "
                     "dtcadastro, solicitacao) VALUES (1, 1, 1, '" +
                     status + "', '" + dtcadastro + "', '" + solicitacao + "')");
}

QString TestCadSolicitacoes::stored(const QByteArray &column, int id)
{
    // `column` is spliced into the select list, so callers pass whole expressions such as
    // CONCAT_WS(...) or a comparison. The result is read from the database, not from the screen's
    // dataset.
    return m_bed->db().scalar("SELECT " + column +
                              " FROM solicitacoes WHERE idsolicitacao = " + QByteArray::number(id));
}

// The background of the status cell of `row`, beside its text.
QColor TestCadSolicitacoes::cellBackground(int row) const
{
    const DbGrid *grid = m_screen->DBGrid1;
    // The viewport is grabbed as painted, so the colour is the one the grid's delegate drew, not a
    // model role.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // visualRect is in logical pixels and the grabbed image in device pixels, so the point is
    // scaled. For example, with a ratio of 2 and a cell whose right is 200 and top is 30, the
    // sample (198, 32) becomes (396, 64) in the image.
    return image.pixelColor(QPoint(cell.right() - 2, cell.top() + 2) * image.devicePixelRatio());
}

// Whether the status cell of `row` shows white text: some pixel near white, which none of
// the status colours is.
bool TestCadSolicitacoes::cellHasWhiteText(int row) const
{
    const DbGrid *grid = m_screen->DBGrid1;
    const QImage image = grid->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // Scans the status cell in device pixels. The bottom and right edges are left out, which keeps
    // the grid lines off the scan.
    for (int y = int(cell.top() * ratio); y < int(cell.bottom() * ratio); ++y) {
        for (int x = int(cell.left() * ratio); x < int(cell.right() * ratio); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The darkest channel must be at least 200. The status colours have a channel of 0
            // (green 0,128,0, blue 0,112,166, maroon 128,0,0, yellow 255,255,0), so none of them
            // passes, and only light text does.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 200)
                return true;
        }
    }
    return false;
}

void TestCadSolicitacoes::typePrediction()
{
    // Each editor gets the focus before its digits are typed. The sum is 10:30 minus 08:00, that
    // is 2.50 hours in edTempoPrevisao.
    m_screen->edhrinicialprev->setFocus();
    QTest::keyClicks(m_screen->edhrinicialprev, u"0800"_s);
    m_screen->edhrfinalprev->setFocus();
    QTest::keyClicks(m_screen->edhrfinalprev, u"1030"_s);
}

void TestCadSolicitacoes::layoutAsDesigned()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    // The window's name, title and size, and the tab widget's size, as designed; the list tab
    // opens first and nothing can be saved yet.
    QCOMPARE(screen.objectName(), u"frmcadsolicitacoes"_s);
    QCOMPARE(screen.windowTitle(), u"Ordivane | Cadastro de Solicitações"_s);
    QCOMPARE(screen.size(), QSize(1194, 571));
    QCOMPARE(screen.tbprincipal->size(), QSize(1194, 474));
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    QVERIFY(!screen.btsalvar->isEnabled());

    // The code and description search fields are hidden; the failure names the widget still shown.
    for (QWidget *hidden :
         QList<QWidget *>{screen.Label7, screen.edloccodigo, screen.Label8, screen.edlocdescricao})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    // The status filter, the date range and the search button keep their designed x positions.
    QCOMPARE(screen.Label12->x(), 781);
    QCOMPARE(screen.edlocfiltrostatus->x(), 781);
    QCOMPARE(screen.Label6->x(), 932);
    QCOMPARE(screen.edlocdtatainicial->x(), 932);
    QCOMPARE(screen.edlocdatafinal->x(), 1038);
    QCOMPARE(screen.btpesquisar->x(), 1144);
    // The status filter starts empty and both search dates start at today.
    QCOMPARE(screen.edlocfiltrostatus->currentText(), QString());
    QCOMPARE(screen.edlocdtatainicial->date(), QDate::currentDate());
    QCOMPARE(screen.edlocdatafinal->date(), QDate::currentDate());

    // The codes and the descriptions are columns of the grid that it does not show.
    const DbGrid *grid = screen.DBGrid1;
    QStringList titles;
    // All headers, hidden columns included. The trailing blank in "Tipo " is part of the designed
    // title.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        titles << grid->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{u"Código"_s, u"Status"_s, u"Nome do Cliente"_s, u"Nome do Produto"_s,
                          u"Nome do Técnico"_s, u"Tipo "_s, u"Dt. Cadastro"_s, u"Dt. Inicial"_s,
                          u"Hr. Inicial"_s, u"Dt. Conclusão"_s, u"Hr. Conclusão"_s}));
    QCOMPARE(grid->columnWidth(2), 250);
    QCOMPARE(grid->columnWidth(10), 100);
    // Column 2 holds the client name of each of the three seeded requests.
    QCOMPARE(gridTexts(grid, 2), (QStringList{u"ANA"_s, u"BRUNO"_s, u"ANA"_s}));

    QCOMPARE(screen.edstatus->geometry(), QRect(215, 22, 150, 24));
    QCOMPARE(screen.ednometecnico->geometry(), QRect(596, 71, 587, 24));
    QCOMPARE(screen.edTempoPrevisao->geometry(), QRect(1020, 169, 100, 24));
    QCOMPARE(screen.eddescricaosolucao->geometry(), QRect(596, 218, 587, 215));
    // Label22 is sought among GroupBox2's children only, so a label of that name elsewhere would
    // not pass.
    const auto *label = screen.GroupBox2->findChild<QLabel *>(u"Label22"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), u"Solução"_s);
    QCOMPARE(label->pos(), QPoint(596, 199));
    QStringList statusItems;
    for (int item = 0; item < screen.edstatus->count(); ++item)
        statusItems << screen.edstatus->itemText(item);
    // The status combo offers exactly these three words. save shows that other typed words are
    // stored as well.
    QCOMPARE(statusItems, (QStringList{u"ABERTA"_s, u"ENCERRADA"_s, u"CANCELADA"_s}));
    QCOMPARE(screen.edtiposolicitacao->itemText(2), u"COMERCIAL"_s);
    // The lookups show the names of the current request's client, technician and product.
    QCOMPARE(screen.ednomecliente->currentText(), u"ANA"_s);
    QCOMPARE(screen.ednometecnico->currentText(), u"CARLOS"_s);
    QCOMPARE(screen.ednomeproduto->currentText(), u"ERP"_s);
    // The technician lookup lists both seeded technicians.
    QCOMPARE(screen.ednometecnico->count(), 2);

    QStringList menu;
    // Each entry is listed as objectName=text, so entries with an empty text, such as N1 and N2,
    // still keep their place in the order.
    for (const QAction *item : screen.PMenuSolicitacoes->actions())
        menu << item->objectName() + u'=' + item->text();
    QCOMPARE(
        menu,
        (QStringList{u"NovaSolicitao1=Nova Solicitação"_s, u"EditarSolicitao1=Editar Solicitação"_s,
                     u"N1="_s, u"VisualizarSolicitao1=Visualizar Solicitação"_s,
                     u"EncerrarSolicitao1=Encerrar Solicitação"_s, u"ImprimirSolicitao1="_s,
                     u"ImprimirSolicitao2=Imprimir Solicitação"_s, u"N2="_s,
                     u"HistoricoSolicitacao1=Histórico"_s, u"PMenuSolicitacoesNAtualizar="_s,
                     u"PMenuSolicitacoesAtualizar=Atualizar"_s}));

    // A right-click on the grid opens the menu.
    QWidget *cells = screen.DBGrid1->viewport();
    // The context menu event goes straight to the viewport at a point inside the first row, with
    // the matching global position. QTRY_VERIFY polls until the menu shows.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(40, 10),
                                 cells->mapToGlobal(QPoint(40, 10)));
    QApplication::sendEvent(cells, &rightClick);
    QTRY_VERIFY(screen.PMenuSolicitacoes->isVisible());
    // Closed, so the menu does not stay open over the steps that follow.
    screen.PMenuSolicitacoes->close();

    // "Visualizar" shows the register tab without starting an edit, so the dataset stays in
    // Browse.
    screen.VisualizarSolicitao1->trigger();
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    // The focus chain, walked with Tab from the code field until btfechar, in the designed order.
    QCOMPARE(tabChain(screen.edcodigo, u"btfechar"_s), (QStringList{u"edcodigo"_s,
                                                                    u"eddtcadastro"_s,
                                                                    u"edstatus"_s,
                                                                    u"ednomecliente"_s,
                                                                    u"ednometecnico"_s,
                                                                    u"ednomeproduto"_s,
                                                                    u"edtiposolicitacao"_s,
                                                                    u"eddtabertura"_s,
                                                                    u"edhrabertura"_s,
                                                                    u"eddtinicialprev"_s,
                                                                    u"edhrinicialprev"_s,
                                                                    u"eddtfinalprev"_s,
                                                                    u"edhrfinalprev"_s,
                                                                    u"eddtconclusao"_s,
                                                                    u"edhrconslusao"_s,
                                                                    u"edTempoPrevisao"_s,
                                                                    u"eddescricaosolicitacao"_s,
                                                                    u"eddescricaosolucao"_s,
                                                                    u"btnovo"_s,
                                                                    u"bteditar"_s,
                                                                    u"btexcluir"_s,
                                                                    u"btimprimir"_s,
                                                                    u"btcancelar"_s,
                                                                    u"btfechar"_s}));
}

// The walk-through of a request: new, saved with its number, closed, painted blue.
void TestCadSolicitacoes::aTypicalRequest()
{
    // The table is emptied and the screen reopened, so the new request becomes number 1 and the
    // grid starts with no rows.
    m_bed->reset(dm->qSolicitacoes, "solicitacoes");
    delete m_screen.data();
    open();
    Tfrmcadsolicitacoes &screen = *m_screen;
    QVERIFY(listedIds().isEmpty());

    // "Novo" switches to the register tab, swaps the buttons and presets the request. The status
    // is ABERTA, the registration and start dates are today, the start time is now, and the
    // conclusion time copies the start time while the conclusion date stays null.
    screen.btnovo->click();
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QVERIFY(!screen.btnovo->isEnabled());
    QVERIFY(screen.btsalvar->isEnabled());
    QCOMPARE(screen.edstatus->currentText(), u"ABERTA"_s);
    QCOMPARE(dm->qSolicitacoesdtcadastro->asDate(), QDate::currentDate());
    QCOMPARE(dm->qSolicitacoesdtinicial->asDate(), QDate::currentDate());
    // Sixty seconds of slack between the click and the check.
    QVERIFY(qAbs(dm->qSolicitacoeshrinicial->asTime().secsTo(QTime::currentTime())) < 60);
    QCOMPARE(dm->qSolicitacoeshrconclusao->asTime(), dm->qSolicitacoeshrinicial->asTime());
    QVERIFY(dm->qSolicitacoesdtconclusao->isNull());

    // A first Down picks the first entry of a lookup and a second Down the next one. That gives
    // client 1, technician 2 (DIANA) and product 1, stored as 1/2/1.
    QTest::keyClick(screen.ednomecliente, Qt::Key_Down);
    QTest::keyClick(screen.ednometecnico, Qt::Key_Down);
    QTest::keyClick(screen.ednometecnico, Qt::Key_Down);
    QTest::keyClick(screen.ednomeproduto, Qt::Key_Down);
    // Typed in lower case, the type is stored as SUPORTE.
    QTest::keyClicks(screen.edtiposolicitacao, u"suporte"_s);
    QTest::keyClicks(screen.eddescricaosolicitacao, u"Impressora sem toner"_s);
    screen.edhrinicialprev->setFocus();
    QTest::keyClicks(screen.edhrinicialprev, u"0800"_s);
    screen.edhrfinalprev->setFocus();
    QTest::keyClicks(screen.edhrfinalprev, u"1030"_s);
    // The hours follow the two times, shown with the locale's decimal point and two decimals.
    QCOMPARE(screen.edTempoPrevisao->text(), QLocale().toString(2.5, 'f', 2));

    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Informações registrada com sucesso!\r\nNrº.: 1"_s});
    // Each comparison inside CONCAT_WS gives 1 when true, so the last four fields check the dates,
    // the copied time and the null conclusion date.
    QCOMPARE(m_bed->db().scalar(
                 "SELECT CONCAT_WS('/', idcliente, idtecnico, idproduto, tipo, status, "
                 "solicitacao, prevhrinicial, prevhrfinal, tempoprevisao, dtcadastro = CURDATE(), "
                 "dtinicial = CURDATE(), hrconclusao = hrinicial, dtconclusao IS NULL) "
                 "FROM solicitacoes"),
             u"1/2/1/SUPORTE/ABERTA/Impressora sem toner/08:00:00/10:30:00/2.50/1/1/1/1"_s);
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    QVERIFY(screen.btnovo->isEnabled());
    QVERIFY(!screen.btsalvar->isEnabled());
    // Column 4 shows the technician's name; the request just saved is the only row.
    QCOMPARE(gridTexts(screen.DBGrid1, 4), QStringList{u"DIANA"_s});
    // ABERTA paints the status cell green.
    QCOMPARE(cellBackground(0), QColor(0x00, 0x80, 0x00));

    // "Encerrar" presets today's conclusion and puts the focus in the solution memo for the
    // closing text.
    screen.EncerrarSolicitao1->trigger();
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), screen.eddescricaosolucao);
    QCOMPARE(dm->qSolicitacoesdtconclusao->asDate(), QDate::currentDate());
    QTest::keyClicks(screen.eddescricaosolucao, u"Toner trocado"_s);
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Solicitação encerrada com sucesso!\r\nNrº.: 1"_s});
    QCOMPARE(m_bed->db().scalar("SELECT CONCAT_WS('/', status, solucao, dtconclusao = CURDATE()) "
                                "FROM solicitacoes"),
             u"ENCERRADA/Toner trocado/1"_s);
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    // Once closed, the cell turns blue with white text.
    QCOMPARE(cellBackground(0), QColor(0x00, 0x70, 0xA6));
    QVERIFY(cellHasWhiteText(0));
}

void TestCadSolicitacoes::save_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("solution");
    // Lower-case words typed here are stored in upper case.
    QTest::addColumn<QString>("statusTyped"); // over "ABERTA"; empty: left as it is
    QTest::addColumn<QString>("message");     // the first line
    QTest::addColumn<QString>("storedStatus");

    const QString saved = u"Informações registrada com sucesso!"_s;
    const QString closed = u"Solicitação encerrada com sucesso!"_s;
    const QString noDescription = u"Faça a descrição de sua solucitação!"_s;
    // A typed status is stored in upper case, whatever the word. Any solution, even blanks, closes
    // the request as ENCERRADA over the typed status. A missing description refuses the save even
    // with a solution, and an empty storedStatus marks that refusal.
    QTest::newRow("ordinary") << u"CONSERTO"_s << QString() << QString() << saved << u"ABERTA"_s;
    QTest::newRow("status typed") << u"CONSERTO"_s << QString() << u"cancelada"_s << saved
                                  << u"CANCELADA"_s;
    QTest::newRow("any word typed")
        << u"CONSERTO"_s << QString() << u"em atendimento"_s << saved << u"EM ATENDIMENTO"_s;
    QTest::newRow("CANCELADA with a solution closes")
        << u"CONSERTO"_s << u"FEITO"_s << u"cancelada"_s << closed << u"ENCERRADA"_s;
    QTest::newRow("a solution of blanks closes")
        << u"CONSERTO"_s << u"   "_s << QString() << closed << u"ENCERRADA"_s;
    QTest::newRow("no description")
        << QString() << QString() << QString() << noDescription << QString();
    QTest::newRow("no description, a solution")
        << QString() << u"FEITO"_s << QString() << noDescription << QString();
}

void TestCadSolicitacoes::save()
{
    QFETCH(QString, description);
    QFETCH(QString, solution);
    QFETCH(QString, statusTyped);
    QFETCH(QString, message);
    QFETCH(QString, storedStatus);
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    if (!statusTyped.isEmpty()) {
        // Selecting the whole text first makes the typed word replace ABERTA instead of being
        // added to it.
        screen.edstatus->lineEdit()->selectAll();
        QTest::keyClicks(screen.edstatus, statusTyped);
    }
    QTest::keyClicks(screen.eddescricaosolicitacao, description);
    QTest::keyClicks(screen.eddescricaosolucao, solution);
    // messagesOf collects the texts of the message boxes raised during the click.
    const QStringList messages = messagesOf(m_screen, [&] { screen.btsalvar->click(); });
    QCOMPARE(messages.size(), 1);
    // Only the first line is compared; the request number follows the CRLF.
    QCOMPARE(messages.first().section(u"\r\n"_s, 0, 0), message);

    if (storedStatus.isEmpty()) {
        // On refusal the focus returns to the description, the insert stays pending on the
        // register tab with "Salvar" enabled, and the table still has its three rows.
        QCOMPARE(QApplication::focusWidget(), screen.eddescricaosolicitacao);
        QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Insert);
        QCOMPARE(screen.tbprincipal->currentIndex(), 1);
        QVERIFY(screen.btsalvar->isEnabled());
        QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM solicitacoes"), u"3"_s);
        return;
    }
    // The new request takes number 4, after the three seeded rows.
    QCOMPARE(messages.first().section(u"\r\n"_s, 1), u"Nrº.: 4"_s);
    QCOMPARE(stored("status", 4), storedStatus);
    // The solution is stored as typed, blanks included.
    QCOMPARE(stored("solucao", 4), solution);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    // After saving, the first row is current and the list holds all four requests.
    QCOMPARE(dm->qSolicitacoes->currentRow(), 0);
    QCOMPARE(listedIds(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
}

// The database's refusal stops the save where it failed: no success message, the request
// pending on the register tab, "Salvar" enabled to try again.
void TestCadSolicitacoes::aRefusedPostLeavesTheRequestPending()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"SEM DATA"_s);
    QTest::keyClicks(screen.eddescricaosolucao, u"FEITO"_s);
    // Everything in the registration date editor is selected and deleted, so the record reaches
    // the database without that date.
    screen.eddtcadastro->setFocus();
    screen.eddtcadastro->selectAll();
    QTest::keyClick(screen.eddtcadastro, Qt::Key_Delete); // the required registration date
    const QStringList refused = messagesOf(m_screen, [&] { screen.btsalvar->click(); });
    QCOMPARE(refused.size(), 1);
    // The message is the database's error, whatever its wording; it only must not be the success
    // text.
    QVERIFY2(!refused.first().contains(u"sucesso"_s), qPrintable(refused.first()));
    // The focus goes to the field that made the save fail.
    QCOMPARE(QApplication::focusWidget(), screen.eddtcadastro);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Insert);
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QVERIFY(screen.btsalvar->isEnabled());
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM solicitacoes"), u"3"_s);

    // The date is set on the field itself, and a second "Salvar" stores the request. It is closed
    // because of the solution typed before the refusal.
    dm->qSolicitacoesdtcadastro->setAsDate(QDate(2026, 3, 12));
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Solicitação encerrada com sucesso!\r\nNrº.: 4"_s});
    QCOMPARE(stored("CONCAT_WS('/', status, dtcadastro)", 4), u"ENCERRADA/2026-03-12"_s);
}

// "Excluir" drops the new request being entered; "Salvar" then finds no request to save.
void TestCadSolicitacoes::savingWithoutAPendingRequestIsAnError()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"DESCARTADA"_s);
    // "Excluir" during an insert drops the new record and leaves Browse.
    screen.btexcluir->click();
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    // With nothing pending, the dataset's own message reaches the user.
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Dataset not in edit or insert mode"_s});
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM solicitacoes"), u"3"_s);
    // Nothing stored was removed, and row 1, current behind the dropped insert, keeps its status.
    QCOMPARE(stored("status", 1), u"ABERTA"_s);
    QVERIFY(screen.btsalvar->isEnabled());
}

void TestCadSolicitacoes::closingPreparation_data()
{
    // The object name of a push button or a menu action, both looked up by name in the test.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("prepared"); // the request has no solution yet
    // Row 0 is request 1, which has no solution; row 1 is request 2, stored with a solution and a
    // conclusion.
    QTest::newRow("Encerrar, no solution") << u"EncerrarSolicitao1"_s << 0 << true;
    QTest::newRow("Editar, no solution") << u"bteditar"_s << 0 << true;
    QTest::newRow("Editar Solicitação, no solution") << u"EditarSolicitao1"_s << 0 << true;
    QTest::newRow("Encerrar, a solution stored") << u"EncerrarSolicitao1"_s << 1 << false;
    QTest::newRow("Editar, a solution stored") << u"bteditar"_s << 1 << false;
}

void TestCadSolicitacoes::closingPreparation()
{
    QFETCH(QString, entry);
    QFETCH(int, row);
    QFETCH(bool, prepared);
    Tfrmcadsolicitacoes &screen = *m_screen;
    // The grid lists the requests in id order, so row 0 is id 1.
    const int id = row + 1;
    // The stored conclusion before the edit, compared again after "Cancelar".
    const QString conclusion = stored("CONCAT_WS(' ', dtconclusao, hrconclusao)", id);
    dm->qSolicitacoes->moveTo(row);
    screen.DBGrid1->setFocus();
    // Push buttons are looked up first; any other entry is taken to be a QAction.
    if (auto *button = screen.findChild<QPushButton *>(entry))
        button->click();
    else
        screen.findChild<QAction *>(entry)->trigger();
    QCOMPARE(screen.tbprincipal->currentIndex(), 1);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Edit);
    // Only a request still without a solution gets the focus in its solution memo.
    QCOMPARE(QApplication::focusWidget() == screen.eddescricaosolucao, prepared);
    if (prepared) {
        QCOMPARE(dm->qSolicitacoesdtconclusao->asDate(), QDate::currentDate());
        QVERIFY(qAbs(dm->qSolicitacoeshrconclusao->asTime().secsTo(QTime::currentTime())) < 60);
    } else {
        // A request that already has a solution keeps its stored conclusion, 2026-03-06 09:15.
        QCOMPARE(dm->qSolicitacoesdtconclusao->asDate(), QDate(2026, 3, 6));
        QCOMPARE(dm->qSolicitacoeshrconclusao->asTime(), QTime(9, 15));
        // Saving while the solution is there closes the request again.
        QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
                 QStringList{u"Solicitação encerrada com sucesso!\r\nNrº.: 2"_s});
        QCOMPARE(stored("CONCAT_WS(' ', status, dtconclusao, hrconclusao)", id),
                 u"ENCERRADA 2026-03-06 09:15:00"_s);
        return;
    }
    // "Cancelar" discards the preset conclusion with the edit.
    screen.btcancelar->click();
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    QVERIFY(dm->qSolicitacoesdtconclusao->isNull());
    // The preset conclusion never reached the database; the stored value is what it was before the
    // edit.
    QCOMPARE(stored("CONCAT_WS(' ', dtconclusao, hrconclusao)", id), conclusion);
}

void TestCadSolicitacoes::nothingListed_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    const QString noEdit = u"Não existem dados para edição!"_s;
    QTest::newRow("Editar") << u"bteditar"_s << noEdit;
    QTest::newRow("Editar Solicitação") << u"EditarSolicitao1"_s << noEdit;
    QTest::newRow("Encerrar Solicitação") << u"EncerrarSolicitao1"_s << noEdit;
    QTest::newRow("Imprimir Solicitação")
        << u"ImprimirSolicitao2"_s << u"Sem dados para impressão!"_s;
}

void TestCadSolicitacoes::nothingListed()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    Tfrmcadsolicitacoes &screen = *m_screen;
    // Clicks the entry if it is a push button, else triggers the action of that name.
    const auto activate = [&] {
        if (auto *button = screen.findChild<QPushButton *>(entry))
            button->click();
        else
            screen.findChild<QAction *>(entry)->trigger();
    };
    // With requests listed, printing asks nothing: the report shows them.
    if (entry == u"ImprimirSolicitao2") {
        // WindowWatcher calls the lambda for each preview that appears. The reject is queued so
        // that it runs from the event loop while the preview is up, which ends the preview and
        // lets the print call return.
        int previews = 0;
        WindowWatcher<report::ReportPreview> closer([&](report::ReportPreview *preview) {
            ++previews;
            QMetaObject::invokeMethod(preview, &QDialog::reject, Qt::QueuedConnection);
        });
        // No message, and exactly one preview.
        QCOMPARE(messagesOf(m_screen, activate), QStringList{});
        QCOMPARE(previews, 1);
    }

    // A status that no request has, set as the filter's text, empties the list without raising any
    // message.
    const auto filter = [this] {
        m_screen->edlocfiltrostatus->setEditText(u"NENHUMA"_s);
    };
    // Joined, so that any unexpected message shows in the failure output.
    QCOMPARE(messagesOf(m_screen, filter).join(u'|'), QString());
    QVERIFY(listedIds().isEmpty());
    // With nothing listed, the entry raises only its own message and changes nothing else on the
    // screen.
    QCOMPARE(messagesOf(m_screen, activate), QStringList{message});
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Browse);
    QVERIFY(!screen.btsalvar->isEnabled());
    QVERIFY(screen.btnovo->isEnabled());
}

void TestCadSolicitacoes::statusFilter_data()
{
    // Each entry replaces the filter's whole text; an empty entry deletes it.
    QTest::addColumn<QStringList>("typed"); // each entry typed over the filter's text
    QTest::addColumn<QStringList>("listed");
    const QStringList all{u"1"_s, u"2"_s, u"3"_s};
    QTest::newRow("a word") << QStringList{u"encerrada"_s} << QStringList{u"2"_s};
    // The filter matches whole words only, so a prefix lists nothing.
    QTest::newRow("a prefix") << QStringList{u"ab"_s} << QStringList{};
    QTest::newRow("a word no request has") << QStringList{u"em andamento"_s} << QStringList{};
    QTest::newRow("emptied after a word") << QStringList{u"aberta"_s, QString()} << all;
    QTest::newRow("another word after one")
        << QStringList{u"aberta"_s, u"cancelada"_s} << QStringList{u"3"_s};
}

void TestCadSolicitacoes::statusFilter()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, listed);
    QComboBox *filter = m_screen->edlocfiltrostatus;
    for (const QString &text : typed) {
        // With all the text selected, a backspace clears it and typed keys replace it.
        filter->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(filter, Qt::Key_Backspace);
        else
            QTest::keyClicks(filter, text);
    }
    QCOMPARE(listedIds(), listed);
    // The current row is -1 when nothing is listed, otherwise the first row.
    QCOMPARE(dm->qSolicitacoes->currentRow(), listed.isEmpty() ? -1 : 0);
    if (typed.last().isEmpty()) {
        // Emptying the filter puts back the query's own SQL lines.
        QCOMPARE(dm->qSolicitacoes->sqlLines(), Tdm::sqlSolicitacoes);
        return;
    }
    // A word gives the base query with a `where sol.status = :status` clause added.
    QCOMPARE(dm->qSolicitacoes->sql(),
             u"select sol.*, (cli.clinome) nomecliente,(cli.cpfcnpj) cpfcnpjcli, (cli.fone) "
             "fonecli, (tec.nome) nometecnico, (prod.nome) nomeproduto from solicitacoes sol left "
             "join cliente cli on cli.idcliente = sol.idcliente left join tecnico tec on "
             "tec.idtecnico = sol.idtecnico left join produto prod on prod.idproduto = "
             "sol.idproduto where sol.status = :status "_s);
    // The parameter holds the word in upper case; for example "encerrada" becomes ENCERRADA, which
    // lists request 2.
    QCOMPARE(dm->qSolicitacoes->paramByName(u"status"_s)->value(),
             QVariant(typed.last().toUpper()));
}

void TestCadSolicitacoes::filterOutlivesTheScreen()
{
    // Index 0 is ABERTA, which lists request 1 only.
    m_screen->edlocfiltrostatus->setCurrentIndex(0); // "ABERTA" picked
    QCOMPARE(listedIds(), QStringList{u"1"_s});
    // The screen deletes itself on closing, and QTRY_VERIFY waits until the QPointer turns null.
    m_screen->btfechar->click();
    QTRY_VERIFY(m_screen.isNull());
    // Request 4, also ABERTA, is added while the screen is closed.
    addRequest("ABERTA", "2026-03-11"); // not read again: the list is as last fetched
    open();
    // The reopened screen shows an empty filter but keeps the list it last fetched, so request 4
    // is missing.
    QCOMPARE(m_screen->edlocfiltrostatus->currentText(), QString());
    QCOMPARE(listedIds(), QStringList{u"1"_s});
}

void TestCadSolicitacoes::dateSearch_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed");
    // Both dates are compared inclusively against the registration dates 03-01, 03-05 and 03-10.
    QTest::newRow("both ends included")
        << QDate(2026, 3, 1) << QDate(2026, 3, 5) << QStringList{u"1"_s, u"2"_s};
    QTest::newRow("one day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << QStringList{u"2"_s};
    QTest::newRow("a gap") << QDate(2026, 3, 6) << QDate(2026, 3, 9) << QStringList{};
    QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                              << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // A start after the end lists nothing; the range is not swapped.
    QTest::newRow("start after end") << QDate(2026, 3, 10) << QDate(2026, 3, 1) << QStringList{};
    // Invalid dates leave both editors at today, as the screen opens them.
    QTest::newRow("today, as shown") << QDate() << QDate() << QStringList{};
}

void TestCadSolicitacoes::dateSearch()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, listed);
    if (from.isValid()) {
        m_screen->edlocdtatainicial->setDate(from);
        m_screen->edlocdatafinal->setDate(to);
    }
    // A real mouse click on the search button, which reads the two dates.
    QTest::mouseClick(m_screen->btpesquisar, Qt::LeftButton);
    QCOMPARE(listedIds(), listed);
}

void TestCadSolicitacoes::statusColours_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("selected");
    // An invalid colour means the grid's own Base or Highlight colour.
    QTest::addColumn<QColor>("colour"); // invalid: the grid's own
    const QColor green(0x00, 0x80, 0x00);
    const QColor blue(0x00, 0x70, 0xA6);
    const QColor maroon(0x80, 0x00, 0x00);
    // Each known word keeps its colour whether the row is selected or not.
    QTest::newRow("ABERTA") << QByteArray("ABERTA") << false << green;
    QTest::newRow("ABERTA selected") << QByteArray("ABERTA") << true << green;
    QTest::newRow("ENCERRADA") << QByteArray("ENCERRADA") << false << blue;
    QTest::newRow("ENCERRADA selected") << QByteArray("ENCERRADA") << true << blue;
    QTest::newRow("CANCELADA") << QByteArray("CANCELADA") << false << maroon;
    QTest::newRow("CANCELADA selected") << QByteArray("CANCELADA") << true << maroon;
    QTest::newRow("EM ATENDIMENTO")
        << QByteArray("EM ATENDIMENTO") << false << QColor(0xFF, 0xFF, 0x00);
    QTest::newRow("EM ATENDIMENTO selected")
        << QByteArray("EM ATENDIMENTO") << true << QColor(0xFF, 0xFF, 0x00);
    // Only the exact upper-case words are coloured; lower case, a trailing blank, another word or
    // an empty status fall back to the grid's colours.
    QTest::newRow("lower case") << QByteArray("aberta") << false << QColor();
    QTest::newRow("lower case selected") << QByteArray("aberta") << true << QColor();
    QTest::newRow("a trailing blank") << QByteArray("ABERTA ") << false << QColor();
    QTest::newRow("EM ANDAMENTO") << QByteArray("EM ANDAMENTO") << true << QColor();
    QTest::newRow("no status") << QByteArray() << false << QColor();
}

void TestCadSolicitacoes::statusColours()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, selected);
    QFETCH(QColor, colour);
    // The screen is deleted before the reset and then rebuilt on two rows: the status under test
    // at row 0 and OUTRA at row 1.
    delete m_screen.data();
    m_bed->reset(dm->qSolicitacoes, "solicitacoes");
    addRequest(status, "2026-03-01");
    addRequest("OUTRA", "2026-03-01");
    open();
    m_screen->DBGrid1->setFocus();
    // Making row 1 current takes the selection off row 0, so both cases of the cell are painted.
    dm->qSolicitacoes->moveTo(selected ? 0 : 1);
    // The selection follows the dataset's current row.
    QCOMPARE(m_screen->DBGrid1->selectionModel()->isRowSelected(0, {}), selected);
    const QPalette palette = m_screen->DBGrid1->palette();
    // For the fallback, the colour expected is the palette colour a selected or plain row uses.
    const QColor expected =
        colour.isValid() ? colour : palette.color(selected ? QPalette::Highlight : QPalette::Base);
    QCOMPARE(cellBackground(0), expected);
    // White text is checked only on the coloured backgrounds.
    if (colour.isValid())
        QVERIFY(cellHasWhiteText(0));
}

void TestCadSolicitacoes::technicianLookup_data()
{
    QTest::addColumn<bool>("narrowed");
    QTest::addColumn<QStringList>("offered");
    // The action plan screen left qTecnico on one technician: the lookup offers all again.
    QTest::newRow("narrowed by the action plan") << true << QStringList{u"CARLOS"_s, u"DIANA"_s};
    // An open query with the list's own selection is used as it is, not read again.
    QTest::newRow("open already") << false << QStringList{u"CARLOS"_s, u"DIANA"_s};
}

void TestCadSolicitacoes::technicianLookup()
{
    QFETCH(bool, narrowed);
    QFETCH(QStringList, offered);
    delete m_screen.data();
    // The technician query is closed, and optionally narrowed to technician 2 alone through a
    // parameter, before the screen opens.
    Dataset *qTecnico = dm->qTecnico;
    qTecnico->close();
    if (narrowed) {
        qTecnico->setSql({u"select * from tecnico where idtecnico = :idtecnico"_s});
        qTecnico->paramByName(u"idtecnico"_s)->setAsInteger(2);
    }
    qTecnico->open();
    QCOMPARE(qTecnico->rowCount(), narrowed ? 1 : 2);
    // EVA is inserted after the query was opened, without a status, so it shows up only if the
    // screen reads the table again.
    m_bed->db().exec(
        "INSERT INTO tecnico (idtecnico, nome, dtcadastro) VALUES (3, 'EVA', '2026-01-02')");
    // Only the narrowed query is read again, so only that case lists EVA as well.
    if (narrowed)
        offered << u"EVA"_s;
    open();
    // Both ways, the query ends with its own SQL.
    QCOMPARE(qTecnico->sqlLines(), Tdm::sqlTecnico);
    QStringList items;
    for (int item = 0; item < m_screen->ednometecnico->count(); ++item)
        items << m_screen->ednometecnico->itemText(item);
    QCOMPARE(items, offered);
}

void TestCadSolicitacoes::deletingIsForAdministrators_data()
{
    // The shared rows supply the `type` and `allowed` columns.
    addAdministratorOnlyRows();
}

void TestCadSolicitacoes::deletingIsForAdministrators()
{
    QFETCH(QString, type);
    QFETCH(bool, allowed);
    delete m_screen.data();
    // The user type is set before the screen is opened.
    tipousuariologado = type;
    open();
    QCOMPARE(m_screen->btexcluir->isEnabled(), allowed);
    const QString count = u"SELECT COUNT(*) FROM solicitacoes"_s;

    m_screen->DBGrid1->setFocus();
    // Ctrl+Delete on the grid asks "Delete record?" only for an allowed user. The catcher's answer
    // deletes row 1 of 3, leaving 2; otherwise nothing is asked and the count stays 3.
    const QStringList asked = messagesOf(m_screen, [this] {
        QTest::keyClick(m_screen->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    });
    QCOMPARE(asked, allowed ? QStringList{u"Delete record?"_s} : QStringList{});
    QCOMPARE(m_bed->db().scalar(count.toUtf8()), allowed ? u"2"_s : u"3"_s);
    if (!allowed)
        return;
    // "Excluir" deletes at once, without a question, and keeps the tab and the buttons.
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btexcluir->click(); }), QStringList{});
    QCOMPARE(m_bed->db().scalar(count.toUtf8()), u"1"_s);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

void TestCadSolicitacoes::predictedHours_data()
{
    QTest::addColumn<QDate>("startDate"); // invalid: left empty
    QTest::addColumn<QTime>("startTime");
    QTest::addColumn<QDate>("endDate");
    QTest::addColumn<QTime>("endTime");
    // The stored value, two decimals; empty when no hours are stored.
    QTest::addColumn<QString>("hours"); // as stored

    const QDate day(2026, 3, 9);
    const QDate next = day.addDays(1);
    // With both dates the span counts the days: 9th 08:00 to 10th 10:30 is 24 + 2.5 = 26.50 hours,
    // and 22:00 to 02:00 the next day is 4.00.
    QTest::newRow("to the next day") << day << QTime(8, 0) << next << QTime(10, 30) << u"26.50"_s;
    QTest::newRow("over midnight") << day << QTime(22, 0) << next << QTime(2, 0) << u"4.00"_s;
    // Without both dates only the times count, so a single date is ignored.
    QTest::newRow("times alone") << QDate() << QTime(8, 0) << QDate() << QTime(10, 30) << u"2.50"_s;
    QTest::newRow("one date is no date")
        << day << QTime(8, 0) << QDate() << QTime(10, 30) << u"2.50"_s;
    // Times alone never pass midnight: 22:00 to 02:00 stores 20.00, not 4.00.
    QTest::newRow("times alone do not pass midnight")
        << QDate() << QTime(22, 0) << QDate() << QTime(2, 0) << u"20.00"_s;
    // An empty start time counts as 00:00, so ending at 01:15 gives 1.25.
    QTest::newRow("an empty initial time")
        << QDate() << QTime() << QDate() << QTime(1, 15) << u"1.25"_s;
    // Twenty seconds is about 0.0056 hours, which rounds to 0.01.
    QTest::newRow("20 seconds") << QDate() << QTime(8, 0) << QDate() << QTime(8, 0, 20)
                                << u"0.01"_s;
    // Without a prediction, no hours are stored.
    QTest::newRow("nothing predicted") << QDate() << QTime() << QDate() << QTime() << QString();
}

// The hours follow each change of the prediction; the dates given last show that a date
// changes them too.
void TestCadSolicitacoes::predictedHours()
{
    QFETCH(QDate, startDate);
    QFETCH(QTime, startTime);
    QFETCH(QDate, endDate);
    QFETCH(QTime, endTime);
    QFETCH(QString, hours);
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"PREVISTA"_s);
    // Times are set before dates, so the last change is a date, and it must still recompute the
    // hours.
    if (startTime.isValid())
        screen.edhrinicialprev->setTime(startTime);
    if (endTime.isValid())
        screen.edhrfinalprev->setTime(endTime);
    if (startDate.isValid())
        screen.eddtinicialprev->setDate(startDate);
    if (endDate.isValid())
        screen.eddtfinalprev->setDate(endDate);
    // The field is checked only when a time was given; with no prediction, just the stored value
    // is compared.
    if (startTime.isValid() || endTime.isValid())
        QCOMPARE(QString::number(dm->qSolicitacoestempoprevisao->asFloat(), 'f', 2), hours);
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Informações registrada com sucesso!\r\nNrº.: 4"_s});
    QCOMPARE(stored("tempoprevisao", 4), hours);
}

void TestCadSolicitacoes::typedHoursStand_data()
{
    // The steps run in order; the last one decides the stored hours.
    QTest::addColumn<QStringList>("steps"); // "prediction": 08:00 to 10:30; else hours typed
    QTest::addColumn<QString>("hours");     // as stored
    QTest::newRow("hours typed after the prediction")
        << QStringList{u"prediction"_s, u"7"_s} << u"7.00"_s;
    QTest::newRow("the prediction changed after typed hours")
        << QStringList{u"7"_s, u"prediction"_s} << u"2.50"_s;
    // Typed hours use the locale's decimal point, so "3,5" is typed where the separator is a
    // comma.
    QTest::newRow("hours alone") << QStringList{u"3"_s + QLocale().decimalPoint() + u"5"_s}
                                 << u"3.50"_s;
}

// The hours follow the last change of the prediction; hours typed after it are kept by
// "Salvar".
void TestCadSolicitacoes::typedHoursStand()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, hours);
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"PREVISTA"_s);
    for (const QString &step : steps) {
        if (step == u"prediction") {
            typePrediction();
        } else {
            // The hours editor's text is selected first so the typed hours replace whatever the
            // prediction put there.
            screen.edTempoPrevisao->setFocus();
            screen.edTempoPrevisao->selectAll();
            QTest::keyClicks(screen.edTempoPrevisao, step);
        }
    }
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }),
             QStringList{u"Informações registrada com sucesso!\r\nNrº.: 4"_s});
    QCOMPARE(stored("tempoprevisao", 4), hours);
}

// Saving an edit that leaves the prediction alone leaves the stored hours alone, even hours
// that the prediction would not give.
void TestCadSolicitacoes::anEditLeavesTheHoursAlone()
{
    // The prediction 08:00 to 10:30 would give 2.50 hours; 9.99 shows whether the edit recomputes
    // them.
    m_bed->db().exec("UPDATE solicitacoes SET prevhrinicial = '08:00', prevhrfinal = '10:30', "
                     "tempoprevisao = 9.99 WHERE idsolicitacao = 1");
    delete m_screen.data();
    // The query is closed so the reopened screen reads the updated row.
    dm->qSolicitacoes->close();
    open();
    m_screen->bteditar->click();
    // The cursor is moved to the end so the typed words are appended to the stored description.
    m_screen->eddescricaosolicitacao->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_screen->eddescricaosolicitacao, u" E SCANNER"_s);
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }),
             QStringList{u"Informações registrada com sucesso!\r\nNrº.: 1"_s});
    QCOMPARE(stored("CONCAT_WS('/', solicitacao, tempoprevisao)", 1),
             u"IMPRESSORA E SCANNER/9.99"_s);
}

// A time typed into a prediction editor that still has the focus when "Salvar" is clicked
// (a click leaves the focus there) is taken as typed, and the hours follow it.
void TestCadSolicitacoes::aPredictionTypedUpToSalvarCounts()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    screen.btnovo->click();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"PREVISTA"_s);
    typePrediction();
    QCOMPARE(screen.edTempoPrevisao->text(), QLocale().toString(2.5, 'f', 2));
    // The minutes typed again: the editor shows them before it has taken them as its value.
    screen.edhrfinalprev->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(screen.edhrfinalprev, u"4"_s);
    QCOMPARE(screen.edhrfinalprev->text(), u"10:4"_s);

    // A mouse click, which leaves the focus in the time editor. The save takes 10:04, and 08:00 to
    // 10:04 is 2 h 4 min, about 2.067, stored as 2.07.
    QCOMPARE(messagesOf(m_screen, [&] { QTest::mouseClick(screen.btsalvar, Qt::LeftButton); }),
             QStringList{u"Informações registrada com sucesso!\r\nNrº.: 4"_s});
    QCOMPARE(stored("CONCAT_WS('/', prevhrinicial, prevhrfinal, tempoprevisao)", 4),
             u"08:00:00/10:04:00/2.07"_s);
}

// "Novo" clicked, then Space: the key reaches the control that had the focus, never a
// footer button, so no "Editar" stamps a conclusion on the new request.
void TestCadSolicitacoes::spaceAfterNovoPressesNoButton()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    // The grid has the focus before "Novo", as on a freshly opened screen.
    screen.DBGrid1->setFocus();
    QTest::mouseClick(screen.btnovo, Qt::LeftButton);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // The focus lands on a control, never a push button; the failure names the widget.
    QVERIFY2(!qobject_cast<QPushButton *>(focused), qPrintable(focused->objectName()));
    QTest::keyClick(focused, Qt::Key_Space);
    // After the Space the request is still a plain insert, with no conclusion stamped and the
    // solution memo not focused.
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Insert);
    QVERIFY(dm->qSolicitacoesdtconclusao->isNull());
    QVERIFY(QApplication::focusWidget() != screen.eddescricaosolucao);
}

void TestCadSolicitacoes::closingAfterTypingAsksToSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    // Empty when no fourth request is expected.
    QTest::addColumn<QString>("storedRequest"); // the client and description of request 4
    const QString question = u"Deseja salvar as alterações?"_s;
    // "Sim" asks and then saves the request as number 4, client 1 with the typed text; "Não" only
    // asks.
    QTest::newRow("Sim") << int(QMessageBox::Yes)
                         << QStringList{question,
                                        u"Informações registrada com sucesso!\r\nNrº.: 4"_s}
                         << u"1/SEM REDE"_s;
    QTest::newRow("Não") << int(QMessageBox::No) << QStringList{question} << QString();
}

// Esc with the description still being typed in its memo asks first: "Sim" stores the
// request with that text; "Não" drops it, and the next "Novo" finds nothing half-typed to
// store behind the screen's checks.
void TestCadSolicitacoes::closingAfterTypingAsksToSave()
{
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, storedRequest);
    Tfrmcadsolicitacoes &screen = *m_screen;
    QTest::mouseClick(screen.btnovo, Qt::LeftButton);
    // One Down picks client 1.
    QTest::keyClick(screen.ednomecliente, Qt::Key_Down);
    screen.eddescricaosolicitacao->setFocus();
    QTest::keyClicks(screen.eddescricaosolicitacao, u"SEM REDE"_s);
    {
        // Each message box raised in this scope is answered with `answer`, and its text is
        // recorded.
        MessageBoxCatcher boxes{QMessageBox::StandardButton(answer)};
        QTest::keyClick(screen.eddescricaosolicitacao, Qt::Key_Escape);
        QCOMPARE(boxes.texts(), messages);
    }
    // Either answer closes the screen, which deletes itself.
    QTRY_VERIFY(m_screen.isNull());

    open();
    // "Novo" then "Cancelar" on a new screen: anything left pending from the closed one would be
    // stored by this sequence and show up as request 4.
    QTest::mouseClick(m_screen->btnovo, Qt::LeftButton);
    QTest::mouseClick(m_screen->btcancelar, Qt::LeftButton);
    QCOMPARE(stored("CONCAT_WS('/', idcliente, solicitacao)", 4), storedRequest);
    // "Não" leaves three rows; "Sim" adds the fourth.
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM solicitacoes"),
             storedRequest.isEmpty() ? u"3"_s : u"4"_s);
}

// The opening date and time are set by "Novo" alone; their editors take no typing.
void TestCadSolicitacoes::openingIsStampedByNovoAlone()
{
    Tfrmcadsolicitacoes &screen = *m_screen;
    // Request 1 was stored without a start date or time.
    screen.bteditar->click();
    QVERIFY(screen.eddtabertura->isReadOnly());
    QVERIFY(screen.edhrabertura->isReadOnly());
    QVERIFY(!screen.eddtinicialprev->isReadOnly());
    screen.edhrabertura->setFocus();
    // Keys typed into the read-only opening editors change nothing.
    QTest::keyClicks(screen.edhrabertura, u"1234"_s);
    QTest::keyClick(screen.eddtabertura, Qt::Key_Delete);
    // Exactly one message, whatever its text.
    QCOMPARE(messagesOf(m_screen, [&] { screen.btsalvar->click(); }).size(), 1);
    // Both columns stay null: CONCAT_WS skips nulls and gives an empty text, and the IS NULL check
    // gives 1.
    QCOMPARE(stored("CONCAT_WS('/', dtinicial, hrinicial)", 1), QString());
    QCOMPARE(stored("dtinicial IS NULL AND hrinicial IS NULL", 1), u"1"_s);
}

void TestCadSolicitacoes::opensModallyFromTheMainWindow()
{
    // The main window is built only to supply its "Nova Solicitação" action, and the helper
    // returns the caption of the modal request screen that the action opens.
    Tfrmprincipal principal;
    QCOMPARE(captionOfModalScreen<Tfrmcadsolicitacoes>(principal.NovaSolicitao1),
             u"Ordivane | Cadastro de Solicitações"_s);
}

QTEST_MAIN(TestCadSolicitacoes)
#include "tst_frmcadsolicitacoes.moc"
