// The "Hari Ini" window over the logged-in main window at the fixed clock (Thursday 17 December
// 2026, 10:20): its lines in both languages and the days ahead the settings say, the empty list's
// words, a line's record in its editor and the list read again after a save there (or at once when
// the record is gone), the day's change at midnight, a language switch, the menu entry and its
// key, the lock and the log-out; the showing once after the login; and the settings' dialog, its
// round trip and its refusal.
#include "support/FakeEditor.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "common/FormPengaturan.h"
#include "common/SessionLock.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/TodaySettings.h"
#include "crypto/Secrets.h"
#include "db/ChangeFeed.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "platform/SettingsStore.h"
#include "today/FormHariIni.h"
#include "today/FormPengaturanHariIni.h"
#include "today/WindowRows.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Icon = testsupport::TestEnvironment::Icon;
using today::FormHariIni;
using today::FormPengaturanHariIni;

namespace {

const QString kPassword = QStringLiteral("rahasia-1");

// Two birthdays and two agenda entries in the week ahead, and a birthday on its eighth day.
void writeWhatIsDue()
{
    const db::Database& data = core::UserConnection();
    testsupport::writeRows(
        data, "tbUlangTahun", {"Nama", "TTL"},
        {{"Natal Kakek", "25 - 12 - 1950"}, {"Bayu", "18 - 12 - 2000"}, {"Siti Rahayu", "17 - 12 - 1996"}});
    testsupport::writeRows(
        data, "tbAgenda", {"Kode_Agenda", "Nama_Agenda", "Tanggal", "Waktu_Mulai"},
        {{"A1", "Arisan", "20 - 12 - 2026", "-"}, {"A2", "Rapat RT", "19 - 12 - 2026", "19.30 WIB"}});
}

void setSettings(bool showAfterLogin, int daysAhead)
{
    core::TodaySettings settings;
    settings.showAfterLogin = showAfterLogin;
    settings.daysAhead = daysAhead;
    QVERIFY(core::saveTodaySettings(settings));
}

QStringList linesOf(FormHariIni& w)
{
    QAbstractItemModel* model = w.findChild<QTableView*>("listHariIni")->model();
    QStringList lines;
    for (int r = 0; r < model->rowCount(); ++r)
        lines << model->index(r, 0).data().toString();
    return lines;
}

QString labelOf(FormHariIni& w, const char* name)
{
    auto* label = w.findChild<QLabel*>(name);
    return label->isVisibleTo(&w) ? label->text() : QString();
}

QPushButton* buttonOf(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(name);
}

const QStringList kWeekId{"Hari ini: Ulang tahun Siti Rahayu (30 tahun)", "Besok: Ulang tahun Bayu (26 tahun)",
                          "Sabtu, 19 Desember 19.30 WIB: Rapat RT", "Minggu, 20 Desember: Arisan"};

} // namespace

class TestFormHariIni : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    main_window::FORM_UTAMA* main = nullptr;

    // The account logged in, what is due written, its main window shown in `language`.
    bool openSession(int language, bool writeDue = true)
    {
        today::installWindowRows();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(language, QStringLiteral("budiman"), kPassword))
            return false;
        if (writeDue)
            writeWhatIsDue();
        main = loggedIn->show(QStringLiteral("budiman"));
        return main != nullptr;
    }

    // The window as the main window's menu opens it.
    FormHariIni* openToday()
    {
        main->findChild<QAction*>("menuHariIni")->trigger();
        FormHariIni* w = testsupport::topLevel<FormHariIni>();
        return w && w->isVisible() ? w : nullptr;
    }

    static void unlock()
    {
        crypto::RecordKey key;
        QVERIFY(crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key));
        common::SessionLock::unlock(std::move(key));
    }

    void logOut()
    {
        main->logOutNow();
        for (int step = 1; step < 100 && core::Session::instance().isLoggedIn(); ++step)
            main->TimerProgress_Timer();
        QVERIFY(!core::Session::instance().isLoggedIn());
        main = nullptr;
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        loggedIn.reset();
        main = nullptr;
        env.reset();
    }

    // Soonest first, each line in the interface's language, over the days ahead the settings say.
    void listsWhatIsDueSoonestFirst_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a week") << 0 << 7 << "Ulang tahun dan agenda hari ini dan 7 hari ke depan:" << kWeekId;
        QTest::newRow("a week, English") << 1 << 7 << "Birthdays and agenda entries today and in the next 7 days:"
                                         << QStringList{"Today: Siti Rahayu's birthday (turns 30)",
                                                        "Tomorrow: Bayu's birthday (turns 26)",
                                                        "Saturday, 19 December 19:30 WIB: Rapat RT",
                                                        "Sunday, 20 December: Arisan"};
        QTest::newRow("eight days") << 0 << 8 << "Ulang tahun dan agenda hari ini dan 8 hari ke depan:"
                                    << kWeekId + QStringList{"Jumat, 25 Desember: Ulang tahun Natal Kakek (76 tahun)"};
        QTest::newRow("tomorrow too, English")
            << 1 << 1 << "Birthdays and agenda entries today and tomorrow:"
            << QStringList{"Today: Siti Rahayu's birthday (turns 30)", "Tomorrow: Bayu's birthday (turns 26)"};
        QTest::newRow("today only") << 0 << 0 << "Ulang tahun dan agenda hari ini:"
                                    << QStringList{"Hari ini: Ulang tahun Siti Rahayu (30 tahun)"};
    }
    void listsWhatIsDueSoonestFirst()
    {
        QFETCH(int, language);
        QFETCH(int, daysAhead);
        QFETCH(QString, heading);
        QFETCH(QStringList, lines);
        setSettings(false, daysAhead);
        QVERIFY(openSession(language));
        FormHariIni* w = openToday();
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), main);
        QCOMPARE(labelOf(*w, "LabelJudul"), heading);
        QCOMPARE(linesOf(*w), lines);
        QCOMPARE(labelOf(*w, "LabelStatus"), QString());
        QVERIFY(buttonOf(*w, "cmBuka")->isEnabled());
    }

    // Nothing due: the list says so, and there is nothing to open.
    void anEmptyListSaysSo_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("status");
        QTest::newRow("a week") << 0 << 7 << "Tidak ada ulang tahun atau agenda dalam 7 hari ke depan.";
        QTest::newRow("a week, English") << 1 << 7 << "No birthdays or agenda entries in the next 7 days.";
        QTest::newRow("tomorrow too") << 0 << 1 << "Tidak ada ulang tahun atau agenda hari ini dan besok.";
        QTest::newRow("today only, English") << 1 << 0 << "No birthdays or agenda entries today.";
    }
    void anEmptyListSaysSo()
    {
        QFETCH(int, language);
        QFETCH(int, daysAhead);
        QFETCH(QString, status);
        setSettings(false, daysAhead);
        QVERIFY(openSession(language, false));
        FormHariIni* w = openToday();
        QVERIFY(w);
        QCOMPARE(linesOf(*w), QStringList());
        QCOMPARE(labelOf(*w, "LabelStatus"), status);
        QVERIFY(!buttonOf(*w, "cmBuka")->isEnabled());
    }

    // Enter, a double-click or "Buka" opens the line's record in its category's editor, in update
    // mode over the window; a save there reads the list again, the line still chosen.
    void aLineOpensItsRecordsEditor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Buka") << "Buka";
    }
    void aLineOpensItsRecordsEditor()
    {
        QFETCH(QString, how);
        QVERIFY(openSession(0));
        testsupport::FakeEditor* made = nullptr;
        QList<core::DataCategory> asked;
        testsupport::fakeEveryEditor(made, asked);
        FormHariIni* w = openToday();
        QVERIFY(w);
        const qint64 meeting = w->items().at(2).rowid;
        bool edited = false;
        env->runOnNextModal([&](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QString("Edit Data - Agenda [@budiman(#Agenda)]"));
            QCOMPARE(modal->parentWidget(), w);
            QCOMPARE(made->rowid, meeting);
            // The editor's save: the entry renamed.
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(core::DataCategory::Agenda, meeting));
            QStringList values = record.values();
            values[record.fieldIndex("Nama_Agenda")] = "Rapat warga";
            record.replaceCurrent(values);
            made->update();
            edited = true;
            static_cast<QDialog*>(modal)->reject();
        });
        auto* list = w->findChild<QTableView*>("listHariIni");
        list->selectRow(2);
        if (how == "Enter") {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else if (how == "double-click") {
            const QPoint line = list->visualRect(list->model()->index(2, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
        } else {
            QTest::mouseClick(buttonOf(*w, "cmBuka"), Qt::LeftButton);
        }
        QTRY_VERIFY(edited);
        QCOMPARE(asked, QList<core::DataCategory>{core::DataCategory::Agenda});
        QVERIFY(w->isVisible());
        QCOMPARE(linesOf(*w).at(2), QString("Sabtu, 19 Desember 19.30 WIB: Rapat warga"));
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 2);
    }

    // A record gone since the list was read opens nothing: the list is read again without it,
    // and says why.
    void aRecordGoneIsReadAgain()
    {
        QVERIFY(openSession(1));
        testsupport::FakeEditor* made = nullptr;
        QList<core::DataCategory> asked;
        testsupport::fakeEveryEditor(made, asked);
        FormHariIni* w = openToday();
        QVERIFY(w);
        {
            // Gone between the feed's word and the click: the window has not heard of it yet.
            const QSignalBlocker unheard(&db::ChangeFeed::instance());
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(core::DataCategory::UlangTahun, w->items().at(0).rowid));
            record.deleteCurrent();
        }
        QTest::mouseClick(buttonOf(*w, "cmBuka"), Qt::LeftButton);
        QTRY_COMPARE(labelOf(*w, "LabelStatus"), QString("That record is no longer there; the list was read again."));
        QCOMPARE(asked, QList<core::DataCategory>());
        QCOMPARE(linesOf(*w).first(), QString("Tomorrow: Bayu's birthday (turns 26)"));
    }

    // What is written while the window stands is listed at once: here, and by another program
    // (the feed's word of a write elsewhere); a write to another category reads nothing again.
    void followsWhatIsWritten()
    {
        QVERIFY(openSession(1));
        FormHariIni* w = openToday();
        QVERIFY(w);
        db::Recordset record(core::UserConnection());
        record.open(core::recordQuery(core::DataCategory::UlangTahun, w->items().at(0).rowid));
        record.deleteCurrent();
        QTRY_COMPARE(linesOf(*w).first(), QString("Tomorrow: Bayu's birthday (turns 26)"));
        {
            const QSignalBlocker unheard(&db::ChangeFeed::instance());
            testsupport::writeRows(core::UserConnection(), "tbUlangTahun", {"Nama", "TTL"},
                                   {{"Dewi", "17 - 12 - 1980"}});
        }
        QTest::qWait(50);
        QCOMPARE(linesOf(*w).first(), QString("Tomorrow: Bayu's birthday (turns 26)"));
        db::ChangeFeed::instance().committed(db::Change{db::Change::Kind::Elsewhere, {}, {}});
        QTRY_COMPARE(linesOf(*w).first(), QString("Today: Dewi's birthday (turns 46)"));
    }

    // Past midnight the list is read again for the new day; "Segarkan" reads what was written
    // meanwhile.
    void followsTheDay()
    {
        QVERIFY(openSession(0));
        FormHariIni* w = openToday();
        QVERIFY(w);
        QVERIFY(w->dayWatch().isActive());
        testsupport::writeRows(core::UserConnection(), "tbUlangTahun", {"Nama", "TTL"}, {{"Dewi", "21 - 12 - 1980"}});
        env->advanceClock(13h + 39min); // 23:59:30
        w->tick();
        QCOMPARE(linesOf(*w), kWeekId);
        env->advanceClock(1min);
        w->tick();
        QCOMPARE(linesOf(*w),
                 (QStringList{"Hari ini: Ulang tahun Bayu (26 tahun)", "Besok 19.30 WIB: Rapat RT",
                              "Minggu, 20 Desember: Arisan", "Senin, 21 Desember: Ulang tahun Dewi (46 tahun)",
                              "Jumat, 25 Desember: Ulang tahun Natal Kakek (76 tahun)"}));
        testsupport::writeRows(core::UserConnection(), "tbAgenda",
                               {"Kode_Agenda", "Nama_Agenda", "Tanggal", "Waktu_Mulai"},
                               {{"A3", "Kerja bakti", "18 - 12 - 2026", "07.00 WIB"}});
        QTest::mouseClick(buttonOf(*w, "cmSegarkan"), Qt::LeftButton);
        QCOMPARE(linesOf(*w).at(1), QString("Hari ini 07.00 WIB: Kerja bakti"));
    }

    // The language chosen in the settings window words the open window again.
    void followsTheLanguageSwitch()
    {
        QVERIFY(openSession(0));
        FormHariIni* w = openToday();
        QVERIFY(w);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1));
        QTRY_COMPARE(w->windowTitle(), QString("Today"));
        QCOMPARE(linesOf(*w).first(), QString("Today: Siti Rahayu's birthday (turns 30)"));
        QCOMPARE(labelOf(*w, "LabelJudul"), QString("Birthdays and agenda entries today and in the next 7 days:"));
    }

    // The menu's entry and its key open one window over the main window; a second asks raise it.
    void theMenuAndItsKeyOpenOne()
    {
        QVERIFY(openSession(1));
        QCOMPARE(main->findChild<QAction*>("menuHariIni")->text(), QString("Today..."));
        QApplication::setActiveWindow(main);
        QTest::keySequence(main, QKeySequence("Ctrl+T"));
        QPointer<FormHariIni> w = testsupport::topLevel<FormHariIni>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->parentWidget(), main);
        main->findChild<QAction*>("menuHariIni")->trigger();
        QCOMPARE(testsupport::topLevel<FormHariIni>(), w.data());
    }

    // A lock closes the window with every other; so does a log-out.
    void closedAtTheLockAndTheLogOut_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::newRow("lock") << true;
        QTest::newRow("log-out") << false;
    }
    void closedAtTheLockAndTheLogOut()
    {
        QFETCH(bool, lock);
        QVERIFY(openSession(0));
        QPointer<FormHariIni> w = openToday();
        QVERIFY(w);
        if (lock) {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else {
            logOut();
        }
        QTRY_VERIFY(!w);
    }

    // Once after the login, over the main window, when the settings ask for it and something is
    // due; an unlock shows nothing.
    void shownOnceAfterTheLogin_data()
    {
        QTest::addColumn<bool>("showAfterLogin");
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("shown");
        QTest::newRow("set, something due") << true << true << true;
        QTest::newRow("set, nothing due") << true << false << false;
        QTest::newRow("off") << false << true << false;
    }
    void shownOnceAfterTheLogin()
    {
        QFETCH(bool, showAfterLogin);
        QFETCH(bool, due);
        QFETCH(bool, shown);
        setSettings(showAfterLogin, 7);
        QVERIFY(openSession(0, due));
        QPointer<FormHariIni> w = testsupport::topLevel<FormHariIni>();
        QCOMPARE(bool(w), shown);
        if (w) {
            QVERIFY(w->isVisible());
            QCOMPARE(w->parentWidget(), main);
            QCOMPARE(linesOf(*w), kWeekId);
            w->close();
            QTRY_VERIFY(!w);
        }
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        unlock();
        QVERIFY(!core::Session::instance().isLocked());
        QCoreApplication::processEvents();
        QVERIFY(!testsupport::topLevel<FormHariIni>());
    }

    // The settings' dialog from the settings window's button shows what is stored; OK stores
    // every choice, Cancel none. Without reminders their hour and minutes are off.
    void theSettingsRoundTrip_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void theSettingsRoundTrip()
    {
        QFETCH(bool, ok);
        const core::TodaySettings stored{true, true, 10, QTime(7, 30), 45};
        QVERIFY(core::saveTodaySettings(stored));
        QVERIFY(openSession(0, false));
        common::FormPengaturan settings(main);
        settings.show();
        bool driven = false;
        env->runOnNextModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QString("FormPengaturanHariIni"));
            auto* after = modal->findChild<QCheckBox*>("cekTampilkanSetelahLogin");
            auto* days = modal->findChild<QSpinBox*>("spinHariKeDepan");
            auto* reminders = modal->findChild<QCheckBox*>("cekPengingat");
            auto* at = modal->findChild<QTimeEdit*>("timeJamUlangTahun");
            auto* minutes = modal->findChild<QSpinBox*>("spinMenitSebelumAgenda");
            QVERIFY(after->isChecked());
            QCOMPARE(days->value(), 10);
            QVERIFY(reminders->isChecked());
            QCOMPARE(at->text(), QString("07.30"));
            QCOMPARE(minutes->value(), 45);
            after->setChecked(false);
            days->setValue(0);
            QCOMPARE(days->text(), QString("hari ini saja"));
            at->setTime(QTime(6, 5));
            minutes->setValue(1440);
            reminders->setChecked(false);
            QVERIFY(!at->isEnabled());
            QVERIFY(!minutes->isEnabled());
            QTest::mouseClick(buttonOf(*modal, ok ? "cmOK" : "cmBatal"), Qt::LeftButton);
            driven = true;
        });
        QTest::mouseClick(buttonOf(settings, "cmHariIni"), Qt::LeftButton);
        QVERIFY(driven);
        const core::TodaySettings chosen{false, false, 0, QTime(6, 5), 1440};
        QCOMPARE(core::loadTodaySettings(), ok ? chosen : stored);
        settings.close();
    }

    // A save that fails is told; the dialog stays with the choices made and nothing is stored.
    void aFailedSaveSaysSo()
    {
        QVERIFY(openSession(0, false));
        QVERIFY(QDir().mkpath(platform::SettingsStore::filePath())); // a folder where the file should be
        FormPengaturanHariIni dialog(main);
        dialog.show();
        dialog.findChild<QSpinBox*>("spinHariKeDepan")->setValue(30);
        env->expectBox(Icon::Critical, "Error");
        QTest::mouseClick(buttonOf(dialog, "cmOK"), Qt::LeftButton);
        QCOMPARE(env->boxes().size(), 1);
        QVERIFY(env->boxes().first().text.startsWith("Maaf, pengaturan tidak dapat disimpan."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QSpinBox*>("spinHariKeDepan")->value(), 30);
        QCOMPARE(core::loadTodaySettings(), core::TodaySettings());
    }

    // New settings from the window's own button: the list is read again over the new days.
    void newSettingsReadTheListAgain()
    {
        QVERIFY(openSession(0));
        FormHariIni* w = openToday();
        QVERIFY(w);
        env->runOnNextModal([&](QWidget* modal) {
            modal->findChild<QSpinBox*>("spinHariKeDepan")->setValue(1);
            QTest::mouseClick(buttonOf(*modal, "cmOK"), Qt::LeftButton);
        });
        QTest::mouseClick(buttonOf(*w, "cmPengaturan"), Qt::LeftButton);
        QCOMPARE(labelOf(*w, "LabelJudul"), QString("Ulang tahun dan agenda hari ini dan besok:"));
        QCOMPARE(linesOf(*w), kWeekId.mid(0, 2));
    }

    // Both windows show their texts whole in both languages (pictures with KTN_SHOTS).
    void bothWindowsShowWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions"); // the window's title and its buttons
        QTest::addColumn<QStringList>("settingsCaptions");
        QTest::newRow("id") << 0 << QStringList{"Hari Ini", "&Buka", "&Segarkan", "P&engaturan...", "&Tutup"}
                            << QStringList{"Hari Ini dan Pengingat", "&OK", "Batal"};
        QTest::newRow("en") << 1 << QStringList{"Today", "&Open", "&Refresh", "&Settings...", "&Close"}
                            << QStringList{"Today and Reminders", "&OK", "Cancel"};
    }
    void bothWindowsShowWhole()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, settingsCaptions);
        const QString suffix = language == 0 ? "-id" : "-en";
        QVERIFY(openSession(language));
        FormHariIni* w = openToday();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList shown{w->windowTitle()};
        for (const char* button : {"cmBuka", "cmSegarkan", "cmPengaturan", "cmTutup"})
            shown << buttonOf(*w, button)->text();
        QCOMPARE(shown, captions);
        QTRY_COMPARE(testsupport::clippedTexts(w), QStringList());
        QVERIFY(testsupport::saveShot(w, "today" + suffix));

        FormPengaturanHariIni dialog(main);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(
            (QStringList{dialog.windowTitle(), buttonOf(dialog, "cmOK")->text(), buttonOf(dialog, "cmBatal")->text()}),
            settingsCaptions);
        QTRY_COMPARE(testsupport::clippedTexts(&dialog), QStringList());
        QVERIFY(testsupport::saveShot(&dialog, "today-settings" + suffix));
    }
};

QTEST_MAIN(TestFormHariIni)
#include "tst_formhariini.moc"
