// ktn-cli's verbs that move records in and out (import, export, backup, merge) and what info says
// of the sync and the last backup, run as a script runs them on a data root filled through the
// program's own roads: both outputs and the exit code compared whole, and the account's database
// compared byte for byte where nothing may be written.

#include "backup/BackupWriter.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "support/CliRunner.h"
#include "support/SessionRecords.h"
#include "sync/SyncSettings.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

using Run = testsupport::CliRun;

class TestCliTransfer : public QObject {
    Q_OBJECT

    testsupport::CliRunner cli_;
    QString files_; // the fixtures, the exports and the backups

    static QStringList withLogin(const QStringList& arguments, const QString& user = "budi")
    {
        return testsupport::CliRunner::withLogin(arguments, user);
    }
    static QByteArray passwordOf(const QString& user) { return user == "ani" ? "kunci-ani\n" : "rahasia\n"; }

    QString file(const QString& name) const { return files_ + "/" + name; }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file of the data root, by its path, as a digest of its bytes: equal before and after a
    // run that must write nothing.
    QMap<QString, QByteArray> dataRootBytes()
    {
        QMap<QString, QByteArray> bytes;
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
        Run r = cli_.run(root.isEmpty() ? arguments : arguments + QStringList{"--data-root", root}, input);
        for (QString* text : {&r.out, &r.err}) {
            text->replace(files_, "<dir>");
            text->replace(QRegularExpression("\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d"), "<time>");
        }
        return r;
    }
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
        files_ = QDir::cleanPath(cli_.env().dataRoot() + "/../berkas");
        QVERIFY(QDir().mkpath(files_));
        // A backup of budi's as the backup window writes it, for ani to be refused.
        backup::backUpAccount(file("budi.ktnbackup"),
                              backup::BackupKey::fromRecordKey(core::Session::instance().recordKey(),
                                                               core::Session::instance().passwordHash()));
        testsupport::CliRunner::closeSession();

        writeFile("akun.csv", "name,url,username,password,note\r\n"
                              "Forum Lama,https://forum.example/,budi,sandi-forum,catatan\r\n"
                              "Toko,ftp://toko.example/,budi,sandi-toko,\r\n"
                              "Forum Lama,https://forum.example/,budi,sandi-lain,\r\n"
                              ",,,,\r\n");
        writeFile("rusak.csv", "judul,isi\nsatu,dua\n");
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
        QTest::newRow("import as another format")
            << withLogin({"import", file("akun.csv"), "--format", "vcard", "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: The file holds no records.\n");
        QTest::newRow("import unknown format")
            << withLogin({"import", file("akun.csv"), "--format", "xls", "--language", "en"}) << 2 << QString("")
            << QString("ktn-cli: unknown import format: xls\n");
        QTest::newRow("export without format")
            << withLogin({"export", "JejaringSosial", file("x.csv"), "--language", "en"}) << 2 << QString("")
            << QString("ktn-cli: export needs --format F (see ktn-cli export --help)\n");
        QTest::newRow("export format not of the category")
            << withLogin({"export", "JejaringSosial", file("x.vcf"), "--format", "vcard", "--language", "en"}) << 2
            << QString("") << QString("ktn-cli: Social Network is not written as vcard\n");
        QTest::newRow("export unknown category")
            << withLogin({"export", "Resep", file("x.csv"), "--format", "ktn-csv", "--language", "id"}) << 2
            << QString("") << QString("ktn-cli: kategori tidak dikenal: Resep\n");
        QTest::newRow("export no records")
            << withLogin({"export", "Agenda", file("agenda.ics"), "--format", "icalendar", "--language", "en"}) << 0
            << QString("No file was written.\n"
                       "- Agenda: no records, no file was written.\n")
            << QString("");
        QTest::newRow("merge another account's backup")
            << withLogin({"merge", file("budi.ktnbackup"), "--language", "en"}, "ani") << 1 << QString("")
            << QString(
                   "ktn-cli: This backup belongs to another account (budi). Your account's data was not changed.\n");
        QTest::newRow("merge not a backup")
            << withLogin({"merge", file("akun.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: This file is not a backup file of this program.\n");
        QTest::newRow("merge dry run")
            << withLogin({"merge", file("budi.ktnbackup"), "--dry-run", "--language", "en"}) << 0
            << QString("The merge's preview from budi.ktnbackup into account budi; nothing is written yet.\n"
                       "Added    0\n"
                       "Changed  0\n"
                       "Deleted  0\n"
                       "Kept     1\n")
            << QString("");
        QTest::newRow("backup over a file")
            << withLogin({"backup", file("akun.csv"), "--language", "en"}) << 1 << QString("")
            << QString("ktn-cli: <dir>/akun.csv is already there; give --replace to replace it\n");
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
        const Run r = run(arguments, arguments.contains("ani") ? passwordOf("ani") : passwordOf("budi"));
        QTEST(r.err, "err");
        QTEST(r.out, "out");
        QTEST(r.code, "code");
        QCOMPARE(dataRootBytes(), before);
        QCOMPARE(readFile(file("akun.csv")), csv);
    }
};

} // namespace

QTEST_GUILESS_MAIN(TestCliTransfer)
#include "tst_cli_transfer.moc"
