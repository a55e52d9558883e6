#include "dbgrid.h"
#include "frmcadpda.h"
#include "frmcadsolicitacoes.h"
#include "frmprincipal.h"
#include "plansfixture.h"
#include "popplertools.h"
#include "report/designer/designerwindow.h"
#include "report/dialogs/dialogwindow.h"
#include "report/output/textsearch.h"
#include "report/preview/reportpreview.h"
#include "report/template/templatereader.h"
#include "reportprinting.h"
#include "reportsettings.h"
#include "screentestbed.h"
#include "session.h"
#include "settings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What the previews that opened showed, each closed as soon as it was seen. `whileOpen`
// acts on a preview before it closes, as a user would (an export).
struct SeenPreviews {
    int count = 0;
    report::PreparedReport report;
    QString pageLabel;
    std::function<void(report::ReportPreview *)> whileOpen;

    QStringList lines() const
    {
        QStringList all;
        for (const report::PreparedPage &page : report.pages)
            all << report::pageText(page).split(u'\n');
        return all;
    }
};

WindowWatcher<report::ReportPreview> closingPreviews(SeenPreviews &seen)
{
    return WindowWatcher<report::ReportPreview>([&seen](report::ReportPreview *preview) {
        ++seen.count;
        seen.report = preview->report();
        seen.pageLabel = preview->findChild<QLabel *>(u"lbpaginas"_s)->text();
        if (seen.whileOpen)
            seen.whileOpen(preview);
        QMetaObject::invokeMethod(preview, &QDialog::reject, Qt::QueuedConnection);
    });
}

// The filter dialog of a plan report as it opened, answered with one of its buttons after
// `edit` changed it.
struct SeenDialog {
    QString name;
    QDate dateFrom, dateTo;
    QString codeFrom, codeTo, status;
};

WindowWatcher<report::DialogWindow> answeringDialogs(SeenDialog &seen, const QString &button,
                                                     std::function<void(QWidget *)> edit)
{
    return WindowWatcher<report::DialogWindow>([&seen, button, edit](report::DialogWindow *window) {
        seen.name = window->objectName();
        seen.dateFrom = window->findChild<QDateEdit *>(u"eddtinicial"_s)->date();
        seen.dateTo = window->findChild<QDateEdit *>(u"eddtfinal"_s)->date();
        seen.codeFrom = window->findChild<QLineEdit *>(u"edcodinicial"_s)->text();
        seen.codeTo = window->findChild<QLineEdit *>(u"edcodfinal"_s)->text();
        seen.status = window->findChild<QComboBox *>(u"edstatus"_s)->currentText();
        edit(window);
        QMetaObject::invokeMethod(
            window, [window, button] { window->findChild<QAbstractButton *>(button)->click(); },
            Qt::QueuedConnection);
    });
}

// A screen shown and active, as the user opens it; null when it could not be made active.
template<typename Screen> std::unique_ptr<Screen> openScreen()
{
    auto screen = std::make_unique<Screen>();
    return ScreenTestBed::showActive(screen.get()) ? std::move(screen) : nullptr;
}

} // namespace

// The print actions of the main window, the request screen and the action plan screen: each
// loads its template file (the settings name it) into qRelatorio and shows it.
class TestPrintActions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void planReportFromTheMainWindow_data();
    void planReportFromTheMainWindow();
    void everyPrintLoadsTheFileAgain();
    void requestReportExportsSearchablePdf();
    void printingLeavesAPendingRequestPending();
    void taskPrintNarrowsToTheCurrentTask();
    void taskPrintOnAnEmptyListQueriesTaskZero();
    void templatesAreEditedFromTheMainWindow();
    void aNewTemplateIsMadeWhereTheUserNamesOne();

private:
    void setTemplate(const QString &key, const QString &path);
    void seedRequests();

    QTemporaryDir m_config;
    std::unique_ptr<ScreenTestBed> m_bed;
    std::unique_ptr<QSettings> m_settings;
};

void TestPrintActions::initTestCase()
{
    QVERIFY(m_config.isValid());
    // The program's settings file, the report paths and the engine's settings in it, is the
    // test's own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    m_settings = std::make_unique<QSettings>(DatabaseSettings::filePath(), QSettings::IniFormat);
    m_bed = std::make_unique<ScreenTestBed>();
    tipousuariologado = u"ADMINISTRADOR"_s;
}

void TestPrintActions::init()
{
    m_settings->clear(); // the shipped templates
    m_settings->setValue(u"ReportEngine/ExportFolder"_s, m_config.path());
    m_settings->sync();
    PlansFixture::reset(*m_bed);
}

void TestPrintActions::setTemplate(const QString &key, const QString &path)
{
    m_settings->setValue(u"Reports/"_s + key, path);
    m_settings->sync();
}

void TestPrintActions::seedRequests()
{
    m_bed->reset(dm->qClientes, "cliente",
                 {"INSERT INTO cliente (idcliente, clinome, cpfcnpj, fone, status, dtcadastro) "
                  "VALUES (1, 'ANA LIMA', '123.456.789-00', '(11) 9999-0000', 'ATIVO', "
                  "'2026-01-02')"});
    m_bed->reset(dm->qSolicitacoes, "solicitacoes",
                 {"INSERT INTO solicitacoes (idsolicitacao, idcliente, idtecnico, tipo, status, "
                  "dtcadastro, solicitacao) VALUES "
                  "(1, 1, 1, 'SUPORTE', 'ABERTA', '2026-01-02', 'IMPRESSORA SEM TONER'), "
                  "(2, 1, 2, 'SUPORTE', 'ENCERRADA', '2026-01-03', 'REDE LENTA')"});
}

void TestPrintActions::planReportFromTheMainWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("previews");
    QTest::newRow("Pesquisar") << u"BitBtn1"_s << 1;
    QTest::newRow("Cancelar") << u"BitBtn2"_s << 0;
}

// The plan report opens its filter dialog with today's dates, codes 1 to 9999 and "ABERTA";
// the code range chooses the plans, and each plan lists its own activities.
void TestPrintActions::planReportFromTheMainWindow()
{
    QFETCH(QString, button);
    QFETCH(int, previews);
    Tfrmprincipal window;
    SeenDialog dialog;
    const auto dialogs = answeringDialogs(dialog, button, [](QWidget *window) {
        window->findChild<QLineEdit *>(u"edcodfinal"_s)->setText(u"3"_s);
    });
    SeenPreviews seen;
    const auto watcher = closingPreviews(seen);

    window.Rel1->trigger();

    QCOMPARE(dialog.name, u"DialogPage1"_s);
    QCOMPARE(dialog.dateFrom, QDate::currentDate());
    QCOMPARE(dialog.dateTo, QDate::currentDate());
    QCOMPARE(dialog.codeFrom, u"1"_s);
    QCOMPARE(dialog.codeTo, u"9999"_s);
    QCOMPARE(dialog.status, u"ABERTA"_s);
    QCOMPARE(seen.count, previews);
    if (!previews)
        return;
    const QStringList lines = seen.lines();
    QVERIFY(lines.contains(u"TAREFA UM"_s));
    QVERIFY(lines.contains(u"TAREFA TRES"_s));
    QVERIFY(!lines.contains(u"TAREFA QUATRO"_s));
    QCOMPARE(lines.count(u"A1"_s), 1);
    QCOMPARE(lines.count(u"A4"_s), 1);
    QVERIFY(!lines.contains(u"SOLTA"_s));
    QCOMPARE(seen.pageLabel, u"Página 1 de 1"_s);
}

// A print reads its file at every click: a template changed since the last print prints
// as changed, and one removed opens an empty preview without a message.
void TestPrintActions::everyPrintLoadsTheFileAgain()
{
    seedRequests();
    const QString path = m_config.filePath(u"mudavel.fr3"_s);
    const auto writeVersion = [&](const QByteArray &version) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<TfrxReport><TfrxReportPage Name=\"Page1\">"
                   "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" DataSet=\"frxSolicitacoes\""
                   " DataSetName=\"frxSolicitacoes\"><TfrxMemoView Name=\"Memo1\" Width=\"600\""
                   " Height=\"20\" Text=\"" +
                   version +
                   " [frxSolicitacoes.&#34;solicitacao&#34;]\"/></TfrxMasterData>"
                   "</TfrxReportPage></TfrxReport>");
    };
    setTemplate(u"RequestTemplate"_s, path);
    const auto screen = openScreen<Tfrmcadsolicitacoes>();
    QVERIFY(screen);
    SeenPreviews seen;
    const auto watcher = closingPreviews(seen);

    writeVersion("PRIMEIRA");
    screen->btimprimir->click();
    QCOMPARE(seen.lines(),
             (QStringList{u"PRIMEIRA IMPRESSORA SEM TONER"_s, u"PRIMEIRA REDE LENTA"_s}));

    writeVersion("SEGUNDA");
    QStringList messages = messagesOf(screen.get(), [&] { screen->ImprimirSolicitao2->trigger(); });
    QVERIFY(messages.isEmpty());
    QCOMPARE(seen.count, 2);
    QCOMPARE(seen.lines().first(), u"SEGUNDA IMPRESSORA SEM TONER"_s);

    QVERIFY(QFile::remove(path));
    messages = messagesOf(screen.get(), [&] { screen->btimprimir->click(); });
    QVERIFY(messages.isEmpty());
    QCOMPARE(seen.count, 3);
    QVERIFY(seen.report.pages.isEmpty());
    QCOMPARE(seen.pageLabel, u"Página 0 de 0"_s);
}

// The shipped request report over the screen's list, exported from the preview under the
// name the program proposes for every report, with its text readable in the PDF. The
// list stays as the screen left it.
void TestPrintActions::requestReportExportsSearchablePdf()
{
    seedRequests();
    const auto screen = openScreen<Tfrmcadsolicitacoes>();
    QVERIFY(screen);
    dm->qSolicitacoes->last();
    SeenPreviews seen;
    seen.whileOpen = [](report::ReportPreview *preview) {
        preview->exportQuickClicked();
    };
    const auto watcher = closingPreviews(seen);

    screen->btimprimir->click();

    QCOMPARE(seen.count, 1);
    QCOMPARE(dm->qSolicitacoesidsolicitacao->asInteger(), 2);
    const QString pdf = m_config.filePath(u"relSolicitacoes.pdf"_s);
    QVERIFY(QFile::exists(pdf));
    const QString text = popplertools::pdfText(pdf);
    for (const QString &expected :
         {u"Relatório de Solicitações"_s, u"IMPRESSORA SEM TONER"_s, u"REDE LENTA"_s, u"ANA LIMA"_s,
          u"123.456.789-00"_s, u"(11) 9999-0000"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
    const QMap<QString, QString> info = popplertools::pdfInfo(pdf);
    QCOMPARE(info.value(u"Author"_s), u"FastReport"_s);
    QCOMPARE(info.value(u"Subject"_s), u"FastReport PDF export"_s);
}

// A request typed but not saved prints as it stands and stays pending: the print neither
// stores it nor drops it.
void TestPrintActions::printingLeavesAPendingRequestPending()
{
    seedRequests();
    const auto screen = openScreen<Tfrmcadsolicitacoes>();
    QVERIFY(screen);
    screen->btnovo->click();
    dm->qSolicitacoessolicitacao->setAsString(u"AINDA NÃO SALVA"_s);
    SeenPreviews seen;
    const auto watcher = closingPreviews(seen);

    screen->btimprimir->click();

    QCOMPARE(seen.count, 1);
    const QStringList lines = seen.lines();
    QVERIFY(lines.contains(u"REDE LENTA"_s));
    QVERIFY(lines.contains(u"AINDA NÃO SALVA"_s));
    QCOMPARE(dm->qSolicitacoes->state(), Dataset::State::Insert);
    QCOMPARE(dm->qSolicitacoessolicitacao->asString(), u"AINDA NÃO SALVA"_s);
    QCOMPARE(m_bed->db().scalar("SELECT COUNT(*) FROM solicitacoes"), u"2"_s);
    screen->btcancelarClick();
}

// Imprimir narrows both lists to the current task and its activities, prints them, and
// leaves them narrowed.
void TestPrintActions::taskPrintNarrowsToTheCurrentTask()
{
    const auto screen = openScreen<Tfrmcadpda>();
    QVERIFY(screen);
    PlansFixture::selectRow(screen->DBGrid1, PlansFixture::rowOfKey(screen->DBGrid1, 3));
    SeenPreviews seen;
    const auto watcher = closingPreviews(seen);

    screen->btimprimir->click();

    QCOMPARE(seen.count, 1);
    const QStringList lines = seen.lines();
    QVERIFY(lines.contains(u"Plano nº 3"_s));
    QVERIFY(lines.contains(u"TAREFA TRES"_s));
    QVERIFY(lines.contains(u"A4"_s) && lines.contains(u"A5"_s));
    for (const QString &other : {u"TAREFA UM"_s, u"A1"_s, u"SOLTA"_s})
        QVERIFY2(!lines.contains(other), qPrintable(other));
    QCOMPARE(dm->qPda->sqlLines(), QStringList{u"select * from pda where idpda = :idpda"_s});
    QCOMPARE(PlansFixture::keys(screen->DBGrid1), u"3"_s);
    QCOMPARE(PlansFixture::keys(screen->DBGrid2), u"4|5"_s);
}

// With no task listed, Imprimir queries task 0: no task, and the activities not yet
// attached to one (the shipped template prints activities under their task only, so its
// preview is empty). The popup entry refuses instead.
void TestPrintActions::taskPrintOnAnEmptyListQueriesTaskZero()
{
    const auto screen = openScreen<Tfrmcadpda>();
    QVERIFY(screen);
    m_bed->db().exec("DELETE FROM pda");
    screen->edlocfiltrostatus->setEditText(u"ABERTA"_s); // reads the empty list again
    SeenPreviews seen;
    const auto watcher = closingPreviews(seen);

    QCOMPARE(messagesOf(screen.get(), [&] { screen->btImprimirTarefa1->trigger(); }),
             QStringList{u"Não existem dados para impressão!"_s});
    QCOMPARE(seen.count, 0);

    screen->btimprimir->click();
    QCOMPARE(seen.count, 1);
    QCOMPARE(PlansFixture::keys(screen->DBGrid1), QString());
    QCOMPARE(PlansFixture::keys(screen->DBGrid2), u"3"_s);
}

// "Editar modelos..." opens the template the user picks in the designer, in Portuguese, with
// the data module's report data sets to drag. (The file dialog before it is Qt's.)
void TestPrintActions::templatesAreEditedFromTheMainWindow()
{
    const QString path = m_config.filePath(u"meu.fr3"_s);
    QVERIFY(QFile::copy(QDir(shippedTemplatesFolder()).filePath(u"relSolicitacoes.fr3"_s), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QString title;
    QStringList dataSets;
    WindowWatcher<report::DesignerWindow> designers([&](report::DesignerWindow *designer) {
        title = designer->windowTitle();
        const QAbstractItemModel *data = designer->findChild<QTreeView *>(u"tvData"_s)->model();
        const QModelIndex sets = data->index(0, 0);
        for (int row = 0; row < data->rowCount(sets); ++row)
            dataSets << data->index(row, 0, sets).data().toString();
        QMetaObject::invokeMethod(designer, &QDialog::reject, Qt::QueuedConnection);
    });

    editTemplate(*dm, path, nullptr);

    QCOMPARE(title, u"Editor de relatórios"_s);
    QVERIFY2(dataSets.contains(u"frxSolicitacoes"_s), qPrintable(dataSets.join(u", "_s)));
    QVERIFY(dataSets.contains(u"frxPda"_s));
}

void TestPrintActions::aNewTemplateIsMadeWhereTheUserNamesOne()
{
    const QString path = m_config.filePath(u"novo.fr3"_s);
    QStringList pages;
    WindowWatcher<report::DesignerWindow> designers([&](report::DesignerWindow *designer) {
        const QAbstractItemModel *tree = designer->findChild<QTreeView *>(u"tvReport"_s)->model();
        for (int row = 0; row < tree->rowCount(); ++row)
            pages << tree->index(row, 0).data().toString();
        QMetaObject::invokeMethod(designer, &QDialog::reject, Qt::QueuedConnection);
    });
    editTemplate(*dm, path, nullptr);
    QCOMPARE(pages, (QStringList{u"Data: TfrxDataPage"_s, u"Page1: TfrxReportPage"_s}));
    QCOMPARE(report::readTemplateFile(path).scriptLanguage(), u"PascalScript"_s);
}

QTEST_MAIN(TestPrintActions)
#include "tst_printactions.moc"
