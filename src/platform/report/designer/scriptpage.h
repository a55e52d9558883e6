#pragma once

#include "designertexts.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace report {

class PascalHighlighter;

// The designer's script page: the template's script in an editor that colours it, and a
// check by the engine's own parser that shows the first error and puts the cursor on its line.
class ScriptPage : public QWidget {
    Q_OBJECT
public:
    explicit ScriptPage(const DesignerTexts &texts, QWidget *parent = nullptr);

    // The script as templates store it, its lines ending in CR LF.
    void setScript(const QString &stored);
    QString script() const;
    // An empty handler for an event, made once and shown: what the inspector asks for when
    // the user picks an event of an object.
    void addHandler(const QString &name, const QString &parameters);

    // Checks the script; true when it parses.
    bool check();

signals:
    // The user changed the text.
    void edited();

private:
    void showLine(int line);

    const DesignerTexts m_texts;
    QPlainTextEdit *m_editor;
    PascalHighlighter *m_highlighter;
    QPushButton *m_check;
    QLabel *m_result;
};

} // namespace report
