/*
 * Drives the product register window through Qt Test on a database that ScreenTestBed holds for
 * the whole run, checking the widgets and then the produto table. init loads two seeded products
 * into dm->qProduto and calls open(), which makes and shows a fresh window; cleanup deletes it.
 * storedNames() folds all names in key order into one string, messagesOf() returns the message-box
 * texts raised by the action it is given, and gridTexts() reads one grid column. Some tests delete
 * the window or let it close itself and then call open() again to check what a second opening
 * finds.
 */
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmcadprodutos.h"
#include "frmprincipal.h"
#include "screentestbed.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// The product register through its window, on a real database.
class TestCadProdutos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutAsDesigned();
    void newThenSave_data();
    void newThenSave();
    void editThenSave();
    void cancel_data();
    void cancel();
    void deleteAtOnce();
    void editOnAnEmptyList();
    void escAfterTypingAsksAndTheNextNovoStoresNothingUnasked();
    void opensModallyFromTheMainWindow();

private:
    void open();
    QString storedNames();

    std::unique_ptr<ScreenTestBed> m_bed;
    QPointer<Tfrmcadprodutos> m_screen;
};

void TestCadProdutos::initTestCase()
{
    m_bed = std::make_unique<ScreenTestBed>();
}

void TestCadProdutos::init()
{
    // Later queries reach these rows as idproduto 1 and 2 and the next insert as idproduto 3.
    m_bed->reset(dm->qProduto, "produto",
                 {"INSERT INTO produto (nome, status, dtcadastro) VALUES "
                  "('MOUSE', 'ATIVO', '2024-01-02'), ('MONITOR', 'INATIVO', '2024-01-03')"});
    open();
}

// Kept apart from init so a test can reopen the register after deleting it or after it closed
// itself.
void TestCadProdutos::open()
{
    m_screen = new Tfrmcadprodutos;
    QVERIFY(ScreenTestBed::showActive(m_screen));
}

void TestCadProdutos::cleanup()
{
    delete m_screen.data();
}

QString TestCadProdutos::storedNames()
{
    // MySQL's group_concat joins the names with "|" in key order, so the seed reads
    // "MOUSE|MONITOR"; rows with a NULL name are left out.
    return m_bed->db().scalar("select group_concat(nome order by idproduto separator '|') "
                              "from produto");
}

void TestCadProdutos::layoutAsDesigned()
{
    Tfrmcadprodutos &screen = *m_screen;
    QCOMPARE(screen.objectName(), u"frmcadprodutos"_s);
    QCOMPARE(screen.windowTitle(), u"Ordivane | Cadastro de Produtos"_s);
    QCOMPARE(screen.size(), QSize(894, 455));
    QCOMPARE(screen.tbprincipal->currentIndex(), 0);
    QVERIFY(!screen.btsalvar->isEnabled());

    const QHeaderView *header = screen.DBGrid1->horizontalHeader();
    QStringList titles;
    for (int column = 0; column < header->count(); ++column)
        titles << screen.DBGrid1->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{u"Código"_s, u"Nome do Produto"_s, u"Status"_s, u"Dt. Cadastro"_s}));
    QCOMPARE(screen.DBGrid1->columnWidth(1), 350);
    QCOMPARE(screen.DBGrid1->columnWidth(2), 100);
    QCOMPARE(screen.DBGrid1->columnWidth(3), 100);
    QCOMPARE(gridTexts(screen.DBGrid1, 1), (QStringList{u"MOUSE"_s, u"MONITOR"_s}));

    QCOMPARE(screen.edlocfiltrostatus->count(), 2);
    QCOMPARE(screen.edlocfiltrostatus->itemText(0), u"ATIVO"_s);
    QCOMPARE(screen.edlocfiltrostatus->itemText(1), u"INATIVO"_s);
    // The status filter lists both statuses but starts with neither chosen.
    QVERIFY(screen.edlocfiltrostatus->currentText().isEmpty());
    QCOMPARE(screen.ednomeproduto->geometry(), QRect(3, 68, 880, 21));
    QCOMPARE(screen.Label2->text(), u"Nome do Produto"_s);
    // The code edit shows 1, the key of the first seeded row, and cannot be typed into.
    QCOMPARE(screen.edcodigo->text(), u"1"_s);
    QVERIFY(screen.edcodigo->isReadOnly());
}

void TestCadProdutos::newThenSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // the names in the table afterwards

    const QString saved = u"Informações inseridas com sucesso!"_s;
    QTest::newRow("a name") << u"teclado"_s << saved << u"MOUSE|MONITOR|TECLADO"_s;
    // Three blanks are stored as they are, not trimmed.
    QTest::newRow("blanks are a name") << u"   "_s << saved << u"MOUSE|MONITOR|   "_s;
    QTest::newRow("cut at 20 characters")
        << u"impressora multifuncional"_s << saved << u"MOUSE|MONITOR|IMPRESSORA MULTIFUNC"_s;
    // An empty name is refused, and the table keeps its two rows.
    QTest::newRow("no name") << QString() << u"Campo nome está em branco!"_s << u"MOUSE|MONITOR"_s;
}

void TestCadProdutos::newThenSave()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    m_screen->btnovo->click();
    QCOMPARE(m_screen->focusWidget(), m_screen->ednomeproduto);
    QCOMPARE(m_screen->edstatus->currentText(), u"ATIVO"_s);
    QTest::keyClicks(m_screen->ednomeproduto, typed);
    // The name edit accepts at most 20 characters, whatever was typed.
    QVERIFY(m_screen->ednomeproduto->text().size() <= 20);

    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }), QStringList{message});
    QCOMPARE(storedNames(), stored);
    // A refused save leaves the row pending in Insert on the edit tab, with focus back on the name
    // and "Salvar" still enabled.
    if (typed.isEmpty()) {
        QCOMPARE(m_screen->focusWidget(), m_screen->ednomeproduto);
        QCOMPARE(dm->qProduto->state(), Dataset::State::Insert);
        QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
        QVERIFY(m_screen->btsalvar->isEnabled());
        return;
    }
    // MySQL gives 1 for a true comparison, so "ATIVO 1" means row 3 was stored as ATIVO with
    // today's date.
    QCOMPARE(m_bed->db().scalar("select concat(status, ' ', dtcadastro = curdate()) from produto "
                                "where idproduto = 3"),
             u"ATIVO 1"_s);
    QCOMPARE(dm->qProduto->state(), Dataset::State::Browse);
    QCOMPARE(dm->qProduto->currentRow(), 0);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(!m_screen->btsalvar->isEnabled());
    QVERIFY(m_screen->btnovo->isEnabled());
    QCOMPARE(m_screen->DBGrid1->model()->rowCount(), 3);
}

void TestCadProdutos::editThenSave()
{
    // Row 1 of the grid is MONITOR, idproduto 2.
    m_screen->DBGrid1->selectRow(1);
    m_screen->bteditar->click();
    // selectAll makes the typed text replace MONITOR instead of appending to it.
    m_screen->ednomeproduto->selectAll();
    QTest::keyClicks(m_screen->ednomeproduto, u"tela"_s);
    m_screen->edstatus->setCurrentIndex(0);
    // The product register shows the same insert message after an edit as after a new row.
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }),
             QStringList{u"Informações inseridas com sucesso!"_s});
    QCOMPARE(
        m_bed->db().scalar("select concat(nome, ' ', status) from produto where idproduto = 2"),
        u"TELA ATIVO"_s);
}

void TestCadProdutos::cancel_data()
{
    QTest::addColumn<bool>("fromNew");
    QTest::newRow("a new row is dropped") << true;
    QTest::newRow("an edit is discarded") << false;
}

void TestCadProdutos::cancel()
{
    QFETCH(bool, fromNew);
    (fromNew ? m_screen->btnovo : m_screen->bteditar)->click();
    QTest::keyClicks(m_screen->ednomeproduto, u"x"_s);
    m_screen->btcancelar->click();
    QCOMPARE(dm->qProduto->state(), Dataset::State::Browse);
    QCOMPARE(dm->qProduto->rowCount(), 2);
    // After cancelling, the name edit shows the current row's stored name again, not the typed x.
    QCOMPARE(m_screen->ednomeproduto->text(), dm->qProdutonome->asString());
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
    QVERIFY(m_screen->btnovo->isEnabled());
    QCOMPARE(storedNames(), u"MOUSE|MONITOR"_s);
}

void TestCadProdutos::deleteAtOnce()
{
    m_screen->DBGrid1->selectRow(1);
    // The delete asks nothing and shows no message.
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btexcluir->click(); }), QStringList{});
    QCOMPARE(storedNames(), u"MOUSE"_s);
    QCOMPARE(gridTexts(m_screen->DBGrid1, 1), QStringList{u"MOUSE"_s});
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 0);
}

// Editing an empty list starts a row without the date "Novo" presets; the post is
// refused for the required date and the row stays pending.
void TestCadProdutos::editOnAnEmptyList()
{
    delete m_screen.data();
    // An empty seed list leaves the table with no rows before the register reopens.
    m_bed->reset(dm->qProduto, "produto", {});
    open();
    m_screen->bteditar->click();
    QCOMPARE(dm->qProduto->state(), Dataset::State::Insert);
    QTest::keyClicks(m_screen->ednomeproduto, u"cabo"_s);
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }),
             QStringList{u"Field 'Dt. Cadastro' must have a value"_s});
    QCOMPARE(dm->qProduto->state(), Dataset::State::Insert);
    QCOMPARE(m_screen->tbprincipal->currentIndex(), 1);
    QVERIFY(storedNames().isEmpty());

    // The digits fill the date edit as day, month and two-digit year, 02/03/24, stored as
    // 2024-03-02.
    QTest::keyClicks(m_screen->eddtcadastro, u"020324"_s);
    QCOMPARE(messagesOf(m_screen, [this] { m_screen->btsalvar->click(); }),
             QStringList{u"Informações inseridas com sucesso!"_s});
    QCOMPARE(m_bed->db().scalar("select concat(nome, ' ', dtcadastro) from produto"),
             u"CABO 2024-03-02"_s);
}

// Esc after typing a name asks; "Não" drops the row, so the next opening's "Novo" has no
// half-typed row to store behind the register's checks.
void TestCadProdutos::escAfterTypingAsksAndTheNextNovoStoresNothingUnasked()
{
    m_screen->btnovo->click();
    QTest::keyClicks(m_screen->ednomeproduto, u"hd"_s);
    // Tab is needed here, not just typing, so the name is written to the row before Escape is
    // pressed.
    QTest::keyClick(m_screen->ednomeproduto, Qt::Key_Tab); // leaving the edit writes the name
    {
        MessageBoxCatcher boxes(QMessageBox::No);
        // Escape goes to whatever widget took focus after Tab.
        QTest::keyClick(m_screen->focusWidget(), Qt::Key_Escape);
        QCOMPARE(boxes.texts(), QStringList{u"Deseja salvar as alterações?"_s});
    }
    QTRY_VERIFY(m_screen.isNull());
    QCOMPARE(dm->qProduto->state(), Dataset::State::Browse);

    open();
    m_screen->btnovo->click();
    // The second "Novo" must not store anything, so the table still holds only the two seeded
    // names.
    QCOMPARE(storedNames(), u"MOUSE|MONITOR"_s);
    m_screen->btcancelar->click();
    // Cancelling drops the new row, leaving the two seeded rows.
    QCOMPARE(dm->qProduto->rowCount(), 2);
}

void TestCadProdutos::opensModallyFromTheMainWindow()
{
    Tfrmprincipal principal;
    // captionOfModalScreen is given the main window's menu action and its result is checked
    // against the register's title.
    QCOMPARE(captionOfModalScreen<Tfrmcadprodutos>(principal.CadProdutos1),
             u"Ordivane | Cadastro de Produtos"_s);
}

QTEST_MAIN(TestCadProdutos)
#include "tst_frmcadprodutos.moc"
