// ktn-cli's verbs that move records in and out (import, export, backup, merge) and what info says
// of the sync and the last backup, run as a script runs them on a data root filled through the
// program's own roads: both outputs and the exit code compared whole, and the account's database
// compared byte for byte where nothing may be written.

#include "backup/BackupWriter.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Locations.h"
#include "support/CliRunner.h"
#include "support/SessionRecords.h"
#include "support/WrittenExtras.h"
#include "sync/SyncSettings.h"
#include "transfer/ImportText.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

using Run = testsupport::CliRun;

// The cases share one data root and build on each other in declaration order, the order Qt Test
// runs them in. writesNothing and infoLines need budi's account as initTestCase leaves it, with
// one record and no backup noted. importWrites then adds two records, which exportReadsBack writes
// out, and backupAndMerge counts them again. Child runs go through run(), which makes their
// outputs comparable, or through runJson() on top of it. A record added to budi in an early case
// shifts the counts expected in the later ones.
class TestCliTransfer : public QObject {
    Q_OBJECT

    testsupport::CliRunner cli_;
    // Kept beside the data root, not in it, so that what a run writes here does not count as a
    // change of the account in dataRootBytes().
    QString files_; // the fixtures, the exports and the backups

    static QStringList withLogin(const QStringList& arguments, const QString& user = "budi")
    {
        return testsupport::CliRunner::withLogin(arguments, user);
    }
    // The line the child reads as its password, newline included. A name other than ani gets
    // budi's password, so a third account needs a case of its own here.
    static QByteArray passwordOf(const QString& user) { return user == "ani" ? "kunci-ani\n" : "rahasia\n"; }

    QString file(const QString& name) const { return files_ + "/" + name; }
    // QVERIFY returns from this helper alone: after a failed open the calling case goes on,
    // already marked as failed. The bytes are sure to be in the file only once f is destroyed on
    // return, so a run started afterwards reads them whole.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that is missing or cannot be opened reads as empty, so comparing with non-empty bytes
    // also proves that the file is there.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file of the data root, by its path, as a digest of its bytes: equal before and after a
    // run that must write nothing.
    QMap<QString, QByteArray> dataRootBytes()
    {
        // The map is sorted by path, so two snapshots compare equal whatever order the folder is
        // walked in. A file that appeared or went away shows as a differing key. The keys hold the
        // root's own path, so only snapshots of the same root can be compared.
        QMap<QString, QByteArray> bytes;
        // Hidden files are asked for by name because the iterator leaves them out otherwise, and a
        // stray one would go unnoticed.
        QDirIterator it(cli_.env().dataRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            bytes.insert(path, QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256));
        }
        return bytes;
    }

    // The run's outputs with the fixtures' folder as <dir> and a time of day as <time>.
    Run run(const QStringList& arguments, const QByteArray& input, const QString& root = {})
    {
        // An empty root leaves the child on the test environment's data root; backupAndMerge
        // passes the path of its copy instead.
        Run r = cli_.run(root.isEmpty() ? arguments : arguments + QStringList{"--data-root", root}, input);
        for (QString* text : {&r.out, &r.err}) {
            // Only the full path is replaced. A message that names a file or folder by its last
            // part keeps it, as in "berkas is a folder".
            text->replace(files_, "<dir>");
            // Matches a date with its time, joined by a space or a T, and leaves what follows: the
            // JSON's time becomes "<time>Z" and the text's "<time> UTC". A date without a time
            // stays as it is.
            text->replace(QRegularExpression("\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d"), "<time>");
        }
        return r;
    }
    // The placeholders are put in before the JSON is parsed, so paths in the returned object read
    // "<dir>/..." too. A failed run is not a failure here: its error output goes to the log, and
    // output that is no JSON object gives an empty one, which the caller's comparison then
    // rejects.
    QJsonObject runJson(const QStringList& arguments, const QString& user = "budi", const QString& root = {})
    {
        const Run r = run(withLogin(arguments + QStringList{"--json"}, user), passwordOf(user), root);
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        cli_.setUpAccounts();
        // cleanPath resolves the "..", giving the plain path that run() looks for in the outputs.
        files_ = QDir::cleanPath(cli_.env().dataRoot() + "/../berkas");
        QVERIFY(QDir().mkpath(files_));
        // A backup of budi's as the backup window writes it, for ani to be refused.
        backup::backUpAccount(file("budi.ktnbackup"),
                              backup::BackupKey::fromRecordKey(core::Session::instance().recordKey(),
                                                               core::Session::instance().passwordHash()));
        // One of budi's under a password budi no longer has.
        backup::backUpAccount(file("budi-lama.ktnbackup"),
                              backup::BackupKey::derive("sandi-lama", QByteArray(16, 'g'), crypto::currentCost()));
        // Both backups above take their data, and the first also its key, from the session that is
        // still open, so it can be closed only now. From here on the children log in by
        // themselves.
        testsupport::CliRunner::closeSession();

        writeFile("akun.csv", "name,url,username,password,note\r\n"
                              "Forum Lama,https://forum.example/,budi,sandi-forum,catatan\r\n"
                              "Toko,ftp://toko.example/,budi,sandi-toko,\r\n"
                              "Forum Lama,https://forum.example/,budi,sandi-lain,\r\n"
                              ",,,,\r\n");
        // A well-formed CSV whose header belongs to no format taken, so that detection fails and
        // the message quotes its first line.
        writeFile("rusak.csv", "judul,isi\nsatu,dua\n");
        // One byte beyond what a whole-file reader takes in.
        QFile large(file("besar.json"));
        // resize sets the length without the test having to build and write that much content.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(transfer::kWholeFileLimit + 1));
        large.close();
        writeFile("latin.csv", "name,url,username,password,note\nCaf\xe9,,,,\n");
    }

    void cleanupTestCase() { cli_.tearDown(); }

    // Runs that write nothing into the account: the previews, the refusals, the usage errors, the
    // help; the data root holds the same bytes afterwards.
    void writesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        QTest::newRow("import dry run en")
            << withLogin({"import", file("akun.csv"), "--dry-run", "--language", "en"}) << 0
            << QString("The import's preview; nothing is saved yet.\n"
                       "Social Network: 1 records to import\n"
                       "FTP: 1 records to import\n"
                       "Left out as already there: 1\n"
                       "Refused: 1\n"
                       "- Line 5: No name, user name or password\n")
            << QString("");
        QTest::newRow("import dry run id")
            << withLogin({"import", file("akun.csv"), "--dry-run", "--language", "id"}) << 0
            << QString("Pratinjau impor; belum ada yang disimpan.\n"
                       "Jejaring Sosial: 1 data akan diimpor\n"
                       "FTP: 1 data akan diimpor\n"
                       "Dilewati karena sudah ada: 1\n"
                       "Ditolak: 1\n"
                       "- Baris 5: Tanpa nama, nama pengguna maupun password\n")
            << QString("");
        QTest::newRow("import unknown header")
            << withLogin({"import", file("rusak.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: The format of this file is not known. Its first line:\n"
                       "judul,isi\n"
                       "\n"
                       "Formats taken: Browser CSV (Chrome, Edge, Brave, Opera, Vivaldi); Firefox CSV; Safari CSV; "
                       "KeePassXC CSV; Bitwarden CSV; Bitwarden JSON (not encrypted); ktn CSV (one file per category); "
                       "vCard (.vcf) 2.1, 3.0, 4.0.\n");
        QTest::newRow("import not utf-8")
            << withLogin({"import", file("latin.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: Line 2 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.\n");
        QTest::newRow("import a folder") << withLogin({"import", files_, "--language", "en"}) << 1 << QString("")
                                         << QString("ktn-cli: berkas is a folder, not a file.\n");
        // A format given by hand is taken as it is, without falling back to the one the content
        // shows: a CSV read as vCard holds no card, which is an error and not an empty import.
        QTest::newRow("import as another format")
            << withLogin({"import", file("akun.csv"), "--format", "vcard", "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: The file holds no records.\n");
        // With the format given, the refusal cannot come from failing to recognise the content;
        // the size alone decides.
        QTest::newRow("import too large")
            << withLogin({"import", file("besar.json"), "--format", "bitwarden-json", "--language", "en"}) << 1
            << QString("") << QString("ktn-cli: The file besar.json is too large to import (over 64 MB).\n");
        // Exit code 2 stands for a call that is wrong in itself, such as an unknown name or a
        // missing option; 1 stands for a proper call that could not be carried out.
        QTest::newRow("import unknown format")
            << withLogin({"import", file("akun.csv"), "--format", "xls", "--language", "en"}) << 2 << QString("")
            << QString("ktn-cli: unknown import format: xls\n");
        QTest::newRow("export without format")
            << withLogin({"export", "JejaringSosial", file("x.csv"), "--language", "en"}) << 2 << QString("")
            << QString("ktn-cli: export needs --format F (see ktn-cli export --help)\n");
        // vcard is a format the program knows, as the import's help lists it, but not one for this
        // category. The category is given by its table's name and reported by its title in the
        // chosen language.
        QTest::newRow("export format not of the category")
            << withLogin({"export", "JejaringSosial", file("x.vcf"), "--format", "vcard", "--language", "en"}) << 2
            << QString("") << QString("ktn-cli: Social Network is not written as vcard\n");
        QTest::newRow("export unknown category")
            << withLogin({"export", "Resep", file("x.csv"), "--format", "ktn-csv", "--language", "id"}) << 2
            << QString("") << QString("ktn-cli: kategori tidak dikenal: Resep\n");
        QTest::newRow("export into no folder")
            << withLogin(
                   {"export", "JejaringSosial", file("tidak-ada/x.csv"), "--format", "ktn-csv", "--language", "en"})
            << 1 << QString("")
            << QString("ktn-cli: the file <dir>/tidak-ada/x.csv could not be written: the folder does not exist\n");
        // An empty category is no error: the run ends with 0 and says that there is no file, so a
        // script cannot tell this from a written export by the exit code.
        QTest::newRow("export no records")
            << withLogin({"export", "Agenda", file("agenda.ics"), "--format", "icalendar", "--language", "en"}) << 0
            << QString("No file was written.\n"
                       "- Agenda: no records, no file was written.\n")
            << QString("");
        // The only row logged in as ani. Her own password is right, so the refusal is about whose
        // backup it is, not about the login.
        QTest::newRow("merge another account's backup")
            << withLogin({"merge", file("budi.ktnbackup"), "--language", "en"}, "ani") << 1 << QString("")
            << QString(
                   "ktn-cli: This backup belongs to another account (budi). Your account's data was not changed.\n");
        QTest::newRow("merge not a backup")
            << withLogin({"merge", file("akun.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: This file is not a backup file of this program.\n");
        // The backup was made from the account as it still is at this point, so its one record is
        // kept and nothing is added. This holds only while the row runs before importWrites.
        QTest::newRow("merge dry run")
            << withLogin({"merge", file("budi.ktnbackup"), "--dry-run", "--language", "en"}) << 0
            << QString("The merge's preview from budi.ktnbackup into account budi; nothing is written yet.\n"
                       "Added    0\n"
                       "Changed  0\n"
                       "Deleted  0\n"
                       "Kept     1\n")
            << QString("");
        // The same account name, but a backup key derived from "sandi-lama": a matching name is
        // not enough for a merge.
        QTest::newRow("merge under another password")
            << withLogin({"merge", file("budi-lama.ktnbackup"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: This backup belongs to an account budi with another password. Your account's data was "
                       "not changed.\n");
        QTest::newRow("backup into no folder")
            << withLogin({"backup", file("tidak-ada/b.ktnbackup"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: the data could not be backed up; no file was written: <dir>/tidak-ada/b.ktnbackup "
                       "cannot be written: the folder does not exist.\n");
        // The file named here is the import's fixture, which writesNothing() reads before and
        // after the run to see that the refusal left it whole.
        QTest::newRow("backup over a file")
            << withLogin({"backup", file("akun.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: <dir>/akun.csv is already there; give --replace to replace it\n");
        // Help is asked for without a login, so the arguments are not passed through withLogin().
        QTest::newRow("import help en")
            << QStringList{"import", "--help", "--language", "en"} << 0
            << QString("Usage: ktn-cli import FILE [OPTIONS]\n"
                       "\n"
                       "Records from a file of another program or of ktn, checked as the Import Data window checks "
                       "them.\n"
                       "\n"
                       "Options:\n"
                       "  --format F            the file's format (else the one its content shows): browser-csv, "
                       "firefox-csv, safari-csv, keepassxc-csv, bitwarden-csv, bitwarden-json, ktn-csv, vcard\n"
                       "  --dry-run             show the preview only, writing nothing\n"
                       "\n" +
                       testsupport::CliRunner::commonHelp(1))
            << QString("");
    }
    void writesNothing()
    {
        QFETCH(QStringList, arguments);
        const QMap<QString, QByteArray> before = dataRootBytes();
        const QByteArray csv = readFile(file("akun.csv"));
        // The account is recognised by its name standing as an argument of its own. A row that
        // used the bare word "ani" for something else would be given her password and fail at the
        // login.
        const Run r = run(arguments, arguments.contains("ani") ? passwordOf("ani") : passwordOf("budi"));
        // The error text is compared first: when a run fails unexpectedly, the log then shows its
        // reason rather than a bare exit code.
        QTEST(r.err, "err");
        QTEST(r.out, "out");
        QTEST(r.code, "code");
        QCOMPARE(dataRootBytes(), before);
        // The fixtures lie outside the data root, so the snapshot above does not cover this file.
        QCOMPARE(readFile(file("akun.csv")), csv);
    }

    // info tells the sync's folder and this device as the sync's settings hold them, and the last
    // backup (none yet: null in the JSON, "-" in the text).
    void infoLines()
    {
        // Taken before any sync settings are saved or any backup is made by ktn-cli. The backups
        // of initTestCase do not count as a last one, since lastBackup is still null here.
        const QJsonObject before = runJson({"info"});
        QCOMPARE(before.value("sync"), QJsonValue(QJsonValue::Null));
        QCOMPARE(before.value("lastBackup"), QJsonValue(QJsonValue::Null));
        // The device goes by the computer's name until one is typed.
        QCOMPARE(before.value("device").toObject(),
                 QJsonObject({{"id", QJsonValue::Null}, {"name", QSysInfo::machineHostName()}}));

        QVERIFY(
            folder_sync::saveSyncSettings({false, "/srv/sinkron", "0123456789abcdef0123456789abcdef", "Laptop Budi"}));
        const Run text = run(withLogin({"info", "--language", "en"}), "rahasia\n");
        const QJsonObject json = runJson({"info"});
        // The settings are reset before the results are compared, because a failed comparison
        // leaves the function at once and would hand them on to the later cases. For the same
        // reason both runs are made first and judged afterwards.
        QVERIFY(folder_sync::saveSyncSettings({}));
        QCOMPARE(text.err, QString());
        // Keeps what stands before the first blank line, so the rest of info's output is not
        // compared here.
        QCOMPARE(text.out.section("\n\n", 0, 0),
                 QString("User            budi\n"
                         "Schema version  8\n"
                         "Sync folder     /srv/sinkron (off)\n"
                         "Device          Laptop Budi (0123456789abcdef0123456789abcdef)\n"
                         "Last backup     -"));
        QCOMPARE(json.value("sync").toObject(), QJsonObject({{"folder", "/srv/sinkron"}, {"enabled", false}}));
        QCOMPARE(json.value("device").toObject(),
                 QJsonObject({{"id", "0123456789abcdef0123456789abcdef"}, {"name", "Laptop Budi"}}));
    }

    // The import writes the rows its preview showed, once: read again, every row is already there.
    void importWrites()
    {
        // The language is given although the output is JSON, because the texts under "reasons" are
        // written in it.
        const QJsonObject preview = runJson({"import", file("akun.csv"), "--dry-run", "--language", "en"});
        QCOMPARE(preview, QJsonObject({{"dryRun", true},
                                       {"format", "browser-csv"},
                                       {"imported", QJsonObject({{"JejaringSosial", 1}, {"FTP", 1}})},
                                       {"alreadyThere", 1},
                                       {"refused", 1},
                                       {"reasons", QJsonArray({"Line 5: No name, user name or password"})},
                                       {"remarked", 0},
                                       {"remarks", QJsonArray()},
                                       {"notImported", 0},
                                       {"unreadableTwoFactors", 0},
                                       {"problems", QJsonArray()}}));

        const Run r = run(withLogin({"import", file("akun.csv"), "--language", "en"}), "rahasia\n");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString("The import is done.\n"
                                "Social Network: 1 records imported\n"
                                "FTP: 1 records imported\n"
                                "Left out as already there: 1\n"
                                "Refused: 1\n"
                                "- Line 5: No name, user name or password\n"));
        QCOMPARE(r.code, 0);

        // As the window's import, one history entry for each category written to.
        QCOMPARE(testsupport::historyTexts(cli_.env(), db::userDatabasePath("budi")),
                 QStringList({"Impor 1 data ke Jejaring Sosial", "Impor 1 data ke FTP"}));

        const QJsonObject again = runJson({"import", file("akun.csv"), "--format", "browser-csv", "--dry-run"});
        QCOMPARE(again.value("imported").toObject(), QJsonObject());
        QCOMPARE(again.value("alreadyThere").toInt(), 3);
        const Run listed = run(withLogin({"ls", "FTP", "--language", "en"}), "rahasia\n");
        QCOMPARE(listed.out, QString("Host Name  Port Number  Server Name   User Name  E-Mail  Date  Description\n"
                                     "Toko       21           toko.example  budi       -       -     -\n"));
    }

    // An export writes the category's records in the format asked, owner-only, and reads back
    // through the import; a link at the name is replaced, never written through.
    void exportReadsBack()
    {
        const Run r =
            run(withLogin({"export", "JejaringSosial", file("sosial.csv"), "--format", "ktn-csv", "--language", "en"}),
                "rahasia\n");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QString("2 records written to <dir>/sosial.csv\n"
                                "The file holds passwords, security answers, serial keys or 2FA secrets NOT "
                                "encrypted.\n"));
        QCOMPARE(r.code, 0);
        // The mask keeps the bits of the user, the group and the others and drops Qt's separate
        // owner bits, which would otherwise make the comparison fail.
        QCOMPARE(QFile(file("sosial.csv")).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
        // Kawan Lama was stored directly by the test's set-up and has empty cells, while the
        // imported Forum Lama holds "-" in columns its file had no value for. The export writes
        // both as they are stored.
        QCOMPARE(readFile(file("sosial.csv")),
                 QByteArray("Nama_Jejaring,Nama_Pengguna,Alamat_Email,Password,URL,Pemilik_Akun,Tanggal,Keterangan,"
                            "Rahasia_2FA,Data_Tambahan\r\n"
                            "Kawan Lama,,,sandi-rahasia-1,,,,,,\r\n"
                            "Forum Lama,budi,-,sandi-forum,https://forum.example/,-,-,catatan,,\r\n"));
        // Read as ani, who has neither record: for budi both would count as already there. The dry
        // run leaves her account as it was.
        const QJsonObject back = runJson({"import", file("sosial.csv"), "--dry-run"}, "ani");
        QCOMPARE(back.value("format").toString(), QString("ktn-csv"));
        QCOMPARE(back.value("imported").toObject(), QJsonObject({{"JejaringSosial", 2}}));

        // The link is made first and its target filled afterwards. Text other than "asli" in the
        // target at the end would mean that the export had followed the link.
        QVERIFY(QFile::link(file("sasaran.txt"), file("tautan.csv")));
        writeFile("sasaran.txt", "asli");
        // Without --replace a link at the name counts as a file already there. No language is
        // given, so the refusal comes in Indonesian.
        const Run refused =
            run(withLogin({"export", "FTP", file("tautan.csv"), "--format", "browser-csv"}), "rahasia\n");
        QCOMPARE(refused.err, QString("ktn-cli: <dir>/tautan.csv sudah ada; berikan --replace untuk menggantinya\n"));
        QCOMPARE(refused.code, 1);
        const QJsonObject replaced =
            runJson({"export", "FTP", file("tautan.csv"), "--format", "browser-csv", "--replace"});
        QCOMPARE(replaced, QJsonObject({{"table", "FTP"},
                                        {"format", "browser-csv"},
                                        {"path", "<dir>/tautan.csv"},
                                        {"records", 1},
                                        {"secretsInClear", true},
                                        {"leftOut", QJsonArray()}}));
        QVERIFY(!QFileInfo(file("tautan.csv")).isSymLink());
        // The address is put together again from the stored server name, so it comes back without
        // the slash that akun.csv had at its end.
        QCOMPARE(readFile(file("tautan.csv")),
                 QByteArray("name,url,username,password,note\r\nToko,ftp://toko.example,budi,sandi-toko,\r\n"));
        QCOMPARE(readFile(file("sasaran.txt")), QByteArray("asli"));
    }

    // A ktn CSV carries the records' secret fields and files in clear: the export says so, also
    // for a category without a secret column of its own, and only when a record keeps one.
    void exportSaysSecretFieldsAreInClear_data()
    {
        QTest::addColumn<QString>("field"); // none, "clear" or "secret"
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("out");
        // The %1 is filled in with the row's tag by the test function, which names its file after
        // it.
        QTest::newRow("none") << "" << "en" << QString("1 records written to <dir>/ultah-%1.csv\n");
        QTest::newRow("a clear field") << "clear" << "en" << QString("1 records written to <dir>/ultah-%1.csv\n");
        QTest::newRow("a secret field, en")
            << "secret" << "en"
            << QString("1 records written to <dir>/ultah-%1.csv\n"
                       "The file holds records' secret fields or files NOT encrypted.\n");
        QTest::newRow("a secret field, id")
            << "secret" << "id"
            << QString("1 data ditulis ke <dir>/ultah-%1.csv\n"
                       "Berkas ini memuat isian rahasia atau berkas data TANPA enkripsi.\n");
    }
    void exportSaysSecretFieldsAreInClear()
    {
        QFETCH(QString, field);
        QFETCH(QString, language);
        QList<db::CustomField> fields;
        if (!field.isEmpty())
            fields.append({"PIN", "1234", field == "secret", {}});
        QFETCH(QString, out);
        // Gives each row a file name of its own, so no export meets an earlier one and needs
        // --replace: "a secret field, en" becomes "a-secret-field-en".
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        const QString path = db::userDatabasePath("ani");
        // A listing with a record has at least two lines, the header and the row. Fewer means that
        // ani has no birthday yet, so the first row to run adds one and the others reuse it, and a
        // row also works when run alone. Using ani's account keeps budi's record counts as
        // backupAndMerge expects them.
        if (run(withLogin({"ls", "UlangTahun", "--ids"}, "ani"), passwordOf("ani")).out.count(u'\n') < 2) {
            const Run added =
                run(withLogin({"add", "UlangTahun", "--Nama", "Citra", "--TTL", "1 Mei"}, "ani"), passwordOf("ani"));
            QCOMPARE(added.code, 0);
        }
        {
            // No session is open in this process, so the database is opened directly with the
            // account's key. The block ends the connection before the child exports from the same
            // file.
            db::Database connection;
            connection.open(path, db::Database::OpenMode::ReadWrite, cli_.env().keyFor(path));
            testsupport::writeExtras(connection, "tbUlangTahun", 1, fields, {});
        }
        const Run r = run(withLogin({"export", "UlangTahun", file("ultah-" + tag + ".csv"), "--format", "ktn-csv",
                                     "--language", language},
                                    "ani"),
                          passwordOf("ani"));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out.arg(tag));
        QCOMPARE(r.code, 0);
    }

    // A backup by hand is recorded as the last one; merged into a copy of the account that misses
    // a record, its preview counts it and writes nothing, and the merge adds it; merged where
    // everything is there already, it changes nothing.
    void backupAndMerge()
    {
        // The copy has to be taken before the import below: it then holds Kawan Lama, Forum Lama
        // and Toko, and lacks only Surel Baru.
        const QString copy = QDir::cleanPath(cli_.env().dataRoot() + "/../salinan");
        // execute returns the exit code of cp, or a negative number when cp could not be run, so
        // the comparison with 0 covers both.
        QCOMPARE(QProcess::execute("cp", {"-a", cli_.env().dataRoot(), copy}), 0);
        writeFile("baru.csv", "name,url,username,password,note\nSurel Baru,https://surel.example/,budi,sandi-surel,\n");
        QCOMPARE(run(withLogin({"import", file("baru.csv")}), "rahasia\n").code, 0);

        const Run written = run(withLogin({"backup", file("b1.ktnbackup"), "--language", "en"}), "rahasia\n");
        QCOMPARE(written.err, QString());
        // The size is read from the finished file, as it is not known beforehand.
        QCOMPARE(written.out, QString("The data of account budi was backed up to <dir>/b1.ktnbackup (%1 bytes).\n")
                                  .arg(QFileInfo(file("b1.ktnbackup")).size()));
        QCOMPARE(written.code, 0);
        QCOMPARE(runJson({"info"}).value("lastBackup").toObject(),
                 QJsonObject({{"at", "<time>Z"}, {"path", "<dir>/b1.ktnbackup"}, {"kind", "byHand"}}));
        // Sections count from 0, so 4 is the fifth line, after the user, the schema version, the
        // sync folder and the device.
        QCOMPARE(run(withLogin({"info", "--language", "id"}), "rahasia\n").out.section('\n', 4, 4),
                 QString("Cadangan terakhir    <time> UTC, <dir>/b1.ktnbackup (dengan tangan)"));

        // Taken after the backup, which writes itself down as the last one in the account's data.
        // Compared again after the runs on the copy, it shows that --data-root kept them away from
        // the original.
        const QMap<QString, QByteArray> before = dataRootBytes();
        const Run preview =
            run(withLogin({"merge", file("b1.ktnbackup"), "--dry-run", "--language", "en"}), "rahasia\n", copy);
        QCOMPARE(preview.err, QString());
        QCOMPARE(preview.out,
                 QString("The merge's preview from b1.ktnbackup into account budi; nothing is written yet.\n"
                         "Added    1\n"
                         "Changed  0\n"
                         "Deleted  0\n"
                         "Kept     3\n"));
        // The same counts as in the preview also prove that the preview wrote nothing into the
        // copy: otherwise this run would find 0 to add and 4 to keep.
        const Run merged = run(withLogin({"merge", file("b1.ktnbackup"), "--language", "en"}), "rahasia\n", copy);
        QCOMPARE(merged.err, QString());
        QCOMPARE(merged.out, QString("The records of b1.ktnbackup were merged into account budi.\n"
                                     "Added    1\n"
                                     "Changed  0\n"
                                     "Deleted  0\n"
                                     "Kept     3\n"));
        QCOMPARE(merged.code, 0);
        // Kawan Lama, Forum Lama and the merged Surel Baru; the fourth record, Toko, is in FTP.
        QCOMPARE(runJson({"ls", "JejaringSosial"}, "budi", copy).value("records").toArray().size(), 3);
        QCOMPARE(dataRootBytes(), before);

        // Merged into the account it was made from, without a dry run: all 4 records are kept and
        // nothing is added, changed or deleted.
        const QJsonObject nothing = runJson({"merge", file("b1.ktnbackup")});
        QCOMPARE(nothing, QJsonObject({{"dryRun", false},
                                       {"source", "b1.ktnbackup"},
                                       {"added", 0},
                                       {"changed", 0},
                                       {"deleted", 0},
                                       {"kept", 4},
                                       {"refused", QJsonArray()},
                                       {"pickListEntries", QJsonArray()},
                                       {"problems", QJsonArray()}}));

        // Asked to, a backup replaces the file at its name.
        const QJsonObject replaced = runJson({"backup", file("b1.ktnbackup"), "--replace"});
        // The byte count is compared with the file's size after this run, so it has to be that of
        // the new backup and not of the one it replaced.
        QCOMPARE(replaced, QJsonObject({{"user", "budi"},
                                        {"path", "<dir>/b1.ktnbackup"},
                                        {"bytes", QFileInfo(file("b1.ktnbackup")).size()}}));
    }
};

} // namespace

// Runs the cases under a QCoreApplication, without a window system: nothing here needs a display.
QTEST_GUILESS_MAIN(TestCliTransfer)
#include "tst_cli_transfer.moc"
