#include "demodata.h"
#include "pdfexportsettings.h"
#include "report/output/pdfexport.h"
#include "report/output/textblock.h"
#include "reportsettings.h"
#include "schema.h"
#include "tdm.h"
#include "testdatabase.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using report::PrepareResult;

// The three shipped templates built as the program builds them (the data module's report
// over its datasets, on the demonstration data) and checked as a reader looks at the pages:
// nothing overlaps, nothing leaves the printable area, no text is cut by its box.
class TestShippedReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void templatesLayOutCleanly_data();
    void templatesLayOutCleanly();
    void planReportListsEachPlansOwnActivities();

private:
    const report::PreparedReport &build(const QString &name);

    TestDatabase m_db;
    std::unique_ptr<Tdm> m_dm;
};

namespace {

QString shipped(const QString &name)
{
    return QStringLiteral(ORDIVANE_REPORTS_SOURCE_DIR "/") + name;
}

QList<report::TextItem> textsOf(const report::PreparedPage &page)
{
    QList<report::TextItem> texts;
    for (const report::PageItem &item : page.items) {
        if (const auto *text = std::get_if<report::TextItem>(&item))
            texts << *text;
    }
    return texts;
}

// Boxes that only touch, or share a frame line, do not overlap.
bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 0.2 && common.height() > 0.2;
}

QString describe(const report::TextItem &text)
{
    const QRectF &r = text.rectMm;
    return u"'%1' at (%2, %3) %4 x %5 mm"_s.arg(text.text.left(40))
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

} // namespace

void TestShippedReports::initTestCase()
{
    Schema::migrate(m_db.admin());
    DemoData::load(m_db.admin());
    // A request whose texts run over many lines, and one with no technician or product.
    // The longest texts the columns hold (500 characters).
    const QByteArray longText =
        QByteArray("Cliente relata que o equipamento desliga sozinho durante o uso. ")
            .repeated(8)
            .left(500);
    m_db.exec("INSERT INTO solicitacoes (idsolicitacao, idcliente, idproduto, idtecnico, tipo,"
              " status, dtcadastro, dtinicial, hrinicial, solicitacao, solucao) VALUES"
              " (9001, 1, 1, 1, 'CORRETIVA', 'EM ANDAMENTO', CURDATE(), CURDATE(), '08:00:00', '" +
              longText + "', '" + longText +
              "'),"
              " (9002, 2, NULL, NULL, 'PREVENTIVA', 'ABERTA', CURDATE(), NULL, NULL, 'Curta',"
              " NULL)");
    m_dm = std::make_unique<Tdm>(m_db.params());
    m_dm->DataModuleCreate();
}

void TestShippedReports::cleanupTestCase()
{
    m_dm.reset();
}

// As the print actions leave the datasets: the request screen's list as it is, the action
// plan screen's one task and its activities.
const report::PreparedReport &TestShippedReports::build(const QString &name)
{
    m_dm->qSolicitacoes->setSql(Tdm::sqlSolicitacoes);
    m_dm->qSolicitacoes->open();
    m_dm->qPda->setSql({u"select * from pda where idpda = 1"_s});
    m_dm->qPda->open();
    m_dm->qPdaItens->setSql({u"select * from pdaitens where idpda = 1"_s});
    m_dm->qPdaItens->open();
    report::Report &report = m_dm->qRelatorio;
    if (!report.loadFromFile(shipped(name)))
        qFatal("%s is missing", qPrintable(name));
    const PrepareResult result = report.prepare();
    if (result.status != PrepareResult::Status::Built)
        qFatal("%s: %s", qPrintable(name), qPrintable(result.message));
    return report.preparedReport();
}

void TestShippedReports::templatesLayOutCleanly_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plans") << u"relPda.fr3"_s;
    QTest::newRow("requests") << u"relSolicitacoes.fr3"_s;
    QTest::newRow("task") << u"relPdaBotao.fr3"_s;
}

void TestShippedReports::templatesLayOutCleanly()
{
    QFETCH(QString, name);

    const report::PreparedReport &built = build(name);
    QVERIFY(!built.pages.isEmpty());
    for (const report::PreparedPage &page : built.pages) {
        const QRectF printable = QRectF(QPointF(0, 0), page.sizeMm)
                                     .marginsRemoved(page.marginsMm)
                                     .adjusted(-0.01, -0.01, 0.01, 0.01);
        const QList<report::TextItem> texts = textsOf(page);
        for (int i = 0; i < texts.size(); ++i) {
            const report::TextItem &text = texts.at(i);
            QVERIFY2(printable.contains(text.rectMm), qPrintable(describe(text)));
            QVERIFY2(
                report::neededHeightMm(text) <= text.rectMm.height() + 0.05,
                qPrintable(describe(text) + u" needs %1 mm"_s.arg(report::neededHeightMm(text))));
            for (int j = i + 1; j < texts.size(); ++j) {
                QVERIFY2(!overlap(text.rectMm, texts.at(j).rectMm),
                         qPrintable(describe(text) + u" overlaps "_s + describe(texts.at(j))));
            }
        }
    }
    const QTemporaryDir folder;
    QVERIFY(report::PdfExport(PdfExportSettings::documentInfo())
                .write(built, folder.filePath(PdfExportSettings::fileName())));
}

// The plan report's activities come from a query that follows the plan row: under each plan
// stand its own activities, in their order, and no other plan's.
void TestShippedReports::planReportListsEachPlansOwnActivities()
{
    QHash<QString, QStringList> activities; // by plan description
    QStringList plans;
    Dataset query(&m_dm->conexao);
    query.setSql({u"select p.descricaopda, i.descricao from pda p left join pdaitens i"_s,
                  u"on i.idpda = p.idpda order by p.idpda, i.idpdaitens"_s});
    query.open();
    for (query.first(); !query.isEof(); query.next()) {
        const QString plan = query.fieldByName(u"descricaopda"_s)->value().toString();
        if (plans.isEmpty() || plans.last() != plan)
            plans << plan;
        const QVariant activity = query.fieldByName(u"descricao"_s)->value();
        if (!activity.isNull())
            activities[plan] << activity.toString();
    }
    QVERIFY(plans.size() > 1);

    QStringList texts;
    for (const report::PreparedPage &page : build(u"relPda.fr3"_s).pages) {
        for (const report::TextItem &text : textsOf(page))
            texts << text.text;
    }
    QStringList printedPlans;
    QHash<QString, QStringList> printedActivities;
    for (const QString &text : std::as_const(texts)) {
        if (plans.contains(text))
            printedPlans << text;
        else if (!printedPlans.isEmpty() && activities.value(printedPlans.last()).contains(text))
            printedActivities[printedPlans.last()] << text;
        else {
            for (const QStringList &others : std::as_const(activities))
                QVERIFY2(!others.contains(text),
                         qPrintable(text + u" printed under another plan"_s));
        }
    }
    QCOMPARE(printedPlans, plans);
    QCOMPARE(printedActivities, activities);
}

QTEST_MAIN(TestShippedReports)
#include "tst_shippedreports.moc"
