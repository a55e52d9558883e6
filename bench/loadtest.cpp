// ordivane-loadtest: several workstations on one server, each a process of this program with
// its own data module, connection, user and workstation name, making the screens' moves at
// once for a fixed time on a database of the benchmarks' throwaway server, with edits that
// collide on purpose. Then it prints the operations per second and the conflicts, and checks
// what a team needs of the database; the exit code is non-zero when a check fails.
//
//   ordivane-loadtest [--workstations N] [--seconds S] [--seed N] [--database NAME]
//
// The parent prepares the database, starts the workstations (this program with --worker)
// and lets them begin together once all are connected; each writes its journal to a
// temporary folder when its time is up.

#include "benchserver.h"
#include "loadtestchecks.h"
#include "loadtestjournal.h"
#include "loadtestsetup.h"
#include "loadtestworkstation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Settings shared by the parent and its workstations; the parent hands its values to each child on
// the command line.
struct Options {
    int workstations = 20;
    int seconds = 60;
    quint32 seed = 1;
    QString database = u"ordivane_carga"_s;
    int worker = 0; // this process is the workstation of that number; 0: the parent
    // Folder a workstation writes its journal into; empty in the parent unless given, which uses
    // its own temporary folder instead.
    QString journals;
};

Options parseOptions(const QCoreApplication &application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Simulated workstations on one server, then checks of what they stored."_s);
    parser.addHelpOption();
    const QCommandLineOption workstations(u"workstations"_s, u"Workstations (20)."_s, u"N"_s);
    const QCommandLineOption seconds(u"seconds"_s, u"How long they work (60)."_s, u"S"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the random choices (1)."_s, u"N"_s);
    const QCommandLineOption database(
        u"database"_s, u"Database on the benchmarks' server, made anew (ordivane_carga)."_s,
        u"NAME"_s);
    QCommandLineOption worker(u"worker"_s, u"Run as the workstation of this number."_s, u"N"_s);
    worker.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption journals(u"journals"_s, u"Where a workstation writes its journal."_s,
                                u"DIR"_s);
    journals.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({workstations, seconds, seed, database, worker, journals});
    parser.process(application);

    Options options;
    // Reads an optional whole-number option into value, whose type may differ (the seed is a
    // quint32). A non-number or one below minimum ends the process with exit code 2, as a failed
    // run does: --workstations 0 stops here.
    const auto number = [&](const QCommandLineOption &option, auto &value, int minimum) {
        if (!parser.isSet(option))
            return;
        bool ok = false;
        const int given = parser.value(option).toInt(&ok);
        if (!ok || given < minimum) {
            std::fprintf(stderr, "--%s needs a whole number of at least %d\n",
                         qPrintable(option.names().constFirst()), minimum);
            std::exit(2);
        }
        value = given;
    };
    number(workstations, options.workstations, 1);
    number(seconds, options.seconds, 1);
    number(seed, options.seed, 0);
    number(worker, options.worker, 1);
    if (parser.isSet(database))
        options.database = parser.value(database);
    options.journals = parser.value(journals);
    return options;
}

QString journalPath(const QString &folder, int workstation)
{
    // One file per workstation in folder: workstation 3 writes estacao-3.json, which the parent
    // later loads by the same rule.
    return QDir(folder).filePath(u"estacao-%1.json"_s.arg(workstation));
}

// A workstation: connects, says "ready", waits for "go" on its input, works, writes its
// journal.
int runWorkstation(const Options &options)
{
    ConnectionParams params = benchServer();
    params.database = options.database;
    // Each workstation seeds its random choices from the run's seed and its own number, so --seed
    // 1 gives workstation 3 the seed 1003 and no two workstations share one.
    SimulatedWorkstation workstation(options.worker, params,
                                     options.seed * 1000u + quint32(options.worker));
    // Flushed at once: stdout is a pipe to the parent here, so the line would otherwise stay in
    // the buffer while the parent waits for it.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string line;
    // Any other line, or the parent's end of the pipe closing, ends the workstation with code 3
    // without working or writing a journal.
    if (!std::getline(std::cin, line) || line != "go")
        return 3;
    workstation.run(std::chrono::seconds(options.seconds));
    workstation.journal().save(journalPath(options.journals, options.worker));
    return 0;
}

// The workstations' processes, ended (by this object) when the run fails half-way.
class Workstations {
public:
    // Starts one copy of this program per workstation, numbered from 1, passing on the run's
    // settings. Only stderr is forwarded to the terminal; stdout stays readable here for the ready
    // handshake.
    Workstations(const Options &options, const QString &journals)
    {
        for (int number = 1; number <= options.workstations; ++number) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {u"--worker"_s, QString::number(number), u"--seconds"_s,
                            QString::number(options.seconds), u"--seed"_s,
                            QString::number(options.seed), u"--database"_s, options.database,
                            u"--journals"_s, journals});
            m_processes.push_back(std::move(process));
        }
    }
    // Kills and reaps any workstation still running, which happens when start or waitForEnd throws
    // and unwinds the object; after a normal end every one has already exited.
    ~Workstations()
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Waits until every workstation is connected, then lets all begin.
    void start()
    {
        // Workstations are read in turn, each allowed up to 120 s for its line, so a slow one
        // delays the reading of the rest but not their connecting.
        for (size_t i = 0; i < m_processes.size(); ++i) {
            QProcess &process = *m_processes[i];
            while (!process.canReadLine())
                if (!process.waitForReadyRead(120'000))
                    throw std::runtime_error("workstation " + std::to_string(i + 1) +
                                             " did not get ready");
            // The first full line must be exactly ready; anything else printed to stdout before it
            // fails the run.
            if (process.readLine() != "ready\n")
                throw std::runtime_error("workstation " + std::to_string(i + 1) +
                                         " said something else than ready");
        }
        // Written through at once: a QProcess sends its buffer only while waiting on it.
        for (const auto &process : m_processes)
            if (process->write("go\n") != 3 || !process->waitForBytesWritten(10'000))
                throw std::runtime_error("a workstation cannot be told to begin");
    }

    void waitForEnd(int seconds)
    {
        for (size_t i = 0; i < m_processes.size(); ++i) {
            QProcess &process = *m_processes[i];
            // Each workstation gets its working time plus 300 s to finish and write its journal,
            // counted from when its own wait begins. A crash or a non-zero exit, such as 3 from a
            // missing go, fails the run.
            if (!process.waitForFinished((seconds + 300) * 1000) ||
                process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
                throw std::runtime_error("workstation " + std::to_string(i + 1) +
                                         " failed (exit code " +
                                         std::to_string(process.exitCode()) + ")");
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Sums each operation's tallies over all journals. Its rate adds each workstation's own attempts
// over the seconds it reports, so two workstations with 600 attempts in 60 s each give 20.0; a
// journal reporting no seconds adds to the counts but not to the rate.
void printFigures(const Options &options, const std::vector<Journal> &journals)
{
    std::printf("Load test: %d workstations for %d s on one server (seed %u)\n\n",
                options.workstations, options.seconds, options.seed);
    std::printf("%-16s %9s %8s %9s %8s %7s %10s\n", "operation", "attempted", "stored", "conflicts",
                "refused", "errors", "per second");
    OperationTally all;
    double allPerSecond = 0;
    for (int i = 0; i < operationCount; ++i) {
        OperationTally sum;
        double perSecond = 0;
        for (const Journal &journal : journals) {
            const OperationTally &tally = journal.tallies[size_t(i)];
            sum += tally;
            if (journal.seconds > 0)
                perSecond += tally.attempted / journal.seconds;
        }
        std::printf("%-16s %9d %8d %9d %8d %7d %10.1f\n", operationName(Operation(i)),
                    sum.attempted, sum.stored, sum.conflicts, sum.refused, sum.errors, perSecond);
        all += sum;
        allPerSecond += perSecond;
    }
    std::printf("%-16s %9d %8d %9d %8d %7d %10.1f\n\n", "all", all.attempted, all.stored,
                all.conflicts, all.refused, all.errors, allPerSecond);
    // The average per workstation divides the summed rate by the number asked for, not by the
    // journals that reported time.
    std::printf("Operations per second: %.1f (%.1f per workstation)\n", allPerSecond,
                allPerSecond / options.workstations);
    std::printf("Conflicts raised: %d (another workstation had written the row since it was "
                "read)\n",
                all.conflicts);
    std::printf("Closings refused: %d (closed meanwhile by another, or open activities)\n",
                all.refused);
    // Cancellations are summed into all but have no column in the table above.
    std::printf("Task entries cancelled: %d (their activities wait for the workstation's next "
                "task)\n",
                all.cancelled);
    std::printf("Other errors: %d\n", all.errors);
    for (const Journal &journal : journals)
        for (const QString &message : journal.errorMessages)
            std::printf("  %s: %s\n", qPrintable(journal.usuario), qPrintable(message));
}

// Prints each check; answers whether all passed.
bool printChecks(const LoadTestChecks &checks)
{
    std::printf("\nChecks:\n");
    bool passed = true;
    // All four checks are evaluated before the loop begins, so each one runs and prints even after
    // an earlier one fails.
    for (const LoadTestChecks::Result &result :
         {checks.noUpdateLost(), checks.activitiesUnderTheirTask(),
          checks.closingsStoredOnceOrRefused(), checks.historyComplete()}) {
        std::printf("  %-6s %s: %s\n", result.passed() ? "OK" : "FAILED", qPrintable(result.name),
                    qPrintable(result.summary));
        for (const QString &fault : result.faults)
            std::printf("           %s\n", qPrintable(fault));
        passed = passed && result.passed();
    }
    return passed;
}

int runLoadTest(const Options &options)
{
    const ConnectionParams params = benchDatabase(options.database);
    Connection connection;
    connection.setParams(params);
    // The database is made anew and filled for the given number of workstations before any of them
    // starts.
    LoadTestSetup::fill(connection, options.workstations);
    // Snapshot of the written tables before the run, handed to the checks to compare with the end
    // state.
    DatabaseRows before = readWrittenTables(connection);

    // The journals' folder is removed with this object when runLoadTest returns or throws.
    QTemporaryDir journals;
    if (!journals.isValid())
        throw std::runtime_error("cannot make a temporary folder for the journals");
    {
        // Scoped so that, when start or waitForEnd throws, the destructor kills the remaining
        // processes before the exception leaves; on success all have exited before the journals
        // are read.
        Workstations workstations(options, journals.path());
        workstations.start();
        workstations.waitForEnd(options.seconds);
    }
    std::vector<Journal> read;
    for (int number = 1; number <= options.workstations; ++number)
        read.push_back(Journal::load(journalPath(journals.path(), number)));

    printFigures(options, read);
    const LoadTestChecks checks(connection, std::move(before), std::move(read));
    // Exit code 1 means a failed check, apart from 2 for a run that did not complete and 3 for a
    // workstation that was not told to begin.
    return printChecks(checks) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const Options options = parseOptions(application);
    try {
        // The hidden --worker option picks the role: the parent runs this same program as its
        // children. An exception in either role prints a prefixed message and gives exit code 2.
        return options.worker > 0 ? runWorkstation(options) : runLoadTest(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", options.worker > 0 ? "workstation" : "load test",
                     error.what());
        return 2;
    }
}
