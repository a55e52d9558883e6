/*
 * Runs the admin tool's report subcommand end to end against a per-run test database and checks
 * the PDF it writes, as another program would read it back. initTestCase makes a temporary home
 * and its output folder, creates a database account, writes the server configuration for it and
 * seeds plans, activities, clients and requests once; cleanupTestCase drops the account. Each test
 * deletes the one shared output path, runs the tool, then checks the exit code, standard output
 * and standard error, and the PDF's metadata and text through the popplertools helpers.
 * Data-driven tests supply templates, --set values and the texts or error messages expected.
 * Because every test shares the seeded rows and the output path, none may change the rows, and
 * each must remove the file before its run so an existence check reflects only that run.
 */
#include "admintool.h"
#include "connection.h"
#include "popplertools.h"
#include "schema.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// `ordivane-admin report` as a scheduled job runs it: a template, the configured database
// (the fixture's), a PDF read back as another program reads it.
class TestAdminReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void writesThePdf_data();
    void writesThePdf();
    void refusesWhatItCannotBuild_data();
    void refusesWhatItCannotBuild();
    void timeoutEndsAnEndlessScript();
    void writingTemplateChangesNothing();
    void namedServerIsAWarning();
    void datasetsFromTheCommandLine();
    void strictMakesAWarningAnError();

private:
    void seed();
    // Every run writes here, inside the saida folder that initTestCase creates; the tool is never
    // asked to create the folder itself.
    QString pdfPath() const { return m_home.filePath(u"saida/relatorio.pdf"_s); }

    QTemporaryDir m_home;
    // Declared after m_home, so member initialisation order makes the temporary directory exist
    // before its paths are taken for the tool's config and data homes.
    const AdminTool m_tool{m_home.filePath(u"config"_s), m_home.filePath(u"data"_s)};
    TestDatabase m_db;
    // The process id makes the account name differ between test processes running at once against
    // one server.
    const QString m_user = u"tst_adminreport_%1"_s.arg(QCoreApplication::applicationPid());
    const QString m_password = u"Relat#9"_s;
};

namespace {

QString shippedTemplate(const QString &name)
{
    return QStringLiteral(ORDIVANE_SHIPPED_TEMPLATES) + u'/' + name;
}

QString testTemplate(const QString &name)
{
    return QStringLiteral(ORDIVANE_ADMIN_TEST_TEMPLATES) + u'/' + name;
}

// Used both to seed client 2's requests and to name the last one expected in the request report,
// which is also expected to fill at least two pages.
const int manyRequests = 60; // enough for more than one page

} // namespace

// Order matters: the home must exist before its saida folder, and the account must exist before
// configureServer writes its credentials into the tool's configuration.
void TestAdminReport::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(u"saida"_s));
    AdminTool::createAccount(m_db, m_user, m_password);
    m_tool.configureServer(m_db, m_user, m_password);
    seed();
}

void TestAdminReport::cleanupTestCase()
{
    // Drops only the account made in initTestCase; the seeded rows belong to the TestDatabase
    // fixture.
    AdminTool::dropAccount(m_db, m_user);
}

// Plans 1, 2, 3 and 25, each but 2 with activities named after it; one request of a client
// with document and phone, and many more of another.
void TestAdminReport::seed()
{
    // Tables must exist before the inserts below, which give explicit ids so the templates' code
    // ranges select known plans.
    Schema::migrate(m_db.admin());
    m_db.exec("INSERT INTO pda (idpda, descricaopda, status, dtcadastro) VALUES"
              " (1, 'PLANO ALFA', 'ABERTA', '2026-03-01'), (2, 'PLANO BRAVO', 'ABERTA',"
              " '2026-03-02'), (3, 'PLANO CHARLIE', 'ENCERRADA', '2026-03-03'),"
              " (25, 'PLANO DELTA', 'ABERTA', '2026-03-25')");
    m_db.exec("INSERT INTO pdaitens (idpda, descricao, status, dtinicial, hrinicial) VALUES"
              " (1, 'ATIVIDADE ALFA UM', 'ABERTA', '2026-03-01', '08:00:00'),"
              " (1, 'ATIVIDADE ALFA DOIS', 'ABERTA', '2026-03-01', '09:00:00'),"
              " (3, 'ATIVIDADE CHARLIE', 'ENCERRADA', '2026-03-03', '14:30:00'),"
              " (25, 'ATIVIDADE DELTA', 'ABERTA', '2026-03-25', '10:00:00')");
    m_db.exec("INSERT INTO cliente (idcliente, clinome, dtcadastro, tipopessoa, cpfcnpj, fone)"
              " VALUES (1, 'PADARIA ESTRELA LTDA', '2026-01-05', 'PESSOA JURÍDICA',"
              " '12345678000199', '1133224455'), (2, 'OFICINA SOL', '2026-01-06',"
              " 'PESSOA JURÍDICA', '98765432000111', '1140041234')");
    m_db.exec("INSERT INTO tecnico (idtecnico, nome, setor, dtcadastro) VALUES"
              " (1, 'MARCOS TÉCNICO', 'SUPORTE', '2026-01-02')");
    m_db.exec("INSERT INTO produto (idproduto, nome, dtcadastro) VALUES"
              " (1, 'ERP ORDIVANE', '2026-01-02')");
    m_db.exec("INSERT INTO solicitacoes (idcliente, idproduto, idtecnico, tipo, status,"
              " dtcadastro, solicitacao, solucao) VALUES (1, 1, 1, 'SUPORTE', 'ENCERRADA',"
              " '2026-02-10', 'IMPRESSORA FISCAL NÃO LIGA', 'FONTE TROCADA')");
    // The seq_1_to_N table yields the numbers 1 to N, so with manyRequests = 60 this adds 60 open
    // requests for client 2, PEDIDO NÚMERO 1 to PEDIDO NÚMERO 60.
    m_db.exec("INSERT INTO solicitacoes (idcliente, idproduto, idtecnico, tipo, status,"
              " dtcadastro, solicitacao) SELECT 2, 1, 1, 'SUPORTE', 'ABERTA', '2026-02-11',"
              " CONCAT('PEDIDO NÚMERO ', seq) FROM seq_1_to_" +
              QByteArray::number(manyRequests));
}

// Each entry becomes a --set argument; printed texts must appear in the PDF and notPrinted ones
// must not; replacesAFile puts a file at the output path first; leastPages is the fewest pages
// accepted.
void TestAdminReport::writesThePdf_data()
{
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");
    QTest::addColumn<bool>("replacesAFile");
    QTest::addColumn<int>("leastPages");

    const QString plans = shippedTemplate(u"relPda.fr3"_s);
    // With codes 2 to 20, plans 2 and 3 are in and plans 1 and 25 fall outside on either side,
    // along with their activities.
    QTest::newRow("plans in the code range given")
        << plans << QStringList{u"edcodinicial.Text=2"_s, u"edcodfinal.Text=20"_s}
        << QStringList{u"PLANO BRAVO"_s, u"PLANO CHARLIE"_s, u"ATIVIDADE CHARLIE"_s}
        << QStringList{u"PLANO ALFA"_s, u"ATIVIDADE ALFA"_s, u"PLANO DELTA"_s, u"ATIVIDADE DELTA"_s}
        << false << 1;
    // No --set, so the range stored in the template applies; it must reach both 1 and 25, and an
    // existing file must be overwritten.
    QTest::newRow("plans in the stored code range, over an earlier file")
        << plans << QStringList{} << QStringList{u"PLANO ALFA"_s, u"PLANO DELTA"_s} << QStringList{}
        << true << 1;
    // Without a screen to narrow them, the report datasets hold every row.
    QTest::newRow("every plan's task with the activities")
        << shippedTemplate(u"relPdaBotao.fr3"_s) << QStringList{}
        << QStringList{u"PLANO ALFA"_s, u"PLANO DELTA"_s, u"ATIVIDADE ALFA DOIS"_s,
                       u"ATIVIDADE CHARLIE"_s, u"ATIVIDADE DELTA"_s}
        << QStringList{} << false << 1;
    // 61 requests in all, which this row expects to take at least two pages.
    QTest::newRow("every request")
        << shippedTemplate(u"relSolicitacoes.fr3"_s) << QStringList{}
        << QStringList{u"PADARIA ESTRELA LTDA"_s, u"IMPRESSORA FISCAL NÃO LIGA"_s,
                       u"FONTE TROCADA"_s,        u"MARCOS TÉCNICO"_s,
                       u"PEDIDO NÚMERO 1"_s,      u"PEDIDO NÚMERO %1"_s.arg(manyRequests)}
        << QStringList{} << false << 2;
    // The template's OnShow puts today into the date; a value given goes in after it, as a
    // user types into the shown dialog.
    QTest::newRow("dialog values given win over OnShow")
        << testTemplate(u"dialogentries.fr3"_s)
        << QStringList{u"eddata.Date=01/01/2026"_s, u"edcodigo.Text=vinte"_s}
        << QStringList{u"Data 01/01/2026 codigo VINTE"_s} << QStringList{} << false << 1;
    // Without --set, OnShow's date stands, so the expected text is built from today's date in the
    // dd/MM/yyyy form the report prints.
    QTest::newRow("dialog values stored")
        << testTemplate(u"dialogentries.fr3"_s) << QStringList{}
        << QStringList{u"Data %1 codigo SETE"_s.arg(QDate::currentDate().toString(u"dd/MM/yyyy"_s))}
        << QStringList{} << false << 1;
}

void TestAdminReport::writesThePdf()
{
    QFETCH(QString, templatePath);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);
    QFETCH(bool, replacesAFile);
    QFETCH(int, leastPages);

    const QString pdf = pdfPath();
    // The path is shared by all rows and tests; a file left from before would otherwise pass the
    // checks below.
    QFile::remove(pdf);
    if (replacesAFile) {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier run's file");
    }
    // Each entry is passed as its own --set pair, after the template and output path.
    QStringList arguments{u"report"_s, templatePath, u"-o"_s, pdf};
    for (const QString &entry : std::as_const(entries))
        arguments << u"--set"_s << entry;

    const AdminTool::Result result = m_tool.run(arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors));
    // The tool's last output line ends with the page count, singular or plural; the $ anchor on
    // the trimmed output makes it the final words.
    const QRegularExpressionMatch count =
        QRegularExpression(u"(\\d+) páginas?\\.$"_s).match(result.output.trimmed());
    QVERIFY2(count.hasMatch(), qPrintable(result.output));

    const QMap<QString, QString> info = popplertools::pdfInfo(pdf);
    // The count the tool reports must match the page count stored in the PDF, not just be
    // plausible.
    QCOMPARE(info.value(u"Pages"_s), count.captured(1));
    QVERIFY(count.captured(1).toInt() >= leastPages);
    QCOMPARE(info.value(u"Author"_s), u"FastReport"_s);
    QCOMPARE(info.value(u"Subject"_s), u"FastReport PDF export"_s);
    const QString text = popplertools::pdfText(pdf);
    for (const QString &expected : std::as_const(printed))
        QVERIFY2(text.contains(expected), qPrintable(expected + u" missing from:\n"_s + text));
    for (const QString &unexpected : std::as_const(notPrinted))
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + u" printed in:\n"_s + text));
    // Only a file the tool creates is checked: read and write for its owner, nothing for group or
    // others.
    if (!replacesAFile) // a file that was there keeps the permissions its owner gave it
        QCOMPARE(QFile::permissions(pdf),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestAdminReport::refusesWhatItCannotBuild_data()
{
    // Each row's arguments follow "report -o PDF", so rows with their own -o or none at all still
    // have an output path.
    QTest::addColumn<QStringList>("arguments"); // after "report -o PDF"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString plans = shippedTemplate(u"relPda.fr3"_s);
    const QString missing = m_home.filePath(u"nenhum.fr3"_s);
    // In these rows exit code 2 goes with errors in the command line itself (a missing value, an
    // unknown option, an extra argument, a bad timeout) and 1 with errors found while reading the
    // template, its values or its queries.
    QTest::newRow("missing template")
        << QStringList{missing} << 1 << u"o modelo de relatório %1 não existe"_s.arg(missing);
    QTest::newRow("malformed template") << QStringList{testTemplate(u"malformed.fr3"_s)} << 1
                                        << u"malformed.fr3 não pôde ser lido, linha 6"_s;
    QTest::newRow("script error") << QStringList{testTemplate(u"scripterror.fr3"_s)} << 1
                                  << u"Line 3 (btOkOnClick)"_s;
    // A blank code keeps the template's dialog from closing, so the run ends cancelled instead of
    // printing.
    QTest::newRow("dialog handler keeps the dialog open")
        << QStringList{testTemplate(u"dialogentries.fr3"_s), u"--set"_s, u"edcodigo.Text= "_s} << 1
        << u"terminou cancelado"_s;
    QTest::newRow("--set without a property")
        << QStringList{plans, u"--set"_s, u"edcodfinal=20"_s} << 1
        << u"--set edcodfinal=20: escreva NOME.PROPRIEDADE=VALOR"_s;
    QTest::newRow("--set of an unknown control")
        << QStringList{plans, u"--set"_s, u"edcodigo.Text=20"_s} << 1
        << u"o modelo não tem o controle edcodigo"_s;
    QTest::newRow("--set of a property the control lacks")
        << QStringList{plans, u"--set"_s, u"edcodfinal.Date=01/01/2026"_s} << 1
        << u"o modelo não tem o controle edcodfinal com a propriedade Date"_s;
    // 31/02/2026 names no real date, so the value is refused even though the control and property
    // exist.
    QTest::newRow("--set of a date that is none")
        << QStringList{plans, u"--set"_s, u"eddtinicial.Date=31/02/2026"_s} << 1
        << u"--set eddtinicial.Date=31/02/2026"_s;
    QTest::newRow("--set without a value")
        << QStringList{plans, u"--set"_s} << 2 << u"falta o valor de --set"_s;
    QTest::newRow("no template") << QStringList{} << 2 << u"falta o modelo de relatório"_s;
    QTest::newRow("unknown option")
        << QStringList{plans, u"--pdf"_s} << 2 << u"opção desconhecida: --pdf"_s;
    QTest::newRow("two templates")
        << QStringList{plans, plans} << 2 << u"argumento inesperado: %1"_s.arg(plans);
    QTest::newRow("--timeout of no seconds")
        << QStringList{plans, u"--timeout"_s, u"0"_s} << 2
        << u"--timeout 0: escreva um número inteiro de segundos maior que zero"_s;
    const QString listing = testTemplate(u"datasetlist.fr3"_s);
    // FRXPDA is a dataset name the tool itself gives templates, so a command-line dataset may not
    // take it.
    QTest::newRow("--dataset of a name the application gives")
        << QStringList{listing, u"--dataset"_s, u"FRXPDA=select 1"_s} << 1
        << u"--dataset FRXPDA=select 1: já existe um conjunto de dados chamado FRXPDA"_s;
    // clientes and Clientes clash, so dataset names are compared without regard to case; the
    // second one is refused.
    QTest::newRow("--dataset twice by one name")
        << QStringList{listing, u"--dataset"_s, u"clientes=select 1"_s, u"--dataset"_s,
                       u"Clientes=select 2"_s}
        << 1 << u"já existe um conjunto de dados chamado Clientes"_s;
    QTest::newRow("--dataset without a query")
        << QStringList{listing, u"--dataset"_s, u"clientes= "_s} << 1
        << u"--dataset clientes= : escreva NOME=\"SELECT ...\""_s;
    // A query that deletes is refused when opened, before it can change any row.
    QTest::newRow("--dataset that writes")
        << QStringList{listing, u"--dataset"_s, u"clientes=delete from cliente"_s} << 1
        << u"--dataset clientes: a consulta não pôde ser aberta"_s;
    // The base arguments already carry -o PDF; this row adds a second -o with nothing after it.
    QTest::newRow("-o twice, the second without a file")
        << QStringList{plans, u"-o"_s} << 2 << u"falta o valor de -o"_s;
}

// Nothing is written for a report that cannot be built: a scheduled job must not leave an
// empty or stale PDF behind as if it had worked.
void TestAdminReport::refusesWhatItCannotBuild()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QString pdf = pdfPath();
    QFile::remove(pdf);
    // Fixed prefix first, then the row's arguments, as the column comment above says.
    const AdminTool::Result result = m_tool.run(QStringList{u"report"_s, u"-o"_s, pdf} + arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.errors.startsWith(u"ordivane-admin: "_s), qPrintable(result.errors));
    QVERIFY2(result.errors.contains(message), qPrintable(result.errors));
    // Failure leaves nothing on standard output and no file at the output path.
    QVERIFY(result.output.isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

// A script that never ends is stopped by the run's time, however many steps the settings
// allow it, and no PDF is written.
void TestAdminReport::timeoutEndsAnEndlessScript()
{
    // A huge step limit makes sure it is the --timeout, not the step count, that stops the loop.
    QSettings settings(m_tool.configHome + u"/Ordivane/Ordivane.conf"_s, QSettings::IniFormat);
    settings.setValue(u"ReportEngine/MaxScriptSteps"_s, u"1000000000000000"_s);
    settings.sync();
    const QString pdf = pdfPath();
    QFile::remove(pdf);
    const QString loop = testTemplate(u"endlessloop.fr3"_s);
    const AdminTool::Result result =
        m_tool.run({u"report"_s, loop, u"-o"_s, pdf, u"--timeout"_s, u"1"_s});
    // The settings are removed before any check, because a failing QCOMPARE returns at once and
    // would leave the step limit for later tests.
    settings.remove(u"ReportEngine"_s);
    settings.sync();
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(
                 u"o relatório %1 passou de 1 segundos e foi interrompido"_s.arg(loop)),
             qPrintable(result.errors));
    QVERIFY(!QFile::exists(pdf));
}

// A template's query that writes, from its script: the report fails naming the query, no PDF
// is written, and the plans are all still there.
void TestAdminReport::writingTemplateChangesNothing()
{
    const QString pdf = pdfPath();
    QFile::remove(pdf);
    // Plan ids are listed before the run so any deleted plan shows as a changed list afterwards.
    const QString plansBefore = m_db.scalar("SELECT GROUP_CONCAT(idpda ORDER BY idpda) FROM pda");
    const AdminTool::Result result =
        m_tool.run({u"report"_s, testTemplate(u"hostilewrite.fr3"_s), u"-o"_s, pdf});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(u"Query qHostil: "_s), qPrintable(result.errors));
    QVERIFY2(result.errors.contains(u"DELETE"_s), qPrintable(result.errors));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(idpda ORDER BY idpda) FROM pda"), plansBefore);
}

// The server and database a template names are not followed: the report reads the
// configured database and says so on standard error.
void TestAdminReport::namedServerIsAWarning()
{
    const QString pdf = pdfPath();
    QFile::remove(pdf);
    const AdminTool::Result result =
        m_tool.run({u"report"_s, testTemplate(u"namedserver.fr3"_s), u"-o"_s, pdf});
    QCOMPARE(result.exitCode, 0);
    // Empty lines are skipped, so exactly one non-empty line of standard error is allowed: the
    // warning naming the template's server.
    const QStringList warnings = result.errors.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(u"aviso: "_s), qPrintable(result.errors));
    QVERIFY2(warnings.first().contains(u"\"intruso.example\""_s), qPrintable(result.errors));
    QVERIFY2(!result.errors.contains(u"alheia"_s), qPrintable(result.errors));
    // The report still prints plan 25 from the configured database.
    QVERIFY(popplertools::pdfText(pdf).contains(u"PLANO DELTA"_s));
}

// A template that reads a dataset a host program would give it gets it from the command
// line: a query on the report connection.
void TestAdminReport::datasetsFromTheCommandLine()
{
    const QString pdf = pdfPath();
    QFile::remove(pdf);
    const AdminTool::Result result =
        m_tool.run({u"report"_s, testTemplate(u"datasetlist.fr3"_s), u"-o"_s, pdf, u"--dataset"_s,
                    u"clientes=select clinome, fone from cliente order by clinome"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors));
    const QString text = popplertools::pdfText(pdf);
    QVERIFY2(text.indexOf(u"Cliente OFICINA SOL fone 1140041234"_s) >= 0, qPrintable(text));
    // clinome order puts OFICINA SOL before PADARIA ESTRELA, showing the command-line query's
    // ORDER BY is the one used.
    QVERIFY2(text.indexOf(u"Cliente OFICINA SOL"_s) < text.indexOf(u"Cliente PADARIA ESTRELA"_s),
             qPrintable(text));
    QVERIFY2(result.output.trimmed().endsWith(u": 1 página."_s), qPrintable(result.output));
    // The dataset query reads only; the client count is unchanged.
    QVERIFY(m_db.scalar("SELECT COUNT(*) FROM cliente") == u"2"_s);
}

// With --strict a report that would leave something out is not written; the shipped
// templates leave nothing out.
void TestAdminReport::strictMakesAWarningAnError()
{
    const QString pdf = pdfPath();
    QFile::remove(pdf);
    const QString warned = testTemplate(u"namedserver.fr3"_s);
    // The same template that only warns above is refused under --strict: the warning is still
    // printed first, then the refusal.
    const AdminTool::Result refused =
        m_tool.run({u"report"_s, warned, u"-o"_s, pdf, u"--strict"_s});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.errors.startsWith(u"aviso: "_s), qPrintable(refused.errors));
    QVERIFY2(refused.errors.contains(u"deixaria de fora o que os avisos dizem (--strict)"_s),
             qPrintable(refused.errors));
    QVERIFY(!QFile::exists(pdf));

    // Each shipped template is run under --strict to the same path; any warning at all would fail
    // it.
    for (const QString &shipped :
         {u"relPda.fr3"_s, u"relPdaBotao.fr3"_s, u"relSolicitacoes.fr3"_s}) {
        const AdminTool::Result result =
            m_tool.run({u"report"_s, shippedTemplate(shipped), u"-o"_s, pdf, u"--strict"_s});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors));
    }
}

// No GUI application is created; the tool runs as a separate process and its PDF is read from
// disk.
QTEST_GUILESS_MAIN(TestAdminReport)
#include "tst_adminreport.moc"
