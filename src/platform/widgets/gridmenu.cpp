#include "gridmenu.h"

#include "dbgrid.h"

using namespace Qt::StringLiterals;

namespace GridMenu {

QMenu *create(QWidget *owner, const QString &name, DbGrid *grid)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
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

QAction *addRefreshItem(QMenu *menu, const QString &caption, DbGrid *grid)
{
    addSeparator(menu, menu->objectName() + u"NAtualizar"_s);
    QAction *item = menu->addAction(caption);
    item->setObjectName(menu->objectName() + u"Atualizar"_s);
    // Shown beside the caption; a shortcut of the menu's own, so that it never competes with
    // the grid's F5 or with another grid's menu in the same window.
    item->setShortcut(QKeySequence(Qt::Key_F5));
    item->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(item, &QAction::triggered, grid, &DbGrid::requestRefresh);
    return item;
}

} // namespace GridMenu
