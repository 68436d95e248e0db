// The field rows of the web-account and personal-data editors: what the load shows, the required-field
// check, Verify, the grey hints on focus changes, copy, clear, Go and the past-values lists;
// and how the windows look in both languages.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Recordset.h"
#include "support/Editors.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <memory>

using core::DataCategory;
using editors::RecordEditor;
using Icon = platform::MessageBox::Icon;
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

// What the editors must show, written out as the user reads it (never read from the editors'
// own tables).
struct Expected {
    const char* name; // for file names
    const char* table;
    QStringList labels[2];
    QStringList hints[2];
    QStringList required[2];
    QString advice[2];
    int mailRow, urlRow, dateRow; // -1: none
    QList<int> secretRows;
    QString question[2][2];            // Verify's title and text; empty: it never asks
    int passwordRow = 3;               // the row without a hint; -1: every row has one
    const char* mailGo = "cmPergi(0)"; // null: no e-mail row
    const char* urlGo = "cmPergi(1)";  // null: no web-address row
    bool helpAccessKey = true;
    bool listsInArial = false; // the past-values lists keep Arial 8.25, not the window's font
};

const Expected& expected(DataCategory category)
{
    static const Expected social{
        "social",
        "tbJejaringSosial",
        {{"Nama Jejaring", "Nama Pengguna", "Alamat E-Mail", "Password", "URL", "Pemilik Akun", "Tanggal",
          "Keterangan"},
         {"Social Name", "User Name", "Mail Address", "Passwords", "URL", "Account Owner", "Date", "Description"}},
        {{"Misal : Facebook...", "(Nama Pengguna untuk Login ke Jejaring)...", "Misal : nama@contoh.com", "",
          "Misal : https://www.contoh.com", "(Tulis Nama Anda)...", "(Klik 'Set' untuk mengatur..._",
          "(Tambahkan keterangan lainnya)..."},
         {"Eg : Facebook...", "(User Name for login to social net)...", "Eg : name@example.com", "",
          "Eg : https://www.example.com", "(Put in your name)...", "(Click 'Set' for set date...)",
          "(Add other description)..."}},
        {{"Mohon isi Nama Jejaring Sosial!", "Mohon isi Nama Pengguna!", "Mohon isi Alamat E-Mail!",
          "Mohon isi Password Akun!", "Mohon isi URL atau Alamat Website!", "Mohon isi nama Pemilik Akun!",
          "Mohon isi Tanggal!", "Mohon isi Keterangan!"},
         {"Please put in Social Network Name!", "Please write User Name!", "Please write Email Address!",
          "Please write Passwords!", "Please write URL or Web Address!", "Please write Owner Accounts Name!",
          "MPlease write the Date!", "Please write the Description!"}},
        {"Jika ingin dikosongkan tambahkan tanda '-' atau klik tombol 'Verifikasi'",
         "If you want be clear the entry please insert '-' or click the 'Verify' button"},
        2,
        4,
        6,
        {3},
        {},
    };
    static const Expected mail{
        "mail",
        "tbElectronicMail",
        {{"Nama Server", "Nama Pengguna", "Alamat E-Mail", "Password", "Pertanyaan Rahasia", "Jawaban Pertanyaan",
          "URL", "Pemilik Akun", "Tanggal", "Keterangan"},
         {"Server Name", "User Name", "E-Mail Address", "Passwords", "Security Question", "Answer Question", "URL",
          "Account Owner", "Date", "Description"}},
        {{"(Contoh : Yahoo, RocketMail dll)...", "(Nama Pengguna email)...", "(Contoh : nama@contoh.com)...", "",
          "(Pertanyaan Rahasia saat buat akun email)...", "(Jawaban dari pertanyaan rahasia)...",
          "(Contoh : https://www.contoh.com)...", "(Tulis nama pemilik akun email)...",
          "(Tanggal saat membuat akun email)...", "(Keterangan-Keterangan lain)..."},
         {"(Example : Yahoo, RocketMail etc)...", "(email User Name)...", "(Example : name@example.com)...", "",
          "(Secret question your email account)...", "(Answer from secret question)...",
          "(Eg : https://www.example.com)...", "(Write the account owner name)...", "(Date of created the email)...",
          "(Others description)..."}},
        {{"Silahkan isi Nama Server email!", "Silahkan isi Nama Pengguna email!", "Silahkan isi Alamat Email!",
          "Silahkan isi Password anda!", "Silahkan isi pertanyaan rahasia saat Anda membuat akun email!",
          "Silahkan isi jawaban dari pertanyaan rahasia saat Anda membuat akun email!",
          "Silahkan isi alamat URL dari email!", "Silahkan isi nama pemilik akun email!",
          "Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
          "Silahkan isi keterangan tambahan (jika ada)"},
         {"Please write the email Server Name!", "Please write the email User Name!", "Please write the email Address!",
          "Please write the passwords!", "Please write the secret question since you created the email!",
          "Please write the answer from the secret question since you created the email!",
          "Please write the URL address!", "Please write the account owner's name!",
          "Please write the date when you creating the email or this time!", "Please write the other descriptions"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        2,
        6,
        8,
        {3, 5},
        {{"Nama Server", "Nama Server belum terisi, yakin ingin mem-verifikasi?"},
         {"Server Name?", "Server Name is Empty!, Are you sure to Verify entry?"}},
    };
    static const Expected forum{
        "forum",
        "tbForumInternet",
        {{"Nama Forum", "Nama Pengguna", "Alamat E-Mail", "Password", "Posisi", "Nick Name", "URL", "Tanggal",
          "Keterangan"},
         {"Forum Name", "User Name", "E-Mail Address", "Passwords", "Position", "Nick Name", "URL", "Date",
          "Description"}},
        {{"(Contoh : Kaskus, Yahoo Answer dll)...", "(Nama Pengguna forum)...", "(Contoh : nama@contoh.com)...", "",
          "(Misal : Admin, Momod, Mimin dll)...", "(NickName Anda)...", "(Contoh : https://www.contoh.com)...",
          "(Tanggal saat membuat akun di forum)...", "(Keterangan-Keterangan lain)..."},
         {"(Example : Kaskus, Yahoo Answer etc)...", "(Forum User Name)...", "(Example : name@example.com)...", "",
          "(Example : Admin, Momod, Mimin dll)...", "(Your NickName)...", "(Eg : https://www.example.com)...",
          "(Date as creating account on forum)...", "(Others Description)..."}},
        {{"Silahkan isi Nama Forum !", "Silahkan isi Nama Pengguna email!", "Silahkan isi Alamat Email!",
          "Silahkan isi Password anda!", "Silahkan isi apa posisi Anda pada forum tersebut!",
          "Silahkan isi Nickname Anda !", "Silahkan isi alamat URL dari email!",
          "Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
          "Silahkan isi keterangan tambahan (jika ada)"},
         {"Please write the Forum Internet's Name!", "Please write the email User Name!",
          "Please write the email Address!", "Please write the passwords!",
          "Please write the your position as that forums", "Please write your nickname!",
          "Please write the URL address!", "Please write the date when you creating the email or this time!",
          "Please write the other descriptions"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        2,
        6,
        7,
        {3},
        {{"Nama Forum", "Nama Forum belum terisi, yakin ingin mem-verifikasi?"},
         {"Forum's Name?", "Forum's Name is Empty!, Are you sure to Verify entry?"}},
        3,
        "cmPergi(0)",
        "cmPergi(1)",
        true,
        true,
    };
    static const Expected ftp{
        "ftp",
        "tbFTP",
        {{"Nama Host", "Port", "Nama Server", "Nama Pengguna", "Alamat E-Mail", "Password", "Tanggal", "Keterangan"},
         {"Host Name", "Port", "Server Name", "User Name", "E-Mail Address", "Passwords", "Date", "Description"}},
        {{"(Contoh : ftp.example.com, files.example.net dll)...", "(Nomor Port. Contoh : 8808)...",
          "(Contoh : id.administrator dll)...", "(Nama Pengguna FTP)...", "(Contoh : name@example.com)...", "",
          "(Tanggal saat membuat akun di FTP)...", "(Tambahkan keterangan lain)..."},
         {"(Example : ftp.example.com, files.example.net dll)...", "(Port Number. Example : 8808)...",
          "(Example : id.administrator dll)...", "(FTP UserName)...", "(Example : name@example.com)...", "",
          "(Date as creating account on FTP)...", "(Add others description)..."}},
        {{"Silahkan isi Nama Host !", "Silahkan isi Nomor Port FTP!", "Silahkan isi Nama Server!",
          "Silahkan isi Nama Pengguna!", "Silahkan isi Alamat Email!", "Silahkan isi Password Anda !",
          "Silahkan isi tanggal saat anda membuat email, atau bisa juga tanggal saat ini!",
          "Silahkan isi keterangan tambahan (jika ada)"},
         {"Please write the Host Name!", "Please write the FTP Port Number!", "Please write the Server Name!",
          "Please write the User Name!", "Please write the Email Address", "Please write your passwords!",
          "Please write the date when you creating the email or this time!", "Please write the other descriptions"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        4,
        -1,
        6,
        {5},
        {{"Nama Host", "Nama Host belum terisi, yakin ingin mem-verifikasi?"},
         {"Host Name?", "Host Name is Empty!, Are you sure to Verify entry?"}},
        5,
        "cmPergi",
        nullptr,
    };
    static const Expected blog{
        "blog",
        "tbBlogging",
        {{"Nama Penyedia Blog", "Nama Pengguna", "Alamat E-Mail", "Password", "URL", "Tanggal", "Keterangan"},
         {"Blog Provider's Name", "User Name", "E-Mail Address", "Passwords", "URL", "Date", "Description"}},
        {{"(Contoh : Blogspot, Wordpress dll)...", "(Nama Pengguna untuk login ke blog)...",
          "(Contoh : name@example.com)...", "", "(Contoh : https://catatan.example.org)...",
          "(Tanggal saat Anda membuat blog)...", "(Tambahkan keterangan lain)..."},
         {"(Example : Blogspot, Wordpress dll)...", "(User Name for login to blog)...",
          "(Example : name@example.com)...", "", "(Example : https://catatan.example.org)...",
          "(Date on your create the blog)...", "(Add other description)..."}},
        {{"Silahkan isi Nama Penyedia Blog!", "Silahkan isi Nama Pengguna email!", "Silahkan isi Alamat Email!",
          "Silahkan isi Password anda!", "Silahkan isi URL blog Anda!", "Silahkan isi Tanggal!",
          "Silahkan isi keterangan tambahan (jika ada)"},
         {"Please write the Blog Provider's Name!", "Please write the email User Name!",
          "Please write the email Address!", "Please write the passwords!", "Please write the your blog's URL!",
          "Please write the date!", "Please write the other descriptions"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        2,
        4,
        5,
        {3},
        {{"Nama Penyedia Blog", "Nama Penyedia Blog belum terisi, yakin ingin mem-verifikasi?"},
         {"Blog Provider's Name?", "Blog Provider's Name is Empty!, Are you sure to Verify entry?"}},
        3,
        "cmPergi(0)",
        "cmPergi(1)",
        false,
        true,
    };
    static const Expected addressBook{
        "addressbook",
        "tbBukuAlamat",
        {{"Nama Kontak", "Nama Panggilan", "No. Telepon (Pribadi)", "No. Telepon (Rumah)", "No. Telepon (Kantor)",
          "Fax", "Alamat E-Mail", "Website", "ZIP/Postal Code", "Alamat Rumah", "Keterangan"},
         {"Contact Name", "Cool Name", "Phone (Private)", "Phone (Home)", "Phone (Office)", "Fax", "E-Mail Address",
          "Website", "ZIP/Postal Code", "Home Address", "Description"}},
        {{"(Cth : Tarvo Quennel)...", "(Cth : Quorvath)...", "(Cth : 081234567890)...", "(Cth : 012-345678)...",
          "(Cth : 012-345678)...", "(Cth : (+62 12) 345-6789)...", "(Cth : kontak@contoh.co.id)...",
          "(Cth : https://www.example.com)...", "(Cth : 20122)...", "(Alamat Rumah Anda)...",
          "(Keterangan-Keterangan lain)..."},
         {"(Eg : Tarvo Quennel)...", "(Eg : Quorvath)...", "(Eg : 081234567890)...", "(Eg : 012-345678)...",
          "(Eg : 012-345678)...", "(Eg : (+62 12) 345-6789)...", "(Eg : contact@example.com)...",
          "(Eg : https://www.example.com)...", "(Eg : 20122)...", "(Your address)...", "(Others description)..."}},
        {{"Silahkan isi Nama Kontak!", "Silahkan isi Nama Panggilan!", "Silahkan isi Nomor Telepon Pribadi Anda!",
          "Silahkan isi Nomor Telepon Rumah Anda!", "Silahkan isi Nomor Telepon Kantor Anda!",
          "Silahkan isi Nomor Fax Pribadi Anda!", "Silahkan isi alamat email Anda!",
          "Silahkan isi alamat website anda!", "Silahkan isi Nomor ZIP/Postal Code daerah Anda!",
          "Silahkan isi Alamat Rumah Anda!", "Silahkan isi keterangan tambahan (jika ada)"},
         {"Please write the Contact Name!", "Please write the Cool Name!", "Please write your private phone number!",
          "Please write your home phone number!", "Please write your office phone number!",
          "Please write your private fax number!", "Please write your email address!", "Please write your website!",
          "Please write your zip postal code", "Please write your home address",
          "Please write the other descriptions"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        6,
        7,
        -1,
        {},
        {{"Nama Kontak", "Nama Kontak belum terisi, yakin ingin mem-verifikasi?"},
         {"Contact Name?", "Contact Name is Empty!, Are you sure to Verify entry?"}},
        -1,
        "cmPergi(0)",
        "cmPergi(1)",
        true,
        true,
    };
    static const Expected birthday{
        "birthday",
        "tbUlangTahun",
        {{"Nama", "Tempat/Tanggal Lahir", "Keterangan"}, {"Name", "Place/Born Day", "Description"}},
        {{"(Contoh : Tarvo Quennel)...", "(Tempat Tanggal Lahir)...", "(Keterangan lain)..."},
         {"(Example : Tarvo Quennel)...", "(Place and Born Day)...", "(Others Description)..."}},
        {{"Silahkan isi Nama!", "Silahkan isi Tempat Tanggal Lahir!", "Silahkan isi Keterangan!"},
         {"Please write Name!", "Please write the Place/Born Day!", "Please write the description!"}},
        {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
         "If you want be emptied, insert the symbol '-' or click 'Verify"},
        -1,
        -1,
        1,
        {},
        {{"Nama", "Nama belum terisi, yakin ingin mem-verifikasi?"},
         {"Name?", "Name is Empty!, Are you sure to Verify entry?"}},
        -1,
        nullptr,
        nullptr,
        true,
        false,
    };
    switch (category) {
    case DataCategory::BukuAlamat: return addressBook;
    case DataCategory::UlangTahun: return birthday;
    case DataCategory::FTP: return ftp;
    case DataCategory::Blogging: return blog;
    case DataCategory::ElectronicMail: return mail;
    case DataCategory::ForumInternet: return forum;
    case DataCategory::JejaringSosial:
    case DataCategory::IdentitasPribadi:
    case DataCategory::Agenda:
    case DataCategory::RegistrasiSoftware: break; // the last three have editors of their own
    }
    return social;
}

const DataCategory kEditors[] = {
    DataCategory::JejaringSosial, DataCategory::ElectronicMail, DataCategory::ForumInternet, DataCategory::FTP,
    DataCategory::Blogging,       DataCategory::BukuAlamat,     DataCategory::UlangTahun};
const char* const kLanguageNames[] = {"id", "en"};

const QString kCopyRefused[] = {"Tidak dapat disalin karena input masih kosong.",
                                "Cannot copy because input still be empty."};
const QString kMailMissing[] = {"Silahkan isi alamat email yang ingin di cek!", "Put in Email Address for checking!"};
const QString kUrlMissing[] = {"Silahkan isi alamat URL yang ingin di cek!", "Put in URL Address for checking!"};

} // namespace

class TestEditorRows : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    testsupport::Account account;
    std::unique_ptr<RecordEditor> editor;
    int language = 0;

    // ---- the fixture: one editor of one category, on a logged-in user's database ----

    // The editor of `category` in `lang`, loaded as the New command loads it; `shown` also
    // shows it and makes it the active window (needed wherever the focus matters).
    RecordEditor* open(DataCategory category, int lang, bool shown = false)
    {
        language = lang;
        core::MainSettings& settings = core::MainSettings::instance();
        settings.setValue(core::Setting::cmbBahasa, lang);
        if (account.userName.isEmpty()) {
            account = env->createAccount("budiman", "rahasia-1");
            if (!env->logIn("budiman", "rahasia-1"))
                return nullptr;
        }
        // A save writes and stays open, quietly.
        for (core::Setting s :
             {core::Setting::cekPesanKonfirmasi, core::Setting::cekAutoRefresh, core::Setting::cekTampilkanPesanSimpan,
              core::Setting::cekKosongkanInput, core::Setting::CekTutupForm})
            settings.setValue(s, 0);
        editor.reset(testsupport::makeEditor(category, nullptr));
        if (shown && !showActive(editor.get()))
            return nullptr;
        return editor.get();
    }
    static bool showActive(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    }
    const Expected& want() const { return expected(editor->definition().category); }
    QString hint(int row, int lang) const { return want().hints[lang].at(row); }
    // What the user's typing leaves: the box entered (its hint goes), then the text.
    void type(int row, const QString& text)
    {
        editor->GotFocus(row);
        editor->textBox(row)->setText(text);
    }
    void typeEverywhere(const QString& text)
    {
        for (int i = 0; i < editor->rowCount(); ++i)
            type(i, text);
    }
    QStringList texts() const
    {
        QStringList t;
        for (int i = 0; i < editor->rowCount(); ++i)
            t << editor->textBox(i)->text();
        return t;
    }
    QList<bool> greys() const
    {
        QList<bool> g;
        for (int i = 0; i < editor->rowCount(); ++i)
            g << editor->showsHintColour(i);
        return g;
    }
    // Saves one record per name (the name in row 0, "-" elsewhere, a secret of its own in
    // every secret row) and puts the boxes back to their hints.
    void saveRecords(const QStringList& names)
    {
        for (const QString& name : names) {
            typeEverywhere("-");
            editor->textBox(0)->setText(name);
            for (int secret : want().secretRows)
                editor->textBox(secret)->setText(QStringLiteral("rahasia %1 %2").arg(secret).arg(name));
            editor->cmSimpan_Click();
        }
        editor->cmReset_Click();
    }
    int storedRows() { return int(env->rows(account.databasePath, want().table).size()); }
    QPushButton* button(const QString& name) const { return editor->findChild<QPushButton*>(name); }

    static void editorsByLanguage()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        for (DataCategory c : kEditors)
            for (int lang : {0, 1})
                QTest::addRow("%s %s", expected(c).name, kLanguageNames[lang]) << c << lang;
    }
    // Each editor once, in one language or the other; the ones with a row without a hint
    // (a password) only, when asked.
    static void editorsOnce(bool withPasswordOnly = false)
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        for (DataCategory c : kEditors)
            if (!withPasswordOnly || expected(c).passwordRow >= 0)
                QTest::addRow("%s", expected(c).name) << c << int(std::size_t(c) % 2);
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        editor.reset();
        account = {};
        env.reset();
    }

    // ---- the load ----

    void theLoadShowsTheHintsAndCaptions_data() { editorsByLanguage(); }
    void theLoadShowsTheHintsAndCaptions()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang));
        const Expected& e = want();
        QCOMPARE(editor->rowCount(), int(e.labels[lang].size()));
        QCOMPARE(texts(), e.hints[lang]);
        QCOMPARE(greys(), QList<bool>(editor->rowCount(), true));
        if (e.passwordRow >= 0)
            QCOMPARE(editor->textBox(e.passwordRow)->text(), QString()); // the password row has no hint
        for (int i = 0; i < editor->rowCount(); ++i) {
            QCOMPARE(editor->textBox(i)->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(editor->textBox(i)->maxLength(), 254);
            auto* label = editor->findChild<QLabel*>(editor->definition().rows[std::size_t(i)].label);
            QVERIFY(label);
            QCOMPARE(label->text(), e.labels[lang].at(i));
            QCOMPARE(label->buddy(), editor->textBox(i));
            QCOMPARE(button(QStringLiteral("cmSalin(%1)").arg(i))->text(), QString(lang ? "&Copy" : "&Salin"));
            QCOMPARE(button(QStringLiteral("cmHapus(%1)").arg(i))->text(), QString(lang ? "&Delete" : "&Hapus"));
        }
        for (const char* go : {e.mailGo, e.urlGo})
            if (go) {
                QVERIFY(button(go));
                QCOMPARE(button(go)->text(), QString("Go >"));
            }
        QCOMPARE(editor->findChildren<QPushButton*>(QRegularExpression("^cmPergi")).size(),
                 (e.mailGo ? 1 : 0) + (e.urlGo ? 1 : 0));
        QCOMPARE(button("cmSet") != nullptr, e.dateRow >= 0);
        if (e.dateRow >= 0)
            QCOMPARE(button("cmSet")->text(), QString("Set"));
        QCOMPARE(button("cmSimpan")->text(), QString(lang ? "&Save" : "&Simpan"));
        QCOMPARE(button("cmReset")->text(), QString("&Reset"));
        QCOMPARE(button("cmVerifikasi")->text(), QString(lang ? "&Verify" : "&Verifikasi"));
        QCOMPARE(button("cmBantuan")->text(),
                 QString(lang ? "&Help" : "&Bantuan").remove(e.helpAccessKey ? QString() : QString("&")));
        QCOMPARE(button("cmBatal")->text(), QString(lang ? "&Cancel" : "&Batal"));
        QVERIFY(!editor->isUpdateMode());
        const QFont listFont = editor->list(0)->view()->font();
        QCOMPARE(listFont.family() == "Arial" && listFont.pointSizeF() == 8.25, e.listsInArial);
        QCOMPARE(editor->list(editor->rowCount() - 1)->font(), editor->list(0)->font());
        // The Go buttons stand on the mail and web-address rows, Set on the date row.
        if (e.mailGo)
            QCOMPARE(button(e.mailGo)->y(), editor->textBox(e.mailRow)->y());
        if (e.urlGo)
            QCOMPARE(button(e.urlGo)->y(), editor->textBox(e.urlRow)->y());
        if (e.dateRow >= 0)
            QCOMPARE(button("cmSet")->y(), editor->textBox(e.dateRow)->y());
    }

    // ---- the required-field check ----

    // Row by row, in order: the row's message and advice, the focus there, nothing written; a
    // "-" in the row lets the check go on to the next one. The last "-" lets the save through
    // to its confirmation, which is refused.
    void theCheckNamesEveryEmptyRowInOrder_data() { editorsByLanguage(); }
    void theCheckNamesEveryEmptyRowInOrder()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        const Expected& e = want();
        for (int i = 0; i < editor->rowCount(); ++i) {
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok,
                           e.required[lang].at(i) + "\n" + e.advice[lang]);
            editor->cmSimpan_Click();
            QCOMPARE(env->pendingAnswers(), 0);
            QVERIFY2(editor->textBox(i)->hasFocus(), qPrintable(QString("row %1").arg(i)));
            QCOMPARE(storedRows(), 0);
            editor->textBox(i)->setText("-");
        }
        core::MainSettings::instance().setValue(core::Setting::cekPesanKonfirmasi, 1);
        env->expectBox(Icon::Question, QString(lang ? "Confirmation" : "Konfirmasi"), platform::MessageBox::No);
        editor->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(storedRows(), 0);
    }

    // A box holding a hint counts as empty however the text got there; the e-mail and forum
    // editors also count the other language's hint, the social-network editor does not.
    void aHintInTheBoxCountsAsEmpty_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("otherLanguage");
        QTest::addColumn<bool>("refused");
        for (DataCategory c : kEditors)
            for (int lang : {0, 1}) {
                QTest::addRow("%s %s own hint", expected(c).name, kLanguageNames[lang]) << c << lang << false << true;
                QTest::addRow("%s %s other hint", expected(c).name, kLanguageNames[lang])
                    << c << lang << true << (c != DataCategory::JejaringSosial);
            }
    }
    void aHintInTheBoxCountsAsEmpty()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(bool, otherLanguage);
        QFETCH(bool, refused);
        QVERIFY(open(category, lang, true));
        core::MainSettings::instance().setValue(core::Setting::cekPesanKonfirmasi, 1);
        for (int row : {0, editor->rowCount() - 1}) {
            typeEverywhere("-");
            editor->textBox(row)->setText(hint(row, otherLanguage ? 1 - lang : lang)); // typed, black
            button("cmBantuan")->setFocus();
            if (refused)
                env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok,
                               want().required[lang].at(row) + "\n" + want().advice[lang]);
            else
                env->expectBox(Icon::Question, QString(lang ? "Confirmation" : "Konfirmasi"), platform::MessageBox::No);
            editor->cmSimpan_Click();
            QCOMPARE(env->pendingAnswers(), 0);
            QCOMPARE(editor->textBox(row)->hasFocus(), refused);
        }
        QCOMPARE(storedRows(), 0);
    }

    // ---- Verify ----

    // The social-network editor asks nothing: every box turns black, every empty or hinted
    // box gets "-", a typed text (even another language's hint) stays.
    void verifyFillsAtOnceInTheSocialEditor_data()
    {
        QTest::addColumn<int>("lang");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void verifyFillsAtOnceInTheSocialEditor()
    {
        QFETCH(int, lang);
        QVERIFY(open(DataCategory::JejaringSosial, lang));
        editor->GotFocus(1);                        // entered and left empty, black
        type(2, "budi@contoh.com");                 // typed
        type(5, hint(5, 1 - lang));                 // the other language's hint, typed
        editor->textBox(7)->setText(hint(7, lang)); // grey hint
        editor->cmVerifikasi_Click();               // no box expected
        QCOMPARE(texts(), QStringList({"-", "-", "budi@contoh.com", "-", "-", hint(5, 1 - lang), "-", "-"}));
        QCOMPARE(greys(), QList<bool>(8, false));
    }

    // The other editors ask while row 0 is empty or hinted (in either language);
    // No changes nothing; Yes, or a filled row 0, fills the empty and grey boxes. A black box
    // whose text is its hint keeps it.
    void verifyAsksWhileTheFirstRowIsMissing_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("first"); // "hint", "other", "empty" or a typed text
        QTest::addColumn<int>("answer");    // 0: not asked
        for (DataCategory c : {DataCategory::ElectronicMail, DataCategory::ForumInternet, DataCategory::FTP,
                               DataCategory::Blogging, DataCategory::BukuAlamat, DataCategory::UlangTahun})
            for (int lang : {0, 1}) {
                const auto row = [&](const char* what, const char* first, int answer) {
                    QTest::addRow("%s %s %s", expected(c).name, kLanguageNames[lang], what)
                        << c << lang << QString(first) << answer;
                };
                row("hint no", "hint", platform::MessageBox::No);
                row("hint yes", "hint", platform::MessageBox::Yes);
                row("other hint yes", "other", platform::MessageBox::Yes);
                row("empty no", "empty", platform::MessageBox::No);
                row("empty yes", "empty", platform::MessageBox::Yes);
                row("filled", "Gmail", 0);
            }
    }
    void verifyAsksWhileTheFirstRowIsMissing()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(QString, first);
        QFETCH(int, answer);
        QVERIFY(open(category, lang));
        if (first == "empty")
            editor->GotFocus(0);
        else if (first == "other")
            editor->textBox(0)->setText(hint(0, 1 - lang)); // still grey
        else if (first != "hint")
            type(0, first);
        type(1, "budi");
        const int kept = std::min(4, editor->rowCount() - 1);
        type(kept, hint(kept, lang)); // typed, black: kept
        // A box entered and left empty (the password box where there is one).
        const int entered = want().passwordRow >= 0 ? want().passwordRow : editor->rowCount() > 5 ? 3 : -1;
        if (entered >= 0)
            editor->GotFocus(entered);
        const QStringList before = texts();
        const QList<bool> greyBefore = greys();
        if (answer)
            env->expectBox(Icon::Question, want().question[lang][0], platform::MessageBox::Answer(answer),
                           want().question[lang][1]);
        editor->cmVerifikasi_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        if (answer == platform::MessageBox::No) {
            QCOMPARE(texts(), before);
            QCOMPARE(greys(), greyBefore);
            return;
        }
        QStringList after(editor->rowCount(), "-");
        if (answer == 0)
            after[0] = first;
        after[1] = "budi";
        after[kept] = hint(kept, lang);
        QCOMPARE(texts(), after);
        QCOMPARE(greys(), QList<bool>(editor->rowCount(), false));
    }

    // ---- focus ----

    // Entering a hinted box (either language) empties it and turns it black; leaving it
    // empty brings the interface language's hint back in grey; a typed text stays.
    void focusTogglesTheHint_data() { editorsByLanguage(); }
    void focusTogglesTheHint()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        // The opened window puts the focus into row 0, which loses its hint.
        QVERIFY(editor->textBox(0)->hasFocus());
        QCOMPARE(editor->textBox(0)->text(), QString());
        QVERIFY(!editor->showsHintColour(0));

        editor->textBox(1)->setFocus(Qt::TabFocusReason);
        QCOMPARE(editor->textBox(0)->text(), hint(0, lang));
        QCOMPARE(editor->textBox(1)->text(), QString());
        QVERIFY(!editor->showsHintColour(1));
        editor->textBox(2)->setFocus(Qt::TabFocusReason);
        QCOMPARE(editor->textBox(1)->text(), hint(1, lang));
        QVERIFY(editor->showsHintColour(1));
        QCOMPARE(editor->textBox(2)->text(), QString());

        editor->textBox(2)->setText("budi@contoh.com");
        editor->textBox(0)->setText(hint(0, 1 - lang));
        editor->textBox(0)->setFocus(Qt::MouseFocusReason);
        QCOMPARE(editor->textBox(2)->text(), "budi@contoh.com");
        QVERIFY(!editor->showsHintColour(2));
        QCOMPARE(editor->textBox(0)->text(), QString()); // the other language's hint goes too

        // The password row has no hint: left empty it stays empty, in grey.
        const int password = want().passwordRow;
        if (password < 0)
            return;
        editor->textBox(password)->setFocus(Qt::TabFocusReason);
        QVERIFY(!editor->showsHintColour(password));
        editor->textBox(0)->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(editor->textBox(password)->text(), QString());
        QVERIFY(editor->showsHintColour(password));
    }

    // A message box or a dropped list taking the focus for a moment is not the user leaving
    // the box: an entered empty box stays empty and black, and nothing happens when the focus
    // comes back.
    void aBoxOrPopupTakingTheFocusLeavesTheHintAlone_data() { editorsOnce(); }
    void aBoxOrPopupTakingTheFocusLeavesTheHintAlone()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        saveRecords({"Alpha"}); // a list with nothing in it does not drop
        QLineEdit* box = editor->textBox(1);
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(box->text(), QString());

        editor->DropDownRequest(1);
        QVERIFY(editor->list(1)->view()->isVisible());
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->text(), QString());
        QVERIFY(!editor->showsHintColour(1));
        editor->list(1)->hidePopup();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), QString());

        auto* message = new QMessageBox(QMessageBox::Warning, QString(), "a box", QMessageBox::Ok, editor.get());
        QVERIFY(showActive(message));
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->text(), QString());
        QVERIFY(!editor->showsHintColour(1));
        delete message;
        QVERIFY(showActive(editor.get()));
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), QString());
        QVERIFY(!editor->showsHintColour(1));

        // The focus moved to another row while the box was up: row 1 was left after all.
        message = new QMessageBox(QMessageBox::Warning, QString(), "a box", QMessageBox::Ok, editor.get());
        QVERIFY(showActive(message));
        editor->textBox(2)->setFocus(Qt::OtherFocusReason);
        delete message;
        QVERIFY(showActive(editor.get()));
        QTRY_VERIFY(editor->textBox(2)->hasFocus());
        QCOMPARE(editor->textBox(2)->text(), QString());
        QCOMPARE(box->text(), hint(1, lang));
        QVERIFY(editor->showsHintColour(1));
    }

    // ---- copy ----

    // Enter in a box presses no button: not the first row's Copy (a dialog's first button
    // would otherwise take Enter), not Save.
    void enterInABoxPressesNoButton_data() { editorsByLanguage(); }
    void enterInABoxPressesNoButton()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText("before");
        editor->textBox(0)->setFocus();
        QTRY_VERIFY(editor->textBox(0)->hasFocus());
        QTest::keyClicks(editor->textBox(0), "akun");
        QTest::keyClick(editor->textBox(0), Qt::Key_Return);
        QTest::keyClick(editor->textBox(0), Qt::Key_Enter);
        QCOMPARE(clipboard->text(), "before");
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->textBox(0)->text(), "akun");
        QCOMPARE(storedRows(), 0);
    }

    // Empty or hinted rows are refused with the warning; the e-mail and forum editors then put
    // the focus into the row (which takes its hint away), the social one leaves it where it
    // was. The social editor copies the other language's hint like any text.
    void copy_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("state"); // "hint", "other", "empty" or a typed text
        QTest::addColumn<bool>("refused");
        for (DataCategory c : kEditors)
            for (int lang : {0, 1}) {
                const bool social = c == DataCategory::JejaringSosial;
                const auto row = [&](const char* what, int r, const char* state, bool refused) {
                    QTest::addRow("%s %s %s", expected(c).name, kLanguageNames[lang], what)
                        << c << lang << r << QString(state) << refused;
                };
                row("hint", 0, "hint", true);
                row("other hint", 1, "other", !social);
                if (expected(c).passwordRow >= 0) {
                    row("empty password", expected(c).passwordRow, "empty", true);
                    row("password", expected(c).passwordRow, "rahasia kata", false);
                } else {
                    row("typed", 1, "Budi Santoso", false);
                }
                row("last row", int(expected(c).labels[0].size()) - 1, "catatan: ada spasi ", false);
            }
    }
    void copy()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(int, row);
        QFETCH(QString, state);
        QFETCH(bool, refused);
        QVERIFY(open(category, lang, true));
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setText("before");
        button("cmBantuan")->setFocus(); // row 0 left: its hint is back
        QString text = state;
        if (state == "other")
            editor->textBox(row)->setText(text = hint(row, 1 - lang));
        else if (state == "hint" || state == "empty")
            text = editor->textBox(row)->text();
        else
            type(row, text);
        if (refused)
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, kCopyRefused[lang]);
        editor->cmSalin_Click(row);
        QCOMPARE(env->pendingAnswers(), 0);
        if (!refused) {
            QCOMPARE(clipboard->text(), text);
            QVERIFY(editor->textBox(row)->hasFocus());
            // Entering the box takes a hint of the other language away, as any entering does.
            const QString left = state == "other" ? QString() : text;
            QCOMPARE(editor->textBox(row)->text(), left);
            QCOMPARE(editor->textBox(row)->selectedText(), left);
            return;
        }
        QCOMPARE(clipboard->text(), "before");
        if (category == DataCategory::JejaringSosial) {
            QVERIFY(button("cmBantuan")->hasFocus());
            QCOMPARE(editor->textBox(row)->text(), text);
        } else {
            QVERIFY(editor->textBox(row)->hasFocus());
            QCOMPARE(editor->textBox(row)->text(), QString()); // entering took the hint away
            QVERIFY(!editor->showsHintColour(row));
        }
    }

    // ---- clear ----

    // Social: a box showing the interface language's hint is left alone, anything else is
    // emptied and turns black, the focus stays. E-mail and forum: a hint of either language
    // becomes the interface language's hint, anything else is emptied and takes the focus;
    // the colour never changes. The hint comes back when the focus leaves.
    void clear_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("state"); // "hint", "other hint" (grey), "typed"
        QTest::addColumn<QString>("text");  // after the clear: "hint", "" or the typed text
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("focused");
        for (DataCategory c : kEditors)
            for (int lang : {0, 1}) {
                const bool social = c == DataCategory::JejaringSosial;
                const auto row = [&](const char* state, const char* text, bool grey, bool focused) {
                    QTest::addRow("%s %s %s", expected(c).name, kLanguageNames[lang], state)
                        << c << lang << QString(state) << QString(text) << grey << focused;
                };
                row("hint", "hint", true, false);
                row("other hint", social ? "" : "hint", !social, false);
                row("typed", "", false, !social);
            }
    }
    void clear()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(bool, grey);
        QFETCH(bool, focused);
        QVERIFY(open(category, lang, true));
        const int row = 1;
        if (state == "other hint")
            editor->textBox(row)->setText(hint(row, 1 - lang));
        else if (state == "typed")
            type(row, "budi");
        button("cmBantuan")->setFocus();
        editor->cmHapus_Click(row);
        QCOMPARE(editor->textBox(row)->text(), text == "hint" ? hint(row, lang) : text);
        QCOMPARE(editor->showsHintColour(row), grey);
        QCOMPARE(editor->textBox(row)->hasFocus(), focused);
        QCOMPARE(button("cmBantuan")->hasFocus(), !focused);
        if (text.isEmpty()) {
            editor->textBox(row)->setFocus(Qt::MouseFocusReason);
            button("cmBantuan")->setFocus(Qt::MouseFocusReason);
            QCOMPARE(editor->textBox(row)->text(), hint(row, lang));
            QVERIFY(editor->showsHintColour(row));
        }
    }

    // The password row has no hint: clear leaves its empty box as it is.
    void clearLeavesAnEmptyPasswordBox_data() { editorsOnce(true); }
    void clearLeavesAnEmptyPasswordBox()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        button("cmBantuan")->setFocus();
        editor->cmHapus_Click(want().passwordRow);
        QCOMPARE(editor->textBox(want().passwordRow)->text(), QString());
        QVERIFY(button("cmBantuan")->hasFocus());
    }

    // ---- Go ----

    // A filled row hands its address to the desktop and says nothing more, also when the
    // desktop has no program to open it; an empty or hinted row, or an address that may not be
    // opened, gets the row's warning and the focus.
    void go_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("index"); // 0 mail, 1 web address
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("launched"); // empty: refused with the row's warning
        QTest::addColumn<bool>("noProgram");   // the desktop has no program to open it
        for (DataCategory c : kEditors) {
            const int lang = c == DataCategory::ElectronicMail ? 0 : 1;
            const auto row = [&](const char* what, int index, const QString& text, const char* launched,
                                 bool noProgram = false) {
                QTest::addRow("%s %s", expected(c).name, what)
                    << c << lang << index << text << QString(launched) << noProgram;
            };
            if (!expected(c).mailGo)
                continue;
            row("mail", 0, "budi@contoh.com", "mailto:budi@contoh.com");
            row("mail, no mail program", 0, "budi@contoh.com", "mailto:budi@contoh.com", true);
            row("mail empty, no mail program", 0, "", "", true);
            row("mail with spaces", 0, "  budi@contoh.com ", "mailto:%20%20budi@contoh.com%20");
            row("mail hint", 0, "hint", "");
            row("mail other hint", 0, "other", "");
            row("mail empty", 0, "", "");
            row("mail without at", 0, "budi.contoh.com", "mailto:budi.contoh.com");
            row("mail with headers", 0, "budi@contoh.com?cc=x@y.com", "mailto:budi@contoh.com%3Fcc%3Dx@y.com");
            if (!expected(c).urlGo)
                continue;
            row("url without scheme", 1, "www.contoh.com/masuk", "http://www.contoh.com/masuk");
            row("url bare host", 1, "www.example.org", "http://www.example.org");
            row("url file without slashes", 1, "file:notes.txt", "");
            row("url short script", 1, "javascript:x", "");
            row("url https", 1, "https://contoh.com/a?b=1", "https://contoh.com/a?b=1");
            row("url, no browser", 1, "https://contoh.com/a?b=1", "https://contoh.com/a?b=1", true);
            row("url hint, no browser", 1, "hint", "", true);
            row("url ftp", 1, "ftp://files.contoh.com", "ftp://files.contoh.com");
            row("url with port", 1, "contoh.com:8080/masuk", "http://contoh.com:8080/masuk");
            row("url hint", 1, "hint", "");
            row("url other hint", 1, "other", "");
            row("url script", 1, "javascript:alert(1)", "");
            row("url file", 1, "file:///etc/passwd", "");
            row("url mailto", 1, "mailto:budi@contoh.com", "");
        }
    }
    void go()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, launched);
        QFETCH(bool, noProgram);
        QVERIFY(open(category, lang, true));
        env->setLaunchesFail(noProgram);
        const int row = index == 0 ? want().mailRow : want().urlRow;
        if (text == "hint")
            ; // as loaded
        else if (text == "other")
            editor->textBox(row)->setText(hint(row, 1 - lang));
        else
            type(row, text);
        button("cmBantuan")->setFocus();
        if (launched.isEmpty())
            env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok,
                           index == 0 ? kMailMissing[lang] : kUrlMissing[lang]);
        QPushButton* go = button(index == 0 ? want().mailGo : want().urlGo);
        QVERIFY(go);
        go->click();
        QCOMPARE(env->pendingAnswers(), 0);
        if (launched.isEmpty()) {
            QCOMPARE(env->launches().size(), 0);
            QVERIFY(editor->textBox(row)->hasFocus());
            return;
        }
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(env->launches().at(0).kind, platform::Launcher::Call::Url);
        QCOMPARE(QUrl(env->launches().at(0).target).toEncoded(), launched.toLatin1());
        QVERIFY(button("cmBantuan")->hasFocus());
    }

    // The web address a category keeps, which the search window opens, is the column its
    // editor's "Go >" opens: every category has one or neither.
    void theWebAddressIsTheGoRowsColumn_data()
    {
        QTest::addColumn<DataCategory>("category");
        for (const core::CategoryDescriptor& c : core::kCategories)
            QTest::addRow("%s", c.table) << c.category;
    }
    void theWebAddressIsTheGoRowsColumn()
    {
        QFETCH(DataCategory, category);
        RecordEditor* made = open(category, 0);
        QVERIFY(made);
        const core::CategoryDescriptor& d = core::descriptor(category);
        QString goColumn;
        for (const editors::FieldRow& row : made->definition().rows)
            if (row.tool == editors::RowTool::GoUrl)
                goColumn = QLatin1String(d.columns[std::size_t(row.column)].column);
        QCOMPARE(goColumn, QLatin1String(d.webAddress ? d.webAddress : ""));
    }

    // ---- the past-values lists ----

    // Two saved records: each list offers its column in the order of the first column (the
    // secrets decrypted, while the table holds them encrypted). F4, Alt+Down and a double
    // click drop a row's list; picking an entry puts it into the box, black, with the focus.
    void thePastValuesListsDropAndPick_data() { editorsOnce(); }
    void thePastValuesListsDropAndPick()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        const Expected& e = want();
        saveRecords({"Zeta", "Alpha"});
        QCOMPARE(storedRows(), 2);
        for (const QStringList& stored : env->rows(account.databasePath, e.table))
            for (int secret : e.secretRows)
                QVERIFY2(stored.at(secret).startsWith("enc1:"), qPrintable(stored.at(secret)));

        const auto items = [this](int row) {
            QStringList t;
            for (int i = 0; i < editor->list(row)->count(); ++i)
                t << editor->list(row)->itemText(i);
            return t;
        };
        QCOMPARE(items(0), QStringList({"Alpha", "Zeta"}));
        for (int secret : e.secretRows)
            QCOMPARE(items(secret), QStringList({QStringLiteral("rahasia %1 Alpha").arg(secret),
                                                 QStringLiteral("rahasia %1 Zeta").arg(secret)}));
        QCOMPARE(items(1), QStringList({"-", "-"}));

        // Dropped, and drawing its entries (its own column, not an empty strip).
        const auto dropped = [this](int row) {
            QComboBox* list = editor->list(row);
            QAbstractItemView* view = list->view();
            return view->isVisible() && !view->visualRect(view->model()->index(0, list->modelColumn())).isEmpty() &&
                   view->height() >= 2 * view->visualRect(view->model()->index(0, list->modelColumn())).height();
        };
        editor->textBox(0)->setFocus();
        QTest::keyClick(editor->textBox(0), Qt::Key_F4);
        QVERIFY(dropped(0));
        editor->list(0)->hidePopup();
        QTest::keyClick(editor->textBox(1), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(dropped(1));
        editor->list(1)->hidePopup();
        // Rows 2 and 3, or the last row twice in an editor of three rows.
        const int r2 = std::min(2, editor->rowCount() - 1);
        const int r3 = std::min(3, editor->rowCount() - 1);
        QTest::keyClick(editor->textBox(r2), Qt::Key_Down); // a plain Down does not drop it
        QVERIFY(!dropped(r2));
        QTest::mouseDClick(editor->textBox(r3), Qt::LeftButton);
        QVERIFY(dropped(r3));
        editor->list(r3)->hidePopup();

        // Picked from a list dropped over a grey box.
        button("cmBantuan")->setFocus();
        QVERIFY(editor->showsHintColour(r3));
        editor->DropDownRequest(r3);
        QVERIFY(dropped(r3));

        QAbstractItemView* view = editor->list(r3)->view();
        view->setCurrentIndex(view->model()->index(1, editor->list(r3)->modelColumn()));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!dropped(r3));
        const QString picked = e.secretRows.contains(r3) ? QStringLiteral("rahasia %1 Zeta").arg(r3) : "-";
        QCOMPARE(editor->textBox(r3)->text(), picked);
        QVERIFY(!editor->showsHintColour(r3));
        QTRY_VERIFY(editor->textBox(r3)->hasFocus());
    }

    // ---- help ----

    // Help opens the editor's page of the interface language, or says that it is missing.
    void helpOpensTheEditorsPage_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("page");
        QTest::newRow("address book id") << DataCategory::BukuAlamat << 0 << "BukuAlamat.html";
        QTest::newRow("address book en") << DataCategory::BukuAlamat << 1 << "AddressBook.html";
        QTest::newRow("birthday id") << DataCategory::UlangTahun << 0 << "UlangTahun.html";
        QTest::newRow("birthday en") << DataCategory::UlangTahun << 1 << "Birthday.html";
        QTest::newRow("agenda id") << DataCategory::Agenda << 0 << "Agenda.html";
        QTest::newRow("agenda en") << DataCategory::Agenda << 1 << "Agenda1.html";
        QTest::newRow("software id") << DataCategory::RegistrasiSoftware << 0 << "SerialSoftware.html";
        QTest::newRow("software en") << DataCategory::RegistrasiSoftware << 1 << "SoftwareRegistration.html";
    }
    void helpOpensTheEditorsPage()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QFETCH(QString, page);
        QVERIFY(open(category, lang));
        env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok,
                       lang ? QString("Sorry, the file to display the help manual can not be found!\n"
                                      "Please reinstall this application.")
                            : QString("Maaf, file untuk menampilkan petunjuk bantuan tidak ditemukan!\n"
                                      "Silahkan instal ulang aplikasi ini."));
        button("cmBantuan")->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->launches().size(), 0);
        const QString path = env->programFolder() + "/bantuan/html/" + page;
        QVERIFY(QDir().mkpath(env->programFolder() + "/bantuan/html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        button("cmBantuan")->click();
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(QUrl(env->launches().at(0).target).toLocalFile(), path);
    }

    // ---- the font pass ----

    // The address book gives the program font to its buttons and labels only, and its dropped
    // lists keep their design face; the birthday editor's font pass reaches its lists too. The
    // field boxes take the program font's name and keep their size.
    void theFontPass_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<bool>("listsInProgramFont");
        QTest::newRow("address book") << DataCategory::BukuAlamat << false;
        QTest::newRow("birthday") << DataCategory::UlangTahun << true;
        QTest::newRow("software") << DataCategory::RegistrasiSoftware << true;
    }
    void theFontPass()
    {
        QFETCH(DataCategory, category);
        QFETCH(bool, listsInProgramFont);
        QVERIFY(open(category, 0));
        const QString program = ui::programFont().family();
        const auto inProgramFont = [&](const QWidget* w) {
            return w->font().family() == program && w->font().pointSize() == 11;
        };
        for (const char* name : {"Label1", "Label3"})
            QVERIFY2(inProgramFont(editor->findChild<QLabel*>(name)), name);
        for (const char* name : {"cmSalin(0)", "cmHapus(2)", "cmSimpan", "cmBatal"})
            QVERIFY2(inProgramFont(button(name)), name);
        QCOMPARE(editor->textBox(0)->font().family(), program);
        QCOMPARE(editor->textBox(0)->font().pointSizeF(), QLineEdit().font().pointSizeF());
        for (int row : {0, editor->rowCount() - 1}) {
            QComboBox* list = editor->list(row);
            QCOMPARE(inProgramFont(list), listsInProgramFont);
            QCOMPARE(inProgramFont(list->view()), listsInProgramFont);
            if (!listsInProgramFont) {
                QCOMPARE(list->view()->font().family(), QString("Arial"));
                QCOMPARE(list->view()->font().pointSizeF(), 8.25);
            }
        }
    }

    // ---- the look ----

    // Every editor's banner: the picture New puts in is drawn as it is (black stays black, not
    // a disabled button's grey), from the left, its last column on to the right edge of a
    // banner as wide as the window; a click on it does nothing.
    void theBannerSpansTheWindow_data()
    {
        QTest::addColumn<DataCategory>("category");
        for (const core::CategoryDescriptor& c : core::kCategories)
            QTest::addRow("%s", c.button) << c.category;
    }
    void theBannerSpansTheWindow()
    {
        QFETCH(DataCategory, category);
        QVERIFY(open(category, 0, true));
        QImage picture(473, 60, QImage::Format_RGB32); // the design's width
        picture.fill(QColor(0, 0, 0));
        for (int y = 0; y < 60; ++y)
            picture.setPixelColor(472, y, QColor(0, 0, 128));
        auto* banner = editor->findChild<QAbstractButton*>("Command1");
        QVERIFY(banner);
        banner->setIcon(QIcon(QPixmap::fromImage(picture))); // as New does
        banner->setIconSize(picture.size());
        const QImage shown = banner->grab().toImage();
        const int middle = banner->height() / 2;
        QCOMPARE(shown.pixelColor(236, middle), QColor(0, 0, 0));
        QCOMPARE(shown.pixelColor(10, middle), QColor(0, 0, 0));
        QCOMPARE(banner->mapTo(editor.get(), QPoint(0, 0)).x(), 0);
        QCOMPARE(banner->width(), editor->width());
        QCOMPARE(shown.pixelColor(shown.width() - 1, middle), QColor(0, 0, 128));
        QSignalSpy clicked(banner, &QAbstractButton::clicked);
        QTest::mouseClick(editor.get(), Qt::LeftButton, {}, banner->mapTo(editor.get(), QPoint(10, middle)));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!banner->hasFocus());
    }

    // Each row's Copy and Delete tell a screen reader whose field they copy and empty.
    void theRowButtonsNameTheirField_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QStringList>("names"); // the user name's then the password's Copy and Delete
        QTest::newRow("Indonesian") << 0
                                    << QStringList{"Salin Nama Pengguna", "Hapus Nama Pengguna", "Salin Password",
                                                   "Hapus Password"};
        QTest::newRow("English") << 1
                                 << QStringList{"Copy User Name", "Delete User Name", "Copy Passwords",
                                                "Delete Passwords"};
    }
    void theRowButtonsNameTheirField()
    {
        QFETCH(int, lang);
        QFETCH(QStringList, names);
        QVERIFY(open(DataCategory::JejaringSosial, lang));
        QStringList spoken;
        for (int row : {1, 3})
            for (QAbstractButton* b : {editor->copyButton(row), editor->clearButton(row)})
                spoken << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
        QCOMPARE(spoken, names);
    }

    // Screenshots of the editors in both languages (hints, then one row filled); every
    // caption fits its control and Tab walks the rows in order, each row's box, copy, clear
    // and extra button, then the commands.
    void theLook_data() { editorsByLanguage(); }
    void theLook()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, lang);
        QVERIFY(open(category, lang, true));
        // Pictures only when asked for (KTN_SHOTS names the folder).
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        const QString stem = QStringLiteral("%1/editor-%2-%3-").arg(shots, want().name, kLanguageNames[lang]);
        const bool keep = !shots.isEmpty() && QDir().mkpath(shots);
        if (keep)
            QVERIFY(editor->grab().save(stem + "hints.png"));

        for (QLabel* label : editor->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        for (int i = 0; i < editor->rowCount(); ++i) // a hint shows whole
            QVERIFY2(editor->textBox(i)->fontMetrics().horizontalAdvance(editor->textBox(i)->text()) <
                         editor->textBox(i)->contentsRect().width(),
                     qPrintable(editor->textBox(i)->text()));
        for (QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));

        QStringList chain;
        for (int i = 0; i < editor->rowCount(); ++i) {
            chain << editor->textBox(i)->objectName() << QStringLiteral("cmSalin(%1)").arg(i)
                  << QStringLiteral("cmHapus(%1)").arg(i);
            if (i == want().mailRow)
                chain << want().mailGo;
            else if (i == want().urlRow)
                chain << want().urlGo;
            else if (i == want().dateRow)
                chain << "cmSet";
            // A web account's password row ends with its two-factor button.
            if (editor->isPasswordRow(i) &&
                core::descriptor(editor->definition().category).group == core::CategoryGroup::AkunWeb)
                chain << "cmDuaFaktor";
        }
        chain << "cmSimpan"
              << "cmReset"
              << "cmVerifikasi"
              << "cmBantuan"
              << "cmBatal";
        editor->textBox(0)->setFocus(Qt::TabFocusReason);
        QStringList walked;
        QStringList spoken; // what a screen reader says of each control reached
        for (int step = 0; step < chain.size(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            walked << focus->objectName();
            spoken << QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(walked, chain);
        QCOMPARE(QApplication::focusWidget(), editor->textBox(0)); // round again
        // Each control reached is named for what it does, and no two alike.
        QVERIFY2(!spoken.contains(QString()), qPrintable(walked.value(spoken.indexOf(QString()))));
        for (const QString& name : spoken)
            QVERIFY2(spoken.count(name) == 1, qPrintable(name));

        type(0, QString(lang ? "A fairly long account name to see the box" : "Nama akun yang cukup panjang di kotak"));
        editor->textBox(0)->setCursorPosition(0);
        if (!keep)
            return;
        QVERIFY(editor->grab().save(stem + "filled.png"));
        // And one stored record opened for editing.
        saveRecords({QString(lang ? "Stored account" : "Akun tersimpan")});
        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(category));
        editor->editRecord(source, {});
        QVERIFY(editor->isUpdateMode());
        QVERIFY(editor->grab().save(stem + "update.png"));
    }
};

QTEST_MAIN(TestEditorRows)
#include "tst_editorrows.moc"
