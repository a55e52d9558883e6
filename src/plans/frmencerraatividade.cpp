/*
 * Builds the close-activity dialog and closes one activity through
 * Encerramento::encerrarAtividade, with the date chosen here and the current time. The screen
 * fills the dialog through AssociarCamposAtividadesPdaItensEncerramento before the button is
 * pressed. After a close that takes effect, the shared qPdaItens is re-read so that the screen's
 * activity grid shows the activity's new state.
 */
#include "frmencerraatividade.h"

#include "dataset.h"
#include "datepicker.h"
#include "dbedit.h"
#include "guardedhandler.h"
#include "keypreview.h"
#include "namedchild.h"
#include "tdm.h"

#include <QDate>
#include <QPushButton>
#include <QTime>

using namespace Qt::StringLiterals;

Tfrmencerraatividade::Tfrmencerraatividade(QWidget *parent)
    : ClosingDialog(parent, u"frmencerraatividade"_s, u"Encerrar Atividade"_s, {224, 91})
{
    Label1 = addNamedLabel(this, u"Label1"_s, u"Cód. Atividade"_s, {8, 8});
    edcodatividade = addNamedChild<DbEdit>(this, u"edcodatividade"_s, {8, 27, 100, 21});
    edcodatividade->setReadOnly(true);
    edcodatividade->setUpperCase(true);
    Label2 = addNamedLabel(this, u"Label2"_s, u"Dt. Encerrramento"_s, {114, 8});
    eddtencerramentoatividade =
        addNamedChild<DatePicker>(this, u"eddtencerramentoatividade"_s, {114, 27, 100, 21});
    BitBtn1 = addConfirmButton(u"BitBtn1"_s, u"Encerrar Atividade"_s, {40, 54, 137, 35});
    edcodatividade->setFocus();
    connectHandler(BitBtn1, &QPushButton::clicked, this, &Tfrmencerraatividade::BitBtn1Click);
    KeyPreview::closeOnEscape(this);
}

void Tfrmencerraatividade::AssociarCamposAtividadesPdaItensEncerramento(
    std::optional<int> idpdaitens, const QString &status)
{
    m_idpdaitens = idpdaitens;
    m_status = status;
    // With no activity the code is left empty, and EncerrarAtividadePdaItens then reports the
    // record as not found.
    edcodatividade->setText(idpdaitens ? QString::number(*idpdaitens) : QString());
    eddtencerramentoatividade->setDate(QDate::currentDate());
}

void Tfrmencerraatividade::BitBtn1Click()
{
    EncerrarAtividadePdaItens();
    // The dialog closes whatever the outcome, even when no activity was given or the close did not
    // take effect.
    close();
}

void Tfrmencerraatividade::EncerrarAtividadePdaItens()
{
    if (!m_idpdaitens) {
        RegistroNaoEncontrado();
        return;
    }
    const Encerramento::Resultado resultado =
        Encerramento::encerrarAtividade(dm->conexao, *m_idpdaitens, m_status,
                                        eddtencerramentoatividade->date(), QTime::currentTime());
    // Encerrado judges the result; only a close that took effect re-reads the grid.
    if (!Encerrado(resultado, u"Atividade já encerrada por outro usuário!"_s))
        return;
    Dataset *qPdaItens = dm->qPdaItens;
    qPdaItens->close();
    qPdaItens->open();
}
