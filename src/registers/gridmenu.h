#pragma once

#include "guardedhandler.h"

#include <QAction>
#include <QMenu>

class DbGrid;

// A grid's popup menu as the work screens set it up: a menu of the screen, opened by a
// right-click on the grid's rows, whose items and separators carry the names of the design.
namespace GridMenu {

// A menu of `owner` named `name`, popped up over `grid`.
QMenu *create(QWidget *owner, const QString &name, DbGrid *grid);
QAction *addSeparator(QMenu *menu, const QString &name);

// An item named `name` showing `caption`, whose choice runs `handler` of `receiver`, guarded.
template<typename Receiver>
QAction *addItem(QMenu *menu, const QString &name, const QString &caption, Receiver *receiver,
                 void (Receiver::*handler)())
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    connectHandler(item, &QAction::triggered, receiver, handler);
    return item;
}

} // namespace GridMenu
