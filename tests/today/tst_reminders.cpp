// The reminders through a notification server of the test's own (a stand-in recording every
// Notify on a private session bus that starts no other server), over a small fixture of
// birthdays and agenda entries at a fixed clock: each sent once on time, never before, never
// twice (the clock moved on or back, a lock and an unlock, the records changed, a log-out and a
// login), nothing naming a record while locked, nothing after the log-out or with the setting
// off; a desktop without a server said in the status bar while the session goes on.

#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/TodaySettings.h"
#include "crypto/Secrets.h"
#include "db/Recordset.h"
#include "platform/SystemInfo.h"
#include "support/BareBus.h"
#include "support/LoggedInMainWindow.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"
#include "today/DesktopNotifications.h"
#include "today/Reminders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using core::DataCategory;

namespace {

constexpr const char* kUser = "budiman";
constexpr const char* kPassword = "rahasia-1";
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A record's name as typed, which a server reading markup would make a link of.
const QString kTyped = QStringLiteral("Rapat <a href=\"file:///etc\">RT</a> & \"warga\"");

// What the desktop's notification server is asked, one line a Notify: "summary | body", and the
// id it replaces first when it names one.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList calls;
    QStringList details; // the first call's app name, icon, actions, hints and timeout
    QStringList capabilities{"actions", "body"};

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        if (details.isEmpty())
            details << app << icon << actions.join(u',') << hints.value("desktop-entry").toString()
                    << QString::number(timeout);
        calls << (replaces ? QStringLiteral("replaces %1: ").arg(replaces) : QString()) + summary + " | " + body;
        return replaces ? replaces : uint(calls.size());
    }
    QStringList GetCapabilities() { return capabilities; }
};

void store(DataCategory category, const QStringList& row)
{
    db::Recordset records(core::UserConnection());
    records.open(core::categoryQuery(category));
    records.addNew(row);
}

void unlock()
{
    crypto::RecordKey key;
    QVERIFY(crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key));
    common::SessionLock::unlock(std::move(key));
}

} // namespace

class TestReminders : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    std::unique_ptr<NotificationServer> server;
    QDBusConnection serverBus{QString()};

    void startServer()
    {
        server = std::make_unique<NotificationServer>();
        QVERIFY(serverBus.registerObject(kPath, server.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(kService));
    }
    void stopServer()
    {
        serverBus.unregisterService(kService);
        serverBus.unregisterObject(kPath);
    }

    // Every answer in: whatever was sent has reached the server.
    static bool answered() { return today::Reminders::instance().notifications().idle(); }

    // The clock at "HH:mm" on the fixed day, or "+N HH:mm" N days after it.
    void setClock(const QString& at)
    {
        const QStringList parts = at.split(u' ');
        const int days = parts.size() == 2 ? parts[0].toInt() : 0;
        const QTime time = QTime::fromString(parts.last(), "HH:mm");
        QVERIFY(time.isValid());
        platform::Clock::setFixed(QDateTime(env->fixedNow().date().addDays(days), time));
    }

    // Logs the account in with the fixture's records and shows the main window, which starts the
    // session's services.
    main_window::FORM_UTAMA* logIn(int language)
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(language, kUser, kPassword))
            return nullptr;
        // Nama, TTL, Keterangan
        store(DataCategory::UlangTahun, {"Siti", "17 - 12 - 1996", "-"});
        store(DataCategory::UlangTahun, {"Rudi", "18 - 12 - 0", "-"});
        store(DataCategory::UlangTahun, {"Tono", "20 - 12 - 1990", "-"});
        // Kode_Agenda, Nama_Agenda, Tema, Tanggal, Waktu_Mulai, Waktu_Akhir, Tempat, Keterangan_Lain
        store(DataCategory::Agenda, {"A1", "Rapat", "-", "17 - 12 - 2026", "12.00", "13.00", "-", "-"});
        store(DataCategory::Agenda, {"A2", "Ronda", "-", "17 - 12 - 2026", "-", "-", "-", "-"});
        store(DataCategory::Agenda, {"A3", "Sarapan", "-", "17 - 12 - 2026", "10.30", "-", "-", "-"});
        store(DataCategory::Agenda, {"A5", "Apel", "-", "17 - 12 - 2026", "09.00", "-", "-", "-"});
        store(DataCategory::Agenda, {"A4", "Lusa", "-", "19 - 12 - 2026", "10.00", "-", "-", "-"});
        return loggedIn->show(kUser);
    }

    void logOut(main_window::FORM_UTAMA* main)
    {
        main->logOutNow();
        for (int step = 1; step < 100 && core::Session::instance().isLoggedIn(); ++step)
            main->TimerProgress_Timer();
        QVERIFY(!core::Session::instance().isLoggedIn());
    }

private slots:
    void initTestCase()
    {
        // The clock in WIT: an entry in WIB late in the evening starts after midnight by it.
        qputenv("TZ", "WIT-9");
        if (const QString config = qEnvironmentVariable("KTN_BUS_CONFIG"); !config.isEmpty())
            QFile::remove(config); // the bus has read it
        serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server");
        QVERIFY(serverBus.isConnected());
    }
    void cleanupTestCase() { QDBusConnection::disconnectFromBus("server"); }

    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        today::Reminders::instance();
        // 10:20 on Thursday 17 December 2026.
        QVERIFY(core::saveTodaySettings({false, true, 7, QTime(11, 0), 15}));
        startServer();
    }
    void cleanup()
    {
        QTRY_VERIFY(answered());
        loggedIn.reset();
        env.reset();
        stopServer();
        server.reset();
    }

    // Each row a transcript: a step, then what the server was sent during it. The steps: login
    // (first the account with the fixture, at 10:20), "HH:mm" the clock set on the same day,
    // "+N HH:mm" N days later, lock, unlock, edit (Siti's note changed, Bayu added), logout.
    // Birthdays and all-day entries at 11:00, timed entries 15 minutes before they start.
    void sendsEachReminderOnceOnTime_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("transcript");

        // Sarapan at 10.30 was due at 10:15, before ktn ran: it goes out at the start. Apel at
        // 09.00 had begun before: too late to remind of.
        QTest::newRow("on time") << 0 << true
                                 << QStringList{"login",
                                                "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                "10:59",
                                                "11:00",
                                                "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                "Pengingat ktn | Hari ini: Ronda",
                                                "11:44",
                                                "11:45",
                                                "Pengingat ktn | Hari ini 12.00: Rapat",
                                                "+1 10:59",
                                                "+1 11:00",
                                                "Pengingat ktn | Hari ini: Ulang tahun Rudi",
                                                "+3 11:00",
                                                "Pengingat ktn | Hari ini: Ulang tahun Tono (36 tahun)"};
        QTest::newRow("on time, English") << 1 << true
                                          << QStringList{"login",
                                                         "ktn reminder | Today 10:30: Sarapan",
                                                         "11:00",
                                                         "ktn reminder | Today: Siti's birthday (turns 30)",
                                                         "ktn reminder | Today: Ronda",
                                                         "11:45",
                                                         "ktn reminder | Today 12:00: Rapat",
                                                         "+1 11:00",
                                                         "ktn reminder | Today: Rudi's birthday"};
        QTest::newRow("the clock moved on and back")
            << 0 << true
            << QStringList{"login",
                           "Pengingat ktn | Hari ini 10.30: Sarapan",
                           "11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                           "Pengingat ktn | Hari ini: Ronda",
                           "11:30",
                           "10:00",
                           "11:10"};
        QTest::newRow("the clock back over midnight")
            << 0 << true
            << QStringList{"login",
                           "Pengingat ktn | Hari ini 10.30: Sarapan",
                           "11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                           "Pengingat ktn | Hari ini: Ronda",
                           "+1 00:10",
                           "23:30",
                           "+1 11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Rudi"};
        // A clock a year ahead sent that day's reminder; a year later it is sent on the day.
        QTest::newRow("the clock a year ahead and back")
            << 0 << true
            << QStringList{"login",
                           "Pengingat ktn | Hari ini 10.30: Sarapan",
                           "+365 11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (31 tahun)",
                           "11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                           "Pengingat ktn | Hari ini: Ronda",
                           "+365 11:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (31 tahun)"};
        // Webinar at 23.30 WIB on the fixed day is at 01.30 WIT the day after, by the clock.
        QTest::newRow("an evening in a zone west of the clock")
            << 0 << true
            << QStringList{"login",
                           "Pengingat ktn | Hari ini 10.30: Sarapan",
                           "webinar",
                           "23:00",
                           "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                           "Pengingat ktn | Hari ini: Ronda",
                           "+1 01:14",
                           "+1 01:15",
                           "Pengingat ktn | Kamis, 17 Desember 23.30 WIB: Webinar",
                           "+1 01:20"};
        // Rapat began at 12.00: a clock put past its start is too late for it, but not for what
        // a lock announced without a name.
        QTest::newRow("the clock past a start") << 0 << true
                                                << QStringList{"login",
                                                               "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                               "12:30",
                                                               "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                               "Pengingat ktn | Hari ini: Ronda"};
        QTest::newRow("unlocked past a start") << 0 << true
                                               << QStringList{"login",
                                                              "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                              "lock",
                                                              "11:45",
                                                              "Pengingat ktn | Ada pengingat: buka kunci ktn",
                                                              "12:30",
                                                              "unlock",
                                                              "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                              "Pengingat ktn | Hari ini: Ronda",
                                                              "Pengingat ktn | Hari ini 12.00: Rapat"};
        QTest::newRow("a lock and an unlock") << 0 << true
                                              << QStringList{"login",
                                                             "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                             "11:00",
                                                             "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                             "Pengingat ktn | Hari ini: Ronda",
                                                             "lock",
                                                             "unlock",
                                                             "11:30"};
        QTest::newRow("the records changed") << 0 << true
                                             << QStringList{"login",
                                                            "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                            "11:00",
                                                            "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                            "Pengingat ktn | Hari ini: Ronda",
                                                            "edit",
                                                            "Pengingat ktn | Hari ini: Ulang tahun Bayu (26 tahun)",
                                                            "11:30"};
        // More than three due at once go in one notification, its lines cut after five.
        QTest::newRow("four at once") << 0 << true
                                      << QStringList{"login",
                                                     "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                     "crowd 2",
                                                     "11:00",
                                                     "Pengingat ktn (4) | Hari ini: Ulang tahun Ani (26 tahun)\n"
                                                     "Hari ini: Ulang tahun Budi (26 tahun)\n"
                                                     "Hari ini: Ulang tahun Siti (30 tahun)\n"
                                                     "Hari ini: Ronda",
                                                     "11:30"};
        QTest::newRow("seven at once, English") << 1 << true
                                                << QStringList{"login",
                                                               "ktn reminder | Today 10:30: Sarapan",
                                                               "crowd 5",
                                                               "11:00",
                                                               "ktn reminders (7) | Today: Ani's birthday (turns 26)\n"
                                                               "Today: Budi's birthday (turns 26)\n"
                                                               "Today: Citra's birthday (turns 26)\n"
                                                               "Today: Dedi's birthday (turns 26)\n"
                                                               "Today: Eka's birthday (turns 26)\n"
                                                               "... and 2 more"};
        QTest::newRow("a restart of the program") << 0 << true
                                                  << QStringList{"login",
                                                                 "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                                 "11:00",
                                                                 "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                                 "Pengingat ktn | Hari ini: Ronda",
                                                                 "logout",
                                                                 "restart",
                                                                 "login",
                                                                 "11:30",
                                                                 "11:45",
                                                                 "Pengingat ktn | Hari ini 12.00: Rapat"};
        QTest::newRow("a log-out and a login") << 0 << true
                                               << QStringList{"login",
                                                              "Pengingat ktn | Hari ini 10.30: Sarapan",
                                                              "11:00",
                                                              "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                                              "Pengingat ktn | Hari ini: Ronda",
                                                              "logout",
                                                              "login",
                                                              "11:30"};
        // Two due at once while locked give one notice, a later one replaces it; the unlock names them.
        QTest::newRow("locked") << 0 << true
                                << QStringList{"login",
                                               "Pengingat ktn | Hari ini 10.30: Sarapan",
                                               "lock",
                                               "11:00",
                                               "Pengingat ktn | Ada pengingat: buka kunci ktn",
                                               "11:30",
                                               "11:45",
                                               "replaces 2: Pengingat ktn | Ada pengingat: buka kunci ktn",
                                               "unlock",
                                               "Pengingat ktn | Hari ini: Ulang tahun Siti (30 tahun)",
                                               "Pengingat ktn | Hari ini: Ronda",
                                               "Pengingat ktn | Hari ini 12.00: Rapat"};
        QTest::newRow("locked, English") << 1 << true
                                         << QStringList{"login",
                                                        "ktn reminder | Today 10:30: Sarapan",
                                                        "lock",
                                                        "11:00",
                                                        "ktn reminder | A reminder is due: unlock ktn",
                                                        "unlock",
                                                        "ktn reminder | Today: Siti's birthday (turns 30)",
                                                        "ktn reminder | Today: Ronda"};
        QTest::newRow("after the log-out")
            << 0 << true
            << QStringList{"login", "Pengingat ktn | Hari ini 10.30: Sarapan", "logout", "11:00", "+1 11:00"};
        QTest::newRow("off") << 0 << false << QStringList{"login", "11:00", "lock", "11:45", "unlock", "+1 11:00"};
    }
    void sendsEachReminderOnceOnTime()
    {
        QFETCH(int, language);
        QFETCH(bool, on);
        QFETCH(QStringList, transcript);
        QVERIFY(core::saveTodaySettings({false, on, 7, QTime(11, 0), 15}));
        today::Reminders& reminders = today::Reminders::instance();
        main_window::FORM_UTAMA* main = nullptr;
        QStringList seen;
        for (const QString& step : transcript) {
            if (step.contains(" | "))
                continue; // what the step before sent
            const qsizetype before = server ? server->calls.size() : 0;
            if (step == "login" && !main) {
                main = logIn(language);
                QVERIFY(main);
            } else if (step == "login") {
                QVERIFY(loggedIn->enter(language, kUser, kPassword));
                main = loggedIn->show(kUser);
                QVERIFY(main);
            } else if (step == "lock") {
                common::SessionLock::request();
                QVERIFY(core::Session::instance().isLocked());
            } else if (step == "unlock") {
                unlock();
            } else if (step == "edit") {
                db::Recordset records(core::UserConnection());
                records.open(core::categoryQuery(DataCategory::UlangTahun));
                records.move(records.rowOfRowid(1));
                QStringList siti = records.values();
                siti[2] = "kakak";
                records.replaceCurrent(siti);
                store(DataCategory::UlangTahun, {"Bayu", "17 - 12 - 2000", "-"});
            } else if (step == "logout") {
                logOut(main);
            } else if (step.startsWith("crowd ")) {
                const QStringList names{"Ani", "Budi", "Citra", "Dedi", "Eka"};
                for (const QString& name : names.mid(0, step.mid(6).toInt()))
                    store(DataCategory::UlangTahun, {name, "17 - 12 - 2000", "-"});
            } else if (step == "webinar") {
                store(DataCategory::Agenda, {"A6", "Webinar", "-", "17 - 12 - 2026", "23.30 WIB", "-", "-", "-"});
            } else if (step == "restart") {
                reminders.reset(); // all a new run of the program would not have
            } else {
                setClock(step);
            }
            reminders.check();
            QTRY_VERIFY(answered());
            seen << step << server->calls.mid(before);
        }
        QCOMPARE(seen, transcript);
    }

    // The timer sends by itself once the clock has passed the moment.
    void theTimerSendsOnItsOwn()
    {
        today::Reminders::instance().setLongestWait(std::chrono::milliseconds(20));
        QVERIFY(logIn(0));
        QTRY_COMPARE(server->calls, QStringList{"Pengingat ktn | Hari ini 10.30: Sarapan"});
        setClock("11:45");
        QTRY_COMPARE(server->calls.size(), 4);
        QCOMPARE(server->calls.last(), "Pengingat ktn | Hari ini 12.00: Rapat");
        QCOMPARE(server->details, (QStringList{"ktn", "id.kestrana.ktn", "default,Buka ktn", "id.kestrana.ktn", "-1"}));
    }

    // No server on the bus: the status bar says so, nothing is sent again, the session goes on
    // and what falls due once a server is there is shown.
    void withoutAServer()
    {
        stopServer();
        main_window::FORM_UTAMA* main = logIn(1);
        QVERIFY(main);
        QTRY_VERIFY(answered());
        QCOMPARE(main->panelText(1), "The desktop could not show a reminder: The name org.freedesktop.Notifications "
                                     "was not provided by any .service files");
        QVERIFY(core::Session::instance().isLoggedIn());
        startServer();
        today::Reminders::instance().check();
        setClock("11:00");
        today::Reminders::instance().check();
        QTRY_VERIFY(answered());
        QCOMPARE(server->calls,
                 (QStringList{"ktn reminder | Today: Siti's birthday (turns 30)", "ktn reminder | Today: Ronda"}));
    }

    // A body is text as typed: a server that reads markup in bodies gets it escaped, one that
    // does not gets it as it is.
    void aBodyIsNeverMarkup_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("call");
        QTest::newRow("markup read") << QStringList{"actions", "body", "body-markup"}
                                     << "ktn | Rapat &lt;a href=&quot;file:///etc&quot;&gt;RT&lt;/a&gt; &amp; "
                                        "&quot;warga&quot;";
        QTest::newRow("plain text") << QStringList{"actions", "body"} << "ktn | " + kTyped;
    }
    void aBodyIsNeverMarkup()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, call);
        server->capabilities = capabilities;
        today::DesktopNotifications client;
        client.send("ktn", kTyped);
        client.send("ktn", "Siti");
        QTRY_VERIFY(client.idle());
        QCOMPARE(server->calls, (QStringList{call, "ktn | Siti"}));
    }

    // A click on one of ktn's notifications is told; one on another program's, or another action, is not.
    void aClickIsTold_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("told");
        QTest::newRow("ours") << 1u << "default" << 1;
        QTest::newRow("another program's") << 7u << "default" << 0;
        QTest::newRow("another action") << 1u << "snooze" << 0;
    }
    void aClickIsTold()
    {
        QFETCH(uint, id);
        QFETCH(QString, action);
        QFETCH(int, told);
        QVERIFY(logIn(0));
        QTRY_VERIFY(answered());
        QCOMPARE(server->calls.size(), 1);
        QSignalSpy clicks(&today::Reminders::instance(), &today::Reminders::activated);
        QDBusMessage click = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        click << id << action;
        QVERIFY(serverBus.send(click));
        // A click on ours after it arrives after it.
        QDBusMessage ours = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        ours << 1u << QStringLiteral("default");
        QVERIFY(serverBus.send(ours));
        QTRY_COMPARE(clicks.size(), told + 1);
    }
};

// A session bus of the test's own that starts no service: a notification server installed on the
// machine is never started in the stand-in's place.
int main(int argc, char** argv)
{
    static QByteArray configOption;
    if (qgetenv("KTN_PRIVATE_BUS") != "1") {
        const QString config =
            QDir::temp().filePath(QStringLiteral("ktn-reminders-bus-%1.conf").arg(QCoreApplication::applicationPid()));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        file.write(testsupport::bareBusConfig());
        file.close();
        qputenv("KTN_BUS_CONFIG", config.toUtf8());
        configOption = "--config-file=" + config.toUtf8();
    }
    return testsupport::execUnder<TestReminders>("KTN_PRIVATE_BUS", "dbus-run-session",
                                                 {configOption.constData(), "--"}, "dbus-daemon", argc, argv);
}

#include "tst_reminders.moc"
