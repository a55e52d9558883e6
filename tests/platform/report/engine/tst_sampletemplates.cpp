/*
 * Loads complete sample templates from the test templates' "samples" folder, binds in-memory row
 * sources to the dataset names each template expects, prepares the report, and checks the prepared
 * pages. Every test runs in the same order: loadFromFile, then setDataSource for each dataset,
 * then prepare. It then requires an empty message and an empty warning list before it reads
 * preparedReport(). The checks compare each page's texts in page order, and they use page counts,
 * label positions, text colours and a lower bound on shape items to confirm that barcodes and QR
 * codes were drawn.
 */
#include "enginetesting.h"
#include "report/engine/report.h"
#include "testtemplates.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using report::PrepareResult;

namespace {

// Resolves a sample by name under "samples/" through testTemplatePath, the same helper the other
// template tests use.
QString samplePath(const QString &name)
{
    return testTemplatePath(u"samples/"_s + name);
}

// Counts only the items whose variant holds a ShapeItem, so texts and other kinds are not counted;
// the tests use the count as a lower bound for barcode bars and QR modules.
int shapeCount(const report::PreparedPage &page)
{
    return int(std::ranges::count_if(page.items, [](const report::PageItem &item) {
        return std::holds_alternative<report::ShapeItem>(item);
    }));
}

} // namespace

// Whole templates written as a company would write them, each using several features at once.
class TestSampleTemplates : public QObject {
    Q_OBJECT
private slots:
    void invoiceInheritsItsLayoutAndPrintsItsNumberAsABarcode();
    void labelsThreeAcrossWithQrCodes();
    void groupedListWithTotalsAndAPageForEachGroup();
    void requestsPerTechnicianAndMonthInACrossTab();
};

void TestSampleTemplates::invoiceInheritsItsLayoutAndPrintsItsNumberAsABarcode()
{
    // One invoice row: its number is expected twice below, in the heading "FATURA Nº 2026-0042"
    // and as the bare text "2026-0042".
    RowsSource invoice({{{u"numero"_s, u"2026-0042"_s}}});
    // Line amounts are quantity times price, printed with a decimal comma: 1 × 150.0 gives
    // "150,00", 2 × 42.5 gives "85,00", and 150 + 85 gives "Total: 235,00".
    RowsSource items({{{u"produto"_s, u"Troca de óleo"_s}, {u"qtd"_s, 1}, {u"preco"_s, 150.0}},
                      {{u"produto"_s, u"Filtro"_s}, {u"qtd"_s, 2}, {u"preco"_s, 42.5}}});
    report::Report report;
    // The parent is named by a Windows path; it is found beside the child.
    QVERIFY(report.loadFromFile(samplePath(u"fatura.fr3"_s)));
    // The names must match the datasets the template refers to, and they are bound after loading
    // and before prepare.
    report.setDataSource(u"Fatura"_s, &invoice);
    report.setDataSource(u"Itens"_s, &items);
    const PrepareResult result = report.prepare();
    // An empty message and no warnings are both required, so a template that prepares with
    // complaints still fails here.
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    QCOMPARE(built.title, u"Fatura de serviço"_s);
    QCOMPARE(built.pages.size(), 1);
    // The texts come in page order, title first, and the page counter reads "Página 1 de 1"
    // because the report fits on one page.
    QCOMPARE(pageTexts(built.pages.first()),
             (QStringList{u"FATURA Nº 2026-0042"_s, u"Oficina Modelo Ltda."_s, u"2026-0042"_s,
                          u"Troca de óleo"_s, u"1"_s, u"150,00"_s, u"Filtro"_s, u"2"_s, u"85,00"_s,
                          u"Total: 235,00"_s, u"Página 1 de 1"_s}));
    // The title prints above the page header, as the format's default has it; the invoice
    // number's bars print beside their text.
    QVERIFY(shapeCount(built.pages.first()) > 10);
}

// Seven labels fill one line of three, a second line of three, and one more on a third line.
void TestSampleTemplates::labelsThreeAcrossWithQrCodes()
{
    // Each code is zero-padded to four digits by arg(i, 4, 10, '0'); for example, i = 7 gives
    // "PAT-0007".
    QList<QVariantMap> rows;
    for (int i = 1; i <= 7; ++i)
        rows << QVariantMap{{u"nome"_s, u"Notebook %1"_s.arg(i)},
                            {u"codigo"_s, u"PAT-%1"_s.arg(i, 4, 10, QChar(u'0'))}};
    RowsSource assets(rows);
    report::Report report;
    QVERIFY(report.loadFromFile(samplePath(u"etiquetas.fr3"_s)));
    report.setDataSource(u"Patrimonio"_s, &assets);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedPage &page = report.preparedReport().pages.first();
    const auto texts = pageTextItems(page);
    // 14 is two text items per label for the seven rows.
    QCOMPARE(texts.size(), 14);
    // Names of the first line at three lefts 63 mm apart, the fourth label under the first.
    QList<report::TextItem> names;
    // The names are picked out in page order, so indexes 0 to 2 are the first line and index 3
    // starts the second.
    for (const report::TextItem &text : texts) {
        if (text.text.startsWith(u"Notebook"))
            names << text;
    }
    QCOMPARE(names.size(), 7);
    // The step from the first to the second label must equal the step from the second to the
    // third, and the next check pins that step at 63.5 mm within 0.1.
    QCOMPARE(names.at(1).rectMm.left() - names.at(0).rectMm.left(),
             names.at(2).rectMm.left() - names.at(1).rectMm.left());
    QVERIFY(qAbs(names.at(1).rectMm.left() - names.at(0).rectMm.left() - 63.5) < 0.1);
    // The fourth label wraps back to the first column, with the same left edge and 40 mm lower.
    QCOMPARE(names.at(3).rectMm.left(), names.at(0).rectMm.left());
    QVERIFY(qAbs(names.at(3).rectMm.top() - names.at(0).rectMm.top() - 40) < 0.1);
    // Each label's frame and its code's modules.
    QVERIFY(shapeCount(page) > 7 * 50);
}

// Groups rows by city, with one page per city and an hours total in each group footer.
void TestSampleTemplates::groupedListWithTotalsAndAPageForEachGroup()
{
    // Builds one row from a city, a client and a number of hours.
    const auto row = [](const QString &city, const QString &client, int hours) {
        return QVariantMap{{u"cidade"_s, city}, {u"cliente"_s, client}, {u"horas"_s, hours}};
    };
    // Campinas has three rows (4 + 10 + 0 = 14 hours) and Santos has one (3 hours); the zero row
    // tests the empty print.
    RowsSource items({row(u"Campinas"_s, u"Acme"_s, 4), row(u"Campinas"_s, u"Acme"_s, 10),
                      row(u"Campinas"_s, u"Beta"_s, 0), row(u"Santos"_s, u"Gama"_s, 3)});
    report::Report report;
    QVERIFY(report.loadFromFile(samplePath(u"lista-agrupada.fr3"_s)));
    report.setDataSource(u"Itens"_s, &items);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    // Two pages, one for each city group, in the order the rows arrive.
    QCOMPARE(built.pages.size(), 2);
    // The client shows once while it repeats, zero hours print as nothing.
    QCOMPARE(pageTexts(built.pages.at(0)),
             (QStringList{u"Solicitações por cidade - página 1"_s, u"Campinas"_s, u"Acme"_s, u"4"_s,
                          QString(), u"10"_s, u"Beta"_s, QString(), u"Total de horas: 14"_s}));
    QCOMPARE(pageTexts(built.pages.at(1)),
             (QStringList{u"Solicitações por cidade - página 2"_s, u"Santos"_s, u"Gama"_s, u"3"_s,
                          u"Total de horas: 3"_s}));
    // More than eight hours is in red.
    const auto first = pageTextItems(built.pages.at(0));
    // Index 5 of the first page is the "10" (title, city, "Acme", "4", blank, "10"); 10 is above
    // eight and so red, while the "4" at index 3 stays black.
    QCOMPARE(first.at(5).color, QColor(Qt::red));
    QCOMPARE(first.at(3).color, QColor(Qt::black));
}

// Counts requests per technician (rows) and month of registration (columns), with row and column
// totals.
void TestSampleTemplates::requestsPerTechnicianAndMonthInACrossTab()
{
    const auto request = [](int id, const QString &technician, QDate registered) {
        return QVariantMap{{u"idsolicitacao"_s, id},
                           {u"nometecnico"_s, technician},
                           {u"dtcadastro"_s, registered}};
    };
    // Ana has two requests in January (1 and 3) and one in February (6), 3 in all. Bruno has one
    // in January (4) and two in March (2 and 7), 3 in all. Carla has one in March. The column
    // totals are 3, 1 and 3, and the grand total is 7.
    RowsSource requests({request(1, u"Ana"_s, {2026, 1, 5}), request(2, u"Bruno"_s, {2026, 3, 1}),
                         request(3, u"Ana"_s, {2026, 1, 20}), request(4, u"Bruno"_s, {2026, 1, 11}),
                         request(5, u"Carla"_s, {2026, 3, 15}), request(6, u"Ana"_s, {2026, 2, 3}),
                         request(7, u"Bruno"_s, {2026, 3, 30})});
    report::Report report;
    QVERIFY(report.loadFromFile(samplePath(u"solicitacoes-por-tecnico.fr3"_s)));
    // The dataset name must be exactly the one the template uses.
    report.setDataSource(u"frxSolicitacoes"_s, &requests);
    const PrepareResult result = report.prepare();
    QCOMPARE(result.message, QString());
    QCOMPARE(result.warnings, QStringList());
    const report::PreparedReport &built = report.preparedReport();
    // The empty strings below are the blank corner cell and the months a technician has no
    // requests in.
    QCOMPARE(built.pages.size(), 1);
    // Months in order, technicians alphabetically, the requests of each counted, a total of
    // each, and the footer pushed under the table.
    QCOMPARE(pageTexts(built.pages.first()),
             (QStringList{u"Solicitações por técnico e mês"_s,
                          QString(),
                          u"2026/01"_s,
                          u"2026/02"_s,
                          u"2026/03"_s,
                          u"Total"_s,
                          u"Ana"_s,
                          u"2"_s,
                          u"1"_s,
                          QString(),
                          u"3"_s,
                          u"Bruno"_s,
                          u"1"_s,
                          QString(),
                          u"2"_s,
                          u"3"_s,
                          u"Carla"_s,
                          QString(),
                          QString(),
                          u"1"_s,
                          u"1"_s,
                          u"Total"_s,
                          u"3"_s,
                          u"1"_s,
                          u"3"_s,
                          u"7"_s,
                          u"Contagem de solicitações pela data de cadastro"_s}));
}

// Runs the slots as a standalone test executable.
QTEST_MAIN(TestSampleTemplates)
#include "tst_sampletemplates.moc"
