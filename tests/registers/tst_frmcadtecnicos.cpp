/*
 * Drives the technician register window through Qt Test on a database that ScreenTestBed holds for
 * the whole run, checking the widgets and then the tecnico table. init loads two seeded
 * technicians into dm->qTecnico and calls open() for a fresh window, and cleanup deletes it.
 * stored() folds each row into "name/sector/status", which lets one comparison cover saves,
 * refusals, edits and deletes. Some tests also check what the shared dataset holds when the
 * register opens: a list that another query had narrowed, or a new row left pending by an earlier
 * window.
 */
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadtecnicos.h"
#include "frmprincipal.h"
#include "screentestbed.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The technician register through its window, on a real database.
class TestCadTecnicos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutAsDesigned();
    void newThenSave_data();
    void newThenSave();
    void editCancelAndDelete();
    void listsEveryTechnicianAfterTheActionPlanNarrowedTheList();
    void keepsARowLeftPending();
    void opensModallyFromTheMainWindow();

private:
    void open();
    QString stored();

    std::unique_ptr<ScreenTestBed> m_bed;
    QPointer<Tfrmcadtecnicos> m_screen;
};

void TestCadTecnicos::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadTecnicos::init()
{
    // ANA and RUI become idtecnico 1 and 2, so the next insert is idtecnico 3 in the queries
    // below.
    m_bed->reset(dm->qTecnico, "tecnico",
                 {"INSERT INTO tecnico (nome, setor, status, dtcadastro) VALUES "
                  "('ANA', 'SUPORTE', 'ATIVO', '2024-01-02'), "
                  "('RUI', 'FINANCEIRO', 'INATIVO', '2024-01-03')"});
    open();
}

void TestCadTecnicos::open()
{
    m_screen = new Tfrmcadtecnicos;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadTecnicos::cleanup()
{
    delete m_screen.data();
}

// Every technician as "name/sector/status", in key order.
QString TestCadTecnicos::stored()
{
    // concat_ws puts "/" between the parts and skips any NULL part; group_concat then joins the
    // rows with "|".
    return m_bed->db().scalar(
        "select group_concat(concat_ws('/', nome, setor, status) order by idtecnico "
        "separator '|') from tecnico");
}

void TestCadTecnicos::layoutAsDesigned()
{
    Tfrmcadtecnicos &screen = *m_screen;
    QCOMPARE(screen.objectName(), u"frmcadtecnicos"_s);
    QCOMPARE(screen.windowTitle(), u"Ordivane | Cadastro de Técnicos"_s);
    QStringList titles;
    for (int column = 0; column < screen.DBGrid1->model()->columnCount(); ++column)
        titles << screen.DBGrid1->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{u"Código"_s, u"Status"_s, u"Nome do Técnico"_s, u"Setor"_s,
                                  u"Dt. Cadastro"_s}));
    QCOMPARE(screen.DBGrid1->columnWidth(2), 350);
    // Column 3 is "Setor" in the title list.
    QCOMPARE(gridTexts(screen.DBGrid1, 3), (QStringList{u"SUPORTE"_s, u"FINANCEIRO"_s}));
    QCOMPARE(screen.eddnometecnico->geometry(), QRect(3, 68, 780, 21));
    QCOMPARE(screen.edsetor->geometry(), QRect(3, 114, 206, 21));
    // The sector box lists three sectors but also accepts a typed one, as the "campo" row shows.
    QCOMPARE(screen.edsetor->count(), 3);
    QCOMPARE(screen.edsetor->itemText(2), u"ADMINISTRATIVO"_s);
    QCOMPARE(screen.edlocfiltrostatus->count(), 4); // the template's filter bar, inert here
}

void TestCadTecnicos::newThenSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sector"); // typed into the sector box
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // after a refusal
    QTest::addColumn<QString>("added"); // the stored row, empty when nothing was stored

    const QString saved = u"Informações inseridas com sucesso!"_s;
    QTest::newRow("a sector of the list")
        << u"joao"_s << u"suporte"_s << saved << QString() << u"JOAO/SUPORTE/ATIVO"_s;
    QTest::newRow("a typed sector")
        << u"lia"_s << u"campo"_s << saved << QString() << u"LIA/CAMPO/ATIVO"_s;
    QTest::newRow("no sector") << u"lia"_s << QString() << u"Selecione um setor!"_s << u"edsetor"_s
                               << QString();
    // With both fields empty the name check comes first, so its message is shown and focus goes to
    // the name.
    QTest::newRow("neither name nor sector")
        << QString() << QString() << u"Campo nome está em branco!"_s << u"eddnometecnico"_s
        << QString();
    QTest::newRow("no name") << QString() << u"suporte"_s << u"Campo nome está em branco!"_s
                             << u"eddnometecnico"_s << QString();
}

void TestCadTecnicos::newThenSave()
{
    QFETCH(QString, name);
    QFETCH(QString, sector);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, added);

    m_screen->btnovo->click();
    QCOMPARE(m_screen->focusWidget(), m_screen->eddnometecnico);
    QTest::keyClicks(m_screen->eddnometecnico, name);
    QTest::keyClicks(m_screen->edsetor, sector);
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }), QStringList{message});

    const QString before = u"ANA/SUPORTE/ATIVO|RUI/FINANCEIRO/INATIVO"_s;
    // An empty "added" marks a refused save: the table is unchanged and the row stays pending on
    // the edit tab.
    if (added.isEmpty()) {
        QCOMPARE(stored(), before);
        QCOMPARE(m_screen->focusWidget()->objectName(), focus);
        QCOMPARE(dm->qTecnico->state(), Dataset::State::Insert);
        QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
        return;
    }
    // The new row comes after the two seeded rows, joined with "|".
    QCOMPARE(stored(), before + u'|' + added);
    QCOMPARE(m_bed->db().scalar("select dtcadastro = curdate() from tecnico where idtecnico = 3"),
             u"1"_s);
    QCOMPARE(dm->qTecnico->currentRow(), 0);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(!m_screen->btsalvar->isEnabled());
}

void TestCadTecnicos::editCancelAndDelete()
{
    // Row 1 of the grid is RUI.
    m_screen->DBGrid1->selectRow(1);
    m_screen->bteditar->click();
    QTest::keyClicks(m_screen->eddnometecnico, u"x"_s);
    m_screen->btcancelar->click();
    // Cancelling puts back the stored RUI in place of the typed x.
    QCOMPARE(m_screen->eddnometecnico->text(), u"RUI"_s);

    m_screen->bteditar->click();
    // The sector box's line edit is selected so the typed "rh" replaces FINANCEIRO.
    m_screen->edsetor->lineEdit()->selectAll();
    QTest::keyClicks(m_screen->edsetor, u"rh"_s);
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }),
             QStringList{u"Informações inseridas com sucesso!"_s});
    // The status box showed "INATIVO" for the row being edited, and keeps it.
    QCOMPARE(stored(), u"ANA/SUPORTE/ATIVO|RUI/RH/INATIVO"_s);

    // After saving, the cursor is on row 0, so the delete removes ANA and RUI remains.
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btexcluir->click(); }), QStringList{});
    QCOMPARE(stored(), u"RUI/RH/INATIVO"_s);
}

void TestCadTecnicos::listsEveryTechnicianAfterTheActionPlanNarrowedTheList()
{
    delete m_screen.data();
    Dataset *qTecnico = dm->qTecnico;
    // Another query with a parameter narrows the shared dataset to idtecnico 2, leaving one row
    // open.
    qTecnico->setSql({u"select * from tecnico where idtecnico = :idtecnico"_s});
    qTecnico->paramByName(u"idtecnico"_s)->setAsInteger(2);
    qTecnico->open();
    QCOMPARE(qTecnico->rowCount(), 1);

    open();
    // Opening the register puts back its own selection, Tdm::sqlTecnico, so both technicians are
    // listed again.
    QCOMPARE(qTecnico->sqlLines(), Tdm::sqlTecnico);
    QCOMPARE(gridTexts(m_screen->DBGrid1, 2), (QStringList{u"ANA"_s, u"RUI"_s}));
}

// An open list with the register's own selection is used as it is, a pending row included:
// a new row the user has typed nothing into is left pending by closing, without a question.
void TestCadTecnicos::keepsARowLeftPending()
{
    m_screen->btnovo->click();
    MessageBoxCatcher boxes;
    m_screen->btfechar->click();
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(boxes.texts(), QStringList{});

    open();
    // The reopened register still finds the pending row, with the register date "Novo" preset to
    // today.
    QCOMPARE(dm->qTecnico->state(), Dataset::State::Insert);
    QCOMPARE(dm->qTecnicodtcadastro->asDate(), QDate::currentDate());
    m_screen->btcancelar->click();
    // Cancelling drops the pending row, leaving the two seeded technicians.
    QCOMPARE(dm->qTecnico->rowCount(), 2);
}

void TestCadTecnicos::opensModallyFromTheMainWindow()
{
    Tfrmprincipal principal;
    // captionOfModalScreen is given the main window's menu action and its result is checked
    // against the register's title.
    QCOMPARE(captionOfModalScreen<Tfrmcadtecnicos>(principal.CadTcnico1),
             u"Ordivane | Cadastro de Técnicos"_s);
}

QTEST_MAIN(TestCadTecnicos)
#include "tst_frmcadtecnicos.moc"
