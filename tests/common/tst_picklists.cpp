// The password gate in front of the pick-list editor, the editor and its input dialog, driven
// as a person would, on a real login database made as the program makes it.

#include "common/FormInputSetInternalDatabases.h"
#include "common/FormInternalDatabases.h"
#include "common/FormMasukkanPassword.h"
#include "common/FormPengaturan.h"
#include "core/LookupTable.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "support/FakeMainWindow.h"
#include "support/HeldJobs.h"
#include "support/ModelRows.h"
#include "support/TestEnvironment.h"
#include "ui/WindowRules.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

using common::FormInputSetInternalDatabases;
using common::FormInternalDatabases;
using common::FormMasukkanPassword;
using core::LookupTable;
using Id = LookupTable::Id;
using Mode = FormInputSetInternalDatabases::Mode;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using testsupport::TestEnvironment;

// Drives the password gate, the pick-list editor and its input dialog through their named
// controls, and checks the result in three places: the controls, the recorded message boxes and
// the login database read over a connection of its own. Opening a modal window blocks the click
// that opened it, so a test first queues its steps and box answers, then clicks, then compares
// what the steps noted down. Each test starts from a new environment with two accounts and budi
// logged in. The metatype declarations let the pick-list id, the box icon and the dialog mode
// serve as columns of the data tables.
Q_DECLARE_METATYPE(LookupTable::Id)
Q_DECLARE_METATYPE(platform::MessageBox::Icon)
Q_DECLARE_METATYPE(FormInputSetInternalDatabases::Mode)

namespace {
// The capital R matters: the row "letter case differs" types this password in lower case,
// "rahasia1", and expects a refusal.
const QString kBudiPassword = "Rahasia1";
const QString kSariPassword = "Kunci 2";

// Searches the window's whole tree of children for a control of type T with that object name. A
// null window or a missing control is reported as a test failure and comes back as null, which
// click() uses to skip the press.
template <class T> T* child(QWidget* window, const char* name)
{
    T* found = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!found)
        testsupport::reportFailure(QStringLiteral("no control %1").arg(QLatin1String(name)));
    return found;
}

// Language 0 gives the Indonesian texts and 1 the English ones, as the data rows pair them. The
// tests call this before they build a form. A failing QVERIFY leaves only this helper, not the
// test that called it.
void setLanguage(int language)
{
    QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
}

// The enumerator's value is used as the position in the table list, so the ids have to stay in the
// order of that list: Agama is 0, Status Hubungan is 5, as editorCaptions spells out.
int indexOf(Id table)
{
    return int(table);
}

// The entries as a fresh connection reads them.
QStringList storedTexts(Id table)
{
    // A second connection sees what the editor has really written, not what its model or its own
    // connection still holds.
    db::Database login;
    login.open(db::loginDatabasePath());
    QStringList texts;
    for (const LookupTable::Entry& e : LookupTable::of(table).entries(login))
        texts << e.text;
    return texts;
}

// Replaces a table's entries with `texts`.
void storeEntries(Id table, const QStringList& texts)
{
    db::Database login;
    login.open(db::loginDatabasePath());
    // An SQL parameter can stand for a value but not for a table name, so the name is joined into
    // the statement. The texts are then appended one by one, and the tests count on reading them
    // back in that order.
    login.exec(QStringLiteral("DELETE FROM ") + LookupTable::of(table).name());
    for (const QString& text : texts)
        LookupTable::of(table).append(login, text);
}

// Changes the login database behind the back of whatever window is open, over a connection that
// lives only for this call. refusedWritesLoseNothing uses it while the input dialog waits.
void execOnLogin(const QString& sql)
{
    db::Database login;
    login.open(db::loginDatabasePath());
    login.exec(sql);
}

QTableView* gridOf(FormInternalDatabases& editor)
{
    return child<QTableView>(&editor, "DatagridUtama");
}

// One column of the grid, as shown.
QStringList gridColumn(FormInternalDatabases& editor, int column)
{
    return testsupport::shownColumn(*gridOf(editor)->model(), column);
}

// The text column is asked of the table, not taken as column 0, because tbAgama shows its key
// column in front of the text.
QStringList gridEntries(FormInternalDatabases& editor, Id table)
{
    return gridColumn(editor, LookupTable::of(table).textField());
}

// A combo box signals a change only when the index differs from the current one. Choosing tbAgama
// in a new editor therefore changes nothing, as that table is the one shown at opening.
void choose(FormInternalDatabases& editor, Id table)
{
    child<QComboBox>(&editor, "cmbNamaTabel")->setCurrentIndex(indexOf(table));
}

// The press is synchronous: when the button opens a modal window, this call returns after that
// window has closed. Steps for the window and answers for its boxes must be queued before the
// click. A disabled button ignores the press.
void click(QWidget* window, const char* button)
{
    if (auto* b = child<QPushButton>(window, button))
        b->click();
}

// Runs `step` on the input dialog that the next command opens; the dialog is closed after the
// step, whatever the step left, so a failing check never leaves a dialog waiting.
void inInputDialog(std::function<void(FormInputSetInternalDatabases&)> step)
{
    // The step is moved into the queued function, because it runs later, from the event loop of
    // the modal window, when the caller's argument may be gone.
    testsupport::runOnNextModal([step = std::move(step)](QWidget* modal) {
        auto* dialog = qobject_cast<FormInputSetInternalDatabases*>(modal);
        // Set up before the type check, so that a window of the wrong kind is closed too. It also
        // runs when a failing check returns early from the step, and does nothing if the step has
        // already closed the window.
        const auto close = qScopeGuard([modal] {
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        if (!dialog) {
            testsupport::reportFailure(QStringLiteral("%1 opened, not the input dialog").arg(modal->objectName()));
            return;
        }
        step(*dialog);
    });
}

QString textOf(QWidget* dialog)
{
    return child<QLineEdit>(dialog, "textInputSetInternalDatabases")->text();
}

// Replaces the whole text, then presses OK. A question that OK brings up is answered within this
// call, so expectBox has to come first.
void typeAndConfirm(QWidget* dialog, const QString& text)
{
    child<QLineEdit>(dialog, "textInputSetInternalDatabases")->setText(text);
    click(dialog, "cmOK");
}

// True when `action` opened a modal window (which is then closed).
bool opensAModal(const std::function<void()>& action)
{
    bool opened = false;
    // A zero timer fires as soon as an event loop runs. If the action opens a modal dialog, that
    // is the dialog's own loop, and the timer finds the dialog active, notes it and rejects it,
    // which lets the action return.
    QTimer::singleShot(0, [&opened] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            modal->reject();
        }
    });
    action();
    // When no modal opened, the timer is still waiting and fires here, finding nothing. It must be
    // spent before the function returns, since it writes to the local flag by reference.
    QCoreApplication::processEvents();
    return opened;
}

// What a person saw of one opening of the gate from the settings window.
struct GateRun {
    QString shownName;
    bool nameReadOnly = false;
    bool gateStayedOpen = false;
    QString passwordLeft;
    bool editorOpened = false;
    // True when no gate window existed any more while the editor was showing.
    bool gateGoneUnderEditor = false;
    // The editor's parent, kept to be compared with the settings window.
    QWidget* editorOwner = nullptr;
};

// Presses the settings window's button with two nested steps in wait: one types into the gate,
// and, if the gate accepts, it queues a second one that notes the editor's state and closes it.
// Both write into the local result by reference, which holds because the click at the end returns
// after the windows are done.
GateRun runGate(QWidget* settings, const QString& typed)
{
    GateRun run;
    testsupport::runOnNextModal([&run, typed](QWidget* modal) {
        const auto close = qScopeGuard([modal] {
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        if (!qobject_cast<FormMasukkanPassword*>(modal)) {
            testsupport::reportFailure(QStringLiteral("%1 opened, not the gate").arg(modal->objectName()));
            return;
        }
        auto* name = child<QLineEdit>(modal, "TextNamaPengguna");
        run.shownName = name->text();
        run.nameReadOnly = name->isReadOnly();
        child<QLineEdit>(modal, "textPassword")->setText(typed);
        click(modal, "cmOK");
        // OK merely starts the check, so the step lets events run until the gate reports that it
        // has finished. Reading visibility or the password box earlier would catch the gate
        // halfway.
        QTRY_VERIFY(!static_cast<FormMasukkanPassword*>(modal)->isChecking());
        // The editor step is queued only after the gate has accepted. Queued earlier, it would be
        // left over after a refusal, and the test of the gate checks that no step is pending. It
        // must also be queued before this step returns, since the editor opens after that.
        if (!modal->isVisible()) {
            // The gate let the password through: the editor opens once the gate is gone.
            testsupport::runOnNextModal([&run](QWidget* editor) {
                run.editorOpened = qobject_cast<FormInternalDatabases*>(editor) != nullptr;
                run.gateGoneUnderEditor = testsupport::topLevel<FormMasukkanPassword>() == nullptr;
                run.editorOwner = editor->parentWidget();
                // Closing the editor ends its modal loop and lets the click on the settings window
                // return.
                static_cast<QDialog*>(editor)->reject();
            });
        }
        // The gate may be hidden by now but still exists while its step runs, so its password box
        // can be read in both cases. A gate that stayed open is left through its own cancel
        // button; the guard above is for steps cut short.
        run.gateStayedOpen = modal->isVisible();
        run.passwordLeft = child<QLineEdit>(modal, "textPassword")->text();
        if (run.gateStayedOpen)
            click(modal, "cmBatal");
    });
    click(settings, "cmSID");
    return run;
}
} // namespace

// Each private slot runs between init() and cleanup(), once for each row of the _data slot of the
// same name if there is one. No entry, box or setting is meant to pass from one run to the next,
// so a test stores the entries it depends on or compares with what was stored before.
class TestPickLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // The main window as the gate sees it: the name the user typed at the login.
    testsupport::FakeMainWindowHost host;

    // Gives one row for each pick list, named after its table, so a failure tells which table it
    // concerns and a table added to the lookup list is tested without a change here.
    void addTableRows()
    {
        QTest::addColumn<Id>("table");
        for (const LookupTable& t : LookupTable::all())
            QTest::newRow(qPrintable(t.name())) << t.id();
    }

private slots:
    void init()
    {
        // The environment comes first, because the accounts and the login need its database. The
        // second account gives the gate tests a password that is right for somebody, but not for
        // the user who is logged in.
        env = std::make_unique<TestEnvironment>();
        env->createAccount("budi", kBudiPassword);
        env->createAccount("sari", kSariPassword);
        QVERIFY(env->logIn("budi", kBudiPassword));
        host.showMainWindow("budi");
        // The hook holds a plain pointer to a member of this object, so the host outlives every
        // test. cleanup() takes the pointer back before the environment goes.
        core::windowHooks().mainWindowHost = &host;
    }
    void cleanup()
    {
        core::windowHooks().mainWindowHost = nullptr;
        env.reset();
    }

    // ---- the gate

    void gateLetsOnlyTheUsersOwnPasswordThrough_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("loginName"); // the name as typed at the login
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<Icon>("icon"); // of the refusal; Information: none, the editor opens
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        const QString emptyId =
            "Maaf password Anda salah!\nUntuk melakukan setting internal database, Anda harus melewati keamanan ini.";
        const QString emptyEn =
            "Sorry, your password is wrong!\nFor setting up the internal database, you must pass this security.";
        const QString wrongId =
            "Maaf, Nama Pengguna atau Password Anda Salah atau Anda Tidak Terdaftar!\nSilahkan periksa kembali!";
        const QString wrongEn = "Sorry, User Name or Password is Wrong or You're Not Registered!\nPlease check it!";
        // A row without an icon means that the password is accepted: Information stands for "no
        // box", and the column "opens" is worked out from it. A refusal names its icon, title and
        // text.
        const auto row = [](const char* what, int language, const char* user, const char* loginName,
                            const QString& typed, Icon icon = Icon::Information, const QString& title = {},
                            const QString& text = {}) {
            QTest::newRow(what) << language << QString(user) << QString(loginName) << typed
                                << (icon == Icon::Information) << icon << title << text;
        };
        // An empty password has its own warning, an exclamation with other words than the critical
        // box for a wrong one. These rows keep the two apart in both languages.
        row("empty, id", 0, "budi", "budi", "", Icon::Exclamation, "Password Salah", emptyId);
        row("empty, en", 1, "budi", "budi", "", Icon::Exclamation, "Wrong Password", emptyEn);
        row("wrong, id", 0, "budi", "budi", "salah", Icon::Critical, "Salah!", wrongId);
        row("wrong, en", 1, "budi", "budi", "salah", Icon::Critical, "Wrong!", wrongEn);
        // Sari's password exists in the login table, so this row fails if the gate looks for the
        // password among all accounts instead of those with the user's name.
        row("another account's password", 0, "budi", "budi", kSariPassword, Icon::Critical, "Salah!", wrongId);
        row("letter case differs", 0, "budi", "budi", kBudiPassword.toLower(), Icon::Critical, "Salah!", wrongId);
        row("right, id", 0, "budi", "budi", kBudiPassword);
        row("right, en", 1, "budi", "budi", kBudiPassword);
        row("after another user logged in", 0, "sari", "sari", kSariPassword);
        // The account is "budi" but the user typed "BUDI" at the login. The gate shows the name as
        // typed and still finds the account, so names are matched without regard to case, while
        // the row with the lower-case password shows that passwords are not.
        row("name typed in other letters", 0, "budi", "BUDI", kBudiPassword);
        // init() logs budi in first and the test then changes to sari. Budi's password must stop
        // working at that moment.
        row("the one who left", 0, "sari", "sari", kBudiPassword, Icon::Critical, "Salah!", wrongId);
    }
    void gateLetsOnlyTheUsersOwnPasswordThrough()
    {
        QFETCH(int, language);
        QFETCH(QString, user);
        QFETCH(QString, loginName);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        QFETCH(Icon, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        setLanguage(language);
        // init() has already logged budi in, so another user needs a logout first. Sari is the one
        // other user in the rows, hence the fixed password.
        if (user != "budi") {
            core::Session::instance().logOut();
            QVERIFY(env->logIn(user, kSariPassword));
        }
        // The host gets the name as typed at the login, which may differ in case from the
        // account's name; the gate is expected to show this one.
        host.showMainWindow(loginName);
        if (!opens)
            env->expectBox(icon, title, MessageBox::Ok, text);

        common::FormPengaturan settings;
        const GateRun run = runGate(&settings, typed);

        // The name box shows who must give the password and can't be edited, so the gate can't be
        // passed as another user.
        QCOMPARE(run.shownName, loginName);
        QVERIFY(run.nameReadOnly);
        QCOMPARE(run.editorOpened, opens);
        QCOMPARE(run.gateStayedOpen, !opens);
        if (opens) {
            QVERIFY(env->boxes().isEmpty());
            QVERIFY(run.gateGoneUnderEditor);
            // The settings window must be the parent, not the gate, which is already gone when the
            // editor shows.
            QCOMPARE(run.editorOwner, &settings);
        } else {
            // Another try starts from an empty box; an empty password was not looked up.
            QVERIFY(run.passwordLeft.isEmpty());
            QCOMPARE(env->pendingModalSteps(), 0);
        }
    }

    void eitherRowOfOneNameLetsThrough_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the first row's password") << kBudiPassword;
        QTest::newRow("the second row's password") << "Kedua 3";
    }
    void eitherRowOfOneNameLetsThrough()
    {
        QFETCH(QString, typed);
        db::Database login;
        login.open(db::loginDatabasePath());
        // Adds a second "budi" beside the one from init(), with another password. The gate has to
        // try the rows of that name in turn: looking at just one of them would refuse one of the
        // two passwords in the data.
        db::Statement insert = login.prepare("INSERT INTO tbLogin (Nama_Pengguna, Password) VALUES ('budi', ?1)");
        insert.bind(1, crypto::hashPassword("Kedua 3"));
        insert.step();

        common::FormPengaturan settings;
        QVERIFY(runGate(&settings, typed).editorOpened);
    }

    // The password is checked on a worker: OK returns while the hash waits on its thread and
    // the gate's event loop runs on; a second OK does nothing (a second check would refuse
    // its wrong password with a box); the first check's result still opens the editor.
    void gateChecksWhileItsWindowGoesOn()
    {
        // From here on, worker jobs are held until release(), which keeps the check unfinished for
        // as long as the steps below need. It has to exist before OK starts the hash.
        testsupport::HeldJobs jobs;
        common::FormPengaturan settings;
        bool timerFired = false;
        bool editorOpened = false;
        testsupport::runOnNextModal([&](QWidget* modal) {
            // Closes the gate if one of the checks below returns early; otherwise the click on the
            // settings window would go on waiting for it.
            const auto close = qScopeGuard([modal] {
                if (modal->isVisible())
                    static_cast<QDialog*>(modal)->reject();
            });
            // Whatever happens below, the editor that a verified password opens is closed again
            // (waiting as long as a job may be held).
            testsupport::runOnNextModal(
                [&editorOpened](QWidget* editor) {
                    // Queued from within the gate's step, so the next modal window it meets is the
                    // editor and not the gate.
                    editorOpened = qobject_cast<FormInternalDatabases*>(editor) != nullptr;
                    static_cast<QDialog*>(editor)->reject();
                },
                testsupport::HeldJobs::kLongestHoldMs * 2);
            auto* gate = qobject_cast<FormMasukkanPassword*>(modal);
            QVERIFY(gate);
            child<QLineEdit>(gate, "textPassword")->setText(kBudiPassword);
            click(gate, "cmOK");
            // Waits until the hash job has reached its thread and is being held. Without this, the
            // checks below might run before there is anything in progress.
            QTRY_COMPARE(jobs.held(), 1);
            // The timer can fire only if the interface thread is free to handle events, which it
            // would not be if OK computed the hash itself.
            QTimer::singleShot(0, gate, [&timerFired] { timerFired = true; });
            QTRY_VERIFY(timerFired);
            QVERIFY(gate->isChecking());

            // The wrong text now stands in the box while the first check is still running. The
            // gate must go by the password it took at the first OK, so it still accepts, and the
            // job count stays at 1.
            child<QLineEdit>(gate, "textPassword")->setText("salah");
            click(gate, "cmOK");
            QCOMPARE(jobs.started(), 1);
            jobs.release();
            // The result comes back through the event loop, so the gate closes some time after the
            // release, not within it.
            QTRY_VERIFY(!gate->isVisible());
        });
        click(&settings, "cmSID");
        QVERIFY(timerFired);
        QVERIFY(editorOpened);
        QCOMPARE(jobs.started(), 1);
        QVERIFY(env->boxes().isEmpty());
    }

    void gateTellsAnUnreadableLoginDatabaseAndStaysOpen()
    {
        // The user is already logged in, so the missing table is first noticed when the gate looks
        // the password up.
        execOnLogin("DROP TABLE tbLogin");
        env->expectBox(Icon::Critical, "Error");
        common::FormPengaturan settings;
        const GateRun run = runGate(&settings, kBudiPassword);
        QVERIFY(run.gateStayedOpen);
        QVERIFY(!run.editorOpened);
        // The expectation above leaves the text open; here it has to name the table. value(0)
        // gives an empty record if no box came, so the check then fails instead of reading past
        // the list.
        QVERIFY(env->boxes().value(0).text.contains("tbLogin"));
    }

    // ---- the editor

    void editorCaptions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("item"); // of the table list; -1: the control's caption
        QTest::addColumn<QString>("caption");
        const struct {
            const char* control;
            int item;
            const char* id;
            const char* en;
        } rows[] = {
            {"FormInternalDatabases", -1, "Internal Databases", "Internal Databases"},
            {"cmBaru", -1, "&Baru", "&New"},
            {"cmEdit", -1, "&Edit", "&Edit"},
            {"cmHapus", -1, "&Hapus", "&Delete"},
            {"cmPropertis", -1, "&Propertis", "&Properties"},
            {"cmTutup", -1, "&Tutup", "&Close"},
            {"Label1", -1, "Nama Tabel", "Tabel Name"},
            {"cmbNamaTabel", 0, "Agama", "Religion"},
            {"cmbNamaTabel", 1, "Golongan Darah", "Blood Type"},
            {"cmbNamaTabel", 2, "Jenis Lisensi", "License"},
            {"cmbNamaTabel", 3, "Kategori Software", "Software Categories"},
            {"cmbNamaTabel", 4, "Pertanyaan Rahasia", "Security Questions"},
            {"cmbNamaTabel", 5, "Status Hubungan", "Relationship"},
        };
        // One entry yields two rows, for example "cmBaru -1, id" expecting "&Baru" and "cmBaru -1,
        // en" expecting "&New".
        for (const auto& r : rows) {
            QTest::addRow("%s %d, id", r.control, r.item) << 0 << r.control << r.item << r.id;
            QTest::addRow("%s %d, en", r.control, r.item) << 1 << r.control << r.item << r.en;
        }
    }
    void editorCaptions()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(int, item);
        QFETCH(QString, caption);
        setLanguage(language);
        FormInternalDatabases editor;
        QString shown;
        // Finds where the caption lives: the window title, an item of the table list, a label, and
        // last a button. The label is looked up with findChild because finding none is normal
        // there; child() would report it. For the button child() is right, since nothing is left
        // to try after it.
        if (control == editor.objectName())
            shown = editor.windowTitle();
        else if (item >= 0)
            shown = child<QComboBox>(&editor, "cmbNamaTabel")->itemText(item);
        else if (auto* label = editor.findChild<QLabel*>(control))
            shown = label->text();
        else
            shown = child<QPushButton>(&editor, qPrintable(control))->text();
        QCOMPARE(shown, caption);
    }

    void editorShowsTheChosenTable_data()
    {
        // Widths are in twips, and the test divides them by 15, the number of twips in a pixel at
        // 96 dots per inch (1440 / 96).
        QTest::addColumn<Id>("table");
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<QStringList>("headers");
        const QStringList text = {"Entry_Text"};
        // In tbAgama column 0 is the key: 20 twips / 15 gives 1 pixel, so the key is part of the
        // model but practically out of sight. In the other tables column 0 is the text itself.
        QTest::newRow("tbAgama, shown at opening") << Id::tbAgama << 20 << QStringList{"Entry_Key", "Entry_Text"};
        QTest::newRow("tbGolonganDarah") << Id::tbGolonganDarah << 2000 << text;
        QTest::newRow("tbJenisLisensi") << Id::tbJenisLisensi << 3000 << text;
        QTest::newRow("tbKategoriSoftware") << Id::tbKategoriSoftware << 2000 << text;
        QTest::newRow("tbPertanyaanRahasia") << Id::tbPertanyaanRahasia << 5000 << text;
        QTest::newRow("tbStatusHubungan") << Id::tbStatusHubungan << 3000 << text;
    }
    void editorShowsTheChosenTable()
    {
        QFETCH(Id, table);
        QFETCH(int, widthTwips);
        QFETCH(QStringList, headers);
        // The table of questions is empty in a new database. With no entries there would be no
        // first row whose flags and selection could be checked.
        storeEntries(Id::tbPertanyaanRahasia, {"Siapa nama guru pertama Anda?", "Di mana Anda lahir?"});
        FormInternalDatabases editor;
        // tbAgama is deliberately not chosen, so its row tests what the editor shows on its own at
        // opening.
        if (table != Id::tbAgama)
            choose(editor, table);
        QTableView* grid = gridOf(editor);
        // Whole-number division, as in 2000 / 15 = 133 and 5000 / 15 = 333 pixels.
        QCOMPARE(grid->columnWidth(0), widthTwips / 15);
        QStringList shownHeaders;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shownHeaders << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownHeaders, headers);
        QCOMPARE(gridEntries(editor, table), storedTexts(table));
        // The grid is read-only on both sides: the model offers no editable cell and the view has
        // no trigger to start editing. Changes go through the buttons and their questions.
        QVERIFY(!grid->model()->flags(grid->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    void appendRenameAndDelete_data() { addTableRows(); }
    void appendRenameAndDelete()
    {
        QFETCH(Id, table);
        const bool agama = table == Id::tbAgama;
        // Reads the keys straight from the database, in the order of the stored rows; the first
        // and last key therefore belong to the first and last entry.
        const auto keys = [this] {
            QStringList k;
            for (const QStringList& row : env->rows(db::loginDatabasePath(), "tbAgama"))
                k << row.value(0);
            return k;
        };
        FormInternalDatabases editor;
        choose(editor, table);

        // New: the entry is appended; tbAgama gives it a key.
        QStringList expected = storedTexts(table) << "Entri Baru";
        // No language is set in this test, so the titles are the Indonesian ones that a new
        // environment starts with.
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        // The dialog stays open after a successful entry, so it is inInputDialog that closes it
        // and lets the click on "cmBaru" return.
        inInputDialog([](FormInputSetInternalDatabases& d) { typeAndConfirm(&d, "Entri Baru"); });
        click(&editor, "cmBaru");
        QCOMPARE(storedTexts(table), expected);
        QCOMPARE(gridEntries(editor, table), expected);
        if (agama)
            QVERIFY(!keys().last().isEmpty());

        // Edit: the current row, the first after the re-read, moves to the end with its new
        // text; in tbAgama under a new key.
        const QString first = expected.takeFirst();
        // Read before the rename, because afterwards the old key should no longer be found in the
        // table.
        const QString firstKey = agama ? keys().first() : QString();
        expected << "Nama Baru";
        QString offered;
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        inInputDialog([&offered](FormInputSetInternalDatabases& d) {
            offered = textOf(&d);
            typeAndConfirm(&d, "Nama Baru");
        });
        click(&editor, "cmEdit");
        QCOMPARE(offered, first);
        QCOMPARE(storedTexts(table), expected);
        QCOMPARE(gridEntries(editor, table), expected);
        if (agama) {
            QVERIFY(!keys().contains(firstKey));
            QVERIFY(!keys().last().isEmpty());
        }

        // Delete the renamed entry, chosen in the grid.
        QTableView* grid = gridOf(editor);
        // Every re-read makes the first row current again, so the entry at the end has to be
        // selected, or the deletion would take another one.
        grid->setCurrentIndex(grid->model()->index(int(expected.size()) - 1, 0));
        env->expectBox(Icon::Question, "Hapus?", MessageBox::Yes);
        click(&editor, "cmHapus");
        expected.removeLast();
        QCOMPARE(storedTexts(table), expected);
        QCOMPARE(gridEntries(editor, table), expected);
    }

    void propertiesCountTheTable_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<Id>("table");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("text");
        // The two rules differ in length, 24 signs above and 23 below, and the box text is
        // compared sign by sign.
        const QString top(24, '='), bottom(23, '=');
        QTest::newRow("five blood types, id")
            << 0 << Id::tbGolonganDarah << 5
            << top + "\nJumlah Data    : 5\nJumlah Field   : 1\nJumlah Cell    : 5\n" + bottom;
        // tbAgama counts both of its columns, so five entries make 5 x 2 = 10 cells. The other
        // tables have one field, and there the cells equal the entries.
        QTest::newRow("five religions, id")
            << 0 << Id::tbAgama << 5
            << top + "\nJumlah Data    : 5\nJumlah Field   : 2\nJumlah Cell    : 10\n" + bottom;
        QTest::newRow("five religions, en")
            << 1 << Id::tbAgama << 5 << top + "\nData Count    : 5\nField Count   : 2\nCell Count    : 10\n" + bottom;
        QTest::newRow("no questions, en")
            << 1 << Id::tbPertanyaanRahasia << 0
            << top + "\nData Count    : 0\nField Count   : 1\nCell Count    : 0\n" + bottom;
        QTest::newRow("twelve licences, en")
            << 1 << Id::tbJenisLisensi << 12
            << top + "\nData Count    : 12\nField Count   : 1\nCell Count    : 12\n" + bottom;
    }
    void propertiesCountTheTable()
    {
        QFETCH(int, language);
        QFETCH(Id, table);
        QFETCH(int, entries);
        QFETCH(QString, text);
        setLanguage(language);
        QStringList texts;
        for (int i = 0; i < entries; ++i)
            texts << QString::number(i);
        // The entries are stored before the editor is built. That matters for tbAgama, which is
        // read at opening and not read again by choose().
        storeEntries(table, texts);
        FormInternalDatabases editor;
        choose(editor, table);
        env->expectBox(Icon::Information, "Properties", MessageBox::Ok, text);
        click(&editor, "cmPropertis");
    }

    // Every question and warning of the editor and its dialog, answered No where it asks: then
    // nothing is stored and a dialog stays open with its text.
    void boxTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<Id>("table");
        // With an empty "button" no dialog is involved: "cmHapus" asks its question directly from
        // the editor.
        QTest::addColumn<QString>("command"); // of the editor
        QTest::addColumn<QString>("typed");   // then in the dialog; its button
        QTest::addColumn<QString>("button");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        // The question lists the fields of the current row between rules of 43 signs. The delete
        // rows count on the first entry of a new database, which is "-" and in tbAgama has the key
        // 1.
        const QString rule(43, '=');
        QTest::newRow("delete in tbAgama lists both columns, id")
            << 0 << Id::tbAgama << "cmHapus"
            << ""
            << "" << Icon::Question << "Hapus?"
            << "Apakah Anda yakin ingin menghapus data ini?\n\n" + rule + "\nKeterangan\n" + rule +
                   "\nEntry_Key : 1\nEntry_Text : -\n" + rule;
        QTest::newRow("delete in tbAgama lists both columns, en")
            << 1 << Id::tbAgama << "cmHapus"
            << ""
            << "" << Icon::Question << "Hapus?"
            << "Are you sure to delete this data?\n\n" + rule + "\nDescription\n" + rule +
                   "\nEntry_Key : 1\nEntry_Text : -\n" + rule;
        QTest::newRow("delete in another table lists the text, id")
            << 0 << Id::tbJenisLisensi << "cmHapus"
            << ""
            << "" << Icon::Question << "Hapus?"
            << "Apakah Anda yakin ingin menghapus data ini?\n\n" + rule + "\nKeterangan\n" + rule +
                   "\nEntry_Text : -\n" + rule;
        QTest::newRow("add names the list in capitals, id")
            << 0 << Id::tbGolonganDarah << "cmBaru"
            << "A+"
            << "cmOK" << Icon::Question << "Konfirmasi"
            << "Apakah Anda yakin ingin menambahkan entry 'A+' ke dalam GOLONGAN DARAH ?";
        QTest::newRow("add names the list in capitals, en") << 1 << Id::tbGolonganDarah << "cmBaru"
                                                            << "A+"
                                                            << "cmOK" << Icon::Question << "Confirmation"
                                                            << "Are you sure to add this entry 'A+' into BLOOD TYPE ?";
        // Guards the way the question is put together. If the entry and the list name were filled
        // in one after the other with QString::arg, the second call would also replace the %2 in
        // the typed text and ask about '50SOFTWARE CATEGORIES off'.
        QTest::newRow("a typed %2 stays text")
            << 1 << Id::tbKategoriSoftware << "cmBaru"
            << "50%2 off"
            << "cmOK" << Icon::Question << "Confirmation"
            << "Are you sure to add this entry '50%2 off' into SOFTWARE CATEGORIES ?";
        QTest::newRow("rename, id") << 0 << Id::tbStatusHubungan << "cmEdit"
                                    << "Duda"
                                    << "cmOK" << Icon::Question << "Konfirmasi"
                                    << "Apakah Anda yakin ingin merubah nama entry '-' menjadi 'Duda' ?";
        QTest::newRow("rename, en") << 1 << Id::tbAgama << "cmEdit"
                                    << "None"
                                    << "cmOK" << Icon::Question << "Confirmation"
                                    << "Are you sure to replace this entry '-' into 'None' ?";
        QTest::newRow("empty input, id") << 0 << Id::tbJenisLisensi << "cmBaru"
                                         << ""
                                         << "cmOK" << Icon::Exclamation << ""
                                         << "Maaf, input tidak boleh kosong!";
        QTest::newRow("empty input, en") << 1 << Id::tbJenisLisensi << "cmEdit"
                                         << ""
                                         << "cmOK" << Icon::Exclamation << ""
                                         << "Sorry, input don't empty!";
        QTest::newRow("cancel with text, id") << 0 << Id::tbAgama << "cmBaru"
                                              << "x"
                                              << "cmBatal" << Icon::Question << ""
                                              << "Apakah Anda yakin ingin membatalkan?";
        QTest::newRow("cancel with text, en") << 1 << Id::tbAgama << "cmEdit"
                                              << "x"
                                              << "cmBatal" << Icon::Question << ""
                                              << "Are you sure to cancel?";
    }
    void boxTexts()
    {
        QFETCH(int, language);
        QFETCH(Id, table);
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(Icon, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        setLanguage(language);
        const QStringList before = storedTexts(table);
        FormInternalDatabases editor;
        choose(editor, table);
        // Questions are answered No, to show that nothing happens without consent. The warnings
        // about empty input have just OK.
        env->expectBox(icon, title, icon == Icon::Question ? MessageBox::No : MessageBox::Ok, text);
        bool stayedOpen = false;
        QString left;
        if (!button.isEmpty()) {
            inInputDialog([&](FormInputSetInternalDatabases& d) {
                child<QLineEdit>(&d, "textInputSetInternalDatabases")->setText(typed);
                click(&d, qPrintable(button));
                // Visibility and text are noted inside the step, because inInputDialog closes the
                // dialog as soon as the step ends.
                stayedOpen = d.isVisible();
                left = textOf(&d);
            });
        }
        click(&editor, qPrintable(command));
        // No answer left over means that the expected box really came up. Otherwise an editor that
        // ignored the command would pass the comparisons below.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(storedTexts(table), before);
        QCOMPARE(gridEntries(editor, table), before);
        if (!button.isEmpty()) {
            QVERIFY(stayedOpen);
            // For the empty-input rows this means that the box is still empty; in the other rows
            // the typed text has survived the No.
            QCOMPARE(left, typed);
        }
    }

    void inputDialogCaptionsAndPrompts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<Id>("table");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("prompt");
        const struct {
            Id table;
            Mode mode;
            const char *idCaption, *idPrompt, *enCaption, *enPrompt;
        } rows[] = {
            {Id::tbAgama, Mode::Baru, "Agama", "Silahkan Isi Agama :", "New Religion", "Please input your religion :"},
            {Id::tbGolonganDarah, Mode::Baru, "Golongan Darah Baru",
             "Silahkan Isi Golongan Darah Baru :", "New Blood Type", "Please input new blood type :"},
            {Id::tbJenisLisensi, Mode::Baru, "Jenis Lisensi Baru", "Silahkan Isi Jenis Lisensi Baru :", "New License",
             "Please input new License of programs :"},
            {Id::tbKategoriSoftware, Mode::Baru, "Kategori Software Baru",
             "Silahkan Isi Kategori Baru :", "New Software Categories", "Please input new Software Categories :"},
            {Id::tbPertanyaanRahasia, Mode::Baru, "Pertanyaan Rahasia Baru", "Silahkan Isi Pertanyaan Rahasia Baru :",
             "New Security Questions", "Please input new Security Questions :"},
            {Id::tbStatusHubungan, Mode::Baru, "Status Hubungan Baru",
             "Silahkan Isi jenis Status Hubungan Baru :", "New Relationship", "Please input new Relationship :"},
            {Id::tbAgama, Mode::Edit, "Edit Agama", "Edit Agama ini menjadi :", "Edit Religion's Name",
             "Edit this religion's name as :"},
            {Id::tbGolonganDarah, Mode::Edit, "Edit Golongan Darah",
             "Edit golongan darah ini menjadi :", "Edit Blood Type", "Edit This blood type's name as :"},
            {Id::tbJenisLisensi, Mode::Edit, "Edit Jenis Lisensi",
             "Edit Jenis Lisensi ini menjadi :", "Edit Of License", "Edit of this license as:"},
            {Id::tbKategoriSoftware, Mode::Edit, "Edit Kategori Software",
             "Edit Kategori ini menjadi :", "Edit Of Software Categories", "Edit this categories software's name as :"},
            {Id::tbPertanyaanRahasia, Mode::Edit, "Edit Pertanyaan Rahasia", "Edit pertanyaan rahasia ini menjadi:",
             "Edit of Security Questions", "Edit of this security questions's name as : "},
            {Id::tbStatusHubungan, Mode::Edit, "Edit Status Hubungan",
             "Edit nama status hubungan ini menjadi:", "Edit of Relationship", "Edit of relationship's name as : "},
        };
        // Each entry becomes an Indonesian and an English row, named after the table and the mode.
        for (const auto& r : rows) {
            const char* mode = r.mode == Mode::Baru ? "new" : "edit";
            const QString name = LookupTable::of(r.table).name();
            QTest::addRow("%s %s, id", qPrintable(name), mode) << 0 << r.table << r.mode << r.idCaption << r.idPrompt;
            QTest::addRow("%s %s, en", qPrintable(name), mode) << 1 << r.table << r.mode << r.enCaption << r.enPrompt;
        }
    }
    void inputDialogCaptionsAndPrompts()
    {
        QFETCH(int, language);
        QFETCH(Id, table);
        QFETCH(Mode, mode);
        QFETCH(QString, caption);
        QFETCH(QString, prompt);
        setLanguage(language);
        // "cmEdit" does nothing without a current row, and the table of questions starts out
        // empty; one entry lets its Edit rows open the dialog.
        storeEntries(Id::tbPertanyaanRahasia, {"Siapa nama guru pertama Anda?"});
        const QString first = storedTexts(table).value(0);
        FormInternalDatabases editor;
        choose(editor, table);
        bool opened = false;
        inInputDialog([&](FormInputSetInternalDatabases& d) {
            opened = true;
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(child<QLabel>(&d, "Label1")->text(), prompt);
            // A hidden label carries the mode as text, "Baru" or "Edit", in both languages.
            QCOMPARE(child<QLabel>(&d, "LabelPenanda")->text(), QString(mode == Mode::Baru ? "Baru" : "Edit"));
            // isHidden() asks whether the label itself was hidden, whatever the state of the
            // window around it.
            QVERIFY(child<QLabel>(&d, "LabelPenanda")->isHidden());
            QCOMPARE(textOf(&d), mode == Mode::Baru ? QString() : first);
            QCOMPARE(child<QPushButton>(&d, "cmBatal")->text(), QString(language == 0 ? "&Batal" : "&Cancel"));
            QCOMPARE(child<QPushButton>(&d, "cmOK")->text(), QString("&OK"));
            // The window offers no close command, which leaves the two buttons as the visible ways
            // out, and with them the question about unsaved text.
            QVERIFY(!ui::hasCloseCommand(&d));
        });
        click(&editor, mode == Mode::Baru ? "cmBaru" : "cmEdit");
        // The comparisons above run only if the dialog opens, so its absence has to be a failure
        // of its own.
        QVERIFY(opened);
    }

    void dialogStaysOpenForTheNextEntry_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("closeCaption");
        QTest::addColumn<QString>("confirmTitle");
        QTest::newRow("id") << 0 << "Tutup"
                            << "Konfirmasi";
        QTest::newRow("en") << 1 << "Close"
                            << "Confirmation";
    }
    void dialogStaysOpenForTheNextEntry()
    {
        QFETCH(int, language);
        QFETCH(QString, closeCaption);
        QFETCH(QString, confirmTitle);
        setLanguage(language);
        storeEntries(Id::tbGolonganDarah, {"A"});
        FormInternalDatabases editor;
        choose(editor, Id::tbGolonganDarah);
        bool closedWithoutQuestion = false;
        inInputDialog([&](FormInputSetInternalDatabases& d) {
            // Blanks are an entry.
            env->expectBox(Icon::Question, confirmTitle, MessageBox::Yes);
            // Three blanks are stored as they are: the check for empty input doesn't trim, and the
            // expected list at the end holds the entry unchanged.
            typeAndConfirm(&d, "   ");
            QVERIFY(d.isVisible());
            // After the first stored entry the button reads "Tutup" or "Close", since there is
            // nothing left to cancel. The box is empty and the mode still Baru, so the next text
            // is a further new entry.
            QCOMPARE(child<QPushButton>(&d, "cmBatal")->text(), closeCaption);
            QCOMPARE(textOf(&d), QString());
            QCOMPARE(d.mode(), Mode::Baru);
            env->expectBox(Icon::Question, confirmTitle, MessageBox::Yes);
            typeAndConfirm(&d, "B");
            // Cancel with text asks; No keeps the dialog open.
            child<QLineEdit>(&d, "textInputSetInternalDatabases")->setText("C");
            env->expectBox(Icon::Question, {}, MessageBox::No);
            click(&d, "cmBatal");
            QVERIFY(d.isVisible());
            child<QLineEdit>(&d, "textInputSetInternalDatabases")->clear();
            // With an empty box, leaving needs no question. Comparing the number of boxes before
            // and after shows that none was asked, where an unexpected one would raise it.
            const qsizetype asked = env->boxes().size();
            click(&d, "cmBatal");
            closedWithoutQuestion = !d.isVisible() && env->boxes().size() == asked;
        });
        click(&editor, "cmBaru");
        QVERIFY(closedWithoutQuestion);
        // Both confirmed entries follow the old one in the order they were typed; "C", which was
        // not confirmed, is absent.
        const QStringList expected = {"A", "   ", "B"};
        QCOMPARE(storedTexts(Id::tbGolonganDarah), expected);
        QCOMPARE(gridEntries(editor, Id::tbGolonganDarah), expected);
    }

    void cancelWithTextClosesOnYes()
    {
        FormInternalDatabases editor;
        bool closed = false;
        inInputDialog([&](FormInputSetInternalDatabases& d) {
            child<QLineEdit>(&d, "textInputSetInternalDatabases")->setText("Baru");
            env->expectBox(Icon::Question, {}, MessageBox::Yes);
            click(&d, "cmBatal");
            // Noted before the step ends, so that it records what Yes did and not the closing by
            // the guard.
            closed = !d.isVisible();
        });
        const QStringList before = storedTexts(Id::tbAgama);
        click(&editor, "cmBaru");
        QVERIFY(closed);
        QCOMPARE(storedTexts(Id::tbAgama), before);
    }

    void furtherRenamesWorkOnTheFirstRow()
    {
        // Traced: renaming AB to X takes it out and puts X at the end, giving A, B, O, X. The
        // re-read makes A current, so the second OK in the same dialog renames A to Y, giving B,
        // O, X, Y.
        storeEntries(Id::tbGolonganDarah, {"A", "B", "AB", "O"});
        FormInternalDatabases editor;
        choose(editor, Id::tbGolonganDarah);
        QTableView* grid = gridOf(editor);
        grid->setCurrentIndex(grid->model()->index(2, 0)); // AB
        // The two questions are expected in this order, and their texts prove which entry each
        // rename took: first the selected 'AB', then 'A' from the first row.
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes,
                       QString("Apakah Anda yakin ingin merubah nama entry 'AB' menjadi 'X' ?"));
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes,
                       QString("Apakah Anda yakin ingin merubah nama entry 'A' menjadi 'Y' ?"));
        inInputDialog([](FormInputSetInternalDatabases& d) {
            typeAndConfirm(&d, "X");
            QCOMPARE(d.mode(), Mode::Edit);
            typeAndConfirm(&d, "Y");
        });
        click(&editor, "cmEdit");
        const QStringList expected = {"B", "O", "X", "Y"};
        QCOMPARE(storedTexts(Id::tbGolonganDarah), expected);
        QCOMPARE(gridEntries(editor, Id::tbGolonganDarah), expected);
    }

    // Without a current row the commands that need one do nothing: no dialog, no box, no change.
    void commandsWithoutACurrentRowDoNothing_data()
    {
        QTest::addColumn<bool>("afterDelete");
        QTest::addColumn<QString>("command");
        // Two ways to have no current row: a table that was empty when read, and one emptied by
        // the editor itself, where a remembered row could linger.
        for (const char* command : {"cmEdit", "cmHapus"}) {
            QTest::addRow("empty table, %s", command) << false << command;
            QTest::addRow("after deleting the last entry, %s", command) << true << command;
        }
    }
    void commandsWithoutACurrentRowDoNothing()
    {
        QFETCH(bool, afterDelete);
        QFETCH(QString, command);
        if (afterDelete)
            storeEntries(Id::tbPertanyaanRahasia, {"Satu-satunya?"});
        FormInternalDatabases editor;
        choose(editor, Id::tbPertanyaanRahasia);
        if (afterDelete) {
            env->expectBox(Icon::Question, "Hapus?", MessageBox::Yes);
            click(&editor, "cmHapus");
        }
        // Makes sure that the table is empty in both cases before the command is tried; the same
        // check after it shows that nothing was added.
        QCOMPARE(storedTexts(Id::tbPertanyaanRahasia), QStringList());
        QVERIFY(!opensAModal([&] { click(&editor, qPrintable(command)); }));
        QCOMPARE(storedTexts(Id::tbPertanyaanRahasia), QStringList());
        QCOMPARE(gridOf(editor)->model()->rowCount(), 0);
    }

    // A write the database refuses is told; nothing is lost, and the dialog keeps the text.
    void refusedWritesLoseNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("obstacle");
        // In SQLite, RAISE(ABORT) undoes the statement that fired the trigger, but not earlier
        // ones of the same transaction. A rename that removes the old entry before adding the new
        // one must therefore restore it on its own.
        const QString noInserts = "CREATE TRIGGER noInserts BEFORE INSERT ON tbStatusHubungan "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END";
        QTest::newRow("new entry refused") << "cmBaru" << noInserts;
        QTest::newRow("rename whose append is refused") << "cmEdit" << noInserts;
        // The entry disappears after the editor has read it. The rename must then be refused as a
        // whole: adding "Cerai" would create an entry that replaces nothing.
        QTest::newRow("rename of an entry deleted meanwhile") << "cmEdit"
                                                              << "DELETE FROM tbStatusHubungan "
                                                                 "WHERE Entry_Text = 'Lajang'";
    }
    void refusedWritesLoseNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, obstacle);
        storeEntries(Id::tbStatusHubungan, {"Lajang", "Menikah"});
        FormInternalDatabases editor;
        choose(editor, Id::tbStatusHubungan);
        // The user agrees first, and the error follows from the write, so the boxes are expected
        // in this order.
        env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
        env->expectBox(Icon::Critical, "Error");
        bool stayedOpen = false;
        QString left, cancelCaption;
        inInputDialog([&](FormInputSetInternalDatabases& d) {
            // The obstacle is put in place while the dialog is open, after the editor has read the
            // table. Placed earlier, the deletion would simply make "Menikah" the current row.
            execOnLogin(obstacle);
            typeAndConfirm(&d, "Cerai");
            stayedOpen = d.isVisible();
            left = textOf(&d);
            // The caption changes to "Tutup" once an entry has been stored, so "&Batal" shows that
            // the dialog counts the refused write as no success.
            cancelCaption = child<QPushButton>(&d, "cmBatal")->text();
        });
        click(&editor, qPrintable(command));
        QVERIFY(stayedOpen);
        QCOMPARE(left, QString("Cerai"));
        QCOMPARE(cancelCaption, QString("&Batal"));
        const QStringList stored = storedTexts(Id::tbStatusHubungan);
        QVERIFY(!stored.contains("Cerai"));
        QVERIFY(stored.contains("Menikah"));
        // With the DELETE obstacle "Lajang" is gone through the obstacle itself, so the full list
        // can be demanded only for the trigger rows.
        if (!obstacle.startsWith("DELETE"))
            QCOMPARE(stored, QStringList({"Lajang", "Menikah"}));
        // The grid has to agree with the database after a refusal too; in the last data row this
        // means that the vanished "Lajang" is no longer shown.
        QCOMPARE(gridEntries(editor, Id::tbStatusHubungan), stored);
    }

    void editorOverAnUnreadableLoginDatabaseChangesNothing()
    {
        QFile file(db::loginDatabasePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' don't begin with the SQLite header, so the file exists and opens but
        // can't be read as a database.
        file.write(QByteArray(4096, 'x'));
        file.close();
        env->expectBox(Icon::Critical, "Error");
        FormInternalDatabases editor;
        // Checked right after construction: the error belongs to the opening of the editor, before
        // any command is given.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(gridOf(editor)->model()->rowCount(), 0);
        choose(editor, Id::tbGolonganDarah);
        // Each command must return quietly, without a dialog. The command's name is the failure
        // message, so the log tells which one opened something.
        for (const char* command : {"cmBaru", "cmEdit", "cmHapus", "cmPropertis"})
            QVERIFY2(!opensAModal([&] { click(&editor, command); }), command);
        // The one box is that from opening; neither the change of table nor the four commands
        // added another.
        QCOMPARE(env->boxes().size(), 1);
        // The unchanged size shows that the file was not replaced by a new database or extended.
        QCOMPARE(file.size(), qint64(4096));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests, apart from
// init(), cleanup() and the _data slots, which it calls around them.
QTEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
