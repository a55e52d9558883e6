/*
 * Sets up the shared frame of the closing dialogs: fixed size, font and flags, deletion on close
 * and one default confirm button. The helpers report a missing row or turn a closing result into a
 * message, and the dialog recentres itself on the screen's free area when the program shows it.
 */
#include "closingdialog.h"

#include "messages.h"
#include "screenlook.h"

#include <QDate>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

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
    // Being the default button, Enter anywhere in the dialog presses it.
    button->setDefault(true);
    return button;
}

void ClosingDialog::RegistroNaoEncontrado()
{
    Messages::showInformation(u"Registro não encontrado!"_s, this);
    // Because WA_DeleteOnClose is set, closing also destroys the dialog.
    close();
}

bool ClosingDialog::Encerrado(Encerramento::Resultado resultado, const QString &jaEncerrado)
{
    using Encerramento::Resultado;
    // Only Encerrado answers true; each other result shows its message and answers false.
    switch (resultado) {
    case Resultado::Encerrado:
        return true;
    case Resultado::AtividadesEmAberto:
        Messages::showInformation(u"Tarefa possui atividades em aberto!"_s, this);
        break;
    case Resultado::JaEncerrado:
        Messages::showInformation(jaEncerrado, this);
        break;
    }
    return false;
}

void ClosingDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program makes are recentred, so a dialog the user moved stays where the user
    // left it when the window system shows it again.
    if (!event->spontaneous())
        move(screen()->availableGeometry().center() - rect().center());
}
