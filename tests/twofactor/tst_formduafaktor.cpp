// The two-factor dialog: a pasted address or Base32 secret shows the code of the moment with
// its seconds, a bad one its refusal and nothing is kept; a QR code read from a picture; Copy
// through the clipboard guard; Remove asks; captions in both languages.
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "platform/SystemInfo.h"
#include "support/HeldJobs.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "twofactor/FormDuaFaktor.h"
#include "twofactor/QrPictures.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <memory>

using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using twofactor::FormDuaFaktor;
using Outcome = twofactor::FormDuaFaktor::Outcome;

namespace {

// RFC 6238's SHA-1 seed in Base32, and the moment its published code is 89005924.
const QString kSeed = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
const QDateTime kMoment = QDateTime::fromSecsSinceEpoch(1234567890, QTimeZone::utc());
const QString kUri =
    QStringLiteral("otpauth://totp/Contoh%3Abudi%40example.com?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&"
                   "issuer=Contoh&algorithm=SHA1&digits=8&period=30");

QLineEdit* box(FormDuaFaktor& dialog)
{
    return dialog.findChild<QLineEdit*>("textRahasia");
}
QString label(FormDuaFaktor& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(name)->text();
}
QPushButton* button(FormDuaFaktor& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(name);
}

} // namespace

class TestFormDuaFaktor : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    std::unique_ptr<FormDuaFaktor> open(const QString& current = {})
    {
        auto dialog = std::make_unique<FormDuaFaktor>(current, QStringLiteral("Facebook"), nullptr);
        dialog->show();
        return dialog;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        platform::Clock::setFixed(kMoment);
    }
    void cleanup() { env.reset(); }

    // What a pasted text shows (the account, the code at the fixed moment, its seconds and the
    // status line) and what OK keeps: the address written out whole, or nothing.
    void pastedTextShowsItsCode_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("kept"); // empty: OK refuses with the status as its box
        QTest::newRow("Base32 with spaces, lower case")
            << "gezd gnbv gy3t qojq gezd gnbv gy3t qojq"
            << ""
            << "005 924"
            << "valid for 30 more seconds"
            << ""
            << "otpauth://totp/?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&algorithm=SHA1&digits=6&period=30";
        QTest::newRow("address with 8 digits")
            << "otpauth://totp/Contoh:budi@example.com?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&issuer=Contoh&digits=8"
            << "Contoh:budi@example.com"
            << "8900 5924"
            << "valid for 30 more seconds"
            << "" << kUri;
        QTest::newRow("address with SHA-256 and 60 s")
            << "otpauth://totp/akun?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA&"
               "algorithm=SHA256&period=60"
            << "akun"
            << "450 756"
            << "valid for 30 more seconds"
            << ""
            << "otpauth://totp/akun?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA&algorithm=SHA256&"
               "digits=6&period=60";
        QTest::newRow("not Base32") << "rahasia-ku!"
                                    << ""
                                    << "--- ---"
                                    << ""
                                    << "The 2FA secret is not valid Base32 text (letters A-Z and digits 2-7)."
                                    << "";
        QTest::newRow("counter-based address")
            << "otpauth://hotp/x?secret=GEZDGNBVGY3TQOJQ&counter=1"
            << ""
            << "--- ---"
            << ""
            << "This is a counter-based code (HOTP), not a time-based code: ktn makes only time-based codes (TOTP)."
            << "";
        // Read whole, but nine times longer once written out: more than the record can keep.
        QTest::newRow("a label too long to keep")
            << "otpauth://totp/" + QString(1000, QChar(0x20AC)) + "?secret=GEZDGNBVGY3TQOJQ"
            << ""
            << "--- ---"
            << ""
            << "The name or issuer in this 2FA address is too long to keep."
            << "";
        QTest::newRow("nine digits") << "otpauth://totp/x?secret=GEZDGNBVGY3TQOJQ&digits=9"
                                     << ""
                                     << "--- ---"
                                     << ""
                                     << "A 2FA code must have 6 to 8 digits."
                                     << "";
    }
    void pastedTextShowsItsCode()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, account);
        QFETCH(QString, code);
        QFETCH(QString, seconds);
        QFETCH(QString, status);
        QFETCH(QString, kept);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        const auto dialog = open();
        QCOMPARE(label(*dialog, "LabelStatus"), QString("This record keeps no 2FA secret yet."));
        box(*dialog)->setText(pasted);
        QCOMPARE(label(*dialog, "LabelAkun"), account);
        QCOMPARE(label(*dialog, "LabelKode"), code);
        QCOMPARE(label(*dialog, "LabelSisaWaktu"), seconds);
        QCOMPARE(label(*dialog, "LabelStatus"), status);
        QCOMPARE(button(*dialog, "cmSalin")->isEnabled(), !kept.isEmpty());
        if (kept.isEmpty())
            env->expectBox(Icon::Exclamation, "Two-Factor Code", MessageBox::Ok, status);
        button(*dialog, "cmOK")->click();
        QCOMPARE(dialog->isVisible(), kept.isEmpty());
        QCOMPARE(dialog->outcome(), kept.isEmpty() ? Outcome::Unchanged : Outcome::Set);
        QCOMPARE(dialog->uri(), kept);
    }

    // The code moves on with the clock, once a second.
    void theCodeFollowsTheClock()
    {
        const auto dialog = open(kUri);
        QCOMPARE(label(*dialog, "LabelKode"), QString("8900 5924"));
        platform::Clock::setFixed(kMoment.addSecs(29));
        dialog->tick();
        QCOMPARE(label(*dialog, "LabelKode"), QString("8900 5924"));
        QCOMPARE(label(*dialog, "LabelSisaWaktu"), QString("berlaku 1 detik lagi"));
        platform::Clock::setFixed(kMoment.addSecs(30));
        dialog->tick();
        QCOMPARE(label(*dialog, "LabelKode"), QString("3859 0587"));
        QCOMPARE(label(*dialog, "LabelSisaWaktu"), QString("berlaku 30 detik lagi"));
        // A screen reader hears the digits, after what they are, as they move on.
        auto* code = dialog->findChild<QLabel*>("LabelKode");
        QCOMPARE(QAccessible::queryAccessibleInterface(code)->text(QAccessible::Name),
                 QString("Kode 2FA saat ini: 3859 0587"));
    }

    // The secret stays masked until Show; OK on the secret it came with changes nothing.
    void theSecretIsMaskedUntilShown()
    {
        const auto dialog = open(kUri);
        QCOMPARE(box(*dialog)->text(), kUri);
        QCOMPARE(box(*dialog)->echoMode(), QLineEdit::Password);
        button(*dialog, "cmTampilkan")->click();
        QCOMPARE(box(*dialog)->echoMode(), QLineEdit::Normal);
        QCOMPARE(button(*dialog, "cmTampilkan")->text(), QString("Sem&bunyikan"));
        button(*dialog, "cmTampilkan")->click();
        QCOMPARE(box(*dialog)->echoMode(), QLineEdit::Password);
        button(*dialog, "cmOK")->click();
        QCOMPARE(dialog->outcome(), Outcome::Unchanged);
    }

    // Copy puts the code of the moment on the clipboard as a secret the guard clears.
    void copyGoesThroughTheClipboardGuard()
    {
        core::SecuritySettings::instance().setValue(core::Security::spinDetikClipboard, 10);
        const auto dialog = open(kUri);
        QGuiApplication::clipboard()->clear();
        button(*dialog, "cmSalin")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("89005924"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->data(core::SecretClipboard::hintFormat()).isEmpty());
        QCOMPARE(label(*dialog, "LabelStatus"),
                 QString("Kode disalin; dihapus dari clipboard setelah waktu yang diatur."));
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // Remove is there only for a kept secret, and asks first: No leaves it, Yes removes it.
    void removeAsksFirst()
    {
        const auto none = open();
        QVERIFY(!button(*none, "cmHapus")->isEnabled());
        none->close();

        const auto dialog = open(kUri);
        QVERIFY(button(*dialog, "cmHapus")->isEnabled());
        const QString question = "Hapus rahasia 2FA dari data ini? Perubahan berlaku saat data disimpan.";
        env->expectBox(Icon::Question, "Hapus 2FA", MessageBox::No, question);
        button(*dialog, "cmHapus")->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->outcome(), Outcome::Unchanged);
        env->expectBox(Icon::Question, "Hapus 2FA", MessageBox::Yes, question);
        button(*dialog, "cmHapus")->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->outcome(), Outcome::Removed);
    }

    // A QR code in a picture the person picks fills the box, masked; a picture without a 2FA
    // code, or a file that is no picture, is said and leaves the box as it was.
    void readsTheAddressFromAQrPicture_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("refusal"); // empty: read
        QTest::newRow("a 2FA code") << testsupport::pngOf(testsupport::qrPicture(kUri.toUtf8())) << "";
        QTest::newRow("a code of a web address") << testsupport::pngOf(testsupport::qrPicture("https://example.com"))
                                                 << "No 2FA QR code was found in this picture.";
        QTest::newRow("not a picture") << QByteArray("bukan gambar") << "This file is not a picture that can be read.";
    }
    void readsTheAddressFromAQrPicture()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, refusal);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath("kode.png");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const auto dialog = open();
        env->queueOpen(path);
        if (!refusal.isEmpty())
            env->expectBox(Icon::Exclamation, "Two-Factor Code", MessageBox::Ok, refusal);
        button(*dialog, "cmDariGambar")->click();
        QCOMPARE(box(*dialog)->text(), refusal.isEmpty() ? kUri : QString());
        QCOMPARE(box(*dialog)->echoMode(), QLineEdit::Password);
        QCOMPARE(label(*dialog, "LabelKode"), refusal.isEmpty() ? QString("8900 5924") : QString("--- ---"));
    }

    // A reading that does not end (a picture on a network folder that hung) is given up by the
    // progress's Cancel: the dialog goes on at once, and what the reading finds later is dropped.
    void cancelEndsAReadingThatHangs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kode.png");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(testsupport::pngOf(testsupport::qrPicture(kUri.toUtf8())));
        out.close();
        const auto dialog = open();
        testsupport::HeldJobs jobs; // the reading waits on its thread until it is let go
        env->queueOpen(path);
        int heldAtCancel = -1;
        QTimer::singleShot(0, dialog.get(), [&] {
            while (jobs.held() == 0)
                QThread::yieldCurrentThread();
            heldAtCancel = jobs.held();
            dialog->findChild<QProgressDialog*>("progressKerja")->findChild<QPushButton*>()->click();
        });
        button(*dialog, "cmDariGambar")->click();
        QCOMPARE(heldAtCancel, 1);
        QCOMPARE(jobs.held(), 1); // the wait ended while the reading still hangs
        QVERIFY(dialog->isVisible());
        jobs.release();
        QTRY_COMPARE(jobs.held(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(box(*dialog)->text(), QString());
        QCOMPARE(label(*dialog, "LabelKode"), QString("--- ---"));
    }

    // Every caption in both languages, none cut short.
    void captionsInBothLanguages_data() { testsupport::addLanguageRows(); }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        const auto dialog = open(kUri);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QStringList shown{dialog->windowTitle(), label(*dialog, "LabelRahasia"), label(*dialog, "LabelSisaWaktu")};
        for (const char* name : {"cmTampilkan", "cmDariGambar", "cmSalin", "cmHapus", "cmOK", "cmBatal"})
            shown << button(*dialog, name)->text();
        const QStringList expected =
            language == 0 ? QStringList{"Kode 2FA - Facebook",
                                        "Tempel alamat otpauth://totp/... atau rahasia Base32 dari situsnya:",
                                        "berlaku 30 detik lagi",
                                        "&Tampilkan",
                                        "Dari &Gambar QR...",
                                        "&Salin Kode",
                                        "&Hapus 2FA...",
                                        "&OK",
                                        "&Batal"}
                          : QStringList{"Two-Factor Code - Facebook",
                                        "Paste the site's otpauth://totp/... address or Base32 secret:",
                                        "valid for 30 more seconds",
                                        "&Show",
                                        "From QR &Image...",
                                        "&Copy Code",
                                        "&Remove 2FA...",
                                        "&OK",
                                        "&Cancel"};
        QCOMPARE(shown, expected);
        QCOMPARE(testsupport::clippedTexts(dialog.get()), QStringList());
        QVERIFY(testsupport::saveShot(dialog.get(), QStringLiteral("twofactor-dialog-%1").arg(language)));
    }
};

QTEST_MAIN(TestFormDuaFaktor)
#include "tst_formduafaktor.moc"
