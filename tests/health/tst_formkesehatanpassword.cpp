// The password health window on an account with a weak, a reused (across two categories), an
// old and a breached secret: the counts and the lines worst first in both languages, the hint
// where no breach list is set or the one set is refused, a line's editor and the report computed
// again after its save, Check Again, the settings dialog and its checks, and the lock.
#include "health/RecordRowid.h"
#include "support/FakeEditor.h"
#include "support/FakeMainWindow.h"
#include "support/HeldJobs.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "common/SessionLock.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "health/BreachList.h"
#include "health/FormKesehatanPassword.h"
#include "health/FormPengaturanKesehatan.h"
#include "health/HealthSettings.h"
#include "health/ProblemText.h"
#include "health/SessionHealth.h"

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

using namespace std::chrono_literals;
using Icon = testsupport::TestEnvironment::Icon;

namespace {

// The columns that each row written to tbJejaringSosial fills, in the order of its values: the
// name, then the secret.
const QStringList kWeb{"Nama_Jejaring", "Password"};

// The breach list: "password" on its first line, "123456", "letmein" on its last.
const QByteArray kBreachList = "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8:9545824\n"
                               "7C4A8D09CA3762AF61E59520943DC26494F8941B:37359195\n"
                               "B7A875FC1EA228B9061041B7CEC4BD3C52AB3CE3:3567488\n";

// Opening with WriteOnly empties a file of the same name, so each init() can write pwned.txt again
// into the shared directory.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return file.fileName();
}

// Stores the path with the default age limit, so a test that calls this changes the breach list
// and leaves the old-password rule as it was. It must run before the window opens for the first
// report to use the list.
void setList(const QString& path)
{
    QVERIFY(health::saveHealthSettings({path, health::kDefaultOldDays}));
}

QTableView* listOf(QWidget& w)
{
    return w.findChild<QTableView*>("listKesehatan");
}

// Reads the display text from the model, top row first, so the result holds the order of the lines
// as well as their words. An empty model gives an empty list.
QList<QStringList> shownRows(QWidget& w)
{
    QAbstractItemModel* model = listOf(w)->model();
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}

// A hidden label gives an empty string, so comparing with QString() checks that the window shows
// no such text. isVisibleTo asks about the label relative to the window, whether or not the window
// itself is on screen.
QString labelText(QWidget& w, const char* name)
{
    auto* label = w.findChild<QLabel*>(name);
    return label->isVisibleTo(&w) ? label->text() : QString();
}

// Both halves count: after a lock nothing is computing either, but the report is gone, and that
// must not pass for a landed one.
bool landed(health::FormKesehatanPassword& w)
{
    return !w.isComputing() && w.report().has_value();
}

} // namespace

// Each test, and each of its data rows, gets a new environment, account and main window from
// init() and loses them in cleanup(). Only the temporary directory lives as long as the object.
// The rows init() writes are the ground for the numbers expected below, so a row added there
// changes the counts in most tests.
class TestFormKesehatanPassword : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // The window hooks hold a bare pointer to this object, so it must outlive its time as the
    // hook; cleanup() clears the hook first.
    std::unique_ptr<testsupport::FakeMainWindowHost> host;
    QTemporaryDir files;
    QString listPath;

    // The window over the fake main window, its first report landed.
    std::unique_ptr<health::FormKesehatanPassword> openWindow()
    {
        // The report is computed in the background, so the event loop has to run until it lands.
        // On a timeout the result is null, which is why callers check w before using it.
        auto w = std::make_unique<health::FormKesehatanPassword>(&host->main);
        w->show();
        if (!QTest::qWaitFor([&] { return landed(*w); }))
            return nullptr;
        return w;
    }

private slots:
    // Six records in five tables hold seven secrets, since the Gmail record has both a password
    // and a security answer. That is the 7 in the counts. Twitter, Blogspot and the answer are
    // weak, Gmail and Kaskus share one password, Lama is old, and Twitter and Blogspot hold
    // passwords that are on the breach list.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        host = std::make_unique<testsupport::FakeMainWindowHost>();
        core::windowHooks().mainWindowHost = host.get();
        const db::Database& data = core::UserConnection();
        // Written 400 days before the rest: old.
        testsupport::writeRows(data, "tbJejaringSosial", kWeb, {{"Lama", "c0rrect-h0rse-Battery-staple-91"}});
        // The clock moves between the two writes to this table: Lama keeps its earlier time of
        // change, and what is written from here on is new. Moving it before the first write would
        // leave no old record.
        env->advanceClock(400 * 24h);
        testsupport::writeRows(data, "tbJejaringSosial", kWeb, {{"Twitter", "password"}});
        // The password here is the same as that of Kaskus in the next table, which makes the
        // reused pair span two categories. The answer is a second secret of the same record and
        // gets its own line in the report.
        testsupport::writeRows(data, "tbElectronicMail", {"Nama_Server", "Password", "Jawaban_Pertanyaan"},
                               {{"Gmail", "Vq8#mT2!xLp9zR4w", "Jakarta1990"}});
        testsupport::writeRows(data, "tbForumInternet", {"Nama_Forum", "Password"}, {{"Kaskus", "Vq8#mT2!xLp9zR4w"}});
        testsupport::writeRows(data, "tbBlogging", {"Nama_Penyedia_Blog", "Password"}, {{"Blogspot", "letmein"}});
        testsupport::writeRows(data, "tbRegistrasiSoftware", {"Nama_Software", "Serial_Key"},
                               {{"Editor", "K7Q2-M9XW-4HPT-88ZR-VN3D"}});
        // The file is written but not set as the breach list. Tests that want breaches checked
        // call setList(listPath); the others see a dash in place of the count.
        listPath = writeFile(files, "pwned.txt", kBreachList);
    }
    // The order matters: the hook is cleared before its object goes, and the main window goes
    // before the environment it was made in.
    void cleanup()
    {
        core::windowHooks().mainWindowHost = nullptr;
        host.reset();
        env.reset();
    }

    // The counts follow from the rows of init(): a secret with two problems is counted under both,
    // so 3 + 2 + 1 + 2 is 8 although only six of the seven lines have a problem. Scores rise from
    // 0 to 100 down the list. Category names, the label of the answer and the grouping of digits
    // (9.545.824 or 9,545,824) change with the language; record names do not.
    void showsTheReportWorstFirst_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("id") << 0 << "Lemah 3 · Dipakai ulang 2 · Lama 1 · Bocor 2 dari 7"
                            << QStringList{"Kategori", "Nama", "Skor", "Masalah"}
                            << QList<QStringList>{
                                   {"Jejaring Sosial", "Twitter", "0",
                                    "lemah (ditebak dalam kurang dari 1 detik), bocor (9.545.824 kali)"},
                                   {"Blogging/Site", "Blogspot", "0",
                                    "lemah (ditebak dalam kurang dari 1 detik), bocor (3.567.488 kali)"},
                                   {"E-Mail", "Gmail (Jawaban Pertanyaan)", "60", "lemah (ditebak dalam 5 menit)"},
                                   {"E-Mail", "Gmail", "75", "dipakai di 2 data (juga Kaskus)"},
                                   {"Forum Internet", "Kaskus", "75", "dipakai di 2 data (juga Gmail)"},
                                   {"Jejaring Sosial", "Lama", "90", "lama (diubah 400 hari lalu)"},
                                   {"Serial Software", "Editor", "100", "baik"}};
        QTest::newRow("en") << 1 << "Weak 3 · Reused 2 · Old 1 · Breached 2 of 7"
                            << QStringList{"Category", "Name", "Score", "Problems"}
                            << QList<QStringList>{
                                   {"Social Network", "Twitter", "0",
                                    "weak (cracked in less than a second), breached (9,545,824 times)"},
                                   {"Blogging/Site", "Blogspot", "0",
                                    "weak (cracked in less than a second), breached (3,567,488 times)"},
                                   {"Electronic Mail", "Gmail (Security Answer)", "60", "weak (cracked in 5 minutes)"},
                                   {"Electronic Mail", "Gmail", "75", "used in 2 records (also Kaskus)"},
                                   {"Internet Forum", "Kaskus", "75", "used in 2 records (also Gmail)"},
                                   {"Social Network", "Lama", "90", "old (changed 400 days ago)"},
                                   {"Software Serial", "Editor", "100", "fine"}};
    }
    void showsTheReportWorstFirst()
    {
        QFETCH(int, language);
        QFETCH(QString, counts);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        // Language and list are set before the window is built, so the first report and its
        // captions are already made under them.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        setList(listPath);
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(labelText(*w, "LabelJumlah"), counts);
        // With a list that opens, the hint about getting one stays hidden.
        QCOMPARE(labelText(*w, "LabelDaftarBocor"), QString());
        QStringList shownHeaders;
        for (int c = 0; c < listOf(*w)->model()->columnCount(); ++c)
            shownHeaders << listOf(*w)->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownHeaders, headers);
        QCOMPARE(shownRows(*w), rows);
        // The session keeps it for the marks elsewhere.
        QVERIFY(health::SessionHealth::instance().held());
        // The flags are kept by record, not by secret: the reused password and the weak answer are
        // two lines in the window, but together they give the one Gmail record both bits.
        QCOMPARE(
            health::SessionHealth::instance().problemsOf(
                core::DataCategory::ElectronicMail, testsupport::rowidOf(core::DataCategory::ElectronicMail, "Gmail")),
            unsigned(health::Weak | health::Reused));
    }

    // Without a breach list, or with one that does not open, nothing counts as breached and the
    // window says how to get a list; the other checks are made all the same.
    void saysHowToGetABreachList_data()
    {
        // The dash in the expected counts, unlike a 0, says that breaches were not checked. The
        // other three numbers are the same as with a list.
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("file"); // none: no list set
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("hint");
        const QString sourceId =
            "Daftar kebocoran: daftar hash SHA-1 \"ordered by hash\" yang diterbitkan haveibeenpwned.com untuk "
            "diunduh (puluhan GB), disimpan di disk. Pemeriksaan hanya membaca file itu; tidak ada yang dikirim ke "
            "mana pun.";
        const QString sourceEn =
            "The breach list: the SHA-1 hash list \"ordered by hash\" that haveibeenpwned.com publishes for download "
            "(tens of GB), saved on disk. The check only reads that file; nothing is sent anywhere.";
        QTest::newRow("none set id")
            << 0 << QByteArray() << "Lemah 3 · Dipakai ulang 2 · Lama 1 · Bocor - dari 7"
            << "Kebocoran tidak diperiksa: belum ada daftar kebocoran; pilih lewat \"Pengaturan...\".\n" + sourceId;
        QTest::newRow("none set en")
            << 1 << QByteArray() << "Weak 3 · Reused 2 · Old 1 · Breached - of 7"
            << "Breaches are not checked: no breach list is set; choose one in \"Settings...\".\n" + sourceEn;
        // The %1 stands for the reason of the refusal, which contains the path of a temporary file
        // and so is filled in when the test runs.
        QTest::newRow("not a list en") << 1 << QByteArray("password123\n")
                                       << "Weak 3 · Reused 2 · Old 1 · Breached - of 7"
                                       << "Breaches are not checked: %1\n" + sourceEn;
    }
    void saysHowToGetABreachList()
    {
        QFETCH(int, language);
        QFETCH(QByteArray, file);
        QFETCH(QString, counts);
        QFETCH(QString, hint);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        // A null array means that no list is set; the rows with content write it to a file and set
        // that file as the list.
        if (!file.isNull()) {
            const QString path = writeFile(files, "not-a-list.txt", file);
            setList(path);
            // Opens the same file directly to get the refusal in its own words, so the hint must
            // carry that very text in the language of the window.
            try {
                health::BreachList refused(path);
                QFAIL("the list opened");
            } catch (const health::BreachListError& error) {
                hint = hint.arg(error.in(language));
            }
        }
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(labelText(*w, "LabelJumlah"), counts);
        QCOMPARE(labelText(*w, "LabelDaftarBocor"), hint);
        // Weak alone now, no longer breached: ahead of the reused pair no more.
        const QStringList first =
            language ? QStringList{"Social Network", "Twitter", "40", "weak (cracked in less than a second)"}
                     : QStringList{"Jejaring Sosial", "Twitter", "40", "lemah (ditebak dalam kurang dari 1 detik)"};
        // Without the breach Twitter scores 40 instead of 0, which is still below the 60 of the
        // Gmail answer, so it stays at the head of the list.
        QCOMPARE(shownRows(*w).first(), first);
    }

    // Enter or a double-click opens the line's record in its category's editor; a save there has
    // the report computed again.
    void theEditorOpensOnALine_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }
    void theEditorOpensOnALine()
    {
        QFETCH(bool, doubleClick);
        setList(listPath);
        // Null until an editor has been made, so it is read only inside the callback below, when
        // the editor is open.
        testsupport::FakeEditor* made = nullptr;
        QList<core::DataCategory> asked;
        testsupport::fakeEveryEditor(made, asked);
        auto w = openWindow();
        QVERIFY(w);
        const qint64 twitter = testsupport::rowidOf(core::DataCategory::JejaringSosial, "Twitter");
        bool edited = false;
        // The callback is set up before the key or the click, because the editor is modal: the
        // test could not act on it from the lines that follow until it had closed.
        env->runOnNextModal([&](QWidget* modal) {
            QCOMPARE(made->rowid, twitter);
            // The editor's save: a strong password in place of the breached one.
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(core::DataCategory::JejaringSosial, twitter));
            QStringList values = record.values();
            // replaceCurrent takes the values of the whole record, so the others are read first
            // and only the password is exchanged. The row is replaced before made->update(), so a
            // report computed after that call finds the new password.
            values[record.fieldIndex("Password")] = "Tq7!vZ2#pL9@wX4m";
            record.replaceCurrent(values);
            made->update();
            // Set only when the steps above went through; a failed comparison leaves the callback
            // early and the wait for edited then fails too.
            edited = true;
            static_cast<QDialog*>(modal)->reject();
        });
        QTableView* list = listOf(*w);
        if (doubleClick) {
            // Row 0 is Twitter, the worst line. visualRect gives viewport coordinates, so the
            // mouse events go to the viewport and not to the table itself.
            const QRect cell = list->visualRect(list->model()->index(0, 1));
            // The click comes first, as in a real double-click, so that the cell is already the
            // one last pressed.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            list->setFocus();
            // Return acts on the current line, and selectRow makes row 0 current as well as
            // selected.
            list->selectRow(0);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QTRY_VERIFY(edited);
        QCOMPARE(asked, QList<core::DataCategory>{core::DataCategory::JejaringSosial});
        QVERIFY(w->isVisible()); // Enter went to the list, not to the window's buttons
        // Twitter was both weak and breached, so its new password takes one from each: weak 3 to
        // 2, breached 2 to 1. The record was changed, not removed, so the total stays 7.
        QTRY_COMPARE(labelText(*w, "LabelJumlah"), QString("Lemah 2 · Dipakai ulang 2 · Lama 1 · Bocor 1 dari 7"));
        QVERIFY(landed(*w));
        // Blogspot moves up to the first place. The category cell is left out of the comparison.
        QCOMPARE(shownRows(*w).first().mid(1),
                 (QStringList{"Blogspot", "0", "lemah (ditebak dalam kurang dari 1 detik), bocor (3.567.488 kali)"}));
    }

    // A reused secret names the first other records that hold it and counts the rest.
    void namesWhereAReusedSecretIsHeld_data()
    {
        // reusedWith counts the other records, while the text counts all holders, so it shows one
        // more: 1 other gives 2 records.
        QTest::addColumn<int>("reusedWith");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("one other") << 1 << QStringList{"Kaskus"} << "dipakai di 2 data (juga Kaskus)"
                                   << "used in 2 records (also Kaskus)";
        // The names are put into the text as they are handed over, so the Indonesian label of the
        // answer stays in the English text too.
        QTest::newRow("three others") << 3 << QStringList{"Kaskus", "nas", "Gmail (Jawaban Pertanyaan)"}
                                      << "dipakai di 4 data (juga Kaskus, nas, Gmail (Jawaban Pertanyaan))"
                                      << "used in 4 records (also Kaskus, nas, Gmail (Jawaban Pertanyaan))";
        // Five others with three names given leave 5 - 3 = 2 for the rest, and the holders are 5 +
        // 1 = 6.
        QTest::newRow("five others, three named")
            << 5 << QStringList{"Kaskus", "nas", "Yahoo"} << "dipakai di 6 data (juga Kaskus, nas, Yahoo dan 2 lainnya)"
            << "used in 6 records (also Kaskus, nas, Yahoo and 2 more)";
        // With no names the brackets are left out altogether, and the two others are only counted.
        QTest::newRow("none named") << 2 << QStringList{} << "dipakai di 3 data" << "used in 3 records";
    }
    void namesWhereAReusedSecretIsHeld()
    {
        QFETCH(int, reusedWith);
        QFETCH(QStringList, others);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        // problemText needs no window and no account: a line with just the reused flag and its
        // count is enough, and the names come as a separate argument.
        health::HealthLine line;
        line.problems = health::Reused;
        line.reusedWith = reusedWith;
        QCOMPARE(health::problemText(line, 0, others), indonesian);
        QCOMPARE(health::problemText(line, 1, others), english);
    }

    // Check Again reads what changed since the window opened.
    void checksAgain()
    {
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(labelText(*w, "LabelJumlah"), QString("Lemah 3 · Dipakai ulang 2 · Lama 1 · Bocor - dari 7"));
        // A third holder of the password of Gmail and Kaskus, written behind the window's back.
        // Reused goes from 2 to 3 and the total from 7 to 8, while weak and old stay.
        testsupport::writeRows(core::UserConnection(), "tbFTP", {"Nama_Host", "Password"},
                               {{"nas", "Vq8#mT2!xLp9zR4w"}});
        QTest::mouseClick(w->findChild<QPushButton*>("cmPeriksaLagi"), Qt::LeftButton);
        QTRY_COMPARE(labelText(*w, "LabelJumlah"), QString("Lemah 3 · Dipakai ulang 3 · Lama 1 · Bocor - dari 8"));
        // Looks for the line anywhere in the list, since three lines now share the score of 75 and
        // their order is not the point here.
        QVERIFY(shownRows(*w).contains(QStringList{"FTP", "nas", "75", "dipakai di 3 data (juga Gmail, Kaskus)"}));
    }

    // The settings: a list chosen through the open dialog is checked before it is stored, so is
    // a path typed; a refused one is told and nothing is stored. New settings compute again.
    void theSettingsCheckTheList_data()
    {
        // Null and empty differ in this column: a null string takes the path through the file
        // dialog, an empty one clears the field, and %1 is replaced by the path of the file
        // written for the row.
        QTest::addColumn<QString>("typed");   // none: chosen through the dialog
        QTest::addColumn<QByteArray>("file"); // what the chosen file holds
        QTest::addColumn<QString>("refusal"); // none: stored
        QTest::newRow("a list chosen") << QString() << kBreachList << QString();
        QTest::newRow("a list typed") << "%1" << kBreachList << QString();
        // An empty path is accepted and stored, and means that breaches are not checked.
        QTest::newRow("no list") << "" << QByteArray() << QString();
        QTest::newRow("not a list") << QString() << QByteArray("hello\n")
                                    << "Berkas %1 bukan daftar password bocor: setiap barisnya harus berisi hash "
                                       "SHA-1 (40 digit heksadesimal), titik dua dan jumlah, urut menurut hash.";
        // A bare file name is refused with a message of its own, before the question of what the
        // file holds comes up.
        QTest::newRow("a path not whole")
            << "pwned.txt" << kBreachList << "Tulis path lengkap file daftar kebocoran, atau pilih file itu.";
    }
    void theSettingsCheckTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, file);
        QFETCH(QString, refusal);
        const QString path = writeFile(files, "chosen.txt", file);
        auto w = openWindow();
        QVERIFY(w);
        bool driven = false;
        env->runOnNextModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QString("FormPengaturanKesehatan"));
            if (typed.isNull()) {
                // The answer of the file dialog is queued before the click that opens it.
                env->queueOpen(path);
                QTest::mouseClick(modal->findChild<QPushButton*>("cmPilih"), Qt::LeftButton);
            } else {
                // arg() is called only where there is a %1 to replace; the empty and the bare name
                // go into the field as they stand.
                modal->findChild<QLineEdit*>("textDaftarBocor")
                    ->setText(typed.contains("%1") ? typed.arg(path) : typed);
            }
            // Changed in the refused rows too, so that they also show that the number of days is
            // not stored when the list is refused.
            modal->findChild<QSpinBox*>("spinHariLama")->setValue(500);
            if (!refusal.isEmpty())
                env->expectBox(Icon::Exclamation, "Kesehatan Password", platform::MessageBox::Ok,
                               refusal.contains("%1") ? refusal.arg(path) : refusal);
            QTest::mouseClick(modal->findChild<QPushButton*>("cmOK"), Qt::LeftButton);
            if (!refusal.isEmpty()) {
                // A refusal leaves the dialog open for another try, so the test has to close it to
                // get back to the window.
                QVERIFY(modal->isVisible());
                static_cast<QDialog*>(modal)->reject();
            }
            driven = true;
        });
        QTest::mouseClick(w->findChild<QPushButton*>("cmPengaturan"), Qt::LeftButton);
        QTRY_VERIFY(driven);
        // Both the queued file and the expected message must have been used; a dialog or message
        // that never came would leave one behind.
        QCOMPARE(env->pendingAnswers(), 0);
        const health::HealthSettings stored = health::loadHealthSettings();
        if (!refusal.isEmpty()) {
            // Equal to default settings: neither the refused path nor the 500 days got through.
            QCOMPARE(stored, health::HealthSettings());
            return;
        }
        QCOMPARE(stored, (health::HealthSettings{file.isNull() ? QString() : path, 500}));
        // Computed again under them: 400 days is no longer old.
        QTRY_VERIFY(landed(*w));
        // Lama was changed 400 days ago, which is under the new limit of 500, so old falls from 1
        // to 0. Breached is 2 with a list and a dash without one.
        QCOMPARE(labelText(*w, "LabelJumlah"), file.isNull()
                                                   ? QString("Lemah 3 · Dipakai ulang 2 · Lama 0 · Bocor - dari 7")
                                                   : QString("Lemah 3 · Dipakai ulang 2 · Lama 0 · Bocor 2 dari 7"));
    }

    // A lock closes the window and lets go of the report, the session's copy with it; no
    // connection keeps the page key.
    void droppedAtTheLock_data()
    {
        QTest::addColumn<bool>("whileComputing");
        QTest::newRow("once landed") << false;
        QTest::newRow("while it computes") << true;
    }
    void droppedAtTheLock()
    {
        QFETCH(bool, whileComputing);
        setList(listPath);
        // A held compute goes on by itself while the lock waits for it; it is cancelled then.
        testsupport::HeldJobs jobs(1000);
        // Built here and not through openWindow(), which waits for a report that cannot land while
        // the job is held.
        auto w = std::make_unique<health::FormKesehatanPassword>(&host->main);
        w->show();
        if (whileComputing) {
            // Waits until the compute has reached the hold, so the lock is sure to come in the
            // middle of it.
            QTRY_COMPARE(jobs.held(), 1);
            QVERIFY(w->isComputing());
        } else {
            jobs.release();
            QTRY_VERIFY(landed(*w));
            QVERIFY(health::SessionHealth::instance().held());
        }
        // The checks after this run without a wait or a turn of the event loop, so all of it must
        // be done by the time request() returns.
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QVERIFY(!w->isVisible());
        QVERIFY(!w->isComputing());
        QVERIFY(!w->report());
        QCOMPARE(shownRows(*w).size(), 0);
        QVERIFY(!health::SessionHealth::instance().held());
        QCOMPARE(db::sealedConnectionCount(), 0);
        QCoreApplication::processEvents(); // what the worker queued lands on nothing
        // Asked a second time, after the queued events have run: a result that arrives late must
        // not bring the report back.
        QVERIFY(!w->report());
    }

    // Both windows' captions in both languages, whole.
    void captionsInBothLanguages_data()
    {
        // Each entry names a control, then its Indonesian and its English caption, with the & that
        // marks the shortcut key.
        testsupport::addCaptionRows(
            {{"FormKesehatanPassword", "Kesehatan Password", "Password Health"},
             {"cmPeriksaLagi", "&Periksa Lagi", "&Check Again"},
             {"cmPengaturan", "P&engaturan...", "&Settings..."},
             {"cmTutup", "&Tutup", "&Close"},
             {"FormPengaturanKesehatan", "Pengaturan Kesehatan Password", "Password Health Settings"},
             {"LabelDaftarBocor", "Daftar kebocoran", "Breach list"},
             {"cmPilih", "&Pilih...", "C&hoose..."},
             {"LabelHariLama", "Lama setelah", "Old after"},
             {"cmOK", "&OK", "&OK"},
             {"cmBatal", "Batal", "Cancel"}});
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        setList(listPath); // the longest lines: breached too
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        std::unique_ptr<QWidget> w;
        // The controls of the report window; a control not named here is looked for in the
        // settings dialog, so a new one in the report must be added to this list as well.
        const QStringList ofTheReport{"FormKesehatanPassword", "cmPeriksaLagi", "cmPengaturan", "cmTutup"};
        if (ofTheReport.contains(control))
            w = openWindow();
        else
            w = std::make_unique<health::FormPengaturanKesehatan>(&host->main);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // findChild searches below a widget and not the widget itself, so the window's own title
        // is matched by its object name.
        QWidget* shown = control == w->objectName() ? w.get() : w->findChild<QWidget*>(control);
        QVERIFY(shown);
        QCOMPARE(testsupport::shownCaption(shown), caption);
        // Tried again for a while, since the layout may still settle after the window is first
        // shown.
        QTRY_COMPARE(testsupport::clippedTexts(w.get()), QStringList());
        // Every line of the report shows whole, breaches and all.
        if (auto* list = w->findChild<QTableView*>("listKesehatan"))
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }
};

// The windows under test are widgets, so this main creates a full QApplication.
QTEST_MAIN(TestFormKesehatanPassword)
#include "tst_formkesehatanpassword.moc"
