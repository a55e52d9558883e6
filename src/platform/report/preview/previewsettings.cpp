/*
 * Reads and writes the preview's two remembered values through an optional QSettings, putting each
 * key under the group, so "ExportFolder" is stored as "ReportEngine/ExportFolder". Every read and
 * write goes through value and setValue: without settings reads give the defaults and writes are
 * dropped.
 */
#include "previewsettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace report {

namespace {

// The trailing slash makes the prefix a QSettings group path.
const QString group = QStringLiteral("ReportEngine/");

} // namespace

PreviewSettings::PreviewSettings(QSettings *settings)
    : m_settings(settings)
{
}

QString PreviewSettings::exportFolder() const
{
    // A folder removed since the last export is not proposed again.
    const QString remembered = value(QStringLiteral("ExportFolder"), QString()).toString();
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or missing on some systems; the home folder is the last
    // resort.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void PreviewSettings::setExportFolder(const QString &folder)
{
    setValue(QStringLiteral("ExportFolder"), folder);
}

bool PreviewSettings::outlineVisible() const
{
    return value(QStringLiteral("OutlineVisible"), false).toBool();
}

void PreviewSettings::setOutlineVisible(bool visible)
{
    setValue(QStringLiteral("OutlineVisible"), visible);
}

QVariant PreviewSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings ? m_settings->value(group + key, defaultValue) : defaultValue;
}

void PreviewSettings::setValue(const QString &key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(group + key, value);
}

} // namespace report
