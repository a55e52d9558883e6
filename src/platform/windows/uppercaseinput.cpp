/*
 * A key filter that resends each typed key whose text changes when upper-cased, as a new event
 * carrying the upper-case text, and swallows the original.
 */
#include "uppercaseinput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void UpperCaseInput::apply(QWidget *widget, bool upperCase)
{
    // Only a direct child counts, so repeated apply(widget, true) installs one filter.
    auto *installed = widget->findChild<UpperCaseInput *>(QString(), Qt::FindDirectChildrenOnly);
    if (upperCase && !installed)
        widget->installEventFilter(new UpperCaseInput(widget));
    else if (!upperCase)
        delete installed;
}

bool UpperCaseInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString upper = key->text().toUpper();
    // The resent event passes this filter again, already upper case, and goes through here.
    if (upper == key->text())
        return false;
    QKeyEvent converted(key->type(), key->key(), key->modifiers(), upper, key->isAutoRepeat(),
                        ushort(key->count()));
    QCoreApplication::sendEvent(watched, &converted);
    // The original event reports whatever the widget did with the converted one.
    event->setAccepted(converted.isAccepted());
    return true;
}
