// ordivane-admin: sets up and administers Ordivane's database from the command line, on
// the database that the user's settings name (the same settings the application reads).
//
// Exit codes: 0 done, 1 the command failed or refused, 2 the command line was wrong.

#include "applocale.h"
#include "atividadespendentes.h"
#include "connection.h"
#include "contausuario.h"
#include "databasedump.h"
#include "databaseerror.h"
#include "demodata.h"
#include "dumperror.h"
#include "localserver.h"
#include "prepareddatabase.h"
#include "privateumask.h"
#include "reportcommand.h"
#include "schema.h"
#include "settings.h"
#include "templatecheckcommand.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

const int exitFailed = 1;
const int exitUsage = 2;

const auto usageText = QStringLiteral(
    "Uso: ordivane-admin <comando>\n"
    "\n"
    "Prepara o banco de dados do Ordivane indicado no arquivo de configurações\n"
    "$XDG_CONFIG_HOME/Ordivane/Ordivane.conf (grupo Database). Sem Server configurado,\n"
    "usa o servidor MariaDB local do Ordivane, iniciando-o se preciso.\n"
    "\n"
    "Comandos:\n"
    "  init    cria o esquema do banco ou o atualiza para a versão atual e recria as\n"
    "          tabelas e colunas dela que faltarem, vazias (pode ser repetido)\n"
    "  demo    cria o esquema e carrega dados de demonstração num banco vazio\n"
    "  add-user NOME TIPO\n"
    "          cadastra um usuário; TIPO é um dos tipos PADRÃO, SUPORTE, COMERCIAL,\n"
    "          ADMINISTRADOR (ou outro texto). A senha, um número inteiro, é lida do\n"
    "          terminal sem eco, ou de uma linha da entrada padrão. Nome e tipo são\n"
    "          gravados em maiúsculas, como as telas os digitam\n"
    "  add-user NOME SENHA TIPO\n"
    "          o mesmo com a senha na linha de comando, onde outros usuários da máquina\n"
    "          podem vê-la (ps) e o histórico do shell a guarda; prefira a forma acima\n"
    "  report MODELO.fr3 -o ARQUIVO.pdf [--set CONTROLE.PROPRIEDADE=VALOR]...\n"
    "         [--dataset NOME=\"SELECT ...\"]... [--timeout SEGUNDOS] [--strict]\n"
    "          gera o relatório do modelo no banco de dados e o grava em PDF, sem janelas:\n"
    "          os diálogos do modelo não são mostrados e seus controles ficam com os valores\n"
    "          gravados no modelo ou com os dados em --set (por exemplo\n"
    "          --set eddtinicial.Date=01/01/2026 --set edcodfinal.Text=20). Mostra o\n"
    "          número de páginas; um arquivo existente é substituído. Um relatório que\n"
    "          passa de --timeout segundos (600 sem a opção) é interrompido sem PDF.\n"
    "          --dataset dá ao modelo um conjunto de dados NOME com as linhas da consulta,\n"
    "          lida pela conexão de relatórios, que só lê. O que o relatório deixa de fora\n"
    "          sai na saída de erros (aviso: ...); com --strict, um aviso é um erro.\n"
    "          Um modelo que herda de outro (ParentReport) é lido com ele: o modelo pai é\n"
    "          procurado na pasta do modelo, na dos modelos instalados e em\n"
    "          [Reports] TemplatesFolder ($XDG_DATA_HOME/Ordivane/relatorios)\n"
    "  check-template MODELO.fr3\n"
    "          lê o modelo (com o modelo pai) sem gerá-lo e mostra o que ele tem e do que\n"
    "          precisa: páginas e bandas, conjuntos de dados e variáveis que lê e quem os\n"
    "          fornece, procedimentos do script, modelos pais, o que não seria impresso e se\n"
    "          gravá-lo e lê-lo de novo dá o mesmo modelo. Termina com 0 quando o modelo\n"
    "          seria gerado com o que o Ordivane fornece e imprimiria tudo; senão com 1 e\n"
    "          os motivos na saída de erros\n"
    "  backup ARQUIVO\n"
    "          grava uma cópia de segurança do banco de dados (mariadb-dump), consistente\n"
    "          mesmo com o programa em uso; comprimida (gzip) se o nome terminar em .gz.\n"
    "          Só o dono do arquivo pode lê-lo; um arquivo existente é substituído\n"
    "  restore ARQUIVO\n"
    "          carrega uma cópia de segurança no banco de dados e atualiza o esquema. Um\n"
    "          banco que já contém dados só é substituído depois que o nome dele é digitado\n"
    "          no terminal (ou dado numa linha da entrada padrão); antes, uma cópia dele é\n"
    "          gravada em $XDG_DATA_HOME/Ordivane/backups\n"
    "  activities\n"
    "          lista as atividades ainda sem tarefa, com a estação e a conta que as\n"
    "          incluíram\n"
    "  attach-activities TAREFA ATIVIDADE...\n"
    "          anexa à tarefa as atividades sem tarefa indicadas, de qualquer estação\n"
    "  delete-activities ATIVIDADE...\n"
    "          exclui as atividades sem tarefa indicadas\n"
    "\n"
    "Opções:\n"
    "  -h, --help   mostra esta ajuda\n");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString &problem)
{
    err() << "ordivane-admin: " << problem << '\n'
          << "Use \"ordivane-admin --help\" para ver os comandos.\n";
    return exitUsage;
}

// Migrates the database and makes again what its version lacks, saying what that was, and
// lets reports read what was made. Answers the version.
int upToDateSchema(PreparedDatabase &database)
{
    Connection &connection = database.connection();
    const int version = Schema::migrate(connection);
    for (const Schema::Repair &repair : Schema::repair(connection)) {
        const QString table = QString::fromUtf8(repair.table);
        if (repair.column.isEmpty())
            out() << "Tabela " << table << " recriada, vazia.\n";
        else
            out() << "Coluna " << QString::fromUtf8(repair.column) << " da tabela " << table
                  << " recriada, sem valores.\n";
    }
    database.grantReading();
    return version;
}

int runInit(const DatabaseSettings &settings, const QStringList &)
{
    PreparedDatabase database(settings);
    const int version = upToDateSchema(database);
    out() << "Banco de dados " << settings.name << " pronto: esquema na versão " << version
          << ".\n";
    return 0;
}

int runDemo(const DatabaseSettings &settings, const QStringList &)
{
    PreparedDatabase database(settings);
    if (!DemoData::isEmpty(database.connection())) {
        err() << "ordivane-admin: o banco de dados " << settings.name
              << " já contém dados; os dados de demonstração só são carregados num banco vazio.\n";
        return exitFailed;
    }
    DemoData::load(database.connection());
    out() << "Dados de demonstração carregados no banco de dados " << settings.name << ".\n";
    return 0;
}

termios savedTerminal; // the terminal as HiddenInput found it

// Ctrl+C at the password prompt: the terminal gets its echo back before the tool ends.
void restoreTerminalAndEnd(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Switches the terminal's echo off while it lives, and back on should the tool be
// interrupted meanwhile.
class HiddenInput {
public:
    HiddenInput()
    {
        m_active = ::tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
        if (!m_active)
            return;
        ::signal(SIGINT, restoreTerminalAndEnd);
        ::signal(SIGTERM, restoreTerminalAndEnd);
        termios hidden = savedTerminal;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL; // the Enter still moves to the next line
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    ~HiddenInput()
    {
        if (!m_active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
    }
    HiddenInput(const HiddenInput &) = delete;
    HiddenInput &operator=(const HiddenInput &) = delete;

private:
    bool m_active = false;
};

// One line of standard input without its line end; empty at the end of the input.
QString readLine()
{
    QByteArray line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line += char(c);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// The password typed at the terminal without echo, twice, or one line of standard input
// when that is no terminal (a script's pipe). Empty when the two typings differ.
QString readPassword()
{
    if (!::isatty(STDIN_FILENO))
        return readLine();
    const HiddenInput hidden;
    err() << "Senha: " << Qt::flush;
    const QString password = readLine();
    err() << "Repita a senha: " << Qt::flush;
    if (readLine() != password) {
        err() << "ordivane-admin: as senhas digitadas são diferentes.\n";
        return {};
    }
    return password;
}

// The login window types names in upper case, so a user added here in lower case could
// never log in. The password is stored as the hash of its number only. Arguments: NAME
// TYPE (the password is read, see readPassword()) or NAME PASSWORD TYPE.
int runAddUser(const DatabaseSettings &settings, const QStringList &arguments)
{
    const bool passwordGiven = arguments.size() == 3;
    const QString name = arguments.first().toUpper();
    const QString type = arguments.last().toUpper();
    if (name.trimmed().isEmpty() || name.size() > ContaUsuario::tamanhoNome ||
        type.size() > ContaUsuario::tamanhoTipo)
        return usageError(QStringLiteral("o nome tem de 1 a %1 caracteres e o tipo até %2.")
                              .arg(ContaUsuario::tamanhoNome)
                              .arg(ContaUsuario::tamanhoTipo));
    bool isNumber = false;
    const int password = (passwordGiven ? arguments[1] : readPassword()).toInt(&isNumber);
    if (!isNumber)
        return usageError(QStringLiteral("a senha deve ser um número inteiro."));

    PreparedDatabase database(settings);
    if (!ContaUsuario::cadastrar(database.connection(), name, password, type)) {
        err() << "ordivane-admin: o usuário " << name << " já existe.\n";
        return exitFailed;
    }
    out() << "Usuário " << name << " (" << type << ") cadastrado.\n";
    return 0;
}

int runCheckTemplate(const DatabaseSettings &settings, const QStringList &arguments)
{
    return checkTemplateCommand(settings, arguments.first(), out(), err());
}

// Makes the PDF of a template; the report is built as the application builds it, so its
// dates and numbers read as they do there.
int runReport(const DatabaseSettings &settings, const QStringList &arguments)
{
    AppLocale::install();
    try {
        const ReportRequest request = ReportRequest::parse(arguments);
        const int pages = writeReport(settings, request);
        out() << "Relatório gravado em " << request.pdfPath << ": " << pages
              << (pages == 1 ? " página.\n" : " páginas.\n");
        return 0;
    } catch (const ReportCommandError &error) {
        if (error.wrongCommandLine())
            return usageError(error.message());
        err() << "ordivane-admin: " << error.message() << '\n';
        return exitFailed;
    }
}

int runBackup(const DatabaseSettings &settings, const QStringList &arguments)
{
    const QString &path = arguments.first();
    PreparedDatabase database(settings);
    DatabaseDump::write(database.connection().params(), path);
    out() << "Cópia de segurança do banco de dados " << settings.name << " gravada em " << path
          << ".\n";
    return 0;
}

// Where restore keeps the database it replaces: the user's private data folder.
QString backupFolder()
{
    return LocalServer::defaultFolder() + QStringLiteral("/backups");
}

// A new file in backupFolder() for a copy of `databaseName` as it is now.
QString backupBeforeRestoring(const QString &databaseName)
{
    const QString folder = backupFolder();
    const PrivateUmask privateFolders;
    if (!QDir().mkpath(folder))
        throw DumpError(QStringLiteral("a pasta %1 não pôde ser criada.").arg(folder));
    // The name comes from the settings: only letters, digits, _ and - reach the file name.
    QString name = databaseName;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return folder + u'/' + name + QStringLiteral("-antes-da-restauracao-") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".sql.gz");
}

// Asks for the database's name before its rows are replaced: typed at the terminal, or one
// line of standard input when that is no terminal (a script's pipe).
bool confirmReplacing(const QString &databaseName, const QString &dumpPath)
{
    if (::isatty(STDIN_FILENO))
        err() << "O banco de dados " << databaseName << " já contém dados; a restauração os "
              << "substitui pelos de " << dumpPath << " (antes, uma cópia dele é gravada em "
              << backupFolder()
              << ").\nPara continuar, digite o nome do banco de dados: " << Qt::flush;
    return readLine().trimmed() == databaseName;
}

// Loads a dump into the database, which it replaces whole once its name is confirmed and
// a copy of it is kept, then brings the schema up to date. Held under the migration lock
// throughout, so that no workstation migrates a half-loaded database.
int runRestore(const DatabaseSettings &settings, const QStringList &arguments)
{
    const QString &path = arguments.first();
    DatabaseDump::check(path);
    PreparedDatabase database(settings);
    Connection &connection = database.connection();
    const Schema::MigrationLock lock(connection);
    QString keptCopy;
    if (Schema::holdsData(connection)) {
        if (!confirmReplacing(settings.name, path)) {
            err() << "ordivane-admin: restauração cancelada: o banco de dados " << settings.name
                  << " já contém dados e o nome dele não foi confirmado.\n";
            return exitFailed;
        }
        keptCopy = backupBeforeRestoring(settings.name);
        DatabaseDump::write(connection.params(), keptCopy);
        out() << "Cópia do banco de dados atual gravada em " << keptCopy << ".\n";
    }
    try {
        DatabaseDump::load(connection, path);
    } catch (const DumpError &error) {
        if (keptCopy.isEmpty())
            throw;
        throw DumpError(error.message() +
                        QStringLiteral("\nO banco de dados anterior está em %1.").arg(keptCopy));
    }
    const int version = upToDateSchema(database);
    out() << "Banco de dados " << settings.name << " restaurado de " << path
          << ": esquema na versão " << version << ".\n";
    return 0;
}

// Activity numbers from the command line; empty after a usage error for a word that is no
// positive whole number.
std::optional<QList<int>> activityNumbers(const QStringList &arguments)
{
    QList<int> numbers;
    for (const QString &argument : arguments) {
        bool isNumber = false;
        const int number = argument.toInt(&isNumber);
        if (!isNumber || number <= 0) {
            usageError(QStringLiteral("número de atividade inválido: %1").arg(argument));
            return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

// Lists the activities not attached to any task, with the workstation and OS account that
// added each (none for those stored by older versions).
int runActivities(const DatabaseSettings &settings, const QStringList &)
{
    PreparedDatabase database(settings);
    const QList<AtividadesPendentes::Pendente> pendentes =
        AtividadesPendentes::listar(database.connection());
    if (pendentes.isEmpty()) {
        out() << "Nenhuma atividade sem tarefa.\n";
        return 0;
    }
    for (const AtividadesPendentes::Pendente &pendente : pendentes) {
        const QString dono = pendente.estacao.isEmpty()
                                 ? QStringLiteral("(sem estação)")
                                 : pendente.estacao + u'/' + pendente.contaso;
        out() << pendente.idpdaitens << '\t' << dono << '\t' << pendente.descricao << '\n';
    }
    return 0;
}

// Attaches unattached activities to a task, whichever workstation added them.
int runAttachActivities(const DatabaseSettings &settings, const QStringList &arguments)
{
    bool isNumber = false;
    const int idpda = arguments.first().toInt(&isNumber);
    if (!isNumber || idpda <= 0)
        return usageError(QStringLiteral("número de tarefa inválido: %1").arg(arguments.first()));
    const std::optional<QList<int>> atividades = activityNumbers(arguments.mid(1));
    if (!atividades)
        return exitUsage;
    PreparedDatabase database(settings);
    try {
        const int anexadas =
            AtividadesPendentes::anexarAs(database.connection(), idpda, *atividades);
        out() << anexadas << " atividade(s) anexada(s) à tarefa " << idpda << ".\n";
    } catch (const RowConflictError &) {
        err() << "ordivane-admin: a tarefa " << idpda << " não existe.\n";
        return exitFailed;
    }
    return 0;
}

int runDeleteActivities(const DatabaseSettings &settings, const QStringList &arguments)
{
    const std::optional<QList<int>> atividades = activityNumbers(arguments);
    if (!atividades)
        return exitUsage;
    PreparedDatabase database(settings);
    const int excluidas = AtividadesPendentes::excluir(database.connection(), *atividades);
    out() << excluidas << " atividade(s) sem tarefa excluída(s).\n";
    return 0;
}

struct Command {
    QString name;
    qsizetype minimumArguments;
    qsizetype maximumArguments;
    int (*run)(const DatabaseSettings &settings, const QStringList &arguments);
    // Reads its own options and paints pages, which takes fonts: a GUI application on the
    // offscreen platform, so that it runs without a display (from cron).
    bool paintsPages = false;
};

const Command commands[] = {
    {QStringLiteral("init"), 0, 0, runInit},
    {QStringLiteral("demo"), 0, 0, runDemo},
    {QStringLiteral("add-user"), 2, 3, runAddUser},
    {QStringLiteral("backup"), 1, 1, runBackup},
    {QStringLiteral("restore"), 1, 1, runRestore},
    {QStringLiteral("activities"), 0, 0, runActivities},
    {QStringLiteral("attach-activities"), 2, std::numeric_limits<qsizetype>::max(),
     runAttachActivities},
    {QStringLiteral("delete-activities"), 1, std::numeric_limits<qsizetype>::max(),
     runDeleteActivities},
    {QStringLiteral("report"), 0, std::numeric_limits<qsizetype>::max(), runReport, true},
    {QStringLiteral("check-template"), 1, 1, runCheckTemplate},
};

const Command *findCommand(const QString &name)
{
    const auto command = std::find_if(std::begin(commands), std::end(commands),
                                      [&](const Command &each) { return each.name == name; });
    return command == std::end(commands) ? nullptr : command;
}

QtMessageHandler qtMessageHandler = nullptr;

// A job that cron starts has no login session and so no runtime folder; Qt's notice that it
// takes one of its own would reach the job's owner by mail at every run.
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context,
                                const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    qtMessageHandler(type, context, message);
}

std::unique_ptr<QCoreApplication> createApplication(int &argc, char *argv[])
{
    const Command *command = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!command || !command->paintsPages)
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessageHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = createApplication(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help"))) {
        out() << usageText;
        return 0;
    }
    if (arguments.isEmpty())
        return usageError(QStringLiteral("falta o comando."));
    const Command *command = findCommand(arguments.first());
    for (const QString &argument : std::as_const(arguments)) {
        bool isNumber = false; // a password may carry a sign
        argument.toInt(&isNumber);
        if (argument.startsWith(u'-') && !isNumber && !(command && command->paintsPages))
            return usageError(QStringLiteral("opção desconhecida: %1").arg(argument));
    }
    const QString name = arguments.takeFirst();
    if (!command)
        return usageError(QStringLiteral("comando desconhecido: %1").arg(name));
    if (arguments.size() > command->maximumArguments)
        return usageError(QStringLiteral("argumento inesperado: %1")
                              .arg(arguments.at(command->maximumArguments)));
    if (arguments.size() < command->minimumArguments)
        return usageError(QStringLiteral("faltam argumentos para %1.").arg(name));

    try {
        return command->run(DatabaseSettings::load(), arguments);
    } catch (const LocalServerError &error) {
        err() << "ordivane-admin: " << error.message() << '\n';
    } catch (const DatabaseError &error) {
        err() << "ordivane-admin: " << error.message() << '\n';
    } catch (const DumpError &error) {
        err() << "ordivane-admin: " << error.message() << '\n';
    }
    return exitFailed;
}
