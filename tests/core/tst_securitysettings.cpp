// The security settings: each stored value checked on load, the dialog the settings window
// opens for them, its checks and its save, in both languages.
#include "common/FormKeamanan.h"
#include "common/FormPengaturan.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordPastSettings.h"
#include "core/SecuritySettings.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "platform/SettingsStore.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

using common::FormKeamanan;
using core::Security;
using core::SecuritySettings;
using Icon = platform::MessageBox::Icon;

namespace {
const QString kSection = "keamanan";
using Stored = QList<QPair<QString, QString>>;

// Reads the section through a QSettings of its own and not through SecuritySettings, so a test
// sees what reached the file and not what is only held in memory. Inside the group the keys come
// without the "keamanan/" prefix, and a section that was never written gives an empty map.
QMap<QString, QString> storedSection()
{
    QSettings s(platform::SettingsStore::filePath(), QSettings::IniFormat);
    s.beginGroup(kSection);
    QMap<QString, QString> out;
    for (const QString& k : s.childKeys())
        out[k] = s.value(k).toString();
    return out;
}

// Looks through all descendants for an object of type T with this object name. The tests therefore
// depend on the names and classes of the dialog's controls, not on their place in the layout.
template <class T> T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

// Every value in table order.
QList<int> liveValues()
{
    // The order comes from core::securityTable(), and the expected lists in the tests are written
    // in that same order. Moving or adding an entry in the table means changing each of those
    // lists.
    QList<int> values;
    for (const core::SecurityInfo& info : core::securityTable())
        values << SecuritySettings::instance().value(info.setting);
    return values;
}
} // namespace

// The tests compare two views of the same settings: liveValues() for what SecuritySettings answers
// in memory, and storedSection() for what is in the file. Keeping them apart is what shows that a
// change is still unsaved, or that a failed save left the old value in force.
class TestSecuritySettings : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Qt Test runs this before every test function and again for every data row, so no row sees
    // the settings or accounts of another.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Destroys the old environment before init() builds the next. Assigning over it in init()
    // alone would construct the new one while the old one still existed.
    void cleanup() { env.reset(); }

    // clipboard seconds, lock minutes, lock with the screen, length, lower, upper, digits,
    // symbols, no look-alikes
    void loadChecksEachValue_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("nothing stored") << Stored{} << QList<int>{10, 0, 1, 20, 1, 1, 1, 1, 1};
        // Upper case stays at 1 on purpose although the row changes all the others: with all four
        // kinds at 0 the load would turn every kind back on, as the last row shows.
        QTest::newRow("every value changed") << Stored{{"spinDetikClipboard", "45"},
                                                       {"spinMenitKunci", "15"},
                                                       {"cekKunciSaatLayarTerkunci", "0"},
                                                       {"spinPanjangPassword", "64"},
                                                       {"cekHurufKecil", "0"},
                                                       {"cekHurufBesar", "1"},
                                                       {"cekAngka", "0"},
                                                       {"cekSimbol", "0"},
                                                       {"cekTanpaMiripBentuk", "0"}}
                                             << QList<int>{45, 15, 0, 64, 0, 1, 0, 0, 0};
        // Takes the lowest clipboard time and length together with the highest lock time. Settings
        // without a stored value keep their defaults beside them.
        QTest::newRow("the ends of the ranges")
            << Stored{{"spinDetikClipboard", "0"}, {"spinMenitKunci", "120"}, {"spinPanjangPassword", "8"}}
            << QList<int>{0, 120, 1, 8, 1, 1, 1, 1, 1};
        // The opposite ends: the highest clipboard time and length. The lock gets 1, because its
        // lowest value, 0, is also its default and would not show that the stored text was read.
        QTest::newRow("other end") << Stored{{"spinDetikClipboard", "600"},
                                             {"spinMenitKunci", "1"},
                                             {"spinPanjangPassword", "128"}}
                                   << QList<int>{600, 1, 1, 128, 1, 1, 1, 1, 1};
        // Each number is one step outside its range and falls back to the default, not to the
        // nearest end: -1, 121 and 7 become 10, 0 and 20, not 0, 120 and 8.
        QTest::newRow("out of range") << Stored{{"spinDetikClipboard", "-1"},
                                                {"spinMenitKunci", "121"},
                                                {"spinPanjangPassword", "7"}}
                                      << QList<int>{10, 0, 1, 20, 1, 1, 1, 1, 1};
        QTest::newRow("too long a password")
            << Stored{{"spinPanjangPassword", "129"}} << QList<int>{10, 0, 1, 20, 1, 1, 1, 1, 1};
        // A number has to fill the whole text, so "5 menit" is not read as 5. Neither "True" nor
        // "2" is accepted for a check box, and both settings end at their default of 1. An empty
        // text counts as no number, which gives the length 20.
        QTest::newRow("garbage") << Stored{{"spinDetikClipboard", "sepuluh"},
                                           {"spinMenitKunci", "5 menit"},
                                           {"cekKunciSaatLayarTerkunci", "True"},
                                           {"cekSimbol", "2"},
                                           {"spinPanjangPassword", ""}}
                                 << QList<int>{10, 0, 1, 20, 1, 1, 1, 1, 1};
        QTest::newRow("spaces around a number")
            << Stored{{"spinDetikClipboard", " 30 "}} << QList<int>{30, 0, 1, 20, 1, 1, 1, 1, 1};
        // The four kinds are judged together after loading: each 0 is valid alone, but a generator
        // needs at least one kind, so all four return to 1. Leaving out look-alikes is not a kind
        // and keeps its stored 0.
        QTest::newRow("no kind left: every kind back") << Stored{{"cekHurufKecil", "0"},
                                                                 {"cekHurufBesar", "0"},
                                                                 {"cekAngka", "0"},
                                                                 {"cekSimbol", "0"},
                                                                 {"cekTanpaMiripBentuk", "0"}}
                                                       << QList<int>{10, 0, 1, 20, 1, 1, 1, 1, 0};
    }
    void loadChecksEachValue()
    {
        QFETCH(Stored, stored);
        QFETCH(QList<int>, values);
        // An empty list skips the write, so the first row loads from a section that does not
        // exist.
        if (!stored.isEmpty())
            QVERIFY(platform::SettingsStore::write(kSection, stored));
        QCOMPARE(liveValues(), values);
    }

    // Only four controls are changed, yet OK has to write all nine keys, defaults included. The
    // file then states the full choice and does not depend on later defaults.
    void okStoresTheSectionWhole()
    {
        FormKeamanan form;
        child<QSpinBox>(form, "spinDetikClipboard")->setValue(30);
        child<QSpinBox>(form, "spinMenitKunci")->setValue(5);
        child<QSpinBox>(form, "spinPanjangPassword")->setValue(32);
        child<QCheckBox>(form, "cekSimbol")->setChecked(false);
        // Moving the controls must not write anything by itself; the file changes only with the
        // click on OK that follows.
        QVERIFY(storedSection().isEmpty());
        child<QAbstractButton>(form, "cmOK")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const QMap<QString, QString> want{{"spinDetikClipboard", "30"},
                                          {"spinMenitKunci", "5"},
                                          {"cekKunciSaatLayarTerkunci", "1"},
                                          {"spinPanjangPassword", "32"},
                                          {"cekHurufKecil", "1"},
                                          {"cekHurufBesar", "1"},
                                          {"cekAngka", "1"},
                                          {"cekSimbol", "0"},
                                          {"cekTanpaMiripBentuk", "1"}};
        QCOMPARE(storedSection(), want);
        // The values in memory have to match at once, without a discard() to force a reload.
        QCOMPARE(liveValues(), (QList<int>{30, 5, 1, 32, 1, 1, 1, 0, 1}));
        // The main settings are not touched.
        QSettings s(platform::SettingsStore::filePath(), QSettings::IniFormat);
        // The dialog also edits the bin days and the history depth, which live in the section
        // RiwayatData. They were not changed here, so that section must not appear either.
        QCOMPARE(s.childGroups(), QStringList{"keamanan"});
    }

    // The portal's token is written at once and alone: what the open dialog changed stays unsaved,
    // the dialog's save keeps the token, and a token that is no printable ASCII is refused.
    void thePortalTokenIsKeptAlone_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a token") << "5f1c-9a_B.x=" << true;
        QTest::newRow("a space") << "5f1c 9a" << false;
        QTest::newRow("beyond ASCII") << "5f1cé" << false;
        // The text is plain letters, so only its length of 513 can be the reason for the refusal.
        QTest::newRow("too long") << QString(513, 'a') << false;
    }
    void thePortalTokenIsKeptAlone()
    {
        QFETCH(QString, token);
        QFETCH(bool, kept);
        // Puts a key in the file beforehand, so that the test can show that writing the token
        // leaves its neighbours in place.
        QVERIFY(platform::SettingsStore::write(kSection, {{"spinMenitKunci", "5"}}));
        // Changes the value in memory only. It plays the part of an open dialog whose choices are
        // not saved yet.
        QVERIFY(SecuritySettings::instance().setValue(Security::spinDetikClipboard, 30));
        QCOMPARE(SecuritySettings::instance().keepPortalToken(token), kept);
        const QString inFile = kept ? token : QString();
        // The 30 seconds must be missing here: keeping the token writes that one key and does not
        // save the other pending values. A refused token leaves the file with the lock minutes
        // alone.
        QCOMPARE(storedSection(), (kept ? QMap<QString, QString>{{"spinMenitKunci", "5"}, {"tokenPortalKetik", inFile}}
                                        : QMap<QString, QString>{{"spinMenitKunci", "5"}}));
        QVERIFY(SecuritySettings::instance().save());
        // The full save writes the pending 30 seconds and must neither drop a kept token nor bring
        // in a refused one. For a refused token the key is missing, which reads as an empty
        // string.
        QCOMPARE(storedSection().value("tokenPortalKetik"), inFile);
        QCOMPARE(storedSection().value("spinDetikClipboard"), QString("30"));
        // Drops what is held in memory, so the token compared next has to come from the file.
        SecuritySettings::discard();
        QCOMPARE(SecuritySettings::instance().portalToken(), inFile);
    }

    void theDialogShowsTheStoredValues()
    {
        // Stored before the dialog is built, because its controls are filled on construction. The
        // settings left out, such as the password length, have to show their defaults.
        QVERIFY(platform::SettingsStore::write(
            kSection, {{"spinDetikClipboard", "0"}, {"cekKunciSaatLayarTerkunci", "0"}, {"cekAngka", "0"}}));
        FormKeamanan form;
        QCOMPARE(child<QSpinBox>(form, "spinDetikClipboard")->value(), 0);
        // The box holds the number 0 but shows words in its place, so value() and text() are
        // checked separately.
        QCOMPARE(child<QSpinBox>(form, "spinDetikClipboard")->text(), QString("Tidak pernah"));
        QCOMPARE(child<QSpinBox>(form, "spinPanjangPassword")->value(), 20);
        QVERIFY(!child<QCheckBox>(form, "cekKunciSaatLayarTerkunci")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "cekAngka")->isChecked());
        QVERIFY(child<QCheckBox>(form, "cekSimbol")->isChecked());
        // The boxes take only what the settings take.
        QCOMPARE(child<QSpinBox>(form, "spinMenitKunci")->maximum(), 120);
        QCOMPARE(child<QSpinBox>(form, "spinPanjangPassword")->minimum(), 8);
        QCOMPARE(child<QSpinBox>(form, "spinPanjangPassword")->maximum(), 128);
    }

    // The days a deleted record stays in the bin: shown from its own section, 0 said as never,
    // and what OK keeps is what the bin's purge reads.
    void theBinDaysAreShownAndKept_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a year") << 365 << "365";
        QTest::newRow("the most") << 3650 << "3650";
        QTest::newRow("never") << 0 << "Tidak pernah";
    }
    void theBinDaysAreShownAndKept()
    {
        QFETCH(int, days);
        QFETCH(QString, shown);
        {
            // The block destroys the first dialog before the result is looked at. What the second
            // dialog shows further down can then only come from what OK stored.
            FormKeamanan form;
            QCOMPARE(child<QSpinBox>(form, "spinHariTempatSampah")->value(), 30);
            child<QSpinBox>(form, "spinHariTempatSampah")->setValue(days);
            child<QAbstractButton>(form, "cmOK")->click();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QSettings stored(platform::SettingsStore::filePath(), QSettings::IniFormat);
        QCOMPARE(stored.value("RiwayatData/HariTempatSampah").toString(), QString::number(days));
        // The file and binDays() are checked separately, since the dialog could write a key that
        // the purge does not read.
        QCOMPARE(core::binDays(), days);
        FormKeamanan form;
        QCOMPARE(child<QSpinBox>(form, "spinHariTempatSampah")->text(), shown);
        QCOMPARE(child<QSpinBox>(form, "spinHariTempatSampah")->maximum(), 3650);
    }

    // A generator with no kind is refused with a message; the dialog stays and nothing is stored.
    void noKindIsRefused()
    {
        FormKeamanan form;
        // The dialog has to be shown first: isVisible() is false for a window that was never
        // shown, so the check after the click would mean nothing.
        form.show();
        for (const char* kind : {"cekHurufKecil", "cekHurufBesar", "cekAngka", "cekSimbol"})
            child<QCheckBox>(form, kind)->setChecked(false);
        // Announced before the click, because the message box comes up while click() is still
        // running.
        env->expectBox(Icon::Exclamation, "Keamanan", platform::MessageBox::Ok,
                       "Pilih paling sedikit satu jenis karakter untuk pembuat password.");
        child<QAbstractButton>(form, "cmOK")->click();
        QVERIFY(form.isVisible());
        QVERIFY(storedSection().isEmpty());
        QVERIFY(!child<QCheckBox>(form, "cekHurufKecil")->isChecked()); // the choices are still there
    }

    // The save fails because a folder occupies the path of the settings file. The dialog must then
    // stay open with the person's 99 seconds, so that OK can be tried again, while the program
    // goes on with the stored or default value.
    void okThatCannotSaveSaysSoAndKeepsTheChoices()
    {
        QVERIFY(QDir().mkpath(platform::SettingsStore::filePath())); // a folder where the file should be
        FormKeamanan form;
        form.show();
        child<QSpinBox>(form, "spinDetikClipboard")->setValue(99);
        env->expectBox(Icon::Critical, "Error");
        child<QAbstractButton>(form, "cmOK")->click();
        // Only the start of the message is compared; what follows it is left open.
        QVERIFY(env->boxes().first().text.startsWith("Maaf, pengaturan tidak dapat disimpan."));
        QVERIFY(form.isVisible());
        QCOMPARE(child<QSpinBox>(form, "spinDetikClipboard")->value(), 99);
        QCOMPARE(SecuritySettings::instance().value(Security::spinDetikClipboard), 10); // the stored one rules
    }

    // The changed 99 seconds must reach neither the file nor the values in memory, so both are
    // checked after the cancel.
    void cancelChangesNothing()
    {
        FormKeamanan form;
        child<QSpinBox>(form, "spinDetikClipboard")->setValue(99);
        child<QAbstractButton>(form, "cmBatal")->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(storedSection().isEmpty());
        QCOMPARE(SecuritySettings::instance().value(Security::spinDetikClipboard), 10);
    }

    // The number of earlier values kept of each secret: shown, written when changed, and a
    // smaller one removes what is kept beyond it at once (0: everything).
    void theHistoryDepthIsKeptAndApplied()
    {
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        db::Recordset rs(core::UserConnection());
        rs.open(db::Query::all("tbJejaringSosial"));
        // Index 3 is the password, the only field the loop below changes. The first value,
        // sandi-1, makes no history yet.
        rs.addNew({"Facebook", "budi", "", "sandi-1", "", "", "", ""});
        // Each replacement turns the password before it into an old value. After three rounds
        // sandi-4 is current and sandi-1 to sandi-3 are kept, which fits in the default depth of
        // 10.
        for (const char* next : {"sandi-2", "sandi-3", "sandi-4"}) {
            QStringList values = rs.values();
            values[3] = next;
            rs.replaceCurrent(values);
        }
        // Old values are looked up by the record's id and not by its row number, so the id is
        // taken from the facts of the current row.
        const db::RecordId id =
            db::recordFacts(core::UserConnection(), "tbJejaringSosial", rs.rowidAt(rs.position()))->id;
        QCOMPARE(db::pastSecrets(core::UserConnection(), id).size(), std::size_t(3));

        // Opens a new dialog each time, so every call starts from the stored depth, and returns
        // how many old values are left after OK. It gives -1 when the dialog was not accepted,
        // which no count can equal.
        const auto keptAfterOk = [&](int depth) {
            FormKeamanan form;
            child<QSpinBox>(form, "spinJumlahRiwayatSandi")->setValue(depth);
            child<QAbstractButton>(form, "cmOK")->click();
            return form.result() == QDialog::Accepted ? int(db::pastSecrets(core::UserConnection(), id).size()) : -1;
        };
        {
            FormKeamanan form;
            QCOMPARE(child<QSpinBox>(form, "spinJumlahRiwayatSandi")->value(), 10);
            QCOMPARE(child<QSpinBox>(form, "spinJumlahRiwayatSandi")->maximum(), 100);
            QCOMPARE(child<QSpinBox>(form, "spinJumlahRiwayatSandi")->minimum(), 0);
        }
        // The three old values become two as soon as OK is clicked, with no log-out in between.
        QCOMPARE(keptAfterOk(2), 2);
        QSettings stored(platform::SettingsStore::filePath(), QSettings::IniFormat);
        QCOMPARE(stored.value("RiwayatData/JumlahRiwayatSandi").toString(), QString("2"));
        QCOMPARE(keptAfterOk(5), 2); // a larger number removes nothing
        // Depth 0 removes the two that were left. It is a real value and not a return to the
        // default of 10, as the dialog opened last confirms.
        QCOMPARE(keptAfterOk(0), 0);
        FormKeamanan form;
        QCOMPARE(child<QSpinBox>(form, "spinJumlahRiwayatSandi")->value(), 0);
    }

    void theSettingsWindowOpensIt()
    {
        common::FormPengaturan settings;
        QString opened;
        QWidget* owner = nullptr;
        // Has to be set up before the click, because the click does not return while the modal
        // dialog is open. The callback notes the dialog's name and parent, then rejects it so that
        // the test can go on.
        env->runOnNextModal([&](QWidget* w) {
            opened = w->objectName();
            owner = w->parentWidget();
            static_cast<QDialog*>(w)->reject();
        });
        child<QAbstractButton>(settings, "cmKeamanan")->click();
        QCOMPARE(opened, QString("FormKeamanan"));
        // The settings window must be the parent, which keeps the dialog in front of it and
        // centred on it by default.
        QCOMPARE(owner, &settings);
    }

    void captionsInBothLanguages_data()
    {
        // Each entry gives an object name, its Indonesian caption and its English one. The entry
        // for spinHariTempatSampah is the wording shown in place of 0, not a label.
        testsupport::addCaptionRows({
            {"FormKeamanan", "Keamanan", "Security"},
            {"FrameClipboard", "Clipboard", "Clipboard"},
            {"LabelDetikClipboard", "Hapus password yang disalin setelah (detik)",
             "Clear a copied password after (seconds)"},
            {"FrameKunci", "Kunci", "Lock"},
            {"LabelMenitKunci", "Kunci bila tidak dipakai selama (menit)", "Lock when not used for (minutes)"},
            {"cekKunciSaatLayarTerkunci", "Kunci saat layar desktop terkunci",
             "Lock when the desktop locks the screen"},
            {"FrameTempatSampah", "Data Terhapus", "Deleted Records"},
            {"LabelHariTempatSampah", "Buang permanen saat Log Out setelah (hari)",
             "Remove for good at Log Out after (days)"},
            {"spinHariTempatSampah", "Tidak pernah", "Never"},
            {"FramePembuatPassword", "Pembuat Password", "Password Generator"},
            {"LabelPanjangPassword", "Panjang Password", "Password Length"},
            {"cekHurufKecil", "Huruf kecil (a-z)", "Lower case (a-z)"},
            {"cekHurufBesar", "Huruf besar (A-Z)", "Upper case (A-Z)"},
            {"cekAngka", "Angka (0-9)", "Digits (0-9)"},
            {"cekSimbol", "Simbol (!@#$...)", "Symbols (!@#$...)"},
            {"cekTanpaMiripBentuk", "Tanpa karakter yang mirip bentuknya (0 O 1 l I |)",
             "Leave out look-alike characters (0 O 1 l I |)"},
            {"spinMenitKunci", "Tidak pernah", "Never"},
            {"FrameRiwayatPassword", "Riwayat Password", "Password History"},
            {"LabelJumlahRiwayatSandi", "Nilai lama yang disimpan per password", "Old values kept per password"},
            {"LabelCatatanRiwayat", "0: tidak menyimpan, dan menghapus yang sudah tersimpan.",
             "0: keeps none, and removes what was kept."},
            {"cmBatal", "&Batal", "&Cancel"},
            {"cmOK", "&OK", "&OK"},
            {"cmKeamanan", "Keamanan...", "Security..."}, // on the settings window
        });
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        // The language is set before either window is built, so both take their captions in it
        // from the start.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        common::FormPengaturan settings;
        FormKeamanan form;
        // The captions sit in three places: the button belongs to the settings window, the title
        // to the dialog itself, and the rest to its children. The dialog needs its own branch
        // because findChild() searches below an object and never returns the object itself.
        QWidget* w = control == "cmKeamanan"        ? settings.findChild<QWidget*>(control)
                     : control == form.objectName() ? &form
                                                    : form.findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(testsupport::shownCaption(w), caption);
    }

    // Every caption shows whole in both languages, the dialog's and the settings window's button
    // that opens it; pictures with KTN_SHOTS.
    void theLook_data() { testsupport::addLanguageRows(); }
    void theLook()
    {
        QFETCH(int, language);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormKeamanan form;
        form.show();
        // The texts are measured only once the window is on screen, when its layout has given the
        // controls their final sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        common::FormPengaturan settings;
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        // Brings the second tab to the front, so that its page is the one laid out, measured and
        // pictured.
        settings.findChild<QTabWidget*>("XTab1")->setCurrentIndex(1);
        QCOMPARE(testsupport::clippedTexts(&form), QStringList());
        QCOMPARE(testsupport::clippedTexts(&settings), QStringList());
        const QString suffix = language == 0 ? "id" : "en";
        QVERIFY(testsupport::saveShot(&form, "security-" + suffix));
        QVERIFY(testsupport::saveShot(&settings, "settings-system-" + suffix));
    }
};

// Supplies main() with a QApplication, which the widgets need. The generated moc source is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSecuritySettings)
#include "tst_securitysettings.moc"
