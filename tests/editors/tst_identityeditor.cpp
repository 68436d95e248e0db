// The identity editor: what its load shows, the date lists, the sixteen checks
// and Verify, the date picker, the save of the twenty-three columns by position
// in both modes and the steps after it, Edit with values its lists no longer
// hold, the past-values lists and their columns, the three add dialogs behind
// its "+" buttons, and where the place box and the "+" buttons stand.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "editors/base/FormKalender.h"
#include "editors/base/PickListAddDialog.h"
#include "editors/personal/Form_IDENTITAS_PRIBADI.h"
#include "editors/personal/PersonalEditors.h"
#include "support/LoggedInMainWindow.h"
#include "support/PickLists.h"
#include "support/ReadOnlyDatabase.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using core::DataCategory;
using core::Setting;
using editors::Form_IDENTITAS_PRIBADI;
using editors::RecordEditor;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

namespace {

// The sixteen boxes in the order the save checks them, with the first line of
// each message.
struct Check {
    // The object name of the line edit, as findChild looks it up. It is also passed to
    // QTRY_VERIFY2 so that a failure names the box.
    const char* box;
    // Indexed by the language number the tests use everywhere: 0 for Indonesian, 1 for English.
    const char* line[2];
};
const Check kChecks[] = {
    {"textNamaLengkap", {"Silahkan isi Nama Lengkap Anda!", "Please write the your name!"}},
    {"textNamaPanggilan", {"Silahkan isi Nama Panggilan Anda!", "Please write the your cool name!"}},
    {"textTempat", {"Silahkan isi tempat dan tanggal lahir Anda!", "Please write the place and your born day!"}},
    {"textPekerjaan", {"Silahkan isi apa pekerjaan Anda sehari2!", "Please write the your jobs!"}},
    {"textAlamatRumah", {"Silahkan isi pertanyaan Alamat rumah Anda!", "Please write the your address!"}},
    {"textAlamatEmail", {"Silahkan isi alamat email Anda ", "Please write the your email address!"}},
    {"textAlamatWebsite", {"Silahkan isi alamat website Anda!", "Please write your website address!"}},
    {"textNomorTelepon", {"Silahkan isi nomor telepon Anda!", "Please write your phone number!"}},
    {"textKotaAsal", {"Silahkan nama kota asal Anda!", "Please write the your home town"}},
    {"textKotaSekarang",
     {"Silahkan isi nama kota tempat tinggal Anda saat ini", "Please write the name of your town at this time"}},
    {"textKodePos", {"Silahkan isi kode pos tempat tinggal Anda", "Please write the your ZIP/postal code"}},
    {"textProvinsi",
     {"Silahkan isi nama provinsi tempat tinggal Anda saat ini", "Please write the name of your state at this time"}},
    {"textKewargaNegaraan",
     {"Silahkan isi nama negara tempat tinggal Anda", "Please write the name of your Citizenship"}},
    {"textStatusPendidikan", {"Silahkan isi Status Pendidikan", "Please write the name of your Educational Status"}},
    {"textHobby", {"Silahkan isi Hobby Anda", "Please write the name of your your hobby"}},
    {"textKeterangan", {"Silahkan isi Keterangan lain", "Please write the other description"}},
};
// The second line of every check message, by language. The test joins it to the first line with a
// newline, so for language 0 the full text is the box's own sentence, a line break and then this
// advice.
const char* const kAdvice[] = {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
                               "If you want be emptied, insert the symbol '-' or click 'Verify"};
// Used just for the names of the pictures that theLook saves, such as identity-id.png.
const char* const kLanguageNames[] = {"id", "en"};

// The row captions by language, in row order. Label1 belongs to row 0, so entry n here is compared
// with the text of Label(n+1).
const QStringList kLabels[] = {
    {"Nama Lengkap",    "Nama Panggilan",    "T.T.L",           "Jenis Kelamin", "Agama",
     "Golongan Darah",  "Pekerjaan",         "Alamat Rumah",    "Alamat E-Mail", "Alamat Website",
     "Nomor Telepon",   "Kota Asal",         "Kota Sekarang",   "Kode Pos",      "Provinsi",
     "Kewarganegaraan", "Status Pendidikan", "Status Hubungan", "Hobby",         "Keterangan"},
    {"Full Name",   "Cool Name",          "Place/Date of birth",
     "Gender",      "Religion",           "Blood Type",
     "Jobs",        "Home Address",       "E-Mail Address",
     "Web Address", "Phone Number",       "Hometown",
     "City Now",    "ZIP Code",           "Province",
     "Citizenship", "Educational Status", "Relationship Status",
     "Hobby",       "Description"},
};

// One record, column by column, as the table stores it.
const QStringList kRecord = {"Budi Santoso",
                             "Budi",
                             "Bandung",
                             "5",
                             "05",
                             "1990",
                             "Wanita / Female",
                             "Hindu",
                             "AB",
                             "Guru",
                             "Jl. Mawar 1",
                             "budi@contoh.com",
                             "https://contoh.com",
                             "0221234",
                             "Bandung",
                             "Jakarta",
                             "40111",
                             "Jawa Barat",
                             "Indonesia",
                             "S1",
                             "Menikah",
                             "Catur",
                             "-"};

// Finds a list at any depth below the given widget. The result is null when no combo box has that
// name, and the callers dereference it at once, so a renamed control ends the run instead of
// failing one check.
QComboBox* combo(QWidget& w, const char* name)
{
    return w.findChild<QComboBox*>(QLatin1String(name));
}
// The same lookup for line edits. The type is part of the search: a name that belongs to a combo
// box gives null here.
QLineEdit* line(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(QLatin1String(name));
}
// Reads the list from the widget itself, so a comparison covers the texts, their order and any
// duplicates.
QStringList items(QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}
// The expected day list, 1 up to and including the given number, without leading zeros: 30 gives
// "1" to "30". The months differ in this, as they are written "01" to "12".
QStringList dayItems(int days)
{
    QStringList out;
    for (int day = 1; day <= days; ++day)
        out << QString::number(day);
    return out;
}

// Sets the five choices that steer what happens around a save, stored as 1 or 0: the question
// before it, the reload of the main list, the success box, the emptying of the boxes and the
// closing of the editor.
void setAfterSave(bool confirm, bool refresh, bool message, bool reset, bool close)
{
    core::MainSettings& s = core::MainSettings::instance();
    s.setValue(Setting::cekPesanKonfirmasi, confirm ? 1 : 0);
    s.setValue(Setting::cekAutoRefresh, refresh ? 1 : 0);
    s.setValue(Setting::cekTampilkanPesanSimpan, message ? 1 : 0);
    s.setValue(Setting::cekKosongkanInput, reset ? 1 : 0);
    s.setValue(Setting::CekTutupForm, close ? 1 : 0);
}

// Writes a record into the controls as a person would: the boxes typed, the
// lists chosen (the year, the month, then the day).
void fill(Form_IDENTITAS_PRIBADI& ed, const QStringList& record)
{
    // Columns 0 to 2 match these names one to one. Columns 3 to 8 come from lists and are set one
    // by one below.
    const char* boxes[] = {"textNamaLengkap", "textNamaPanggilan", "textTempat"};
    for (int column = 0; column < 3; ++column)
        line(ed, boxes[column])->setText(record[column]);
    // The day has to come last. A change of year or month refills the days and puts them back on
    // "1", so for 5/05/1990 a day chosen first would be saved as 1.
    combo(ed, "cmbTahun")->setCurrentText(record[5]);
    combo(ed, "cmbBulan")->setCurrentText(record[4]);
    combo(ed, "cmbTanggal")->setCurrentText(record[3]);
    combo(ed, "cmbJenisKelamin")->setCurrentText(record[6]);
    combo(ed, "cmbAgama")->setCurrentText(record[7]);
    combo(ed, "cmbGolonganDarah")->setCurrentText(record[8]);
    // These eleven boxes are columns 9 to 19 in order, textPekerjaan being 9 and
    // textStatusPendidikan 19. The order here is what ties a box to its column.
    const char* rest[] = {"textPekerjaan",    "textAlamatRumah",     "textAlamatEmail",     "textAlamatWebsite",
                          "textNomorTelepon", "textKotaAsal",        "textKotaSekarang",    "textKodePos",
                          "textProvinsi",     "textKewargaNegaraan", "textStatusPendidikan"};
    for (int i = 0; i < 11; ++i)
        line(ed, rest[i])->setText(record[9 + i]);
    // Column 20 is a list again and sits between the text columns, which is why the loop above
    // stops at 19 and the last two boxes are written separately.
    combo(ed, "cmbStatusHubungan")->setCurrentText(record[20]);
    line(ed, "textHobby")->setText(record[21]);
    line(ed, "textKeterangan")->setText(record[22]);
}

// The entries as the table holds them, for comparing with what a list shows. Tests use it both for
// the expected contents of a list and to prove that a save or a refused add left the table alone.
QStringList entries(core::LookupTable::Id table)
{
    return testsupport::pickListEntries(table);
}

} // namespace

// Qt Test calls init and cleanup around every test function, and around every data row of it, so
// each row gets a fresh environment, login and editor. The three pointers depend on each other in
// the order they are declared: the login is built from the environment, the editor from the
// login's main window.
class TestIdentityEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Built from *env, so it must be gone before env is.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    // Holds the editor that open() makes. It stays null in the tests that let New create the
    // editor, and resetting it in cleanup then does nothing.
    std::unique_ptr<Form_IDENTITAS_PRIBADI> editor;

    // Appends the records to the user's identity table as another program would.
    void storeRecords(const QList<QStringList>& records)
    {
        // A database object of its own, separate from the connection the program under test uses,
        // on the file of the logged-in account.
        db::Database user;
        testsupport::openSealed(user, loggedIn->account().databasePath);
        db::Recordset rows(user);
        // Opened on the whole table, after which each record is added with its values in column
        // order. A record therefore needs all twenty-three values in the order of kRecord.
        rows.open(db::Query::all("tbIdentitasPribadi"));
        for (const QStringList& record : records)
            rows.addNew(record);
    }

    // The editor over a logged-in main window with the identity category current,
    // shown and active.
    // `beforeLoad` runs once the user is logged in, before the editor loads.
    Form_IDENTITAS_PRIBADI* open(int language, const std::function<void()>& beforeLoad = {})
    {
        // The order matters: log in, make the identity category current, run the caller's
        // preparation, and only then build the editor, whose load reads the lists.
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(language);
        // QVERIFY returns without a value, so it can't be used in a function that returns a
        // pointer. Failure is reported as null instead, and each caller checks the result with
        // QVERIFY.
        if (!w)
            return nullptr;
        w->loadCategory(DataCategory::IdentitasPribadi);
        // The place to change the login database after the login has used it and before the editor
        // reads its pick-lists, for example to empty a table or make the file read-only.
        if (beforeLoad)
            beforeLoad();
        editor = std::make_unique<Form_IDENTITAS_PRIBADI>(w);
        editor->show();
        // Several tests ask hasFocus(), which is true only inside the active window, so the editor
        // is activated and waited for before it is handed out.
        QApplication::setActiveWindow(editor.get());
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        return editor.get();
    }
    // Reads the records back from the account's database file and not from the editor, so it shows
    // what a save really wrote. The rows come as lists of column texts, ready to compare with
    // kRecord.
    QList<QStringList> stored() { return env->rows(loggedIn->account().databasePath, "tbIdentitasPribadi"); }
    // The banner New puts into the editor.
    void placeBanner(int language)
    {
        // The folder has to exist first, since QImage::save does not create one. A failure here
        // shows up in the check of the save below.
        QDir().mkpath(env->programFolder() + "/image");
        QImage banner(40, 20, QImage::Format_RGB32);
        banner.fill(Qt::darkBlue);
        // The format is given by name, so the picture is written as a bitmap whatever ending the
        // banner's file name has. The name depends on the language, so the banner must be placed
        // for the language the window was opened in.
        QVERIFY(banner.save(
            env->programFolder() + "/" + core::descriptor(DataCategory::IdentitasPribadi).banner.in(language), "BMP"));
    }
    // Runs `step` on the add dialog that a "+" button opens; a dialog the step
    // left open is closed by its Close box afterwards, and `leftOpen` tells.
    void onAddDialog(Form_IDENTITAS_PRIBADI& ed, const char* plus,
                     const std::function<void(editors::PickListAddDialog&)>& step, bool* leftOpen = nullptr)
    {
        // Both flags are set inside the modal step and read after the click has returned. They
        // start false, so a button that opens nothing is caught by the check on ran.
        bool ran = false;
        bool stillOpen = false;
        // The step must be registered before the click. The click does not return until the dialog
        // is closed, so nothing after it could reach the open dialog. The captured locals stay
        // alive for the same reason.
        testsupport::runOnNextModal([&](QWidget* modal) {
            ran = true;
            if (auto* dialog = qobject_cast<editors::PickListAddDialog*>(modal))
                step(*dialog);
            // Tells an accepted entry from a refused one: a dialog that took its entry has closed
            // itself by now, one that refused it is still on screen.
            stillOpen = modal->isVisible();
            // Without this the dialog's own event loop would go on and the click below would never
            // return.
            if (stillOpen)
                static_cast<QDialog*>(modal)->reject();
        });
        ed.findChild<QPushButton*>(QLatin1String(plus))->click();
        QVERIFY(ran);
        // Optional, because some callers only need the dialog to open and have its step run.
        if (leftOpen)
            *leftOpen = stillOpen;
    }

private slots:
    // Starts every row with all five save choices off, so a save is silent and leaves the editor
    // open and filled. A test that wants one of the steps switches it on itself.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        editors::personal::installWindowRows();
        setAfterSave(false, false, false, false, false);
    }
    // Takes things down in the reverse of the order they were built: the editor stands on the
    // login's window, and the login on the environment. Qt Test runs this after a failed test too.
    void cleanup()
    {
        editor.reset();
        loggedIn.reset();
        env.reset();
    }

    // The number goes to open() as the language and also serves as the index into the two-language
    // tables above.
    void theLoadShowsEmptyBoxesAndTheFirstOfEachList_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLoadShowsEmptyBoxesAndTheFirstOfEachList()
    {
        QFETCH(int, language);
        Form_IDENTITAS_PRIBADI* ed = open(language);
        QVERIFY(ed);
        // Collected over the editor's own row count and compared as a whole list, so a missing,
        // extra or swapped row fails as well as a wrong caption.
        QStringList labels;
        for (int row = 0; row < ed->rowCount(); ++row)
            labels << ed->findChild<QLabel*>(QStringLiteral("Label%1").arg(row + 1))->text();
        QCOMPARE(labels, kLabels[language]);
        for (const Check& c : kChecks) {
            // Each of the sixteen boxes must start truly empty and with black text, so no hint or
            // placeholder wording is sitting in it as content.
            QCOMPARE(line(*ed, c.box)->text(), "");
            QCOMPARE(line(*ed, c.box)->palette().color(QPalette::Text), QColor(Qt::black));
        }
        QCOMPARE(combo(*ed, "cmbTanggal")->currentText(), "1");
        // The editor starts in January, hence thirty-one days.
        QCOMPARE(items(combo(*ed, "cmbTanggal")), dayItems(31));
        QCOMPARE(combo(*ed, "cmbBulan")->currentText(), "01");
        // The year is the one list that does not start on its first item: item 0 is 1800, and 2026
        // is chosen.
        QCOMPARE(combo(*ed, "cmbTahun")->currentText(), "2026");
        // With 1800 as item 0 and one item for each year, 1201 items run up to 3000.
        QCOMPARE(combo(*ed, "cmbTahun")->count(), 1201);
        QCOMPARE(combo(*ed, "cmbTahun")->itemText(0), "1800");
        // The gender list is compared with fixed texts, the religion list below with the entries
        // of its table.
        QCOMPARE(items(combo(*ed, "cmbJenisKelamin")), QStringList({"Pria / Male", "Wanita / Female"}));
        QCOMPARE(combo(*ed, "cmbJenisKelamin")->currentIndex(), 0);
        QCOMPARE(items(combo(*ed, "cmbAgama")), entries(core::LookupTable::Id::tbAgama));
        QCOMPARE(items(combo(*ed, "cmbGolonganDarah")), QStringList({"-", "A", "B", "AB", "O"}));
        QCOMPARE(items(combo(*ed, "cmbStatusHubungan")),
                 QStringList({"-", "Lajang", "Berpacaran", "Bertunangan", "Menikah", "Cerai"}));
        for (const char* list : {"cmbAgama", "cmbGolonganDarah", "cmbStatusHubungan"})
            QCOMPARE(combo(*ed, list)->currentIndex(), 0);
        // Copy and clear work on every row but the place-and-date row and the four
        // lists.
        for (int row = 0; row < 20; ++row) {
            // Row 2 is place and date, 3 gender, 4 religion, 5 blood type and 17 the relationship
            // status. The clear button of row 2 is also disabled at this point, although its
            // caption is its own.
            const bool works = row != 2 && row != 3 && row != 4 && row != 5 && row != 17;
            QCOMPARE(ed->findChild<QAbstractButton*>(QStringLiteral("cmSalin(%1)").arg(row))->isEnabled(), works);
            QCOMPARE(ed->findChild<QAbstractButton*>(QStringLiteral("cmHapus(%1)").arg(row))->isEnabled(), works);
        }
        // The caption is expected to be the same in both languages, while the clear button of row
        // 0 on the next line follows the language.
        QCOMPARE(ed->findChild<QAbstractButton*>("cmHapus(2)")->text(), "&Reset");
        QCOMPARE(ed->findChild<QAbstractButton*>("cmHapus(0)")->text(), language ? "&Delete" : "&Hapus");
        QCOMPARE(ed->findChild<QAbstractButton*>("cmSimpan")->text(), language ? "&Save" : "&Simpan");
        QCOMPARE(ed->findChild<QAbstractButton*>("cmTambahDataAgama")->text(), "+");
        // The lists in the program font, as the labels and buttons.
        QCOMPARE(combo(*ed, "cmbAgama")->font().family(), ui::programFont().family());
        QCOMPARE(combo(*ed, "cmbTanggal")->font().family(), ui::programFont().family());
    }

    // February by the Gregorian rule; any other change of month or year starts at
    // day 1 again.
    void theDaysFollowTheMonthAndYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        // 1900 and 2100 can be divided by 100 but not by 400, so their February has 28 days; 2000
        // can be divided by 400 and has 29. A plain divide-by-four rule would pass 2024 and 2023
        // but fail on 1900 and 2100.
        QTest::newRow("1900 February") << "1900"
                                       << "02" << 28;
        QTest::newRow("2000 February") << "2000"
                                       << "02" << 29;
        QTest::newRow("2024 February") << "2024"
                                       << "02" << 29;
        QTest::newRow("2023 February") << "2023"
                                       << "02" << 28;
        QTest::newRow("2100 February") << "2100"
                                       << "02" << 28;
        // A month of thirty days, reached from the January the editor starts with, so the list has
        // to shrink from 31 items.
        QTest::newRow("April") << "2024"
                               << "04" << 30;
        QTest::newRow("November") << "2024"
                                  << "11" << 30;
        // A month of thirty-one days reached from another one: the length stays the same, yet the
        // day must still go back to "1".
        QTest::newRow("December") << "2024"
                                  << "12" << 31;
    }
    void theDaysFollowTheMonthAndYear()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, days);
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        // Moves the day off its starting value, since otherwise a reset to "1" could not be told
        // from nothing happening.
        combo(*ed, "cmbTanggal")->setCurrentText("15");
        // None of the years in the rows is 2026, so this is a real change for every row. The
        // months in the rows likewise all differ from the starting "01".
        combo(*ed, "cmbTahun")->setCurrentText(year);
        QCOMPARE(combo(*ed, "cmbTanggal")->currentText(), "1");
        // The change of year has just put the day back on "1", so it is moved again to make the
        // effect of the month visible on its own.
        combo(*ed, "cmbTanggal")->setCurrentText("15");
        combo(*ed, "cmbBulan")->setCurrentText(month);
        QCOMPARE(items(combo(*ed, "cmbTanggal")), dayItems(days));
        QCOMPARE(combo(*ed, "cmbTanggal")->currentText(), "1");
    }

    // Drives the date picker from its button to the three lists and then checks where the focus
    // goes.
    void thePickerWritesYearMonthAndDay()
    {
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        bool ran = false;
        // Registered before the click on cmSet, which blocks until the picker closes.
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* picker = qobject_cast<editors::FormKalender*>(modal);
            QVERIFY(picker);
            ran = true;
            // A leap day needs the right order of writing. The editor stands on January 2026; a
            // day written first would be put back to "1" by the year and month that follow, and
            // February 2026 has no 29 at all.
            picker->calendar()->setSelectedDate(QDate(2024, 2, 29));
            picker->findChild<QPushButton*>("cmOK")->click();
        });
        ed->findChild<QPushButton*>("cmSet")->click();
        QVERIFY(ran);
        QCOMPARE(combo(*ed, "cmbTahun")->currentText(), "2024");
        QCOMPARE(combo(*ed, "cmbBulan")->currentText(), "02");
        QCOMPARE(combo(*ed, "cmbTanggal")->currentText(), "29");
        // The offscreen platform does not hand the activation back by itself.
        QCOMPARE(ed->focusWidget(), line(*ed, "textTempat"));
        // focusWidget() above names the widget that will hold the focus once its window is active;
        // hasFocus() below needs the window to be active in fact, so it is activated first.
        QApplication::setActiveWindow(ed);
        QTRY_VERIFY(line(*ed, "textTempat")->hasFocus());
    }

    // The save names the first empty box of the sixteen, in order; the lists
    // never stop it.
    void theChecksNameEachEmptyBoxInOrder_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theChecksNameEachEmptyBoxInOrder()
    {
        QFETCH(int, language);
        Form_IDENTITAS_PRIBADI* ed = open(language);
        QVERIFY(ed);
        combo(*ed, "cmbAgama")->clear(); // an empty list is no reason to stop
        // Each pass fills the box it was told about, so the next click gets one box further. In
        // pass three the two name boxes hold a blank, and the message must be the one for
        // textTempat.
        for (const Check& c : kChecks) {
            env->expectBox(Icon::Exclamation, QString(), MessageBox::Ok,
                           QString::fromUtf8(c.line[language]) + "\n" + kAdvice[language]);
            ed->findChild<QPushButton*>("cmSimpan")->click();
            // Zero means the expected message was really shown and answered, and did not stay
            // queued.
            QCOMPARE(env->pendingAnswers(), 0);
            // Waits, because the focus returns through events after the message box has closed.
            // The box name is printed if it never arrives.
            QTRY_VERIFY2(line(*ed, c.box)->hasFocus(), c.box);
            line(*ed, c.box)->setText(" "); // a blank is text
        }
        // None of the sixteen refused saves may have written anything.
        QVERIFY(stored().isEmpty());
        // The seventeenth click finds text in every box and goes through. The questions and the
        // success box are off from init, so no answer has to be queued.
        ed->findChild<QPushButton*>("cmSimpan")->click();
        // Checked before the next line indexes the first record.
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0][7], ""); // the empty religion list
    }

    // The answer column holds a MessageBox answer as an int. A 0 means that no question is
    // expected because the name is already there.
    void verifyFillsTheEmptyBoxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("nameFilled");
        QTest::addColumn<int>("answer"); // 0: not asked
        QTest::addColumn<bool>("filled");
        QTest::newRow("name filled") << 0 << true << 0 << true;
        QTest::newRow("name empty, yes id") << 0 << false << int(MessageBox::Yes) << true;
        QTest::newRow("name empty, yes en") << 1 << false << int(MessageBox::Yes) << true;
        QTest::newRow("name empty, no") << 0 << false << int(MessageBox::No) << false;
    }
    void verifyFillsTheEmptyBoxes()
    {
        QFETCH(int, language);
        QFETCH(bool, nameFilled);
        QFETCH(int, answer);
        QFETCH(bool, filled);
        Form_IDENTITAS_PRIBADI* ed = open(language);
        QVERIFY(ed);
        if (nameFilled)
            line(*ed, "textNamaLengkap")->setText("Budi");
        // Filled in every row to show that Verify leaves a box alone when it already has text.
        line(*ed, "textHobby")->setText("Catur");
        // The question is queued only for the rows with an empty name. It names the full name
        // only, although Verify then fills all the empty boxes.
        if (answer)
            env->expectBox(Icon::Question, language ? "Full Name?" : "Nama Lengkap", MessageBox::Answer(answer),
                           language ? "Full Name is Empty!, Are you sure to Verify entry?"
                                    : "Nama Lengkap belum terisi, yakin ingin mem-verifikasi?");
        ed->findChild<QPushButton*>("cmVerifikasi")->click();
        QCOMPARE(env->pendingAnswers(), 0);
        for (const Check& c : kChecks) {
            const QString box = QLatin1String(c.box);
            // The tests are tried from top to bottom. With the name filled, the hobby stays
            // "Catur", the name stays "Budi" and the other fourteen become "-". With the answer
            // No, the hobby keeps its text and the other fifteen stay empty.
            const QString want = box == "textHobby"                       ? "Catur"
                                 : box == "textNamaLengkap" && nameFilled ? "Budi"
                                 : filled                                 ? "-"
                                                                          : "";
            QCOMPARE(line(*ed, c.box)->text(), want);
        }
        // Verify fills boxes only; the day list is still where the load put it.
        QCOMPARE(combo(*ed, "cmbTanggal")->currentText(), "1");
    }

    // The record goes in by position: the lists' texts, the day without and the
    // month with a leading zero, the gender as the whole item.
    void insertWritesTheColumnsByPosition()
    {
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        // The list values in kRecord all differ from what the load chooses, such as 5 against 1
        // and AB against "-", so a list that was left out of the save would show up.
        fill(*ed, kRecord);
        ed->findChild<QPushButton*>("cmSimpan")->click();
        // Compares the whole table, which proves both the column order and that exactly one record
        // was written.
        QCOMPARE(stored(), QList<QStringList>{kRecord});
        // Reset empties the boxes and leaves every list as it stands.
        ed->findChild<QPushButton*>("cmReset")->click();
        QCOMPARE(line(*ed, "textNamaLengkap")->text(), "");
        QCOMPARE(line(*ed, "textTempat")->text(), "");
        // Columns 3 to 8, that is day, month, year, gender, religion and blood type. The remaining
        // list, column 20, is checked on the next line.
        QCOMPARE(ed->record().mid(3, 6), kRecord.mid(3, 6));
        QCOMPARE(ed->record()[20], "Menikah");
    }

    // Edit shows the stored record; a value its list no longer holds is added to
    // this editor's list and chosen, so an unchanged save writes the record back
    // as it was.
    void editKeepsValuesTheListsNoLongerHold_data()
    {
        // Each row replaces a single column of the record with a value and names the list that
        // should show it.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("list");
        // The control case: the value is the one kRecord already has, so nothing needs to be added
        // to any list.
        QTest::newRow("all in their lists") << 7 << "Hindu"
                                            << "cmbAgama";
        QTest::newRow("renamed religion") << 7 << "Kepercayaan"
                                          << "cmbAgama";
        // The test sets the month to June, so the refilled day list ends at 30 and "31" has to be
        // added to it.
        QTest::newRow("day 31 of a 30-day month") << 3 << "31"
                                                  << "cmbTanggal";
        QTest::newRow("removed blood type") << 8 << "Rh-"
                                            << "cmbGolonganDarah";
        // Even an empty text must come back as it was stored, rather than as the first gender in
        // the list.
        QTest::newRow("empty gender") << 6 << ""
                                      << "cmbJenisKelamin";
        // The date comes back year, month, day: a month or year chosen after the day would
        // start the days again at "1", and an unchanged save would store that.
        QTest::newRow("month the list lacks") << 4 << "6"
                                              << "cmbBulan";
        // Below 1800, the first year the list offers.
        QTest::newRow("year the list lacks") << 5 << "1750"
                                             << "cmbTahun";
    }
    void editKeepsValuesTheListsNoLongerHold()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, list);
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        QStringList record = kRecord;
        // Set before the row's own value, so that the row for column 4 can still replace it with
        // "6".
        record[4] = "06"; // June: thirty days
        record[column] = value;
        // Stored before the recordset below is opened, so that the record is there to be read.
        storeRecords({record});
        // Taken before the edit, for the comparison after the save: a missing value may be added
        // to the list on screen but not to the table behind it.
        const QStringList religions = entries(core::LookupTable::Id::tbAgama);
        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(DataCategory::IdentitasPribadi));
        ed->editRecord(source, [] {});
        // From here on a save replaces the stored record. The comparisons of the whole table below
        // rely on it, as a second insert would give two rows.
        QVERIFY(ed->isUpdateMode());
        // Compares all columns and not just the changed one, since adding a value to one list
        // could disturb another, as a late month does to the day.
        QCOMPARE(ed->record(), record);
        QCOMPARE(combo(*ed, qPrintable(list))->currentText(), value);
        ed->findChild<QPushButton*>("cmSimpan")->click();
        QCOMPARE(stored(), QList<QStringList>{record});
        QCOMPARE(entries(core::LookupTable::Id::tbAgama),
                 religions); // nothing added to a pick-list

        // A changed save replaces the record.
        line(*ed, "textNamaLengkap")->setText("Budi Lagi");
        // The same editor is saved a second time and there must still be one row, so it goes on
        // pointing at its record after an update.
        record[0] = "Budi Lagi";
        ed->findChild<QPushButton*>("cmSimpan")->click();
        QCOMPARE(stored(), QList<QStringList>{record});
    }

    // The date row's clear button is a reset whatever else the captions follow: through an
    // edit, which turns the save into an update, and a language change after it.
    void theDateResetKeepsItsCaption()
    {
        // The stored record is opened for editing because this changes the caption of the save
        // button, which is the first of the two changes the date row's caption has to survive.
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        storeRecords({kRecord});
        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(DataCategory::IdentitasPribadi));
        ed->editRecord(source, [] {});
        QCOMPARE(ed->findChild<QAbstractButton*>("cmSimpan")->text(), "&Perbarui");
        QCOMPARE(ed->findChild<QAbstractButton*>("cmHapus(2)")->text(), "&Reset");
        // Changes the stored language while the editor is open. The captions follow when
        // PENGATURAN_BAHASA is called on the next line.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1));
        ed->PENGATURAN_BAHASA();
        // "&Update" and not "&Save": the change of language must keep the editor in update mode.
        QCOMPARE(ed->findChild<QAbstractButton*>("cmSimpan")->text(), "&Update");
        // Shows that the language really changed for the clear buttons, so the unchanged "&Reset"
        // below means something.
        QCOMPARE(ed->findChild<QAbstractButton*>("cmHapus(0)")->text(), "&Delete");
        QCOMPARE(ed->findChild<QAbstractButton*>("cmHapus(2)")->text(), "&Reset");
    }

    // Each past-values list offers the stored values of its own row's column, in the order of
    // the full name, and a pick writes into that row's box. Rows 2 to 5 and 17 have none.
    void thePastValuesListsFollowTheirColumns_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column");
        // The rows that have a past-values list. The five left out are checked at the end of the
        // test to have none.
        const int rows[] = {0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
        for (int row : rows) {
            // Row 2 alone takes up four columns, 2 to 5, for the place, day, month and year, so
            // every later row lies three columns further on: row 6 is column 9 and row 19 is
            // column 22. The list's name counts from one, so row 6 has cmbDataLalu7.
            const int column = row < 2 ? row : row + 3;
            QTest::addRow("row %d, column %d", row, column) << row << QString("cmbDataLalu%1").arg(row + 1) << column;
        }
    }
    void thePastValuesListsFollowTheirColumns()
    {
        QFETCH(int, row);
        QFETCH(QString, list);
        QFETCH(int, column);
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        QList<QStringList> records;
        // The names are stored in reverse alphabetical order, so the expected order can't come
        // from the order of storing.
        for (const QString name : {"Zeta", "Alpha"}) {
            QStringList record = kRecord;
            // The sixteen text columns. Each value carries its column number, such as "Alpha 9",
            // so a list bound to the wrong column shows the wrong number. The columns that come
            // from fixed or pick lists keep the values of kRecord.
            for (int c : {0, 1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22})
                record[c] = QStringLiteral("%1 %2").arg(name).arg(c);
            records << record;
        }
        storeRecords(records);
        QComboBox* past = ed->list(row);
        // Needed before the lines below, because list() gives null for a row without past values.
        QVERIFY(past);
        QCOMPARE(past->objectName(), list);
        // For row 6 this is "Alpha 9" and then "Zeta 9".
        QCOMPARE(items(past), (QStringList{QString("Alpha %1").arg(column), QString("Zeta %1").arg(column)}));
        auto* dropped = qobject_cast<QListView*>(past->view()); // what the dropped list draws
        QVERIFY(dropped);
        // The text of the closed box and the text drawn in the dropped list are set by two
        // separate column properties, so the view is checked too.
        QCOMPARE(dropped->modelColumn(), column);
        // Index 1 is the second item, the Zeta record. The row's box must then hold that record's
        // value for the row's own column.
        ed->cmbDataLalu_Click(row, 1);
        QCOMPARE(ed->textBox(row)->text(), QString("Zeta %1").arg(column));
        // The place and date row and the four rows with fixed or pick lists must give null.
        for (int other : {2, 3, 4, 5, 17})
            QVERIFY(!ed->list(other));
    }

    // The steps after a save, by the five settings: the question, the main list of identities,
    // the success box, the boxes emptied (the lists keep the values saved), the close, or
    // "Tutup" and the past-values lists read again with the new record.
    void afterTheSave_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("confirm"); // -1 off, else the answer: 0 No, 1 Yes
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("cancelCaption");
        // With the answer No, nothing of the later steps may happen, although three of them are
        // switched on: no success box, no reload, no emptying, and the caption stays "&Batal".
        QTest::newRow("refused") << 0 << 0 << true << true << true << false << false << "&Batal";
        // All steps off: the record is written, the editor stays open, and the cancel button turns
        // into "&Tutup".
        QTest::newRow("silent") << 0 << -1 << false << false << false << false << true << "&Tutup";
        QTest::newRow("the defaults, english") << 1 << 1 << true << true << true << false << true << "&Close";
        // The editor closes after this save, so the cancel button keeps its first caption. The
        // same holds for the next row.
        QTest::newRow("success box, reset, close") << 0 << -1 << false << true << true << true << true << "&Batal";
        QTest::newRow("reload and close, english") << 1 << -1 << true << false << false << true << true << "&Cancel";
    }
    void afterTheSave()
    {
        QFETCH(int, language);
        QFETCH(int, confirm);
        QFETCH(bool, refresh);
        QFETCH(bool, message);
        QFETCH(bool, reset);
        QFETCH(bool, close);
        QFETCH(bool, written);
        QFETCH(QString, cancelCaption);
        Form_IDENTITAS_PRIBADI* ed = open(language);
        QVERIFY(ed);
        main_window::FORM_UTAMA* w = loggedIn->window();
        // Moves the main window away from identities after the editor has opened, so that a reload
        // is visible as a change of category.
        w->loadCategory(DataCategory::Agenda);
        // Set once the editor is open, so the save must go by the values current at that time and
        // not by those of the load.
        setAfterSave(confirm >= 0, refresh, message, reset, close);
        fill(*ed, kRecord);
        // The boxes are queued in the order they should appear, the question before the success
        // box. A confirm of -1 queues no question at all.
        if (confirm >= 0)
            env->expectBox(Icon::Question, language ? "Confirmation" : "Konfirmasi",
                           confirm ? MessageBox::Yes : MessageBox::No,
                           language ? "Are you sure with your entry?" : "Anda yakin isian Anda sudah benar?");
        // A refused save must not report success, even with the message switched on.
        if (message && written)
            env->expectBox(Icon::Information, language ? "Success" : "Sukses", MessageBox::Ok,
                           language ? "Data saved successed!" : "Data berhasil disimpan!");
        ed->findChild<QPushButton*>("cmSimpan")->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(stored(), written ? QList<QStringList>{kRecord} : QList<QStringList>{});
        // The category returns to identities only if the reload is on and the record was written.
        // The refused row has the reload on and must still show the agenda.
        QCOMPARE(w->currentCategory(),
                 std::optional(refresh && written ? DataCategory::IdentitasPribadi : DataCategory::Agenda));
        QCOMPARE(ed->isVisible(), !(close && written));
        QCOMPARE(ed->findChild<QPushButton*>("cmBatal")->text(), cancelCaption);
        // A saved insert does not turn the editor into one that updates: the next save would add
        // another record.
        QVERIFY(!ed->isUpdateMode());
        // Reset empties the boxes; the seven lists keep what was saved.
        QCOMPARE(line(*ed, "textNamaLengkap")->text(), reset && written ? "" : "Budi Santoso");
        QCOMPARE(line(*ed, "textKeterangan")->text(), reset && written ? "" : "-");
        // Columns 3 to 8 are lists and must read the same whether or not the boxes were emptied.
        QCOMPARE(ed->record().mid(3, 6), kRecord.mid(3, 6));
        QCOMPARE(ed->record()[20], kRecord[20]);
        // A closed editor has no list to look at. In an open one the new name must appear in the
        // first row's list after a save, and the list must be empty after a refusal.
        if (ed->isVisible())
            QCOMPARE(items(ed->list(0)), written ? QStringList{"Budi Santoso"} : QStringList{});
    }

    // Each "+" opens its dialog; a stored entry is chosen in the refilled list.
    void theAddDialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("plus");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers"); // the boxes: "question", "empty", "MainSystem-Error"
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("appended");
        QTest::addColumn<bool>("focusInBox");
        using Id = core::LookupTable::Id;
        const QString religion = "cmTambahDataAgama";
        const QString blood = "cmTambahDataGolonganDarah";
        const QString relation = "cmTambahDataStatusHubungan";
        // Only the religion dialog asks before it stores; the rows for blood type and relationship
        // that succeed expect no box at all.
        QTest::newRow("religion, yes") << 0 << religion << "cmbAgama" << int(Id::tbAgama) << "textAgama"
                                       << "Kejawen" << QStringList{"yes"} << false << true << false;
        QTest::newRow("religion, no") << 1 << religion << "cmbAgama" << int(Id::tbAgama) << "textAgama"
                                      << "Kejawen" << QStringList{"no"} << false << false << false;
        // The one case where the dialog puts the focus back into its entry box. The other two
        // dialogs show their message and leave the focus where it was.
        QTest::newRow("religion, empty") << 0 << religion << "cmbAgama" << int(Id::tbAgama) << "textAgama"
                                         << "" << QStringList{"empty"} << false << false << true;
        // The question comes first and the error follows when the write fails, so two boxes are
        // expected in this order.
        QTest::newRow("religion, read-only") << 1 << religion << "cmbAgama" << int(Id::tbAgama) << "textAgama"
                                             << "Kejawen" << QStringList{"yes", "failed"} << true << false << false;
        QTest::newRow("blood type") << 1 << blood << "cmbGolonganDarah" << int(Id::tbGolonganDarah)
                                    << "textGolonganDarah"
                                    << "A+" << QStringList{} << false << true << false;
        QTest::newRow("blood type, empty")
            << 0 << blood << "cmbGolonganDarah" << int(Id::tbGolonganDarah) << "textGolonganDarah"
            << "" << QStringList{"empty"} << false << false << false;
        QTest::newRow("blood type, read-only")
            << 0 << blood << "cmbGolonganDarah" << int(Id::tbGolonganDarah) << "textGolonganDarah"
            << "A+" << QStringList{"failed"} << true << false << false;
        QTest::newRow("relationship") << 0 << relation << "cmbStatusHubungan" << int(Id::tbStatusHubungan)
                                      << "TextStatusHubungan"
                                      << "Duda" << QStringList{} << false << true << false;
        QTest::newRow("relationship, empty")
            << 1 << relation << "cmbStatusHubungan" << int(Id::tbStatusHubungan) << "TextStatusHubungan"
            << "" << QStringList{"empty"} << false << false << false;
        QTest::newRow("relationship, read-only")
            << 1 << relation << "cmbStatusHubungan" << int(Id::tbStatusHubungan) << "TextStatusHubungan"
            << "Duda" << QStringList{"failed"} << true << false << false;
    }
    void theAddDialogs()
    {
        QFETCH(int, language);
        QFETCH(QString, plus);
        QFETCH(QString, list);
        QFETCH(int, table);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QFETCH(bool, readOnly);
        QFETCH(bool, appended);
        QFETCH(bool, focusInBox);
        // The table number travels through the data as a plain int and is turned back into the
        // enumeration here.
        const auto id = core::LookupTable::Id(table);
        // Optional, so that it can be created inside the preparation step, only for the rows that
        // need it, and released again before the test ends.
        std::optional<testsupport::ReadOnlyDatabase> cannotWrite;
        // Read-only from before the editor opens the login database.
        Form_IDENTITAS_PRIBADI* ed = open(language, [&] {
            if (readOnly)
                cannotWrite.emplace(db::loginDatabasePath());
        });
        QVERIFY(ed);
        QComboBox* pick = combo(*ed, qPrintable(list));
        // The second item is chosen on purpose. A refused add must leave it chosen, and a reload
        // that fell back to the first item would be noticed.
        pick->setCurrentIndex(1);
        // The list on screen and the table behind it are remembered separately, because both are
        // checked after the dialog.
        const QStringList before = items(pick);
        const QStringList storedBefore = entries(id);
        bool leftOpen = false;
        QString kept;
        bool focused = false;
        onAddDialog(
            *ed, qPrintable(plus),
            [&](editors::PickListAddDialog& dialog) {
                // Found by the name from the row, since each of the three dialogs has its own name
                // for the box.
                QLineEdit* entry = dialog.findChild<QLineEdit*>(box);
                QVERIFY(entry);
                entry->setText(typed);
                // Queues the boxes before the click on OK, in the order given. "yes" and "no"
                // answer the question, "empty" expects the message about a missing entry, and
                // anything else, here "failed", expects the internal error.
                for (const QString& a : answers) {
                    if (a == "yes" || a == "no")
                        env->expectBox(Icon::Question, "", a == "yes" ? MessageBox::Yes : MessageBox::No,
                                       language ? "Are you sure?" : "Apakah Anda yakin?");
                    else if (a == "empty")
                        env->expectBox(
                            Icon::Exclamation, "", MessageBox::Ok,
                            plus == "cmTambahDataAgama"
                                ? (language ? "Please put in your religi's name" : "Silahkan isi nama Agama Anda.")
                                : (language ? "Sorry, value don't empty!" : "Maaf, input tidak boleh kosong!"));
                    else
                        env->expectBox(Icon::Exclamation, "MainSystem-Error", MessageBox::Ok,
                                       language ? "Sorry, an internal error. Please "
                                                  "restart your commands!"
                                                : "Maaf, ada kesalahan internet. "
                                                  "Silahkan ulangi perintah Anda!");
                }
                // Puts the focus on the button first, because click() does not move it. If the
                // entry box has the focus afterwards, the dialog itself put it there.
                dialog.findChild<QPushButton*>("cmOK")->setFocus();
                dialog.findChild<QPushButton*>("cmOK")->click();
                // Read while the dialog still exists; after onAddDialog returns there is no entry
                // box to ask.
                kept = entry->text();
                focused = dialog.focusWidget() == entry; // whether or not the dialog is active yet
            },
            &leftOpen);
        QCOMPARE(env->pendingAnswers(), 0);
        // Ends the read-only state before the tables are read again below.
        cannotWrite.reset();
        if (appended) {
            QVERIFY(!leftOpen);
            // The new entry goes to the end of the table and the refilled list shows the same
            // order, so the chosen item is the last one.
            QCOMPARE(entries(id), storedBefore + QStringList{typed});
            QCOMPARE(items(pick), storedBefore + QStringList{typed});
            QCOMPARE(pick->currentText(), typed);
            QCOMPARE(pick->currentIndex(), pick->count() - 1);
        } else {
            // Every case that stores nothing leaves the dialog open, the answer No included, so
            // the typed text can be corrected.
            QVERIFY(leftOpen);
            QCOMPARE(kept, typed);
            QCOMPARE(focused, focusInBox);
            QCOMPARE(entries(id), storedBefore);
            // Neither the items nor the choice made before the dialog may change.
            QCOMPARE(items(pick), before);
            QCOMPARE(pick->currentIndex(), 1);
        }
    }

    // The tables take equal rows: an entry typed twice is stored and listed
    // twice; the first is chosen.
    void anEntryAddedTwiceIsListedTwice()
    {
        Form_IDENTITAS_PRIBADI* ed = open(0);
        QVERIFY(ed);
        const QStringList before = entries(core::LookupTable::Id::tbGolonganDarah);
        for (int time = 0; time < 2; ++time)
            onAddDialog(*ed, "cmTambahDataGolonganDarah", [](editors::PickListAddDialog& dialog) {
                // No answer is queued here, as the blood type dialog stores without asking.
                dialog.findChild<QLineEdit*>("textGolonganDarah")->setText("A+");
                dialog.findChild<QPushButton*>("cmOK")->click();
            });
        QCOMPARE(entries(core::LookupTable::Id::tbGolonganDarah), before + QStringList({"A+", "A+"}));
        QCOMPARE(items(combo(*ed, "cmbGolonganDarah")), before + QStringList({"A+", "A+"}));
        // Indexes start at zero, so the old count is the place of the first new entry. With the
        // five blood types of the load test, the two entries land on 5 and 6, and 5 is chosen even
        // after the second add.
        QCOMPARE(combo(*ed, "cmbGolonganDarah")->currentIndex(), int(before.size()));
    }

    // A pick-list without entries leaves its list empty; the editor opens and saves "".
    void anEmptyPickListIsSavedAsEmpty()
    {
        // The rows are deleted through a separate database object after the login and before the
        // editor fills its lists.
        Form_IDENTITAS_PRIBADI* ed = open(0, [] {
            db::Database login;
            login.open(db::loginDatabasePath());
            login.exec("DELETE FROM tbStatusHubungan");
        });
        QVERIFY(ed);
        QCOMPARE(combo(*ed, "cmbStatusHubungan")->count(), 0);
        QStringList record = kRecord;
        // All other columns keep their values, so the save is seen to go through with just this
        // one empty.
        record[20] = "";
        fill(*ed, record);
        ed->findChild<QPushButton*>("cmSimpan")->click();
        QCOMPARE(stored(), QList<QStringList>{record});
    }

    // A load that fails (the login database gone) shows the error box and no editor.
    void aFailedLoadShowsNoEditor()
    {
        // Does the first steps of open() by hand, because the editor has to be created by New,
        // which is where the failure is handled.
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(0);
        QVERIFY(w);
        w->loadCategory(DataCategory::IdentitasPribadi);
        // With the banner in place, the removed database is the only thing New lacks.
        placeBanner(0);
        // Removed after the login, which needs the file, and before New, whose editor reads its
        // lists from it.
        QVERIFY(QFile::remove(db::loginDatabasePath()));
        bool shown = false;
        // An editor shown in spite of the failure would run this at once.
        QTimer::singleShot(0, [&shown] {
            // Runs inside the event loop of an editor that opened after all. It notes the fact and
            // closes it, since cmBaru_Click would otherwise not return.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                modal->reject();
            }
        });
        // Queued before New is clicked, as the box appears during that call.
        env->expectBox(Icon::Critical, "Error");
        w->cmBaru_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        // Lets the timer fire now if no modal loop has run it yet. It must run before the test
        // ends, because it writes to a local variable.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }

    // New opens the editor with its caption; the manage window's Edit goes
    // through the same registry.
    void newOpensTheEditor_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        // The two captions differ in order as well as in words: the Indonesian one starts with the
        // category, the English one with the action.
        QTest::newRow("id") << 0 << "Identitas Pribadi - Data Baru";
        QTest::newRow("en") << 1 << "New Data - Personal Biodata";
    }
    void newOpensTheEditor()
    {
        QFETCH(int, language);
        // The login is opened directly and not through open(), so that the editor under test is
        // the one New creates.
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(language);
        QVERIFY(w);
        w->loadCategory(DataCategory::IdentitasPribadi);
        placeBanner(language);
        QString title;
        bool identity = false;
        // New blocks until its editor closes, so the type and the title are read from inside,
        // before the window is rejected.
        testsupport::runOnNextModal([&](QWidget* modal) {
            identity = qobject_cast<Form_IDENTITAS_PRIBADI*>(modal) != nullptr;
            title = modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
        });
        w->cmBaru_Click();
        QVERIFY(identity);
        QTEST(title, "title");
        // Takes the function registered for the identity category, calls it with the main window,
        // and requires that the editor it makes can also be used for updates, which is what Edit
        // needs.
        QVERIFY(
            core::RecordEditorUpdate::of(core::windowHooks().editors[std::size_t(DataCategory::IdentitasPribadi)](w)));
    }

    // The place box is as wide as each date list, at least the design's 735 twips, and every
    // date list shows its longest item; each "+" stands right after its list, the two taking
    // the width of the other boxes, before the row's copy button. Pictures only when asked for
    // (KTN_SHOTS names the folder).
    void theLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        Form_IDENTITAS_PRIBADI* ed = open(language);
        QVERIFY(ed);
        fill(*ed, kRecord);
        // Gives positions in the editor's own coordinates, so that widgets with different parents
        // can be compared. A name that is not found gives an empty rectangle, whose zero width
        // fails the checks below.
        const auto place = [ed](const char* name) {
            QWidget* w = ed->findChild<QWidget*>(QLatin1String(name));
            return w ? QRect(w->mapTo(ed, QPoint(0, 0)), w->size()) : QRect();
        };
        // At 15 twips to a pixel, 735 twips are 49 pixels.
        QVERIFY(place("textTempat").width() >= 49); // 735 twips
        for (const char* list : {"cmbTanggal", "cmbBulan", "cmbTahun"}) {
            QCOMPARE(place(list).width(), place("textTempat").width());
            // The size hint of a list leaves room for its items, so a list at least that wide does
            // not cut them off. The list's name is printed on failure.
            QVERIFY2(combo(*ed, list)->sizeHint().width() <= place(list).width(), list);
        }
        // An ordinary text box, taken as the measure for the left and right edges of the three
        // rows that share their width with a button.
        const QRect box = place("textNamaLengkap");
        // The copy button carries the number of the row: 4 for religion, 5 for blood type and 17
        // for the relationship status.
        const struct {
            const char* list;
            const char* plus;
            const char* copy;
        } plusRows[] = {{"cmbAgama", "cmTambahDataAgama", "cmSalin(4)"},
                        {"cmbGolonganDarah", "cmTambahDataGolonganDarah", "cmSalin(5)"},
                        {"cmbStatusHubungan", "cmTambahDataStatusHubungan", "cmSalin(17)"}};
        for (const auto& r : plusRows) {
            const QRect list = place(r.list);
            const QRect plus = place(r.plus);
            QCOMPARE(plus.y(), list.y());
            QCOMPARE(list.x(), box.x());
            // QRect::right() is the last pixel inside the rectangle, so 1 leads to the first pixel
            // outside and 2 more are the gap. A list at 100 that is 50 wide ends at 149, and its
            // button starts at 152.
            QCOMPARE(plus.x(), list.right() + 1 + 2); // 30 twips apart
            // Both values are the last pixel inside, so they can be compared directly.
            QCOMPARE(plus.right(), box.right());
            QVERIFY2(plus.right() < place(r.copy).x(), r.plus);
        }
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        // The checks are done at this point; without the variable the test ends here as passed.
        if (shots.isEmpty())
            return;
        // The folder has to exist, because saving a picture does not create it, and a failed save
        // fails the test.
        QVERIFY(ed->grab().save(QStringLiteral("%1/identity-%2.png").arg(shots, kLanguageNames[language])));
        // The picture is taken while the dialog is open. OK is never clicked, so nothing is
        // stored, and the helper closes the dialog afterwards.
        onAddDialog(*ed, "cmTambahDataAgama", [&](editors::PickListAddDialog& dialog) {
            dialog.findChild<QLineEdit*>("textAgama")->setText("Kejawen");
            QVERIFY(dialog.grab().save(QStringLiteral("%1/add-religion-%2.png").arg(shots, kLanguageNames[language])));
        });
        onAddDialog(*ed, "cmTambahDataGolonganDarah", [&](editors::PickListAddDialog& dialog) {
            QVERIFY(dialog.grab().save(QStringLiteral("%1/add-bloodtype-%2.png").arg(shots, kLanguageNames[language])));
        });
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, which a class with Q_OBJECT needs when it is defined in a source
// file.
QTEST_MAIN(TestIdentityEditor)
#include "tst_identityeditor.moc"
