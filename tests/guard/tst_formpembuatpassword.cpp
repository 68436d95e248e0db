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
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <memory>

using core::DataCategory;
using guard::FormPembuatPassword;

namespace {
template <class T> T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

QString passwordOf(FormPembuatPassword& w)
{
    return child<QLineEdit>(w, "textPassword")->text();
}

// The generator that the next modal window is: its password, after `step` ran on it.
struct Opened {
    QString name;
    QString password;
    bool useShown = false;
};
} // namespace

class TestFormPembuatPassword : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // Runs on the next modal window: records it and presses `button` there.
    void pressOnNextModal(Opened& opened, const char* button)
    {
        env->runOnNextModal([&opened, button](QWidget* w) {
            opened.name = w->objectName();
            if (auto* generator = qobject_cast<FormPembuatPassword*>(w)) {
                opened.password = generator->password();
                opened.useShown = !child<QAbstractButton>(*w, "cmPakai")->isHidden();
            }
            child<QAbstractButton>(*w, button)->click();
        });
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QVERIFY(core::InstallLoginDatabaseIfMissing()); // the account window reads its lists there
    }
    void cleanup() { env.reset(); }

    // It opens on the security settings' defaults with a password drawn for them.
    void opensOnTheDefaults()
    {
        QVERIFY(platform::SettingsStore::write(
            "keamanan", {{"spinPanjangPassword", "12"}, {"cekSimbol", "0"}, {"cekTanpaMiripBentuk", "0"}}));
        FormPembuatPassword w;
        QCOMPARE(child<QSpinBox>(w, "spinPanjangPassword")->value(), 12);
        QVERIFY(!child<QCheckBox>(w, "cekSimbol")->isChecked());
        QVERIFY(child<QCheckBox>(w, "cekAngka")->isChecked());
        QVERIFY(!child<QCheckBox>(w, "cekTanpaMiripBentuk")->isChecked());
        QCOMPARE(passwordOf(w).size(), 12);
        QVERIFY(passwordOf(w).contains(QRegularExpression("^[a-zA-Z0-9]+$")));
        // 62^12 less those without one of the three kinds: 71 bits.
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), QString("Entropi: 71 bit"));
    }

    // Every change of an option draws again, for the new options, and shows their entropy.
    void eachChangeDrawsAgain_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("entropy");
        QTest::newRow("length") << "spinPanjangPassword" << 64 << ""
                                << "Entropi: 413 bit";
        QTest::newRow("no symbols") << "cekSimbol" << 20 << "^[a-zA-Z2-9]+$"
                                    << "Entropi: 116 bit";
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
        if (auto* spin = w.findChild<QSpinBox*>(control))
            spin->setValue(length);
        else
            w.findChild<QCheckBox*>(control)->toggle();
        QVERIFY(passwordOf(w) != first);
        QCOMPARE(passwordOf(w).size(), length);
        if (!pattern.isEmpty())
            QVERIFY2(passwordOf(w).contains(QRegularExpression(pattern)), qPrintable(passwordOf(w)));
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(), entropy);
        // The meter follows the password.
        QCOMPARE(w.findChild<QLabel*>("labelKekuatan")->text(), QString("Sangat kuat"));
    }

    // With no kind there is nothing to draw: the label says what to do, Use and Copy wait.
    void noKindLeavesNothingToUse()
    {
        FormPembuatPassword w(nullptr, [](const QString&) {});
        for (const char* kind : {"cekHurufKecil", "cekHurufBesar", "cekAngka", "cekSimbol"})
            child<QCheckBox>(w, kind)->setChecked(false);
        QCOMPARE(passwordOf(w), QString());
        QCOMPARE(child<QLabel>(w, "LabelEntropi")->text(),
                 QString("Pilih paling sedikit satu jenis karakter untuk pembuat password."));
        QVERIFY(!child<QAbstractButton>(w, "cmPakai")->isEnabled());
        QVERIFY(!child<QAbstractButton>(w, "cmSalin")->isEnabled());
        child<QCheckBox>(w, "cekAngka")->setChecked(true);
        QVERIFY(passwordOf(w).contains(QRegularExpression("^[2-9]{20}$")));
        QVERIFY(child<QAbstractButton>(w, "cmPakai")->isEnabled());
    }

    void copyIsASecretCopy()
    {
        FormPembuatPassword w;
        child<QAbstractButton>(w, "cmSalin")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), passwordOf(w));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(core::SecretClipboard::instance().timer().isActive());
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void useHandsThePasswordOver()
    {
        QStringList used;
        FormPembuatPassword w(nullptr, [&used](const QString& p) { used << p; });
        w.show();
        child<QAbstractButton>(w, "cmBuat")->click();
        const QString shown = passwordOf(w);
        child<QAbstractButton>(w, "cmPakai")->click();
        QCOMPARE(used, QStringList{shown});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    void fromAMenuThereIsNoUse()
    {
        FormPembuatPassword w;
        QVERIFY(child<QAbstractButton>(w, "cmPakai")->isHidden());
    }

    // ---- where it opens from ----

    // Beside the password row of every web editor, and nowhere else; Use fills the row.
    void theEditorsPasswordRows_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("row"); // "": no generator button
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
        guard::installWindowRows();
        std::unique_ptr<editors::RecordEditor> editor(testsupport::makeEditor(category, nullptr));
        QVERIFY(editor);
        const QList<QAbstractButton*> buttons =
            editor->findChildren<QAbstractButton*>("cmPembuatPassword", Qt::FindChildrenRecursively);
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
        QCOMPARE(opened.password.size(), 20);
        auto* box = editor->findChild<QLineEdit*>(row);
        QCOMPARE(box->text(), opened.password);
        // Black, as typed: the save takes it as the row's value.
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(editor->record().contains(opened.password));
    }

    // The account window: the generator beside the new password and the meter under it, which
    // follows what the box holds. "Close" leaves the box as it was.
    void theAccountWindow()
    {
        guard::installWindowRows();
        login::FormBuatAkunBaru w;
        auto* password = child<QLineEdit>(w, "textPasswordBaru");
        // Tab goes from the box to the button and on to the confirmation.
        QCOMPARE(password->nextInFocusChain(), child<QWidget>(w, "cmPembuatPassword"));
        QCOMPARE(child<QWidget>(w, "cmPembuatPassword")->nextInFocusChain(),
                 child<QWidget>(w, "textKonfirmasiPassword"));
        auto* word = child<QLabel>(w, "labelKekuatan");
        QVERIFY(word);
        QCOMPARE(word->text(), QString());
        password->setText("password");
        QCOMPARE(word->text(), QString("Sangat lemah"));
        w.show();
        Opened closed;
        pressOnNextModal(closed, "cmTutup");
        child<QAbstractButton>(w, "cmPembuatPassword")->click();
        QCOMPARE(closed.name, QString("FormPembuatPassword"));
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
        for (QAction* a : w->findChild<QMenu*>("menuTools")->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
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
        });
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        FormPembuatPassword w(nullptr, [](const QString&) {});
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
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
        auto* box = child<QLineEdit>(w, "textPassword");
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) < box->contentsRect().width());

        guard::installWindowRows();
        login::FormBuatAkunBaru account;
        account.show();
        QVERIFY(QTest::qWaitForWindowExposed(&account));
        child<QLineEdit>(account, "textPasswordBaru")->setText("bluecarrot42");
        QCOMPARE(testsupport::clippedTexts(child<QWidget>(account, "meterKekuatan")), QStringList());
        const QString suffix = language == 0 ? "id" : "en";
        QVERIFY(testsupport::saveShot(&w, "generator-" + suffix));
        QVERIFY(testsupport::saveShot(&account, "account-meter-" + suffix));
    }
};

QTEST_MAIN(TestFormPembuatPassword)
#include "tst_formpembuatpassword.moc"
