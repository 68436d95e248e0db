#pragma once
// What the tests of the new-account export share: the account being created, as the export
// windows read it, in both languages; the interface language; a file's bytes. Header-only.

#include "core/MainSettings.h"
#include "export/AccountSummary.h"

#include <QFile>

namespace testsupport {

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
    e.confirmation = "rahasia1";
    e.realName = "Budi Santoso";
    e.birthPlace = "Bandung";
    e.birthDay = "7";
    e.birthMonth = "8";
    e.birthYear = "1990";
    e.gender = "Laki-Laki";
    e.religion = "Islam";
    e.hobby = "Membaca";
    e.address = "Jl. Merdeka 1\nBandung";
    e.phone = "0812";
    e.email = "budi@contoh.id";
    e.webScheme = "http://";
    e.webAddress = "contoh.id";
    e.activityStatus = "Bekerja";
    e.relationshipStatus = "Menikah";
    e.secretQuestion = "Siapa nama ibu Anda?";
    e.secretAnswer = "Ani";
    return e;
}

inline account_export::AccountView goodAccount(int language = 0)
{
    return {goodEntry(), captionsIn(language)};
}

inline void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// The file's bytes, or "(missing)".
inline QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace testsupport
