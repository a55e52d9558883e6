/*
 * Message boxes share one title and one error describer, both module state set at start-up and
 * read by every box. Each box is modal and opens over the given widget, or else the active window.
 * showError takes its text from the describer first, then from a DatabaseError's message, then
 * from what().
 */
#include "messages.h"

#include "databaseerror.h"

#include <QApplication>
#include <QMessageBox>

namespace Messages {
namespace {

// Empty until set, which makes applicationTitle fall back to the application's name.
QString s_title;
ErrorDescriber s_describer;

QWidget *dialogParent(QWidget *parent)
{
    // With no active window either, the box opens without a parent.
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

void setApplicationTitle(const QString &title)
{
    s_title = title;
}

QString applicationTitle()
{
    return s_title.isEmpty() ? QApplication::applicationName() : s_title;
}

void showInformation(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok,
                    dialogParent(parent));
    box.exec();
}

bool confirm(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, dialogParent(parent));
    return box.exec() == QMessageBox::Ok;
}

Answer ask(const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent(parent));
    // Esc answers Cancel rather than the default button.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel and any other way of closing the box.
    default:
        return Answer::Cancel;
    }
}

void setErrorDescriber(ErrorDescriber describer)
{
    s_describer = std::move(describer);
}

void showError(const std::exception &error, QWidget *parent)
{
    // An unset describer, or one answering empty, leaves the error's own message.
    QString text = s_describer ? s_describer(error) : QString();
    if (text.isEmpty()) {
        const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
        text = databaseError ? databaseError->message() : QString::fromLocal8Bit(error.what());
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok,
                    dialogParent(parent));
    box.exec();
}

} // namespace Messages
