/*
 * Builds the close-task dialog and closes one task through Encerramento::encerrarTarefa, with the
 * date chosen here and the current time. The screen fills the dialog through
 * AssociarCamposTarefaPdaEncerramento. On confirm, EncerrarTarefaPda first refuses while the
 * screen is editing that same task. It then lists the task's activities in the shared qPdaItens,
 * closes the task, and re-reads qPda unless qPda is being edited. Every path closes the dialog
 * except the one with no task, which only reports it.
 */
#include "frmencerrartarefa.h"

#include "dataset.h"
#include "datepicker.h"
#include "guardedhandler.h"
#include "keypreview.h"
#include "messages.h"
#include "namedchild.h"
#include "preparedquery.h"
#include "tdm.h"

#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

using namespace Qt::StringLiterals;

Tfrmencerrartarefa::Tfrmencerrartarefa(QWidget *parent)
    : ClosingDialog(parent, u"frmencerrartarefa"_s, u"Encerrar Tarefa"_s, {224, 92})
{
    btencerrartarefa =
        addConfirmButton(u"btencerrartarefa"_s, u"Encerrar Tarefa"_s, {40, 56, 137, 30});
    Label1 = addNamedLabel(this, u"Label1"_s, u"Cód. Tarefa"_s, {8, 8});
    edcodtarefa = addNamedChild<QLineEdit>(this, u"edcodtarefa"_s, {8, 29, 100, 21});
    Label2 = addNamedLabel(this, u"Label2"_s, u"Dt. Encerramento"_s, {116, 8});
    eddtencerramentotarefa =
        addNamedChild<DatePicker>(this, u"eddtencerramentotarefa"_s, {116, 29, 100, 21});
    // Tab runs from the button to the code and then to the date, starting where the focus is
    // placed.
    setTabOrder(btencerrartarefa, edcodtarefa);
    setTabOrder(edcodtarefa, eddtencerramentotarefa);
    btencerrartarefa->setFocus();
    connectHandler(btencerrartarefa, &QPushButton::clicked, this,
                   &Tfrmencerrartarefa::btencerrartarefaClick);
    // The dialog has no key of its own: Esc, which would close a Qt dialog, is swallowed.
    new KeyPreview(this, [](QKeyEvent *event) { return event->key() == Qt::Key_Escape; });
}

void Tfrmencerrartarefa::AssociarCamposTarefaPdaEncerramento(std::optional<int> idpda,
                                                             const QString &status)
{
    m_idpda = idpda;
    m_status = status;
    edcodtarefa->setText(idpda ? QString::number(*idpda) : QString());
    eddtencerramentotarefa->setDate(QDate::currentDate());
}

void Tfrmencerrartarefa::btencerrartarefaClick()
{
    EncerrarTarefaPda();
}

bool Tfrmencerrartarefa::TarefaEmEdicao(std::optional<int> idpda, QWidget *parent)
{
    // There is nothing to warn about when there is no task, when qPda is not in Edit, or when qPda
    // is editing another row. For example, editing task 7 while closing task 9 returns false.
    if (!idpda || dm->qPda->state() != Dataset::State::Edit || dm->qPdaidpda->asInteger() != *idpda)
        return false;
    Messages::showInformation(u"Tarefa em edição: salve ou cancele antes de encerrar!"_s, parent);
    return true;
}

void Tfrmencerrartarefa::EncerrarTarefaPda()
{
    // The dialog stays open beside the screen, which may have started editing the task since.
    if (TarefaEmEdicao(m_idpda, this)) {
        close();
        return;
    }
    if (!m_idpda) {
        RegistroNaoEncontrado();
        return;
    }
    // The activity grid is switched to this task's rows before the close is attempted, so the
    // screen shows them whatever the close's outcome.
    ListarAtividades(*m_idpda);
    const Encerramento::Resultado resultado = Encerramento::encerrarTarefa(
        dm->conexao, *m_idpda, m_status, eddtencerramentotarefa->date(), QTime::currentTime());
    if (!Encerrado(resultado, u"Tarefa já encerrada por outro usuário!"_s)) {
        close();
        return;
    }
    Messages::showInformation(u"Tarefa encerrada com sucesso!"_s, this);
    // The task grid shows the closed task in its colour, unless the screen is entering a
    // task there: re-reading would throw that entry away.
    Dataset *qPda = dm->qPda;
    if (!qPda->isEditing()) {
        qPda->close();
        qPda->open();
    }
    close();
}

void Tfrmencerrartarefa::ListarAtividades(int idpda)
{
    abrirConsulta(dm->qPdaItens, {u"select * from pdaitens where idpda = :idpda "_s},
                  {{u"idpda"_s, idpda}});
}
