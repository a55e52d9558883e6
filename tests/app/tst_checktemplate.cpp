/*
 * Runs the admin tool's `check-template` command on template files and checks its exit code,
 * standard output and standard error. `initTestCase` makes the folders under one temporary home,
 * and `write` puts each template file there. The same `m_tool` is used by every case, bound to
 * that home's `config` and `data` folders. Between rows, the parent cases rewrite the settings
 * file and delete earlier parents, so that no row sees what another left behind.
 */
#include "admintool.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// `ordivane-admin check-template` as a user runs it on a template from elsewhere: no
// database, the settings and data folders of its own.
class TestCheckTemplate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedTemplateIsClean();
    void parentFromTheTemplatesFolders_data();
    void parentFromTheTemplatesFolders();
    void reasonsOnStandardError_data();
    void reasonsOnStandardError();

private:
    QString write(const QString &path, const QString &content) const;

    // Declared before `m_tool` so it is constructed first: members are initialized in declaration
    // order, and `m_tool`'s initializer calls `m_home.filePath`.
    QTemporaryDir m_home;
    const AdminTool m_tool{m_home.filePath(u"config"_s), m_home.filePath(u"data"_s)};
};

namespace {

// `%1` takes the page's bands; every report built here has the one page named Page1.
const QString page = uR"(<TfrxReportPage Name="Page1" LeftMargin="10" TopMargin="10" )"
                     uR"(RightMargin="10" BottomMargin="10">%1</TfrxReportPage>)"_s;

// A report over the program's requests, with one memo of `memo`'s text and `more` beside it.
QString requestReport(const QString &memo, const QString &more = {}, const QString &root = {})
{
    // `root` fills the attributes of `TfrxReport` (a script, for instance) and may be empty. The
    // two-argument `arg` fills `%1` and `%2` in one pass, so a `%2` inside `memo` is not replaced
    // again by `more`.
    return (uR"(<TfrxReport %1>)"_s.arg(root) +
            page.arg(uR"(<TfrxMasterData Name="MasterData1" Top="40" Height="20" )"
                     uR"(DataSetName="frxSolicitacoes"><TfrxMemoView Name="mTexto" Width="300" )"
                     uR"(Height="20" Text="%1"/>%2</TfrxMasterData>)"_s.arg(memo, more)) +
            u"</TfrxReport>"_s);
}

} // namespace

void TestCheckTemplate::initTestCase()
{
    QVERIFY(m_home.isValid());
    // `config/Ordivane` is where the settings file is written; `modelos` and `meus` hold the
    // templates and parents of the parent cases.
    for (const QString &folder : {u"config/Ordivane"_s, u"data"_s, u"modelos"_s, u"meus"_s})
        QVERIFY(QDir(m_home.path()).mkpath(folder));
}

QString TestCheckTemplate::write(const QString &path, const QString &content) const
{
    const QString filePath = m_home.filePath(path);
    // Makes missing parent folders, such as `recebidos`, so callers can write to any relative path
    // under the home.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    // `qFatal` ends the whole test executable, not only the current case.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(filePath));
    file.write(content.toUtf8());
    return filePath;
}

void TestCheckTemplate::shippedTemplateIsClean()
{
    // The macro is a string literal, joined with the file name at compile time.
    const QString path = QStringLiteral(ORDIVANE_SHIPPED_TEMPLATES "/relSolicitacoes.fr3");
    const AdminTool::Result result = m_tool.run({u"check-template"_s, path});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QVERIFY(result.errors.isEmpty());
    QVERIFY(result.output.contains(u"Páginas e bandas:\n  TfrxReportPage Page1\n"_s));
    QVERIFY(result.output.contains(u"  TfrxMasterData "_s));
    QVERIFY(result.output.contains(u"  frxSolicitacoes: do Ordivane\n"_s));
    QVERIFY(result.output.contains(u"Modelos pais:\n  (nenhum)\n"_s));
    QVERIFY(result.output.contains(u"O que o relatório não imprime:\n  (nenhum)\n"_s));
    QVERIFY(result.output.contains(u"Gravado e lido de novo: o mesmo modelo\n"_s));
}

// A parent is found beside its child, in the `[Reports] TemplatesFolder` setting's folder or,
// without it, in the user's data folder; the check reads the merged template.
void TestCheckTemplate::parentFromTheTemplatesFolders_data()
{
    QTest::addColumn<QString>("parentFolder");    // under the test's home
    QTest::addColumn<QString>("templatesFolder"); // the setting; empty: not written

    // `data/Ordivane/relatorios` is the folder the third row expects to be used when no setting is
    // written.
    QTest::newRow("beside the child") << u"meus"_s << QString();
    QTest::newRow("the setting's folder") << u"modelos"_s << u"modelos"_s;
    QTest::newRow("the default folder") << u"data/Ordivane/relatorios"_s << QString();
}

void TestCheckTemplate::parentFromTheTemplatesFolders()
{
    QFETCH(QString, parentFolder);
    QFETCH(QString, templatesFolder);

    QSettings settings(m_home.filePath(u"config/Ordivane/Ordivane.conf"_s), QSettings::IniFormat);
    // Drops the previous row's setting, and `sync` writes the file before the tool reads it.
    settings.remove(u"Reports"_s);
    if (!templatesFolder.isEmpty())
        settings.setValue(u"Reports/TemplatesFolder"_s, m_home.filePath(templatesFolder));
    settings.sync();
    // Deletes the parents of earlier rows, so the parent can be found only in this row's folder.
    for (const QString &folder : {u"meus"_s, u"modelos"_s, u"data/Ordivane/relatorios"_s})
        QFile::remove(m_home.filePath(folder + u"/RelBase.fr3"_s));

    // `&#34;` is an escaped double quote inside the XML attribute, so the memo reads the field
    // `"idsolicitacao"` of `frxSolicitacoes`.
    const QString parent = write(parentFolder + u"/RelBase.fr3"_s,
                                 requestReport(u"[frxSolicitacoes.&#34;idsolicitacao&#34;]"_s));
    // The parent is named by a path that does not exist here; the row's assertions expect it to be
    // found by its file name in the row's folder.
    const QString child =
        write(u"meus/Rel.fr3"_s,
              uR"(<inherited ParentReport="C:\Sistemas\RelBase.fr3"><inherited Name="Page1">)"
              uR"(<TfrxPageHeader Name="PageHeader1" Top="10" Height="20">)"
              uR"(<TfrxMemoView Name="mData" Width="100" Height="20" Text="[Date]"/>)"
              uR"(</TfrxPageHeader></inherited></inherited>)"_s);

    const AdminTool::Result result = m_tool.run({u"check-template"_s, child});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // The merged tree lists the parent's master data band before the child's page header, both
    // under the inherited Page1.
    QVERIFY(result.output.contains(u"Modelos pais:\n  %1\n"_s.arg(parent)));
    QVERIFY(result.output.contains(
        u"  TfrxReportPage Page1\n    TfrxMasterData MasterData1\n    TfrxPageHeader PageHeader1\n"_s));
    QVERIFY(result.output.contains(u"Variáveis lidas:\n  Date: variável do sistema\n"_s));
}

void TestCheckTemplate::reasonsOnStandardError_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("reasons"); // each on standard error
    QTest::addColumn<QString>("listed");      // in what it prints; empty when it prints nothing

    // The `replace` puts a data page with the query `qPlanos` before the report page, so `qPlanos`
    // is provided by the template and `clientes` by nothing.
    QTest::newRow("a dataset nobody provides")
        << requestReport(u"[clientes.&#34;clinome&#34;] [qPlanos.&#34;descricao&#34;]"_s, {}, {})
               .replace(u"<TfrxReportPage"_s,
                        uR"(<TfrxDataPage Name="Data"><TfrxADOQuery Name="qPlanos" )"
                        uR"(SQL.Text="SELECT 1"/></TfrxDataPage><TfrxReportPage)"_s)
        << QStringList{u"ninguém fornece o conjunto de dados clientes"_s}
        << u"Conjuntos de dados lidos:\n  frxSolicitacoes: do Ordivane\n  clientes: ninguém "
           u"fornece\n  qPlanos: consulta do modelo\n"_s;
    // `&#60;` and `&#62;` make the memo read `<Empresa>` and `<Total>`; only `Total` is assigned
    // by the script.
    QTest::newRow("a variable nobody provides, another the script sets")
        << requestReport(
               u"[&#60;Empresa&#62;] [&#60;Total&#62;]"_s, {},
               uR"(ScriptText.Text="procedure Soma; begin Report.Variables['Total'] := 1; )"
               uR"(end; begin end.")"_s)
        << QStringList{u"ninguém fornece a variável Empresa"_s}
        << u"Variáveis lidas:\n  Empresa: ninguém fornece\n  Total: definida pelo script\n"
           u"Procedimentos do script:\n  Soma\n"_s;
    QTest::newRow("a feature the engine does not print")
        << requestReport(u"ok"_s, uR"(<TfrxRichView Name="Rich1"/>)"_s)
        << QStringList{u"não seria impresso: Rich1 (TfrxRichView): not printed"_s}
        << u"O que o relatório não imprime:\n  Rich1 (TfrxRichView): not printed\n"_s;
    // An empty `listed` means only standard error is checked.
    QTest::newRow("a script that does not parse")
        << requestReport(u"ok"_s, {}, uR"(ScriptText.Text="begin if then end.")"_s)
        << QStringList{u"não seria gerado: script: "_s} << QString();
    // The whole template is an `inherited` element whose parent exists in no folder.
    QTest::newRow("a missing parent")
        << uR"(<inherited ParentReport="C:\Sistemas\RelAusente.fr3"/>)"_s
        << QStringList{u"The parent template RelAusente.fr3 was not found in"_s} << QString();
}

void TestCheckTemplate::reasonsOnStandardError()
{
    QFETCH(QString, content);
    QFETCH(QStringList, reasons);
    QFETCH(QString, listed);

    const QString path = write(u"recebidos/modelo.fr3"_s, content);
    const AdminTool::Result result = m_tool.run({u"check-template"_s, path});
    // Every row is a template the check must reject.
    QCOMPARE(result.exitCode, 1);
    for (const QString &reason : reasons)
        QVERIFY2(result.errors.contains(reason), qPrintable(result.errors));
    // Rows whose check prints nothing skip the output comparison.
    if (!listed.isEmpty())
        QVERIFY2(result.output.contains(listed), qPrintable(result.output));
}

QTEST_MAIN(TestCheckTemplate)
#include "tst_checktemplate.moc"
