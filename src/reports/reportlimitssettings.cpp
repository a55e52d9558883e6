/*
 * Reads the report run limits from the user's settings file. Each key is checked on its own, so
 * one bad value falls back to its default without affecting the others.
 */
#include "reportlimitssettings.h"

#include "settings.h"

#include <QSettings>

#include <limits>

namespace {

const auto engineGroup = QStringLiteral("ReportEngine");
constexpr qint64 bytesPerMegabyte = 1024 * 1024;

// A positive whole number no larger than `highest`, or the default.
qint64 positive(const QSettings &settings, const QString &key, qint64 fallback, qint64 highest)
{
    bool isNumber = false;
    // The value is read as text and trimmed before parsing. " 200 " gives 200, while "0", "-5",
    // "1.5" or "abc" give `fallback`.
    const qint64 value = settings.value(key).toString().trimmed().toLongLong(&isNumber);
    return isNumber && value > 0 && value <= highest ? value : fallback;
}

} // namespace

report::RunLimits ReportLimitsSettings::load()
{
    QSettings settings(DatabaseSettings::filePath(), QSettings::IniFormat);
    return load(settings);
}

report::RunLimits ReportLimitsSettings::load(QSettings &settings)
{
    constexpr qint64 anyCount = std::numeric_limits<qint64>::max();
    const report::RunLimits defaults;
    // The group is always closed again before returning, so the caller's `settings` is left in the
    // group it was in.
    settings.beginGroup(engineGroup);
    report::RunLimits limits;
    limits.maxScriptSteps =
        positive(settings, QStringLiteral("MaxScriptSteps"), defaults.maxScriptSteps, anyCount);
    // The file gives megabytes. The upper bound is the largest qint64 divided by 1048576, so the
    // multiplication cannot overflow. For example, 512 gives 536870912 bytes. A default that is
    // not a whole number of megabytes is rounded down by the integer division.
    limits.maxMemoryBytes =
        positive(settings, QStringLiteral("MaxMemoryMB"),
                 defaults.maxMemoryBytes / bytesPerMegabyte, anyCount / bytesPerMegabyte) *
        bytesPerMegabyte;
    limits.maxRows = positive(settings, QStringLiteral("MaxRows"), defaults.maxRows, anyCount);
    limits.maxPicturePixels =
        positive(settings, QStringLiteral("MaxPicturePixels"), defaults.maxPicturePixels, anyCount);
    settings.endGroup();
    return limits;
}
