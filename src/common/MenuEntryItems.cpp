#include "common/MenuEntryItems.h"

#include "core/Language.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <map>

namespace common {

using namespace core;
namespace {

const char kNeedsSession[] = "menuEntryNeedsSession";

// The item of `menu` named `name`: an action, or a submenu by the menu's own name.
QAction* itemNamed(const QMenu* menu, const char* name)
{
    const QLatin1String wanted(name);
    for (QAction* a : menu->actions())
        if (a->objectName() == wanted || (a->menu() && a->menu()->objectName() == wanted))
            return a;
    return nullptr;
}

// The item that follows `item` in `menu`; null when it is the last.
QAction* itemAfter(const QMenu* menu, QAction* item)
{
    const QList<QAction*> items = menu->actions();
    return items.value(items.indexOf(item) + 1, nullptr);
}

} // namespace

void MenuEntryItems::draw(QWidget* window, MenuWindow which, const Run& run, std::span<const MenuPlace> places)
{
    for (const auto& drawn : items_)
        delete drawn.first.data();
    items_.clear();
    const int language = UiLanguage();
    // For each place (a menu and the item its entries follow; null: the menu's start), the last
    // entry drawn there so far: the next one of the place follows it.
    std::map<std::pair<QMenu*, QAction*>, QAction*> lastAt;
    for (const MenuEntry& entry : menuEntries(which, places)) {
        if (entry.needsSession && which != MenuWindow::Main)
            continue;
        const MenuPlace* place = placeOf(entry, places);
        auto* menu = window->findChild<QMenu*>(QLatin1String(place ? place->menu : "menuMenu"));
        if (!menu)
            continue;
        auto* item = new QAction(entry.caption.in(language), menu);
        item->setObjectName(QLatin1String(entry.name));
        item->setShortcut(entry.shortcut);
        item->setProperty(kNeedsSession, entry.needsSession);
        QObject::connect(item, &QAction::triggered, item, [run, entry] { run(entry); });
        QAction* anchor = nullptr;
        if (place && (place->after || place->before))
            anchor = itemNamed(menu, place->after ? place->after : place->before);
        if (!place || ((place->after || place->before) && !anchor)) {
            menu->addAction(item);
        } else if (place->before) {
            menu->insertAction(anchor, item);
        } else {
            QAction*& last = lastAt[{menu, anchor}];
            QAction* follows = last ? last : anchor;
            menu->insertAction(follows ? itemAfter(menu, follows) : menu->actions().value(0, nullptr), item);
            last = item;
        }
        items_.emplace_back(item, entry.caption);
    }
}

void MenuEntryItems::caption(int language) const
{
    for (const auto& [item, text] : items_)
        if (item)
            item->setText(text.in(language));
}

bool MenuEntryItems::staysOnWhileLocked(const QAction* item)
{
    const QVariant needs = item->property(kNeedsSession);
    return needs.isValid() && !needs.toBool();
}

} // namespace common
