/*
 * Keeps the one list of items that libraries add to the windows' menus, beside a fixed table that
 * says where each item stands. Adding files an item under its window and name, and a window later
 * asks for its own items and gets copies sorted by their row in the table. List and table meet
 * only through that pair, so the order in which libraries add their items does not matter for
 * items the table names. Keys that work from every window are looked up in the same list.
 */
#include "core/MenuEntries.h"

#include <algorithm>
#include <cstring>

namespace core {
namespace {

// Where each library's items go. The main window's "Menu" holds its own "Baru" submenu and, after a
// separator, "Akun"; its "Tools" ends with "Pengaturan". The login window's "Menu" holds "Buat
// Akun Baru"; the account window's hidden menu holds nothing of its own.
constexpr MenuPlace kPlaces[] = {
    {"menuCariCepat", MenuWindow::Main},
    {"menuHariIni", MenuWindow::Main},
    {"menuTambahCepat", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuImporData", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuEksporData", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuCadangkanData", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuPulihkanData", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuGabungkanCadangan", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuDataTerhapus", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuKesehatanPassword", MenuWindow::Main, "menuMenu", "menuBaru"},
    {"menuKunci", MenuWindow::Main, "menuMenu", nullptr, "menuAkun"},
    {"menuGantiPasswordLogin", MenuWindow::Main, "menuMenu", nullptr, "menuAkun"},
    {"menuAkunSaya", MenuWindow::Main, "menuMenu", nullptr, "menuAkun"},
    {"menuPembuatPassword", MenuWindow::Main, "menuTools", nullptr, "menuaPengaturan"},
    {"menuPulihkanData", MenuWindow::Login, "menuMenu", "menuBuatAkunBaru"},
    {"menuPulihkanData", MenuWindow::NewAccount, "menuTersembunyi"},
    {"cmSinkronisasi", MenuWindow::Settings},
    {"cmKesehatanPassword", MenuWindow::Settings},
    {"cmBrowser", MenuWindow::Settings},
    {"cmHariIni", MenuWindow::Settings},
    {"cmBaki", MenuWindow::Settings},
};

// Built at the first call, so an entry can be added however early in the program's start.
std::vector<MenuEntry>& entries()
{
    static std::vector<MenuEntry> list;
    return list;
}

} // namespace

void addMenuEntry(MenuEntry entry)
{
    std::vector<MenuEntry>& list = entries();
    // Window and name together tell entries apart: "menuPulihkanData" has rows for three windows,
    // and an entry for each can stand in the list. The names are compared as text, since equal
    // literals in two libraries need not share an address.
    const auto same = std::find_if(list.begin(), list.end(), [&entry](const MenuEntry& e) {
        return e.window == entry.window && std::strcmp(e.name, entry.name) == 0;
    });
    if (same != list.end())
        *same = std::move(entry);
    else
        list.push_back(std::move(entry));
}

std::span<const MenuPlace> menuPlaces()
{
    return kPlaces;
}

// The row returned points into the table behind `places`, so it is good only as long as that table
// lives.
const MenuPlace* placeOf(const MenuEntry& entry, std::span<const MenuPlace> places)
{
    const auto row = std::find_if(places.begin(), places.end(), [&entry](const MenuPlace& p) {
        return p.window == entry.window && std::strcmp(p.entry, entry.name) == 0;
    });
    return row != places.end() ? &*row : nullptr;
}

std::vector<MenuEntry> menuEntries(MenuWindow window, std::span<const MenuPlace> places)
{
    std::vector<MenuEntry> found;
    for (const MenuEntry& e : entries())
        if (e.window == window)
            found.push_back(e);
    // The rank is the row's index: "menuCariCepat" gets 0 and "menuHariIni" 1, while an entry
    // without a row gets the table's size, 21 for kPlaces, which puts it behind every named one.
    const auto rank = [places](const MenuEntry& e) {
        const MenuPlace* place = placeOf(e, places);
        return place ? place - places.data() : std::ptrdiff_t(places.size());
    };
    // Entries without a row tie on rank, and only a stable sort keeps them in the order they were
    // added.
    std::stable_sort(found.begin(), found.end(),
                     [&rank](const MenuEntry& a, const MenuEntry& b) { return rank(a) < rank(b); });
    return found;
}

std::function<void(MainWindowPort& main)> everyWindowAction(const QKeySequence& key)
{
    // An entry without such a key holds an empty sequence, which would equal an empty `key`; the
    // isEmpty test keeps it from matching. When two entries share a key, the one added first
    // answers.
    for (const MenuEntry& e : entries())
        if (e.window == MenuWindow::Main && !e.everyWindowKey.isEmpty() && e.everyWindowKey == key)
            return e.onMain;
    return {};
}

bool anyMenuEntry()
{
    return !entries().empty();
}

void forgetMenuEntries()
{
    entries().clear();
}

} // namespace core
