#pragma once

#include <QString>
#include <exception>
#include <functional>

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

// The default error dialog: a critical message box with the error's message, as the
// describer set below words it.
void showError(const std::exception &error, QWidget *parent = nullptr);

// How the error dialog words an error; answers empty text to leave the error's own message.
// The application sets it once at start-up to speak of the errors it knows in its own
// language.
using ErrorDescriber = std::function<QString(const std::exception &error)>;
void setErrorDescriber(ErrorDescriber describer);

} // namespace Messages
