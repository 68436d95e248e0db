// The bin's window: the deleted records newest first in both languages, a restore with and
// without the same record back in its category, a permanent delete and its question, the purge
// at log-out by the days the settings keep, and the window's captions in both languages, whole.
#include "support/FakeMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "bin/FormDataTerhapus.h"
#include "bin/WindowRows.h"
#include "common/SessionLock.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordPastSettings.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "platform/SystemInfo.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;
using Icon = testsupport::TestEnvironment::Icon;

namespace {

const QStringList kWebColumns{"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"};

// Writes a record and deletes it at the clock's time, as the editor's delete does: it goes
// into the bin.
void deleteRecord(const QString& table, const QStringList& columns, const QStringList& values)
{
    testsupport::writeRows(core::UserConnection(), table, columns, {values});
    db::Recordset records(core::UserConnection());
    records.open(db::Query::all(table));
    records.moveLast();
    records.deleteCurrent();
}

// The texts of the window's list, row by row.
QList<QStringList> shownRows(bin::FormDataTerhapus& w)
{
    auto* list = w.findChild<QTableView*>("listDataTerhapus");
    QList<QStringList> rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            cells << list->model()->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

QStringList headers(bin::FormDataTerhapus& w)
{
    auto* list = w.findChild<QTableView*>("listDataTerhapus");
    QStringList all;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        all << list->model()->headerData(c, Qt::Horizontal).toString();
    return all;
}

QString labelText(bin::FormDataTerhapus& w, const char* name)
{
    return w.findChild<QLabel*>(name)->text();
}

void click(bin::FormDataTerhapus& w, const char* button)
{
    QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
}

QStringList namesIn(testsupport::TestEnvironment& env, const QString& table)
{
    QStringList names;
    for (const QStringList& row : env.rows(core::UserConnection(), table))
        names << row.value(0) + '/' + row.value(1);
    return names;
}

QStringList binNames()
{
    QStringList names;
    for (const db::BinEntry& e : db::binEntries(core::UserConnection()))
        names << e.name;
    return names;
}

// The days the settings keep a deleted record (0: never).
void setBinDays(int days)
{
    core::RecordPastSettings settings = core::loadRecordPastSettings();
    settings.binDays = days;
    QVERIFY(core::saveRecordPastSettings(settings));
}

QString lastActivity(testsupport::TestEnvironment& env)
{
    const QList<QStringList> rows = env.rows(core::UserConnection(), "tbRiwayat");
    return rows.isEmpty() ? QString() : rows.last().value(6);
}

} // namespace

class TestFormDataTerhapus : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::FakeMainWindow> main;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->useLocale("en_GB");
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        core::ActivityHistory::instance().bind();
        main = std::make_unique<testsupport::FakeMainWindow>();
        // Three deletions a day apart; the newest is the birthday.
        deleteRecord("tbJejaringSosial", kWebColumns, {"Facebook", "siti", "sandi-1", "facebook.com"});
        env->advanceClock(24h);
        deleteRecord("tbRegistrasiSoftware", {"Nama_Software", "Username", "Serial_Key"},
                     {"Kalkulator", "siti", "SERIAL-1"});
        env->advanceClock(24h + 2h);
        deleteRecord("tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"});
    }
    void cleanup()
    {
        main.reset();
        env.reset();
    }

    void listsTheNewestFirst_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("count");
        QTest::newRow("id") << 0 << QStringList{"Kategori", "Nama", "Dihapus"}
                            << QList<QStringList>{{"Ulang Tahun", "Siti Rahayu", "19 - Desember - 2026  12:20:30"},
                                                  {"Serial Software", "Kalkulator", "18 - Desember - 2026  10:20:30"},
                                                  {"Jejaring Sosial", "Facebook", "17 - Desember - 2026  10:20:30"}}
                            << "3 data di tempat sampah";
        QTest::newRow("en") << 1 << QStringList{"Category", "Name", "Deleted"}
                            << QList<QStringList>{{"Birthday", "Siti Rahayu", "19 - December - 2026  12:20:30"},
                                                  {"Software Serial", "Kalkulator", "18 - December - 2026  10:20:30"},
                                                  {"Social Network", "Facebook", "17 - December - 2026  10:20:30"}}
                            << "3 records in the bin";
    }
    void listsTheNewestFirst()
    {
        QFETCH(int, language);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, count);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        bin::FormDataTerhapus w(main.get());
        QCOMPARE(::headers(w), headers);
        QCOMPARE(shownRows(w), rows);
        QCOMPARE(labelText(w, "LabelJumlah"), count);
    }

    // Restore puts the record back with its id unless its category holds the same record again
    // (the same site and user, whatever the letter case or blanks at the ends).
    void restores_data()
    {
        QTest::addColumn<QStringList>("meanwhile"); // a record written into the category since
        QTest::addColumn<bool>("restored");
        QTest::newRow("nothing meanwhile") << QStringList() << true;
        QTest::newRow("another user of the site") << QStringList{"Facebook", "budi", "x", "facebook.com"} << true;
        QTest::newRow("the same site and user") << QStringList{"Facebook", "siti", "other", "facebook.com"} << false;
        QTest::newRow("the same but for case and blanks")
            << QStringList{" FACEBOOK", "Siti ", "other", "Facebook.com"} << false;
    }
    void restores()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(bool, restored);
        if (!meanwhile.isEmpty())
            testsupport::writeRows(core::UserConnection(), "tbJejaringSosial", kWebColumns, {meanwhile});
        const QStringList before = namesIn(*env, "tbJejaringSosial");
        const db::RecordId id = db::binEntries(core::UserConnection()).back().id;
        bin::FormDataTerhapus w(main.get());
        w.show();
        auto* list = w.findChild<QTableView*>("listDataTerhapus");
        list->selectRow(2); // Facebook, the oldest
        if (!restored)
            env->expectBox(Icon::Exclamation, "Data Terhapus", platform::MessageBox::Ok,
                           "\"Facebook\" tidak dapat dipulihkan: Jejaring Sosial sudah memuat data yang sama.\n"
                           "Data ini tetap di tempat sampah.");
        click(w, "cmPulihkan");
        QCOMPARE(env->pendingAnswers(), 0);
        if (!restored) {
            QCOMPARE(binNames(), (QStringList{"Siti Rahayu", "Kalkulator", "Facebook"}));
            QCOMPARE(namesIn(*env, "tbJejaringSosial"), before);
            QCOMPARE(shownRows(w).size(), 3);
            QCOMPARE(main->loads, QList<core::DataCategory>());
            QVERIFY(lastActivity(*env) != "Dipulihkan dari tempat sampah");
            return;
        }
        QCOMPARE(binNames(), (QStringList{"Siti Rahayu", "Kalkulator"}));
        QCOMPARE(namesIn(*env, "tbJejaringSosial"), before + QStringList{"Facebook/siti"});
        // Its id came back with it.
        db::Recordset records(core::UserConnection());
        records.open(db::Query::all("tbJejaringSosial"));
        records.moveLast();
        const auto facts =
            db::recordFacts(core::UserConnection(), "tbJejaringSosial", records.rowidAt(records.position()));
        QVERIFY(facts);
        QCOMPARE(facts->id, id);
        QCOMPARE(env->rows(core::UserConnection(), "tbJejaringSosial", testsupport::Secrets::Clear).last(),
                 (QStringList{"Facebook", "siti", "", "sandi-1", "facebook.com", "", "", ""}));
        // The window, the main window and the history say so.
        QCOMPARE(shownRows(w).size(), 2);
        QCOMPARE(labelText(w, "LabelStatus"), QString("\"Facebook\" dipulihkan ke Jejaring Sosial."));
        QCOMPARE(main->loads, QList<core::DataCategory>{core::DataCategory::JejaringSosial});
        QCOMPARE(lastActivity(*env), QString("Dipulihkan dari tempat sampah"));
    }

    // Delete Permanently asks first; only a yes removes the record, and only from the bin.
    void deletesPermanentlyAfterAsking_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << int(platform::MessageBox::Yes) << QStringList{"Kalkulator", "Facebook"};
        QTest::newRow("no") << int(platform::MessageBox::No) << QStringList{"Siti Rahayu", "Kalkulator", "Facebook"};
    }
    void deletesPermanentlyAfterAsking()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        bin::FormDataTerhapus w(main.get());
        w.show();
        env->expectBox(Icon::Question, "Data Terhapus", platform::MessageBox::Answer(answer),
                       "Hapus \"Siti Rahayu\" secara permanen?\nData ini tidak dapat dipulihkan lagi.");
        click(w, "cmHapusPermanen");
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(binNames(), left);
        QCOMPARE(shownRows(w).size(), left.size());
        QCOMPARE(env->rows(core::UserConnection(), "tbUlangTahun").size(), 0);
    }

    // Restore and Delete Permanently stand on a chosen record; an empty bin offers neither.
    void commandsNeedAChosenRecord()
    {
        for (const db::BinEntry& e : db::binEntries(core::UserConnection()))
            db::deleteFromBin(core::UserConnection(), e.entry);
        bin::FormDataTerhapus w(main.get());
        QCOMPARE(labelText(w, "LabelJumlah"), QString("Tempat sampah kosong."));
        QVERIFY(!w.findChild<QPushButton*>("cmPulihkan")->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>("cmHapusPermanen")->isEnabled());
    }

    // At log-out the bin lets go of what was deleted longer ago than the days the settings keep.
    void purgesAtLogOut_data()
    {
        QTest::addColumn<int>("days"); // 0: never
        QTest::addColumn<QStringList>("left");
        QTest::newRow("30 days") << 30 << QStringList{"Siti Rahayu", "Kalkulator"};
        QTest::newRow("1 day") << 1 << QStringList();
        QTest::newRow("never") << 0 << QStringList{"Siti Rahayu", "Kalkulator", "Facebook"};
    }
    void purgesAtLogOut()
    {
        QFETCH(int, days);
        QFETCH(QStringList, left);
        setBinDays(days);
        // Thirty days and an hour after the first deletion.
        platform::Clock::setFixed(testsupport::TestEnvironment::fixedNow().addDays(30).addSecs(3600));
        bin::purgeAtLogOut(main.get());
        QCOMPARE(binNames(), left);
    }

    // A log-out from the locked state leaves the bin alone: nothing of it can be read then, and
    // the log-out says nothing about it.
    void noPurgeWhileLocked()
    {
        setBinDays(1);
        platform::Clock::setFixed(testsupport::TestEnvironment::fixedNow().addDays(30));
        testsupport::FakeMainWindowHost host; // the lock stands on a shown main window
        core::windowHooks().mainWindowHost = &host;
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        bin::purgeAtLogOut(&host.main); // a box would fail the test
        QCOMPARE(env->boxes().size(), 0);
        core::windowHooks().mainWindowHost = nullptr;
    }

    // The window's captions in both languages, whole, and a switch while it is open.
    void captionsInBothLanguages_data()
    {
        testsupport::addCaptionRows({{"FormDataTerhapus", "Data Terhapus", "Deleted Records"},
                                     {"cmPulihkan", "&Pulihkan", "&Restore"},
                                     {"cmHapusPermanen", "&Hapus Permanen", "&Delete Permanently"},
                                     {"cmTutup", "&Tutup", "&Close"}});
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1 - language);
        bin::FormDataTerhapus w(main.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The other language first, then the switch.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        w.PENGATURAN_BAHASA();
        QWidget* shown = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
        QVERIFY(shown);
        QCOMPARE(testsupport::shownCaption(shown), caption);
        QTRY_COMPARE(testsupport::clippedTexts(&w), QStringList()); // once the layout has taken the new texts
        // Every column as wide as its header and its cells, and all of them inside the list.
        auto* list = w.findChild<QTableView*>("listDataTerhapus");
        const QAbstractItemView* view = list;
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            const QString header = list->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(list->columnWidth(c) >= list->horizontalHeader()->sectionSizeHint(c), qPrintable(header));
            QVERIFY2(list->columnWidth(c) >= view->sizeHintForColumn(c), qPrintable(header));
        }
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestFormDataTerhapus)
#include "tst_formdataterhapus.moc"
