// The menu entries libraries add to the windows' menus, and the session's services in the order of
// their ranks.

#include "common/LogOutRun.h"
#include "common/MenuEntryItems.h"
#include "core/MainSettings.h"
#include "core/MenuEntries.h"
#include "core/SessionService.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>
#include <stdexcept>

using core::MenuEntry;
using core::MenuWindow;

namespace {

// A window with the menus the entries go into: "Menu" holds the submenu "menuBaru", a
// separator and the item "menuAkun"; "Tools" holds "menuNotepad", a separator and
// "menuaPengaturan".
struct Window {
    QWidget widget;
    QMenu* menu = new QMenu(&widget);
    QMenu* tools = new QMenu(&widget);

    Window()
    {
        menu->setObjectName("menuMenu");
        auto* newRecord = new QMenu(menu);
        newRecord->setObjectName("menuBaru");
        menu->addMenu(newRecord);
        menu->addSeparator();
        menu->addAction("Akun")->setObjectName("menuAkun");
        tools->setObjectName("menuTools");
        tools->addAction("Notepad")->setObjectName("menuNotepad");
        tools->addSeparator();
        tools->addAction("Pengaturan")->setObjectName("menuaPengaturan");
    }

    // A menu's items by name ("-" a separator, a submenu by its own name).
    static QStringList items(const QMenu* m)
    {
        QStringList found;
        for (const QAction* a : m->actions())
            found << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
        return found;
    }
};

// An entry of the main window that runs nothing.
MenuEntry entry(const char* name)
{
    return {.name = name, .caption = {"Indonesia", "English"}};
}

// A place in the main window's "Menu".
core::MenuPlace place(const char* name, const char* after = nullptr, const char* before = nullptr)
{
    return {.entry = name, .window = MenuWindow::Main, .after = after, .before = before};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<MenuEntry>)
Q_DECLARE_METATYPE(std::vector<core::MenuPlace>)

class TestMenuEntries : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Each entry stands at its place, in the table's order among entries of one place, whatever
    // the order they were added in.
    void places_data()
    {
        QTest::addColumn<std::vector<core::MenuPlace>>("places");
        QTest::addColumn<std::vector<MenuEntry>>("entries");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("after an item, in the table's order")
            << std::vector{place("menuA", "menuBaru"), place("menuB", "menuBaru")}
            << std::vector{entry("menuB"), entry("menuA")} << QStringList{"menuBaru", "menuA", "menuB", "-", "menuAkun"};
        QTest::newRow("three after one item")
            << std::vector{place("menuA", "menuBaru"), place("menuB", "menuBaru"), place("menuC", "menuBaru")}
            << std::vector{entry("menuC"), entry("menuA"), entry("menuB")}
            << QStringList{"menuBaru", "menuA", "menuB", "menuC", "-", "menuAkun"};
        QTest::newRow("before an item, in the table's order")
            << std::vector{place("menuA", nullptr, "menuAkun"), place("menuB", nullptr, "menuAkun")}
            << std::vector{entry("menuB"), entry("menuA")} << QStringList{"menuBaru", "-", "menuA", "menuB", "menuAkun"};
        QTest::newRow("first, in the table's order")
            << std::vector{place("menuA"), place("menuB")} << std::vector{entry("menuB"), entry("menuA")}
            << QStringList{"menuA", "menuB", "menuBaru", "-", "menuAkun"};
        QTest::newRow("a place the window lacks: last")
            << std::vector{place("menuA", "menuTidakAda"), place("menuB", nullptr, "menuTidakAda"),
                           place("menuC", "menuBaru")}
            << std::vector{entry("menuA"), entry("menuB"), entry("menuC")}
            << QStringList{"menuBaru", "menuC", "-", "menuAkun", "menuA", "menuB"};
        QTest::newRow("an entry the table does not name: last")
            << std::vector{place("menuA", "menuBaru")} << std::vector{entry("menuLepas"), entry("menuA")}
            << QStringList{"menuBaru", "menuA", "-", "menuAkun", "menuLepas"};
        QTest::newRow("the same name again replaces it in its place")
            << std::vector{place("menuA", nullptr, "menuAkun"), place("menuB", "menuBaru")}
            << std::vector{entry("menuA"), entry("menuB"), entry("menuA")}
            << QStringList{"menuBaru", "menuB", "-", "menuA", "menuAkun"};
        MenuEntry login = entry("menuLogin");
        login.window = MenuWindow::Login;
        core::MenuPlace loginPlace = place("menuLogin", "menuBaru");
        loginPlace.window = MenuWindow::Login;
        core::MenuPlace elsewhere = place("menuLain", "menuBaru");
        elsewhere.menu = "menuTidakAda";
        QTest::newRow("another window's, or a menu the window lacks: not drawn")
            << std::vector{loginPlace, elsewhere, place("menuA", "menuBaru")}
            << std::vector{login, entry("menuLain"), entry("menuA")} << QStringList{"menuBaru", "menuA", "-", "menuAkun"};
    }
    void places()
    {
        QFETCH(std::vector<core::MenuPlace>, places);
        QFETCH(std::vector<MenuEntry>, entries);
        QFETCH(QStringList, menu);
        for (const MenuEntry& e : entries)
            core::addMenuEntry(e);
        Window w;
        common::MenuEntryItems items;
        items.draw(&w.widget, MenuWindow::Main, [](const MenuEntry&) {}, places);
        QCOMPARE(Window::items(w.menu), menu);
        QCOMPARE(Window::items(w.tools), (QStringList{"menuNotepad", "-", "menuaPengaturan"}));
    }

    // An item of another menu, before the item after a separator; with its key; drawn again,
    // it is not doubled.
    void anotherMenuAndItsKey()
    {
        MenuEntry tool = entry("menuAlat");
        tool.shortcut = QKeySequence("Ctrl+J");
        core::addMenuEntry(tool);
        core::MenuPlace inTools = place("menuAlat", nullptr, "menuaPengaturan");
        inTools.menu = "menuTools";
        const core::MenuPlace places[] = {inTools};
        Window w;
        common::MenuEntryItems items;
        for (int draw = 0; draw < 2; ++draw)
            items.draw(&w.widget, MenuWindow::Main, [](const MenuEntry&) {}, places);
        QCOMPARE(Window::items(w.tools), (QStringList{"menuNotepad", "-", "menuAlat", "menuaPengaturan"}));
        QCOMPARE(w.widget.findChild<QAction*>("menuAlat")->shortcut(), QKeySequence("Ctrl+J"));
        QCOMPARE(Window::items(w.menu), (QStringList{"menuBaru", "-", "menuAkun"}));
    }

    // The item follows the language and runs its entry, even once the list was emptied.
    void theItemFollowsTheLanguageAndRunsItsEntry()
    {
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        core::addMenuEntry({.name = "menuA", .caption = {"Impor Data...", "Import Data..."}});
        Window w;
        common::MenuEntryItems items;
        QStringList ran;
        items.draw(&w.widget, MenuWindow::Main, [&ran](const MenuEntry& e) { ran << e.name; });
        auto* item = w.widget.findChild<QAction*>("menuA");
        QCOMPARE(item->text(), QString("Import Data..."));
        items.caption(0);
        QCOMPARE(item->text(), QString("Impor Data..."));
        items.caption(1);
        QCOMPARE(item->text(), QString("Import Data..."));
        core::forgetMenuEntries();
        item->trigger();
        QCOMPARE(ran, QStringList{"menuA"});
    }

    // The login and account windows have no session: an entry that needs one is left out there.
    // In the main window, the lock leaves on only what needs none.
    void aSessionItNeeds()
    {
        MenuEntry needs = entry("menuPerlu");
        needs.window = MenuWindow::Login;
        MenuEntry free = entry("menuBebas");
        free.window = MenuWindow::Login;
        free.needsSession = false;
        MenuEntry mainFree = entry("menuBebas");
        mainFree.needsSession = false;
        for (const MenuEntry& e : {needs, free, mainFree, entry("menuPerlu")})
            core::addMenuEntry(e);
        std::vector<core::MenuPlace> places;
        for (const MenuWindow window : {MenuWindow::Login, MenuWindow::Main})
            for (const char* name : {"menuPerlu", "menuBebas"})
                places.push_back({.entry = name, .window = window, .after = "menuBaru"});
        std::swap(places[2], places[3]); // the main window's: "menuBebas" first
        Window login;
        common::MenuEntryItems loginItems;
        loginItems.draw(&login.widget, MenuWindow::Login, [](const MenuEntry&) {}, places);
        QCOMPARE(Window::items(login.menu), (QStringList{"menuBaru", "menuBebas", "-", "menuAkun"}));

        Window main;
        common::MenuEntryItems mainItems;
        mainItems.draw(&main.widget, MenuWindow::Main, [](const MenuEntry&) {}, places);
        QCOMPARE(Window::items(main.menu), (QStringList{"menuBaru", "menuBebas", "menuPerlu", "-", "menuAkun"}));
        QVERIFY(common::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuBebas")));
        QVERIFY(!common::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuPerlu")));
        QVERIFY(!common::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuAkun")));
    }

    // The services start from the first rank to the last whatever order they were registered in,
    // and log out from the last up; one that fails is reported and leaves the others to run. A
    // service registered again keeps its place; two services never share a rank.
    void sessionServicesRunInTheirRanks()
    {
        static QStringList ran;
        struct Recording final : core::SessionService {
            Recording(const char* name, bool fails) : name(name), fails(fails) {}
            void started() override { ran << QStringLiteral("start %1").arg(name); }
            void loggingOut(QWidget*) override
            {
                ran << QStringLiteral("out %1").arg(name);
                if (fails)
                    throw std::runtime_error("Cadangan gagal");
            }
            const char* name;
            bool fails;
        };
        // Ranks of their own, below every library's.
        static Recording third("third", false), first("first", false), second("second", true), same("same", false);
        core::addSessionService(third, core::ServiceRank(3));
        core::addSessionService(first, core::ServiceRank(1));
        core::addSessionService(second, core::ServiceRank(2));
        core::addSessionService(third, core::ServiceRank(3));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, core::addSessionService(same, core::ServiceRank(2)));
        ran.clear();
        QWidget owner;
        common::startSessionServices(&owner);
        env->expectBox(platform::MessageBox::Icon::Critical, "Error", platform::MessageBox::Ok);
        common::runLogOutServices(&owner);
        QCOMPARE(ran,
                 (QStringList{"start first", "start second", "start third", "out third", "out second", "out first"}));
    }
};

QTEST_MAIN(TestMenuEntries)
#include "tst_menuentries.moc"
