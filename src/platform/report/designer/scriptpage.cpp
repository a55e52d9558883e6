/*
 * A widget pairing a fixed-width script editor, coloured by PascalHighlighter, with a check button
 * and a result label. Text moves in and out in stored form: setScript turns CR LF into LF for the
 * editor and script turns every LF back into CR LF. check and addHandler both move the cursor to a
 * line through showLine, and check also marks that line until the text changes or a check passes.
 * Typing emits edited, loading through setScript does not.
 */
#include "scriptpage.h"

#include "pascalhighlighter.h"
#include "scriptsource.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace report {

ScriptPage::ScriptPage(const DesignerTexts &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_editor(new QPlainTextEdit(this))
    , m_highlighter(new PascalHighlighter(m_editor->document()))
    , m_check(new QPushButton(texts.checkScript, this))
    , m_result(new QLabel(this))
{
    m_editor->setObjectName(QStringLiteral("edScript"));
    m_check->setObjectName(QStringLiteral("btCheckScript"));
    m_result->setObjectName(QStringLiteral("lbScriptResult"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_check);
    bar->addWidget(m_result, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addLayout(bar);
    connect(m_check, &QPushButton::clicked, this, &ScriptPage::check);
    // Any text change drops the error mark, since the error may no longer be on that line.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_editor->setExtraSelections({});
        emit edited();
    });
}

void ScriptPage::setScript(const QString &stored)
{
    // The blocker keeps the load from emitting edited and from running the mark-clearing slot; the
    // last check's result is cleared as well.
    const QSignalBlocker quiet(m_editor);
    m_editor->setPlainText(QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_result->clear();
}

QString ScriptPage::script() const
{
    return m_editor->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void ScriptPage::addHandler(const QString &name, const QString &parameters)
{
    // When the handler is already there the text is left alone, so no textChanged or edited is
    // emitted, and the cursor still moves to it.
    const QString before = m_editor->toPlainText();
    const QString after = withHandler(before, name, parameters);
    if (after != before)
        m_editor->setPlainText(after);
    // The cursor goes into the handler's body.
    const QTextCursor found = m_editor->document()->find(QStringLiteral("procedure %1(").arg(name),
                                                         0, QTextDocument::FindFlags());
    if (!found.isNull())
        showLine(found.blockNumber() + 3);
}

bool ScriptPage::check()
{
    const std::optional<ScriptError> error = checkScript(m_editor->toPlainText());
    if (!error) {
        m_result->setText(m_texts.scriptIsCorrect);
        m_editor->setExtraSelections({});
        return true;
    }
    m_result->setText(error->text());
    showLine(error->line());
    QTextEdit::ExtraSelection marked;
    // After showLine the cursor sits at the start of the error's line; FullWidthSelection colours
    // the whole line though nothing is selected.
    marked.cursor = m_editor->textCursor();
    marked.format.setBackground(QColor(255, 220, 220));
    marked.format.setProperty(QTextFormat::FullWidthSelection, true);
    m_editor->setExtraSelections({marked});
    return false;
}

void ScriptPage::showLine(int line)
{
    // Lines count from 1; a line of 0 or less goes to the first block.
    const QTextBlock block = m_editor->document()->findBlockByNumber(std::max(line - 1, 0));
    QTextCursor cursor(block);
    m_editor->setTextCursor(cursor);
    m_editor->centerCursor();
    m_editor->setFocus();
}

} // namespace report
