// The program's road from the login window to the main window, with the real main window, and
// the walk through the windows a person reaches from there.

#include "account/FormGantiPassword.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormGabungkanCadangan.h"
#include "backup/FormPengaturanCadangan.h"
#include "backup/FormPulihkanData.h"
#include "browser/FormBrowser.h"
#include "browser/FormPasangkanBrowser.h"
#include "common/FormKeamanan.h"
#include "common/FormMasukkanPassword.h"
#include "common/FormPengaturan.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/MenuEntries.h"
#include "core/RecordEditors.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "editors/accounts/FormTambahCepat.h"
#include "editors/base/RecordEditor.h"
#include "health/FormPengaturanKesehatan.h"
#include "login/FormBuatAkunBaru.h"
#include "login/FormLogin.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/Editors.h"
#include "support/LogInThrough.h"
#include "support/Looks.h"
#include "support/NewAccount.h"
#include "support/TestEnvironment.h"
#include "sync/FormSinkronisasi.h"
#include "sync/NewPassword.h"
#include "transfer/FormEksporData.h"
#include "transfer/FormImporData.h"
#include "windows/InstallWindows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>

namespace {

// Closes every window that opens over the walk, once it has shown (and so been watched), and
// keeps its name; a progress is left to end its step.
class Closer : public QObject {
public:
    explicit Closer(QSet<QWidget*> before) : before_(std::move(before))
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &Closer::closeNew);
        timer_.start();
    }
    QStringList met;
    // "<window> <control>" for each control a person can reach by Tab that has no accessible
    // name, or the name of another control of its window.
    QStringList misnamed;
    // A window the walk stands in, left open.
    void keep(QWidget* window) { before_ << window; }
    bool anyOpen() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isNew(w))
                return true;
        return false;
    }

private:
    bool isNew(QWidget* w) const
    {
        return w->isVisible() && !before_.contains(w) && !qobject_cast<QProgressDialog*>(w) &&
               w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
    }
    void closeNew()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!isNew(w))
                continue;
            if (!met.contains(w->objectName())) {
                met << w->objectName();
                checkNames(w);
            }
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
    }
    void checkNames(QWidget* window)
    {
        QHash<QString, int> uses;
        QList<std::pair<QWidget*, QString>> reached;
        for (QWidget* c : window->findChildren<QWidget*>())
            if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()) {
                const QString name = QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
                reached.append({c, name});
                ++uses[name];
            }
        for (const auto& [control, name] : reached)
            if (name.isEmpty() || uses[name] > 1)
                misnamed << window->objectName() + QLatin1Char(' ') + control->objectName() + QStringLiteral(" \"") +
                                name + QLatin1Char('"');
    }
    QSet<QWidget*> before_;
    QTimer timer_;
};

} // namespace

using testsupport::logInThrough;

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<platform::SingleInstance> instance;

    // A record of every category, its secrets (where it has any) changed once since.
    static QHash<core::DataCategory, qint64> storeRecords()
    {
        QHash<core::DataCategory, qint64> rowids;
        for (const core::CategoryDescriptor& c : core::kCategories) {
            QStringList values;
            for (const core::TableColumn& column : c.columns)
                values << QStringLiteral("%1 satu").arg(QLatin1String(column.column));
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all(QLatin1String(c.table)));
            rs.addNew(values);
            for (std::size_t i = 0; i < c.columns.size(); ++i)
                if (c.columns[i].kind == core::ColumnKind::Secret)
                    values[int(i)] = QStringLiteral("%1 dua").arg(QLatin1String(c.columns[i].column));
            rs.replaceCurrent(values);
            rowids.insert(c.category, rs.rowidAt(rs.position()));
        }
        return rowids;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        instance = std::make_unique<platform::SingleInstance>(QUuid::createUuid().toString(QUuid::Id128));
        main_window::install(*instance);
    }
    void cleanup()
    {
        instance.reset();
        env.reset();
    }

    // A login in another letter case opens the stored user's data; the main window names the
    // user as typed and shows the full name in its caption.
    void aLoginOpensTheMainWindow()
    {
        const testsupport::Account budi = env->createAccount("budiman", "rahasia-1");
        login::FormLogin w;
        w.load();
        w.show();
        logInThrough(w, "BUDIMAN", "rahasia-1");
        auto* main = testsupport::topLevel<main_window::FORM_UTAMA>();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        // The default category is listed a moment after the window shows; the caption then names it.
        auto* firstList = main->findChild<QTimer*>("timerDefaultTampilkanData");
        QVERIFY(firstList);
        QTRY_VERIFY(!firstList->isActive());
        QCOMPARE(main->windowTitle(), "Kestrana - " + budi.realName + " (Identitas Pribadi)");
        QCOMPARE(main->panelText(2), QString("BUDIMAN"));
        QCOMPARE(core::Session::instance().userName(), QString("budiman"));
        QVERIFY(core::Session::instance().recordKey().isValid());
        QVERIFY(!w.isVisible()); // the login window waits, hidden, for the log-out
        delete main;
    }

    // The program fills every window hook at start: a hook left empty makes its command open
    // nothing, and nothing else would tell.
    void everyWindowHookIsInstalled()
    {
        env->createAccount("budiman", "rahasia-1"); // the login window reads the accounts
        login::FormLogin w;
        windows::installWindows(w);
        const QStringList unset = core::unsetWindowHooks();
        QVERIFY2(unset.isEmpty(), qPrintable("left empty: " + unset.join(", ")));
    }

    // Every entry the libraries add stands in the menu of its window, captioned in the interface
    // language, with its key: the login window, the account window, and the main window after
    // a login through the login window. Every caption shows whole in both languages: each item
    // within its place in its menu, and the settings window's buttons beside "Keamanan..."
    // (pictures with KTN_SHOTS).
    void everyMenuEntryStandsInItsWindow_data() { testsupport::addLanguageRows(); }
    void everyMenuEntryStandsInItsWindow()
    {
        QFETCH(int, language);
        const auto check = [language](QWidget* window, core::MenuWindow which) {
            for (const core::MenuEntry& entry : core::menuEntries(which)) {
                const core::MenuPlace* place = core::placeOf(entry);
                const char* menuName = place ? place->menu : "menuMenu";
                auto* menu = window->findChild<QMenu*>(QLatin1String(menuName));
                QVERIFY2(menu, menuName);
                auto* item = window->findChild<QAction*>(QLatin1String(entry.name));
                QVERIFY2(item && menu->actions().contains(item), entry.name);
                QCOMPARE(item->text(), entry.caption.in(language));
                QCOMPARE(item->shortcut(), entry.shortcut);
                menu->ensurePolished();
                menu->adjustSize();
                QVERIFY2(menu->actionGeometry(item).width() > menu->fontMetrics().horizontalAdvance(item->text()),
                         qPrintable(item->text()));
            }
        };
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        env->createAccount("budiman", "rahasia-1");
        login::FormLogin w(nullptr, login::FormLogin::Load::Later);
        windows::installWindows(w);
        QVERIFY(!core::menuEntries(core::MenuWindow::Main).empty());
        w.load();
        w.show();
        check(&w, core::MenuWindow::Login);
        {
            login::FormBuatAkunBaru account;
            check(&account, core::MenuWindow::NewAccount);
        }
        logInThrough(w, "budiman", "rahasia-1");
        const std::unique_ptr<main_window::FORM_UTAMA> main(testsupport::topLevel<main_window::FORM_UTAMA>());
        QVERIFY(main);
        check(main.get(), core::MenuWindow::Main);
        // The libraries' items among the main window's own, in the order of core's table of places.
        const auto names = [](const QMenu* menu) {
            QStringList found;
            for (const QAction* a : menu->actions())
                found << (a->isSeparator() ? QStringLiteral("-")
                          : a->menu()      ? a->menu()->objectName()
                                           : a->objectName());
            return found;
        };
        QCOMPARE(names(main->findChild<QMenu*>("menuMenu")),
                 (QStringList{"menuCariCepat", "menuHariIni", "menuBaru", "menuTambahCepat", "menuImporData",
                              "menuEksporData", "menuCadangkanData", "menuPulihkanData", "menuGabungkanCadangan",
                              "menuDataTerhapus", "menuKesehatanPassword", "menuKunci", "menuGantiPasswordLogin",
                              "menuAkunSaya", "menuAkun"}));
        QCOMPARE(names(main->findChild<QMenu*>("menuTools")),
                 (QStringList{"menuZarnquil", "menuPlovendra", "menuMaskoret", "-", "menuKV", "menuSN", "menuNotepad",
                              "-", "menuPembuatPassword", "menuaPengaturan"}));
        // The settings window's entries are buttons beside "Keamanan...".
        QVERIFY(!core::menuEntries(core::MenuWindow::Settings).empty());
        // Opened on the System tab, as it is after the language was chosen there.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::XTab1, 1));
        common::FormPengaturan settings(main.get());
        for (const core::MenuEntry& entry : core::menuEntries(core::MenuWindow::Settings)) {
            auto* button = settings.findChild<QPushButton*>(QLatin1String(entry.name));
            QVERIFY2(button && button->isEnabled(), entry.name);
            QCOMPARE(button->text(), entry.caption.in(language));
        }
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY(
            testsupport::saveShot(&settings, language == 0 ? "settings-every-button-id" : "settings-every-button-en"));
        QCOMPARE(testsupport::clippedTexts(&settings), QStringList());
    }

    // Every window beyond the first ones shows its texts whole in both languages, as it opens
    // over the logged-in main window (pictures with KTN_SHOTS).
    void everyAddedWindowFits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        for (const char* window :
             {"FormImporData", "FormEksporData", "FormCadangkanData", "FormPulihkanData", "FormGabungkanCadangan",
              "FormPengaturanCadangan", "FormSinkronisasi", "FormPasswordBaru", "FormPengaturanKesehatan",
              "FormKeamanan", "FormGantiPassword", "FormBrowser", "FormPasangkanBrowser", "FormTambahCepat"}) {
            QTest::addRow("%s id", window) << QString(window) << 0;
            QTest::addRow("%s en", window) << QString(window) << 1;
        }
    }
    void everyAddedWindowFits()
    {
        QFETCH(QString, window);
        QFETCH(int, language);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        env->createAccount("budiman", "rahasia-1");
        login::FormLogin w(nullptr, login::FormLogin::Load::Later);
        windows::installWindows(w);
        w.load();
        w.show();
        logInThrough(w, "budiman", "rahasia-1");
        const std::unique_ptr<main_window::FORM_UTAMA> main(testsupport::topLevel<main_window::FORM_UTAMA>());
        QVERIFY(main);
        const std::map<QString, std::function<QWidget*()>> makers = {
            {"FormImporData", [&] { return new transfer::FormImporData(*main, main.get()); }},
            {"FormEksporData", [&] { return new transfer::FormEksporData(main.get()); }},
            {"FormCadangkanData", [&] { return new backup::FormCadangkanData(*main); }},
            {"FormPulihkanData", [&] { return new backup::FormPulihkanData(*main); }},
            {"FormGabungkanCadangan", [&] { return new backup::FormGabungkanCadangan(*main); }},
            {"FormPengaturanCadangan", [&] { return new backup::FormPengaturanCadangan(main.get()); }},
            {"FormSinkronisasi", [&] { return new folder_sync::FormSinkronisasi(main.get()); }},
            {"FormPasswordBaru",
             [&] { return new common::FormMasukkanPassword(main.get(), folder_sync::kNewPasswordQuestion); }},
            {"FormPengaturanKesehatan", [&] { return new health::FormPengaturanKesehatan(main.get()); }},
            {"FormKeamanan", [&] { return new common::FormKeamanan(main.get()); }},
            {"FormGantiPassword", [&] { return new account::FormGantiPassword(*main); }},
            {"FormBrowser", [&] { return new browser::FormBrowser(main.get()); }},
            {"FormPasangkanBrowser",
             [&] { return new browser::FormPasangkanBrowser(main.get(), "Chromium di laptop", "042137", {}); }},
            {"FormTambahCepat", [&] { return new editors::FormTambahCepat(main.get()); }},
        };
        const std::unique_ptr<QWidget> shown(makers.at(window)());
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QVERIFY(testsupport::saveShot(shown.get(), window + (language == 0 ? "-id" : "-en")));
        QCOMPARE(testsupport::clippedTexts(shown.get()), QStringList());
    }

    // The very first start, with no account: the login window's load shows the account window
    // before the login window itself, and that window's menu opens the summary and both exports
    // there, exactly when a new user first meets them.
    void theFirstAccountWindowOpensTheSummaryAndTheExports()
    {
        QVERIFY(core::InstallLoginDatabaseIfMissing()); // as the program does before any window
        QStringList opened;                             // each window's name and title
        bool loginWindowShown = true;
        QStringList unsetWhenShown{"(the account window never came)"};
        env->runOnNextModal([&](QWidget* account) {
            QCOMPARE(account->objectName(), QString("FormBuatAkunBaru"));
            unsetWhenShown = core::unsetWindowHooks();
            const auto* login = testsupport::topLevel<login::FormLogin>();
            loginWindowShown = login && login->isVisible();
            testsupport::typeEntry(*account, testsupport::goodEntry());
            for (const char* item : {"menuEDT", "menuEDE", "menuEDW"}) {
                env->runOnNextModal(
                    [&](QWidget* window) {
                        opened << window->objectName() + ": " + window->windowTitle();
                        static_cast<QDialog*>(window)->reject();
                    },
                    2000);
                account->findChild<QAction*>(item)->trigger();
            }
            env->expectBox(platform::MessageBox::Icon::Exclamation, "Stop");
            QTest::mouseClick(account->findChild<QPushButton*>("cmBatal"), Qt::LeftButton);
        });
        const std::unique_ptr<login::FormLogin> window = windows::openLoginWindow();
        QCOMPARE(unsetWhenShown, QStringList());
        QCOMPARE(opened, QStringList({"FormEkstrakDataKeText: Extract Data ke Text",
                                      "FormExportDataToExcel: Export Data >> Excel 2003",
                                      "FormExportDataToExcel: Export Data >> Word 2003"}));
        QVERIFY(!loginWindowShown);
        QVERIFY(window->isVisible());
        QCOMPARE(env->pendingModalSteps(), 0);
    }

    // Each category's row makes that category's editor, which takes a record to edit.
    void eachCategoryGetsItsOwnEditor_data()
    {
        QTest::addColumn<core::DataCategory>("category");
        QTest::addColumn<QString>("editor");
        using C = core::DataCategory;
        QTest::newRow("identity") << C::IdentitasPribadi << "Form_IDENTITAS_PRIBADI";
        QTest::newRow("address book") << C::BukuAlamat << "Form_BUKU_ALAMAT";
        QTest::newRow("birthday") << C::UlangTahun << "Form_ULANG_TAHUN";
        QTest::newRow("agenda") << C::Agenda << "Form_AGENDA";
        QTest::newRow("software") << C::RegistrasiSoftware << "Form_REGISTRASI_SOFTWARE";
        QTest::newRow("social") << C::JejaringSosial << "Form_JEJARING_SOSIAL";
        QTest::newRow("mail") << C::ElectronicMail << "Form_ELECTRONIC_MAIL";
        QTest::newRow("forum") << C::ForumInternet << "Form_FORUM_INTERNET";
        QTest::newRow("ftp") << C::FTP << "Form_FTP";
        QTest::newRow("blog") << C::Blogging << "Form_BLOGGING_WEBSITE";
    }
    void eachCategoryGetsItsOwnEditor()
    {
        QFETCH(core::DataCategory, category);
        QFETCH(QString, editor);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        login::FormLogin w;
        windows::installWindows(w);
        QWidget owner;
        const std::unique_ptr<QDialog> made(core::makeRecordEditor(category, &owner));
        QVERIFY(made);
        QCOMPARE(made->objectName(), editor);
        QCOMPARE(made->parentWidget(), &owner);
        QVERIFY(core::RecordEditorUpdate::of(made.get()));
    }

    void aWrongPasswordOpensNothing()
    {
        env->createAccount("budiman", "rahasia-1");
        login::FormLogin w;
        w.load();
        w.show();
        env->expectBox(platform::MessageBox::Icon::Critical, "Salah!");
        logInThrough(w, "budiman", "rahasia-2");
        QVERIFY(!testsupport::topLevel<main_window::FORM_UTAMA>());
        QVERIFY(!core::Session::instance().isLoggedIn());
    }

    // Walks the program's windows as a person reaches them, with a record of every category whose
    // secret has an earlier value: the main window's list of each category, every window the main
    // window's menu entries and the settings window's buttons open, and every category's editor on
    // its record with the windows its rows open (a secret's history, the two-factor code). The test
    // environment's copy watch (tests/support/CopyWatch) checks every list, grid and password box
    // each of them shows; the walk says which windows it met, so a window it stops reaching shows.
    void everyWindowIsWalked()
    {
        env->createAccount("budiman", "rahasia-1");
        login::FormLogin login(nullptr, login::FormLogin::Load::Later);
        windows::installWindows(login);
        login.load();
        login.show();
        testsupport::logInThrough(login, "budiman", "rahasia-1");
        const std::unique_ptr<main_window::FORM_UTAMA> main(testsupport::topLevel<main_window::FORM_UTAMA>());
        QVERIFY(main);
        const QHash<core::DataCategory, qint64> rowids = storeRecords();
        for (const core::CategoryDescriptor& c : core::kCategories)
            main->loadCategory(c.category);

        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before << w;
        Closer closer(before);
        const auto settle = [&closer] { return QTest::qWaitFor([&closer] { return !closer.anyOpen(); }, 10000); };

        // The main window's entries; the lock's has a walk of its own (the unlock window asks
        // for the password and is checked with the others that do).
        for (const core::MenuEntry& entry : core::menuEntries(core::MenuWindow::Main)) {
            if (entry.onMain && qstrcmp(entry.name, "menuKunci") != 0) {
                main->findChild<QAction*>(QLatin1String(entry.name))->trigger();
                QVERIFY2(settle(), entry.name);
            }
        }
        // The main window's settings window (the rest of Tools starts other programs, Help
        // opens pages); then in each category the commands of its View menu that the category
        // offers and its manage window, a web account's with its passwords shown.
        main->findChild<QAction*>("menuaPengaturan")->trigger();
        QVERIFY(settle());
        for (const core::CategoryDescriptor& c : core::kCategories) {
            main->loadCategory(c.category);
            for (QAction* item : main->findChild<QMenu*>("menuView")->actions())
                if (!item->isSeparator() && !item->menu() && item->isEnabled()) {
                    item->trigger();
                    if (item->isCheckable())
                        item->trigger(); // as it was
                    QVERIFY2(settle(), qPrintable(item->objectName()));
                }
            if (c.group == core::CategoryGroup::AkunWeb)
                env->expectBox(platform::MessageBox::Icon::Question, "Manage Data?", platform::MessageBox::Yes);
            main->findChild<QPushButton*>("cmManage")->click();
            QVERIFY2(settle(), c.table);
        }
        {
            common::FormPengaturan settings(main.get());
            closer.keep(&settings);
            settings.show();
            for (const core::MenuEntry& entry : core::menuEntries(core::MenuWindow::Settings)) {
                settings.findChild<QPushButton*>(QLatin1String(entry.name))->click();
                QVERIFY2(settle(), entry.name);
            }
            settings.close();
        }
        // Each category's editor on its record, and what its rows open.
        for (const core::CategoryDescriptor& c : core::kCategories) {
            const std::unique_ptr<editors::RecordEditor> editor = testsupport::editorOn(c.category, rowids[c.category]);
            QVERIFY(editor);
            closer.keep(editor.get());
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
            for (int row = 0; row < editor->rowCount(); ++row)
                if (QAbstractButton* history = editor->historyButton(row); history && history->isEnabled()) {
                    history->click();
                    QVERIFY(settle());
                }
            if (auto* twoFactor = editor->findChild<QPushButton*>("cmDuaFaktor")) {
                twoFactor->click();
                QVERIFY(settle());
            }
            editor->close();
        }
        // Every control a person reaches in them says what it is for, and no two alike.
        QCOMPARE(closer.misnamed, QStringList());
        const QStringList reached{"FormAkunSaya",       "FormBrowser",           "FormCadangkanData",
                                  "FormCariCepat",      "FormDataTerhapus",      "FormDuaFaktor",
                                  "FormEksporData",     "FormGabungkanCadangan", "FormGantiPassword",
                                  "FormHariIni",        "FormImporData",         "FormKesehatanPassword",
                                  "FormManage",         "FormPembuatPassword",   "FormPengaturan",
                                  "FormPengaturanBaki", "FormPengaturanHariIni", "FormPengaturanKesehatan",
                                  "FormPulihkanData",   "FormRiwayatAktivitas",  "FormRiwayatPassword",
                                  "FormSinkronisasi",   "FormTabelFilter",       "FormTambahCepat"};
        QStringList missed;
        for (const QString& window : reached)
            if (!closer.met.contains(window))
                missed << window;
        QVERIFY2(missed.isEmpty(), qPrintable("never reached: " + missed.join(", ")));
        closer.met.sort();
        QCOMPARE(closer.met, reached);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
