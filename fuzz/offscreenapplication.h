#pragma once

#include <QGuiApplication>

// libFuzzer's set-up for targets that touch fonts and images, which need a GUI application;
// the offscreen platform needs no display. Defines LLVMFuzzerInitialize: include it in one
// source of a target.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}
