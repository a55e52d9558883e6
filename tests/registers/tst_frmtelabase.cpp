/*
 * Exercises the base register window on its own: layout, how the footer buttons enable and disable
 * as the entry moves between browsing, new and edit, focus and Tab order, the filter bar a derived
 * screen configures, each way of closing, and the deletion rule shared by the Excluir button and
 * the grid. init builds and shows a fresh window for each case and cleanup deletes it. m_screen is
 * a QPointer, so cases that close the window wait for it to turn null. SearchingScreen, a
 * subclass, is used where a case needs configureFilterBar or an overridden search.
 */
#include "datepicker.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbgrid.h"
#include "frmtelabase.h"
#include "modaldialog.h"
#include "screentestbed.h"
#include "windowwatcher.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A screen that sets up the filter bar and searches: counts its searches.
class SearchingScreen : public Tfrmtelabase {
public:
    // Turns test data into a FilterBarSetup: an empty item list, an empty caption or a left of
    // zero or less leaves the template's own value in place.
    void configure(const QStringList &statusItems, const QString &caption, bool codeShown,
                   bool statusShown, int statusLeft)
    {
        FilterBarSetup setup{.showCodeAndDescription = codeShown,
                             .showStatusAndDates = statusShown};
        if (!statusItems.isEmpty())
            setup.statusItems = statusItems;
        if (!caption.isEmpty())
            setup.descriptionCaption = caption;
        if (statusLeft > 0)
            setup.statusAndDatesLeft = statusLeft;
        configureFilterBar(setup);
    }
    // Counts clicks instead of searching, so the search button can be checked with no dataset.
    void btpesquisarClick() override { ++searches; }

    int searches = 0;
};

} // namespace

// The template alone: layout, button states and the ways to close. It touches no dataset.
class TestTelabase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutAsDesigned();
    void buttonStates_data();
    void buttonStates();
    void pickingATabChangesNoButton();
    void onlyTheProgramsShowStartsAfresh_data();
    void onlyTheProgramsShowStartsAfresh();
    void tabGoesThroughTheFieldsThenTheFooter();
    void clickingAFooterButtonLeavesTheFocus_data();
    void clickingAFooterButtonLeavesTheFocus();
    void filterBarAsTheScreenSetsIt_data();
    void filterBarAsTheScreenSetsIt();
    void searchButtonRunsTheScreensSearch();
    void waysToClose_data();
    void waysToClose();
    void otherKeysReachTheControls();
    void showModalWaitsAndDestroys();
    void deletionRuleCoversButtonAndGrid();

private:
    // Null after the window destroys itself, which the closing cases wait for.
    QPointer<Tfrmtelabase> m_screen;
};

void TestTelabase::init()
{
    m_screen = new Tfrmtelabase;
    // Shown but not made active; the cases that need focus or Tab call showActive themselves.
    m_screen->show();
}

void TestTelabase::cleanup()
{
    delete m_screen.data();
}

void TestTelabase::layoutAsDesigned()
{
    Tfrmtelabase &screen = *m_screen;
    QCOMPARE(screen.size(), QSize(894, 455));
    QCOMPARE(screen.tbprincipal->tabText(0), u"| Tela de Pesquisa |"_s);
    QCOMPARE(screen.tbprincipal->tabText(1), u" | Tela de Cadastro | "_s);
    QCOMPARE(screen.tbprincipal->widget(0), screen.tbpesquisar);
    QCOMPARE(screen.DBGrid1->parentWidget(), screen.tbpesquisar);
    // Both date filters start on the same fixed day.
    QCOMPARE(screen.edlocdtatainicial->date(), QDate(2021, 9, 10));
    QCOMPARE(screen.edlocdatafinal->date(), QDate(2021, 9, 10));
    QVERIFY(screen.edlocfiltrostatus->currentText().isEmpty());
    QCOMPARE(screen.edlocfiltrostatus->count(), 4);
    QCOMPARE(screen.edlocfiltrostatus->itemText(3), u"EM ANDAMENTO"_s);
    QCOMPARE(screen.edstatus->count(), 2);
    QCOMPARE(screen.edstatus->itemText(0), u"ATIVO"_s);
    QCOMPARE(screen.edcodigo->geometry(), QRect(3, 22, 100, 21));
    QCOMPARE(screen.edstatus->geometry(), QRect(215, 22, 100, 21));
    // The footer is 40 high along the window's bottom edge: y = 455 − 40 = 415.
    QCOMPARE(screen.prodape->geometry(), QRect(0, 455 - 40, 894, 40));

    // Seven buttons of 90 × 38 side by side: four from the left edge, three to the right.
    const QList<QPushButton *> left{screen.btnovo, screen.bteditar, screen.btexcluir,
                                    screen.btsalvar};
    const QList<QPushButton *> right{screen.btimprimir, screen.btcancelar, screen.btfechar};
    // Left buttons sit at x = i × 90: btnovo 0, bteditar 90, btexcluir 180, btsalvar 270.
    for (qsizetype i = 0; i < left.size(); ++i)
        QCOMPARE(left[i]->geometry().topLeft().x(), int(i) * 90);
    // Right buttons end 90 apart from the window's edge: btfechar at 894, btcancelar at 804,
    // btimprimir at 714.
    for (qsizetype i = 0; i < right.size(); ++i)
        QCOMPARE(right[i]->geometry().right() + 1, 894 - int(right.size() - 1 - i) * 90);
    for (QPushButton *button : left + right) {
        QCOMPARE(button->size(), QSize(90, 38));
        QVERIFY(!button->icon().isNull());
    }
}

void TestTelabase::buttonStates_data()
{
    // Each row clicks these buttons in order, then checks the tab shown and whether Novo and
    // Salvar are enabled.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("novo");
    QTest::addColumn<bool>("salvar");
    QTest::newRow("on show") << QStringList{} << 0 << true << false;
    QTest::newRow("Novo") << QStringList{u"btnovo"_s} << 1 << false << true;
    // Editar, unlike Novo, leaves Novo enabled.
    QTest::newRow("Editar") << QStringList{u"bteditar"_s} << 1 << true << true;
    QTest::newRow("Editar after Novo")
        << QStringList{u"btnovo"_s, u"bteditar"_s} << 1 << false << true;
    QTest::newRow("Salvar") << QStringList{u"btnovo"_s, u"btsalvar"_s} << 0 << true << false;
    QTest::newRow("Cancelar after Novo and Editar")
        << QStringList{u"btnovo"_s, u"bteditar"_s, u"btcancelar"_s} << 0 << true << false;
    // Excluir leaves the state Novo set: register tab, Novo disabled, Salvar enabled.
    QTest::newRow("Excluir changes nothing")
        << QStringList{u"btnovo"_s, u"btexcluir"_s} << 1 << false << true;
}

void TestTelabase::buttonStates()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, tab);
    QFETCH(bool, novo);
    QFETCH(bool, salvar);
    for (const QString &name : clicks)
        m_screen->findChild<QPushButton *>(name)->click();
    QCOMPARE(m_screen->tbprincipal->currentIndex(), tab);
    QCOMPARE(m_screen->btnovo->isEnabled(), novo);
    QCOMPARE(m_screen->btsalvar->isEnabled(), salvar);
    // The other five buttons stay enabled whatever the sequence.
    for (QPushButton *button : {m_screen->bteditar, m_screen->btexcluir, m_screen->btimprimir,
                                m_screen->btcancelar, m_screen->btfechar})
        QVERIFY(button->isEnabled());
}

void TestTelabase::pickingATabChangesNoButton()
{
    m_screen->btnovo->click();
    // Moving back to the search tab by hand does not end the entry: the buttons keep Novo's state.
    m_screen->tbprincipal->setCurrentIndex(0);
    QVERIFY(!m_screen->btnovo->isEnabled());
    QVERIFY(m_screen->btsalvar->isEnabled());
}

void TestTelabase::onlyTheProgramsShowStartsAfresh_data()
{
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("salvar");
    // Hidden and shown again by the program, the window returns to the search tab with Salvar
    // disabled.
    QTest::newRow("shown again by the program") << false << 0 << false;
    QTest::newRow("restored from minimised") << true << 1 << true;
}

// The window system's show of a restored window is spontaneous: the entry under way stays.
void TestTelabase::onlyTheProgramsShowStartsAfresh()
{
    QFETCH(bool, restored);
    QFETCH(int, tab);
    QFETCH(bool, salvar);
    m_screen->btnovo->click();
    if (restored) {
        m_screen->setWindowState(Qt::WindowMinimized);
        m_screen->setWindowState(Qt::WindowNoState);
    } else {
        m_screen->hide();
        m_screen->show();
    }
    QVERIFY(m_screen->isVisible());
    QCOMPARE(m_screen->tbprincipal->currentIndex(), tab);
    QCOMPARE(m_screen->btsalvar->isEnabled(), salvar);
}

// Browsing, "Salvar" is disabled and Tab passes it by.
void TestTelabase::tabGoesThroughTheFieldsThenTheFooter()
{
    // Tab only moves focus in the active window.
    QVERIFY(ScreenTestBed::showActive(m_screen));
    // The register tab, so the search tab's controls are hidden and drop out of the chain.
    m_screen->tbprincipal->setCurrentIndex(1);
    // Follows Tab from edcodigo until btfechar is reached.
    QCOMPARE(
        tabChain(m_screen->edcodigo, u"btfechar"_s),
        (QStringList{u"edcodigo"_s, u"eddtcadastro"_s, u"edstatus"_s, u"btnovo"_s, u"bteditar"_s,
                     u"btexcluir"_s, u"btimprimir"_s, u"btcancelar"_s, u"btfechar"_s}));
}

void TestTelabase::clickingAFooterButtonLeavesTheFocus_data()
{
    QTest::addColumn<QString>("button");
    // btfechar is left out because clicking it closes the window.
    for (const char *name :
         {"btnovo", "bteditar", "btexcluir", "btsalvar", "btimprimir", "btcancelar"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A click leaves the focus in the control that had it: the key typed next reaches that
// control, not the button.
void TestTelabase::clickingAFooterButtonLeavesTheFocus()
{
    QFETCH(QString, button);
    QVERIFY(ScreenTestBed::showActive(m_screen));
    m_screen->bteditar->click(); // every button enabled
    m_screen->edloccodigo->setFocus();
    // A real mouse click, so the button's own focus handling is what is tested, unlike click().
    QTest::mouseClick(m_screen->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_screen->edloccodigo);
    // The space reaches the edit that kept the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(m_screen->edloccodigo->text(), u" "_s);
}

void TestTelabase::filterBarAsTheScreenSetsIt_data()
{
    QTest::addColumn<QStringList>("statusItems");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("codeShown");
    QTest::addColumn<bool>("statusShown");
    QTest::addColumn<int>("statusLeft");
    const QStringList templateItems{u"ABERTA"_s, u"CANCELADA"_s, u"ENCERRADA"_s, u"EM ANDAMENTO"_s};
    // The template's own items are passed, so the comparison below holds for the default list too.
    QTest::newRow("as the template") << templateItems << QString() << true << true << 0;
    QTest::newRow("a status list of its own")
        << QStringList{u"ATIVO"_s, u"INATIVO"_s} << QString() << true << true << 0;
    QTest::newRow("a caption of its own")
        << templateItems << u"Digite o nome da descrição da Tarefa"_s << true << true << 0;
    // 781 moves the status, dates and search to the right; the code and description are hidden.
    QTest::newRow("status and dates alone, moved")
        << templateItems << QString() << false << true << 781;
    QTest::newRow("an empty band") << templateItems << QString() << false << false << 0;
}

void TestTelabase::filterBarAsTheScreenSetsIt()
{
    QFETCH(QStringList, statusItems);
    QFETCH(QString, caption);
    QFETCH(bool, codeShown);
    QFETCH(bool, statusShown);
    QFETCH(int, statusLeft);
    // A fresh SearchingScreen on the stack, separate from m_screen.
    SearchingScreen screen;
    screen.configure(statusItems, caption, codeShown, statusShown, statusLeft);
    screen.show();

    QStringList items;
    for (int i = 0; i < screen.edlocfiltrostatus->count(); ++i)
        items << screen.edlocfiltrostatus->itemText(i);
    QCOMPARE(items, statusItems);
    QVERIFY(screen.edlocfiltrostatus->currentText().isEmpty());
    // Without a caption of its own, the description label keeps the template's text.
    QCOMPARE(screen.Label8->text(), caption.isEmpty() ? u"Digite o Nome do Cliente"_s : caption);
    for (QWidget *control :
         QList<QWidget *>{screen.Label7, screen.edloccodigo, screen.Label8, screen.edlocdescricao})
        QCOMPARE(control->isVisible(), codeShown);
    const QList<QWidget *> statusAndDates{screen.Label12,        screen.edlocfiltrostatus,
                                          screen.Label6,         screen.edlocdtatainicial,
                                          screen.edlocdatafinal, screen.btpesquisar};
    for (QWidget *control : statusAndDates)
        QCOMPARE(control->isVisible(), statusShown);
    // The status filter, the first date, the second date and the search keep their spacing.
    const int left = statusLeft > 0 ? statusLeft : 469;
    QCOMPARE(screen.edlocfiltrostatus->x(), left);
    QCOMPARE(screen.Label12->x(), left);
    QCOMPARE(screen.edlocdtatainicial->x(), left + 151);
    QCOMPARE(screen.edlocdatafinal->x(), left + 257);
    QCOMPARE(screen.btpesquisar->x(), left + 363);
    // The group box stays visible even when every control in it is hidden.
    QVERIFY(screen.GroupBox1->isVisible());
}

void TestTelabase::searchButtonRunsTheScreensSearch()
{
    SearchingScreen screen;
    screen.show();
    QTest::mouseClick(screen.btpesquisar, Qt::LeftButton);
    // One click runs the screen's override once.
    QCOMPARE(screen.searches, 1);
}

void TestTelabase::waysToClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Fechar") << u"btfechar"_s;
    // Matches the window's objectName, so the Escape goes to the window itself rather than a
    // child.
    QTest::newRow("Esc in the window") << u"frmtelabase"_s;
    QTest::newRow("Esc in an edit") << u"edloccodigo"_s;
    QTest::newRow("Esc in the status filter") << u"edlocfiltrostatus"_s;
    QTest::newRow("Esc in the status box") << u"edstatus"_s;
    QTest::newRow("Esc in the grid") << u"DBGrid1"_s;
    // An empty way calls close() directly.
    QTest::newRow("close command") << QString();
}

// Every way out closes the window, which then destroys itself.
void TestTelabase::waysToClose()
{
    QFETCH(QString, way);
    if (way.isEmpty())
        m_screen->close();
    else if (way == u"btfechar")
        QTest::mouseClick(m_screen->btfechar, Qt::LeftButton);
    else if (way == m_screen->objectName())
        QTest::keyClick(m_screen, Qt::Key_Escape);
    else
        QTest::keyClick(m_screen->findChild<QWidget *>(way), Qt::Key_Escape);
    // Polls, since the window destroys itself only after the close is processed.
    QTRY_VERIFY(m_screen.isNull());
}

void TestTelabase::otherKeysReachTheControls()
{
    // Letters typed into the status filter appear in upper case: "em" becomes "EM".
    QTest::keyClicks(m_screen->edlocfiltrostatus, u"em"_s);
    QCOMPARE(m_screen->edlocfiltrostatus->currentText(), u"EM"_s);
    QTest::keyClicks(m_screen->edloccodigo, u"12"_s);
    QCOMPARE(m_screen->edloccodigo->text(), u"12"_s);
    // Escape is not the only key the window takes, and these keys do not close it.
    QVERIFY(m_screen->isVisible());
}

void TestTelabase::showModalWaitsAndDestroys()
{
    delete m_screen.data();
    // A fresh window that has not been shown yet, so the watcher sees the show that showAndDestroy
    // makes.
    m_screen = new Tfrmtelabase;
    bool shownModal = false;
    WindowWatcher<Tfrmtelabase> closer([&](Tfrmtelabase *shown) {
        shownModal = shown->isModal();
        // Queued, because the watcher runs during the show while showAndDestroy has not yet
        // entered its wait; the Escape then arrives inside that wait and closes the window.
        QMetaObject::invokeMethod(
            shown, [shown] { QTest::keyClick(shown->edloccodigo, Qt::Key_Escape); },
            Qt::QueuedConnection);
    });
    ModalDialog::showAndDestroy(m_screen);
    QVERIFY(shownModal);
    // showAndDestroy returns only after the window is closed and destroyed.
    QVERIFY(m_screen.isNull());
}

void TestTelabase::deletionRuleCoversButtonAndGrid()
{
    QVERIFY(m_screen->btexcluir->isEnabled());
    QVERIFY(m_screen->DBGrid1->isDeleteAllowed());
    // One call sets both the button and the grid's delete permission, in either direction.
    m_screen->PermitirExclusao(false);
    QVERIFY(!m_screen->btexcluir->isEnabled());
    QVERIFY(!m_screen->DBGrid1->isDeleteAllowed());
    m_screen->PermitirExclusao(true);
    QVERIFY(m_screen->btexcluir->isEnabled());
    QVERIFY(m_screen->DBGrid1->isDeleteAllowed());
}

QTEST_MAIN(TestTelabase)
#include "tst_frmtelabase.moc"
