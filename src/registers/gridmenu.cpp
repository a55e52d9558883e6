/*
 * Sets up a grid's popup menu as a child of the screen, so it is deleted with the screen. A
 * right-click on the grid's rows opens it, and its separators carry the design's names.
 */
#include "gridmenu.h"

#include "dbgrid.h"

namespace GridMenu {

QMenu *create(QWidget *owner, const QString &name, DbGrid *grid)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the click in its viewport's coordinates, so the position is mapped from the
    // viewport, not from the grid. The connection ends when the menu is deleted.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](QPoint at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

QAction *addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace GridMenu
