#include "keypreview.h"

#include "guardedhandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window)
    , m_window(window)
    , m_handler(std::move(handler))
{
    // The application's filter sees a key before the control it is sent to; the window's
    // own filter would see it only after the control had ignored it.
    qApp->installEventFilter(this);
}

KeyPreview *KeyPreview::closeOnEscape(QWidget *window)
{
    return new KeyPreview(window,
                          [window](QKeyEvent *event) { return escapeCloses(window, event); });
}

bool KeyPreview::escapeCloses(QWidget *window, const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    window->close();
    return true;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    bool consumed = false;
    runGuarded([&] { consumed = m_handler(static_cast<QKeyEvent *>(event)); });
    return consumed;
}
