// Where a person reaches auto-type: Quick Find's Ctrl+Shift+V, the manage window's record menu,
// the editors' button (each off with its reason where nothing can be typed), the global shortcut's
// row in the security settings, and the shortcut's road from a window's title (none, one asked the
// first time, several through the chooser).
#include "support/Editors.h"
#include "support/FakeTypist.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "autotype/FormPilihKetikOtomatis.h"
#include "autotype/TypeRecord.h"
#include "autotype/WindowRows.h"
#include "common/FormKeamanan.h"
#include "core/AutoTypeEntry.h"
#include "core/AutoTypeSettings.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "db/RecordPast.h"
#include "editors/base/RecordEditor.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"
#include "platform/SettingsStore.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/SessionIndex.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTest>

using autotype::Step;
using core::DataCategory;
using platform::MessageBox;
using Icon = platform::MessageBox::Icon;

namespace {

// Far above the window ids the offscreen desktop gives ktn's own windows.
constexpr quint64 kOutside = 0x7f000042;

// Hands every run the test's one FakeTypist, or none with the reason.
class Forwarding : public autotype::Typist {
public:
    // Holds a reference, not a copy. The code under test owns and destroys each wrapper, while the
    // steps it recorded stay in the test's typist and can be read afterwards. The referenced
    // typist must outlive every wrapper.
    explicit Forwarding(testsupport::FakeTypist& to) : to_(to) {}
    QString name() const override { return to_.name(); }
    std::optional<QString> untypable(const QString& text) override { return to_.untypable(text); }
    autotype::Typed type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error) override
    {
        return to_.type(steps, stop, error);
    }
    std::optional<quint64> focusedWindow() override { return to_.focusedWindow(); }
    QString focusedTitle() override { return to_.focusedTitle(); }

private:
    testsupport::FakeTypist& to_;
};

// Keeps the text steps in order and drops every other kind, so a test compares what was written
// without fixing which steps lie between. A run that writes a name and then a password gives
// {"siti.rahayu", "sandi-toko"}.
QStringList typedTexts(const QList<Step>& steps)
{
    QStringList texts;
    for (const Step& step : steps)
        if (step.kind == Step::Kind::Text)
            texts << step.text;
    return texts;
}

// Turns a row number into the id the settings remember. The result is unwrapped without a check,
// so the row must already exist and the user's connection must be open.
db::RecordId idOf(const char* table, qint64 rowid)
{
    return db::recordFacts(core::UserConnection(), QLatin1String(table), rowid).value().id;
}

// Serves both as the reason the typist maker reports and as the tip the rows expect, so a test
// passes when the reason reaches the person unchanged.
constexpr char kNoDesktop[] = "Desktop ini tidak dikenal.";

} // namespace

// Every test row runs between init() and cleanup(), with a new environment and an emptied typist.
// A test logs in, writes the records, sets desktopTypes or the typist's title, drives one form or
// the shortcut, and then reads typist.typed. Nothing reaches a real window, because the maker
// installed in init() hands out wrappers around that typist.
class TestAutoTypeEntries : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Filled by the manage window test, which needs a main window. The other tests log in through
    // env or need no login.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    // The maker's lambda reaches this through the captured this pointer, so it is a member and not
    // a local of one test.
    testsupport::FakeTypist typist;
    // Read each time a typist is asked for, not when the maker is installed, so a test can change
    // it after init() as long as it does so before the form looks.
    bool desktopTypes = true;

    // Needs a logged-in user. The order matters: in a new table Tokopedia becomes row 1 and
    // Bukalapak row 2, and the tests ask for those numbers. Two records in different categories
    // carry the name Tokopedia, which gives the search and the chooser several matches; Bukalapak
    // matches alone; the birthday has no password.
    void writeRecords()
    {
        testsupport::writeRows(core::UserConnection(), "tbJejaringSosial",
                               {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                               {{"Tokopedia", "siti.rahayu", "sandi-toko", "https://www.tokopedia.com"},
                                {"Bukalapak", "budi", "sandi-buka", "bukalapak.com"}});
        testsupport::writeRows(core::UserConnection(), "tbForumInternet",
                               {"Nama_Forum", "Nama_Pengguna", "Password", "URL"},
                               {{"Forum Tokopedia", "siti.forum", "sandi-forum", "tokopedia.com/forum"}});
        testsupport::writeRows(core::UserConnection(), "tbUlangTahun", {"Nama", "TTL"}, {{"Siti", "Bandung"}});
    }

private slots:
    void init()
    {
        // Comes first, so that the rows and the maker installed below belong to this test's
        // environment.
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::installEditorRows();
        autotype::installWindowRows();
        // Clears the steps, title and focus left by the previous row. The focus is set after this,
        // since the assignment would wipe it.
        typist = {};
        typist.focus = {kOutside};
        desktopTypes = true;
        // The maker's contract: return a typist, or return null and write the reason into why. The
        // reason is what the disabled menu item, the disabled button and the Quick Find status
        // line show.
        autotype::setTypistMaker([this](QString* why) -> std::unique_ptr<autotype::Typist> {
            if (!desktopTypes) {
                *why = QString::fromUtf8(kNoDesktop);
                return nullptr;
            }
            return std::make_unique<Forwarding>(typist);
        });
    }
    void cleanup()
    {
        // The main window goes before the environment it was opened in.
        loggedIn.reset();
        env.reset();
    }

    // Ctrl+Shift+V on a result types it; where nothing can be typed the status line says why.
    void quickFindTypesTheSelectedResult_data()
    {
        QTest::addColumn<bool>("types");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("status");
        // The count is 2 because "tokopedia" finds both the web account and the forum, yet only
        // the selected result, the web account, is typed.
        QTest::newRow("typed") << true << QStringList{"siti.rahayu", "sandi-toko"} << "2 ditemukan";
        QTest::newRow("a desktop without a back end")
            << false << QStringList{} << "Ketik otomatis tidak tersedia: Desktop ini tidak dikenal.";
    }
    void quickFindTypesTheSelectedResult()
    {
        QFETCH(bool, types);
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRecords();
        // Started after the records are written, and waited for, so that the search below runs on
        // an index that is ready.
        quickfind::SessionIndex::instance().start();
        QTRY_VERIFY(quickfind::SessionIndex::instance().isReady());
        // Set before the window is built. The box's description is checked in both rows, so it
        // names the shortcut even where nothing can be typed.
        desktopTypes = types;
        auto* w = new quickfind::FormCariCepat(nullptr);
        w->show();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QVERIFY(box->accessibleDescription().endsWith(
            "Ctrl+Shift+V mengetik nama pengguna dan password ke jendela sebelumnya."));
        QTest::keyClicks(box, "tokopedia");
        QTRY_VERIFY(!w->results().hits.empty());
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // Typing may finish after the key event returns, so this waits for both texts. The
        // refusing row has nothing to wait for.
        if (types)
            QTRY_COMPARE(typedTexts(typist.typed).size(), 2);
        QTEST(typedTexts(typist.typed), "typed");
        // A missing label counts as an empty string, so the row fails on the comparison instead of
        // crashing on a null pointer.
        QTEST(w->findChild<QLabel*>("LabelStatus") ? w->findChild<QLabel*>("LabelStatus")->text() : QString(),
              "status");
        delete w;
    }

    // The manage window's record menu holds "Ketik Otomatis", on for a record with a secret on a
    // desktop that types, off with the reason as its tip otherwise.
    void manageMenuItem_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("types");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a web account") << int(DataCategory::JejaringSosial) << true << true << "";
        QTest::newRow("no back end") << int(DataCategory::JejaringSosial) << false << false << kNoDesktop;
        QTest::newRow("a birthday keeps no secret") << int(DataCategory::UlangTahun) << true << false
                                                    << "Catatan kategori ini tidak menyimpan password untuk diketik.";
    }
    void manageMenuItem()
    {
        QFETCH(int, category);
        QFETCH(bool, types);
        main_window::FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        writeRecords();
        main->loadCategory(DataCategory(category));
        desktopTypes = types;
        manage::FormManage w(main);
        w.show();
        auto* menu = w.findChild<QMenu*>("menuTersembunyi");
        // Stands in for opening the menu, without a popup that would block the test. The item's
        // state is read after this signal, with desktopTypes already set.
        emit menu->aboutToShow();
        auto* item = menu->findChild<QAction*>("menuKetikOtomatis");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Ketik Otomatis"));
        QTEST(item->isEnabled(), "enabled");
        QTEST(item->statusTip(), "tip");
        // QAction gives its own text as the tool tip when none is set, so an enabled item would
        // return "Ketik Otomatis" here and not the empty tip of its row.
        if (!item->isEnabled())
            QTEST(item->toolTip(), "tip");
        if (item->isEnabled()) {
            // Bukalapak was written second but sorts before Tokopedia, so typing "budi" shows that
            // the record comes from the window's order and not from the row number.
            item->trigger();
            QCOMPARE(typedTexts(typist.typed), (QStringList{"budi", "sandi-buka"})); // the first by name
        }
        w.hide();
    }

    // The editor's button: on for a stored record, off with the reason for a new one or where
    // nothing can be typed; none in a category without a secret.
    void editorButton_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("types");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        const int web = int(DataCategory::JejaringSosial);
        QTest::newRow("a stored record") << web << true << true << true << true << "";
        QTest::newRow("a new record") << web << false << true << true << false
                                      << "Simpan data ini dulu: yang diketik adalah data yang tersimpan.";
        QTest::newRow("no back end") << web << true << false << true << false << kNoDesktop;
        // The last two values are placeholders: with no button present the test returns before it
        // reads them.
        QTest::newRow("a birthday") << int(DataCategory::UlangTahun) << true << true << false << false << "";
    }
    void editorButton()
    {
        QFETCH(int, category);
        QFETCH(bool, stored);
        QFETCH(bool, types);
        QFETCH(bool, present);
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRecords();
        desktopTypes = types;
        // Both branches must yield the same raw pointer type, hence release(); the unique_ptr then
        // owns the editor either way. The stored editor opens row 1, Tokopedia, which is why the
        // click below types "siti.rahayu".
        std::unique_ptr<editors::RecordEditor> editor(stored
                                                          ? testsupport::editorOn(DataCategory(category), 1).release()
                                                          : testsupport::makeEditor(DataCategory(category), nullptr));
        auto* button = editor->findChild<ui::ThemedButton*>("cmKetikOtomatis");
        QCOMPARE(button != nullptr, present);
        if (!button)
            return;
        QCOMPARE(button->text(), QString("Ketik Otomatis"));
        QTEST(button->isEnabled(), "enabled");
        QTEST(button->toolTip(), "tip");
        if (button->isEnabled()) {
            editor->show();
            button->click();
            QCOMPARE(typedTexts(typist.typed), (QStringList{"siti.rahayu", "sandi-toko"}));
        }
    }

    // The security settings' row: the key as stored, saved with OK and taken again; on a desktop
    // without a global shortcut the row says so and takes no key.
    void settingsRow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("noShortcut");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("keyName");
        // An empty noShortcut means the desktop does offer a global shortcut; any other text is
        // the reason it does not, and the expected note ends with that text.
        QTest::newRow("X11") << 0 << ""
                             << "Ketik Otomatis"
                             << ""
                             << "Pintasan global (kosong: tidak ada)";
        QTest::newRow("Wayland") << 0 << "Wayland tidak memberinya."
                                 << "Ketik Otomatis"
                                 << "Tidak ada pintasan global di desktop ini: Wayland tidak memberinya."
                                 << "Pintasan global (kosong: tidak ada)";
        QTest::newRow("Wayland, English") << 1 << "Wayland gives none."
                                          << "Auto-Type"
                                          << "There is no global shortcut on this desktop: Wayland gives none."
                                          << "Global shortcut (empty: none)";
    }
    void settingsRow()
    {
        QFETCH(int, language);
        QFETCH(QString, noShortcut);
        // Set before the form is built, so that its texts come out in the row's language.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        // Works on a copy of the current entry, replaces two of its functions and puts it back, so
        // the rest of the entry stays as it was.
        core::AutoTypeEntry entry = core::autoTypeEntry();
        QList<QKeySequence> taken;
        entry.noGlobalShortcut = [noShortcut] { return noShortcut; };
        entry.shortcutChanged = [&taken](const QKeySequence& key) { taken << key; };
        core::setAutoTypeEntry(entry);

        common::FormKeamanan w;
        auto* key = w.findChild<QKeySequenceEdit*>("textPintasanKetikOtomatis");
        QVERIFY(key);
        // Nothing has been stored in this environment, so this is the default key. It is shown in
        // the rows without a global shortcut too, where the field is merely disabled.
        QCOMPARE(key->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
        QTEST(w.findChild<QGroupBox*>("FrameKetikOtomatis")->title(), "frame");
        QTEST(key->accessibleName(), "keyName");
        auto* note = w.findChild<QLabel*>("LabelCatatanKetikOtomatis");
        QTEST(note->text(), "note");
        // The form is never shown, so isVisible() would be false in every row; isVisibleTo() tells
        // whether the note would appear along with the form.
        QCOMPARE(note->isVisibleTo(&w), !noShortcut.isEmpty());
        QCOMPARE(key->isEnabled(), noShortcut.isEmpty());
        if (!key->isEnabled())
            return;
        key->setKeySequence(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
        w.cmOK_Click();
        // Reads the settings file through a separate QSettings, which proves that OK wrote the key
        // to disk and did not just keep it in memory.
        QCOMPARE(QSettings(platform::SettingsStore::filePath(), QSettings::IniFormat)
                     .value("KetikOtomatis/textPintasanKetikOtomatis")
                     .toString(),
                 QString("Ctrl+Alt+K"));
        // Exactly one entry: building the form and editing the field must not report a key, only
        // OK does, and with the new value.
        QCOMPARE(taken, (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K)}));
    }

    // The chooser lists each record with its category and address, in both languages, and gives
    // the one picked; Cancel gives none.
    void chooser_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        QTest::newRow("Indonesian") << 0 << "Ketik Otomatis"
                                    << "Jendela: Tokopedia - Chromium";
        QTest::newRow("English") << 1 << "Auto-Type"
                                 << "Window: Tokopedia - Chromium";
    }
    void chooser()
    {
        QFETCH(int, language);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        // Random ids are enough, since the chooser works from the list it is given and needs no
        // login or stored record.
        const db::RecordId first = db::RecordId::random();
        const db::RecordId second = db::RecordId::random();
        autotype::FormPilihKetikOtomatis w("Tokopedia - Chromium",
                                           {{first, "Tokopedia", "tokopedia.com", "Jejaring Sosial"},
                                            {second, "Forum Tokopedia", "", "Forum Internet"}});
        QTEST(w.windowTitle(), "caption");
        QTEST(w.findChild<QLabel*>("LabelJendela")->text(), "window");
        auto* list = w.findChild<QListWidget*>("listCatatan");
        QCOMPARE(list->item(0)->text(), QString("Tokopedia \u2014 Jejaring Sosial (tokopedia.com)"));
        // Without an address the parentheses are left out as well.
        QCOMPARE(list->item(1)->text(), QString("Forum Tokopedia \u2014 Forum Internet"));
        QCOMPARE(list->accessibleName(), language ? QString("Matching records") : QString("Catatan yang cocok"));
        list->setCurrentRow(1);
        w.findChild<ui::ThemedButton*>("cmKetik")->click();
        QCOMPARE(w.chosen(), std::optional<db::RecordId>(second));
        // Pressed after a choice was made, so this also shows that Cancel takes back the earlier
        // pick.
        w.findChild<ui::ThemedButton*>("cmBatal")->click();
        QCOMPARE(w.chosen(), std::nullopt);
    }

    // The shortcut's road from the focused window's title.
    void shortcutFromTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("one record, asked the first time")
            << "Bukalapak - Chromium" << QStringList{"budi", "sandi-buka"};
        QTest::newRow("several, through the chooser")
            << "Tokopedia - Chromium" << QStringList{"siti.forum", "sandi-forum"};
    }
    void shortcutFromTitle()
    {
        QFETCH(QString, title);
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRecords();
        typist.title = title;
        const bool several = title.startsWith("Tokopedia");
        // The answer must be arranged before the shortcut runs, because the dialog blocks inside
        // that call. Row 1 of the list is the forum record, so "siti.forum" is expected and not
        // the web account's name.
        if (several)
            testsupport::runOnNextModal([](QWidget* modal) {
                QCOMPARE(modal->objectName(), QString("FormPilihKetikOtomatis"));
                modal->findChild<QListWidget*>("listCatatan")->setCurrentRow(1);
                modal->findChild<ui::ThemedButton*>("cmKetik")->click();
            });
        else
            env->expectBox(Icon::Question, "Ketik Otomatis", MessageBox::Yes,
                           "Ketik nama pengguna dan password Bukalapak ke jendela \"Bukalapak - Chromium\"?\n\n"
                           "Pertanyaan ini muncul sekali untuk setiap catatan.");
        autotype::typeForFocusedWindow(nullptr);
        QTEST(typedTexts(typist.typed), "typed");
        if (several)
            return;
        // Asked once: the second time it types at once.
        QCOMPARE(core::loadAutoTypeSettings().confirmed, (QList<db::RecordId>{idOf("tbJejaringSosial", 2)}));
        // Emptied so that the comparison below sees the second run alone. No question box is
        // expected this time, because the record's id is now among the confirmed ones.
        typist.typed.clear();
        autotype::typeForFocusedWindow(nullptr);
        QTEST(typedTexts(typist.typed), "typed");
    }

    // A record not allowed types nothing and is not remembered; a title that names no record is
    // said so.
    void shortcutRefused()
    {
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRecords();
        typist.title = "Bukalapak - Chromium";
        env->expectBox(Icon::Question, "Ketik Otomatis", MessageBox::No);
        autotype::typeForFocusedWindow(nullptr);
        QVERIFY(typist.typed.isEmpty());
        // A refusal leaves the list empty, so saying No does not count as having been asked.
        QVERIFY(core::loadAutoTypeSettings().confirmed.isEmpty());

        // This title contains neither the name nor the address of a written record, so the search
        // comes up empty and the box quotes the title back.
        typist.title = "Terminal";
        env->expectBox(Icon::Exclamation, "Ketik Otomatis", MessageBox::Ok,
                       "Tidak ada catatan yang cocok dengan jendela \"Terminal\".");
        autotype::typeForFocusedWindow(nullptr);
        QVERIFY(typist.typed.isEmpty());
    }
};

// The test class is declared with Q_OBJECT in a .cpp file, so its moc file has to be included
// after it.
QTEST_MAIN(TestAutoTypeEntries)
#include "tst_autotypeentries.moc"
