#pragma once

#include "messages.h"

#include <QObject>
#include <functional>

// Runs a UI event handler and shows the default error dialog for any error it raises,
// so the handler stops where it failed and no exception crosses the Qt event loop.
inline void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        Messages::showError(error);
    }
}

// Connects a signal to a handler method of `receiver` through runGuarded(). The handler
// takes the signal's arguments, or none.
template<typename Sender, typename Signal, typename Receiver, typename... Args>
QMetaObject::Connection connectHandler(Sender *sender, Signal signal, Receiver *receiver,
                                       void (Receiver::*handler)(Args...))
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
        runGuarded([&] { (receiver->*handler)(args...); });
    });
}
