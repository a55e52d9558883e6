#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace report {

// What stopped a script: a syntax error found while parsing, a run-time error (a wrong
// type, an unknown name, a failing host object), or one of the limits that keep a script
// from running away. The interpreter adds the line and the procedure where it happened.
//
// Host objects throw it (with a message only) to fail the statement that called them.
class ScriptError : public std::exception {
public:
    enum class Kind {
        Syntax,
        Runtime,
        Limit, // the step limit or the call depth: a script's try/except cannot catch it
    };

    explicit ScriptError(QString message, Kind kind = Kind::Runtime, int line = 0);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    int line() const { return m_line; }
    const QString &procedure() const { return m_procedure; }

    // Records where the error happened, unless a deeper level already did.
    void locate(int line, const QString &procedure);

    // "Line 7 (BitBtn1OnClick): Unknown identifier 'x'", for the user.
    QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    void updateWhat();

    QString m_message;
    Kind m_kind;
    int m_line;
    QString m_procedure;
    bool m_located = false;
    QByteArray m_what;
};

} // namespace report
