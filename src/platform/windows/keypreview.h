#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Key preview for a window: its handler sees every key pressed in the window, in whichever
// of its controls has the focus, before that control does, and answers whether it consumed
// the key (a consumed key reaches no control). The handler runs guarded: an error shows the
// default error dialog and the key goes on. A key the handler lets go and the control
// ignores travels up to the control's parents, and the handler sees it again there.
//
// The preview belongs to the window and ends with it.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent *event)>;

    KeyPreview(QWidget *window, Handler handler);

    // The usual preview of a dialog: Esc closes the window, every other key goes on.
    static KeyPreview *closeOnEscape(QWidget *window);
    // That usual handling, for a handler that does more: closes `window` on Esc and answers
    // whether it took the key.
    static bool escapeCloses(QWidget *window, const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Handler m_handler;
};
