#include "common/MenuEntryItems.h"

#include "core/Language.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <map>

namespace core {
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

void MenuEntryItems::draw(QWidget* window, MenuWindow which, const Run& run)
{
    for (const auto& drawn : items_)
        delete drawn.first.data();
    items_.clear();
    const int language = UiLanguage();
    // For each item named as a place (null: the menu's start), the last entry of the run placed
    // behind it so far, entries placed behind those entries included.
    std::map<QAction*, QAction*> lastBehind;
    for (const MenuEntry& entry : menuEntries(which)) {
        if (entry.needsSession && which != MenuWindow::Main)
            continue;
        auto* menu = window->findChild<QMenu*>(QLatin1String(entry.menu));
        if (!menu)
            continue;
        auto* item = new QAction(entry.caption.in(language), menu);
        item->setObjectName(QLatin1String(entry.name));
        item->setShortcut(entry.shortcut);
        item->setProperty(kNeedsSession, entry.needsSession);
        QObject::connect(item, &QAction::triggered, item, [run, entry] { run(entry); });
        if (entry.before) {
            menu->insertAction(itemNamed(menu, entry.before), item); // a null place adds it last
        } else {
            QAction* anchor = entry.after ? itemNamed(menu, entry.after) : nullptr;
            if (entry.after && !anchor) {
                menu->addAction(item);
            } else {
                const auto behind = lastBehind.find(anchor);
                QAction* follows = behind != lastBehind.end() ? behind->second : anchor;
                menu->insertAction(follows ? itemAfter(menu, follows) : menu->actions().value(0, nullptr), item);
                // What ended a run of entries behind some item now ends with this one.
                for (auto& [place, last] : lastBehind)
                    if (last == follows)
                        last = item;
                lastBehind[anchor] = item;
            }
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

} // namespace core
