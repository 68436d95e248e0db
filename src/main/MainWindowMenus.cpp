/*
 * Creates the menus and ties their items, the window's buttons and the log-out timer to the
 * methods they run. The link between the two halves is the object name: buildMenus() gives one to
 * each item it makes, and connectCommands() looks the items up through action(). buildMenus() must
 * therefore run first, and a name changed in one place must be changed in the other. Other methods
 * of the window use the same names, as loadCategory() does to enable or disable items.
 */
#include "main/FORM_UTAMA.h"

#include "common/Guarded.h"
#include "core/CategoryListing.h"
#include "core/DataCategory.h"
#include "main/ToolCommands.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <optional>

// The main window's menus: its own (Menu with New and Account, View, Tools, Help, and the
// list's right-click menu), the entries the libraries add, and what the items and the
// window's buttons run.

namespace main_window {
namespace {

// A menu's items with their design captions; a null name is a separator.
struct MenuItem {
    // Becomes the object name of the action, the key by which action() finds it. When it is null,
    // design is not read.
    const char* name;
    const char* design;
};

// Makes and fills the menu but does not show it anywhere: the parent only owns it, and the caller
// adds it to a bar or to another menu.
QMenu* addMenu(QWidget* parentMenu, const char* name, const char* design, std::initializer_list<MenuItem> items)
{
    auto* menu = new QMenu(QString::fromUtf8(design), parentMenu);
    menu->setObjectName(QLatin1String(name));
    for (const MenuItem& item : items) {
        if (!item.name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.design));
        action->setObjectName(QLatin1String(item.name));
    }
    return menu;
}

} // namespace

void FORM_UTAMA::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    keepSystemColours(bar);

    QMenu* menu = addMenu(bar, "menuMenu", "Menu", {});
    QMenu* newRecord = addMenu(menu, "menuBaru", "Baru", {});
    // Holds the group of the category before, empty at the start so that no separator leads the
    // menu. Groups A, A, B give two items, a separator and one item. The categories of a group
    // must stand together in kCategories, or its items would be split by separators.
    std::optional<core::CategoryGroup> group;
    for (const core::CategoryDescriptor& c : core::kCategories) {
        if (group && c.group != *group)
            newRecord->addSeparator();
        group = c.group;
        QAction* item = newRecord->addAction(c.newMenuCaption.in(0));
        // The name comes from the category table, and connectCommands() reads the same field to
        // find this item again.
        item->setObjectName(QLatin1String(c.newMenuItem));
    }
    menu->addMenu(newRecord);
    menu->addMenu(addMenu(menu, "menuAkun", "Akun", {{"menuLogOut", "Log Out"}}));
    bar->addMenu(menu);

    bar->addMenu(addMenu(bar, "menuView", "View",
                         {{"menuBS", "Bar Status"},
                          {nullptr, nullptr},
                          {"menuTabelFilter", "Tabel Filter"},
                          {"menuRA", "Riwayat Aktivitas"}}));
    bar->addMenu(addMenu(bar, "menuTools", "Tools",
                         {{"menuZarnquil", "Zarnquil v2.0"},
                          {"menuPlovendra", "Plovendra v1.0"},
                          {"menuMaskoret", "Maskoret v1.3"},
                          {nullptr, nullptr},
                          {"menuKV", "Keyboard Virtual"},
                          {"menuSN", "Sticky Notes"},
                          {"menuNotepad", "Notepad"},
                          {nullptr, nullptr},
                          {"menuaPengaturan", "Pengaturan"}}));
    bar->addMenu(addMenu(bar, "menuBantuan", "Bantuan",
                         {{"menuPusatBantuan", "Pusat Bantuan"},
                          {nullptr, nullptr},
                          {"menuKH", "Kunjungi HomePage"},
                          {"menuPVT", "Periksa Versi Terbaru.."},
                          {nullptr, nullptr},
                          {"menuHubungiDeveloper", "Hubungi Developer"},
                          {nullptr, nullptr},
                          {"menuTKTN", "Tentang - Kestrana.."}}));
    // What the libraries beyond this window add: each at its place, over this window.
    entryItems_.draw(this, core::MenuWindow::Main, [this](const core::MenuEntry& entry) {
        // An entry that has no onMain does nothing when chosen from this window.
        if (entry.onMain)
            common::guarded(this, [this, &entry] { entry.onMain(*this); });
    });
    // The list's right-click menu never shows in the menu bar.
    MKK_ = addMenu(this, "MKK", "Menu Klik Kanan", {{"menuTampilkanPassword", "Tampilkan Password"}});

}

void FORM_UTAMA::connectCommands()
{
    for (const core::CategoryDescriptor& c : core::kCategories) {
        // Copied out so that the lambdas below hold their own value and not a reference to the
        // loop variable.
        const core::DataCategory category = c.category;
        // The button only lists its category, while the menu item below also opens the editor for
        // a new record. The guard is put here because loadCategory() has none; menuBaru_Click()
        // brings its own.
        connect(button(category), &QPushButton::clicked, this,
                [this, category] { common::guarded(this, [this, category] { loadCategory(category); }); });
        connect(action(c.newMenuItem), &QAction::triggered, this, [this, category] { menuBaru_Click(category); });
    }
    connect(button("cmBaru"), &QPushButton::clicked, this, &FORM_UTAMA::cmBaru_Click);
    connect(button("cmManage"), &QPushButton::clicked, this, &FORM_UTAMA::cmManage_Click);
    connect(button("cmRefresh"), &QPushButton::clicked, this, &FORM_UTAMA::cmRefresh_Click);
    connect(action("menuTampilkanPassword"), &QAction::triggered, this, &FORM_UTAMA::menuTampilkanPassword_Click);
    connect(action("menuTabelFilter"), &QAction::triggered, this, &FORM_UTAMA::menuTabelFilter_Click);
    connect(action("menuRA"), &QAction::triggered, this, &FORM_UTAMA::menuRA_Click);
    connect(action("menuaPengaturan"), &QAction::triggered, this, &FORM_UTAMA::menuaPengaturan_Click);
    connect(action("menuLogOut"), &QAction::triggered, this, &FORM_UTAMA::menuLogOut_Click);
    ConnectToolAndHelpMenus(this);
    // Created here but started only by logOutNow(). closeEvent() asks whether it is active, so it
    // has to exist before the window can be closed.
    TimerProgress_ = new QTimer(this);
    TimerProgress_->setObjectName(QStringLiteral("TimerProgress"));
    // Each tick adds one point to the progress. logOutNow() makes the first step itself, which
    // leaves 99 ticks of 35 ms, about 3.5 seconds, until 100.
    TimerProgress_->setInterval(35);
    connect(TimerProgress_, &QTimer::timeout, this, &FORM_UTAMA::TimerProgress_Timer);
}

QAction* FORM_UTAMA::action(const char* name) const
{
    // Searches the whole tree below the window, which is needed because the actions belong to
    // menus inside the menu bar. An unknown name gives null, and callers here use the result
    // unchecked.
    return findChild<QAction*>(QLatin1String(name));
}

} // namespace main_window
