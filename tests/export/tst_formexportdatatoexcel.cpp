// The export of the account being created into a ".xls" or ".doc" text file, and the account
// window's three menu items that open the summary and the export.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "export/FormEkstrakDataKeText.h"
#include "export/FormExportDataToExcel.h"
#include "export/WindowRows.h"
#include "login/FormBuatAkunBaru.h"
#include "support/NewAccount.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

using account_export::AccountView;
using account_export::FormExportDataToExcel;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

using testsupport::contentOf;
using testsupport::setLanguage;

namespace {

// These captions are both input and expectation: kindOf() turns them into the kind of export to
// build, and the tests also compare them with the window title.
const QString kExcel = "Export Data >> Excel 2003";
const QString kWord = "Export Data >> Word 2003";

// The fixture's file in Indonesian, its answer beyond ASCII.
const QByteArray kIndonesianFile = "==============Login Baru==============\r\n"
                                   "Nama Pengguna Baru : budiman\r\n"
                                   "Password Baru : rahasia1\r\n"
                                   "Konfirmasi Password : rahasia1\r\n"
                                   "\r\n"
                                   "==============Biodata Baru==============\r\n"
                                   "Nama Asli : Budi Santoso\r\n"
                                   "Tempat/Tanggal Lahir : Bandung, 7 - 8 - 1990\r\n"
                                   "Jenis Kelamin : Laki-Laki\r\n"
                                   "Agama : Islam\r\n"
                                   "Hobby : Membaca\r\n"
                                   "Alamat : Jl. Merdeka 1\r\n"
                                   "Bandung\r\n"
                                   "Nomor Telepon : 0812\r\n"
                                   "Alamat E-Mail : budi@contoh.id\r\n"
                                   "Alamat Website : http://contoh.id\r\n"
                                   "Status Aktivitas : Bekerja\r\n"
                                   "Status Hubungan : Menikah\r\n"
                                   "\r\n"
                                   "==============Keamanan==============\r\n"
                                   "Pertanyaan Rahasia : Siapa nama ibu Anda?\r\n"
                                   "Jawaban : A\xC3\xB1i\r\n";
// The same in English, with an empty hobby.
const QByteArray kEnglishFile = "==============New Log In==============\r\n"
                                "New UserName : budiman\r\n"
                                "New Password : rahasia1\r\n"
                                "Confirm of Password : rahasia1\r\n"
                                "\r\n"
                                "==============New Biodata==============\r\n"
                                "Original Name : Budi Santoso\r\n"
                                "Place/Date Birth : Bandung, 7 - 8 - 1990\r\n"
                                "Sex : Laki-Laki\r\n"
                                "Religion : Islam\r\n"
                                "Hobby : \r\n"
                                "Home Address : Jl. Merdeka 1\r\n"
                                "Bandung\r\n"
                                "Phone Number : 0812\r\n"
                                "Mail Address : budi@contoh.id\r\n"
                                "Website Address : http://contoh.id\r\n"
                                "Activity Status : Bekerja\r\n"
                                "Relationship Status : Menikah\r\n"
                                "\r\n"
                                "==============Security==============\r\n"
                                "Secret Question : Siapa nama ibu Anda?\r\n"
                                "Answer : A\xC3\xB1i\r\n";

// The kind of export whose window carries `caption`.
core::ExportKind kindOf(const QString& caption)
{
    if (caption == kExcel)
        return core::ExportKind::Excel;
    // qFatal ends the whole run, so a mistyped caption in a data row cannot quietly be tested as
    // Word.
    if (caption != kWord)
        qFatal("no export has the caption %s", qPrintable(caption));
    return core::ExportKind::Word;
}

// Qt remembers in each window the child that last took the focus, even while the window is hidden
// or inactive. That is why warnings() can ask for the focus of a window it never shows. An empty
// name means that no child has had the focus.
QString focusName(QWidget& w)
{
    return w.focusWidget() ? w.focusWidget()->objectName() : QString();
}

} // namespace

// Each test builds the window with open(), fills it with choose() or at(), tells the environment
// which box to expect, and then clicks. The folder and the expected box must be registered before
// the click, because the click's handler runs to its end inside that call. Afterwards the test
// compares the files on disk, the focus and the recorded launches.
class TestFormExportDataToExcel : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // The account that open() offers to the window. A test that needs other content changes this
    // member before it opens the window.
    AccountView account;

    // The window gets a function rather than a copy, and each call of that function returns the
    // member as it is then. The function holds `this`; the tests keep the window in a local
    // variable, so it is gone before cleanup() ends the environment.
    std::unique_ptr<FormExportDataToExcel> open(const QString& caption)
    {
        return std::make_unique<FormExportDataToExcel>([this] { return account; }, kindOf(caption));
    }
    // Finds a child at any depth by object name and type. A control of the right name but another
    // type counts as missing. A missing control ends the run, so callers use the result without a
    // null check.
    template <class T = QWidget> static T* at(QWidget& w, const char* name)
    {
        T* control = w.findChild<T*>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    // QTest delivers the press and the release directly, so the button's handler has finished when
    // this returns and the result can be checked on the next line. The window need not be shown.
    static void click(QWidget& w, const char* name) { QTest::mouseClick(at<QPushButton>(w, name), Qt::LeftButton); }
    // Picks `folder` in the folder browser and types `name`.
    void choose(FormExportDataToExcel& w, const QString& folder, const QString& name)
    {
        // The answer is queued first because the browser asks for it during the click. With
        // nothing queued the click counts as a cancelled browser, which browseForFolder() uses.
        env->queueFolder(folder);
        click(w, "cmBrowse");
        at<QLineEdit>(w, "textNamaFile")->setText(name);
    }
    // Registers one confirmation box, so each successful export needs its own call, as in
    // exportWritesTheFile(). The path stands on a line of its own after the sentence, and language
    // 0 is Indonesian.
    void expectDone(const QString& path, int language = 0)
    {
        env->expectBox(Icon::Information, "", MessageBox::Ok,
                       (language == 1 ? "Data successfully exported to : \n" : "Data berhasil di ekspor ke : \n") +
                           path);
    }

private slots:
    // QTest runs this before every data row, not just once per test function, so a row's changes
    // to the account or the language do not reach the next row.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        account = testsupport::goodAccount();
        // The ñ makes the encoding visible: UTF-8 writes it as the two bytes C3 B1, which the
        // expected files contain, while Latin-1 would write the single byte F1 and fail the
        // comparison.
        account.entry.secretAnswer = "Añi";
        setLanguage(0);
    }
    // Resetting here ends the old environment before the next is built. Left to the assignment in
    // init(), the new one would be constructed while the old one still existed.
    void cleanup() { env.reset(); }

    void captions_data()
    {
        QTest::addColumn<int>("language");
        // The order of each list is the order in which captions() reads the controls, so a new
        // caption must be added at the same place in both.
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("Indonesian") << 0 << QStringList{"Nama File",
                                                        "Lokasi/Path",
                                                        "Buka File setelah Ekspor",
                                                        "Buka Folder setelah Ekspor",
                                                        "Jelajahi...",
                                                        "&Batal",
                                                        "&Export...",
                                                        "Pilihan",
                                                        "Klik tombol 'Jelajahi...'"};
        QTest::newRow("English") << 1 << QStringList{"File Name",
                                                     "Location/Path",
                                                     "Open File after Export",
                                                     "Open Folder after Export",
                                                     "Browse...",
                                                     "&Cancel",
                                                     "&Export...",
                                                     "Options",
                                                     "Click 'Browse...'"};
    }
    // The captions in the interface language; the title is the opening command's; the folder
    // box is locked and shows its hint in grey; both options start unticked.
    void captions()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        // The language is set before the window opens, so that the captions are compared with
        // those of a window built in that language.
        setLanguage(language);
        auto w = open(kWord);
        // The texts are gathered into one list so that a single comparison covers them all, and a
        // failure reports the index of the first caption that differs.
        const QStringList seen = {at<QLabel>(*w, "Label2")->text(),         at<QLabel>(*w, "Label1")->text(),
                                  at<QCheckBox>(*w, "cekBukaFile")->text(), at<QCheckBox>(*w, "cekBukaFolder")->text(),
                                  at<QPushButton>(*w, "cmBrowse")->text(),  at<QPushButton>(*w, "cmBatal")->text(),
                                  at<QPushButton>(*w, "cmExport")->text(),  at<QGroupBox>(*w, "Frame1")->title(),
                                  at<QLineEdit>(*w, "TextLokasi")->text()};
        QCOMPARE(seen, captions);
        QCOMPARE(w->windowTitle(), kWord);
        QVERIFY(at<QLineEdit>(*w, "TextLokasi")->isReadOnly());
        QCOMPARE(at<QLineEdit>(*w, "TextLokasi")->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!at<QCheckBox>(*w, "cekBukaFile")->isChecked());
        QVERIFY(!at<QCheckBox>(*w, "cekBukaFolder")->isChecked());
        QCOMPARE(w->extension(), QString(".doc"));
    }

    void exportWritesTheFile_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        // The extension is added to the typed name without looking at it: "data1.xls" becomes
        // "data1.xls.xls", and " akun. saya " keeps both outer blanks and becomes " akun. saya
        // .doc".
        QTest::addColumn<QString>("file"); // in the chosen folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Excel") << kExcel << 0 << "data1"
                               << "data1.xls" << kIndonesianFile;
        QTest::newRow("Word, English") << kWord << 1 << "data1"
                                       << "data1.doc" << kEnglishFile;
        QTest::newRow("a name with the extension gets it again") << kExcel << 0 << "data1.xls"
                                                                 << "data1.xls.xls" << kIndonesianFile;
        QTest::newRow("blanks and dots") << kWord << 0 << " akun. saya "
                                         << " akun. saya .doc" << kIndonesianFile;
    }
    // The file replaces one of the same name without a question, is the owner's alone, and the
    // window stays open for a further export of the same content.
    void exportWritesTheFile()
    {
        QFETCH(QString, caption);
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        setLanguage(language);
        // The account carries captions of its own beside the interface language. The English row
        // needs both: setLanguage() for the confirmation box and these captions for the labels in
        // the file.
        account.captions = testsupport::captionsIn(language);
        // An empty answer keeps its line: the expected file has "Hobby : " with the trailing blank
        // and the line break, not a missing line.
        if (language == 1)
            account.entry.hobby.clear();
        const QString folder = env->dataRoot() + "/Arsip";
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + "/" + file;
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than either expected text. If the export wrote over it without
        // cutting it off, a tail of x would remain and the comparison of all bytes would fail.
        old.write(QByteArray(4000, 'x'));
        old.close();

        auto w = open(caption);
        w->show();
        choose(*w, folder, name);
        expectDone(path, language);
        click(*w, "cmExport");
        QCOMPARE(contentOf(path), bytes);
        // For a file that belongs to the current user, Qt on Unix reports the same rights twice,
        // as Owner and as User. Both pairs are therefore listed, and any right for the group or
        // for others would make the values differ.
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(w->isVisible());

        // Without this removal the second comparison could pass on the file left by the first
        // export. Now the second click must create the file again.
        QVERIFY(QFile::remove(path));
        expectDone(path, language);
        click(*w, "cmExport");
        QCOMPARE(contentOf(path), bytes);
        // Hidden files are listed too, so a temporary file left beside the export would be found
        // even if its name began with a dot.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
        QVERIFY(env->launches().isEmpty());
    }

    void warnings_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderChosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << 0 << "" << true << "Silahkan isi Nama File!"
                                 << "textNamaFile";
        // With both missing, the warning is about the name: the name is tested before the folder,
        // and only one box is expected.
        QTest::newRow("no name, no folder, English") << 1 << "" << false << "Please write the File Name!"
                                                     << "textNamaFile";
        QTest::newRow("no folder") << 0 << "data1" << false << "Silahkan klik 'Jelajahi' untuk menentukan lokasi file!"
                                   << "cmBrowse";
        QTest::newRow("no folder, English")
            << 1 << "data1" << false << "Please click 'Browse' for the location of the file!"
            << "cmBrowse";
    }
    // A missing name or folder is told, with the focus where it is missing; nothing is written.
    void warnings()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(bool, folderChosen);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        setLanguage(language);
        auto w = open(kExcel);
        if (folderChosen) {
            env->queueFolder(env->dataRoot());
            click(*w, "cmBrowse");
        }
        at<QLineEdit>(*w, "textNamaFile")->setText(name);
        // With this ticked, an export that went on past the warning would also open the folder, so
        // the empty list of launches below says something.
        at<QCheckBox>(*w, "cekBukaFolder")->setChecked(true);
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok, text);
        click(*w, "cmExport");
        QCOMPARE(focusName(*w), focus);
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(env->launches().isEmpty());
    }

    void exportNames_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        // This column also chooses the branch in exportNames(): an empty value expects the warning
        // and no file, any other value expects the confirmation with that file name.
        QTest::addColumn<QString>("written"); // the file in the chosen folder; "" when warned
        QTest::newRow("a plain name") << 0 << "data1"
                                      << "data1.xls";
        QTest::newRow("blanks and dots inside") << 0 << " akun. saya "
                                                << " akun. saya .xls";
        QTest::newRow("a hidden file's name") << 0 << ".cadangan"
                                              << ".cadangan.xls";
        QTest::newRow("beyond ASCII") << 0 << "ringkasan é 名前"
                                      << "ringkasan é 名前.xls";
        QTest::newRow("characters that other systems refuse") << 0 << "a:b*c?\"<>|"
                                                              << "a:b*c?\"<>|.xls";
        // From Arsip/pilihan this path leads to Arsip/out/x.xls. The test creates Arsip/out
        // beforehand, so a write there would not fail merely for lack of a folder.
        QTest::newRow("up and out") << 0 << "../out/x"
                                    << "";
        // "tautan" is a link inside the chosen folder that leads to Arsip/lain. The path has no
        // ".." and does not start at the root, yet it would put the file outside the chosen
        // folder.
        QTest::newRow("through a linked folder") << 0 << "tautan/x"
                                                 << "";
        QTest::newRow("an absolute path") << 0 << "/tmp/x"
                                          << "";
        QTest::newRow("a backslash") << 0 << "a\\b"
                                     << "";
        QTest::newRow("a tab") << 0 << "data\t1"
                               << "";
        QTest::newRow("a line feed") << 0 << "data\n1"
                                     << "";
        QTest::newRow("a carriage return") << 0 << "data1\r"
                                           << "";
        // The character is added as QChar(0) because a NUL inside a plain literal would end the
        // conversion to QString there, leaving just "data".
        QTest::newRow("NUL") << 0 << QString("data") + QChar(0) + "1"
                             << "";
        QTest::newRow("DEL") << 0 << "data\x7f"
                             << "";
        QTest::newRow("a line separator") << 0 << QString("data") + QChar(0x2028) + "1"
                                          << "";
        QTest::newRow("a blank") << 0 << " "
                                 << "";
        QTest::newRow("a dot") << 0 << "."
                               << "";
        QTest::newRow("two dots") << 0 << ".."
                                  << "";
        QTest::newRow("blanks and dots alone") << 0 << " . . "
                                               << "";
        QTest::newRow("a separator, English") << 1 << "../x"
                                              << "";
        // Unicode classes U+200B as a format character, not as a space, so QString::trimmed()
        // leaves it in place. A test for an empty trimmed name would accept this row; the same
        // holds for the byte-order mark in the next one.
        QTest::newRow("zero-width spaces alone") << 0 << QStringLiteral("\u200B\u200B") << "";
        QTest::newRow("a byte-order mark alone") << 0 << QStringLiteral("\uFEFF") << "";
        QTest::newRow("no-break spaces alone") << 0 << QStringLiteral("\u00A0\u00A0") << "";
        QTest::newRow("ideographic spaces and a dot") << 0 << QStringLiteral("\u3000.\u3000") << "";
        // None of these is a space or a format character to Unicode: the three Hangul fillers
        // count as letters and the blank Braille pattern as a symbol. They are refused because
        // they draw nothing, which their category does not tell.
        QTest::newRow("fillers and a blank Braille pattern") << 0 << QStringLiteral("\u3164\u115F\u2800\uFFA0") << "";
        // Here the joiners and selectors stand alone and leave nothing to see. The emoji row below
        // contains the same U+200D between visible characters and is accepted, so the joiner
        // itself is not forbidden.
        QTest::newRow("joiners and variation selectors alone") << 0 << QStringLiteral("\u200D\u034F\uFE0F\u2060") << "";
        // The override makes what follows it read from right to left, so "cod.exe" shows as
        // "exe.doc" and the whole name looks like "invoiceexe.doc". Unlike a joiner, such a
        // character is refused even among visible ones.
        QTest::newRow("a right-to-left override") << 0 << QStringLiteral("invoice\u202Ecod.exe") << "";
        QTest::newRow("a right-to-left embedding") << 0 << QStringLiteral("data\u202B1") << "";
        QTest::newRow("an isolate") << 0 << QStringLiteral("data\u20671\u2069") << "";
        QTest::newRow("a left-to-right mark") << 0 << QStringLiteral("data1\u200E") << "";
        QTest::newRow("an Arabic letter mark") << 1 << QStringLiteral("\u061Cdata1") << "";
        QTest::newRow("an emoji joined of several")
            << 0 << QStringLiteral("keluarga \U0001F468\u200D\U0001F469\u200D\U0001F467")
            << QStringLiteral("keluarga \U0001F468\u200D\U0001F469\u200D\U0001F467.xls");
        // A no-break space is refused only when nothing visible stands beside it, as in the row of
        // no-break spaces alone. Between words it stays in the file name unchanged, not turned
        // into a plain blank.
        QTest::newRow("a no-break space between words")
            << 0 << QStringLiteral("data\u00A01") << QStringLiteral("data\u00A01.xls");
    }
    // The name box takes the name of one file in the chosen folder, as typed; anything else gets
    // the window's warning with the focus on the box, keeps what was typed, and writes nothing,
    // neither in the folder nor beside it nor where a link inside it leads.
    void exportNames()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, written);
        setLanguage(language);
        const QString folder = env->dataRoot() + "/Arsip/pilihan";
        const QString elsewhere = env->dataRoot() + "/Arsip/lain";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(env->dataRoot() + "/Arsip/out"));
        // The link's target exists and is writable, so "tautan/x" would succeed if the name were
        // simply appended to the folder. The check of `elsewhere` below would then find the file.
        QVERIFY(QFile::link(elsewhere, folder + "/tautan"));
        auto w = open(kExcel);
        w->show();
        choose(*w, folder, name);
        at<QCheckBox>(*w, "cekBukaFolder")->setChecked(true);
        // Moves the focus away from the name box first, so that finding it there after a refused
        // name shows that the window put it back.
        at<QPushButton>(*w, "cmBrowse")->setFocus();
        if (written.isEmpty())
            env->expectBox(Icon::Exclamation, "", MessageBox::Ok,
                           language == 1 ? "The File Name takes a file name only: no / or \\, no control or "
                                           "text-direction characters, and not only blanks, dots or invisible "
                                           "characters!"
                                         : "Nama File hanya berisi nama file: tanpa / atau \\, tanpa karakter kontrol "
                                           "atau pembalik arah teks, dan tidak hanya spasi, titik atau karakter tak "
                                           "terlihat!");
        else
            expectDone(folder + "/" + written);
        click(*w, "cmExport");

        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 written.isEmpty() ? QStringList() : QStringList{written});
        // Folders are listed here as well as files, so a path that was created on the way to the
        // file would also be noticed.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(env->dataRoot() + "/Arsip/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Catches a name such as "../x", which from Arsip/pilihan would land here as x.xls. Only
        // files are listed, since the three folders made above belong here.
        QCOMPARE(QDir(env->dataRoot() + "/Arsip").entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(at<QLineEdit>(*w, "textNamaFile")->text(), name);
        if (written.isEmpty()) {
            QCOMPARE(focusName(*w), QString("textNamaFile"));
            QVERIFY(env->launches().isEmpty());
        }
    }

    // The hint of the other language is no folder either.
    void theOtherLanguagesHintIsNoFolder()
    {
        // The order matters: the window opens in English, so its folder box holds the English
        // hint, and only then does the language change. Comparing the box with the current
        // Indonesian hint would take the old one for a folder. The expected warning is Indonesian,
        // so it follows the language at the time of the click.
        setLanguage(1);
        auto w = open(kExcel);
        setLanguage(0);
        at<QLineEdit>(*w, "textNamaFile")->setText("data1");
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok,
                       QString("Silahkan klik 'Jelajahi' untuk menentukan lokasi file!"));
        click(*w, "cmExport");
    }

    // The chosen folder shows in black with its tooltip; a cancelled browser keeps it.
    void browseForFolder()
    {
        setLanguage(1);
        auto w = open(kExcel);
        QLineEdit* location = at<QLineEdit>(*w, "TextLokasi");
        // No folder is queued, so the browser returns none, and both the text and the tooltip must
        // still be the hint rather than become empty.
        click(*w, "cmBrowse"); // cancelled before any folder
        QCOMPARE(location->text(), QString("Click 'Browse...'"));
        QCOMPARE(location->toolTip(), QString("Click 'Browse...'"));
        env->queueFolder("/home/ani/Arsip");
        click(*w, "cmBrowse");
        QCOMPARE(location->text(), QString("/home/ani/Arsip"));
        QCOMPARE(location->palette().color(QPalette::Text), QColor(Qt::black));
        click(*w, "cmBrowse"); // cancelled
        QCOMPARE(location->text(), QString("/home/ani/Arsip"));
        QCOMPARE(location->toolTip(), QString("/home/ani/Arsip"));
    }

    void opensWhatIsTicked_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << true << false;
        QTest::newRow("folder") << false << true;
        QTest::newRow("both") << true << true;
    }
    // The file, then the folder, through the launcher's rules; then the confirmation.
    void opensWhatIsTicked()
    {
        QFETCH(bool, file);
        QFETCH(bool, folder);
        auto w = open(kExcel);
        const QString place = env->dataRoot();
        choose(*w, place, "data1");
        at<QCheckBox>(*w, "cekBukaFile")->setChecked(file);
        at<QCheckBox>(*w, "cekBukaFolder")->setChecked(folder);
        // No row expects -1 launches, so the last comparison also fails if the confirmation never
        // appears and the callback never runs.
        int launchesWhenConfirmed = -1;
        // Counts the launches at the moment the box appears. For "both" the count must already be
        // 2; opening anything after the confirmation would give a smaller number.
        env->whenNextBoxShows([&] { launchesWhenConfirmed = int(env->launches().size()); });
        expectDone(place + "/data1.xls");
        click(*w, "cmExport");
        QStringList opened;
        for (const platform::Launcher::Call& call : env->launches())
            opened << QUrl(call.target).toLocalFile();
        QStringList expected;
        if (file)
            expected << place + "/data1.xls";
        if (folder)
            expected << place;
        // The lists are compared in order, so opening the folder before the file fails even though
        // both were opened.
        QCOMPARE(opened, expected);
        QCOMPARE(launchesWhenConfirmed, int(expected.size()));
    }

    void aReadOnlyFolderIsReported_data() { testsupport::readOnlyFolders(); }
    // A folder the user may not write into: the failure is told, nothing is opened and no
    // success is claimed.
    void aReadOnlyFolderIsReported()
    {
        QFETCH(QString, folder);
        const testsupport::ReadOnlyFolder locked(env->dataRoot(), folder);
        // File permissions do not stop a privileged user such as root. The export would succeed
        // for that user, so the test is skipped instead of failing.
        if (!locked.isReadOnly())
            QSKIP("this user may write anywhere");
        auto w = open(kExcel);
        choose(*w, locked.path(), "data1");
        at<QCheckBox>(*w, "cekBukaFile")->setChecked(true);
        at<QCheckBox>(*w, "cekBukaFolder")->setChecked(true);
        // Only the icon and the title are fixed here. The text is examined below for the full path
        // of the file.
        env->expectBox(Icon::Critical, "Error");
        click(*w, "cmExport");
        // Exactly one box: the error must not be followed by the confirmation of a finished
        // export.
        QCOMPARE(env->boxes().size(), 1);
        QVERIFY(env->boxes().first().text.contains(locked.path() + "/data1.xls"));
        QVERIFY(!QFileInfo::exists(locked.path() + "/data1.xls"));
        QVERIFY(env->launches().isEmpty());
    }

    void aFileThatCannotBeWrittenIsToldInWords_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        // Common file systems allow 255 bytes in a name. The 300 letters and ".xls" make 304, so
        // the system refuses the file although the name box accepts the characters.
        QTest::newRow("a name too long") << 0 << QString(300, u'a')
                                         << " tidak dapat ditulis: nama file terlalu panjang.";
        QTest::newRow("a folder at the name, English") << 1 << "data1"
                                                       << " cannot be written: a folder has that name.";
    }
    // The box says which file and why in the person's language, and ends there: no error number.
    void aFileThatCannotBeWrittenIsToldInWords()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, cause);
        setLanguage(language);
        const QString path = env->dataRoot() + "/" + name + ".xls";
        // Made in both rows but in the way only in the second, where the typed "data1" gives
        // exactly this name. In the first row the long name meets its own obstacle.
        QDir(env->dataRoot()).mkdir("data1.xls");
        auto w = open(kExcel);
        choose(*w, env->dataRoot(), name);
        at<QCheckBox>(*w, "cekBukaFile")->setChecked(true);
        env->expectBox(Icon::Critical, "Error", MessageBox::Ok, path + cause);
        click(*w, "cmExport");
        QVERIFY(env->launches().isEmpty());
    }

    // Cancel closes at once, without a question.
    void cancelCloses()
    {
        auto w = open(kWord);
        w->show();
        click(*w, "cmBatal");
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    void menuItemsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("menuEDT") << "menuEDT"
                                 << "FormEkstrakDataKeText"
                                 << "Extract Data ke Text";
        QTest::newRow("menuEDE") << "menuEDE"
                                 << "FormExportDataToExcel" << kExcel;
        QTest::newRow("menuEDW") << "menuEDW"
                                 << "FormExportDataToExcel" << kWord;
    }
    // After the checks each item opens its window modal over the account window, which it
    // reads as it stands; a failed check opens nothing.
    void menuItemsOpenTheirWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, title);
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        account_export::installWindowRows();
        login::FormBuatAkunBaru accountWindow;
        // Only the user name is filled in, so the first trigger stops at the window's own check
        // and brings up the warning expected next.
        accountWindow.findChild<QLineEdit*>("TextNamaPengguna")->setText("budiman");
        env->expectBox(Icon::Exclamation, "");
        // Should the item open its window anyway, this closes it, so the test fails instead of
        // waiting under a modal window.
        bool opened = false;
        QTimer closeStray;
        closeStray.setSingleShot(true);
        QObject::connect(&closeStray, &QTimer::timeout, [&] {
            if (auto* stray = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                stray->reject();
            }
        });
        // trigger() returns only when its handler is done, so this timer can fire only if
        // something inside runs an event loop, as an open modal window does. Otherwise stop()
        // takes it back before it has fired.
        closeStray.start(0);
        accountWindow.findChild<QAction*>(item)->trigger(); // the password is missing
        closeStray.stop();
        QVERIFY(!opened);
        QVERIFY(!testsupport::topLevel<QDialog>(window));

        testsupport::typeEntry(accountWindow, testsupport::goodEntry());

        QString seenTitle, seenName;
        QWidget* seenOwner = nullptr;
        bool modal = false;
        // Registered before the trigger because a modal window holds trigger() until it closes.
        // The callback must therefore both record what it sees and close the window, which each of
        // its two branches does with a click.
        testsupport::runOnNextModal([&](QWidget* dialog) {
            seenName = dialog->objectName();
            seenTitle = dialog->windowTitle();
            seenOwner = dialog->parentWidget();
            modal = dialog->isModal();
            if (auto* summary = qobject_cast<account_export::FormEkstrakDataKeText*>(dialog)) {
                // With its own timer stopped, the summary advances only through the tick() calls
                // below, so the text it has reached does not depend on the speed of the machine.
                summary->findChild<QTimer*>("TimerProgress")->stop();
                while (summary->progress() < 10)
                    summary->tick();
                // For the summary this variable takes the text shown so far instead of the title.
                // At progress 10 it is the single line "Nama Pengguna Baru : budiman", which shows
                // that the window read the name typed into the account window.
                seenTitle = summary->findChild<QPlainTextEdit*>("textExtract")->toPlainText();
                // The summary is closed before it has finished, so it asks first. Yes lets it
                // close; the export window is closed by its cancel button without any box.
                env->expectBox(Icon::Question, "Batal?", MessageBox::Yes);
                QTest::mouseClick(summary->findChild<QPushButton*>("cmTutup"), Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton*>("cmBatal"), Qt::LeftButton);
            }
        });
        accountWindow.findChild<QAction*>(item)->trigger();
        QCOMPARE(seenName, window);
        QCOMPARE(seenTitle, item == "menuEDT" ? QString("Nama Pengguna Baru : budiman") : title);
        QCOMPARE(seenOwner, &accountWindow);
        QVERIFY(modal);
        QVERIFY(!testsupport::topLevel<QDialog>(window));
    }

    // Pictures of the window in both languages when KTN_SHOTS names a folder; every caption
    // fits its control.
    void theLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        setLanguage(language);
        auto w = open(kExcel);
        w->show();
        // Widths are dependable only once the window is really on the screen and laid out, so the
        // pictures and the checks below wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Unset, the variable reads as an empty text and the pictures are skipped, but the widths
        // are still checked. With a folder named, each language gives two pictures, one with the
        // hint and one with a chosen folder.
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots)) {
            QVERIFY(w->grab().save(QStringLiteral("%1/export-%2-hint.png").arg(shots, language == 1 ? "en" : "id")));
            choose(*w, "/home/ani/Dokumen/Arsip", "akun-budiman");
            QVERIFY(w->grab().save(QStringLiteral("%1/export-%2-chosen.png").arg(shots, language == 1 ? "en" : "id")));
        }
        // sizeHint() is the width a control wants for its caption in the current font. A longer
        // translation or a larger font that no longer fits is reported with the caption concerned.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QCheckBox* c : w->findChildren<QCheckBox*>())
            QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->text()));
        for (QLabel* l : w->findChildren<QLabel*>())
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
    }
};

// Because this program uses widgets, the macro creates a QApplication before it runs the tests.
// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestFormExportDataToExcel)
#include "tst_formexportdatatoexcel.moc"
