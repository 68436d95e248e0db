// The summary of the account being created: the text typed stage by stage, and the window that
// types it and then saves, copies and prints it.

#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "export/AccountSummary.h"
#include "export/FormEkstrakDataKeText.h"
#include "support/NewAccount.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <memory>
#include <optional>

using account_export::AccountView;
using account_export::FormEkstrakDataKeText;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

using testsupport::contentOf;
using testsupport::setLanguage;

namespace {

// The sixteen lines of the fixture in Indonesian, written out.
const QString L1 = "Nama Pengguna Baru : budiman";
const QString L2 = "Password Baru : rahasia1";
const QString L3 = "Konfirmasi Password : rahasia1";
const QString L4 = "Nama Asli : Budi Santoso";
const QString L5 = "Tempat/Tanggal Lahir : Bandung, 7 - 8 - 1990";
const QString L6 = "Jenis Kelamin : Laki-Laki";
const QString L7 = "Agama : Islam";
const QString L8 = "Hobby : Membaca";
// The address has a line break of its own, so the sixteen labelled lines take up seventeen lines
// of text.
const QString L9 = "Alamat : Jl. Merdeka 1\r\nBandung";
const QString L10 = "Nomor Telepon : 0812";
const QString L11 = "Alamat E-Mail : budi@contoh.id";
const QString L12 = "Alamat Website : http://contoh.id";
const QString L13 = "Status Aktivitas : Bekerja";
const QString L14 = "Status Hubungan : Menikah";
const QString L15 = "Pertanyaan Rahasia : Siapa nama ibu Anda?";
const QString L16 = "Jawaban : Ani";
// The summary functions separate lines with CR LF whatever the platform, so the expected texts do
// too.
const QString N = "\r\n";
// Ends right after the answer, without a line break. The extra one that saveWritesTheBoxWhole
// expects belongs to the file and not to the summary.
const QString kWhole = L1 + N + L2 + N + L3 + N + L4 + N + L5 + N + L6 + N + L7 + N + L8 + N + L9 + N + L10 + N + L11 +
                       N + L12 + N + L13 + N + L14 + N + L15 + N + L16;

// QPlainTextEdit::toPlainText() returns plain LF, so texts read from the box, the clipboard or the
// printed document are compared through this.
QString unix(QString text)
{
    return text.replace("\r\n", "\n");
}

} // namespace

// Tests the text functions directly with a tick number, and the window by calling its tick() by
// hand, so that no result depends on how fast a real timer runs.
class TestAccountSummary : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    AccountView account; // what the window reads; a test may change it between ticks

    // A window reading `account`, its timer stopped so that the test runs the ticks.
    std::unique_ptr<FormEkstrakDataKeText> open()
    {
        // The window is given a function and not a fixed account: each call hands out a copy of
        // the member as it stands then, so a test can change an entry between two ticks.
        auto w = std::make_unique<FormEkstrakDataKeText>([this] { return account; });
        // No events are processed between the constructor and this line, so the timer cannot have
        // fired and the window is still at progress 0.
        timer(*w)->stop();
        return w;
    }
    static QTimer* timer(FormEkstrakDataKeText& w) { return w.findChild<QTimer*>("TimerProgress"); }
    static QPlainTextEdit* box(FormEkstrakDataKeText& w) { return w.findChild<QPlainTextEdit*>("textExtract"); }
    static ui::ThemedButton* button(FormEkstrakDataKeText& w, const char* name)
    {
        return w.findChild<ui::ThemedButton*>(QLatin1String(name));
    }
    // Goes through a real mouse event, which a disabled button ignores. A test has to bring the
    // window to a state where the button is enabled first.
    static void click(FormEkstrakDataKeText& w, const char* name)
    {
        QTest::mouseClick(button(w, name), Qt::LeftButton);
    }
    // Runs up to and including tick `last`: from 2, tickTo(42) makes forty ticks. It does nothing
    // if the window is already there. `last` may not exceed 100, because progress stops there and
    // the loop would not end.
    static void tickTo(FormEkstrakDataKeText& w, int last)
    {
        while (w.progress() < last)
            w.tick();
    }
    // Names come out in the order listed here and not in the order on screen, so expected lists
    // must follow it.
    static QStringList enabledButtons(FormEkstrakDataKeText& w)
    {
        QStringList names;
        for (const char* name : {"cmSimpan", "cmSalin", "cmPrint", "cmRefresh", "cmTutup"})
            if (button(w, name)->isEnabled())
                names << name;
        return names;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // Made anew for each test, because some tests change its entries.
        account = testsupport::goodAccount();
        setLanguage(0);
    }
    void cleanup() { env.reset(); }

    // ---- the text ----

    void stages_data()
    {
        QTest::addColumn<int>("tick");
        // An optional, because "no stage at this tick" (nullopt, the box is left alone) is not the
        // same as a stage whose text is empty.
        QTest::addColumn<std::optional<QString>>("text");
        const auto row = [](int tick, const std::optional<QString>& text) {
            QTest::addRow("%d", tick) << tick << text;
        };
        // Ticks between stages. At 1 and 2 nothing has been typed yet, which is why
        // refreshTypesAgain still sees the old text at tick 2; 100 adds no text because the
        // summary is already whole at 99.
        for (int tick : {1, 2, 4, 6, 9, 12, 14, 50, 97, 98, 100})
            row(tick, std::nullopt);
        // Each row gives the whole text so far and not just what the tick adds: the label at 3,
        // its " : " at 5 and the value by 10.
        row(3, "Nama Pengguna Baru");
        row(5, "Nama Pengguna Baru : ");
        row(10, L1);
        // The line break arrives together with the next label: the text at tick 10 ends with the
        // name, and tick 11 adds the break and "Password Baru" in one go.
        row(11, L1 + N + "Password Baru");
        row(13, L1 + N + L2);
        row(17, L1 + N + L2 + N + "Konfirmasi Password");
        row(21, L1 + N + L2 + N + "Konfirmasi Password : ");
        row(23, L1 + N + L2 + N + L3);
        // The upTo prefixes end with a line break, so the next label can follow directly. They fit
        // only stages that already show the next line.
        const QString upTo3 = L1 + N + L2 + N + L3 + N;
        row(26, upTo3 + "Nama Asli");
        row(27, upTo3 + "Nama Asli : ");
        row(35, upTo3 + L4);
        const QString upTo4 = upTo3 + L4 + N;
        // The birth line grows in pieces: the label at 42, the place at 45, the day at 49, the
        // month at 51 and the year at 55.
        row(42, upTo4 + "Tempat/Tanggal Lahir");
        row(45, upTo4 + "Tempat/Tanggal Lahir : Bandung");
        row(49, upTo4 + "Tempat/Tanggal Lahir : Bandung, 7");
        row(51, upTo4 + "Tempat/Tanggal Lahir : Bandung, 7 - 8");
        row(55, upTo4 + L5);
        const QString upTo5 = upTo4 + L5 + N;
        row(58, upTo5 + "Jenis Kelamin : ");
        row(59, upTo5 + L6);
        row(60, upTo5 + L6 + N + "Agama");
        row(68, upTo5 + L6 + N + L7);
        const QString upTo7 = upTo5 + L6 + N + L7 + N;
        row(70, upTo7 + "Hobby : ");
        row(73, upTo7 + L8);
        row(74, upTo7 + L8 + N + "Alamat");
        row(76, upTo7 + L8 + N + "Alamat : ");
        // Both lines of the address appear in this single tick, the break inside it included.
        row(77, upTo7 + L8 + N + L9);
        const QString upTo9 = upTo7 + L8 + N + L9 + N;
        row(80, upTo9 + "Nomor Telepon : ");
        row(81, upTo9 + L10);
        row(82, upTo9 + L10 + N + "Alamat E-Mail");
        row(84, upTo9 + L10 + N + L11);
        const QString upTo11 = upTo9 + L10 + N + L11 + N;
        row(86, upTo11 + "Alamat Website : ");
        row(88, upTo11 + "Alamat Website : http://");
        row(90, upTo11 + L12);
        // Towards the end a stage covers more: 91 brings a label with its " : ", while 93 adds a
        // whole line, label and value together.
        row(91, upTo11 + L12 + N + "Status Aktivitas : ");
        row(92, upTo11 + L12 + N + L13);
        row(93, upTo11 + L12 + N + L13 + N + L14);
        row(96, upTo11 + L12 + N + L13 + N + L14 + N + L15);
        row(99, kWhole);
    }
    void stages()
    {
        QFETCH(int, tick);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(account_export::summaryAtTick(account, tick), text);
    }

    // Each view is checked in two ways, as the finished summary and as the text at tick 99, so the
    // stages cannot end in a text that differs from the one built at once.
    void wholeSummary_data()
    {
        QTest::addColumn<AccountView>("view");
        QTest::addColumn<QString>("text");
        QTest::newRow("Indonesian") << testsupport::goodAccount(0) << kWhole;
        // The window reads the boxes live: a confirmation changed after the checks shows as typed,
        // each on its own line.
        AccountView retyped = testsupport::goodAccount(0);
        // The password itself stays "rahasia1", so a summary that printed one entry for both lines
        // would fail.
        retyped.entry.confirmation = "ketik-ulang";
        QTest::newRow("a confirmation that differs from the password")
            << retyped
            << L1 + N + "Password Baru : rahasia1" + N + "Konfirmasi Password : ketik-ulang" + N + L4 + N + L5 + N +
                   L6 + N + L7 + N + L8 + N + L9 + N + L10 + N + L11 + N + L12 + N + L13 + N + L14 + N + L15 + N + L16;
        // Only the labels follow the view's language. The entries keep the words they were given,
        // such as "Laki-Laki" after "Sex : ".
        AccountView english = testsupport::goodAccount(1);
        english.entry.hobby.clear(); // an empty entry keeps its label and " : "
        // Mixes CR LF with a lone CR. The lone one after "RT 1" must come out as CR LF, while the
        // first must not be doubled.
        english.entry.address = "Jl. A\r\nRT 1\rBandung";
        QTest::newRow("English, an empty hobby, every kind of line break")
            << english
            << QString("New UserName : budiman\r\nNew Password : rahasia1\r\nConfirm of Password : rahasia1\r\n"
                       "Original Name : Budi Santoso\r\nPlace/Date Birth : Bandung, 7 - 8 - 1990\r\nSex : Laki-Laki\r\n"
                       "Religion : Islam\r\nHobby : \r\nHome Address : Jl. A\r\nRT 1\r\nBandung\r\n"
                       "Phone Number : 0812\r\nMail Address : budi@contoh.id\r\nWebsite Address : http://contoh.id\r\n"
                       "Activity Status : Bekerja\r\nRelationship Status : Menikah\r\n"
                       "Secret Question : Siapa nama ibu Anda?\r\nAnswer : Ani");
    }
    void wholeSummary()
    {
        QFETCH(AccountView, view);
        QFETCH(QString, text);
        QCOMPARE(account_export::NewAccountSummary(view), text);
        QCOMPARE(account_export::summaryAtTick(view, 99), std::optional<QString>(text));
    }

    // ---- the window ----

    void openingState_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions"); // title, then the five buttons
        QTest::newRow("Indonesian") << 0
                                    << QStringList{
                                           "Extract Data ke Text", "&Simpan", "&Salin", "&Cetak", "&Refresh", "&Batal"};
        QTest::newRow("English") << 1
                                 << QStringList{
                                        "Extract Data to Text", "&Save", "&Copy", "&Print", "&Refresh", "&Cancel"};
    }
    // Only the close command can be used while the summary is typed; the box is locked on grey
    // and the bar counts from 0.
    void openingState()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        setLanguage(language);
        // Built without open(), which would stop the timer before the test could see that the
        // window starts it by itself. At 70 ms a tick, the hundred ticks take about seven seconds.
        FormEkstrakDataKeText w([this] { return account; });
        QVERIFY(timer(w)->isActive());
        QCOMPARE(timer(w)->interval(), 70);
        // Stopped once seen, so that no tick can move the progress away from the 0 checked below.
        timer(w)->stop();
        QStringList seen{w.windowTitle()};
        for (const char* name : {"cmSimpan", "cmSalin", "cmPrint", "cmRefresh", "cmTutup"})
            seen << button(w, name)->text();
        QCOMPARE(seen, captions);
        QCOMPARE(enabledButtons(w), QStringList{"cmTutup"});
        QVERIFY(!box(w)->isEnabled());
        // Read from the Disabled colour group, because that is the one Qt paints with while the
        // box is locked. typingToTheEnd checks the Active group once the box is unlocked.
        QCOMPARE(box(w)->palette().color(QPalette::Disabled, QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(w.progress(), 0);
        QVERIFY(w.isTyping());
    }

    void typingToTheEnd_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("at42");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("close");
        QTest::newRow("Indonesian") << 0 << "Extrak Data ke Text (42 %)"
                                    << "Extrak Data ke Text"
                                    << "&Tutup";
        QTest::newRow("English") << 1 << "Extrak Data to Text (42 %)"
                                 << "Extrak Data to Text"
                                 << "&Close";
    }
    // The caption counts the ticks; the last one unlocks everything and leaves the whole summary
    // in an editable white box. The labels stay those of the account window.
    void typingToTheEnd()
    {
        QFETCH(int, language);
        QFETCH(QString, at42);
        QFETCH(QString, done);
        QFETCH(QString, close);
        setLanguage(language);
        auto w = open();
        w->tick();
        w->tick();
        QCOMPARE(box(*w)->toPlainText(), QString()); // nothing before the first stage
        tickTo(*w, 42);
        QCOMPARE(w->windowTitle(), at42);
        QCOMPARE(box(*w)->toPlainText(), unix(L1 + N + L2 + N + L3 + N + L4 + N + "Tempat/Tanggal Lahir"));
        // open() had stopped the timer, so without starting it again the later check that it is
        // inactive would prove nothing. The ticks below are direct calls with no event loop
        // between them, so the running timer adds none of its own.
        timer(*w)->start();
        tickTo(*w, 99);
        // At 99 the text is already whole but the window is still locked; only tick 100 unlocks
        // it.
        QCOMPARE(enabledButtons(*w), QStringList{"cmTutup"});
        w->tick();
        QCOMPARE(w->progress(), 100);
        QVERIFY(!timer(*w)->isActive());
        // The window is never shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the bar itself has been hidden.
        QVERIFY(!w->findChild<QProgressBar*>("Progress")->isVisibleTo(w.get()));
        QCOMPARE(box(*w)->toPlainText(), unix(kWhole));
        QVERIFY(box(*w)->isEnabled());
        QVERIFY(!box(*w)->isReadOnly());
        QCOMPARE(box(*w)->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        QCOMPARE(enabledButtons(*w), QStringList({"cmSimpan", "cmSalin", "cmPrint", "cmRefresh", "cmTutup"}));
        QCOMPARE(button(*w, "cmTutup")->text(), close);
        QCOMPARE(w->windowTitle(), done);
        w->tick(); // never past the end
        QCOMPARE(w->progress(), 100);
        QCOMPARE(w->windowTitle(), done);
    }

    // Each stage reads the entries as they stand at that tick.
    void stagesReadTheEntriesLive()
    {
        auto w = open();
        tickTo(*w, 10);
        QCOMPARE(box(*w)->toPlainText(), L1);
        // The name was already typed at tick 10. Tick 11 rebuilds the whole text from the entries,
        // so "budiman" turns into "budiwati" in the first line as well as the next label being
        // added.
        account.entry.userName = "budiwati";
        w->tick();
        QCOMPARE(box(*w)->toPlainText(), QString("Nama Pengguna Baru : budiwati\nPassword Baru"));
    }

    void closeAsks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("ticks"); // before the close command
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("runsOn"); // the timer afterwards
        const QString typing = "Data sedang diekstrak. Yakin ingin dibatalkan?";
        const QString done = "Data telah diekstrak. Yakin ingin ditutup?";
        QTest::newRow("typing, No") << 0 << 41 << int(MessageBox::No) << typing << true;
        QTest::newRow("typing, Yes") << 0 << 41 << int(MessageBox::Yes) << typing << false;
        QTest::newRow("typing, English") << 1 << 41 << int(MessageBox::No)
                                         << "Data is extracting. Are you sure to cancelled?" << true;
        QTest::newRow("done, No") << 0 << 100 << int(MessageBox::No) << done << false;
        QTest::newRow("done, Yes") << 0 << 100 << int(MessageBox::Yes) << done << false;
        QTest::newRow("done, English") << 1 << 100 << int(MessageBox::No)
                                       << "Data is extracted. Are you sure to close window?" << false;
    }
    // The timer stands still while the question is open; No goes on typing from the next
    // stage, Yes closes the window.
    void closeAsks()
    {
        QFETCH(int, language);
        QFETCH(int, ticks);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, runsOn);
        setLanguage(language);
        auto w = open();
        w->show();
        tickTo(*w, ticks);
        // An hour between ticks keeps isActive() meaningful while the message box processes
        // events, without the text changing underneath the test.
        timer(*w)->setInterval(3600 * 1000); // running, but never ticking during the test
        // A finished window has no running timer, so the cases at tick 100 leave it stopped, and
        // No must not start it either.
        if (ticks < 100)
            timer(*w)->start();
        const QString before = box(*w)->toPlainText();
        bool stoppedWhileAsked = false;
        // The timer's state is noted from inside the question, because the click returns only
        // after the question has been answered and, after No, the timer may be running again by
        // then.
        env->whenNextBoxShows([&] { stoppedWhileAsked = !timer(*w)->isActive(); });
        env->expectBox(Icon::Question, "Batal?", MessageBox::Answer(answer), question);
        click(*w, "cmTutup");
        QVERIFY(stoppedWhileAsked);
        QCOMPARE(platform::ConfirmAnswer, answer);
        QCOMPARE(w->isVisible(), answer == MessageBox::No);
        QCOMPARE(timer(*w)->isActive(), runsOn);
        // Asking costs nothing: neither the progress nor the text may move, whichever answer is
        // given.
        QCOMPARE(w->progress(), ticks);
        QCOMPARE(box(*w)->toPlainText(), before);
        if (runsOn) { // the next stage follows: 42 adds line 5's label
            w->tick();
            QCOMPARE(box(*w)->toPlainText(), unix(L1 + N + L2 + N + L3 + N + L4 + N + "Tempat/Tanggal Lahir"));
        }
    }

    // The box's text as it stands, edits included, with CR LF line breaks and one more after
    // the last line, readable by the owner only; Cancel writes nothing.
    void saveWritesTheBoxWhole()
    {
        core::MainSettings::instance().setValue(core::Setting::cmbDefaultFormat, 2);
        auto w = open();
        tickTo(*w, 100);
        box(*w)->moveCursor(QTextCursor::End);
        // Typed into the box and not taken from the account, so the file must come from the box.
        // The accented letter shows the encoding: it is expected as the UTF-8 bytes C3 A9.
        box(*w)->insertPlainText("\ncatatan é");
        const QString path = env->dataRoot() + "/ringkasan"; // no extension is added
        // A file that already exists and was created with ordinary permissions, so the save must
        // replace both its content and its access rights.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file that the save replaces whole");
        old.close();
        env->queueSave({path, 4});
        click(*w, "cmSimpan");
        // Written out byte by byte and not built from kWhole, so it also fixes the line breaks:
        // the box holds plain LF, and each one must reach the file as CR LF, the one inside the
        // address too.
        const QByteArray expected =
            "Nama Pengguna Baru : budiman\r\nPassword Baru : rahasia1\r\nKonfirmasi Password : rahasia1\r\n"
            "Nama Asli : Budi Santoso\r\nTempat/Tanggal Lahir : Bandung, 7 - 8 - 1990\r\n"
            "Jenis Kelamin : Laki-Laki\r\nAgama : Islam\r\nHobby : Membaca\r\nAlamat : Jl. Merdeka 1\r\nBandung\r\n"
            "Nomor Telepon : 0812\r\nAlamat E-Mail : budi@contoh.id\r\nAlamat Website : http://contoh.id\r\n"
            "Status Aktivitas : Bekerja\r\nStatus Hubungan : Menikah\r\nPertanyaan Rahasia : Siapa nama ibu Anda?\r\n"
            "Jawaban : Ani\r\ncatatan \xC3\xA9\r\n";
        QCOMPARE(contentOf(path), expected);
        // Qt reports the rights of the owner and of the current user separately. The test's user
        // owns the file, so both pairs appear; any group or other flag would make the comparison
        // fail.
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(env->saveRequests().size(), 1);
        QCOMPARE(env->saveRequests().first().filters.size(), 7);
        QCOMPARE(env->saveRequests().first().filters.at(3), QString("Text Files (*.txt)"));
        QCOMPARE(env->saveRequests().first().selectedFilter, 4); // the default format

        // The box is changed first, so a save that went ahead despite the cancel would leave
        // "lain" in the file.
        box(*w)->setPlainText("lain");
        click(*w, "cmSimpan"); // cancelled
        QCOMPARE(contentOf(path), expected);
        QVERIFY(env->boxes().isEmpty());
    }

    void saveStopsOnAnEmptyBox()
    {
        auto w = open();
        tickTo(*w, 100);
        box(*w)->clear();
        env->expectBox(Icon::Critical, "Stop!", MessageBox::Ok, QString("Stop!"));
        click(*w, "cmSimpan");
        // The empty text is refused before a file name is asked for, so no save dialog may have
        // been requested.
        QVERIFY(env->saveRequests().isEmpty());
    }

    void aSaveIntoAReadOnlyFolderIsReported_data() { testsupport::readOnlyFolders(); }
    // A folder the user may not write into: the failure is told and no file appears.
    void aSaveIntoAReadOnlyFolderIsReported()
    {
        QFETCH(QString, folder);
        const testsupport::ReadOnlyFolder locked(env->dataRoot(), folder);
        // Some users, such as root, can write despite the folder's permissions. The failure cannot
        // be provoked for them, so the test is skipped and not failed.
        if (!locked.isReadOnly())
            QSKIP("this user may write anywhere");
        auto w = open();
        tickTo(*w, 100);
        const QString path = locked.path() + "/ringkasan.txt";
        env->queueSave({path, 4});
        // No text is given here because the message contains the path, which is checked separately
        // once the box has been shown.
        env->expectBox(Icon::Critical, "Error");
        click(*w, "cmSimpan");
        QCOMPARE(env->boxes().size(), 1);
        QVERIFY(env->boxes().first().text.contains(path));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Copy replaces the clipboard with the box's text, edits included, and selects all of it.
    void copyTakesTheWholeBox()
    {
        // Known content to begin with, so that a copy which added to the clipboard or left it
        // alone would be noticed.
        QApplication::clipboard()->setText("earlier");
        auto w = open();
        tickTo(*w, 100);
        box(*w)->appendPlainText("tambahan");
        click(*w, "cmSalin");
        QCOMPARE(QApplication::clipboard()->text(), unix(kWhole) + "\ntambahan");
        const QTextCursor selection = box(*w)->textCursor();
        QCOMPARE(selection.selectionStart(), 0);
        // characterCount() includes the paragraph separator that ends every document. The last
        // position the cursor can reach is therefore one less.
        QCOMPARE(selection.selectionEnd(), box(*w)->document()->characterCount() - 1);
    }

    // The summary holds the password and the secret answer: it is copied as a secret, kept out
    // of clipboard histories and cleared when its time is up.
    void copyIsASecret()
    {
        auto w = open();
        tickTo(*w, 100);
        click(*w, "cmSalin");
        // The format KDE's clipboard manager looks for to keep an entry out of its history.
        QCOMPARE(QApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        // Calls the expiry directly, so that the test need not wait for the real time to pass.
        core::SecretClipboard::instance().expire();
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    // One document to the printer (here a PDF); a cancelled dialog prints nothing.
    void printSendsOneDocument()
    {
        auto w = open();
        tickTo(*w, 100);
        // The dialog is cancelled first and accepted second. Both attempts are recorded, so the
        // list has two entries, and only the accepted one is checked for text, title and a PDF
        // file.
        env->queuePrint(false);
        click(*w, "cmPrint");
        env->queuePrint(true);
        click(*w, "cmPrint");
        const QList<testsupport::PrintedDocument>& printed = env->printed();
        QCOMPARE(printed.size(), 2);
        QVERIFY(!printed[0].accepted);
        QVERIFY(printed[1].accepted);
        QCOMPARE(printed[1].text, unix(kWhole));
        QCOMPARE(printed[1].title, QString("Extrak Data ke Text"));
        QFile pdf(printed[1].pdfPath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(env->boxes().isEmpty());
    }

    // Refresh types the summary again from the current entries: the box keeps the edited text
    // until the first stage replaces it, and everything is locked again meanwhile.
    void refreshTypesAgain()
    {
        auto w = open();
        tickTo(*w, 100);
        box(*w)->setPlainText("diedit");
        account.entry.userName = "budiwati";
        click(*w, "cmRefresh");
        // Refresh sets the timer going again, so it is stopped to keep the remaining ticks under
        // the test's control.
        timer(*w)->stop();
        // Refresh makes the first tick itself, which is why the progress is 1 and the caption
        // shows 1 % before the test has called tick().
        QCOMPARE(w->progress(), 1);
        QCOMPARE(w->windowTitle(), QString("Extrak Data ke Text (1 %)"));
        QVERIFY(w->findChild<QProgressBar*>("Progress")->isVisibleTo(w.get()));
        QCOMPARE(enabledButtons(*w), QStringList{"cmTutup"});
        QCOMPARE(button(*w, "cmTutup")->text(), QString("&Batal"));
        QVERIFY(w->isTyping());
        // Tick 2 has no stage, so the edited text is still there; the next call is tick 3, whose
        // label replaces the whole box.
        w->tick();
        QCOMPARE(box(*w)->toPlainText(), QString("diedit"));
        w->tick();
        QCOMPARE(box(*w)->toPlainText(), QString("Nama Pengguna Baru"));
        tickTo(*w, 100);
        // The first line with its break is exactly 30 characters: 18 for the label, 3 for " : ", 8
        // for "budiwati" and 1 for the LF.
        QCOMPARE(box(*w)->toPlainText().left(30), QString("Nama Pengguna Baru : budiwati\n"));
    }

    // Pictures of the window typing and done, in both languages, when KTN_SHOTS names a folder;
    // every caption fits its button.
    void theLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        setLanguage(language);
        // The labels follow the account's own language and the captions the setting, so both are
        // set for the picture to be in one language.
        account = testsupport::goodAccount(language);
        auto w = open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        // Without the variable, or when the folder cannot be made, no pictures are written but the
        // layout checks below still run.
        const bool keep = !shots.isEmpty() && QDir().mkpath(shots);
        const QString stem = QStringLiteral("%1/summary-%2-").arg(shots, language == 1 ? "en" : "id");
        // Halfway through: the religion label has just appeared, so the picture shows a partly
        // filled box and the running bar.
        tickTo(*w, 60);
        if (keep)
            QVERIFY(w->grab().save(stem + "typing.png"));
        tickTo(*w, 100);
        if (keep)
            QVERIFY(w->grab().save(stem + "done.png"));
        // Checked on the finished window, where the close button has its final caption. The window
        // has to be shown for this, because widths are real only after it has been laid out.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        // The text box must end above the row of buttons, so that neither covers the other.
        QVERIFY(box(*w)->geometry().bottom() < button(*w, "cmSimpan")->geometry().top());
    }
};

QTEST_MAIN(TestAccountSummary)
#include "tst_accountsummary.moc"
