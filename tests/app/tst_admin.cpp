#include "admintool.h"
#include "connection.h"
#include "logincheck.h"
#include "schema.h"
#include "settings.h"
#include "testdatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The eight application tables. totalRows() sums these only, so the history tables and the version
// table are left out of its count.
const QByteArrayList tables = {"usuario", "cliente",      "empresa", "produto",
                               "tecnico", "solicitacoes", "pda",     "pdaitens"};

// Masking with 07777 keeps the permission bits and drops the file-type bits: a regular file
// readable and writable by its owner alone gives 0600.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// An unreadable or missing file gives an empty array, so comparing with an empty expected value
// also holds when no file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// -dc decompresses to standard output and leaves the file as it is. When gzip fails or is missing,
// the result is empty, so a later contains() check fails rather than passes.
QByteArray gunzip(const QString &path)
{
    QProcess gzip;
    gzip.start(u"gzip"_s, {u"-dc"_s, path});
    gzip.waitForFinished();
    return gzip.readAllStandardOutput();
}

// A shell script `name` in `folder` that the tool finds before the real program.
bool writeStandIn(const QString &folder, const QString &name, const QByteArray &script)
{
    // The shebang is added here; the file is readable, writable and runnable by its owner alone,
    // as the tool runs it under the same account.
    const QString path = folder + u'/' + name;
    return writeFile(path, "#!/bin/sh\n" + script) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    void backupAndRestoreBringEveryRowBack_data();
    void backupAndRestoreBringEveryRowBack();
    void restoreReplacesDataOnlyWhenConfirmed_data();
    void restoreReplacesDataOnlyWhenConfirmed();
    void restoreRefusesAnIncompleteDump_data();
    void restoreRefusesAnIncompleteDump();
    void restoreBringsAnEarlierVersionUpToDate();
    void clientsGetThePasswordInAPrivateFile();
    void failedBackupLeavesNoFile_data();
    void failedBackupLeavesNoFile();
    void interruptedBackupLeavesNoFile();
    void unattachedActivities();

private:
    int rowCount(const QByteArray &table);
    int totalRows();
    // Every table's definition and rows and every routine, as text: what a backup keeps.
    QStringList databaseContents();
    // The demonstration data, a row of awkward text and a routine of the tool's account.
    void fillDatabase();
    // Where restore keeps copies of the database it replaces.
    QString keptCopiesFolder() const;

    // Declared before m_tool: members are built in declaration order, and m_tool's folders are
    // paths inside this one.
    QTemporaryDir m_home;
    const AdminTool m_tool{m_home.filePath(QStringLiteral("config")),
                           m_home.filePath(QStringLiteral("data"))};
    TestDatabase m_db;
    // The process ID keeps the account name apart from other test runs on the same server, e.g.
    // PID 4711 gives tst_admin_4711.
    const QString m_user = QStringLiteral("tst_admin_%1").arg(QCoreApplication::applicationPid());
    // Holds a non-ASCII letter, single and double quotes, a backslash, a space and a hash. Every
    // path that carries the password (connection, options file) must therefore quote it correctly
    // to log in.
    const QString m_password = QStringLiteral("Estação'7\\x \"#1");
};

void TestAdmin::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The tool connects as this account, never as the fixture's administrator, as a workstation
    // would.
    AdminTool::createAccount(m_db, m_user, m_password);
}

void TestAdmin::init()
{
    // Rewritten before every test, so reportsAFailedConnectionWithoutThePassword's wrong password
    // does not reach the tests after it.
    m_tool.configureServer(m_db, m_user, m_password);
}

void TestAdmin::cleanupTestCase()
{
    AdminTool::dropAccount(m_db, m_user);
}

int TestAdmin::rowCount(const QByteArray &table)
{
    // The count comes back as text and is turned into an int; the table name is quoted as an
    // identifier.
    return m_db.scalar("SELECT COUNT(*) FROM " + Connection::quoteIdentifier(table)).toInt();
}

QStringList TestAdmin::databaseContents()
{
    Connection &admin = m_db.admin();
    QStringList contents;
    // Quoting every value keeps an SQL NULL apart from a text that reads NULL.
    const auto text = [](const RawValue &value) {
        return value.isNull ? u"NULL"_s : u'\'' + QString::fromUtf8(value.view()) + u'\'';
    };
    // Tables by name and rows by their first column: two snapshots of the same data compare equal
    // whatever order the rows were written in.
    const auto tableNames = admin.query("SELECT table_name FROM information_schema.tables"
                                        " WHERE table_schema = DATABASE() ORDER BY table_name");
    for (int table = 0; table < tableNames->rowCount(); ++table) {
        const QByteArray name = Connection::quoteIdentifier(tableNames->value(table, 0).view());
        // Column 1 of SHOW CREATE TABLE is the full definition, so a changed column or an added
        // table also shows as a difference.
        contents << text(admin.query("SHOW CREATE TABLE " + name)->value(0, 1));
        const auto rows = admin.query("SELECT * FROM " + name + " ORDER BY 1");
        for (int row = 0; row < rows->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < rows->columnCount(); ++column)
                cells << text(rows->value(row, column));
            contents << cells.join(u", "_s);
        }
    }
    // Name and body joined by '|', so a routine dropped, renamed or changed all differ.
    const auto routines = admin.query("SELECT CONCAT_WS('|', routine_name, routine_definition)"
                                      " FROM information_schema.routines"
                                      " WHERE routine_schema = DATABASE()");
    for (int row = 0; row < routines->rowCount(); ++row)
        contents << text(routines->value(row, 0));
    return contents;
}

void TestAdmin::fillDatabase()
{
    // Clearing first makes demo's refusal of a database with rows impossible here.
    m_db.clear();
    QCOMPARE(m_tool.run({u"demo"_s}).exitCode, 0);
    // a change in the history, which a backup keeps too
    QCOMPARE(m_tool.run({u"add-user"_s, u"ANA"_s, u"SUPORTE"_s}, "1234\n").exitCode, 0);
    // Demo leaves the history empty, so this single row is the add-user change.
    QCOMPARE(rowCount("historico"), 1);
    m_db.exec(R"(INSERT INTO cliente (clinome, dtcadastro, fone) VALUES)"
              R"( ('D\'Ávila "aspas" \\ ; -- não é comentário\nsegunda linha', '2024-02-29',)"
              R"( NULL))");
    // Made by the tool's account, which is the routine's definer and may create it again.
    ConnectionParams params = m_db.params();
    params.user = m_user;
    params.password = m_password;
    Connection tool;
    tool.setParams(params);
    // Dropped as administrator first, so calling fillDatabase again in a later test does not fail
    // on an existing function.
    m_db.exec("DROP FUNCTION IF EXISTS horasuteis");
    tool.execute("CREATE FUNCTION horasuteis(dias INT) RETURNS INT DETERMINISTIC"
                 " RETURN dias * 8");
}

QString TestAdmin::keptCopiesFolder() const
{
    // Under the tool's data folder, which the XDG_DATA_HOME of AdminTool::environment() sets.
    return m_tool.dataHome + u"/Ordivane/backups"_s;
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
    // With no file at all, every value falls back to a default, and the default database name
    // doubles as the user name.
    QTest::newRow("empty: the local server") << QByteArray() << QString() << 3306 << QString()
                                             << defaultName << defaultName << defaultPassword;
    // The double quotes keep the password whole, so "x#y;z" arrives with its hash and semicolon.
    QTest::newRow("shared server")
        << QByteArray("[Database]\nServer=db.empresa.local\nPort=3307\n"
                      "Name=ordivane\nUser=estacao01\nPassword=\"x#y;z\"\n")
        << QStringLiteral("db.empresa.local") << 3307 << QString() << QStringLiteral("ordivane")
        << QStringLiteral("estacao01") << QStringLiteral("x#y;z");
    // A socket alone still leaves Server empty, which the test takes to mean the private local
    // server.
    QTest::newRow("socket only") << QByteArray("[Database]\nSocket=/run/mysqld/mysqld.sock\n")
                                 << QString() << 3306 << QStringLiteral("/run/mysqld/mysqld.sock")
                                 << defaultName << defaultName << defaultPassword;
}

// Calls DatabaseSettings::load in this process on a file of its own, not through the tool.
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
    // A local server exactly when no server name was given.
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
    // Exit code 0 is help, 2 a usage error; the other tests show 1 for a failure while running.
    QTest::addColumn<QString>("expected"); // on standard output for 0, on standard error else

    const QString usage = QStringLiteral("Uso: ordivane-admin <comando>");
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage;
    // Help wins even after a valid command.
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
    // A password with a letter in it is refused before any database work.
    QTest::newRow("add-user, password not a number")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("ANA"), QStringLiteral("12a"),
                       QStringLiteral("SUPORTE")}
        << 2 << QStringLiteral("a senha deve ser um número inteiro");
    // The report command needs -o with a PDF file to write.
    QTest::newRow("report without a PDF file")
        << QStringList{QStringLiteral("report"), QStringLiteral("relPda.fr3")} << 2
        << QStringLiteral("falta o arquivo PDF a gravar (-o ARQUIVO.pdf)");
    QTest::newRow("backup without a file")
        << QStringList{u"backup"_s} << 2 << u"faltam argumentos para backup"_s;
    // The second file name is reported as the unexpected argument.
    QTest::newRow("restore of two files") << QStringList{u"restore"_s, u"a.sql"_s, u"b.sql"_s} << 2
                                          << u"argumento inesperado: b.sql"_s;
    // 21 letters, one past the 20 that the message allows.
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
        // Help goes to standard output with nothing on standard error.
        QVERIFY2(result.output.startsWith(expected), qPrintable(result.output));
        QVERIFY(result.errors.isEmpty());
    } else {
        QVERIFY2(result.errors.contains(expected), qPrintable(result.errors));
        // Every usage error also points to the help option, and standard output stays empty.
        QVERIFY(result.errors.contains(QStringLiteral("ordivane-admin --help")));
        QVERIFY(result.output.isEmpty());
    }
}

void TestAdmin::initCreatesAndKeepsTheSchema()
{
    m_db.clear();
    // The message names the latest schema version, the one init brings the database to.
    const QString done = QStringLiteral("esquema na versão %1").arg(Schema::latestVersion());

    AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.output.contains(done), qPrintable(result.output + result.errors));
    // The count comes back as text, hence "8", one per table of the list.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                         "DATABASE() AND TABLE_NAME IN ('usuario', 'cliente', 'empresa', "
                         "'produto', 'tecnico', 'solicitacoes', 'pda', 'pdaitens')"),
             QStringLiteral("8"));
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('CLIENTE MANTIDO', CURDATE())");

    // A second init on a current schema keeps the row written in between.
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

    // A negative number is an accepted password.
    QTest::newRow("password from standard input")
        << QStringList{QStringLiteral("add-user"), QStringLiteral("maria"),
                       QStringLiteral("administrador")}
        << QByteArray("-42\n");
    // "-42" among the arguments must be read as the password, not as an unknown option.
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
    // Name and type are stored and shown in capitals; the password itself, or any part of it,
    // never appears in the output.
    QVERIFY2(result.output.contains(QStringLiteral("MARIA")),
             qPrintable(result.output + result.errors));
    QVERIFY(!result.output.contains(QStringLiteral("42")));
    // senha IS NULL: only the hashed column is filled, never the plain password column.
    QCOMPARE(
        m_db.scalar("SELECT CONCAT_WS('|', usuario, status, tipousuario, dtcadastro = CURDATE(),"
                    " senha IS NULL) FROM usuario"),
        QStringLiteral("MARIA|ATIVO|ADMINISTRADOR|1|1"));
    const QByteArray hash = m_db.scalar("SELECT senhahash FROM usuario").toUtf8();
    // No plain password is given alongside the hash, so acceptance rests on the hash alone.
    QCOMPARE(LoginCheck::judge({hash, std::nullopt}, QStringLiteral("-42")),
             LoginCheck::Verdict::Accepted);

    // recorded as the OS account's, the password as changed and nothing more
    QCOMPARE(m_db.scalar("SELECT CONCAT_WS('|', acao, tabela, usuario IS NULL, contaso <> '') "
                         "FROM historico"),
             u"INCLUSÃO|usuario|1|1"_s);
    // Every column written is recorded with its new value, except senhahash, whose value is left
    // NULL ('?') and marked as secret (1).
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(CONCAT_WS('=', coluna, IFNULL(depois, '?'), "
                         "segredo) ORDER BY coluna) FROM historicocampo"),
             u"dtcadastro=%1=0,senhahash=?=1,status=ATIVO=0,tipousuario=ADMINISTRADOR=0,"
             "usuario=MARIA=0"_s.arg(QDate::currentDate().toString(Qt::ISODate)));

    result = m_tool.run(arguments, input); // the same name again
    // Exit code 1, a failure while running, not a usage error, and still one row.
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
    // Digits only, as the tool accepts only an integer password.
    const QByteArray password = "2468";
    QProcess terminal;
    terminal.setProcessEnvironment(m_tool.environment());
    // script passes everything the terminal shows through its own standard output.
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    // --quiet drops script's start and end messages, --return passes on the tool's exit code, and
    // /dev/null discards the typescript.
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
        // Each wait lasts up to a minute; when no output arrives in time, the loop stops and the
        // password is typed anyway, so a missing prompt fails the checks below.
        while (!shown.contains(prompt) && terminal.waitForReadyRead(60000))
            shown += terminal.readAll();
        terminal.write(password + '\n');
    };
    typeAt("Senha: ");
    typeAt("Repita a senha: ");
    QVERIFY(terminal.waitForFinished(180000));
    shown += terminal.readAll();
    QCOMPARE(terminal.exitCode(), 0);
    // Typed in lower case, shown in capitals.
    QVERIFY2(shown.contains("Usuário ANA (SUPORTE) cadastrado."), shown.constData());
    // The same password was typed twice, and the terminal output never shows it.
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
    // BINARY makes DISTINCT compare bytes, so a variant spelling of a person type would appear as
    // a third value instead of being folded into one.
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT BINARY tipopessoa ORDER BY tipopessoa) "
                         "FROM cliente"),
             QStringLiteral("PESSOA FÍSICA,PESSOA JURÍDICA"));
    // AND binds before OR: 11 digits for individuals, 14 for companies, and a phone of 10 or 11
    // digits. Each row breaking any of these is counted.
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
    // The same check for items and their task.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens i JOIN pda p USING (idpda)"),
             QString::number(rowCount("pdaitens")));
    // Every task has at least one item.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pda p WHERE NOT EXISTS "
                         "(SELECT 1 FROM pdaitens i WHERE i.idpda = p.idpda)"),
             QStringLiteral("0"));
    // Both of these statuses appear among the items, whatever other statuses there are.
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(DISTINCT status ORDER BY status) FROM pdaitens "
                         "WHERE status IN ('ABERTA', 'ENCERRADA')"),
             QStringLiteral("ABERTA,ENCERRADA"));
    // Closed items have both an end date and an end time; open ones have neither.
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens WHERE (status = 'ENCERRADA') <> "
                         "(dtfinal IS NOT NULL AND hrfinal IS NOT NULL)"),
             QStringLiteral("0"));

    // A second demo is refused, and the row count stays where the first left it.
    const int rowsLoaded = totalRows();
    result = m_tool.run({QStringLiteral("demo")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("já contém dados")), qPrintable(result.errors));
    QCOMPARE(totalRows(), rowsLoaded);
}

void TestAdmin::demoRefusesADatabaseWithRows_data()
{
    QTest::addColumn<QByteArray>("insert");

    // One row in any one of the eight tables is enough for demo to refuse.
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
    // idpda 0 needs no row in pda, as unattachedActivities also relies on.
    QTest::newRow("pdaitens") << QByteArray(
        "INSERT INTO pdaitens (idpda, descricao) VALUES (0, 'X')");
}

void TestAdmin::demoRefusesADatabaseWithRows()
{
    QFETCH(QByteArray, insert);

    m_db.clear();
    // init first, so the tables exist for the insert below.
    QCOMPARE(m_tool.run({QStringLiteral("init")}).exitCode, 0);
    m_db.exec(insert);

    const AdminTool::Result result = m_tool.run({QStringLiteral("demo")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("já contém dados")), qPrintable(result.errors));
    // The single row inserted above and nothing more.
    QCOMPARE(totalRows(), 1);
}

void TestAdmin::reportsAFailedConnectionWithoutThePassword()
{
    const QString wrongPassword = QStringLiteral("Errada#4711");
    // Overrides init()'s settings for this test only.
    m_tool.configureServer(m_db, m_user, wrongPassword);

    const AdminTool::Result result = m_tool.run({QStringLiteral("init")});
    QCOMPARE(result.exitCode, 1);
    // The server's message, prefixed with the program name.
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
    // Each repair is reported, in this order (the column, then the table), before the usual final
    // line.
    QCOMPARE(result.output, u"Coluna senhahash da tabela usuario recriada, sem valores.\n"
                            u"Tabela pdaitens recriada, vazia.\n"
                            u"Banco de dados %1 pronto: esquema na versão %2.\n"_s.arg(m_db.name())
                                .arg(Schema::latestVersion()));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM pdaitens"), u"0"_s);
    // The recreated column is empty for the existing rows.
    QCOMPARE(m_db.scalar("SELECT COUNT(senhahash) FROM usuario"), u"0"_s);
    QCOMPARE(m_db.scalar("SELECT clinome FROM cliente"), u"CLIENTE MANTIDO"_s);

    result = m_tool.run({u"init"_s});
    QCOMPARE(result.exitCode, 0);
    // Once repaired, a further init reports nothing.
    QVERIFY2(!result.output.contains(u"recriada"_s), qPrintable(result.output));
}

// The check of the name and the insert are one step: of four copies of the tool adding
// one name at once, one stores it and the others find it taken.
void TestAdmin::addUserOfOneNameAtOnceStoresOne()
{
    m_db.clear();
    QCOMPARE(m_tool.run({u"init"_s}).exitCode, 0);
    // All four are started before any is waited for, so their work overlaps. The passwords differ
    // (0 to 3), but the name is the same.
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int copy = 0; copy < 4; ++copy)
        copies.push_back(m_tool.start(
            u"ordivane-admin"_s, {u"add-user"_s, u"joana"_s, QString::number(copy), u"suporte"_s}));
    int stored = 0;
    for (const auto &copy : copies) {
        // Waited for in order; each copy that did not store the name must fail with exit code 1
        // and this message.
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

void TestAdmin::backupAndRestoreBringEveryRowBack_data()
{
    QTest::addColumn<QString>("fileName");
    // The accented file name checks that non-ASCII paths reach the file system intact.
    QTest::newRow("plain") << u"cópia.sql"_s;
    QTest::newRow("compressed") << u"cópia.sql.gz"_s;
}

void TestAdmin::backupAndRestoreBringEveryRowBack()
{
    QFETCH(QString, fileName);
    const bool compressed = fileName.endsWith(u".gz"_s);

    fillDatabase();
    // Emptied so that the restore's kept copy is the only file counted below.
    QDir(keptCopiesFolder()).removeRecursively();
    const QStringList before = databaseContents();
    const QString file = m_home.filePath(fileName);
    QVERIFY(writeFile(file, "an earlier copy")); // replaced
    // The earlier file is readable by others; the backup must replace it and end at 0600, not keep
    // the old permissions.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    AdminTool::Result result = m_tool.run({u"backup"_s, file});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(result.output,
             u"Cópia de segurança do banco de dados %1 gravada em %2.\n"_s.arg(m_db.name(), file));
    QCOMPARE(modeOf(file), mode_t(0600));
    const QByteArray dump = compressed ? gunzip(file) : readFile(file);
    QVERIFY(dump.contains("-- MariaDB dump"));
    // The file is compressed exactly when its name ends in .gz, judged by its leading bytes.
    QCOMPARE(readFile(file).startsWith("\x1f\x8b"), compressed);
    // Hidden files whose names hold the file's name would be a temporary copy left behind.
    QCOMPARE(QDir(m_home.path()).entryList({u".*cópia*"_s}, QDir::Files | QDir::Hidden),
             QStringList()); // no temporary file left

    // Deleted rows, changed rows, an added row, a dropped routine and an added table: the restore
    // must undo each one, including removing rascunho.
    m_db.exec("DELETE FROM pdaitens WHERE idpdaitens > 2");
    m_db.exec("UPDATE solicitacoes SET status = 'CANCELADA'");
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('DEPOIS DA CÓPIA', CURDATE())");
    m_db.exec("DROP FUNCTION horasuteis");
    m_db.exec("CREATE TABLE rascunho (texto TEXT)");

    // The database has rows, so the restore asks for its name, which standard input gives.
    result = m_tool.run({u"restore"_s, file}, m_db.name().toUtf8() + '\n');
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(databaseContents(), before);

    // The database it replaced was kept first, the owner's alone.
    const QStringList kept = QDir(keptCopiesFolder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(kept.size(), 1);
    const QString keptCopy = keptCopiesFolder() + u'/' + kept.first();
    // The kept copy is named after the database it was taken from.
    QVERIFY(kept.first().startsWith(m_db.name() + u"-antes-da-restauracao-"_s));
    QVERIFY(
        result.output.contains(u"Cópia do banco de dados atual gravada em %1."_s.arg(keptCopy)));
    QVERIFY(result.output.endsWith(
        u"Banco de dados %1 restaurado de %2: esquema na versão %3.\n"_s.arg(m_db.name(), file)
            .arg(Schema::latestVersion())));
    QCOMPARE(modeOf(keptCopy), mode_t(0600));
    QCOMPARE(modeOf(keptCopiesFolder()), mode_t(0700));
    // Compressed, and holding the row added after the backup: a snapshot of the state that the
    // restore replaced.
    QVERIFY(gunzip(keptCopy).contains("DEPOIS DA CÓPIA"));
}

void TestAdmin::restoreReplacesDataOnlyWhenConfirmed_data()
{
    QTest::addColumn<QByteArray>("input");
    // End of input without an answer, and a name other than the database's, both cancel.
    QTest::newRow("no answer") << QByteArray();
    QTest::newRow("another name") << QByteArray("ordivane\n");
}

void TestAdmin::restoreReplacesDataOnlyWhenConfirmed()
{
    QFETCH(QByteArray, input);

    fillDatabase();
    QDir(keptCopiesFolder()).removeRecursively();
    const QString file = m_home.filePath(u"confirmar.sql.gz"_s);
    QCOMPARE(m_tool.run({u"backup"_s, file}).exitCode, 0);
    m_db.exec("INSERT INTO cliente (clinome, dtcadastro) VALUES ('DEPOIS DA CÓPIA', CURDATE())");
    const QStringList before = databaseContents();

    AdminTool::Result result = m_tool.run({u"restore"_s, file}, input);
    // Refused with exit code 1, the data unchanged, and no kept copy made, since a copy is only
    // taken once the name is confirmed.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(
                 u"restauração cancelada: o banco de dados %1 já contém dados"_s.arg(m_db.name())),
             qPrintable(result.errors));
    QCOMPARE(databaseContents(), before);
    QVERIFY(!QDir(keptCopiesFolder()).exists());

    // An empty database is filled without a question.
    m_db.clear();
    result = m_tool.run({u"restore"_s, file});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QVERIFY(!result.output.contains(u"Cópia do banco de dados atual"_s));
    QCOMPARE(m_db.scalar("SELECT COUNT(*) FROM cliente WHERE clinome = 'DEPOIS DA CÓPIA'"), u"0"_s);
    // 13 = the 12 demo clients + the awkward row from fillDatabase; the row added after the backup
    // is gone.
    QCOMPARE(rowCount("cliente"), 13);
}

void TestAdmin::restoreRefusesAnIncompleteDump_data()
{
    QTest::addColumn<QString>("fileName");
    // Over 0: the tool's own backup, cut to this many bytes. 0: a file written here by hand. -1:
    // no file at all.
    QTest::addColumn<int>("keptBytes"); // of the tool's own backup
    QTest::addColumn<QString>("expected");

    QTest::newRow("cut short") << u"cortada.sql"_s << 2000 << u"está incompleta"_s;
    QTest::newRow("compressed, cut short")
        << u"cortada.sql.gz"_s << 1000 << u"não pôde ser descomprimido"_s;
    // Holds a completion line and a DROP statement, yet is not the tool's dump. It must be
    // rejected before it runs, as the unchanged contents below show.
    QTest::newRow("no dump") << u"outro.sql"_s << 0 << u"não é uma cópia de segurança"_s;
    QTest::newRow("missing") << u"faltando.sql"_s << -1 << u"não existe"_s;
}

void TestAdmin::restoreRefusesAnIncompleteDump()
{
    QFETCH(QString, fileName);
    QFETCH(int, keptBytes);
    QFETCH(QString, expected);

    fillDatabase();
    const QString file = m_home.filePath(fileName);
    // Removed first, so every row starts from the state it describes.
    QFile::remove(file);
    if (keptBytes > 0) {
        QCOMPARE(m_tool.run({u"backup"_s, file}).exitCode, 0);
        QVERIFY(writeFile(file, readFile(file).left(keptBytes)));
    } else if (keptBytes == 0) {
        QVERIFY(writeFile(file, "DROP TABLE cliente;\n-- Dump completed\n"));
    }
    const QStringList before = databaseContents();

    // The name is confirmed, so the refusal comes from the check of the file, not from the
    // question.
    const AdminTool::Result result = m_tool.run({u"restore"_s, file}, m_db.name().toUtf8() + '\n');
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(expected), qPrintable(result.errors));
    // The message names the file that was refused.
    QVERIFY(result.errors.contains(file));
    QCOMPARE(databaseContents(), before);
}

// A dump of the earlier program's database, without a version record, is brought up to date.
void TestAdmin::restoreBringsAnEarlierVersionUpToDate()
{
    m_db.clear();
    // The latest schema, then without the version table and without senhahash, to stand for the
    // earlier program's database.
    Schema::migrate(m_db.admin());
    m_db.exec("DROP TABLE schemaversion");
    m_db.exec("ALTER TABLE usuario DROP COLUMN senhahash");
    // The old plain password column is filled; the new hash column does not exist yet.
    m_db.exec("INSERT INTO usuario (usuario, senha, tipousuario) VALUES ('ANA', 1234, "
              "'ADMINISTRADOR')");
    const QString file = m_home.filePath(u"anterior.sql"_s);
    QProcess dump;
    dump.setStandardOutputFile(file);
    // Dumped with the fixture's superuser over its socket; --no-defaults ignores any option files
    // on this machine.
    dump.start(u"mariadb-dump"_s, {u"--no-defaults"_s, u"--socket="_s + TestDatabase::socketPath(),
                                   u"--user="_s + TestDatabase::superuser(), m_db.name()});
    QVERIFY(dump.waitForFinished());
    QCOMPARE(dump.exitCode(), 0);
    m_db.clear();

    // The database was just cleared, so no confirmation is asked for.
    const AdminTool::Result result = m_tool.run({u"restore"_s, file});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(Schema::currentVersion(m_db.admin()), Schema::latestVersion());
    // The old row survives the upgrade, with the added senhahash left NULL.
    QCOMPARE(m_db.scalar("SELECT CONCAT_WS('|', usuario, senha, tipousuario, "
                         "IFNULL(senhahash, 'sem hash')) FROM usuario"),
             u"ANA|1234|ADMINISTRADOR|sem hash"_s);
}

// The password reaches mariadb-dump and mariadb in a file only the OS user can read, which
// goes when the tool ends: never on their command line or in their environment, which
// other accounts see. Stand-ins record what the programs get, then run them.
void TestAdmin::clientsGetThePasswordInAPrivateFile()
{
    QTemporaryDir programs;
    for (const QString &program : {u"mariadb-dump"_s, u"mariadb"_s}) {
        const QString real = QStandardPaths::findExecutable(program);
        QVERIFY(!real.isEmpty());
        const QByteArray log = QFile::encodeName(programs.filePath(program + u".log"_s));
        QVERIFY(
            writeStandIn(programs.path(), program,
                         "{\n"
                         "  for argument in \"$@\"; do printf 'arg:%s\\n' \"$argument\"; done\n"
                         "  options=${1#--defaults-file=}\n"
                         "  printf 'options:%s\\n' \"$options\"\n"
                         "  printf 'mode:%s\\n' \"$(stat -c %a \"$options\")\"\n"
                         "  printf 'folder:%s\\n' \"$(stat -c %a \"$(dirname \"$options\")\")\"\n"
                         "  env | sed 's/^/env:/'\n"
                         "} >> '" +
                             log +
                             "'\n"
                             "exec '" +
                             QFile::encodeName(real) + "' \"$@\"\n"));
    }
    AdminTool tool = m_tool;
    tool.programsFirst = programs.path();
    fillDatabase();
    const QString file = m_home.filePath(u"senha.sql"_s);
    // The backup runs mariadb-dump once. The restore runs it once more for the kept copy, then
    // mariadb once to load, hence 2 and 1 below.
    QCOMPARE(tool.run({u"backup"_s, file}).exitCode, 0);
    const AdminTool::Result result = tool.run({u"restore"_s, file}, m_db.name().toUtf8() + '\n');
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));

    // The backup and the copy kept by the restore, then the load.
    for (const auto &[program, runs] :
         {std::pair{u"mariadb-dump"_s, 2}, std::pair{u"mariadb"_s, 1}}) {
        const QByteArray log = readFile(programs.filePath(program + u".log"_s));
        const QByteArrayList lines = log.split('\n');
        // stat -c %a prints the octal mode, so every run found its options file at 0600 in a
        // folder at 0700.
        QCOMPARE(log.count("mode:600\n"), runs);
        QCOMPARE(log.count("folder:700\n"), runs);
        // The options file comes first, as the client programs accept --defaults-file only as the
        // first option.
        QCOMPARE(lines.first().left(20), QByteArray("arg:--defaults-file="));
        // The password appears in no logged argument and no environment line.
        QVERIFY(!log.contains(m_password.toUtf8()));
        // Each options file is gone once the tool has ended.
        for (const QByteArray &line : lines)
            if (line.startsWith("options:"))
                QVERIFY2(!QFile::exists(QFile::decodeName(line.mid(8))), line.constData());
    }
}

void TestAdmin::failedBackupLeavesNoFile_data()
{
    QTest::addColumn<QString>("fileName");
    // Empty means that no file exists before the backup.
    QTest::addColumn<QByteArray>("earlier"); // the file's content before; empty: no file

    QTest::newRow("new file") << u"falha.sql"_s << QByteArray();
    QTest::newRow("replacing a file") << u"falha.sql"_s << QByteArray("the earlier copy");
    QTest::newRow("compressed") << u"falha.sql.gz"_s << QByteArray("the earlier copy");
}

// A dump that stops half way (the server went) leaves the file as it was.
void TestAdmin::failedBackupLeavesNoFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, earlier);

    QTemporaryDir programs;
    // Writes the start of a dump, reports a lost connection on standard error and exits with 2.
    QVERIFY(writeStandIn(programs.path(), u"mariadb-dump"_s,
                         "printf -- '-- MariaDB dump\\nINSERT INTO cliente'\n"
                         "echo 'mariadb-dump: Error 2013: Lost connection to server' >&2\n"
                         "exit 2\n"));
    AdminTool tool = m_tool;
    tool.programsFirst = programs.path();
    QTemporaryDir folder;
    const QString file = folder.filePath(fileName);
    if (!earlier.isEmpty())
        QVERIFY(writeFile(file, earlier));

    const AdminTool::Result result = tool.run({u"backup"_s, file});
    QCOMPARE(result.exitCode, 1);
    // The error repeats what mariadb-dump wrote on standard error.
    QVERIFY2(result.errors.contains(
                 u"a cópia de segurança de %1 falhou: mariadb-dump: Error 2013"_s.arg(m_db.name())),
             qPrintable(result.errors));
    // The folder holds the original file, or nothing: no temporary file is left.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             earlier.isEmpty() ? QStringList() : QStringList{fileName});
    // An earlier copy keeps its content; with no earlier file, the empty result shows none was
    // made.
    QCOMPARE(readFile(file), earlier);
}

// Ended by a signal (cron's time limit, Ctrl+C) while the dump runs: neither the temporary
// file nor the options file with the password stays behind.
void TestAdmin::interruptedBackupLeavesNoFile()
{
    QTemporaryDir programs;
    const QByteArray started = QFile::encodeName(programs.filePath(u"started"_s));
    // Says that it runs, and its PID for ending it afterwards, once it has written a part.
    const QByteArray script = "printf -- '-- MariaDB dump\\n'\n"
                              "echo $$ > '" +
                              started +
                              ".new'\n"
                              "mv '" +
                              started + ".new' '" + started +
                              "'\n"
                              "exec sleep 600\n";
    // Written to a second name, then renamed, so the test never reads a half-written ID. exec
    // keeps the same process, so that ID is the sleep's.
    QVERIFY(writeStandIn(programs.path(), u"mariadb-dump"_s, script));
    QTemporaryDir folder;
    // Used as TMPDIR, to see where the options file goes.
    QTemporaryDir temporaryFiles;
    AdminTool tool = m_tool;
    tool.programsFirst = programs.path();
    tool.temporaryFolder = temporaryFiles.path();
    const QString file = folder.filePath(u"interrompida.sql"_s);

    const auto backup = tool.start(u"ordivane-admin"_s, {u"backup"_s, file});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QFile::decodeName(started)), 120000);
    // While the dump runs, one file sits in the target folder and one entry in TMPDIR.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(QDir(temporaryFiles.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             1);
    ::kill(pid_t(backup->processId()), SIGTERM);
    QCOMPARE(AdminTool::finish(*backup).exitCode, -1);
    ::kill(pid_t(readFile(QFile::decodeName(started)).trimmed().toLongLong()), SIGTERM);
    // Neither the temporary file nor the options file is left.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(temporaryFiles.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// Activities not attached to any task: listed with whose they are, attached to a task or
// deleted on request, each change in the history.
void TestAdmin::unattachedActivities()
{
    m_db.clear();
    QCOMPARE(m_tool.run({u"demo"_s}).exitCode, 0);
    // Three items with idpda 0, which is no task; only item 20 has a pending record naming a
    // station and a user.
    m_db.exec("INSERT INTO pdaitens (idpdaitens, idpda, descricao, status) VALUES "
              "(20, 0, 'DA ESTAÇÃO A', 'ABERTA'), (21, 0, 'DE VERSÃO ANTIGA', 'ABERTA'), "
              "(22, 0, 'PARA EXCLUIR', 'NENHUM')");
    m_db.exec("INSERT INTO atividadependente VALUES (20, 'estacao-a', 'ana')");

    AdminTool::Result result = m_tool.run({u"activities"_s});
    QCOMPARE(result.exitCode, 0);
    // Items without a pending record show "(sem estação)"; item 20 shows its station and user
    // joined by '/'. Status 'NENHUM' is listed too.
    QCOMPARE(result.output, u"21\t(sem estação)\tDE VERSÃO ANTIGA\n"
                            "22\t(sem estação)\tPARA EXCLUIR\n"
                            "20\testacao-a/ana\tDA ESTAÇÃO A\n"_s);

    // an activity of another task is left where it is
    result = m_tool.run({u"attach-activities"_s, u"2"_s, u"20"_s, u"21"_s, u"5"_s});
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // 2 counts only items 20 and 21; item 5 is not counted.
    QCOMPARE(result.output, u"2 atividade(s) anexada(s) à tarefa 2.\n"_s);
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(CONCAT(idpdaitens, ':', idpda) ORDER BY "
                         "idpdaitens) FROM pdaitens WHERE idpdaitens IN (5, 20, 21)"),
             u"5:2,20:2,21:2"_s);
    // Attaching removes the item's pending record.
    QCOMPARE(rowCount("atividadependente"), 0);

    result = m_tool.run({u"delete-activities"_s, u"22"_s, u"1"_s});
    // Only item 22 is deleted; item 1, which belongs to a task, stays.
    QCOMPARE(result.output, u"1 atividade(s) sem tarefa excluída(s).\n"_s);
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(idpdaitens) FROM pdaitens WHERE idpdaitens IN "
                         "(1, 22)"),
             u"1"_s);
    // Two changes and one deletion recorded, in the order they were made.
    QCOMPARE(m_db.scalar("SELECT GROUP_CONCAT(CONCAT(chave, ':', acao) ORDER BY idhistorico) "
                         "FROM historico WHERE tabela = 'pdaitens'"),
             u"20:ALTERAÇÃO,21:ALTERAÇÃO,22:EXCLUSÃO"_s);

    result = m_tool.run({u"attach-activities"_s, u"999"_s, u"20"_s});
    // A task that does not exist is a failure while running (1); an activity number that is not a
    // number is a usage error (2).
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.errors.contains(u"a tarefa 999 não existe"_s));
    result = m_tool.run({u"delete-activities"_s, u"vinte"_s});
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.errors.contains(u"número de atividade inválido: vinte"_s));
}

// A QCoreApplication without a GUI, enough for QProcess and the database.
QTEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
