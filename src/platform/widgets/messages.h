#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace Messages {

// The title of every message box of the application; set once at start-up.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// A modal information box with one OK button.
void showInformation(const QString &text, QWidget *parent = nullptr);

// A modal question with OK and Cancel buttons; true when the user chose OK.
bool confirm(const QString &text, QWidget *parent = nullptr);

// The answers of a question with three buttons.
enum class Answer { Yes, No, Cancel };

// A modal question with Yes, No and Cancel buttons; closing the box answers Cancel.
Answer ask(const QString &text, QWidget *parent = nullptr);

// The default error dialog: a critical message box with the error's message.
void showError(const std::exception &error, QWidget *parent = nullptr);

} // namespace Messages
