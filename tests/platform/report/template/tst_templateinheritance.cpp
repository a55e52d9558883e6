#include "report/template/templateinheritance.h"
#include "report/template/templatereader.h"
#include "report/template/templatewriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

// Files of a case, by their path under the case's folder: "child/" is the child template's
// own folder, "templates/" the templates folder, "other/" a folder nobody looks in.
using Files = QList<std::pair<QString, QString>>;

// Templates derived from a parent: merged with their parents, found by name only in the
// child's folder and the templates folders.
class TestTemplateInheritance : public QObject {
    Q_OBJECT
private slots:
    void mergesWithItsParents_data();
    void mergesWithItsParents();
};

namespace {

// The parent most cases use: one page whose page header holds one memo, and a root with a script
// and an OnStartReport event.
const QString base =
    uR"(<TfrxReport Version="6.9" ScriptText.Text="begin end." OnStartReport="Comeca">)"
    uR"(<TfrxReportPage Name="Page1" LeftMargin="10" TopMargin="10">)"
    uR"(<TfrxPageHeader Name="PageHeader1" Top="20" Height="40">)"
    uR"(<TfrxMemoView Name="mEmpresa" Width="200" Height="20" Text="Empresa"/>)"
    uR"(</TfrxPageHeader></TfrxReportPage></TfrxReport>)"_s;

// The base above with `header` in place of its page header's memo and `page` after it.
QString baseWith(
    const QString &header, const QString &page = {},
    const QString &root = uR"(Version="6.9" ScriptText.Text="begin end." OnStartReport="Comeca")"_s)
{
    // %1 takes the root's attributes, %2 the header's content and %3 what follows the header; the
    // default root equals base's, so baseWith(empresa) is base.
    return uR"(<TfrxReport %1><TfrxReportPage Name="Page1" LeftMargin="10" TopMargin="10">)"
           uR"(<TfrxPageHeader Name="PageHeader1" Top="20" Height="40">%2</TfrxPageHeader>%3)"
           uR"(</TfrxReportPage></TfrxReport>)"_s.arg(root, header, page);
}

const QString empresa =
    uR"(<TfrxMemoView Name="mEmpresa" Width="200" Height="20" Text="Empresa"/>)"_s;

// An inherited root naming its parent; its content refers to the parent's objects by Name or adds
// new elements.
QString child(const QString &parentReport, const QString &content = {})
{
    return uR"(<inherited ParentReport="%1">%2</inherited>)"_s.arg(parentReport, content);
}

QByteArray written(const QString &text)
{
    // Expected texts also pass through the reader and writer, so they are compared in the writer's
    // form rather than as typed.
    return writeTemplate(readTemplate(text.toUtf8()));
}

} // namespace

void TestTemplateInheritance::mergesWithItsParents_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("expected");    // the merged template; empty for an error
    QTest::addColumn<QStringList>("parents"); // their file names, nearest first
    QTest::addColumn<QString>("error");       // a part of the error's text

    // The child's LeftMargin replaces the parent's in place; every other attribute stays.
    QTest::newRow("an attribute overridden")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s,
                  child(u"RelBase.fr3"_s, uR"(<inherited Name="Page1" LeftMargin="20"/>)"_s)}}
        << baseWith(empresa).replace(u"LeftMargin=\"10\""_s, u"LeftMargin=\"20\""_s)
        << QStringList{u"RelBase.fr3"_s} << QString();
    // A band the child adds comes after the parent's objects on the same page.
    QTest::newRow("a band added")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s,
                  child(u"RelBase.fr3"_s,
                        uR"(<inherited Name="Page1">)"
                        uR"(<TfrxMasterData Name="MasterData1" Top="80" Height="20"/>)"
                        uR"(</inherited>)"_s)}}
        << baseWith(empresa, uR"(<TfrxMasterData Name="MasterData1" Top="80" Height="20"/>)"_s)
        << QStringList{u"RelBase.fr3"_s} << QString();
    // Nested inherited elements reach into the header: mEmpresa takes the child's Text, and the
    // new mTitulo is added after it.
    QTest::newRow("a memo added to a parent's band, another changed")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s,
                  child(u"RelBase.fr3"_s,
                        uR"(<inherited Name="Page1"><inherited Name="PageHeader1">)"
                        uR"(<inherited Name="mEmpresa" Text="Filial"/>)"
                        uR"(<TfrxMemoView Name="mTitulo" Top="20" Text="Vendas"/>)"
                        uR"(</inherited></inherited>)"_s)}}
        << baseWith(uR"(<TfrxMemoView Name="mEmpresa" Width="200" Height="20" Text="Filial"/>)"
                    uR"(<TfrxMemoView Name="mTitulo" Top="20" Text="Vendas"/>)"_s)
        << QStringList{u"RelBase.fr3"_s} << QString();
    // The child's script replaces the parent's; what the child does not give, such as an
    // event binding, stays the parent's.
    QTest::newRow("the root's script")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s,
                  uR"(<inherited ParentReport="RelBase.fr3" Version="2023.1" )"
                  uR"(ScriptText.Text="procedure Comeca; begin end; begin end."/>)"_s}}
        << baseWith(
               empresa, {},
               uR"(Version="2023.1" ScriptText.Text="procedure Comeca; begin end; begin end." )"
               uR"(OnStartReport="Comeca")"_s)
        << QStringList{u"RelBase.fr3"_s} << QString();
    // The child's Datasets list replaces the parent's list instead of adding to it.
    QTest::newRow("the dataset list written whole")
        << Files{{u"child/RelBase.fr3"_s,
                  uR"(<TfrxReport><Datasets><item DataSet="frxPda" DataSetName="frxPda"/></Datasets>)"
                  uR"(</TfrxReport>)"_s},
                 {u"child/Rel.fr3"_s,
                  child(u"RelBase.fr3"_s,
                        uR"(<Datasets><item DataSet="frxPdaItens" DataSetName="frxPdaItens"/>)"
                        uR"(</Datasets>)"_s)}}
        << uR"(<TfrxReport><Datasets><item DataSet="frxPdaItens" DataSetName="frxPdaItens"/>)"
           uR"(</Datasets></TfrxReport>)"_s
        << QStringList{u"RelBase.fr3"_s} << QString();
    // Each parent is looked for beside the template that names it, then in the templates
    // folder.
    QTest::newRow("a chain of two")
        << Files{{u"templates/RelBase.fr3"_s, base},
                 {u"templates/RelMeio.fr3"_s,
                  child(u"RelBase.fr3"_s,
                        uR"(<inherited Name="Page1"><inherited Name="PageHeader1">)"
                        uR"(<TfrxMemoView Name="mMeio" Top="20" Text="Meio"/>)"
                        uR"(</inherited></inherited>)"_s)},
                 {u"child/Rel.fr3"_s,
                  child(u"RelMeio.fr3"_s,
                        uR"(<inherited Name="Page1"><inherited Name="PageHeader1">)"
                        uR"(<inherited Name="mMeio" Text="Fim"/></inherited></inherited>)"_s)}}
        << baseWith(empresa + uR"(<TfrxMemoView Name="mMeio" Top="20" Text="Fim"/>)"_s)
        << QStringList{u"RelMeio.fr3"_s, u"RelBase.fr3"_s} << QString();
    // Only the file name of an absolute path is used; other/ holds a different RelBase.fr3 without
    // the memo, which must not be taken.
    QTest::newRow("an absolute Windows path: its name in the templates folder")
        << Files{{u"templates/RelBase.fr3"_s, base},
                 {u"other/RelBase.fr3"_s, baseWith({})},
                 {u"child/Rel.fr3"_s, child(uR"(C:\Sistemas\Rel\RelBase.fr3)"_s)}}
        << base << QStringList{u"RelBase.fr3"_s} << QString();
    // File names match regardless of case.
    QTest::newRow("a name in another case")
        << Files{{u"child/RelBase.fr3"_s, base}, {u"child/Rel.fr3"_s, child(u"RELBASE.FR3"_s)}}
        << base << QStringList{u"RelBase.fr3"_s} << QString();
    // A TfrxReport root with ParentReport is merged like an inherited root.
    QTest::newRow("a parent named in the root of a report")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s, uR"(<TfrxReport ParentReport="RelBase.fr3"/>)"_s}}
        << base << QStringList{u"RelBase.fr3"_s} << QString();

    // The error names the parent as the template wrote it.
    QTest::newRow("a missing parent")
        << Files{{u"child/Rel.fr3"_s, child(u"RelBase.fr3"_s)}} << QString() << QStringList{}
        << u"The parent template RelBase.fr3 was not found in"_s;
    // A relative path with .. does not reach the other folder, and the error gives only the file
    // name.
    QTest::newRow("a .. path not followed")
        << Files{{u"other/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s, child(u"../other/RelBase.fr3"_s)}}
        << QString() << QStringList{} << u"The parent template RelBase.fr3 was not found in"_s;
    // A name that resolves to a folder is not found, and the error keeps the whole text.
    QTest::newRow("a folder for a name")
        << Files{{u"child/Rel.fr3"_s, child(u"C:\\Rel\\.."_s)}} << QString() << QStringList{}
        << u"The parent template C:\\Rel\\.. was not found in"_s;
    // The child read is RelA.fr3, the last file written, so the cycle is reported starting from
    // it.
    QTest::newRow("a cycle")
        << Files{{u"templates/RelB.fr3"_s, child(u"RelA.fr3"_s)},
                 {u"templates/RelA.fr3"_s, child(u"RelB.fr3"_s)}}
        << QString() << QStringList{}
        << u"The parent templates form a cycle: RelA.fr3 → RelB.fr3 → RelA.fr3"_s;
    // A path to another folder with the template's own file name resolves to the template itself.
    QTest::newRow("its own parent")
        << Files{{u"child/RelA.fr3"_s, child(uR"(D:\modelos\RelA.fr3)"_s)}} << QString()
        << QStringList{} << u"cycle: RelA.fr3 → RelA.fr3"_s;
    // A Name with no match in the parent is an error naming both files.
    QTest::newRow("an inherited object the parent lacks")
        << Files{{u"child/RelBase.fr3"_s, base},
                 {u"child/Rel.fr3"_s,
                  child(u"RelBase.fr3"_s, uR"(<inherited Name="Page2" LeftMargin="20"/>)"_s)}}
        << QString() << QStringList{}
        << u"Rel.fr3 over RelBase.fr3: Page2 is inherited, but the parent template has no object"_s;
    QTest::newRow("a parent that is no template")
        << Files{{u"child/RelBase.fr3"_s, u"[Form4.TfrxObjectInspector]"_s},
                 {u"child/Rel.fr3"_s, child(u"RelBase.fr3"_s)}}
        << QString() << QStringList{} << u"RelBase.fr3: line 1: not a readable template"_s;
}

void TestTemplateInheritance::mergesWithItsParents()
{
    QFETCH(Files, files);
    QFETCH(QString, expected);
    QFETCH(QStringList, parents);
    QFETCH(QString, error);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir root(folder.path());
    // The three folders each case may use; files go in by their path below the root.
    for (const QString &name : {u"child"_s, u"templates"_s, u"other"_s})
        QVERIFY(root.mkdir(name));
    for (const auto &[path, content] : files) {
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    // The child is the last file written.
    const QString childPath = root.filePath(files.last().first);
    // Only the templates folder is passed; the child's own folder is searched without being
    // listed.
    const TemplateInheritance inheritance({root.filePath(u"templates"_s)});

    if (!error.isEmpty()) {
        try {
            inheritance.readFile(childPath);
            QFAIL("the template was read");
        } catch (const TemplateError &failure) {
            QVERIFY2(failure.reason().contains(error), qPrintable(failure.reason()));
            QCOMPARE(failure.line(), 0);
        }
        return;
    }
    const ReportTemplate merged = inheritance.readFile(childPath);
    // The merged result is a plain report: no longer inherited and without a parent name.
    QVERIFY(!merged.isInherited());
    QVERIFY(merged.parentReport().isEmpty());
    // Paths the template names (a picture's FileLink) are relative to the child's folder.
    QCOMPARE(merged.folder(), QFileInfo(childPath).absolutePath());
    // Writing the merge must give the same bytes as the expected text once read and written.
    QCOMPARE(writeTemplate(merged), written(expected));
    QStringList parentNames;
    // parents() holds paths; only their file names are compared, nearest parent first.
    for (const QString &parent : merged.parents())
        parentNames << QFileInfo(parent).fileName();
    QCOMPARE(parentNames, parents);
}

QTEST_MAIN(TestTemplateInheritance)
#include "tst_templateinheritance.moc"
