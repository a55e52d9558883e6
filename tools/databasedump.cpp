#include "databasedump.h"

#include "clientoptionsfile.h"
#include "dumperror.h"
#include "privateoutputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const auto dumpProgram = u"mariadb-dump"_s;
const auto clientProgram = u"mariadb"_s;
const auto gzipProgram = u"gzip"_s;
// How much of a dump's start and end check() reads.
const qsizetype endsSize = 4096;

bool isCompressed(const QString &path)
{
    return path.endsWith(u".gz"_s);
}

std::unique_ptr<QProcess> process(const QString &name, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        throw DumpError(
            name == gzipProgram
                ? u"o programa gzip não foi encontrado."_s
                : u"o programa %1 não foi encontrado; ele vem no pacote mariadb-client."_s.arg(
                      name));
    auto started = std::make_unique<QProcess>();
    started->setProgram(path);
    started->setArguments(arguments);
    return started;
}

bool failed(QProcess &program)
{
    return program.error() == QProcess::FailedToStart ||
           program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0;
}

// What a program that failed said, or how it ended when it said nothing.
QString failureOf(QProcess &program)
{
    const QString said = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
    if (!said.isEmpty())
        return said;
    const QString name = QFileInfo(program.program()).fileName();
    if (program.error() == QProcess::FailedToStart)
        return u"o programa %1 não pôde ser executado"_s.arg(name);
    return program.exitStatus() == QProcess::NormalExit
               ? u"%1 terminou com o código %2"_s.arg(name).arg(program.exitCode())
               : u"%1 foi interrompido"_s.arg(name);
}

// Runs the programs, each one's output piped into the next, to their end. Throws
// DumpError(`failure`: what the program said) for a program that failed; the last one of
// the chain first, since a consumer that stops makes its producer fail too.
void runChain(const std::vector<std::unique_ptr<QProcess>> &chain, const QString &failure)
{
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->setStandardOutputProcess(chain[i + 1].get());
    for (const auto &program : chain)
        program->start();
    for (const auto &program : chain)
        program->waitForFinished(-1);
    for (auto program = chain.rbegin(); program != chain.rend(); ++program)
        if (failed(**program))
            throw DumpError(failure + u": "_s + failureOf(**program));
    // Warnings of a run that succeeded (a routine the account may not read) reach the user.
    for (const auto &program : chain)
        std::fputs(program->readAllStandardError().constData(), stderr);
}

// The first and the last bytes of the dump's text.
struct DumpEnds {
    QByteArray head;
    QByteArray tail;

    void add(const QByteArray &chunk)
    {
        if (head.size() < endsSize)
            head += chunk.left(endsSize - head.size());
        tail = (tail + chunk).right(endsSize);
    }
};

DumpEnds readPlainEnds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DumpError(u"o arquivo %1 não pôde ser lido: %2."_s.arg(path, file.errorString()));
    DumpEnds ends;
    ends.head = file.read(endsSize);
    if (file.size() > endsSize && !file.seek(file.size() - endsSize))
        throw DumpError(u"o arquivo %1 não pôde ser lido: %2."_s.arg(path, file.errorString()));
    ends.tail = file.readAll().right(endsSize);
    return ends;
}

// Decompresses the whole file, which also proves that it is a whole gzip file.
DumpEnds readCompressedEnds(const QString &path)
{
    const auto gzip = process(gzipProgram, {u"-dc"_s, u"--"_s, path});
    gzip->start();
    DumpEnds ends;
    while (gzip->waitForReadyRead(-1))
        ends.add(gzip->readAllStandardOutput());
    gzip->waitForFinished(-1);
    ends.add(gzip->readAllStandardOutput());
    if (failed(*gzip))
        throw DumpError(
            u"o arquivo %1 não pôde ser descomprimido: %2"_s.arg(path, failureOf(*gzip)));
    return ends;
}

bool startsLikeADump(const QByteArray &head)
{
    // mariadb-dump may put a line for the client program before its title.
    for (const QByteArray &line : head.split('\n').mid(0, 3))
        if (line.startsWith("-- MariaDB dump") || line.startsWith("-- MySQL dump"))
            return true;
    return false;
}

bool endsLikeADump(const QByteArray &tail)
{
    const QByteArrayList lines = tail.trimmed().split('\n');
    return lines.last().startsWith("-- Dump completed");
}

void dropEveryTable(Connection &connection)
{
    const auto tables = connection.query("SELECT table_name, table_type"
                                         " FROM information_schema.tables"
                                         " WHERE table_schema = DATABASE()");
    // Tables that refer to each other (the history's columns to its rows) go in any order.
    connection.execute("SET FOREIGN_KEY_CHECKS = 0");
    for (int row = 0; row < tables->rowCount(); ++row) {
        const QByteArray kind = tables->value(row, 1).view() == "VIEW" ? "VIEW" : "TABLE";
        connection.execute("DROP " + kind + " IF EXISTS " +
                           Connection::quoteIdentifier(tables->value(row, 0).view()));
    }
    connection.execute("SET FOREIGN_KEY_CHECKS = 1");
}

} // namespace

namespace DatabaseDump {

void write(const ConnectionParams &params, const QString &path)
{
    PrivateOutputFile output(path);
    const ClientOptionsFile options(params);
    std::vector<std::unique_ptr<QProcess>> chain;
    // No tablespace statements: the tables are InnoDB's own files, and reading tablespaces
    // takes a privilege a workstation's account on a shared MySQL server lacks.
    chain.push_back(process(dumpProgram, {options.argument(), u"--single-transaction"_s,
                                          u"--routines"_s, u"--events"_s, u"--triggers"_s,
                                          u"--no-tablespaces"_s, u"--"_s, params.database}));
    if (isCompressed(path))
        chain.push_back(process(gzipProgram, {u"-c"_s}));
    chain.back()->setStandardOutputFile(output.temporaryPath(), QIODevice::Truncate);
    runChain(chain, u"a cópia de segurança de %1 falhou"_s.arg(params.database));
    output.commit();
}

void check(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw DumpError(u"o arquivo %1 não existe."_s.arg(path));
    const DumpEnds ends = isCompressed(path) ? readCompressedEnds(path) : readPlainEnds(path);
    if (!startsLikeADump(ends.head))
        throw DumpError(
            u"o arquivo %1 não é uma cópia de segurança do banco de dados (mariadb-dump)."_s.arg(
                path));
    if (!endsLikeADump(ends.tail))
        throw DumpError(u"a cópia de segurança %1 está incompleta: falta o fim que o "
                        u"mariadb-dump grava."_s.arg(path));
}

void load(Connection &connection, const QString &path)
{
    const ConnectionParams &params = connection.params();
    const ClientOptionsFile options(params);
    std::vector<std::unique_ptr<QProcess>> chain;
    if (isCompressed(path))
        chain.push_back(process(gzipProgram, {u"-dc"_s, u"--"_s, path}));
    // A dump is a file from elsewhere: the client runs its SQL and nothing else (no shell
    // command, no file of this machine read or written).
    chain.push_back(
        process(clientProgram, {options.argument(), u"--batch"_s, u"--sandbox"_s,
                                u"--local-infile=0"_s, u"--database="_s + params.database}));
    if (!isCompressed(path))
        chain.front()->setStandardInputFile(path);
    chain.back()->setStandardOutputFile(QProcess::nullDevice());
    dropEveryTable(connection); // once the programs are found
    runChain(chain, u"a restauração de %1 falhou"_s.arg(path));
}

} // namespace DatabaseDump
