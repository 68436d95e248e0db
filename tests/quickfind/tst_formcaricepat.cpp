// The Quick Find window: typed words answered at once, every command on a result by key (the
// copies, the address, the editor, the shown secret), the countdown to the clipboard's clearing,
// the last text on reopening, the keys that open it, its captions in both languages, and the
// search's connection let go when the window goes.
#include "support/FakeEditor.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "support/WrittenExtras.h"
#include "support/WrittenRows.h"

#include "common/SessionLock.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "guard/LockWatch.h"
#include "guard/WindowRows.h"
#include "health/SessionHealth.h"
#include "health/WindowRows.h"
#include "main/FORM_UTAMA.h"
#include "manage/ManageWindow.h"
#include "platform/SystemInfo.h"
#include "quickfind/ExtraMarks.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/SessionIndex.h"
#include "quickfind/WindowRows.h"
#include "twofactor/WindowRows.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <chrono>

namespace {

void writeRow(const QString& table, const QStringList& columns, const QStringList& values)
{
    testsupport::writeRows(core::UserConnection(), table, columns, {values});
}

QLabel* label(QWidget* w, const char* name)
{
    return w->findChild<QLabel*>(name);
}

// What a screen reader hears as the control's name.
QString spokenName(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

quickfind::FormCariCepat* openWindow()
{
    auto* w = new quickfind::FormCariCepat(nullptr);
    w->show();
    return w;
}

// Every visible Quick Find window.
QList<quickfind::FormCariCepat*> openWindows()
{
    QList<quickfind::FormCariCepat*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<quickfind::FormCariCepat*>(w); found && found->isVisible())
            open << found;
    return open;
}

} // namespace

class TestFormCariCepat : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // The marks' providers, as the program installs them.
        twofactor::installWindowRows();
        health::installWindowRows();
        quickfind::installExtraMarks();
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        writeRow("tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                 {"Facebook", "siti.rahayu", "sandi-facebook", "facebook.com/siti"});
        writeRow("tbRegistrasiSoftware", {"Nama_Software", "Username", "Serial_Key"},
                 {"Kalkulator Siti", "siti", "SERIAL-123"});
        writeRow("tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"});
        writeRow("tbBlogging", {"Nama_Penyedia_Blog", "Nama_Pengguna", "Password", "URL"},
                 {"Wordpress", "budi", "sandi-blog", "javascript:alert(1)"});
        writeRow("tbForumInternet", {"Nama_Forum", "Nama_Pengguna", "Password", "URL"},
                 {"Kaskus", "budi", "sandi-forum", "https://kaskus.co.id/masuk"});
        writeRow("tbBukuAlamat", {"Nama_Kontak", "Website"}, {"Joko Santoso", ""});
        quickfind::SessionIndex::instance().start();
        QTRY_VERIFY(quickfind::SessionIndex::instance().isReady());
    }
    void cleanup() { env.reset(); }

    // What each key copies of the selected result, and what the status line says.
    void keysCopyTheSelectedResult_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("down"); // arrow presses before the key
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");
        QTest::newRow("Enter: the password")
            << "face" << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << "sandi-facebook"
            << "Facebook disalin; dihapus dari clipboard setelah waktu yang diatur.";
        QTest::newRow("Ctrl+C: the serial key")
            << "kalku" << 0 << int(Qt::Key_C) << int(Qt::ControlModifier) << "SERIAL-123"
            << "Kalkulator Siti disalin; dihapus dari clipboard setelah waktu "
               "yang diatur.";
        QTest::newRow("Ctrl+B: the user name")
            << "facebook" << 0 << int(Qt::Key_B) << int(Qt::ControlModifier) << "siti.rahayu"
            << "siti.rahayu disalin.";
        QTest::newRow("a birthday keeps no password")
            << "rahayu bandung" << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << ""
            << "Catatan ini tidak menyimpan password.";
        QTest::newRow("down to the second result")
            << "siti" << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << "SERIAL-123"
            << "Kalkulator Siti disalin; dihapus dari clipboard setelah "
               "waktu yang diatur.";
    }
    void keysCopyTheSelectedResult()
    {
        QFETCH(QString, typed);
        QFETCH(int, down);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        QGuiApplication::clipboard()->clear();
        auto* w = new quickfind::FormCariCepat(nullptr);
        w->show();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, typed);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), status);
        QVERIFY(w->isVisible()); // Enter copies, it does not close
        w->close();
    }

    // Typed words are answered at once, in the main window's order of categories; a record saved
    // while the window is open shows once its category is read again; the window holds no
    // connection of its own (the session's index and health report do).
    void answersAsThePersonTypes()
    {
        const int sealedBefore = db::sealedConnectionCount();
        auto* w = new quickfind::FormCariCepat(nullptr);
        w->show();
        // The health marks' report is computed on a connection of the session's report, let go
        // once it lands.
        QTRY_VERIFY(!health::SessionHealth::instance().isComputing());
        QCOMPARE(db::sealedConnectionCount(), sealedBefore);
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, "siti");
        QStringList names;
        for (const quickfind::Hit& hit : w->results().hits)
            names << hit.name;
        QCOMPARE(names, (QStringList{"Siti Rahayu", "Kalkulator Siti", "Facebook"}));
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), QString("3 ditemukan"));
        QCOMPARE(spokenName(w->findChild<QLabel*>("LabelStatus")), QString("3 ditemukan"));
        writeRow("tbUlangTahun", {"Nama", "TTL"}, {"Siti Aminah", "-"});
        QTest::keyClick(box, Qt::Key_Space);
        QTRY_COMPARE(int(w->results().hits.size()), 4);
        QTest::keyClicks(box, "zzz");
        QCOMPARE(w->findChild<QLabel*>("LabelStatus")->text(), QString("Tidak ada yang cocok"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(db::sealedConnectionCount(), sealedBefore);
    }

    // Ctrl+U hands the record's web address to the launcher by the editors' "Go >" rules; Ctrl+H
    // shows the one secret in the status line. Neither touches the clipboard.
    void addressAndShownSecret_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("launched"); // empty: nothing launched
        QTest::addColumn<QString>("status");
        QTest::newRow("Ctrl+U: without a scheme, an http address")
            << "facebook" << int(Qt::Key_U) << "http://facebook.com/siti"
            << "facebook.com/siti dibuka di browser.";
        QTest::newRow("Ctrl+U: https kept") << "kaskus" << int(Qt::Key_U) << "https://kaskus.co.id/masuk"
                                            << "https://kaskus.co.id/masuk dibuka di browser.";
        QTest::newRow("Ctrl+U: a script refused") << "wordpress" << int(Qt::Key_U) << ""
                                                  << "Alamat ini tidak dibuka: hanya http, https dan ftp.";
        QTest::newRow("Ctrl+U: an empty address") << "joko" << int(Qt::Key_U) << ""
                                                  << "Catatan ini tidak menyimpan alamat web.";
        QTest::newRow("Ctrl+U: a birthday keeps none") << "rahayu bandung" << int(Qt::Key_U) << ""
                                                       << "Catatan ini tidak menyimpan alamat web.";
        QTest::newRow("Ctrl+H: the password") << "facebook" << int(Qt::Key_H) << ""
                                              << "Facebook: sandi-facebook";
        QTest::newRow("Ctrl+H: the serial key") << "kalku" << int(Qt::Key_H) << ""
                                                << "Kalkulator Siti: SERIAL-123";
        QTest::newRow("Ctrl+H: a birthday keeps none") << "rahayu bandung" << int(Qt::Key_H) << ""
                                                       << "Catatan ini tidak menyimpan password.";
    }
    void addressAndShownSecret()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, launched);
        QFETCH(QString, status);
        QGuiApplication::clipboard()->clear();
        auto* w = openWindow();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(label(w, "LabelStatus")->text(), status);
        QCOMPARE(box->text(), typed); // the box's own Ctrl+U and Ctrl+H (delete) do not run
        QCOMPARE(env->launches().size(), launched.isEmpty() ? 0 : 1);
        if (!launched.isEmpty()) {
            QCOMPARE(env->launches().at(0).kind, platform::Launcher::Call::Url);
            QCOMPARE(env->launches().at(0).target, launched);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        w->close();
    }

    // The shown secret stays only while its result is selected and the text is as it was: then
    // the status line shows the results again, and nothing of the secret is left in it.
    void theShownSecretGoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("status");
        QTest::newRow("the selection moves down") << int(Qt::Key_Down) << "3 ditemukan";
        QTest::newRow("the selection moves up") << int(Qt::Key_Up) << "3 ditemukan";
        QTest::newRow("the text changes") << int(Qt::Key_Backspace) << "3 ditemukan";
    }
    void theShownSecretGoes()
    {
        QFETCH(int, key);
        QFETCH(QString, status);
        auto* w = openWindow();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, "siti");
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(label(w, "LabelStatus")->text(), QString("Kalkulator Siti: SERIAL-123"));
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(label(w, "LabelStatus")->text(), status);
        w->close();
    }

    // Ctrl+E and a double-click open the selected record in its category's editor by its rowid,
    // as the manage window's Edit does; after the editor saves, the results answer anew.
    void theEditorOpensOnTheResult_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Ctrl+E") << false;
        QTest::newRow("double-click") << true;
    }
    void theEditorOpensOnTheResult()
    {
        QFETCH(bool, doubleClick);
        testsupport::FakeEditor* made = nullptr;
        QList<core::DataCategory> asked;
        testsupport::fakeEveryEditor(made, asked);
        auto* w = openWindow();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, "siti");
        const qint64 rowid = w->results().hits[2].rowid; // Facebook, the third
        QString title;
        bool edited = false;
        env->runOnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            QCOMPARE(made->rowid, rowid);
            QCOMPARE(made->values.mid(0, 2), (QStringList{"Facebook", "siti.rahayu"}));
            // The editor's save: the record renamed, then its word to the window.
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(core::DataCategory::JejaringSosial, rowid));
            QStringList values = record.values();
            values[0] = "Instagram";
            record.replaceCurrent(values);
            made->update();
            edited = true;
            static_cast<QDialog*>(modal)->reject();
        });
        if (doubleClick) {
            auto* list = w->findChild<QTableView*>("listHasil");
            const QRect cell = list->visualRect(list->model()->index(2, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        }
        QTRY_VERIFY(edited);
        QCOMPARE(asked, (QList<core::DataCategory>{core::DataCategory::JejaringSosial}));
        QCOMPARE(title, QString("Edit Data - Jejaring Sosial [@(#Jejaring Sosial)]"));
        const auto names = [w] {
            QStringList names;
            for (const quickfind::Hit& hit : w->results().hits)
                names << hit.name;
            return names;
        };
        QTRY_COMPARE(names(), (QStringList{"Siti Rahayu", "Kalkulator Siti", "Instagram"}));
        w->close();
    }

    // Each result line says when its record last changed, counted from now in the interface
    // language; a record changed since says so at the next answer.
    void eachResultSaysWhenItChanged_data() { testsupport::addLanguageRows(); }
    void eachResultSaysWhenItChanged()
    {
        QFETCH(int, language);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        env->advanceClock(std::chrono::hours(3 * 24 + 5));
        writeRow("tbForumInternet", {"Nama_Forum", "Nama_Pengguna", "Password"}, {"Kaskus Lama", "siti", "x"});
        env->advanceClock(std::chrono::minutes(20));
        auto* w = openWindow();
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "kaskus");
        auto* list = w->findChild<QTableView*>("listHasil");
        const auto lines = [list] {
            QStringList lines;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                lines << list->model()->index(r, 0).data().toString() + ": " +
                             list->model()->index(r, 3).data().toString();
            return lines;
        };
        QTRY_COMPARE(lines(), language == 0 ? QStringList({"Kaskus: 3 hari lalu", "Kaskus Lama: 20 menit lalu"})
                                            : QStringList({"Kaskus: 3 days ago", "Kaskus Lama: 20 minutes ago"}));
        QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(),
                 language == 0 ? QString("Diubah") : QString("Changed"));
        w->close();
    }

    // Under the box, the keys a newcomer needs; the second column is named for what it holds.
    void theKeysAreShown_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("detailTips");
        QTest::newRow("Indonesian")
            << 0 << "Enter: salin password \u00B7 Ctrl+B: nama pengguna \u00B7 Ctrl+E: buka \u00B7 Ctrl+T: kode 2FA"
            << "Pengguna / Telepon"
            << QStringList{"Siti Rahayu: Tempat/Tanggal Lahir", "Kalkulator Siti: Nama User/Grup/Office",
                           "Facebook: Nama Pengguna"};
        QTest::newRow("English")
            << 1 << "Enter: copy password \u00B7 Ctrl+B: user name \u00B7 Ctrl+E: open \u00B7 Ctrl+T: 2FA code"
            << "User / Phone"
            << QStringList{"Siti Rahayu: Place/Born Day", "Kalkulator Siti: User/Group/Office Name",
                           "Facebook: User Name"};
    }
    void theKeysAreShown()
    {
        QFETCH(int, language);
        QFETCH(QString, hint);
        QFETCH(QString, detail);
        QFETCH(QStringList, detailTips);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        auto* w = openWindow();
        QLabel* shown = label(w, "LabelPetunjuk");
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->text(), hint);
        QAbstractItemModel* results = w->findChild<QTableView*>("listHasil")->model();
        QCOMPARE(results->headerData(1, Qt::Horizontal).toString(), detail);
        // Each detail says, when pointed at, which of its record's fields it is.
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "siti");
        QStringList tips;
        for (int r = 0; r < results->rowCount(); ++r)
            tips << results->index(r, 0).data().toString() + ": " +
                        results->index(r, 1).data(Qt::ToolTipRole).toString();
        QCOMPARE(tips, detailTips);
        // One line, whole, at the window's width.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(shown->heightForWidth(shown->width()), shown->fontMetrics().height());
        w->close();
    }

    // After a copied secret the line under the status counts the seconds the clipboard guard
    // was set to, down each second, until the guard clears it; another copy ends the count.
    void theCopyCountsDown()
    {
        auto* w = openWindow();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QLabel* count = label(w, "LabelHitungMundur");
        QTest::keyClicks(box, "facebook");
        QVERIFY(!count->isVisible());
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(count->isVisible());
        QVERIFY(w->countdown().isActive());
        QCOMPARE(count->text(), QString("Clipboard dikosongkan dalam 10 detik"));
        w->tick();
        w->tick();
        QCOMPARE(count->text(), QString("Clipboard dikosongkan dalam 8 detik"));
        // A screen reader hears the count as it reads, and the status line beside it.
        QCOMPARE(spokenName(count), QString("Clipboard dikosongkan dalam 8 detik"));
        QCOMPARE(spokenName(label(w, "LabelStatus")),
                 QString("Facebook disalin; dihapus dari clipboard setelah waktu yang diatur."));
        // Another copy, the user name: nothing of the secret is left to count.
        QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!w->countdown().isActive());
        QVERIFY(!count->isVisible());
        // Copied again, the count starts over; the guard clears it, and the count says so.
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(count->text(), QString("Clipboard dikosongkan dalam 10 detik"));
        core::SecretClipboard::instance().expire();
        w->tick();
        QVERIFY(!w->countdown().isActive());
        QCOMPARE(count->text(), QString("Password tidak lagi ada di clipboard."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        // A guard set never to clear: no count, and no word of a clearing.
        QVERIFY(core::SecuritySettings::instance().setValue(core::Security::spinDetikClipboard, 0));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!w->countdown().isActive());
        QVERIFY(!count->isVisible());
        QCOMPARE(label(w, "LabelStatus")->text(), QString("Facebook disalin."));
        w->close();
    }

    // Escape closes; the window opens again with the last text typed, selected, answered.
    void reopensWithTheLastTextSelected()
    {
        auto* w = openWindow();
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "kalku");
        QTest::keyClick(w->findChild<QLineEdit*>("textCari"), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        auto* again = openWindow();
        auto* box = again->findChild<QLineEdit*>("textCari");
        QCOMPARE(box->text(), QString("kalku"));
        QCOMPARE(box->selectedText(), QString("kalku"));
        QCOMPARE(again->focusWidget(), box);
        QCOMPARE(int(again->results().hits.size()), 1);
        // Typing replaces it whole.
        QTest::keyClicks(box, "face");
        QCOMPARE(box->text(), QString("face"));
        again->close();
    }

    // Ctrl+F in the main window and the manage window, Ctrl+Shift+F in every window of the
    // program while logged in, open the window over the window in front (a modal window lets no
    // other take input); never while locked. The lock forgets the last text.
    void theKeysOpenIt()
    {
        env.reset();
        env = std::make_unique<testsupport::TestEnvironment>();
        manage::installWindowRows();
        guard::installWindowRows();
        quickfind::installWindowRows();
        guard::LockWatch::instance().start(); // as the program starts it
        testsupport::LoggedInMainWindow loggedIn(*env);
        main_window::FORM_UTAMA* main = loggedIn.open(0);
        QVERIFY(main);
        writeRow("tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"});
        main->loadCategory(core::DataCategory::UlangTahun);

        // The main window: Ctrl+F, its menu's key, and Ctrl+Shift+F.
        for (const QKeySequence& key : {QKeySequence("Ctrl+F"), QKeySequence("Ctrl+Shift+F")}) {
            QApplication::setActiveWindow(main);
            QTest::keySequence(main, key);
            QCOMPARE(openWindows().size(), 1);
            QCOMPARE(openWindows().at(0)->parentWidget(), main);
            openWindows().at(0)->close();
        }
        // Modal windows in front: the manage window (Ctrl+F and Ctrl+Shift+F), the settings.
        const auto openInside = [&](const QKeySequence& key, const std::function<void()>& show) {
            QWidget* over = nullptr;
            QWidget* parent = nullptr;
            env->runOnNextModal([&](QWidget* modal) {
                over = modal;
                QApplication::setActiveWindow(modal); // a window's shortcut works in the active one
                QTest::keySequence(modal->focusWidget() ? modal->focusWidget() : modal, key);
                if (!openWindows().isEmpty())
                    parent = openWindows().at(0)->parentWidget();
                for (auto* open : openWindows())
                    open->close();
                static_cast<QDialog*>(modal)->reject();
            });
            show();
            QVERIFY(over);
            QCOMPARE(parent, over);
        };
        openInside(QKeySequence("Ctrl+F"), [&] { main->cmManage_Click(); });
        openInside(QKeySequence("Ctrl+Shift+F"), [&] { main->cmManage_Click(); });
        openInside(QKeySequence("Ctrl+Shift+F"), [&] { main->menuaPengaturan_Click(); });

        // Locked: the key opens nothing, and the last text is gone with the lock.
        auto* w = new quickfind::FormCariCepat(main);
        w->show();
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "face");
        QCOMPARE(quickfind::SessionIndex::instance().lastText(), "face");
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QTRY_VERIFY(openWindows().isEmpty());
        QCOMPARE(quickfind::SessionIndex::instance().lastText(), "");
        QTest::keySequence(main, QKeySequence("Ctrl+Shift+F"));
        QVERIFY(openWindows().isEmpty());
    }

    // Ctrl+T copies the selected record's current code through the clipboard guard and says how
    // long it holds; the line of a record keeping a secret carries the "2FA" mark, and a record
    // without one (or of a category that keeps none) says so instead of copying anything.
    void theTwoFactorCodeIsCopied_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mark");
        QTest::newRow("a secret kept") << "facebook"
                                       << "14050471"
                                       << "Kode 2FA Facebook disalin; berlaku 29 detik lagi."
                                       << "2FA";
        QTest::newRow("a placeholder in the name") << "grup"
                                                   << "14050471"
                                                   << "Kode 2FA Grup %2 RT disalin; berlaku 29 detik lagi."
                                                   << "2FA";
        QTest::newRow("none kept") << "kaskus"
                                   << ""
                                   << "Catatan ini tidak menyimpan rahasia 2FA."
                                   << "";
        QTest::newRow("a birthday") << "rahayu bandung"
                                    << ""
                                    << "Catatan ini tidak menyimpan rahasia 2FA."
                                    << "";
    }
    void theTwoFactorCodeIsCopied()
    {
        QFETCH(QString, typed);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        QFETCH(QString, mark);
        // A name is a person's text: a placeholder in it is said as it is.
        writeRow("tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                 {"Grup %2 RT", "siti", "sandi-grup", "grup.example"});
        for (const qint64 rowid : {1, 2}) {
            const auto facts = db::recordFacts(core::UserConnection(), "tbJejaringSosial", rowid);
            QVERIFY(facts);
            // The standard's own SHA-1 test seed, 8 digits, at a moment of its table.
            db::setTwoFactorSecret(core::UserConnection(), facts->id,
                                   "otpauth://totp/Facebook:siti?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                                   "&algorithm=SHA1&digits=8&period=30");
        }
        QTRY_VERIFY(!quickfind::SessionIndex::instance().isCatchingUp());
        platform::Clock::setFixed(QDateTime::fromSecsSinceEpoch(1111111111, Qt::UTC));
        QGuiApplication::clipboard()->clear();
        auto* w = openWindow();
        auto* box = w->findChild<QLineEdit*>("textCari");
        QTest::keyClicks(box, typed);
        QCOMPARE(w->findChild<QTableView*>("listHasil")->model()->index(0, 4).data().toString(), mark);
        QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(label(w, "LabelStatus")->text(), status);
        if (!clipboard.isEmpty())
            QVERIFY(core::SecretClipboard::instance().isPending());
        w->close();
    }

    // A line whose secret the session's health report finds a problem with carries a warning
    // sign, its tip naming the problems; the report is computed in the background when the window
    // opens and none is held, and the marks follow when it lands. A line without a problem, or of
    // a category without secrets, has none.
    void problemsAreMarked()
    {
        writeRow("tbElectronicMail", {"Nama_Server", "Nama_Pengguna", "Password"},
                 {"Surel Kuat", "kuat", "Tebu-Kapal-Gerimis-Lonceng-4719"});
        writeRow("tbElectronicMail", {"Nama_Server", "Nama_Pengguna", "Password"}, {"Surel Lemah", "lemah", "123456"});
        writeRow("tbFTP", {"Nama_Host", "Nama_Pengguna", "Password"}, {"FTP Lemah", "lemah", "123456"});
        health::SessionHealth::instance().drop();
        auto* w = openWindow();
        QTRY_VERIFY(health::SessionHealth::instance().held());
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "lemah");
        auto* list = w->findChild<QTableView*>("listHasil");
        const auto lines = [list] {
            QStringList lines;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                lines << list->model()->index(r, 0).data().toString() + ": " +
                             list->model()->index(r, 4).data().toString() + " | " +
                             list->model()->index(r, 4).data(Qt::ToolTipRole).toString();
            return lines;
        };
        // The records written before the window opened are found once their categories are read.
        QTRY_COMPARE(lines(), (QStringList{"Surel Lemah: \u26A0 | Kesehatan password: lemah, dipakai ulang",
                                           "FTP Lemah: \u26A0 | Kesehatan password: lemah, dipakai ulang"}));
        w->findChild<QLineEdit*>("textCari")->setText("kuat");
        QCOMPARE(list->model()->index(0, 4).data().toString(), QString());
        w->close();
    }

    // A line of a record keeping fields or files of its own counts them, in the language shown;
    // its tip says what they are.
    void fieldsAndFilesAreCounted_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("tip");
        QTest::newRow("both, id") << 0 << 3 << 2 << "3 isian, 2 berkas" << "Menyimpan data tambahan: 3 isian, 2 berkas";
        QTest::newRow("both, en") << 1 << 3 << 2 << "3 fields, 2 files" << "Keeps more data: 3 fields, 2 files";
        QTest::newRow("one of each, en") << 1 << 1 << 1 << "1 field, 1 file" << "Keeps more data: 1 field, 1 file";
        QTest::newRow("one field, id") << 0 << 1 << 0 << "1 isian" << "Menyimpan data tambahan: 1 isian";
        QTest::newRow("files only, en") << 1 << 0 << 2 << "2 files" << "Keeps more data: 2 files";
        QTest::newRow("none") << 1 << 0 << 0 << "" << "";
    }
    void fieldsAndFilesAreCounted()
    {
        QFETCH(int, language);
        QFETCH(int, fields);
        QFETCH(int, files);
        QList<db::CustomField> ownFields;
        for (int i = 0; i < fields; ++i)
            ownFields.append({QStringLiteral("Isian %1").arg(i), QStringLiteral("nilai"), false, {}});
        QList<db::Attachment> ownFiles;
        for (int i = 0; i < files; ++i)
            ownFiles.append({0, QStringLiteral("berkas-%1.txt").arg(i), 3, 0, "abc"});
        testsupport::writeExtras(core::UserConnection(), "tbBukuAlamat", 1, ownFields, ownFiles);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        auto* w = openWindow();
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), "joko");
        const QModelIndex line = w->findChild<QTableView*>("listHasil")->model()->index(0, 4);
        QTEST(line.data().toString(), "mark");
        QTEST(line.data(Qt::ToolTipRole).toString(), "tip");
        w->close();
    }

    // Every caption and phrase of the window follows the language switch, the accessibility
    // names and descriptions too, and none is cut off in either language.
    void captionsInBothLanguages()
    {
        const auto texts = [](quickfind::FormCariCepat* w) {
            auto* list = w->findChild<QTableView*>("listHasil");
            QStringList all{w->windowTitle(), label(w, "LabelStatus")->text(), label(w, "LabelHitungMundur")->text()};
            for (int c = 0; c < list->model()->columnCount(); ++c)
                all << list->model()->headerData(c, Qt::Horizontal).toString();
            all << list->model()->index(0, 2).data().toString();
            for (QWidget* part :
                 {static_cast<QWidget*>(w->findChild<QLineEdit*>("textCari")), static_cast<QWidget*>(list),
                  static_cast<QWidget*>(label(w, "LabelStatus")), static_cast<QWidget*>(label(w, "LabelHitungMundur"))})
                all << spokenName(part) << part->accessibleDescription();
            all << label(w, "LabelPetunjuk")->text();
            return all;
        };
        // The texts shown whole: each label's lines within its height, each header within its
        // section.
        const auto clipped = [](quickfind::FormCariCepat* w) {
            QStringList cut;
            for (QLabel* l : w->findChildren<QLabel*>())
                if (l->isVisible() &&
                    (l->wordWrap() ? l->heightForWidth(l->contentsRect().width()) > l->contentsRect().height()
                                   : l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width()))
                    cut << l->text();
            auto* list = w->findChild<QTableView*>("listHasil");
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                const QString header = list->model()->headerData(c, Qt::Horizontal).toString();
                if (list->horizontalHeader()->fontMetrics().horizontalAdvance(header) >
                    list->horizontalHeader()->sectionSize(c))
                    cut << header;
            }
            return cut;
        };
        QStringList before;
        for (int language : {0, 1}) {
            core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
            auto* w = openWindow();
            auto* box = w->findChild<QLineEdit*>("textCari");
            QTest::keyClicks(box, "kalkulator");
            QTest::keyClick(box, Qt::Key_Return); // the longest status and the countdown
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QCOMPARE(clipped(w), QStringList());
            const QStringList shown = texts(w);
            if (language == 0) {
                before = shown;
                // The switch: the open window takes the other language.
                core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
                w->PENGATURAN_BAHASA();
                const QStringList after = texts(w);
                for (qsizetype i = 0; i < before.size(); ++i)
                    if (i != 1) // the status line answers the text anew in the new language
                        QVERIFY2(after[i] != before[i], qPrintable(before[i]));
                QCOMPARE(after[1], QString("1 found"));
                QCOMPARE(after.first(), QString("Quick Find"));
            }
            w->close();
        }
    }
};

QTEST_MAIN(TestFormCariCepat)
#include "tst_formcaricepat.moc"
