#pragma once

#include <QtGlobal>

namespace report {

// What one report run may spend, counted for the whole run (its script, every page of both
// passes, its pictures), not per event: a template is a file from elsewhere, and a few hundred
// bytes of one must not take the machine. The defaults hold the largest reports the program
// makes (ten thousand requests, two thousand pages, built twice for "page N of M") many
// times over; the application reads its own from the user's settings.
struct RunLimits {
    // Statements and expressions the script runs; building text counts as steps too.
    qint64 maxScriptSteps = 50'000'000;
    // Text and pictures held at once: the pages built, the pictures decoded, what the
    // script keeps in its variables and the report's variables.
    qint64 maxMemoryBytes = qint64(512) * 1024 * 1024;
    // Records walked by the data bands, both passes together.
    qint64 maxRows = 200'000;
    // The pixels of one picture, checked before it is decoded (a 5000 x 5000 scan).
    qint64 maxPicturePixels = 25'000'000;
};

} // namespace report
