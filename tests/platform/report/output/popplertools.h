#pragma once

#include <QMap>
#include <QProcess>
#include <QStringList>

// PDF files read back with poppler's pdftotext and pdfinfo, as another program reads them.
namespace popplertools {

using namespace Qt::StringLiterals;

// Runs a poppler tool; fails the test on a non-zero exit or anything it complains of.
inline QString runPoppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    const QByteArray complaints = process.readAllStandardError();
    if (!complaints.isEmpty())
        qFatal("%s complains: %s", qPrintable(tool), complaints.constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString &file)
{
    return runPoppler(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
}

// pdfinfo's "Name: value" lines, as a map.
inline QMap<QString, QString> pdfInfo(const QString &file, const QStringList &options = {})
{
    QMap<QString, QString> info;
    const QString output = runPoppler(u"pdfinfo"_s, options + QStringList{file});
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

} // namespace popplertools
