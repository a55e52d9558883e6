#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Acts on windows that a modal exec() opens while the test's own code is blocked in it.
// While it lives, it looks at the visible top-level windows every few milliseconds and
// calls its handler once for each new one of type T.
template<typename T> class WindowWatcher {
public:
    explicit WindowWatcher(std::function<void(T *)> handler)
        : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

private:
    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<T *>(widget);
            if (!window || !window->isVisible() || m_seen.contains(window))
                continue;
            m_seen.append(window);
            m_handler(window);
        }
    }

    std::function<void(T *)> m_handler;
    QTimer m_timer;
    QList<QPointer<T>> m_seen;
};

// Answers every message box that opens while it lives with `answer`, and keeps the texts.
class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_watcher([this, answer](QMessageBox *box) {
            m_texts << box->text();
            m_icons << box->icon();
            QMetaObject::invokeMethod(
                box,
                [box, answer] {
                    if (QAbstractButton *button = box->button(answer))
                        button->click();
                    else
                        box->reject();
                },
                Qt::QueuedConnection);
        })
    {
    }

    QStringList texts() const { return m_texts; }
    QList<QMessageBox::Icon> icons() const { return m_icons; }

private:
    QStringList m_texts;
    QList<QMessageBox::Icon> m_icons;
    WindowWatcher<QMessageBox> m_watcher;
};
