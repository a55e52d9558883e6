#include "admintool.h"

#include "testdatabase.h"

#include <QSettings>

namespace {

// Three minutes; a program still running then is treated like a crash by finish().
const int finishTimeoutMs = 180000; // a guard against a hung program, not a measurement

} // namespace

AdminTool::AdminTool(const QString &configHome, const QString &dataHome)
    : configHome(configHome)
    , dataHome(dataHome)
{
}

AdminTool::Result AdminTool::run(const QStringList &arguments, const QByteArray &input) const
{
    // The temporary QProcess lives until the end of this full expression, so finish() waits on it
    // before it is destroyed.
    return finish(*start(QStringLiteral("ordivane-admin"), arguments, input));
}

std::unique_ptr<QProcess> AdminTool::start(const QString &program, const QStringList &arguments,
                                           const QByteArray &input) const
{
    // Set by CTest; without it, no program path can be built, and qFatal ends the whole test run
    // at once.
    const QString binDir = qEnvironmentVariable("ORDIVANE_BIN_DIR");
    if (binDir.isEmpty())
        qFatal("ORDIVANE_BIN_DIR is not set: run the tests through CTest");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->start(binDir + u'/' + program, arguments);
    // Whatever is written is buffered for the child. Closing the channel right after gives it
    // end-of-file, so an empty `input` reads as an immediately closed standard input.
    process->write(input);
    process->closeWriteChannel();
    return process;
}

QProcessEnvironment AdminTool::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The two XDG folders move the programs' settings file and data folder into the test's own
    // folders, away from the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (!programsFirst.isEmpty())
        environment.insert(QStringLiteral("PATH"),
                           programsFirst + u':' + environment.value(QStringLiteral("PATH")));
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    return environment;
}

AdminTool::Result AdminTool::finish(QProcess &process)
{
    Result result;
    // A timeout or an abnormal end (killed by a signal, crashed) returns the default Result: exit
    // code -1 and empty output.
    if (!process.waitForFinished(finishTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        // Killing and then waiting reaps the child, so it does not outlive the test.
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void AdminTool::writeDatabaseSettings(const QVariantMap &values) const
{
    // The same path that the header gives for the programs' settings file under `configHome`.
    QSettings settings(configHome + QStringLiteral("/Ordivane/Ordivane.conf"),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Database"));
    // Only the keys given are written; other keys already in the group stay as they were.
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    // Flushes to disk now, so a program started next reads the new values.
    settings.sync();
}

void AdminTool::configureServer(const TestDatabase &db, const QString &user,
                                const QString &password) const
{
    // "localhost" with a socket: the client library takes the socket, as the fixture's
    // server listens on no TCP port.
    writeDatabaseSettings({{QStringLiteral("Server"), QStringLiteral("localhost")},
                           {QStringLiteral("Socket"), TestDatabase::socketPath()},
                           {QStringLiteral("Name"), db.name()},
                           {QStringLiteral("User"), user},
                           {QStringLiteral("Password"), password}});
}

void AdminTool::createAccount(TestDatabase &db, const QString &user, const QString &password)
{
    Connection &admin = db.admin();
    // The account is a user bound to the host 'localhost', with the name quoted as a string.
    const QByteArray account = admin.quote(user) + "@'localhost'";
    admin.execute("CREATE USER " + account + " IDENTIFIED BY " + admin.quote(password));
    // The database name is quoted as an identifier, and the grant covers every object in that one
    // database only.
    admin.execute("GRANT ALL PRIVILEGES ON " + Connection::quoteIdentifier(db.name().toUtf8()) +
                  ".* TO " + account);
}

void AdminTool::dropAccount(TestDatabase &db, const QString &user)
{
    // IF EXISTS lets cleanup succeed even when the account was never created.
    db.exec("DROP USER IF EXISTS " + db.admin().quote(user) + "@'localhost'");
}
