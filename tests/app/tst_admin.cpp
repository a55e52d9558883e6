#include "admintool.h"
#include "connection.h"
#include "logincheck.h"
#include "schema.h"
#include "settings.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArrayList tables = {"usuario", "cliente",      "empresa", "produto",
                               "tecnico", "solicitacoes", "pda",     "pdaitens"};

} // namespace

// ordivane-admin against a configured server (the fixture's), as on a workstation that
// shares a database: the tool connects with the configured user and password and never
// starts a server of its own. The settings file is read here too.
class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void readsTheSettingsFile_data();
    void readsTheSettingsFile();
    void commandLine_data();
    void commandLine();
    void initCreatesAndKeepsTheSchema();
    void addUserStoresAHashedPassword_data();
    void addUserStoresAHashedPassword();
    void addUserReadsTheTerminalWithoutEcho();
    void demoFillsAnEmptyDatabase();
    void demoRefusesADatabaseWithRows_data();
    void demoRefusesADatabaseWithRows();
    void reportsAFailedConnectionWithoutThePassword();
    void initRepairsWhatTheVersionLacks();
    void addUserOfOneNameAtOnceStoresOne();

private:
    int rowCount(const QByteArray &table);
    int totalRows();

    QTemporaryDir m_home;
    const AdminTool m_tool{m_home.filePath(QStringLiteral("config")),
                           m_home.filePath(QStringLiteral("data"))};
    TestDatabase m_db;
    const QString m_user = QStringLiteral("tst_admin_%1").arg(QCoreApplication::applicationPid());
    const QString m_password = QStringLiteral("Estação'7\\x");
};

void TestAdmin::initTestCase()
{
    QVERIFY(m_home.isValid());
    AdminTool::createAccount(m_db, m_user, m_password);
}

void TestAdmin::init()
{
    m_tool.configureServer(m_db, m_user, m_password);
}

void TestAdmin::cleanupTestCase()
{
    AdminTool::dropAccount(m_db, m_user);
}

int TestAdmin::rowCount(const QByteArray &table)
{
    return m_db.scalar("SELECT COUNT(*) FROM " + Connection::quoteIdentifier(table)).toInt();
}

int TestAdmin::totalRows()
{
    int total = 0;
    for (const QByteArray &table : tables)
        total += rowCount(table);
    return total;
}

void TestAdmin::readsTheSettingsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("socket");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    const QString defaultName = QStringLiteral("ordivaneteste");
    const QString defaultPassword = QStringLiteral("T8wnkd5@7319");
    QTest::newRow("empty: the local server") << QByteArray() << QString() << 3306 << QString()
                                             << defaultName << defaultName << defaultPassword;
    QTest::newRow("shared server")
        << QByteArray("[Database]\nServer=db.empresa.local\nPort=3307\n"
                      "Name=ordivane\nUser=estacao01\nPassword=\"x#y;z\"\n")
        << QStringLiteral("db.empresa.local") << 3307 << QString() << QStringLiteral("ordivane")
        << QStringLiteral("estacao01") << QStringLiteral("x#y;z");
    QTest::newRow("socket only") << QByteArray("[Database]\nSocket=/run/mysqld/mysqld.sock\n")
                                 << QString() << 3306 << QStringLiteral("/run/mysqld/mysqld.sock")
                                 << defaultName << defaultName << defaultPassword;
}

void TestAdmin::readsTheSettingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, socket);
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(QString, password);

    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("Ordivane.conf")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(file);
    ini.close();
    QSettings settings(ini.fileName(), QSettings::IniFormat);

    const DatabaseSettings loaded = DatabaseSettings::load(settings);
    QCOMPARE(loaded.usesLocalServer(), server.isEmpty());
    const ConnectionParams params = loaded.connectionParams();
    QCOMPARE(params.host, server);
    QCOMPARE(params.port, port);
    QCOMPARE(params.socket, socket);
    QCOMPARE(params.database, name);
    QCOMPARE(params.user, user);
    QCOMPARE(params.password, password);
}

void TestAdmin::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // on standard output for 0, on standard error else

    const QString usage = QStringLiteral("Uso: ordivane-admin <comando>");
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage;
    QTest::newRow("help after a command")
        << QStringList{QStringLiteral("init"), QStringLiteral("--help")} << 0 << usage;
    QTest::newRow("no command") << QStringList{} << 2 << QStringLiteral("falta o comando");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("migrate")} << 2
                                     << QStringLiteral("comando desconhecido: migrate");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("init"), QStringLiteral("-v")}
                                    << 2 << QStringLiteral("opção desconhecida: -v");
    QTest::newRow("extra argument") << QStringList{QStringLiteral("demo"), QStringLiteral("já")}
                                    << 2 << QStringLiteral("argumento inesperado: já");
    QTest::newRow("add-user without type")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("ANA")} << 2
        << QStringLiteral("faltam argumentos para add-user");
    // Standard input is no terminal here, and empty.
    QTest::newRow("add-user, no password on standard input")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("ANA"), QStringLiteral("SUPORTE")}
        << 2 << QStringLiteral("a senha deve ser um número inteiro");
    QTest::newRow("add-user, password not a number")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("ANA"), QStringLiteral("12a"),
                       QStringLiteral("SUPORTE")}
        << 2 << QStringLiteral("a senha deve ser um número inteiro");
    QTest::newRow("report without a PDF file")
        << QStringList{QStringLiteral("report"), QStringLiteral("relPda.fr3")} << 2
        << QStringLiteral("falta o arquivo PDF a gravar (-o ARQUIVO.pdf)");
    QTest::newRow("add-user, name too long")
        << QStringList{QStringLiteral("add-user"), QString(21, u'A'), QStringLiteral("1"),
                       QStringLiteral("SUPORTE")}
        << 2 << QStringLiteral("o nome tem de 1 a 20 caracteres");
}

void TestAdmin::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    const AdminTool::Result result = m_tool.run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(result.output.startsWith(expected), qPrintable(result.output));
        QVERIFY(result.errors.isEmpty());
    } else {
        QVERIFY2(result.errors.contains(expected), qPrintable(result.errors));
        QVERIFY(result.errors.contains(QStringLiteral("ordivane-admin --help")));
        QVERIFY(result.output.isEmpty());
    }
}

void TestAdmin::initCreatesAndKeepsTheSchema()
{
    m_db.clear();
    const QString done = QStringLiteral("esquema na versão %1").arg(Schema::latestVersion());

    AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.output.contains(done), qPrintable(result.output + result.errors));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                         "DATABASE() AND TABLE_NAME IN ('usuario', 'cliente', 'empresa', "
                         "'produto', 'tecnico', 'solicitacoes', 'pda', 'pdaitens')"),
             QStringLiteral("8"));
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('CLIENTE MANTIDO', CURDATE())");

    result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.output.contains(done));
    QCOMPARE(Schema::currentVersion(m_db.admin()), Schema::latestVersion());
    QCOMPARE(m_db.scalar("SELECT clinome FROM cliente"), QStringLiteral("CLIENTE MANTIDO"));
    // With a server configured the tool starts no server of its own.
    QVERIFY(!QDir(m_tool.dataHome + QStringLiteral("/Ordivane")).exists());
}

void TestAdmin::addUserStoresAHashedPassword_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("password from standard input")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("maria"),
                       QStringLiteral("administrador")}
        << QByteArray("-42\n");
    QTest::newRow("password on the command line")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("maria"), QStringLiteral("-42"),
                       QStringLiteral("administrador")}
        << QByteArray();
}

void TestAdmin::addUserStoresAHashedPassword()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    m_db.clear();
    AdminTool::Result result = m_tool.run(arguments, input);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.output.contains(QStringLiteral("MARIA")),
             qPrintable(result.output + result.errors));
    QVERIFY(!result.output.contains(QStringLiteral("42")));
    QCOMPARE(
        m_db.scalar("SELECT CONCAT_WS('|', usuario, status, tipousuario, dtcadastro = CURDATE(),"
                    " senha IS NULL) FROM usuario"),
        QStringLiteral("MARIA|ATIVO|ADMINISTRADOR|1|1"));
    const QByteArray hash = m_db.scalar("SELECT senhahash FROM usuario").toUtf8();
    QCOMPARE(LoginCheck::judge({hash, std::nullopt}, QStringLiteral("-42")),
             LoginCheck::Verdict::Accepted);

    result = m_tool.run(arguments, input); // the same name again
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.errors.contains(QStringLiteral("o usuário MARIA já existe")));
    QCOMPARE(rowCount("usuario"), 1);
}

// The password typed at a terminal (a pseudo-terminal that `script` gives the tool) is
// asked twice and never shown.
void TestAdmin::addUserReadsTheTerminalWithoutEcho()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is needed to give the tool a terminal");
    m_db.clear();
    const QByteArray password = "2468";
    QProcess terminal;
    terminal.setProcessEnvironment(m_tool.environment());
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("--quiet"), QStringLiteral("--return"),
                    QStringLiteral("--command"),
                    qEnvironmentVariable("ORDIVANE_BIN_DIR") +
                        QStringLiteral("/ordivane-admin add-user ana suporte"),
                    QStringLiteral("/dev/null")});
    QByteArray shown;
    // Types only once the prompt is shown: the tool flushes what was typed before it
    // turned the echo off.
    const auto typeAt = [&](const QByteArray &prompt) {
        while (!shown.contains(prompt) && terminal.waitForReadyRead(60000))
            shown += terminal.readAll();
        terminal.write(password + '\n');
    };
    typeAt("Senha: ");
    typeAt("Repita a senha: ");
    QVERIFY(terminal.waitForFinished(180000));
    shown += terminal.readAll();
    QCOMPARE(terminal.exitCode(), 0);
    QVERIFY2(shown.contains("Usuário ANA (SUPORTE) cadastrado."), shown.constData());
    QVERIFY2(!shown.contains(password), shown.constData());
    const QByteArray hash = m_db.scalar("SELECT senhahash FROM usuario").toUtf8();
    QCOMPARE(LoginCheck::judge({hash, std::nullopt}, QString::fromLatin1(password)),
             LoginCheck::Verdict::Accepted);
}

void TestAdmin::demoFillsAnEmptyDatabase()
{
    m_db.clear();
    AdminTool::Result result = m_tool.run({QStringLiteral("demo")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors));

    QCOMPARE(rowCount("cliente"), 12);
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT BINARY tipopessoa ORDER BY tipopessoa) "
                         "FROM cliente"),
             QStringLiteral("PESSOA FÍSICA,PESSOA JURÍDICA"));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM cliente WHERE NOT ("
                         "tipopessoa = 'PESSOA FÍSICA' AND cpfcnpj REGEXP '^[0-9]{11}$' OR "
                         "tipopessoa = 'PESSOA JURÍDICA' AND cpfcnpj REGEXP '^[0-9]{14}$') "
                         "OR fone NOT REGEXP '^[0-9]{10,11}$'"),
             QStringLiteral("0"));
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT setor ORDER BY setor) FROM tecnico"),
             QStringLiteral("ADMINISTRATIVO,FINANCEIRO,SUPORTE"));
    QVERIFY(rowCount("produto") > 0);
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT status ORDER BY status) FROM solicitacoes"),
             QStringLiteral("ABERTA,CANCELADA,ENCERRADA"));
    // Closed requests carry their solution and conclusion; the others have none.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM solicitacoes WHERE (status = 'ENCERRADA') <> "
                         "(solucao IS NOT NULL AND dtconclusao IS NOT NULL)"),
             QStringLiteral("0"));
    // Every reference points to a row.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM solicitacoes s JOIN cliente c USING (idcliente) "
                         "JOIN produto p USING (idproduto) JOIN tecnico t USING (idtecnico)"),
             QString::number(rowCount("solicitacoes")));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens i JOIN pda p USING (idpda)"),
             QString::number(rowCount("pdaitens")));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pda p WHERE NOT EXISTS "
                         "(SELECT 1 FROM pdaitens i WHERE i.idpda = p.idpda)"),
             QStringLiteral("0"));
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT status ORDER BY status) FROM pdaitens "
                         "WHERE status IN ('ABERTA', 'ENCERRADA')"),
             QStringLiteral("ABERTA,ENCERRADA"));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens WHERE (status = 'ENCERRADA') <> "
                         "(dtfinal IS NOT NULL AND hrfinal IS NOT NULL)"),
             QStringLiteral("0"));

    const int rowsLoaded = totalRows();
    result = m_tool.run({QStringLiteral("demo")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("já contém dados")), qPrintable(result.errors));
    QCOMPARE(totalRows(), rowsLoaded);
}

void TestAdmin::demoRefusesADatabaseWithRows_data()
{
    QTest::addColumn<QByteArray>("insert");

    QTest::newRow("usuario") << QByteArray(
        "INSERT INTO usuario (usuario, senha) VALUES ('ANA', 1)");
    QTest::newRow("cliente") << QByteArray(
        "INSERT INTO cliente (clinome, dtcadastro) VALUES ('X', CURDATE())");
    QTest::newRow("empresa") << QByteArray("INSERT INTO empresa (razaosocial) VALUES ('X')");
    QTest::newRow("produto") << QByteArray(
        "INSERT INTO produto (nome, dtcadastro) VALUES ('X', CURDATE())");
    QTest::newRow("tecnico") << QByteArray(
        "INSERT INTO tecnico (nome, dtcadastro) VALUES ('X', CURDATE())");
    QTest::newRow("solicitacoes") << QByteArray(
        "INSERT INTO solicitacoes (solicitacao, dtcadastro) VALUES ('X', CURDATE())");
    QTest::newRow("pda") << QByteArray("INSERT INTO pda (descricaopda) VALUES ('X')");
    QTest::newRow("pdaitens") << QByteArray(
        "INSERT INTO pdaitens (idpda, descricao) VALUES (0, 'X')");
}

void TestAdmin::demoRefusesADatabaseWithRows()
{
    QFETCH(QByteArray, insert);

    m_db.clear();
    QCOMPARE(m_tool.run({QStringLiteral("init")}).exitCode, 0);
    m_db.exec(insert);

    const AdminTool::Result result = m_tool.run({QStringLiteral("demo")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("já contém dados")), qPrintable(result.errors));
    QCOMPARE(totalRows(), 1);
}

void TestAdmin::reportsAFailedConnectionWithoutThePassword()
{
    const QString wrongPassword = QStringLiteral("Errada#4711");
    m_tool.configureServer(m_db, m_user, wrongPassword);

    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.startsWith(QStringLiteral("ordivane-admin: Access denied")),
             qPrintable(result.errors));
    QVERIFY(!result.errors.contains(wrongPassword));
    QVERIFY(!result.output.contains(wrongPassword));
}

void TestAdmin::initRepairsWhatTheVersionLacks()
{
    m_db.clear();
    QCOMPARE(m_tool.run({u"init"_s}).exitCode, 0);
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('CLIENTE MANTIDO', CURDATE())");
    m_db.exec("DROP TABLE pdaitens");
    m_db.exec("ALTER TABLE usuario DROP COLUMN senhahash");

    AdminTool::Result result = m_tool.run({u"init"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, u"Coluna senhahash da tabela usuario recriada, sem valores.\n"
                            u"Tabela pdaitens recriada, vazia.\n"
                            u"Banco de dados %1 pronto: esquema na versão %2.\n"_s.arg(m_db.name())
                                .arg(Schema::latestVersion()));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens"), u"0"_s);
    QCOMPARE(m_db.scalar("SELECT COUNT(senhahash) FROM usuario"), u"0"_s);
    QCOMPARE(m_db.scalar("SELECT clinome FROM cliente"), u"CLIENTE MANTIDO"_s);

    result = m_tool.run({u"init"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(!result.output.contains(u"recriada"_s), qPrintable(result.output));
}

// The check of the name and the insert are one step: of four copies of the tool adding
// one name at once, one stores it and the others find it taken.
void TestAdmin::addUserOfOneNameAtOnceStoresOne()
{
    m_db.clear();
    QCOMPARE(m_tool.run({u"init"_s}).exitCode, 0);
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int copy = 0; copy < 4; ++copy)
        copies.push_back(m_tool.start(
            u"ordivane-admin"_s, {u"add-user"_s, u"joana"_s, QString::number(copy), u"suporte"_s}));
    int stored = 0;
    for (const auto &copy : copies) {
        const AdminTool::Result result = AdminTool::finish(*copy);
        if (result.exitCode == 0)
            ++stored;
        else
            QVERIFY2(result.exitCode == 1 && result.errors.contains(u"o usuário JOANA já existe"_s),
                     qPrintable(result.errors));
    }
    QCOMPARE(stored, 1);
    QCOMPARE(rowCount("usuario"), 1);
}

QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
