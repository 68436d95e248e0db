// The main window's New command: the current category's editor with its title and banner,
// and the history row once it closes.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/RecordEditors.h"
#include "core/WindowHooks.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QUuid>
#include <memory>

using core::DataCategory;
using main_window::FORM_UTAMA;
// QVariant must know this enum before addColumn and QFETCH can carry a DataCategory through the
// test table, so it is declared here at global scope.
Q_DECLARE_METATYPE(core::DataCategory)

class TestNewRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Built on *env, so it has to go before env does.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // Each call replaces the previous logged-in window. Language 0 is Indonesian and 1 is English.
    // With startCategory false the window comes up with no category chosen. Callers check the
    // returned pointer before using it.
    FORM_UTAMA* mainWindow(int language, bool startCategory = true)
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        return loggedIn->open(language, "budiman", "rahasia-1", startCategory);
    }
    // Every banner picture in place, each a different size so a wrong one shows.
    void placeBanners()
    {
        // QImage::save does not create folders, so the folder has to exist first.
        QDir().mkpath(env->programFolder() + "/image");
        // Grows by one for each picture written: the first is 100x20, the next 101x20. Even if all
        // ten categories had a banner in both languages, the last would be 119x20.
        int width = 100;
        for (int c = 0; c < 10; ++c) {
            const ui::Phrase banner = core::descriptor(DataCategory(c)).banner;
            // An empty Indonesian phrase marks a category without a banner; it gets no file and
            // uses up no width.
            if (!banner.indonesian)
                continue;
            for (int language : {0, 1}) {
                QImage picture(width++, 20, QImage::Format_RGB32);
                picture.fill(Qt::darkBlue);
                QVERIFY(picture.save(env->programFolder() + "/" + banner.in(language), "BMP"));
            }
        }
    }
    // Reads the table afresh on each call, so a count taken before a command can be compared with
    // one taken after it. Needs loggedIn to be set.
    QList<QStringList> history() { return env->rows(loggedIn->account().databasePath, "tbRiwayat"); }

private slots:
    // QTest runs this before each test function and before each row of a data-driven one, so no
    // history or picture carries over.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::installEditorRows();
    }
    void cleanup()
    {
        // The window was built on the environment and is taken down first.
        loggedIn.reset();
        env.reset();
    }

    void theEditorOpensWithItsTitleAndBanner_data()
    {
        // The column types must match what row() streams in and what QFETCH reads back, in the
        // same order.
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("history"); // in the logging language, Indonesian by default
        const auto row = [](const char* name, DataCategory c, int language, const char* title, const char* editor,
                            const char* history) {
            QTest::newRow(name) << c << language << QString(title) << QString(editor) << QString(history);
        };
        // The ten rows take each category once and alternate the two languages. Indonesian titles
        // put the category first, English ones put "New Data" first.
        row("identity id", DataCategory::IdentitasPribadi, 0, "Identitas Pribadi - Data Baru", "Form_IDENTITAS_PRIBADI",
            "Jendela input Identitas Pribadi ditampilkan");
        row("address en", DataCategory::BukuAlamat, 1, "New Data - Address Book", "Form_BUKU_ALAMAT",
            "Jendela input Buku Alamat ditampilkan");
        row("birthday id", DataCategory::UlangTahun, 0, "Ulang Tahun - Data Baru", "Form_ULANG_TAHUN",
            "Jendela input Ulang Tahun ditampilkan");
        row("agenda en", DataCategory::Agenda, 1, "New Data - Agenda", "Form_AGENDA",
            "Jendela input Agenda ditampilkan");
        // The title and the history row may name a category differently: here "Software Serial"
        // against "Registrasi Software". FTP below differs in the same way.
        row("software id", DataCategory::RegistrasiSoftware, 0, "Software Serial - Data Baru",
            "Form_REGISTRASI_SOFTWARE", "Jendela input Registrasi Software ditampilkan");
        row("social en", DataCategory::JejaringSosial, 1, "New Data - Social Network", "Form_JEJARING_SOSIAL",
            "Jendela input Jejaring Sosial ditampilkan");
        row("mail id", DataCategory::ElectronicMail, 0, "Electronic Mail - Data Baru", "Form_ELECTRONIC_MAIL",
            "Jendela input Electronic Mail ditampilkan");
        row("forum en", DataCategory::ForumInternet, 1, "New Data - Internet Forum", "Form_FORUM_INTERNET",
            "Jendela input Forum Internet ditampilkan");
        row("ftp id", DataCategory::FTP, 0, "File Transfer Protocol (FTP) - Data Baru", "Form_FTP",
            "Jendela input FTP ditampilkan");
        row("blog en", DataCategory::Blogging, 1, "New Data - Blogging/Website", "Form_BLOGGING_WEBSITE",
            "Jendela input Blogging/Website ditampilkan");
    }
    void theEditorOpensWithItsTitleAndBanner()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, editor);
        QFETCH(QString, history);
        placeBanners();
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        w->loadCategory(category);
        // Written with this-> because the fetched column "history" hides the method. Counted after
        // loadCategory, since loading can add a row of its own.
        const int before = int(this->history().size());
        QString seenTitle, seenName;
        QSize seenBanner;
        // Registered before the click, because cmBaru_Click does not return until the modal editor
        // closes. The values are only noted here and compared afterwards: a failed check inside
        // the lambda would leave just the lambda. If no editor appears they stay empty and the
        // title check fails.
        testsupport::runOnNextModal([&](QWidget* modal) {
            seenTitle = modal->windowTitle();
            seenName = modal->objectName();
            // An icon made from a picture is not enlarged to the size asked for, so 1000x1000
            // returns the picture's own size, such as 100x20. A button without an icon gives an
            // empty size.
            seenBanner = modal->findChild<QAbstractButton*>("Command1")->icon().actualSize(QSize(1000, 1000));
            static_cast<QDialog*>(modal)->reject();
        });
        w->cmBaru_Click();
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenName, editor);
        const ui::Phrase banner = core::descriptor(category).banner;
        // The expected size is read back from the file for this language; the other language's
        // picture differs in width and would fail.
        if (banner.indonesian)
            QCOMPARE(seenBanner, QImage(env->programFolder() + "/" + banner.in(language)).size());
        else
            QVERIFY(seenBanner.isEmpty());
        const QList<QStringList> rows = this->history();
        // Opening and cancelling the editor adds exactly one row, and its text stands at index 6.
        QCOMPARE(rows.size(), before + 1);
        QCOMPARE(rows.last().at(6), history);
    }

    // A banner that cannot be loaded stops the command before the editor shows; nothing is
    // recorded. A category without a banner does not care.
    void aMissingBannerGivesTheErrorBoxAndNoEditor()
    {
        // placeBanners is not called in this test, so no banner file exists.
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        w->loadCategory(DataCategory::UlangTahun);
        const int before = int(history().size());
        // The box has to be announced before the click that raises it.
        env->expectBox(platform::MessageBox::Icon::Critical, "Error");
        w->cmBaru_Click();
        QVERIFY(env->boxes().last().text.contains("BannerUlangTahun_ID.bmp"));
        QCOMPARE(int(history().size()), before);

        w->loadCategory(DataCategory::Agenda);
        testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        w->cmBaru_Click();
        // From the earlier count, the refused command adds 0, loading the agenda adds 1 and the
        // second command adds 1.
        QCOMPARE(int(history().size()), before + 2); // the agenda loader's row and the command's
    }

    void nothingWithoutACategoryOrWithTheHistoryOff()
    {
        FORM_UTAMA* w = mainWindow(0, false);
        QVERIFY(w);
        w->cmBaru_Click(); // no category yet: no window, no box, no row
        QCOMPARE(int(history().size()), 0);

        // Calls the timer's handler directly, so the test does not wait for it to fire.
        w->timerDefaultTampilkanData_Timer();
        core::MainSettings::instance().setValue(core::Setting::cekRiwayatAktivitas, 0);
        w->loadCategory(DataCategory::FTP);
        testsupport::runOnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        // Counted just before the click, so only the command itself is measured.
        const int before = int(history().size());
        w->cmBaru_Click();
        QCOMPARE(int(history().size()), before);
    }

    // The category's row of the window hooks decides what the command opens.
    void anInstalledEditorIsUsed()
    {
        FORM_UTAMA* w = mainWindow(1);
        QVERIFY(w);
        // The array is indexed by the category's number. The entry is set when the main window
        // already exists, so the window must look it up no earlier than the load or click below.
        // The object name is what tells this dialog from the one installed in init.
        core::windowHooks().editors[std::size_t(DataCategory::ElectronicMail)] = [](QWidget* owner) {
            auto* editor = new QDialog(owner);
            editor->setObjectName("RealEditor");
            return editor;
        };
        w->loadCategory(DataCategory::ElectronicMail);
        QString seen;
        testsupport::runOnNextModal([&](QWidget* modal) {
            seen = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        });
        w->cmBaru_Click();
        QCOMPARE(seen, QString("RealEditor"));
    }
};

QTEST_MAIN(TestNewRecord)
#include "tst_newrecord.moc"
