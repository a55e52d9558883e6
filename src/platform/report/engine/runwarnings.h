#pragma once

#include <QSet>
#include <QStringList>

namespace report {

// What a run met while it built the pages and left out (a barcode whose value its type
// cannot hold), for the run's warnings. Each text is kept once, and a few hundred at most:
// a column of bad values over thousands of rows says the same thing on every row.
class RunWarnings {
public:
    void add(const QString &warning)
    {
        if (m_seen.contains(warning))
            return;
        if (m_warnings.size() >= maxWarnings) {
            if (!m_full)
                m_warnings << QStringLiteral("More warnings were left out");
            m_full = true;
            return;
        }
        m_seen.insert(warning);
        m_warnings << warning;
    }
    const QStringList &list() const { return m_warnings; }

    static constexpr qsizetype maxWarnings = 200;

private:
    QStringList m_warnings;
    QSet<QString> m_seen;
    bool m_full = false;
};

} // namespace report
