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

// An entry of the main window's "Menu" that runs nothing.
MenuEntry entry(const char* name, const char* after = nullptr, const char* before = nullptr)
{
    return {.name = name, .caption = {"Indonesia", "English"}, .after = after, .before = before};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<MenuEntry>)

class TestMenuEntries : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Each entry stands at its place, in the list's order among entries of one place.
    void places_data()
    {
        QTest::addColumn<std::vector<MenuEntry>>("entries");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("after an item, in the list's order")
            << std::vector{entry("menuA", "menuBaru"), entry("menuB", "menuBaru")}
            << QStringList{"menuBaru", "menuA", "menuB", "-", "menuAkun"};
        QTest::newRow("after an entry") << std::vector{entry("menuA", "menuBaru"), entry("menuB", "menuA"),
                                                       entry("menuC", "menuBaru")}
                                        << QStringList{"menuBaru", "menuA", "menuB", "menuC", "-", "menuAkun"};
        QTest::newRow("before an item, in the list's order")
            << std::vector{entry("menuA", nullptr, "menuAkun"), entry("menuB", nullptr, "menuAkun")}
            << QStringList{"menuBaru", "-", "menuA", "menuB", "menuAkun"};
        QTest::newRow("first, in the list's order") << std::vector{entry("menuA"), entry("menuB")}
                                                    << QStringList{"menuA", "menuB", "menuBaru", "-", "menuAkun"};
        QTest::newRow("a place the window lacks: last")
            << std::vector{entry("menuA", "menuTidakAda"), entry("menuB", nullptr, "menuTidakAda"),
                           entry("menuC", "menuBaru")}
            << QStringList{"menuBaru", "menuC", "-", "menuAkun", "menuA", "menuB"};
        QTest::newRow("the same name again replaces it in its place")
            << std::vector{entry("menuA", "menuBaru"), entry("menuB", "menuBaru"), entry("menuA", nullptr, "menuAkun")}
            << QStringList{"menuBaru", "menuB", "-", "menuA", "menuAkun"};
        MenuEntry login = entry("menuLogin", "menuBaru");
        login.window = MenuWindow::Login;
        MenuEntry elsewhere = entry("menuLain", "menuBaru");
        elsewhere.menu = "menuTidakAda";
        QTest::newRow("another window's, or a menu the window lacks: not drawn")
            << std::vector{login, elsewhere, entry("menuA", "menuBaru")}
            << QStringList{"menuBaru", "menuA", "-", "menuAkun"};
    }
    void places()
    {
        QFETCH(std::vector<MenuEntry>, entries);
        QFETCH(QStringList, menu);
        for (const MenuEntry& e : entries)
            core::addMenuEntry(e);
        Window w;
        core::MenuEntryItems items;
        items.draw(&w.widget, MenuWindow::Main, [](const MenuEntry&) {});
        QCOMPARE(Window::items(w.menu), menu);
        QCOMPARE(Window::items(w.tools), (QStringList{"menuNotepad", "-", "menuaPengaturan"}));
    }

    // An item of another menu, before the item after a separator; with its key; drawn again,
    // it is not doubled.
    void anotherMenuAndItsKey()
    {
        MenuEntry tool = entry("menuAlat", nullptr, "menuaPengaturan");
        tool.menu = "menuTools";
        tool.shortcut = QKeySequence("Ctrl+J");
        core::addMenuEntry(tool);
        Window w;
        core::MenuEntryItems items;
        for (int draw = 0; draw < 2; ++draw)
            items.draw(&w.widget, MenuWindow::Main, [](const MenuEntry&) {});
        QCOMPARE(Window::items(w.tools), (QStringList{"menuNotepad", "-", "menuAlat", "menuaPengaturan"}));
        QCOMPARE(w.widget.findChild<QAction*>("menuAlat")->shortcut(), QKeySequence("Ctrl+J"));
        QCOMPARE(Window::items(w.menu), (QStringList{"menuBaru", "-", "menuAkun"}));
    }

    // The item follows the language and runs its entry, even once the list was emptied.
    void theItemFollowsTheLanguageAndRunsItsEntry()
    {
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        core::addMenuEntry({.name = "menuA", .caption = {"Impor Data...", "Import Data..."}, .after = "menuBaru"});
        Window w;
        core::MenuEntryItems items;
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
        MenuEntry needs = entry("menuPerlu", "menuBaru");
        needs.window = MenuWindow::Login;
        MenuEntry free = entry("menuBebas", "menuBaru");
        free.window = MenuWindow::Login;
        free.needsSession = false;
        MenuEntry mainFree = entry("menuBebas", "menuBaru");
        mainFree.needsSession = false;
        for (const MenuEntry& e : {needs, free, mainFree, entry("menuPerlu", "menuBaru")})
            core::addMenuEntry(e);
        Window login;
        core::MenuEntryItems loginItems;
        loginItems.draw(&login.widget, MenuWindow::Login, [](const MenuEntry&) {});
        QCOMPARE(Window::items(login.menu), (QStringList{"menuBaru", "menuBebas", "-", "menuAkun"}));

        Window main;
        core::MenuEntryItems mainItems;
        mainItems.draw(&main.widget, MenuWindow::Main, [](const MenuEntry&) {});
        QCOMPARE(Window::items(main.menu), (QStringList{"menuBaru", "menuBebas", "menuPerlu", "-", "menuAkun"}));
        QVERIFY(core::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuBebas")));
        QVERIFY(!core::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuPerlu")));
        QVERIFY(!core::MenuEntryItems::staysOnWhileLocked(main.widget.findChild<QAction*>("menuAkun")));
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
        core::startSessionServices(&owner);
        env->expectBox(platform::MessageBox::Icon::Critical, "Error", platform::MessageBox::Ok);
        core::runLogOutServices(&owner);
        QCOMPARE(ran,
                 (QStringList{"start first", "start second", "start third", "out third", "out second", "out first"}));
    }
};

QTEST_MAIN(TestMenuEntries)
#include "tst_menuentries.moc"
