#include "focusexit.h"

#include "guardedhandler.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FocusExit::FocusExit(QWidget *control, std::function<void()> handler)
    : QObject(control)
    , m_control(control)
    , m_handler(std::move(handler))
{
    // A control can take the focus once it shows, and its window has a window-system window
    // by then.
    control->installEventFilter(this);
    followWindow();
}

bool FocusExit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && event->type() == QEvent::Show)
        followWindow();
    return QObject::eventFilter(watched, event);
}

void FocusExit::followWindow()
{
    QWindow *window = m_control->window()->windowHandle();
    if (!window || window == m_window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    connect(window, &QWindow::focusObjectChanged, this, &FocusExit::onFocusChanged);
    m_holdsFocus = m_control->window()->focusWidget() == m_control;
}

void FocusExit::onFocusChanged(QObject *focused)
{
    const auto *widget = qobject_cast<QWidget *>(focused);
    if (!widget)
        return; // the window keeps no focused control for the moment: nothing was entered
    if (widget == m_control || m_control->isAncestorOf(widget)) {
        m_holdsFocus = true;
        return;
    }
    if (!m_holdsFocus)
        return;
    m_holdsFocus = false;
    runGuarded(m_handler);
}
