// The password generator's window, and the places that open it: the editors' password rows,
// the account window's new password (with the strength meter under it) and Tools.
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "editors/base/RecordEditor.h"
#include "guard/FormPembuatPassword.h"
#include "guard/PasswordGenerator.h"
#include "guard/WindowRows.h"
#include "login/FormBuatAkunBaru.h"
#include "main/FORM_UTAMA.h"
#include "platform/SettingsStore.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <memory>

using core::DataCategory;
using guard::FormPembuatPassword;

namespace {
// Searches all descendants of `w` by type and object name. It returns null when either does not
// match, and most callers use the result at once, so a renamed control stops the run instead of
// failing a check.
template <class T> T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

// Reads the box the user sees, not the window's own password(), so the tests also cover what is
// displayed.
QString passwordOf(FormPembuatPassword& w)
{
    return child<QLineEdit>(w, "textPassword")->text();
}

// The generator that the next modal window is: its password, after `step` ran on it.
struct Opened {
    // Object name of the modal window. It tells the generator from some other dialog that happened
    // to open.
    QString name;
    // Stays empty when the modal window was not a FormPembuatPassword.
    QString password;
    // True when cmPakai was not hidden, that is, when the opener offered a place to put the
    // password.
    bool useShown = false;
};
} // namespace

// Qt Test pairs each slot with the slot of the same name plus `_data` and runs it once per row.
// init() and cleanup() surround every such run, so rows share no environment.
class TestFormPembuatPassword : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // Runs on the next modal window: records it and presses `button` there.
    void pressOnNextModal(Opened& opened, const char* button)
    {
        // Call this before the click that opens the window: a modal window keeps that click from
        // returning until it is closed. `opened` is captured by reference and has to live until
        // then.
        env->runOnNextModal([&opened, button](QWidget* w) {
            opened.name = w->objectName();
            if (auto* generator = qobject_cast<FormPembuatPassword*>(w)) {
                // Read before the button is pressed, because the press may close the window or
                // draw another password.
                opened.password = generator->password();
                opened.useShown = !child<QAbstractButton>(*w, "cmPakai")->isHidden();
            }
            child<QAbstractButton>(*w, button)->click();
        });
    }

private slots:
    void init()
    {
        // A fresh environment for every row, so settings kept by one test do not become another's
        // defaults.
        env = std::make_unique<testsupport::TestEnvironment>();
        QVERIFY(core::InstallLoginDatabaseIfMissing()); // the account window reads its lists there
    }
    void cleanup() { env.reset(); }

    // It opens on the security settings' defaults with a password drawn for them.
    void opensOnTheDefaults()
    {
        // Written before the window is built, since it takes its defaults while opening. The keys
        // are the controls' object names. cekAngka is left out on purpose: the check below expects
        // it on without a stored value.
        QVERIFY(platform::SettingsStore::write(
            "keamanan", {{"spinPanjangPassword", "12"}, {"cekSimbol", "0"}, {"cekTanpaMiripBentuk", "0"}}));
        FormPembuatPassword w;
        QCOMPARE(child<QSpinBox>(w, "spinPanjangPassword")->value(), 12);
        QVERIFY(!child<QCheckBox>(w, "cekSimbol")->isChecked());
        QVERIFY(child<QCheckBox>(w, "cekAngka")->isChecked());
        QVERIFY(!child<QCheckBox>(w, "cekTanpaMiripBentuk")->isChecked());
        QCOMPARE(passwordOf(w).size(), 12);
        // With look-alikes allowed the alphabet is 26 + 26 + 10 = 62, and 12 x log2(62) = 71.45
        // bits. About 12% of such strings lack one of the kinds, mostly digits, which costs 0.19
        // bit; 71.26 is shown as 71.
        QVERIFY(passwordOf(w).contains(QRegularExpression("^[a-zA-Z0-9]+$")));
        // 62^12 less those without one of the three kinds: 71 bits.
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), QString("Entropi: 71 bit"));
    }

    // Every change of an option draws again, for the new options, and shows their entropy.
    void eachChangeDrawsAgain_data()
    {
        // `control` is the object name of a spin box or a check box. `length` is both the value
        // for the spin box and the size expected afterwards, so the check box rows repeat the
        // default 20. An empty `pattern` skips the character check.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("entropy");
        // The alphabet stays as it was and the bits grow with the length: 413 / 64 is about 6.45 a
        // character, close to the opening 128 / 20 = 6.4.
        QTest::newRow("length") << "spinPanjangPassword" << 64 << ""
                                << "Entropi: 413 bit";
        QTest::newRow("no symbols") << "cekSimbol" << 20 << "^[a-zA-Z2-9]+$"
                                    << "Entropi: 116 bit";
        // Toggling switches the option off. The alphabet grows while the length stays, so the
        // entropy rises from 128 to 130.
        QTest::newRow("look-alikes back") << "cekTanpaMiripBentuk" << 20 << ""
                                          << "Entropi: 130 bit";
    }
    void eachChangeDrawsAgain()
    {
        QFETCH(QString, control);
        QFETCH(int, length);
        QFETCH(QString, pattern);
        QFETCH(QString, entropy);
        FormPembuatPassword w;
        const QString first = passwordOf(w);
        QCOMPARE(first.size(), 20);
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), QString("Entropi: 128 bit"));
        // The type search tells the two sorts of control apart: it gives null for a check box
        // name, and the else branch toggles that box. Both check boxes start checked, so a toggle
        // means off.
        if (auto* spin = w.findChild<QSpinBox*>(control))
            spin->setValue(length);
        else
            w.findChild<QCheckBox*>(control)->toggle();
        // Two separate draws of more than 100 bits do not meet in practice, so an equal text means
        // that nothing was drawn.
        QVERIFY(passwordOf(w) != first);
        QCOMPARE(passwordOf(w).size(), length);
        if (!pattern.isEmpty())
            QVERIFY2(passwordOf(w).contains(QRegularExpression(pattern)), qPrintable(passwordOf(w)));
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), entropy);
        // The meter follows the password.
        QCOMPARE(w.findChild<QLabel*>("labelKekuatan")->text(), QString("Sangat kuat"));
    }

    // The second kind draws words; each change draws again and is kept for the next window,
    // which opens on the passphrase. A first window opens on characters.
    void passphrases_data()
    {
        // `value` is a QVariant because its type depends on the control: a number for the spin
        // box, text for the separator, an index for the list, a bool for the check boxes. An empty
        // `control` marks the row that tests the window just as it opens.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("entropy");
        // 5 x log2(21770) of the Indonesian list, which the Indonesian interface takes.
        QTest::newRow("as it opens") << "" << QVariant() << "^[a-z]{4,8}(-[a-z]{4,8}){4}$" << "Entropi: 72 bit";
        // Seven repeats after the first word make eight words: 8 x 14.41 = 115.3 bits.
        QTest::newRow("more words") << "spinJumlahKata" << QVariant(8) << "^[a-z]{4,8}(-[a-z]{4,8}){7}$"
                                    << "Entropi: 115 bit";
        // The separator is chosen and not drawn, so it adds nothing to the 72 bits.
        QTest::newRow("space between") << "textPemisahKata" << QVariant(" ") << "^[a-z]{4,8}( [a-z]{4,8}){4}$"
                                       << "Entropi: 72 bit";
        // 5 x log2(7776); four English words hold a hyphen themselves ("t-shirt").
        QTest::newRow("English list") << "pilihDaftarKata" << QVariant(2) << "^[a-z]+(-[a-z]+){4,8}$"
                                      << "Entropi: 64 bit";
        // Every word gets its capital, so there is no random choice in it and the entropy stays at
        // 72. One capital and 3 to 7 small letters keep the word length at 4 to 8.
        QTest::newRow("capitals") << "cekKapitalKata" << QVariant(true) << "^[A-Z][a-z]{3,7}(-[A-Z][a-z]{3,7}){4}$"
                                  << "Entropi: 72 bit";
        // + log2(10 x 5) for the digit and the word it follows.
        QTest::newRow("digit") << "cekAngkaKata" << QVariant(true) << "^[a-z]{4,8}[0-9]?(-[a-z]{4,8}[0-9]?){4}$"
                               << "Entropi: 77 bit";
    }
    // Three windows in turn: the first switches to the passphrase and goes away, the second must
    // open on that kind and changes one option, the third must open with the change.
    void passphrases()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, value);
        QFETCH(QString, shape);
        QFETCH(QString, entropy);
        {
            FormPembuatPassword first;
            QVERIFY(child<QRadioButton>(first, "optKarakter")->isChecked());
            QVERIFY(!first.isPassphraseKind());
            // A real click, so the choice is stored for later windows in the way the user would
            // store it.
            child<QRadioButton>(first, "optFrasa")->click();
        }
        FormPembuatPassword w;
        QVERIFY(w.isPassphraseKind());
        const QString before = passwordOf(w);
        if (auto* spin = w.findChild<QSpinBox*>(control))
            spin->setValue(value.toInt());
        else if (auto* box = w.findChild<QLineEdit*>(control)) {
            // The selection makes the typed text replace the old separator. Key events also send
            // textEdited, which setText() would not.
            box->selectAll();
            QTest::keyClicks(box, value.toString());
        } else if (auto* list = w.findChild<QComboBox*>(control))
            list->setCurrentIndex(value.toInt());
        else if (auto* check = w.findChild<QCheckBox*>(control))
            check->setChecked(value.toBool());
        // The row without a control has no change to look for.
        if (!control.isEmpty())
            QVERIFY(passwordOf(w) != before);
        // Opened while `w` is still alive, so the option has to be stored at the moment it changes
        // and not when the window closes.
        FormPembuatPassword again;
        // The two windows hold different draws; what they must share is the shape and the entropy.
        for (FormPembuatPassword* shown : {&w, &again}) {
            QVERIFY2(passwordOf(*shown).contains(QRegularExpression(shape)), qPrintable(passwordOf(*shown)));
            // The digit row's pattern allows a digit after any of the words, so the count narrows
            // it to exactly one. The capitals row must hold none.
            if (value.typeId() == QMetaType::Bool)
                QCOMPARE(passwordOf(*shown).count(QRegularExpression("[0-9]")), control == "cekAngkaKata" ? 1 : 0);
            QCOMPARE(child<QLabel>(*shown, "LabelEntropi")->text(), entropy);
        }
    }

    // Without a separator the words run together unseen: nothing is drawn until capitals show
    // them, and the label says so.
    void passphraseWithoutSeparator()
    {
        // The empty handler makes cmPakai part of the window; without a handler it is hidden, and
        // its enabled state would say little.
        FormPembuatPassword w(nullptr, [](const QString&) {});
        child<QRadioButton>(w, "optFrasa")->click();
        child<QSpinBox>(w, "spinJumlahKata")->setValue(4);
        child<QLineEdit>(w, "textPemisahKata")->selectAll();
        // Deletes the selected separator with a key press, as a user would empty the box.
        QTest::keyClick(child<QLineEdit>(w, "textPemisahKata"), Qt::Key_Backspace);
        QCOMPARE(passwordOf(w), QString());
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(),
                 QString("Tanpa pemisah, pilih huruf besar agar kata-katanya terlihat."));
        QVERIFY(!child<QWidget>(w, "cmPakai")->isEnabled());
        QVERIFY(!child<QWidget>(w, "cmSalin")->isEnabled());
        child<QCheckBox>(w, "cekKapitalKata")->setChecked(true);
        // With nothing between the words the capitals are the only borders, so the pattern finds
        // four words by counting four capitals.
        QVERIFY2(passwordOf(w).contains(QRegularExpression("^([A-Z][a-z]{3,7}){4}$")), qPrintable(passwordOf(w)));
        QVERIFY(child<QWidget>(w, "cmPakai")->isEnabled());
        // Back to characters: the password options' own draw.
        child<QRadioButton>(w, "optKarakter")->click();
        // The detour through the passphrase must leave the character options alone: again 20
        // characters and 128 bits.
        QCOMPARE(passwordOf(w).size(), 20);
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), QString("Entropi: 128 bit"));
    }

    // With no kind there is nothing to draw: the label says what to do, Use and Copy wait.
    void noKindLeavesNothingToUse()
    {
        FormPembuatPassword w(nullptr, [](const QString&) {});
        // Unchecked one after the other; only after the last one is no kind left, and that is the
        // state checked below.
        for (const char* kind : {"cekHurufKecil", "cekHurufBesar", "cekAngka", "cekSimbol"})
            child<QCheckBox>(w, kind)->setChecked(false);
        QCOMPARE(passwordOf(w), QString());
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(),
                 QString("Pilih paling sedikit satu jenis karakter untuk pembuat password."));
        QVERIFY(!child<QAbstractButton>(w, "cmPakai")->isEnabled());
        QVERIFY(!child<QAbstractButton>(w, "cmSalin")->isEnabled());
        child<QCheckBox>(w, "cekAngka")->setChecked(true);
        // Digits alone, and without 0 and 1, because the look-alike option is still on.
        QVERIFY(passwordOf(w).contains(QRegularExpression("^[2-9]{20}$")));
        QVERIFY(child<QAbstractButton>(w, "cmPakai")->isEnabled());
    }

    void copyIsASecretCopy()
    {
        FormPembuatPassword w;
        child<QAbstractButton>(w, "cmSalin")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), passwordOf(w));
        // The mark that KDE's clipboard manager and others that honour it read as a request to
        // keep the text out of their history.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(core::SecretClipboard::instance().timer().isActive());
        // Expires the copy directly, so the test need not wait for the timer.
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void useHandsThePasswordOver()
    {
        QStringList used;
        FormPembuatPassword w(nullptr, [&used](const QString& p) { used << p; });
        // Shown first, since the check at the end that the window is no longer visible would
        // otherwise prove nothing.
        w.show();
        // Draws once more, so that Use has to hand over the current password and not the one from
        // the opening.
        child<QAbstractButton>(w, "cmBuat")->click();
        const QString shown = passwordOf(w);
        child<QAbstractButton>(w, "cmPakai")->click();
        // Comparing the whole list also proves that the handler ran exactly once.
        QCOMPARE(used, QStringList{shown});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    void fromAMenuThereIsNoUse()
    {
        FormPembuatPassword w;
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // any control here, as the window is never shown.
        QVERIFY(child<QAbstractButton>(w, "cmPakai")->isHidden());
    }

    // ---- where it opens from ----

    // Beside the password row of every web editor, and nowhere else; Use fills the row.
    void theEditorsPasswordRows_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("row"); // "": no generator button
        // The parentheses and the number are part of the object name.
        QTest::newRow("social") << DataCategory::JejaringSosial << "textJejaringSosial(3)";
        QTest::newRow("mail") << DataCategory::ElectronicMail << "textPassword";
        QTest::newRow("forum") << DataCategory::ForumInternet << "textPassword";
        QTest::newRow("ftp") << DataCategory::FTP << "textPassword";
        QTest::newRow("blogging") << DataCategory::Blogging << "textPassword";
        QTest::newRow("software: the serial key is no password") << DataCategory::RegistrasiSoftware << "";
        QTest::newRow("address book") << DataCategory::BukuAlamat << "";
    }
    void theEditorsPasswordRows()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, row);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        // Must come before the editor is made: a window built without the hooks gets no generator
        // button.
        guard::installWindowRows();
        std::unique_ptr<editors::RecordEditor> editor(testsupport::makeEditor(category, nullptr));
        QVERIFY(editor);
        const QList<QAbstractButton*> buttons =
            editor->findChildren<QAbstractButton*>("cmPembuatPassword", Qt::FindChildrenRecursively);
        // The count also catches a button that was added twice.
        QCOMPARE(buttons.size(), row.isEmpty() ? 0 : 1);
        if (row.isEmpty())
            return;
        QCOMPARE(buttons.first()->text(), QString("Buat"));
        QCOMPARE(buttons.first()->toolTip(), QString("Pembuat Password"));
        editor->show();
        Opened opened;
        pressOnNextModal(opened, "cmPakai");
        buttons.first()->click();
        QCOMPARE(opened.name, QString("FormPembuatPassword"));
        QVERIFY(opened.useShown);
        // The default length, as this environment has no stored generator options.
        QCOMPARE(opened.password.size(), 20);
        auto* box = editor->findChild<QLineEdit*>(row);
        QCOMPARE(box->text(), opened.password);
        // Black, as typed: the save takes it as the row's value.
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
        // The box alone is not enough: the record that the editor would save has to hold the
        // password as well.
        QVERIFY(editor->record().contains(opened.password));
    }

    // The account window: the generator beside the new password and the meter under it, which
    // follows what the box holds. "Close" leaves the box as it was.
    void theAccountWindow()
    {
        // Installed before the window is built, otherwise it has neither button nor meter.
        guard::installWindowRows();
        login::FormBuatAkunBaru w;
        auto* password = child<QLineEdit>(w, "textPasswordBaru");
        // Tab goes from the box to the button and on to the confirmation.
        QCOMPARE(password->nextInFocusChain(), child<QWidget>(w, "cmPembuatPassword"));
        QCOMPARE(child<QWidget>(w, "cmPembuatPassword")->nextInFocusChain(),
                 child<QWidget>(w, "textKonfirmasiPassword"));
        auto* word = child<QLabel>(w, "labelKekuatan");
        QVERIFY(word);
        // An empty box gets no verdict, not the lowest one.
        QCOMPARE(word->text(), QString());
        // setText() sends textChanged but not textEdited, so the meter has to follow changes made
        // by code too, as when Use fills the box.
        password->setText("password");
        QCOMPARE(word->text(), QString("Sangat lemah"));
        w.show();
        Opened closed;
        pressOnNextModal(closed, "cmTutup");
        child<QAbstractButton>(w, "cmPembuatPassword")->click();
        QCOMPARE(closed.name, QString("FormPembuatPassword"));
        // Closing must not hand anything over, although the generator had already drawn a
        // password.
        QCOMPARE(password->text(), QString("password"));
        Opened used;
        pressOnNextModal(used, "cmPakai");
        child<QAbstractButton>(w, "cmPembuatPassword")->click();
        QCOMPARE(password->text(), used.password);
        QCOMPARE(word->text(), QString("Sangat kuat"));
        QCOMPARE(child<QLineEdit>(w, "textKonfirmasiPassword")->text(), QString()); // only its own box
    }

    // Without the generator's library the windows look as they always did.
    void withoutTheHooksNothingIsAdded()
    {
        // Qt Test runs the slots in the order of their declaration, so tests that installed the
        // hooks have run before. This one passes only if those hooks did not outlive their test;
        // do not install them here.
        login::FormBuatAkunBaru w;
        QVERIFY(!w.findChild<QWidget*>("cmPembuatPassword"));
        QVERIFY(!w.findChild<QWidget*>("meterKekuatan"));
    }

    // Tools has the item before Settings; it opens the generator without Use.
    void theToolsMenu()
    {
        guard::installWindowRows();
        testsupport::LoggedInMainWindow main(*env);
        main_window::FORM_UTAMA* w = main.open(1);
        QVERIFY(w);
        QStringList items;
        // Separators are written as "-", so the comparison below covers the grouping as well as
        // the order.
        for (QAction* a : w->findChild<QMenu*>("menuTools")->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        // Only the end of the menu is compared, so items further up may change without touching
        // this test.
        QCOMPARE(items.mid(items.size() - 3), (QStringList{"-", "menuPembuatPassword", "menuaPengaturan"}));
        QAction* item = w->findChild<QAction*>("menuPembuatPassword");
        QCOMPARE(item->text(), QString("Password Generator"));
        Opened opened;
        pressOnNextModal(opened, "cmTutup");
        item->trigger();
        QCOMPARE(opened.name, QString("FormPembuatPassword"));
        QVERIFY(!opened.useShown);
    }

    void captionsInBothLanguages_data()
    {
        // Each entry is the object name, the Indonesian caption and the English one; "&" marks the
        // access key. The entropy entry depends on the default options, because that label shows a
        // computed value.
        testsupport::addCaptionRows({
            {"FormPembuatPassword", "Pembuat Password", "Password Generator"},
            {"FramePilihan", "Pilihan", "Options"},
            {"LabelPanjangPassword", "Panjang Password", "Password Length"},
            {"cekHurufKecil", "Huruf kecil (a-z)", "Lower case (a-z)"},
            {"cekSimbol", "Simbol (!@#$...)", "Symbols (!@#$...)"},
            {"cekTanpaMiripBentuk", "Tanpa karakter yang mirip bentuknya (0 O 1 l I |)",
             "Leave out look-alike characters (0 O 1 l I |)"},
            {"LabelEntropi", "Entropi: 128 bit", "Entropy: 128 bits"},
            {"cmBuat", "&Buat Lagi", "&Generate"},
            {"cmPakai", "&Pakai", "&Use"},
            {"cmSalin", "&Salin", "&Copy"},
            {"cmTutup", "&Tutup", "&Close"},
            {"FrameJenis", "Jenis", "Kind"},
            {"optKarakter", "&Karakter", "C&haracters"},
            {"optFrasa", "&Frasa", "Pass&phrase"},
            {"FramePilihanFrasa", "Pilihan Frasa", "Passphrase Options"},
            {"cekKapitalKata", "Huruf besar di awal setiap kata", "Capital at the start of every word"},
            {"cekAngkaKata", "Satu angka di akhir satu kata", "One digit after one word"},
        });
    }

    // The passphrase options' inputs are named by their labels, and the lists' names follow
    // the language.
    void passphraseInputsNamed_data()
    {
        // `language` is the stored value of cmbBahasa: 0 Indonesian, 1 English. `lists` is in the
        // order of the combo box, and the passphrase test relies on it when it picks index 2 for
        // English.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("lists");
        QTest::newRow("Indonesian") << 0 << QStringList{"Jumlah kata", "Pemisah", "Daftar kata"}
                                    << QStringList{"Bahasa tampilan", "Indonesia", "Inggris"};
        QTest::newRow("English") << 1 << QStringList{"Words", "Separator", "Word list"}
                                 << QStringList{"Interface language", "Indonesian", "English"};
    }
    void passphraseInputsNamed()
    {
        QFETCH(int, language);
        QFETCH(QStringList, names);
        QFETCH(QStringList, lists);
        // Set before the window is built, so that it opens in this language.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormPembuatPassword w;
        QStringList shown;
        // The accessible name is what a screen reader announces for an input that has no caption
        // of its own.
        for (const char* input : {"spinJumlahKata", "textPemisahKata", "pilihDaftarKata"})
            shown << child<QWidget>(w, input)->accessibleName();
        QCOMPARE(shown, names);
        auto* list = child<QComboBox>(w, "pilihDaftarKata");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, lists);
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormPembuatPassword w(nullptr, [](const QString&) {});
        // The first entry names the window itself, which findChild() would miss because it
        // searches descendants only.
        QWidget* c = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
        QVERIFY(c);
        QCOMPARE(testsupport::shownCaption(c), caption);
    }

    // Everything shows whole in both languages, the password too, and the account window's
    // meter; pictures with KTN_SHOTS.
    void theLook_data() { testsupport::addLanguageRows(); }
    void theLook()
    {
        QFETCH(int, language);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormPembuatPassword w(nullptr, [](const QString&) {});
        w.show();
        // Sizes are final only once the window is on screen; measured earlier, the clipping check
        // could go wrong.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
        auto* box = child<QLineEdit>(w, "textPassword");
        // A line edit scrolls a long text instead of clipping it visibly, so the width of the
        // drawn password is measured against the box.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width());

        // `w` needs no hooks, but the account window has to be built after them to have the meter
        // checked below.
        guard::installWindowRows();
        login::FormBuatAkunBaru account;
        account.show();
        QVERIFY(QTest::qWaitForWindowExposed(&account));
        // Gives the meter a text to judge, so its word is on show when the clipping is checked and
        // the picture is taken.
        child<QLineEdit>(account, "textPasswordBaru")->setText("bluecarrot42");
        QCOMPARE(testsupport::clippedTexts(child<QWidget>(account, "meterKekuatan")), QStringList());
        const QString suffix = language == 0 ? "id" : "en";
        QVERIFY(testsupport::saveShot(&w, "generator-" + suffix));
        QVERIFY(testsupport::saveShot(&account, "account-meter-" + suffix));

        // Measured again because a passphrase is much longer: an Indonesian one can reach 5 x 8
        // letters, 4 hyphens and 1 digit, 45 characters against the password's 20.
        child<QRadioButton>(w, "optFrasa")->click();
        child<QCheckBox>(w, "cekAngkaKata")->setChecked(true);
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width());
        QVERIFY(testsupport::saveShot(&w, "passphrase-" + suffix));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestFormPembuatPassword)
#include "tst_formpembuatpassword.moc"
