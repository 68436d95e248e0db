/*
 * Builds one known account in memory and puts the same values into a real window, so that both
 * sides of a comparison come from goodEntry. goodAccount pairs that entry with captionsIn for a
 * language passed in, and typeEntry finds the window's boxes by object name. The language setting
 * is separate: setLanguage stores it, but captionsIn and goodAccount never read it, so a test
 * needs to give the same number to both.
 */
#pragma once
// What the tests of the new-account export share: the account being created, as the export
// windows read it, in both languages; the entries typed into the account window; the interface
// language; a file's bytes. Header-only.

#include "TestEnvironment.h"
#include "core/MainSettings.h"
#include "export/AccountSummary.h"
#include "login/Account.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace testsupport {

// Only 1 picks English; any other number, 2 or -1 included, gives the Indonesian captions without
// an error.
inline login::EntryCaptions captionsIn(int language)
{
    login::EntryCaptions c;
    const bool en = language == 1;
    c.frame1 = en ? "New Log In" : "Login Baru";
    c.frame2 = en ? "New Biodata" : "Biodata Baru";
    c.frame3 = en ? "Security" : "Keamanan";
    c.userName = en ? "New UserName" : "Nama Pengguna Baru";
    c.password = en ? "New Password" : "Password Baru";
    c.confirmation = en ? "Confirm of Password" : "Konfirmasi Password";
    c.realName = en ? "Original Name" : "Nama Asli";
    c.birth = en ? "Place/Date Birth" : "Tempat/Tanggal Lahir";
    c.gender = en ? "Sex" : "Jenis Kelamin";
    c.religion = en ? "Religion" : "Agama";
    // The one caption that is the same in both languages, so it cannot show which language a
    // window used.
    c.hobby = "Hobby";
    c.address = en ? "Home Address" : "Alamat";
    c.phone = en ? "Phone Number" : "Nomor Telepon";
    c.email = en ? "Mail Address" : "Alamat E-Mail";
    c.website = en ? "Website Address" : "Alamat Website";
    c.activity = en ? "Activity Status" : "Status Aktivitas";
    c.relationship = en ? "Relationship Status" : "Status Hubungan";
    c.question = en ? "Secret Question" : "Pertanyaan Rahasia";
    c.answer = en ? "Answer" : "Jawaban";
    return c;
}

// Entries that pass the account window's checks, a two-line address among them.
inline login::AccountEntry goodEntry()
{
    login::AccountEntry e;
    e.userName = "budiman";
    e.password = "rahasia1";
    // Repeats the password above; a test that changes one of the two for a valid entry has to
    // change the other as well.
    e.confirmation = "rahasia1";
    e.realName = "Budi Santoso";
    e.birthPlace = "Bandung";
    e.birthDay = "7";
    e.birthMonth = "8";
    e.birthYear = "1990";
    e.gender = "Laki-Laki";
    e.religion = "Islam";
    e.hobby = "Membaca";
    // The line break is what makes the address two lines, so an export that handles only
    // single-line values shows up.
    e.address = "Jl. Merdeka 1\nBandung";
    e.phone = "0812";
    e.email = "budi@contoh.id";
    // The scheme and the address are separate fields; typeEntry types only the address.
    e.webScheme = "http://";
    e.webAddress = "contoh.id";
    e.activityStatus = "Bekerja";
    e.relationshipStatus = "Menikah";
    e.secretQuestion = "Siapa nama ibu Anda?";
    e.secretAnswer = "Ani";
    return e;
}

// Types the entry's text boxes into the account window, as a person would; the lists keep what
// they show. A box the window lacks fails the test.
inline void typeEntry(QWidget& accountWindow, const login::AccountEntry& e)
{
    // Object names match by case, and two of these start with a capital T. Gender, religion, web
    // scheme and secret question have no row here, so after typing the window may differ from `e`
    // in those four.
    const QList<QPair<const char*, QString>> boxes = {{"TextNamaPengguna", e.userName},
                                                      {"textPasswordBaru", e.password},
                                                      {"textKonfirmasiPassword", e.confirmation},
                                                      {"textNamaAsli", e.realName},
                                                      {"textTempat", e.birthPlace},
                                                      {"textTanggal", e.birthDay},
                                                      {"textBulan", e.birthMonth},
                                                      {"textTahun", e.birthYear},
                                                      {"textHobby", e.hobby},
                                                      {"textNomorTelepon", e.phone},
                                                      {"textAlamatEmail", e.email},
                                                      {"textAlamatWebsite", e.webAddress},
                                                      {"textStatusAktivitas", e.activityStatus},
                                                      {"TextStatusHubungan", e.relationshipStatus},
                                                      {"textJawaban", e.secretAnswer}};
    // A missing box is reported by its name instead of being used as a null pointer, and the loop
    // itself does not stop at it.
    for (const auto& [name, text] : boxes) {
        if (auto* box = accountWindow.findChild<QLineEdit*>(QLatin1String(name)))
            box->setText(text);
        else
            reportFailure(QStringLiteral("typeEntry: no box %1").arg(QLatin1String(name)));
    }
    // The address is looked up apart from the table because its box is a QPlainTextEdit, which a
    // search for QLineEdit would not find.
    if (auto* address = accountWindow.findChild<QPlainTextEdit*>(QStringLiteral("textAlamat")))
        address->setPlainText(e.address);
    else
        reportFailure(QStringLiteral("typeEntry: no address box"));
}

inline account_export::AccountView goodAccount(int language = 0)
{
    // The braces fill the view by position: the entry first, then the captions.
    return {goodEntry(), captionsIn(language)};
}

inline void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// The file's bytes, or "(missing)".
inline QByteArray contentOf(const QString& path)
{
    // Any failure to open gives "(missing)", while an empty file gives empty bytes, so a test can
    // tell the two apart.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace testsupport
