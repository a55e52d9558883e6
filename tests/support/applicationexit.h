#pragma once

#include <QCoreApplication>
#include <QTimer>

namespace ApplicationExit {

// The application ends with QCoreApplication::exit(), which also makes every event loop
// started afterwards return at once, message boxes included. A test that has watched the
// application end calls this to make event loops work again: QCoreApplication::exec()
// clears that state when it returns.
inline void reset()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace ApplicationExit
