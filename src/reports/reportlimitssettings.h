#pragma once

#include "report/limits/runlimits.h"

class QSettings;

// What one report run may spend (report::RunLimits): group `ReportEngine` of the user's
// settings file (DatabaseSettings::filePath()), beside the preview's own keys. `MaxScriptSteps`,
// `MaxMemoryMB`, `MaxRows` and `MaxPicturePixels`; an absent key, or one that is not a
// positive whole number, takes the engine's default.
struct ReportLimitsSettings {
    static report::RunLimits load();
    static report::RunLimits load(QSettings &settings);
};
