#pragma once

#include <QString>
#include <QVariant>

class QSettings;

namespace report {

// The preview's own user settings, kept in a group of their own ("ReportEngine") of the
// settings the host gives, so they never mix with the application's. Without settings the
// defaults hold and nothing is remembered.
class PreviewSettings {
public:
    explicit PreviewSettings(QSettings *settings = nullptr);

    // Where exports go: the folder of the last export while it exists, the user's documents
    // (or home folder) otherwise.
    QString exportFolder() const;
    void setExportFolder(const QString &folder);

    bool outlineVisible() const;
    void setOutlineVisible(bool visible);

private:
    QVariant value(const QString &key, const QVariant &defaultValue) const;
    void setValue(const QString &key, const QVariant &value);

    QSettings *m_settings;
};

} // namespace report
