/*
 * Holds a script error's message, kind and location, and keeps what() in step with text() by
 * rebuilding a UTF-8 copy whenever the location changes.
 */
#include "scripterror.h"

using namespace Qt::StringLiterals;

namespace report {

ScriptError::ScriptError(QString message, Kind kind, int line)
    : m_message(std::move(message))
    , m_kind(kind)
    , m_line(line)
    , m_located(line > 0)
{
    updateWhat();
}

void ScriptError::locate(int line, const QString &procedure)
{
    // A line given to the constructor already counts as located, so the innermost level to call
    // this wins and outer levels leave it as it is.
    if (m_located)
        return;
    m_located = true;
    m_line = line;
    m_procedure = procedure;
    updateWhat();
}

QString ScriptError::text() const
{
    QString where;
    if (m_line > 0)
        where = u"Line %1"_s.arg(m_line);
    if (!m_procedure.isEmpty())
        where += (where.isEmpty() ? u""_s : u" "_s) + u"(%1)"_s.arg(m_procedure);
    return where.isEmpty() ? m_message : where + u": "_s + m_message;
}

void ScriptError::updateWhat()
{
    m_what = text().toUtf8();
}

} // namespace report
