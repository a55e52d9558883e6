#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// A control's exit: runs a handler whenever the focus moves from the control to another
// control of the same window. A move made while another window holds the focus counts as
// well, and at once: a message box takes the focus, and the code that showed it puts the
// focus on another control before the window is active again. The focus going to another
// window (a message box, a popup) and back to the control is no exit.
//
// The window tells every change of its focused control, active or not; the focus events of
// the control itself do not (an inactive window's control gets no focus-out).
//
// The handler runs guarded: an error shows the default error dialog. The object belongs to
// the control and ends with it.
class FocusExit : public QObject {
    Q_OBJECT
public:
    FocusExit(QWidget *control, std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Follows the focus of the control's window, once the window system has made it.
    void followWindow();
    void onFocusChanged(QObject *focused);

    QWidget *m_control;
    std::function<void()> m_handler;
    QPointer<QWindow> m_window;
    bool m_holdsFocus = false; // the control is the window's focused control
};
