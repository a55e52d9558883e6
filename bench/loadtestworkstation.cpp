/*
 * Drives one simulated workstation through the same data module and datasets the screens use, and
 * keeps a journal of what the change history should then show. The constructor names the station,
 * creates the data module dm and logs in as that workstation's user. run then repeats weighted
 * random operations until its time is up. attempt turns each operation's outcome, or a
 * RowConflictError or DatabaseError it throws, into the journal's tallies and cancels any
 * half-edited rows. Each operation works like its screen: show the list, edit or append, set
 * fields, post, read again. m_unattached links addActivity to the next createTask, and m_sequence
 * numbers both uniqueText and the client phones.
 */
#include "loadtestworkstation.h"

#include "atividadespendentes.h"
#include "changehistory.h"
#include "databaseerror.h"
#include "dataset.h"
#include "loadtestsetup.h"
#include "preparedquery.h"
#include "session.h"
#include "tdm.h"
#include "workstation.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// How often each operation is chosen, in the order of Operation.
constexpr std::array<double, operationCount> operationWeights{2, 3, 2, 1, 3, 2, 3};

// The action plan screen's list while a new task is entered: this workstation's activities
// not attached yet.
const QStringList sqlUnattachedActivities{u"select * from pdaitens where "_s +
                                          AtividadesPendentes::destaEstacao};

const QString statusOpen = u"ABERTA"_s;
const QStringList requestKinds{u"SUPORTE"_s, u"FINANCEIRO"_s, u"COMERCIAL"_s};

// The history's word for an insert, as ChangeHistory names it, so the journal's writes compare
// equal to its records.
QString insertAction()
{
    return ChangeHistory::actionName(RowChange::Action::Insert);
}

QString updateAction()
{
    return ChangeHistory::actionName(RowChange::Action::Update);
}

// Shows the list with `sql`, read now unless it is shown already.
void showList(Dataset *dataset, const QStringList &sql)
{
    // setSql is called only when the text differs.
    if (dataset->sqlLines() != sql)
        dataset->setSql(sql);
    dataset->open();
}

// Reads the list again, as a screen does after its own save.
void readAgain(Dataset *dataset)
{
    // Closing before opening forces the rows to be read from the server again.
    dataset->close();
    dataset->open();
}

QString timeText(const QTime &time)
{
    // Same text form as the expected hrfinal column in recordClosing.
    return time.toString(u"HH:mm:ss"_s);
}

// A column whose value is a stamp of the current date or time.
ExpectedColumn stamp(const QString &name, bool changes)
{
    // A nullopt value tells the checks to accept whatever stamp the server stored.
    return {name, std::nullopt, changes};
}

} // namespace

SimulatedWorkstation::SimulatedWorkstation(int number, const ConnectionParams &params, quint32 seed)
    : m_number(number)
    , m_random(seed)
{
    m_journal.worker = number;
    m_journal.station = LoadTestSetup::stationName(number);
    // Only the station name is replaced; the current account is kept.
    Workstation::setCurrent({m_journal.station, Workstation::current().account});
    dm = new Tdm(params);
    dm->DataModuleCreate();
    // Throws std::runtime_error when fill made fewer users than this workstation's number.
    logIn();
}

SimulatedWorkstation::~SimulatedWorkstation()
{
    delete dm;
    dm = nullptr;
}

// As the login window does once the password is accepted; the load test's users have none.
void SimulatedWorkstation::logIn()
{
    const QString name = LoadTestSetup::userName(m_number);
    Dataset *users = dm->qUsuario;
    users->open();
    if (!users->locate(u"usuario"_s, name))
        throw std::runtime_error("no user " + name.toStdString());
    // These are the logged-in values the screens read, set here as the login window would set
    // them.
    usuariologado = name;
    tipousuariologado = dm->qUsuariotipousuario->asString();
    idusuariologado = dm->qUsuarioidusuario->asInteger();
    m_journal.usuario = usuariologado;
    m_journal.idusuario = idusuariologado;
}

void SimulatedWorkstation::run(std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + duration;
    // Time is checked only between operations, so the last one may run past the end; seconds
    // records the real span.
    while (Clock::now() < end)
        attempt(chooseOperation());
    m_journal.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Activities whose task entry was cancelled and never followed by a saved task end up here.
    m_journal.unattached = m_unattached;
}

Operation SimulatedWorkstation::chooseOperation()
{
    // The weights sum to 16, so EditRequest, CloseActivity and EditClient are each chosen 3 times
    // in 16 and CreateTask once in 16.
    std::discrete_distribution<int> choice(operationWeights.begin(), operationWeights.end());
    return Operation(choice(m_random));
}

// A conflict or an error is what a user would see in the error dialog: the row stays
// pending, and the user cancels it.
void SimulatedWorkstation::attempt(Operation operation)
{
    OperationTally &tally = m_journal.tally(operation);
    try {
        const Outcome outcome = perform(operation);
        // An operation that found nothing to act on is not counted as attempted.
        if (outcome == Outcome::NothingToDo)
            return;
        ++tally.attempted;
        switch (outcome) {
        case Outcome::Stored:
            ++tally.stored;
            break;
        case Outcome::Refused:
            ++tally.refused;
            break;
        case Outcome::Cancelled:
            ++tally.cancelled;
            break;
        case Outcome::NothingToDo:
            break;
        }
    } catch (const RowConflictError &) {
        ++tally.attempted;
        ++tally.conflicts;
        cancelPendingRows();
    } catch (const DatabaseError &error) {
        ++tally.attempted;
        ++tally.errors;
        // Only the first five messages are kept for the report; later errors are still counted.
        constexpr qsizetype messagesKept = 5;
        if (m_journal.errorMessages.size() < messagesKept)
            m_journal.errorMessages.append(error.message());
        cancelPendingRows();
    }
}

SimulatedWorkstation::Outcome SimulatedWorkstation::perform(Operation operation)
{
    switch (operation) {
    case Operation::CreateRequest:
        return createRequest();
    case Operation::EditRequest:
        return editRequest();
    case Operation::CloseRequest:
        return closeRequest();
    case Operation::CreateTask:
        return createTask();
    case Operation::CloseActivity:
        return closeActivity();
    case Operation::CloseTask:
        return closeTask();
    case Operation::EditClient:
        return editClient();
    }
    // Reached only for a value outside the enum.
    return Outcome::NothingToDo;
}

void SimulatedWorkstation::cancelPendingRows()
{
    // Each active dataset is cancelled so the next operation does not start on a row left in edit
    // or insert; inactive ones are skipped.
    for (Dataset *dataset : {dm->qSolicitacoes, dm->qClientes, dm->qPda, dm->qPdaItens})
        if (dataset->isActive())
            dataset->cancel();
}

// The request screen's "Novo" (the register's date, the opening stamps), the user's choices
// and "Salvar".
SimulatedWorkstation::Outcome SimulatedWorkstation::createRequest()
{
    Dataset *requests = dm->qSolicitacoes;
    showList(requests, Tdm::sqlSolicitacoes);
    requests->append();
    const QTime now = QTime::currentTime();
    dm->qSolicitacoesdtcadastro->setAsDate(QDate::currentDate());
    dm->qSolicitacoesdtinicial->setAsDate(QDate::currentDate());
    dm->qSolicitacoeshrconclusao->setAsTime(now);
    dm->qSolicitacoeshrinicial->setAsTime(now);
    // Returns a key from 1 to count as text, matching the keys LoadTestSetup::fill gave that
    // table.
    const auto pick = [this](int count) {
        return QString::number(std::uniform_int_distribution<int>(1, count)(m_random));
    };
    const QString idcliente = pick(LoadTestSetup::clients);
    const QString idtecnico = pick(LoadTestSetup::technicians);
    const QString idproduto = pick(LoadTestSetup::products);
    const QString tipo = requestKinds[std::uniform_int_distribution<qsizetype>(
        0, requestKinds.size() - 1)(m_random)];
    const QString solicitacao = uniqueText(u"SOLICITAÇÃO"_s);
    dm->qSolicitacoesidcliente->setAsString(idcliente);
    dm->qSolicitacoesidtecnico->setAsString(idtecnico);
    dm->qSolicitacoesidproduto->setAsString(idproduto);
    dm->qSolicitacoestipo->setAsString(tipo);
    dm->qSolicitacoessolicitacao->setAsString(solicitacao);
    dm->qSolicitacoesstatus->setAsString(statusOpen);
    // The request's key is read after post, once the stored row has it.
    requests->post();
    // An insert's record has every column it wrote, so each stamp is expected to appear (changes
    // true).
    m_journal.writes.push_back({u"solicitacoes"_s,
                                dm->qSolicitacoesidsolicitacao->asString(),
                                insertAction(),
                                {
                                    stamp(u"dtcadastro"_s, true),
                                    stamp(u"dtinicial"_s, true),
                                    stamp(u"hrconclusao"_s, true),
                                    stamp(u"hrinicial"_s, true),
                                    {u"idcliente"_s, idcliente},
                                    {u"idtecnico"_s, idtecnico},
                                    {u"idproduto"_s, idproduto},
                                    {u"tipo"_s, tipo},
                                    {u"solicitacao"_s, solicitacao},
                                    {u"status"_s, statusOpen},
                                }});
    readAgain(requests);
    return Outcome::Stored;
}

// "Editar" on a request (a hot one, one about to be closed, or any), a new description and
// "Salvar". As on the screen, editing a request without a solution stamps its conclusion,
// and a request with a solution is saved closed.
SimulatedWorkstation::Outcome SimulatedWorkstation::editRequest()
{
    Dataset *requests = dm->qSolicitacoes;
    showList(requests, Tdm::sqlSolicitacoes);
    // About 30% of edits target one of the oldest open requests, the ones closeRequest also picks,
    // so edits meet closings. The rest use hotOrRandomRow, which picks a hot row 70% of the time.
    const double share = std::uniform_real_distribution<double>()(m_random);
    const int row = share < 0.3 ? oldestOpenRow(requests, dm->qSolicitacoesidsolicitacao,
                                                dm->qSolicitacoesstatus)
                                : -1;
    requests->moveTo(row >= 0 ? row
                              : hotOrRandomRow(requests, dm->qSolicitacoesidsolicitacao, 0.7));
    requests->edit();
    StoredWrite write{
        u"solicitacoes"_s, dm->qSolicitacoesidsolicitacao->asString(), updateAction(), {}};
    // Read before any change, so it decides both the conclusion stamps and the closed status
    // below.
    const QString solucao = dm->qSolicitacoessolucao->asString();
    if (solucao.isEmpty()) {
        dm->qSolicitacoeshrconclusao->setAsTime(QTime::currentTime());
        dm->qSolicitacoesdtconclusao->setAsDate(QDate::currentDate());
        // The stamps may equal what the row already holds within the same second, so the history
        // may leave them out.
        write.columns.push_back(stamp(u"hrconclusao"_s, false));
        write.columns.push_back(stamp(u"dtconclusao"_s, false));
    }
    const QString solicitacao = uniqueText(u"SOLICITAÇÃO ALTERADA"_s);
    dm->qSolicitacoessolicitacao->setAsString(solicitacao);
    write.columns.push_back({u"solicitacao"_s, solicitacao});
    // Saved with the status shown, or closed when it has a solution.
    QString status = dm->qSolicitacoesstatus->asString();
    if (!solucao.isEmpty()) {
        status = statusEncerrada;
        // The solution is written back unchanged, hence changes false for it.
        dm->qSolicitacoessolucao->setAsString(solucao);
        write.columns.push_back({u"solucao"_s, solucao, false});
    }
    dm->qSolicitacoesstatus->setAsString(status);
    // The status may be the one already stored, so it is not required in the record.
    write.columns.push_back({u"status"_s, status, false});
    requests->post();
    m_journal.writes.push_back(write);
    readAgain(requests);
    return Outcome::Stored;
}

// "Encerrar Solicitação" on one of the oldest open requests: the conclusion stamped, a
// solution typed, and "Salvar" stores it closed.
SimulatedWorkstation::Outcome SimulatedWorkstation::closeRequest()
{
    Dataset *requests = dm->qSolicitacoes;
    showList(requests, Tdm::sqlSolicitacoes);
    const int row =
        oldestOpenRow(requests, dm->qSolicitacoesidsolicitacao, dm->qSolicitacoesstatus);
    // Every request listed is closed.
    if (row < 0)
        return Outcome::NothingToDo;
    requests->moveTo(row);
    // Key and status are taken before editing, so the journal holds the status as read.
    ClosingAttempt closing{u"solicitacoes"_s, dm->qSolicitacoesidsolicitacao->asInteger(),
                           dm->qSolicitacoesstatus->asString()};
    requests->edit();
    dm->qSolicitacoeshrconclusao->setAsTime(QTime::currentTime());
    dm->qSolicitacoesdtconclusao->setAsDate(QDate::currentDate());
    const QString solucao = uniqueText(u"SOLUÇÃO"_s);
    dm->qSolicitacoessolucao->setAsString(solucao);
    dm->qSolicitacoesstatus->setAsString(statusEncerrada);
    // A conflict is journaled as a closing and then rethrown, so attempt counts it and cancels the
    // pending row.
    try {
        requests->post();
    } catch (const RowConflictError &) {
        closing.outcome = ClosingAttempt::Outcome::Conflict;
        m_journal.closings.push_back(closing);
        throw;
    }
    m_journal.closings.push_back(closing);
    m_journal.writes.push_back({u"solicitacoes"_s,
                                QString::number(closing.key),
                                updateAction(),
                                {
                                    stamp(u"hrconclusao"_s, false),
                                    stamp(u"dtconclusao"_s, false),
                                    {u"solucao"_s, solucao},
                                    {u"status"_s, statusEncerrada},
                                }});
    readAgain(requests);
    return Outcome::Stored;
}

// The action plan screen's "Novo", one to three activities added ("+"), then "Salvar": the
// task is stored and takes this workstation's unattached activities in one transaction (those
// just added, and those of an entry cancelled before).
SimulatedWorkstation::Outcome SimulatedWorkstation::createTask()
{
    Dataset *tasks = dm->qPda;
    Dataset *activities = dm->qPdaItens;
    showList(tasks, Tdm::sqlPda);
    tasks->append();
    dm->qPdadtcadastro->setAsDate(QDate::currentDate());
    dm->qPdadtinicial->setAsDate(QDate::currentDate());
    // The activities dataset shows only this station's activities not yet attached to a task.
    abrirConsulta(activities, sqlUnattachedActivities, AtividadesPendentes::estaEstacao());
    const int count = std::uniform_int_distribution<int>(1, 3)(m_random);
    for (int i = 0; i < count; ++i)
        addActivity();
    // Now and then the user cancels the entry: its activities stay stored, unattached, for
    // the next task this workstation saves.
    if (std::bernoulli_distribution(0.1)(m_random)) {
        tasks->cancel();
        return Outcome::Cancelled;
    }

    const QString descricao = uniqueText(u"TAREFA"_s);
    const QString idtecnico = QString::number(
        std::uniform_int_distribution<int>(1, LoadTestSetup::technicians)(m_random));
    dm->qPdadescricaopda->setAsString(descricao);
    dm->qPdaidtecnico->setAsString(idtecnico);
    dm->qPdastatus->setAsString(statusOpen);
    dm->qPdahrinicial->setAsTime(QTime::currentTime());
    // The callback receives the stored task's change and attaches this station's pending
    // activities to its key.
    tasks->post([](const RowChange &tarefa) {
        AtividadesPendentes::anexar(dm->conexao, tarefa.key.toInt());
    });
    // Read after post, once the new task has its key.
    const int idpda = dm->qPdaidpda->asInteger();
    m_journal.writes.push_back({u"pda"_s,
                                QString::number(idpda),
                                insertAction(),
                                {
                                    stamp(u"dtcadastro"_s, true),
                                    stamp(u"dtinicial"_s, true),
                                    stamp(u"hrinicial"_s, true),
                                    {u"descricaopda"_s, descricao},
                                    {u"idtecnico"_s, idtecnico},
                                    {u"status"_s, statusOpen},
                                }});
    // The attaching records each activity in the order of their keys.
    std::sort(m_unattached.begin(), m_unattached.end());
    // One expected update per activity, setting its idpda to the new task.
    for (const int activity : std::as_const(m_unattached))
        m_journal.writes.push_back({u"pdaitens"_s,
                                    QString::number(activity),
                                    updateAction(),
                                    {{u"idpda"_s, QString::number(idpda)}}});
    // The task is recorded with every activity it took, including those left by cancelled entries.
    m_journal.tasks.push_back({idpda, m_unattached});
    m_unattached.clear();
    tasks->refresh();
    // Re-read so the list no longer shows the activities just attached.
    readAgain(activities);
    return Outcome::Stored;
}

// An activity stored at once, unattached, as this workstation's.
void SimulatedWorkstation::addActivity()
{
    Dataset *activities = dm->qPdaItens;
    // Each activity is posted on its own, before the task exists.
    activities->insert();
    const QString descricao = uniqueText(u"ATIVIDADE"_s);
    dm->qPdaItensdescricao->setAsString(descricao);
    dm->qPdaItensstatus->setAsString(statusOpen);
    // An idpda of 0 marks the activity as not attached to any task.
    dm->qPdaItensidpda->setAsInteger(0);
    dm->qPdaItensdtinicial->setAsDate(QDate::currentDate());
    dm->qPdaItenshrinicial->setAsTime(QTime::currentTime());
    // The callback registers the stored activity's key as pending for this station.
    activities->post([](const RowChange &atividade) {
        AtividadesPendentes::registrar(dm->conexao, atividade.key);
    });
    const int key = dm->qPdaItensidpdaitens->asInteger();
    m_unattached.append(key);
    m_journal.writes.push_back({u"pdaitens"_s,
                                QString::number(key),
                                insertAction(),
                                {
                                    {u"descricao"_s, descricao},
                                    {u"status"_s, statusOpen},
                                    {u"idpda"_s, u"0"_s},
                                    stamp(u"dtinicial"_s, true),
                                    stamp(u"hrinicial"_s, true),
                                }});
    readAgain(activities);
}

// "Encerrar Atividade" on an activity of one of the oldest open tasks, mostly one shown
// open, sometimes one shown closed (which may be closed again).
SimulatedWorkstation::Outcome SimulatedWorkstation::closeActivity()
{
    Dataset *tasks = dm->qPda;
    showList(tasks, Tdm::sqlPda);
    // The task is one of the oldest tasks still open, chosen as in closeTask.
    const int taskRow = oldestOpenRow(tasks, dm->qPdaidpda, dm->qPdastatus);
    if (taskRow < 0)
        return Outcome::NothingToDo;
    // asIntegerAt reads a row's value without moving the dataset's current row.
    const int idpda = dm->qPdaidpda->asIntegerAt(taskRow);
    Dataset *activities = dm->qPdaItens;
    showList(activities, Tdm::sqlPdaItens);
    QList<int> open;
    QList<int> closed;
    // Every activity row is scanned and sorted into open and closed lists by row index, keeping
    // only those of the chosen task.
    for (int row = 0; row < activities->rowCount(); ++row) {
        if (dm->qPdaItensidpda->asIntegerAt(row) != idpda)
            continue;
        (dm->qPdaItensstatus->asStringAt(row) == statusEncerrada ? closed : open).append(row);
    }
    // A closed activity is chosen when none is open, or with a 10% chance otherwise. Example: with
    // 2 open and 1 closed, 90% of the time an open one is closed.
    const bool again = open.isEmpty() || std::uniform_real_distribution<double>()(m_random) < 0.1;
    const QList<int> &choice = again ? closed : open;
    // Nothing fits when the task has no activity in the chosen list.
    if (choice.isEmpty())
        return Outcome::NothingToDo;
    const int row =
        choice[std::uniform_int_distribution<qsizetype>(0, choice.size() - 1)(m_random)];
    const int key = dm->qPdaItensidpdaitens->asIntegerAt(row);
    const QString statusRead = dm->qPdaItensstatus->asStringAt(row);
    const Outcome outcome =
        recordClosing(u"pdaitens"_s, key, statusRead, [&](const QDate &date, const QTime &time) {
            return Encerramento::encerrarAtividade(dm->conexao, key, statusRead, date, time);
        });
    // The list is read again only after a stored closing; after a refusal it stays as shown.
    if (outcome == Outcome::Stored)
        readAgain(activities);
    return outcome;
}

// "Encerrar Tarefa" on one of the oldest tasks shown open.
SimulatedWorkstation::Outcome SimulatedWorkstation::closeTask()
{
    Dataset *tasks = dm->qPda;
    showList(tasks, Tdm::sqlPda);
    // A task may still be refused here when it has open activities.
    const int row = oldestOpenRow(tasks, dm->qPdaidpda, dm->qPdastatus);
    if (row < 0)
        return Outcome::NothingToDo;
    const int key = dm->qPdaidpda->asIntegerAt(row);
    const QString statusRead = dm->qPdastatus->asStringAt(row);
    const Outcome outcome =
        recordClosing(u"pda"_s, key, statusRead, [&](const QDate &date, const QTime &time) {
            return Encerramento::encerrarTarefa(dm->conexao, key, statusRead, date, time);
        });
    if (outcome == Outcome::Stored)
        readAgain(tasks);
    return outcome;
}

SimulatedWorkstation::Outcome SimulatedWorkstation::recordClosing(const QString &table, int key,
                                                                  const QString &statusRead,
                                                                  const Closer &close)
{
    // Date and time are taken once and passed to the closer, so the journal expects exactly the
    // dtfinal and hrfinal it writes.
    const QDate date = QDate::currentDate();
    const QTime time = QTime::currentTime();
    ClosingAttempt closing{table, key, statusRead};
    Encerramento::Resultado result;
    try {
        // A conflict is journaled and rethrown; any other DatabaseError leaves no closing in the
        // journal.
        result = close(date, time);
    } catch (const RowConflictError &) {
        closing.outcome = ClosingAttempt::Outcome::Conflict;
        m_journal.closings.push_back(closing);
        throw;
    }
    switch (result) {
    case Encerramento::Resultado::Encerrado:
        closing.outcome = ClosingAttempt::Outcome::Stored;
        break;
    case Encerramento::Resultado::JaEncerrado:
        closing.outcome = ClosingAttempt::Outcome::AlreadyClosed;
        break;
    case Encerramento::Resultado::AtividadesEmAberto:
        closing.outcome = ClosingAttempt::Outcome::OpenActivities;
        break;
    }
    m_journal.closings.push_back(closing);
    // A refused closing stores nothing, so no write is expected from it.
    if (closing.outcome != ClosingAttempt::Outcome::Stored)
        return Outcome::Refused;
    // Closing again what was read closed changes only the stamps, if anything.
    const bool firstClosing = statusRead != statusEncerrada;
    m_journal.writes.push_back({table,
                                QString::number(key),
                                updateAction(),
                                {
                                    {u"status"_s, statusEncerrada, firstClosing},
                                    {u"dtfinal"_s, date.toString(Qt::ISODate), false},
                                    {u"hrfinal"_s, timeText(time), false},
                                }});
    return Outcome::Stored;
}

// "Editar" on a client (mostly a hot one), a new name or telephone, and "Salvar".
SimulatedWorkstation::Outcome SimulatedWorkstation::editClient()
{
    Dataset *clients = dm->qClientes;
    showList(clients, Tdm::sqlClientes);
    // Hot clients 1 to 4 are picked 70% of the time, so workstations collide on them.
    clients->moveTo(hotOrRandomRow(clients, dm->qClientesidcliente, 0.7));
    clients->edit();
    StoredWrite write{u"cliente"_s, dm->qClientesidcliente->asString(), updateAction(), {}};
    // With equal chance, either the name or the telephone is changed.
    if (std::bernoulli_distribution()(m_random)) {
        const QString name = uniqueText(u"CLIENTE"_s);
        dm->qClientesclinome->setAsString(name);
        write.columns.push_back({u"clinome"_s, name});
    } else {
        // Unique in 11 digits: the workstation's number and its count of writes.
        const QString phone =
            u"1%1%2"_s.arg(m_number, 3, 10, QChar(u'0')).arg(++m_sequence, 7, 10, QChar(u'0'));
        dm->qClientesfone->setAsString(phone);
        write.columns.push_back({u"fone"_s, phone});
    }
    const QString status = dm->qClientesstatus->asString();
    // The status is written back unchanged, so it is expected with changes false.
    dm->qClientesstatus->setAsString(status);
    write.columns.push_back({u"status"_s, status, false});
    clients->post();
    m_journal.writes.push_back(write);
    readAgain(clients);
    return Outcome::Stored;
}

int SimulatedWorkstation::randomRow(Dataset *dataset)
{
    // Uniform over the rows 0 to rowCount - 1.
    return std::uniform_int_distribution<int>(0, dataset->rowCount() - 1)(m_random);
}

int SimulatedWorkstation::hotOrRandomRow(Dataset *dataset, Field *key, double hotShare)
{
    // With probability hotShare, one hot key from 1 to hotRows is looked up; when no listed row
    // has it, a random row is used instead.
    if (std::uniform_real_distribution<double>()(m_random) < hotShare) {
        const int hot = std::uniform_int_distribution<int>(1, LoadTestSetup::hotRows)(m_random);
        for (int row = 0; row < dataset->rowCount(); ++row)
            if (key->asIntegerAt(row) == hot)
                return row;
    }
    return randomRow(dataset);
}

// Returns a row index, not a key, or -1 when every listed row is closed.
int SimulatedWorkstation::oldestOpenRow(Dataset *dataset, Field *key, Field *status)
{
    std::vector<std::pair<int, int>> open; // key, row
    for (int row = 0; row < dataset->rowCount(); ++row)
        if (status->asStringAt(row) != statusEncerrada)
            open.emplace_back(key->asIntegerAt(row), row);
    if (open.empty())
        return -1;
    // Up to hotRows of the smallest open keys are sorted to the front, and one is picked at
    // random. Example: open keys 2, 5, 7, 9, 11 give a choice among 2, 5, 7 and 9.
    const size_t oldest = std::min(open.size(), size_t(LoadTestSetup::hotRows));
    std::partial_sort(open.begin(), open.begin() + qsizetype(oldest), open.end());
    return open[std::uniform_int_distribution<size_t>(0, oldest - 1)(m_random)].second;
}

QString SimulatedWorkstation::uniqueText(const QString &prefix)
{
    // For example "TAREFA W3 N12": the workstation number separates workstations and the
    // increasing sequence separates this one's texts.
    return u"%1 W%2 N%3"_s.arg(prefix).arg(m_number).arg(++m_sequence);
}
