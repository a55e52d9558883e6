#include "closingdialog.h"

#include "dataset.h"
#include "messages.h"
#include "preparedquery.h"
#include "screenlook.h"
#include "tdm.h"

#include <QDate>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTime>

using namespace Qt::StringLiterals;

ClosingDialog::ClosingDialog(QWidget *parent, const QString &name, const QString &caption,
                             QSize clientSize)
    : QDialog(parent, ScreenLook::fixedDialogFlags)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(ScreenLook::windowFont());
    setFixedSize(clientSize);
    // Button, Esc or the close box: the dialog is gone once closed.
    setAttribute(Qt::WA_DeleteOnClose);
}

QPushButton *ClosingDialog::addConfirmButton(const QString &name, const QString &text,
                                             const QRect &geometry)
{
    auto *button = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), text, this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setDefault(true);
    return button;
}

bool ClosingDialog::EncerrarRegistro(const QString &table, const QString &keyColumn,
                                     std::optional<int> key, const QDate &dtfinal)
{
    if (!key)
        return false;
    prepararConsulta(dm->qAux02,
                     {u"update %1 set status = :status, dtfinal = :dtfinal, hrfinal = :hrfinal "
                      u"where %2 = :chave"_s.arg(table, keyColumn)},
                     {{u"status"_s, statusEncerrada},
                      {u"dtfinal"_s, dtfinal},
                      {u"hrfinal"_s, QTime::currentTime().toString(u"HH:mm:ss"_s)},
                      {u"chave"_s, *key}});
    // Rows are counted as matched, so a row closed a second time still counts.
    return dm->qAux02->execute() > 0;
}

void ClosingDialog::RegistroNaoEncontrado()
{
    Messages::showInformation(u"Registro não encontrado!"_s, this);
    close();
}

void ClosingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        move(screen()->availableGeometry().center() - rect().center());
}
