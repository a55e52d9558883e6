#pragma once

#include <QFont>

// The look the windows are designed in.
namespace ScreenLook {

// A dialog of fixed size: a title with the system menu and the close button, no resizing.
inline constexpr Qt::WindowFlags fixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint;

// The font of the windows: Tahoma, 11 pixels (8 point).
QFont windowFont();
// The font of the work screens' entry fields: Tahoma, 13 pixels (10 point).
QFont fieldFont();

} // namespace ScreenLook
