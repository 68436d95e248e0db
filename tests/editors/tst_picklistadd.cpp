// The pick-list add dialog on its own: what a table row makes of it (texts, question, cancel,
// Close command, entry font and limit), the append to the login database, and the two kinds of
// failure, told apart by the error's number; the identity editor's three real dialogs' texts;
// and the five dialogs of the identity and software editors when their list cannot be read
// again after the append.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "editors/base/PickListAddDialog.h"
#include "editors/personal/Form_IDENTITAS_PRIBADI.h"
#include "support/Editors.h"
#include "support/PickLists.h"
#include "support/ReadOnlyDatabase.h"
#include "support/ReadsFailAfterWrite.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using editors::PickListAddDefinition;
using editors::PickListAddDialog;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

namespace {

// Two shapes of dialog: one that asks and has a cancel button, one that appends at once and
// keeps its Close command; a third quotes the typed text in its question.
const PickListAddDefinition kAsking{
    .windowName = "FormAsking",
    .table = core::LookupTable::Id::tbAgama,
    .box = "textAgama",
    .title = {"Judul", "Title"},
    .prompt = {"Tambahkan : ", "Add : "},
    .cancelCaption = {"&Batal", "&Cancel"},
    .emptyMessage = {"Kosong.", "Empty."},
    .emptyFocusesBox = true,
    .question = PickListAddDefinition::Question{{"", ""}, {"Yakin?", "Sure?"}},
};
// It leaves out cancelCaption, question and emptyFocusesBox, so the tests expect no cmBatal
// button, no box between OK and the append, and a focus that stays where it was after the empty
// message.
const PickListAddDefinition kAtOnce{
    .windowName = "FormAtOnce",
    .table = core::LookupTable::Id::tbGolonganDarah,
    .box = "textGolonganDarah",
    .title = {"Tambah", "Add"},
    .prompt = {"Tambah", "Add"},
    .emptyMessage = {"Tidak boleh kosong!", "Not empty!"},
    .keepsClose = true,
    .reopensLoginAtLoad = true,
    .boxFontFamily = "Segoe UI",
    .widthTwips = 3720,
};
// Neither this shape nor kAsking names a box font, yet kAsking is expected to show Arial and this
// one the program font: takesProgramFamily makes the difference. The question is the second text
// pair, the typed text and the third pair, so Game gives "Add 'Game' as category?". The marker
// ends up in a hidden label.
const PickListAddDefinition kQuoting{
    .windowName = "FormQuoting",
    .table = core::LookupTable::Id::tbKategoriSoftware,
    .box = "textTambah",
    .title = {"Tambah Kategori", "Add Category"},
    .prompt = {"Kategori Baru", "New Category"},
    .separator = ":",
    .cancelCaption = {"&Batal", "&Cancel"},
    .emptyMessage = {"Isi!", "Write!"},
    .emptyFocusesBox = true,
    .question = PickListAddDefinition::Question{{"Konfirmasi?", "Confirmation?"},
                                                {"Tambahkan '", "Add '"},
                                                {"' sebagai kategori?", "' as category?"}},
    .takesProgramFamily = true,
    .marker = "1",
};

// A list whose keys the database fills, appended to at once.
const PickListAddDefinition kNumbered{
    .windowName = "FormNumbered",
    .table = core::LookupTable::Id::tbAgama,
    .box = "textAgama",
    .title = {"Tambah", "Add"},
    .prompt = {"Tambah", "Add"},
    .emptyMessage = {"Tidak boleh kosong!", "Not empty!"},
};

// The made-up shapes by name, and the identity editor's three real dialogs.
const PickListAddDefinition& definitionNamed(const QString& name)
{
    // Test data rows carry a dialog by name because a definition is not a column type; the
    // reference returned here stays valid for the whole test.
    if (name == "religion")
        return editors::religionAddDialog();
    if (name == "blood type")
        return editors::bloodTypeAddDialog();
    if (name == "relationship")
        return editors::relationshipAddDialog();
    // Whatever name is left gives kAtOnce, so "at once" has no comparison of its own. A new shape
    // needs its own test ahead of this fallback.
    return name == "asking" ? kAsking : name == "quoting" ? kQuoting : kAtOnce;
}

// 0 gives the Indonesian texts and 1 the English ones. The setting lives in a shared instance, so
// it has to be set before the dialog is opened, and init() puts it back to 0 for the next test.
void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// Tests take this list before and after an action and compare the two, so a new entry is expected
// at the end and a duplicate counts as an entry of its own.
QStringList entries(core::LookupTable::Id table)
{
    return testsupport::pickListEntries(table);
}

// Inserts into `table` refused on the login connection and on every connection opened from now on.
std::unique_ptr<testsupport::TemporaryTrigger> refuseInserts(const QString& table)
{
    // RAISE(ABORT) makes SQLite undo the insert and report a constraint error, the kind of failure
    // the dialog words as an entry that already exists.
    auto refuse = std::make_unique<testsupport::TemporaryTrigger>(
        QStringLiteral("BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END").arg(table));
    // This connection is already open and needs the trigger by hand. Later ones matter too,
    // because kAtOnce has reopensLoginAtLoad set and the dialog may replace the connection while
    // it loads.
    refuse->on(core::LoginConnection());
    return refuse;
}

} // namespace

// Each test row gets its own environment and login database from init() and loses them in
// cleanup(). A test usually queues the boxes it expects in env, opens a dialog, types and clicks
// OK, then compares the stored list with the one it read beforehand. The queue has to be filled
// before the click, since a modal box blocks inside it.
class TestPickListAdd : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // A member, so it outlives the dialogs that open() makes. QTEST_MAIN creates the QApplication
    // before this object, which a widget member depends on.
    QWidget owner;

    // Shows the dialog as a person meets it: active, nothing focused yet.
    std::unique_ptr<PickListAddDialog> open(const PickListAddDefinition& def, QStringList* appended = nullptr)
    {
        // The callback keeps the caller's pointer, so the list passed as `appended` must be
        // declared before the dialog and outlive it. With null the callback does nothing.
        auto dialog = std::make_unique<PickListAddDialog>(def, &owner, [appended](const QString& entry) {
            if (appended)
                *appended << entry;
        });
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Focus is checked by some tests and is only dependable in an active window. A window that
        // does not become active in time gives null, which is why callers verify the result before
        // using it.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog;
    }
    // Replaces the whole text without key events; the box's length limit still applies.
    void type(PickListAddDialog& dialog, const QString& text) { dialog.entryBox()->setText(text); }
    // click() runs its handlers before it returns, so the boxes have been answered and the append
    // has succeeded or failed by the next line.
    void ok(PickListAddDialog& dialog) { dialog.findChild<QPushButton*>("cmOK")->click(); }

private slots:
    void init()
    {
        // The order counts: the environment first, then the database file, then its connection. If
        // the install fails, QVERIFY leaves init() and Qt Test does not run the test. Language 0
        // lets tests that set none expect Indonesian texts.
        env = std::make_unique<testsupport::TestEnvironment>();
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        core::OpenLoginDatabase();
        setLanguage(0);
    }
    // Runs after the test function has returned, so its local dialogs and triggers are gone before
    // the environment is.
    void cleanup() { env.reset(); }

    void theTableGivesTheTextsAndTheFrame_data()
    {
        // QTEST in the test function finds its expected value by column name, so a column renamed
        // here must be renamed there as well.
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("okCaption");
        QTest::addColumn<QString>("cancelCaption"); // empty: no cancel button
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("boxFamily");
        QTest::newRow("asking id") << "asking" << 0 << "Judul"
                                   << "Tambahkan : "
                                   << "&OK/Simpan"
                                   << "&Batal" << false << "Arial";
        QTest::newRow("asking en") << "asking" << 1 << "Title"
                                   << "Add : "
                                   << "&OK/Save"
                                   << "&Cancel" << false << "Arial";
        QTest::newRow("at once en") << "at once" << 1 << "Add"
                                    << "Add"
                                    << "&OK/Save"
                                    << "" << true << "Segoe UI";
        // The family is asked for at run time because the program font is not a fixed name, unlike
        // the Arial and Segoe UI of the other rows.
        QTest::newRow("quoting id") << "quoting" << 0 << "Tambah Kategori"
                                    << "Kategori Baru"
                                    << "&OK/Simpan"
                                    << "&Batal" << false << ui::programFont().family();
        // From here on the rows pin the texts of the real dialogs: religion has a cancel button
        // and no Close command, blood type and relationship the reverse.
        QTest::newRow("religion id") << "religion" << 0 << "Tambahkan Agama Lain"
                                     << "Tambahkan Agama Lain : "
                                     << "&OK/Simpan"
                                     << "&Batal" << false << "Arial";
        QTest::newRow("religion en") << "religion" << 1 << "Add Other Religion"
                                     << "Add Other Religion : "
                                     << "&OK/Save"
                                     << "&Cancel" << false << "Arial";
        QTest::newRow("blood type id") << "blood type" << 0 << "Tambah Golongan Darah"
                                       << "Tambah Golongan Darah"
                                       << "&OK/Simpan"
                                       << "" << true << "Segoe UI";
        QTest::newRow("blood type en") << "blood type" << 1 << "Add New Blood Type"
                                       << "Add New Blood Type"
                                       << "&OK/Save"
                                       << "" << true << "Segoe UI";
        QTest::newRow("relationship id") << "relationship" << 0 << "Tambah Status Hubungan"
                                         << "Tambah Status Hubungan"
                                         << "&OK/Simpan"
                                         << "" << true << "Segoe UI";
        QTest::newRow("relationship en") << "relationship" << 1 << "Add New Relationship"
                                         << "Add New Relationship"
                                         << "&OK/Save"
                                         << "" << true << "Segoe UI";
    }
    void theTableGivesTheTextsAndTheFrame()
    {
        QFETCH(QString, which);
        QFETCH(int, language);
        setLanguage(language);
        auto dialog = open(definitionNamed(which));
        QVERIFY(dialog);
        QTEST(dialog->windowTitle(), "title");
        QTEST(dialog->findChild<QLabel*>("Label1")->text(), "prompt");
        QTEST(dialog->findChild<QPushButton*>("cmOK")->text(), "okCaption");
        // findChild gives null when the button was not made. That is turned into an empty text, so
        // one comparison covers both the caption and the absence of the button.
        auto* cancel = dialog->findChild<QPushButton*>("cmBatal");
        QTEST(cancel ? cancel->text() : QString(), "cancelCaption");
        QTEST(ui::hasCloseCommand(dialog.get()), "closes");
        QCOMPARE(dialog->entryBox()->text(), "");
        QTEST(dialog->entryBox()->font().family(), "boxFamily");
        QCOMPARE(dialog->entryBox()->font().pointSizeF(), 9.0);
        QCOMPARE(dialog->findChild<QLabel*>("Label1")->font().family(), ui::programFont().family());
        // A text over the limit is cut, not refused: of 300 characters the first 254 remain.
        dialog->entryBox()->setText(QString(300, 'x'));
        QCOMPARE(dialog->entryBox()->text(), QString(254, 'x'));
    }

    // OK appends the text as typed and hands it to the opener, after the question where there is
    // one; an empty box or a No appends nothing and leaves the dialog open with its text.
    void okAppendsATypedAndConfirmedEntry_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        // Kept as a plain int so that -1 can stand for no box at all; the test casts it back to
        // Icon only when it is 0 or more.
        QTest::addColumn<int>("icon"); // the box OK shows; -1: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("appends");
        QTest::addColumn<bool>("focusInBox"); // after a refusal
        const int question = int(Icon::Question);
        const int exclamation = int(Icon::Exclamation);
        const int yes = MessageBox::Yes;
        const int no = MessageBox::No;
        const int ok = MessageBox::Ok;
        QTest::newRow("asking") << "asking" << 0 << "Kejawen" << question << ""
                                << "Yakin?" << yes << true << false;
        // Two spaces are not an empty entry: the question is asked and both spaces are stored
        // untrimmed.
        QTest::newRow("blanks") << "asking" << 1 << "  " << question << ""
                                << "Sure?" << yes << true << false;
        // No box is shown here, so the answer column is only a filler.
        QTest::newRow("at once") << "at once" << 0 << "AB-" << -1 << ""
                                 << "" << ok << true << false;
        // Apostrophes in the typed text must pass unchanged through both the question and the
        // insert. "Add '", the text and "' as category?" join to "Add 'It's 'new'' as category?".
        QTest::newRow("quoted") << "quoting" << 1 << "It's 'new'" << question << "Confirmation?"
                                << "Add 'It's 'new'' as category?" << yes << true << false;
        QTest::newRow("empty, focus back id") << "asking" << 0 << "" << exclamation << ""
                                              << "Kosong." << ok << false << true;
        QTest::newRow("empty, focus back en") << "asking" << 1 << "" << exclamation << ""
                                              << "Empty." << ok << false << true;
        // kAtOnce does not set emptyFocusesBox, so after the message the focus is still on the OK
        // button, where the test put it.
        QTest::newRow("empty, focus stays") << "at once" << 0 << "" << exclamation << ""
                                            << "Tidak boleh kosong!" << ok << false << false;
        QTest::newRow("No") << "asking" << 0 << "Kejawen" << question << ""
                            << "Yakin?" << no << false << false;
        QTest::newRow("No, quoted") << "quoting" << 0 << "Game" << question << "Konfirmasi?"
                                    << "Tambahkan 'Game' sebagai kategori?" << no << false << false;
    }
    void okAppendsATypedAndConfirmedEntry()
    {
        QFETCH(QString, which);
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, answer);
        QFETCH(bool, appends);
        QFETCH(bool, focusInBox);
        setLanguage(language);
        const PickListAddDefinition& def = definitionNamed(which);
        const QStringList before = entries(def.table);
        QStringList appended;
        auto dialog = open(def, &appended);
        QVERIFY(dialog);
        type(*dialog, text);
        // Queued ahead of the click, because the box opens and waits for its answer while ok() is
        // still running.
        if (icon >= 0)
            env->expectBox(Icon(icon), title, MessageBox::Answer(answer), message);
        // click() does not move the focus the way a mouse press can. Starting from the button
        // makes the later check meaningful: focus found in the entry box can only have been put
        // there by the dialog.
        dialog->findChild<QPushButton*>("cmOK")->setFocus();
        ok(*dialog);
        // An answer left over would mean that the expected box never appeared.
        QCOMPARE(env->pendingAnswers(), 0);
        if (appends) {
            QCOMPARE(appended, QStringList{text});
            QCOMPARE(entries(def.table), before + QStringList{text});
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        } else {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->entryBox()->text(), text);
            // Compared with the column instead of simply verified, so the same line proves that
            // the focus moved in some rows and stayed away in others.
            QCOMPARE(dialog->focusWidget() == dialog->entryBox(), focusInBox);
            QVERIFY(appended.isEmpty());
            QCOMPARE(entries(def.table), before);
        }
    }

    // The append has no check for duplicates: two passes with AB+ leave two AB+ rows. A successful
    // OK closes the dialog, so each pass opens a new one.
    void anEntryTypedTwiceIsStoredTwice()
    {
        const QStringList before = entries(kAtOnce.table);
        for (int time = 0; time < 2; ++time) {
            auto dialog = open(kAtOnce);
            QVERIFY(dialog);
            type(*dialog, "AB+");
            ok(*dialog);
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(entries(kAtOnce.table), before + QStringList({"AB+", "AB+"}));
    }

    // The entry is stored before the opener refills its list: a refill that fails is said as a
    // stored entry whose list is stale, the dialog closes, and the entry is stored once.
    void aFailedRefillAfterTheAppendIsNotAFailedAppend()
    {
        const QStringList before = entries(kAtOnce.table);
        // Built directly, since open() installs a callback that only records. This one throws as a
        // refill would on a busy database; 5 is SQLite's busy code. The throw comes after the
        // insert, so the dialog must neither report a failed append nor try it again.
        PickListAddDialog dialog(kAtOnce, &owner, [](const QString&) { throw db::Error("database is locked", 5); });
        dialog.show();
        type(dialog, "AB+");
        env->expectBox(Icon::Exclamation, "Info", MessageBox::Ok,
                       "Data berhasil disimpan, tetapi daftar data tidak dapat dimuat ulang.\n"
                       "Daftar yang tampil mungkin belum menunjukkan data terbaru.");
        ok(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Exactly one more entry: the failed callback neither took the row back nor caused a
        // second insert.
        QCOMPARE(entries(kAtOnce.table), before + QStringList{"AB+"});
    }

    // A refused row is reported as an entry that already exists; a login database that cannot
    // be written as an internal error; a list whose numbers are used up as such. Either way the
    // dialog stays open with its text and the opener hears nothing.
    void aFailedAppendKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only id") << "read-only" << 0 << "MainSystem-Error"
                                      << "Maaf, ada kesalahan internet. Silahkan ulangi perintah Anda!";
        QTest::newRow("read-only en") << "read-only" << 1 << "MainSystem-Error"
                                      << "Sorry, an internal error. Please restart your commands!";
        QTest::newRow("refused id") << "refused" << 0 << "Data Sudah Ada!"
                                    << "Maaf, data yang Anda masukkan sudah ada!";
        QTest::newRow("refused en") << "refused" << 1 << "File Already Exist!"
                                    << "Your input is already exist!";
        // SQLite reports exhausted keys with the same error code as a full disk, which is why the
        // text says that the disk is not full. The table name in the message is the one kNumbered
        // uses.
        QTest::newRow("numbers used up id")
            << "used up" << 0 << "Daftar Penuh"
            << "Daftar ini tidak dapat menerima entri lagi: nomor yang diberikan database kepada entrinya sudah "
               "habis (tabel tbAgama). Tidak ada yang ditulis; disk tidak penuh.";
        QTest::newRow("numbers used up en")
            << "used up" << 1 << "List Full"
            << "The list cannot take more entries: the numbers the database gives its entries are used up (table "
               "tbAgama). Nothing was written; the disk is not full.";
    }
    void aFailedAppendKeepsTheDialogOpen()
    {
        QFETCH(QString, failure);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, message);
        setLanguage(language);
        // Both holders are declared before the dialog, so they are destroyed after it, and each is
        // filled only for its own failure. The optional can also be emptied midway, ahead of the
        // last read.
        std::optional<testsupport::ReadOnlyDatabase> readOnly;
        std::unique_ptr<testsupport::TemporaryTrigger> refuse;
        // Running out of numbers needs a table whose keys the database fills, so this case uses
        // kNumbered on tbAgama; the other two use kAtOnce.
        const PickListAddDefinition& def = failure == "used up" ? kNumbered : kAtOnce;
        // sqlite_sequence keeps the highest key given out for an AUTOINCREMENT table. Set to
        // 9223372036854775807, the largest 64-bit key, it leaves no next one, so the following
        // insert fails without the table having to be filled.
        if (failure == "read-only")
            readOnly.emplace(db::loginDatabasePath());
        else if (failure == "used up")
            core::LoginConnection().exec("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'tbAgama'");
        else
            refuse = refuseInserts("tbGolonganDarah");
        // Read after the failure is set up, which still works because the three cases block
        // writing and not reading.
        const QStringList before = entries(def.table);
        QStringList appended;
        auto dialog = open(def, &appended); // its load may open the login connection again
        QVERIFY(dialog);
        type(*dialog, "AB+");
        env->expectBox(Icon::Exclamation, title, MessageBox::Ok, message);
        ok(*dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->entryBox()->text(), "AB+");
        QVERIFY(appended.isEmpty());
        // Lifts the read-only state before the final comparison; for the other two failures the
        // optional is empty and this does nothing.
        readOnly.reset();
        QCOMPARE(entries(def.table), before);
    }

    void cancelAndTheCloseBoxWriteNothing_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("cancel") << "asking";
        QTest::newRow("close box") << "at once";
    }
    void cancelAndTheCloseBoxWriteNothing()
    {
        QFETCH(QString, which);
        const PickListAddDefinition& def = definitionNamed(which);
        const QStringList before = entries(def.table);
        auto dialog = open(def);
        QVERIFY(dialog);
        type(*dialog, "Kejawen");
        // The definition decides the way out: kAsking has cmBatal to click, while kAtOnce has no
        // such button and is closed as its window would be. Both must end as Rejected.
        if (auto* cancel = dialog->findChild<QPushButton*>("cmBatal"))
            cancel->click();
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(entries(def.table), before);
    }

    // The five "+" dialogs of the identity and software editors, opened over a stored record,
    // with the login database busy right after the append (its reads fail): the entry is
    // stored once and said as stored with a stale list, the editor's list keeps its entries with
    // the record's value chosen (the identity editor's Reset too), and an unchanged Update
    // writes the record back as it was.
    void aListThatCannotBeReadAfterTheAppendStaysAsItWas_data()
    {
        // `row` is the editor's row, used for its pick list, its "+" button and its definition. It
        // is not the record's column, which the test looks up through rowDefinition(). The enums
        // travel as ints and are cast back in the test.
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("question"); // the question before the append; empty: none
        using Id = core::LookupTable::Id;
        const int identity = int(core::DataCategory::IdentitasPribadi);
        const int software = int(core::DataCategory::RegistrasiSoftware);
        QTest::newRow("religion") << identity << 4 << int(Id::tbAgama) << "textAgama"
                                  << "Apakah Anda yakin?";
        QTest::newRow("blood type") << identity << 5 << int(Id::tbGolonganDarah) << "textGolonganDarah"
                                    << "";
        QTest::newRow("relationship") << identity << 17 << int(Id::tbStatusHubungan) << "TextStatusHubungan"
                                      << "";
        QTest::newRow("software category") << software << 1 << int(Id::tbKategoriSoftware) << "textTambah"
                                           << "Anda yakin ingin menambahkan 'Baru' sebagai kategori baru?";
        QTest::newRow("software licence") << software << 5 << int(Id::tbJenisLisensi) << "textTambah"
                                          << "Anda yakin ingin menambahkan 'Baru' sebagai lisensi baru?";
    }
    void aListThatCannotBeReadAfterTheAppendStaysAsItWas()
    {
        QFETCH(int, category);
        QFETCH(int, row);
        QFETCH(int, table);
        QFETCH(QString, box);
        QFETCH(QString, question);
        const auto id = core::LookupTable::Id(table);
        const bool identity = core::DataCategory(category) == core::DataCategory::IdentitasPribadi;
        // The account must exist and be logged in before UserConnection() is used for the record
        // below.
        const testsupport::Account account = env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        // The update and the reset further down run with no box queued, and the editor must keep
        // its values after saving, so these settings are put to 0 first.
        for (core::Setting s :
             {core::Setting::cekPesanKonfirmasi, core::Setting::cekAutoRefresh, core::Setting::cekTampilkanPesanSimpan,
              core::Setting::cekKosongkanInput, core::Setting::CekTutupForm})
            core::MainSettings::instance().setValue(s, 0);
        // A record with stored entries in its lists and "-" in every other column.
        QStringList record(identity ? 23 : 7, "-");
        // The six values fill columns 3 to 8, so Hindu lands in 7 and AB in 8; Menikah goes to 20.
        // The pick lists under test therefore start on a real entry instead of "-".
        if (identity) {
            const QStringList lists{"5", "05", "1990", "Wanita / Female", "Hindu", "AB"};
            for (int i = 0; i < int(lists.size()); ++i)
                record[3 + i] = lists.at(i);
            record[20] = "Menikah";
        } else {
            record[1] = "Grafis";
            record[5] = "Trial";
        }
        const QString tableName = identity ? "tbIdentitasPribadi" : "tbRegistrasiSoftware";
        {
            // The inner block ends this recordset before the editor opens its own on the same
            // table.
            db::Recordset rows(core::UserConnection());
            rows.open(db::Query::all(tableName));
            rows.addNew(record);
        }
        // Must be read now: once the append has happened, reads of the login database fail until
        // allowReads().
        const QStringList stored = entries(id);

        // Busy from before the editor opens the login database.
        testsupport::ReadsFailAfterWrite busy(core::LookupTable::of(id).name());
        const std::unique_ptr<editors::RecordEditor> editor(
            testsupport::makeEditor(core::DataCategory(category), nullptr));
        QVERIFY(editor);
        db::Recordset source(core::UserConnection());
        source.open(editors::RecordEditor::fullQuery(core::DataCategory(category)));
        editor->editRecord(source, {});
        QComboBox* list = editor->pickList(row);
        const QString chosen = list->currentText();
        // Makes sure that the list really starts on the record's value; otherwise finding it
        // unchanged later would prove nothing.
        QCOMPARE(chosen, record.at(editor->rowDefinition(row).column));
        // Taken from the widget and not from the database, because what the user still sees is the
        // point and the database cannot be read after the append.
        QStringList before;
        for (int i = 0; i < list->count(); ++i)
            before << list->itemText(i);

        bool closed = false;
        // Registered before the "+" click, which does not return until the modal dialog has
        // closed. A QVERIFY that fails in here leaves only this function; `closed` then stays
        // false and the check after the click stops the test.
        env->runOnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PickListAddDialog*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(box)->setText("Baru");
            // Boxes are queued in the order they appear: the question, where there is one, then
            // the notice about the stale list. The identity dialogs ask without a title, the
            // software ones under "Konfirmasi?".
            if (!question.isEmpty())
                env->expectBox(Icon::Question, identity ? "" : "Konfirmasi?", MessageBox::Yes, question);
            env->expectBox(Icon::Exclamation, "Info", MessageBox::Ok,
                           QString("Data berhasil disimpan, tetapi daftar data tidak dapat dimuat ulang.\n"
                                   "Daftar yang tampil mungkin belum menunjukkan data terbaru."));
            ok(*dialog);
            closed = !dialog->isVisible();
        });
        editor->toolButton(row)->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(busy.refusing()); // the refill did fail
        QVERIFY(closed);
        // A refill that emptied the list before reading would show up here as missing entries or a
        // lost choice.
        QStringList after;
        for (int i = 0; i < list->count(); ++i)
            after << list->itemText(i);
        QCOMPARE(after, before);
        QCOMPARE(list->currentText(), chosen);

        // Saving with nothing changed must leave one row equal to the original, so the failed
        // refill put no blank or wrong value into the record and the update added no second row.
        editor->cmSimpan_Click();
        QCOMPARE(env->rows(account.databasePath, tableName, testsupport::Secrets::Clear), QList<QStringList>{record});
        // Reads are still refused at this point, so Reset has to work with the entries the list
        // already holds.
        if (identity) {
            editor->cmReset_Click();
            QCOMPARE(list->count(), before.size());
            QCOMPARE(list->currentText(), chosen);
        }
        // Needed before entries(), which reads the same table. One "Baru" at the end shows that
        // the entry was stored once despite the failed refill.
        busy.allowReads();
        QCOMPARE(entries(id), stored + QStringList{"Baru"});
    }

    void theMarkerIsHidden()
    {
        auto dialog = open(kQuoting);
        QVERIFY(dialog);
        // The label is looked up by name because it is not on view. isVisible() is false for any
        // child of a hidden window, so the check means something only because open() has shown the
        // dialog. A definition without a marker gets no label at all.
        auto* marker = dialog->findChild<QLabel*>("LabelPenanda");
        QVERIFY(marker);
        QCOMPARE(marker->text(), "1");
        QVERIFY(!marker->isVisible());
        auto other = open(kAsking);
        QVERIFY(other);
        QVERIFY(!other->findChild<QLabel*>("LabelPenanda"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPickListAdd)
#include "tst_picklistadd.moc"
