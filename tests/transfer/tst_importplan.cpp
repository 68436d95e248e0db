// The import from a picked file to the stored rows: one sample file of each format detected,
// read, planned against the stored records and written into a fresh account; what is left out
// as already there and what is refused, with its reason; every bad file refused before anything
// is written; a cancel, a write that fails half-way and a history that cannot be written; and the
// history entries an import leaves.

#include "core/ActivityHistory.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/SideTables.h"
#include "db/TwoFactor.h"
#include "support/FuzzRandom.h"
#include "support/PeakMemory.h"
#include "support/RecordExtrasText.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "transfer/ImportPlan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using core::DataCategory;
using transfer::ImportFormat;
using transfer::ImportOptions;
using transfer::RowStatus;

namespace {

const QString kSeparator = QStringLiteral(" | ");

// A browser's export: a title, none (the host stands in), an e-mail address as the user name,
// formulas, FTP addresses with a port and without one, a note over two lines.
const QByteArray kBrowserCsv =
    "name,url,username,password,note\r\n"
    "Akun Sosial,https://social.example.com/login,budi,Sosial-Rahasia-1,Akun utama\r\n"
    ",https://nohost.example.com/path?q=1,ani@example.com,Tanpa-Nama-22,\r\n"
    "Formula,https://sheet.example.com/,=cmd|' /C calc'!A0,\"=HYPERLINK(\"\"x\"\")\",@SUM(1)\r\n"
    "Berkas,ftp://files.example.com:2121/pub,ftpuser,Berkas-Kunci-3,\r\n"
    "Tanpa Port,ftp://plain.example.com/,,Port-Bawaan-44,\"baris satu\r\nbaris dua\"\r\n";
const QStringList kBrowserRows = {
    "tbJejaringSosial: Akun Sosial | budi | - | Sosial-Rahasia-1 | https://social.example.com/login | - | - | Akun "
    "utama",
    "tbJejaringSosial: nohost.example.com | ani@example.com | ani@example.com | Tanpa-Nama-22 | "
    "https://nohost.example.com/path?q=1 | - | - | -",
    "tbJejaringSosial: Formula | =cmd|' /C calc'!A0 | - | =HYPERLINK(\"x\") | https://sheet.example.com/ | - | - | "
    "@SUM(1)",
    "tbFTP: Berkas | 2121 | files.example.com | ftpuser | - | Berkas-Kunci-3 | - | -",
    "tbFTP: Tanpa Port | 21 | plain.example.com | - | - | Port-Bawaan-44 | - | baris satu baris dua",
};
const QStringList kBrowserSecrets = {"Sosial-Rahasia-1", "Tanpa-Nama-22", "Berkas-Kunci-3", "Port-Bawaan-44"};

const QByteArray kFirefoxCsv =
    "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\",\"timeLastUsed\","
    "\"timePasswordChanged\"\n"
    "\"https://forum.example.com\",\"ani\",\"Forum-Kunci-55\",,\"https://forum.example.com\",\"{1}\","
    "\"1600000000000\",\"1600000000000\",\"1600000000000\"\n"
    "\"sftp://backup.example.com:2222\",\"eko@example.com\",\"Cadangan-Kunci-6\",\"backup\",,\"{2}\",\"1\",\"1\","
    "\"1\"\n";

const QByteArray kSafariCsv =
    "Title,URL,Username,Password,Notes,OTPAuth\n"
    "Blog (example.com),https://blog.example.com/,citra,Blog-Kunci-77,blog saya,\n"
    "Bank,https://bank.example.com/,citra@example.com,Bank-Kunci-88,,otpauth://totp/Bank?secret=JBSWY3DPEHPK3PXP\n";

const QByteArray kKeePassXCCsv =
    "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\","
    "\"Created\"\n"
    "\"Root/Sosial\",\"Teman\",\"dewi\",\"Teman-Kunci-99\",\"https://friends.example.com\",\"\",\"\",\"0\","
    "\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n"
    "\"Root\",\"Surat\",\"dewi@example.com\",\"Surat-Kunci-10\",\"https://mail.example.com\",\"kotak masuk\","
    "\"otpauth://totp/x?secret=KRSXG5CTMVRXEZLU\",\"0\",\"\",\"\"\n";

const QByteArray kBitwardenCsv =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
    "Kerja,1,login,Wiki,,\"pin: 1234\",0,\"https://wiki.example.com,https://w.example.com\",eko,Wiki-Kunci-11,"
    "JBSWY3DPEHPK3PXP\n"
    ",,note,Daftar belanja,telur,,0,,,,\n"
    ",0,login,Toko,langganan,,0,https://shop.example.com,eko@example.com,Toko-Kunci-12,\n";

// Bitwarden's item in a folder, with a custom field, a second address and a TOTP secret.
const QString kWikiRow =
    "tbJejaringSosial: Wiki | eko | - | Wiki-Kunci-11 | https://wiki.example.com | - | - | [Kerja]";

const QByteArray kBitwardenJson = R"({
  "encrypted": false,
  "folders": [{"id": "f-1", "name": "Kerja"}],
  "items": [
    {"id": "i-1", "folderId": "f-1", "type": 1, "name": "Wiki", "notes": null,
     "fields": [{"name": "pin", "value": "1234", "type": 1}],
     "login": {"uris": [{"uri": "https://wiki.example.com"}, {"uri": "https://w.example.com"}],
               "username": "eko", "password": "Wiki-Kunci-11", "totp": "JBSWY3DPEHPK3PXP"}},
    {"id": "i-2", "folderId": null, "type": 1, "name": "Mail", "notes": "=cmd|' /C calc'!A0",
     "login": {"uris": [], "username": "eko@example.com", "password": "Surat-Kunci-21", "totp": null}},
    {"id": "i-3", "folderId": "f-1", "type": 2, "name": "Daftar belanja", "notes": "telur", "secureNote": {"type": 0}}
  ]
})";

// ktn's own export of the e-mail category: every column in the table's order, both secrets, and
// a record whose answer was left empty.
const QByteArray kKtnCsv = "Nama_Server,Nama_Pengguna,Alamat_Email,Password,Pertanyaan_Rahasia,Jawaban_Pertanyaan,"
                           "URL,Pemilik_Akun,Tanggal,Keterangan\r\n"
                           "Surat Kantor,budi,budi@example.com,Surat-Kantor-12,Nama hewan?,Kucing-Oren-13,"
                           "https://mail.example.com,Budi,17 - 8 - 2024,akun kantor\r\n"
                           "Surat Rumah,ani,ani@example.com,Surat-Rumah-14,,,https://home.example.com,Ani,1 - 1 - 2025,"
                           "\r\n";

const QByteArray kVCards = "BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "FN:Ayu Lestari\r\n"
                           "N:Lestari;Ayu;;;\r\n"
                           "NICKNAME:Ayu\r\n"
                           "TEL;TYPE=CELL:+62 812-3456-7890\r\n"
                           "TEL;TYPE=HOME:+62 21 555 0101\r\n"
                           "TEL;TYPE=WORK:+62 21 555 0202\r\n"
                           "TEL;TYPE=FAX:+62 21 555 0303\r\n"
                           "EMAIL;TYPE=INTERNET:ayu@example.com\r\n"
                           "URL:https://ayu.example.com\r\n"
                           "ADR;TYPE=HOME:;;Jl. Merdeka No. 5;Bandung;Jawa Barat;40111;Indonesia\r\n"
                           "NOTE:Teman kuliah\\, angkatan 2003\r\n"
                           "BDAY:1985-03-07\r\n"
                           "END:VCARD\r\n"
                           "BEGIN:VCARD\r\n"
                           "VERSION:4.0\r\n"
                           "FN:Eko Santoso\r\n"
                           "EMAIL:eko@example.com\r\n"
                           "END:VCARD\r\n";
const QString kAyuRow = "tbBukuAlamat: Ayu Lestari | Ayu | +62 812-3456-7890 | +62 21 555 0101 | +62 21 555 0202 | "
                        "+62 21 555 0303 | ayu@example.com | https://ayu.example.com | 40111 | Jl. Merdeka No. 5, "
                        "Bandung, Jawa Barat, Indonesia | Teman kuliah, angkatan 2003";
const QString kEkoRow = "tbBukuAlamat: Eko Santoso | - | - | - | - | - | eko@example.com | - | - | - | -";
const QString kAyuBirthday = "tbUlangTahun: Ayu Lestari | 7 - 3 - 1985 | -";

QByteArray utf16LE(const QByteArray& utf8)
{
    QByteArray out("\xFF\xFE");
    for (QChar c : QString::fromUtf8(utf8)) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// A browser export of `rows` sites; every `ftpEvery`-th one (when given) an FTP address.
QByteArray manyLogins(int rows, int ftpEvery = 0)
{
    QByteArray csv = "name,url,username,password,note\n";
    for (int i = 1; i <= rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray scheme = ftpEvery && i % ftpEvery == 0 ? "ftp://" : "https://";
        csv += "site" + n + ".example.com," + scheme + "site" + n + ".example.com,user" + n + ",Kunci-" + n + ",\n";
    }
    return csv;
}

QString statusName(RowStatus status)
{
    switch (status) {
    case RowStatus::New: return QStringLiteral("new");
    case RowStatus::AlreadyThere: return QStringLiteral("already there");
    case RowStatus::Refused: return QStringLiteral("refused");
    }
    return {};
}

// The English and Indonesian texts of the ImportError that `work` throws; empty when none.
template <class Work> QStringList refusal(Work work)
{
    try {
        work();
    } catch (const transfer::ImportError& error) {
        return {error.message().in(1), error.message().in(0)};
    }
    return {};
}

// JSON written with ' for " (the test's cells read more easily so).
QByteArray json(const char* text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class TestImportPlan : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> files;
    testsupport::Account account;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = files->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            testsupport::reportFailure(QStringLiteral("cannot write %1").arg(path));
        return path;
    }

    // Read as `format`, planned against the stored records, and written: the whole road.
    static std::optional<transfer::ImportResult> import(const QString& path, const ImportFormat& format,
                                                        const ImportOptions& options = {},
                                                        const std::function<bool(int, int)>& progress = {})
    {
        transfer::ImportPlan plan(transfer::readImportFile(path, format), options);
        plan.markStored(core::UserConnection());
        return transfer::writeImport(core::UserConnection(), plan, progress);
    }

    // Every row of every category's table, secrets decrypted, as "table: value | value ...".
    QStringList stored()
    {
        QStringList lines;
        for (const core::CategoryDescriptor& d : core::kCategories)
            for (const QStringList& row :
                 env->rows(account.databasePath, QLatin1String(d.table), testsupport::Secrets::Clear))
                lines << QLatin1String(d.table) + QStringLiteral(": ") + row.join(kSeparator);
        return lines;
    }

    // Every record's two-factor secret, as "<its first column>=<its URI>", sorted.
    static QStringList twoFactors()
    {
        QStringList lines;
        db::Database& connection = core::UserConnection();
        for (const core::CategoryDescriptor& d : core::kCategories) {
            db::Recordset records(connection);
            records.open(db::Query::all(QLatin1String(d.table)));
            for (int row = 0; row < records.recordCount(); ++row) {
                const db::RecordId id = db::recordFacts(connection, QLatin1String(d.table), records.rowidAt(row))->id;
                if (const std::optional<QString> uri = db::twoFactorSecret(connection, id))
                    lines << records.rowAt(row).at(0) + "=" + *uri;
            }
        }
        lines.sort();
        return lines;
    }

    // What is wrong with the secrets as the file holds them: one stored otherwise than encrypted
    // (an empty one is stored empty, as the program stores it), or a clear text of `secrets`
    // anywhere in the account's files.
    QStringList secretsInClear(const QStringList& secrets)
    {
        QStringList problems;
        for (const core::CategoryDescriptor& d : core::kCategories) {
            const QString table = QLatin1String(d.table);
            const QList<QStringList> stored = env->rows(account.databasePath, table);
            const QList<QStringList> clear = env->rows(account.databasePath, table, testsupport::Secrets::Clear);
            for (std::size_t c = 0; c < d.columns.size(); ++c)
                for (qsizetype r = 0; r < stored.size() && d.columns[c].kind == core::ColumnKind::Secret; ++r) {
                    const QString& value = stored[r].value(qsizetype(c));
                    if (value.isEmpty() != clear.value(r).value(qsizetype(c)).isEmpty() ||
                        (!value.isEmpty() && !value.startsWith(QLatin1String("enc1:"))))
                        problems << QStringLiteral("%1.%2 of row %3 holds \"%4\"")
                                        .arg(table, QLatin1String(d.columns[c].column))
                                        .arg(r + 1)
                                        .arg(value);
                }
        }
        QDirIterator it(account.userFolder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("%1 cannot be read").arg(file.fileName());
                continue;
            }
            const QByteArray bytes = file.readAll();
            for (const QString& secret : secrets)
                if (bytes.contains(secret.toUtf8()))
                    problems << QStringLiteral("%1 holds %2").arg(QFileInfo(file).fileName(), secret);
        }
        return problems;
    }

    // Every record's fields and files, as "<its first column>: <name>=<value> | *<a secret's name>=
    // <value> | <file>@<when added>=<its bytes in base64>".
    static QStringList extras()
    {
        QStringList lines;
        db::Database& connection = core::UserConnection();
        for (const core::CategoryDescriptor& d : core::kCategories) {
            db::Recordset records(connection);
            records.open(db::Query::all(QLatin1String(d.table)));
            for (int row = 0; row < records.recordCount(); ++row) {
                const db::RecordId id = db::recordFacts(connection, QLatin1String(d.table), records.rowidAt(row))->id;
                const QString kept = testsupport::recordExtrasText(connection, id);
                if (!kept.isEmpty())
                    lines << records.rowAt(row).at(0) + ": " + kept;
            }
        }
        return lines;
    }

    QStringList history()
    {
        QStringList texts;
        for (const QStringList& row : env->rows(account.databasePath, QStringLiteral("tbRiwayat")))
            texts << row.value(6);
        return texts;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        files = std::make_unique<QTemporaryDir>();
        account = env->createAccount(QStringLiteral("pengimpor"), QStringLiteral("rahasia-1"));
        QVERIFY(env->logIn(QStringLiteral("pengimpor"), QStringLiteral("rahasia-1")));
    }
    void cleanup()
    {
        files.reset();
        env.reset();
    }

    // One file of each format, detected by its content and imported to the rows expected, its
    // secrets stored encrypted only, the file itself left as it was, one history entry per
    // category written to.
    void importsEachFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("birthdays");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("secrets"); // never on disk in clear
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("notImported");
        QTest::addColumn<QStringList>("history");

        const int social = int(DataCategory::JejaringSosial);
        QTest::newRow("browser CSV") << "passwords.csv" << kBrowserCsv << QByteArray("browser-csv") << social << true
                                     << kBrowserRows << kBrowserSecrets << 0 << 0
                                     << QStringList{"Impor 3 data ke Jejaring Sosial", "Impor 2 data ke FTP"};
        QTest::newRow("browser CSV in UTF-16")
            << "passwords-utf16.csv" << utf16LE(kBrowserCsv) << QByteArray("browser-csv") << social << true
            << kBrowserRows << kBrowserSecrets << 0 << 0
            << QStringList{"Impor 3 data ke Jejaring Sosial", "Impor 2 data ke FTP"};
        QTest::newRow("Firefox CSV into the forums")
            << "logins.csv" << kFirefoxCsv << QByteArray("firefox-csv") << int(DataCategory::ForumInternet) << true
            << QStringList{"tbForumInternet: forum.example.com | ani | - | Forum-Kunci-55 | - | - | "
                           "https://forum.example.com | - | -",
                           "tbFTP: backup.example.com | 2222 | backup.example.com | eko@example.com | eko@example.com "
                           "| Cadangan-Kunci-6 | - | -"}
            << QStringList{"Forum-Kunci-55", "Cadangan-Kunci-6"} << 0 << 0
            << QStringList{"Impor 1 data ke Forum Internet", "Impor 1 data ke FTP"};
        QTest::newRow("Safari CSV into the blogs")
            << "Passwords.csv" << kSafariCsv << QByteArray("safari-csv") << int(DataCategory::Blogging) << true
            << QStringList{"tbBlogging: Blog (example.com) | citra | - | Blog-Kunci-77 | https://blog.example.com/ | - "
                           "| blog saya",
                           "tbBlogging: Bank | citra@example.com | citra@example.com | Bank-Kunci-88 | "
                           "https://bank.example.com/ | - | -"}
            << QStringList{"Blog-Kunci-77", "Bank-Kunci-88", "JBSWY3DPEHPK3PXP"} << 0 << 0
            << QStringList{"Impor 2 data ke Blogging/Site"};
        QTest::newRow("KeePassXC CSV into the mail accounts")
            << "keepass.csv" << kKeePassXCCsv << QByteArray("keepassxc-csv") << int(DataCategory::ElectronicMail)
            << true
            << QStringList{"tbElectronicMail: Teman | dewi | - | Teman-Kunci-99 | - | - | https://friends.example.com "
                           "| - | - | [Root/Sosial]",
                           "tbElectronicMail: Surat | dewi@example.com | dewi@example.com | Surat-Kunci-10 | - | - | "
                           "https://mail.example.com | - | - | [Root] kotak masuk"}
            << QStringList{"Teman-Kunci-99", "Surat-Kunci-10", "KRSXG5CTMVRXEZLU"} << 0 << 0
            << QStringList{"Impor 2 data ke E-Mail"};
        QTest::newRow("KeePassXC CSV into the social networks")
            << "keepass.csv" << kKeePassXCCsv << QByteArray("keepassxc-csv") << social << true
            << QStringList{"tbJejaringSosial: Teman | dewi | - | Teman-Kunci-99 | https://friends.example.com | - | - "
                           "| [Root/Sosial]",
                           "tbJejaringSosial: Surat | dewi@example.com | dewi@example.com | Surat-Kunci-10 | "
                           "https://mail.example.com | - | - | [Root] kotak masuk"}
            << QStringList{"Teman-Kunci-99", "Surat-Kunci-10", "KRSXG5CTMVRXEZLU"} << 0 << 0
            << QStringList{"Impor 2 data ke Jejaring Sosial"};
        QTest::newRow("Bitwarden CSV")
            << "bitwarden_export.csv" << kBitwardenCsv << QByteArray("bitwarden-csv") << social << true
            << QStringList{kWikiRow, "tbJejaringSosial: Toko | eko@example.com | eko@example.com | Toko-Kunci-12 | "
                                     "https://shop.example.com | - | - | langganan"}
            << QStringList{"Wiki-Kunci-11", "Toko-Kunci-12", "JBSWY3DPEHPK3PXP"} << 1 << 1
            << QStringList{"Impor 2 data ke Jejaring Sosial"};
        QTest::newRow("Bitwarden JSON")
            << "bitwarden_export.json" << kBitwardenJson << QByteArray("bitwarden-json") << social << true
            << QStringList{kWikiRow,
                           "tbJejaringSosial: Mail | eko@example.com | eko@example.com | Surat-Kunci-21 | - | - | - | "
                           "=cmd|' /C calc'!A0"}
            << QStringList{"Wiki-Kunci-11", "Surat-Kunci-21", "JBSWY3DPEHPK3PXP"} << 1 << 1
            << QStringList{"Impor 2 data ke Jejaring Sosial"};
        QTest::newRow("ktn CSV of the mail accounts")
            << "E-Mail.csv" << kKtnCsv << QByteArray("ktn-csv") << social << true
            << QStringList{"tbElectronicMail: Surat Kantor | budi | budi@example.com | Surat-Kantor-12 | Nama hewan? | "
                           "Kucing-Oren-13 | https://mail.example.com | Budi | 17 - 8 - 2024 | akun kantor",
                           "tbElectronicMail: Surat Rumah | ani | ani@example.com | Surat-Rumah-14 |  |  | "
                           "https://home.example.com | Ani | 1 - 1 - 2025 | "}
            << QStringList{"Surat-Kantor-12", "Kucing-Oren-13", "Surat-Rumah-14"} << 0 << 0
            << QStringList{"Impor 2 data ke E-Mail"};
        QTest::newRow("vCard") << "contacts.vcf" << kVCards << QByteArray("vcard") << social << true
                               << QStringList{kAyuRow, kEkoRow, kAyuBirthday} << QStringList() << 0 << 0
                               << QStringList{"Impor 2 data ke Buku Alamat", "Impor 1 data ke Ulang Tahun"};
        QTest::newRow("vCard without birthdays")
            << "contacts.vcf" << kVCards << QByteArray("vcard") << social << false << QStringList{kAyuRow, kEkoRow}
            << QStringList() << 0 << 0 << QStringList{"Impor 2 data ke Buku Alamat"};
    }
    void importsEachFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(int, target);
        QFETCH(bool, birthdays);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, secrets);
        QFETCH(int, refused);
        QFETCH(int, notImported);
        QFETCH(QStringList, history);

        const QString path = write(name, bytes);
        QCOMPARE(QByteArray(transfer::detectImportFormat(path).key()), format);
        const auto result =
            import(path, transfer::importFormat(format), {.webTarget = DataCategory(target), .birthdays = birthdays});
        QVERIFY(result);
        QCOMPARE(stored(), rows);
        QCOMPARE(result->total(), rows.size());
        QCOMPARE(result->refused, refused);
        QCOMPARE(result->notImported, notImported);
        QCOMPARE(result->alreadyThere, 0);
        QCOMPARE(result->historyProblem, QString());
        QCOMPARE(secretsInClear(secrets), QStringList());
        QCOMPARE(this->history(), history);
        QFile source(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), bytes);
    }

    // Each format's two-factor secrets are kept with their records as otpauth URIs: a URI (its
    // parameters written out), a bare Base32 secret, KeePassXC's older form; one that cannot be
    // read (counter-based, another scheme, not Base32) leaves its record imported without it, and
    // the result counts it.
    void keepsTwoFactorSecrets_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("secrets"); // "<record's name>=<its URI>"
        QTest::addColumn<int>("unreadable");
        const QString uri =
            "otpauth://totp/Toko?secret=JBSWY3DPEHPK3PXP&issuer=Toko&algorithm=SHA256&digits=8&period=60";
        const QString bare = "otpauth://totp/?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30";
        const QByteArray given = "otpauth://totp/Toko?secret=JBSWY3DPEHPK3PXP&issuer=Toko&digits=8&period=60&"
                                 "algorithm=SHA256";
        // KeePassXC's header and a record with an address.
        const QByteArray keePassUri = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\","
                                      "\"Icon\",\"Last Modified\",\"Created\"\n"
                                      "\"Root\",\"Uri\",\"u1\",\"Kunci-1\",\"https://a.example.com\",\"\",\"" +
                                      given + "\",\"0\",\"\",\"\"\n";
        QTest::newRow("KeePassXC CSV")
            << QByteArray("keepassxc-csv")
            << keePassUri +
                   QByteArray("\"Root\",\"Base32\",\"u2\",\"Kunci-2\",\"https://b.example.com\",\"\",\"jbsw y3dp "
                              "ehpk 3pxp\",\"0\",\"\",\"\"\n"
                              "\"Root\",\"Lama\",\"u3\",\"Kunci-3\",\"https://c.example.com\",\"\",\"key="
                              "KRSXG5CTMVRXEZLU&step=45&size=7\",\"0\",\"\",\"\"\n"
                              "\"Root\",\"Rusak\",\"u4\",\"Kunci-4\",\"https://d.example.com\",\"\",\"otpauth://"
                              "hotp/x?secret=JBSWY3DPEHPK3PXP&counter=1\",\"0\",\"\",\"\"\n")
            << QStringList{"Base32=" + bare,
                           "Lama=otpauth://totp/?secret=KRSXG5CTMVRXEZLU&algorithm=SHA1&digits=7&period=45",
                           "Uri=" + uri}
            << 1;
        // Read, but too long to keep once its label is percent-encoded: imported without it.
        QTest::newRow("KeePassXC CSV, a label too long to keep")
            << QByteArray("keepassxc-csv")
            << keePassUri +
                   QByteArray("\"Root\",\"Euro\",\"u2\",\"Kunci-2\",\"https://b.example.com\",\"\",\"otpauth://totp/" +
                              QByteArray("\xE2\x82\xAC").repeated(1000) +
                              "?secret=JBSWY3DPEHPK3PXP\",\"0\",\"\",\"\"\n")
            << QStringList{"Uri=" + uri} << 1;
        QTest::newRow("Bitwarden CSV")
            << QByteArray("bitwarden-csv")
            << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                          "login_totp\n"
                          ",0,login,Uri,,,0,https://a.example.com,u1,Kunci-1,\"" +
                          given +
                          "\"\n"
                          ",0,login,Base32,,,0,https://b.example.com,u2,Kunci-2,JBSWY3DPEHPK3PXP\n"
                          ",0,login,Steam,,,0,https://c.example.com,u3,Kunci-3,steam://JBSWY3DPEHPK3PXP\n")
            << QStringList{"Base32=" + bare, "Uri=" + uri} << 1;
        QTest::newRow("Bitwarden JSON")
            << QByteArray("bitwarden-json")
            << QByteArray("{\"encrypted\": false, \"items\": [\n"
                          "{\"type\": 1, \"name\": \"Uri\", \"login\": {\"password\": \"Kunci-1\", \"totp\": \"" +
                          given +
                          "\"}},\n"
                          "{\"type\": 1, \"name\": \"Base32\", \"login\": {\"password\": \"Kunci-2\", \"totp\": "
                          "\"JBSWY3DPEHPK3PXP\"}},\n"
                          "{\"type\": 1, \"name\": \"Steam\", \"login\": {\"password\": \"Kunci-3\", \"totp\": "
                          "\"steam://JBSWY3DPEHPK3PXP\"}}]}")
            << QStringList{"Base32=" + bare, "Uri=" + uri} << 1;
        QTest::newRow("ktn CSV")
            << QByteArray("ktn-csv")
            << QByteArray("Nama_Server,Nama_Pengguna,Alamat_Email,Password,Pertanyaan_Rahasia,Jawaban_Pertanyaan,"
                          "URL,Pemilik_Akun,Tanggal,Keterangan,Rahasia_2FA\r\n"
                          "Uri,u1,u1@example.com,Kunci-1,,,https://a.example.com,,,,\"" +
                          given +
                          "\"\r\n"
                          "Base32,u2,u2@example.com,Kunci-2,,,https://b.example.com,,,,JBSWY3DPEHPK3PXP\r\n"
                          "Rusak,u3,u3@example.com,Kunci-3,,,https://c.example.com,,,,bukan-rahasia!\r\n"
                          "Tanpa,u4,u4@example.com,Kunci-4,,,https://d.example.com,,,,\r\n")
            << QStringList{"Base32=" + bare, "Uri=" + uri} << 1;
    }
    void keepsTwoFactorSecrets()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, secrets);
        QFETCH(int, unreadable);
        const auto result = import(write("secrets", bytes), transfer::importFormat(format));
        QVERIFY(result);
        QCOMPARE(result->refused, 0);
        QCOMPARE(result->notImported, 0);
        QCOMPARE(result->unreadableTwoFactors, unreadable);
        QCOMPARE(twoFactors(), secrets);
        QCOMPARE(secretsInClear({"JBSWY3DPEHPK3PXP", "KRSXG5CTMVRXEZLU"}), QStringList());
    }

    // Rows equal to a stored record (name, user name and address for an account; name, e-mail
    // and home address for a contact; name and date for a birthday), without regard to case or
    // blanks at the ends, and rows equal to one before them in the file, are left out.
    void leavesOutWhatIsAlreadyThere_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("statuses"); // of the second file's rows
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("alreadyThere");
        QTest::addColumn<QStringList>("history");

        QTest::newRow("passwords")
            << QByteArray("browser-csv")
            << QByteArray("name,url,username,password,note\n"
                          "Akun Sosial,https://social.example.com/login,budi,Sosial-Rahasia-1,\n"
                          "Toko,https://shop.example.com,ani,Toko-Kunci-2,\n")
            << QByteArray("name,url,username,password,note\n"
                          "AKUN SOSIAL,https://social.example.com/login, Budi ,Kunci-Baru-3,lain\n"
                          "Toko,https://shop.example.com/lain,ani,Toko-Kunci-2,\n"
                          "Baru,https://new.example.com,eko,Baru-Kunci-4,\n"
                          "Baru,https://new.example.com,eko,Baru-Kunci-5,\n")
            << QStringList{"already there", "new", "new", "already there"}
            << QStringList{"tbJejaringSosial: Akun Sosial | budi | - | Sosial-Rahasia-1 | "
                           "https://social.example.com/login | - | - | -",
                           "tbJejaringSosial: Toko | ani | - | Toko-Kunci-2 | https://shop.example.com | - | - | -",
                           "tbJejaringSosial: Toko | ani | - | Toko-Kunci-2 | https://shop.example.com/lain | - | - | "
                           "-",
                           "tbJejaringSosial: Baru | eko | - | Baru-Kunci-4 | https://new.example.com | - | - | -"}
            << 2 << QStringList{"Impor 2 data ke Jejaring Sosial", "Impor 2 data ke Jejaring Sosial"};
        // Latin-1 letters beyond ASCII, and Greek ones (kept otherwise than Latin-1 text), folded.
        QTest::newRow("passwords, letters beyond ASCII")
            << QByteArray("browser-csv")
            << QByteArray("name,url,username,password,note\n"
                          "Äkun Σοφία,https://sofia.example.com,Ünal,Kunci-Σ-1,\n")
            << QByteArray("name,url,username,password,note\n"
                          "ÄKUN ΣΟΦΊΑ,https://sofia.example.com, ünal ,Kunci-Baru-2,\n"
                          "Akun Sofia,https://sofia.example.com,Ünal,Kunci-3,\n")
            << QStringList{"already there", "new"}
            << QStringList{"tbJejaringSosial: Äkun Σοφία | Ünal | - | Kunci-Σ-1 | https://sofia.example.com | - | - | "
                           "-",
                           "tbJejaringSosial: Akun Sofia | Ünal | - | Kunci-3 | https://sofia.example.com | - | - | -"}
            << 1 << QStringList{"Impor 1 data ke Jejaring Sosial", "Impor 1 data ke Jejaring Sosial"};
        QTest::newRow("contacts and birthdays")
            << QByteArray("vcard") << kVCards
            << kVCards + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Nia\r\nBDAY:2000-02-29\r\nEND:VCARD\r\n"
            << QStringList{"already there", "already there", "already there", "new", "new"}
            << QStringList{kAyuRow, kEkoRow, "tbBukuAlamat: Nia | - | - | - | - | - | - | - | - | - | -", kAyuBirthday,
                           "tbUlangTahun: Nia | 29 - 2 - 2000 | -"}
            << 3
            << QStringList{"Impor 2 data ke Buku Alamat", "Impor 1 data ke Ulang Tahun", "Impor 1 data ke Buku Alamat",
                           "Impor 1 data ke Ulang Tahun"};
    }
    void leavesOutWhatIsAlreadyThere()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, rows);
        QFETCH(int, alreadyThere);
        QFETCH(QStringList, history);

        QVERIFY(import(write("first", first), transfer::importFormat(format)));
        transfer::ImportPlan plan(transfer::readImportFile(write("second", second), transfer::importFormat(format)),
                                  {});
        plan.markStored(core::UserConnection());
        QStringList seen;
        for (const transfer::PlannedRow& row : plan.rows()) {
            seen << statusName(row.status);
            QCOMPARE(row.included, row.status == RowStatus::New);
        }
        QCOMPARE(seen, statuses);
        const auto result = transfer::writeImport(core::UserConnection(), plan);
        QVERIFY(result);
        QCOMPARE(result->alreadyThere, alreadyThere);
        QCOMPARE(stored(), rows);
        QCOMPARE(this->history(), history);
    }

    // A record's fields and files come with it, held to the bounds a person's edit keeps: a
    // cell of ktn's CSV that cannot be kept refuses its row, with the reason.
    void keepsFieldsAndFiles_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QStringList>("said"); // the reasons of the rows refused, then the remarks
        QTest::addColumn<int>("notImported");

        const auto ktnRow = [](const char* name, const QByteArray& json) {
            QByteArray cell = json;
            return QByteArray(name) + ",u,-,Kunci-1,-,-,-,-,,\"" + cell.replace("\"", "\"\"") + "\"\r\n";
        };
        QByteArray many = "{\"isian\": [";
        for (int f = 1; f <= 101; ++f)
            many +=
                (f > 1 ? "," : "") + QByteArray(json("{'name': 'F")) + QByteArray::number(f) + json("', 'value': ''}");
        many += "]}";
        QTest::newRow("ktn CSV")
            << QByteArray("ktn-csv")
            << QByteArray("Nama_Jejaring,Nama_Pengguna,Alamat_Email,Password,URL,Pemilik_Akun,Tanggal,Keterangan,"
                          "Rahasia_2FA,Data_Tambahan\r\n") +
                   ktnRow("Baik", json("{'isian': [{'name': 'PIN', 'value': '0042'}, "
                                       "{'name': 'Kunci', 'value': 'k-9, \\\"x\\\"', 'secret': true}], "
                                       "'berkas': [{'name': 'a.txt', 'added': '2026-12-17T10:30:00.123Z', "
                                       "'bytes': 'aGFsbwBkdW5pYQ=='}, "
                                       "{'name': 'b.bin', 'added': '2026-12-17T10:30:01.000Z', 'bytes': ''}]}")) +
                   "Kosong,u,-,Kunci-1,-,-,-,-,,\r\n" + ktnRow("Tanpa Berkas", json("{'berkas': []}")) +
                   ktnRow("Rusak", json("{'isian': ")) + ktnRow("Daftar", "[]") +
                   ktnRow("Asing", json("{'isian': [], 'catatan': 'x'}")) +
                   ktnRow("Nama Panjang",
                          json("{'isian': [{'name': '") + QByteArray(65, 'n') + json("', 'value': ''}]}")) +
                   ktnRow("Nilai Panjang",
                          json("{'isian': [{'name': 'PIN', 'value': '") + QByteArray(4097, '9') + json("'}]}")) +
                   ktnRow("Kembar",
                          json("{'isian': [{'name': 'PIN', 'value': '1'}, {'name': ' pin', 'value': '2'}]}")) +
                   ktnRow("Rahasia", json("{'isian': [{'name': 'PIN', 'value': '1', 'secret': 'ya'}]}")) +
                   ktnRow("Banyak", many) + ktnRow("Base64", json("{'berkas': [{'name': 'a.txt', 'bytes': '***'}]}")) +
                   ktnRow("Tanpa Nama", json("{'berkas': [{'name': ' ', 'bytes': 'aGFsbw=='}]}")) +
                   ktnRow("Waktu", json("{'berkas': [{'name': 'a.txt', 'added': 'kemarin', 'bytes': 'aGFsbw=='}]}")) +
                   ktnRow("Angka", json("{'berkas': [{'name': 'a.txt', 'added': 1797503400123, 'bytes': 'aGFsbw=='}]}"))
            << QStringList{"Baik: PIN=0042 | *Kunci=k-9, \"x\" | a.txt@2026-12-17T10:30:00.123Z=aGFsbwBkdW5pYQ== | "
                           "b.bin@2026-12-17T10:30:01.000Z="}
            << 3
            << QStringList{"Line 5: The column Data_Tambahan is not a JSON object of the known form",
                           "Line 6: The column Data_Tambahan is not a JSON object of the known form",
                           "Line 7: The column Data_Tambahan holds \"catatan\", which is not known",
                           "Line 8: The column Data_Tambahan: the extra field name "
                           "\"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" is longer than 64 "
                           "characters",
                           "Line 9: The column Data_Tambahan: the value of the extra field \"PIN\" is longer than 4096 "
                           "characters",
                           "Line 10: The column Data_Tambahan: the extra field name \"PIN\" is used twice",
                           "Line 11: The column Data_Tambahan: its extra fields are not a list of names and values in "
                           "the known form",
                           "Line 12: The column Data_Tambahan: more than 100 extra fields",
                           "Line 13: The column Data_Tambahan: its files are not a list of names, times and contents "
                           "(base64) in the known form",
                           "Line 14: The column Data_Tambahan: file 1 has no name",
                           "Line 15: The column Data_Tambahan: its files are not a list of names, times and contents "
                           "(base64) in the known form",
                           "Line 16: The column Data_Tambahan: its files are not a list of names, times and contents "
                           "(base64) in the known form"}
            << 0;
        // Another program's fields of each type; names clipped, numbered when taken, a value past
        // the bound left out and counted, each change said beside its record.
        QTest::newRow("Bitwarden JSON")
            << QByteArray("bitwarden-json")
            << json("{'items': ["
                    "{'type': 1, 'name': 'Satu', 'login': {}, 'fields': ["
                    "{'name': 'PIN', 'value': '1234', 'type': 1}, {'name': 'Warna', 'value': 'biru', 'type': 0}, "
                    "{'name': 'Aktif', 'value': 'true', 'type': 2}, {'name': 'Setuju', 'value': null, 'type': 2}, "
                    "{'name': 'Masuk', 'value': null, 'type': 3, 'linkedId': 100}, "
                    "{'name': 'Kunci', 'value': null, 'type': 3, 'linkedId': 101}]},"
                    "{'type': 1, 'name': 'Dua', 'login': {}, 'fields': ["
                    "{'name': 'pin', 'value': '1'}, {'name': 'PIN ', 'value': '2'}, {'name': '', 'value': '3'}, "
                    "{'name': '") +
                   QByteArray(65, 'n') +
                   json("', 'value': '4'}]},"
                        "{'type': 1, 'name': 'Tiga', 'login': {}, 'fields': ["
                        "{'name': 'Panjang', 'value': '") +
                   QByteArray(4097, '9') +
                   json("'}, "
                        "{'name': 'Pendek', 'value': 'ok'}]}]}")
            << QStringList{"Satu: *PIN=1234 | Warna=biru | Aktif=true | Setuju=false | Masuk=[Nama_Pengguna] | "
                           "Kunci=[Password]",
                           "Dua: pin=1 | PIN (2)=2 | Isian=3 | "
                           "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn=4",
                           "Tiga: Pendek=ok"}
            << 3
            << QStringList{"Item 2: The field \"PIN\" is kept as \"PIN (2)\"",
                           "Item 3: The field \"Panjang\" is not imported: its value is longer than 4096 characters"}
            << 1;
        QTest::newRow("Bitwarden CSV")
            << QByteArray("bitwarden-csv")
            << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                          "login_totp\n"
                          ",0,login,Satu,,\"PIN: 1234\nWarna: biru: tua\nkosong\n\nAktif: true\",0,,u,p,\n")
            << QStringList{"Satu: PIN=1234 | Warna=biru: tua | kosong= | Aktif=true"} << 1 << QStringList() << 0;
    }
    void keepsFieldsAndFiles()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, extras);
        QFETCH(int, imported);
        QFETCH(QStringList, said);
        QFETCH(int, notImported);
        const auto result = import(write("extras", bytes), transfer::importFormat(format));
        QVERIFY(result);
        QCOMPARE(result->total(), imported);
        QStringList told;
        for (const transfer::ImportMessage& m : result->reasons + result->remarks)
            told << m.in(1);
        QCOMPARE(told, said);
        QCOMPARE(result->notImported, notImported);
        QCOMPARE(this->extras(), extras);
    }

    // Cells of ktn's CSV and Bitwarden's fields built from pieces of the right and of the wrong
    // shape, size and encoding: each row is refused, or written whole with just the fields and
    // files the plan took from it, and the write never fails half-way. Seeded: KTN_FUZZ_SEED
    // replays a run.
    void fuzzedFieldsAndFilesWriteWholeOrNothing()
    {
        testsupport::FuzzRandom random;
        const auto below = [&](qsizetype n) { return random.below(n); };
        const QByteArray fields[] = {json("{'name': 'PIN', 'value': '1'}"),
                                     json("{'name': 'pin', 'value': '2', 'secret': true}"),
                                     json("{'name': 'K', 'value': 'x', 'secret': 1}"),
                                     json("{'name': 7, 'value': 'x'}"),
                                     json("{'name': ' ', 'value': ''}"),
                                     json("{'name': 'Lain', 'value': 'b', 'lain': [1]}"),
                                     json("{'name': '\\u00e9\\ud800', 'value': '\\u0000'}"),
                                     "{\"name\": \"" + QByteArray(65, 'n') + "\", \"value\": \"\"}",
                                     "{\"name\": \"V\", \"value\": \"" + QByteArray(4097, 'v') + "\"}",
                                     "\"\xFF\xFE\"",
                                     "[]",
                                     "null"};
        const QByteArray files[] = {json("{'name': 'a', 'bytes': 'aGFsbw=='}"),
                                    json("{'name': 'b', 'added': '2026-12-17T10:30:00Z', 'bytes': ''}"),
                                    json("{'name': 'c', 'bytes': 'aGFsbw='}"),
                                    json("{'name': 'd', 'added': 'kemarin', 'bytes': ''}"),
                                    json("{'name': '', 'bytes': ''}"),
                                    json("{'bytes': 'AA=='}"),
                                    json("{'name': 'e', 'bytes': '\\u00ff\\u00ff=='}"),
                                    "\"x\""};
        const auto list = [&](const auto& pieces) {
            QByteArray out = "[";
            for (qsizetype i = 0, n = below(4); i < n; ++i)
                out += (i ? "," : "") + pieces[below(std::size(pieces))];
            return out + "]";
        };
        const auto cell = [&] {
            QByteArray c;
            switch (below(6)) {
            case 0: break;
            case 1: c = "[" + list(fields) + "]"; break;
            default:
                c = "{";
                if (below(2))
                    c += "\"isian\": " + list(fields);
                if (below(2))
                    c += QByteArray(c.size() > 1 ? "," : "") + "\"berkas\": " + list(files);
                if (below(8) == 0)
                    c += QByteArray(c.size() > 1 ? "," : "") + "\"lain\": 1";
                c += "}";
            }
            if (below(8) == 0)
                c.truncate(below(c.size() + 1));
            if (below(8) == 0)
                c.insert(below(c.size() + 1), below(2) ? "\xC3" : "\xFF");
            return c.replace("\"", "\"\"");
        };
        const auto sideCount = [](const transfer::ImportPlan& plan, int row, const QString& table) {
            const QString side = plan.sides(row).value(db::sideTableIndex(table));
            return side.isEmpty() ? 0 : int(QJsonDocument::fromJson(side.toUtf8()).array().size());
        };
        db::Database& connection = core::UserConnection();
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes;
            QByteArray format;
            if (below(2)) {
                format = "ktn-csv";
                bytes = "Nama_Jejaring,Nama_Pengguna,Alamat_Email,Password,URL,Pemilik_Akun,Tanggal,Keterangan,"
                        "Rahasia_2FA,Data_Tambahan\r\n";
                for (qsizetype r = 0, n = 1 + below(5); r < n; ++r)
                    bytes += "R" + QByteArray::number(r) + ",u,-,p,-,-,-,-,,\"" + cell() + "\"\r\n";
            } else {
                format = "bitwarden-json";
                bytes = "{\"items\": [";
                for (qsizetype r = 0, n = 1 + below(5); r < n; ++r)
                    bytes += (r ? "," : "") + QByteArray("{\"type\": 1, \"login\": {}, \"name\": \"R") +
                             QByteArray::number(r) + "\", \"fields\": " + list(fields) + "}";
                bytes += "]}";
            }
            std::optional<transfer::ImportPlan> plan;
            try {
                plan.emplace(transfer::readImportFile(write("fuzz", bytes), transfer::importFormat(format)),
                             ImportOptions{});
            } catch (const transfer::ImportError&) {
                continue; // a file refused whole writes nothing
            }
            plan->markStored(connection);
            const auto result = transfer::writeImport(connection, *plan);
            QVERIFY2(result, qPrintable(QString::number(round)));
            int rowsOfFields = 0, rowsOfFiles = 0;
            for (int i = 0; i < plan->rowCount(); ++i) {
                if (!plan->row(i).included)
                    continue;
                rowsOfFields += sideCount(*plan, i, db::customFieldTable());
                rowsOfFiles += sideCount(*plan, i, db::attachmentTable());
            }
            const auto countOf = [&connection](const char* table) {
                db::Statement count = connection.prepare(QStringLiteral("SELECT count(*) FROM ") + table);
                return count.step() ? int(count.int64(0)) : -1;
            };
            QCOMPARE(countOf("tbJejaringSosial"), result->total());
            QCOMPARE(countOf("tbIsianTambahan"), rowsOfFields);
            QCOMPARE(countOf("tbLampiran"), rowsOfFiles);
            for (const char* table : {"tbJejaringSosial", "tbIsianTambahan", "tbLampiran"})
                connection.exec(QStringLiteral("DELETE FROM ") + table);
        }
    }

    // Rows that cannot be stored are refused with their reasons and lines; the others are written.
    void refusesRowsItCannotStore_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("reasons"); // English, then Indonesian

        const QByteArray c254(254, 'd'), c255(255, 'c');
        QTest::newRow("passwords")
            << QByteArray("browser-csv")
            << "name,url,username,password,note\n"
               "Baik,https://ok.example.com,budi,Baik-Kunci-14,\n"
               "Panjang,https://long.example.com,budi,Panjang-Kunci-15," +
                   c255 +
                   "\n"
                   ",,,,\n"
                   "Kurang,https://short.example.com\n"
                   "Sandi,https://pw.example.com,budi," +
                   c255 +
                   ",\n"
                   "Tepat,https://exact.example.com,budi,Tepat-Kunci-16," +
                   c254 +
                   "\n"
                   "Aman,sftp://secure.example.com,budi,Aman-Kunci-17,\n"
            << QStringList{"tbJejaringSosial: Baik | budi | - | Baik-Kunci-14 | https://ok.example.com | - | - | -",
                           "tbJejaringSosial: Tepat | budi | - | Tepat-Kunci-16 | https://exact.example.com | - | "
                           "- | " +
                               QString::fromLatin1(c254),
                           "tbFTP: Aman | 22 | secure.example.com | budi | - | Aman-Kunci-17 | - | -"}
            << QStringList{"Line 3: Description is longer than 254 characters",
                           "Line 4: No name, user name or password",
                           "Line 5: 2 fields where the header has 5",
                           "Line 6: Password is longer than 254 characters",
                           "Baris 3: Keterangan lebih dari 254 karakter",
                           "Baris 4: Tanpa nama, nama pengguna maupun password",
                           "Baris 5: 2 kolom, padahal judulnya 5 kolom",
                           "Baris 6: Password lebih dari 254 karakter"};
        QTest::newRow("two exports joined")
            << QByteArray("browser-csv")
            << QByteArray("name,url,username,password,note\r\n"
                          "Satu,https://one.example.com,budi,Satu-Kunci-1,\r\n"
                          "\xEF\xBB\xBFname,url,username,password,note\r\n"
                          "Dua,https://two.example.com,budi,Dua-Kunci-2,\r\n")
            << QStringList{"tbJejaringSosial: Satu | budi | - | Satu-Kunci-1 | https://one.example.com | - | - | -",
                           "tbJejaringSosial: Dua | budi | - | Dua-Kunci-2 | https://two.example.com | - | - | -"}
            << QStringList{"Line 3: The header line again; skipped",
                           "Baris 3: Baris judul kolom muncul lagi; dilewati"};
        QTest::newRow("Bitwarden items")
            << QByteArray("bitwarden-json") << QByteArray(R"({"items": [
                 {"type": 1, "name": "Baik", "login": {"username": "budi", "password": "Baik-Kunci-1"}},
                 {"type": 1, "name": "Angka", "login": {"username": "budi", "password": 1234}},
                 {"type": 1, "name": "Nul", "login": {"username": "budi", "password": "a\u0000b"}},
                 {"type": 1, "name": "Tanpa", "login": {"username": "budi", "password": null}}]})")
            << QStringList{"tbJejaringSosial: Baik | budi | - | Baik-Kunci-1 | - | - | - | -",
                           "tbJejaringSosial: Tanpa | budi | - | - | - | - | - | -"}
            << QStringList{"Item 2: The password is not text but a number",
                           "Item 3: The password holds a NUL character (\\u0000), which cannot be kept as text",
                           "Item 2: Password bukan teks, melainkan angka",
                           "Item 3: Password memuat karakter NUL (\\u0000), yang tidak dapat disimpan sebagai teks"};
        // Each birthday that cannot be stored is a refused row of its own; its contact is imported.
        QTest::newRow("birthdays")
            << QByteArray("vcard")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nBDAY:19850229\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Beni\r\nBDAY:2023-02-29\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Caca\r\nBDAY:99999999\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dodi\r\nBDAY:2000-13-01\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eka\r\nBDAY:1985\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Fani\r\nBDAY:april\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Gita\r\nBDAY:--0415\r\nEND:VCARD\r\n")
            << QStringList{"tbBukuAlamat: Ana | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Beni | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Caca | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Dodi | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Eka | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Fani | - | - | - | - | - | - | - | - | - | -",
                           "tbBukuAlamat: Gita | - | - | - | - | - | - | - | - | - | -"}
            << QStringList{
                   "Line 1: The birthday \"19850229\" on line 4 is not a date that can be read; no birthday record is "
                   "made.",
                   "Line 6: The birthday \"2023-02-29\" on line 9 is not a date that can be read; no birthday record "
                   "is "
                   "made.",
                   "Line 11: The birthday \"99999999\" on line 14 is not a date that can be read; no birthday record "
                   "is "
                   "made.",
                   "Line 16: The birthday \"2000-13-01\" on line 19 is not a date that can be read; no birthday record "
                   "is "
                   "made.",
                   "Line 21: The birthday \"1985\" on line 24 is not a date that can be read; no birthday record is "
                   "made.",
                   "Line 26: The birthday \"april\" on line 29 is not a date that can be read; no birthday record is "
                   "made.",
                   "Line 31: The birthday \"--0415\" on line 34 has no year, which a birthday record needs; no "
                   "birthday "
                   "record is made.",
                   "Baris 1: Tanggal lahir \"19850229\" pada baris 4 bukan tanggal yang dapat dibaca; data ulang tahun "
                   "tidak dibuat.",
                   "Baris 6: Tanggal lahir \"2023-02-29\" pada baris 9 bukan tanggal yang dapat dibaca; data ulang "
                   "tahun "
                   "tidak dibuat.",
                   "Baris 11: Tanggal lahir \"99999999\" pada baris 14 bukan tanggal yang dapat dibaca; data ulang "
                   "tahun "
                   "tidak dibuat.",
                   "Baris 16: Tanggal lahir \"2000-13-01\" pada baris 19 bukan tanggal yang dapat dibaca; data ulang "
                   "tahun "
                   "tidak dibuat.",
                   "Baris 21: Tanggal lahir \"1985\" pada baris 24 bukan tanggal yang dapat dibaca; data ulang tahun "
                   "tidak dibuat.",
                   "Baris 26: Tanggal lahir \"april\" pada baris 29 bukan tanggal yang dapat dibaca; data ulang tahun "
                   "tidak dibuat.",
                   "Baris 31: Tanggal lahir \"--0415\" pada baris 34 tidak berisi tahun, padahal data ulang tahun "
                   "memerlukannya; data ulang tahun tidak dibuat."};
        QTest::newRow("contacts") << QByteArray("vcard")
                                  << "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:tanpa.nama@example.com\r\nEND:VCARD\r\n"
                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Panjang\r\nBDAY:1990-01-02\r\nNOTE:" +
                                         c255 +
                                         "\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Baik\r\nEND:VCARD\r\n"
                                  << QStringList{"tbBukuAlamat: Baik | - | - | - | - | - | - | - | - | - | -"}
                                  << QStringList{"Line 1: The card at line 1 has no name (FN or N).",
                                                 "Line 5: Description is longer than 254 characters",
                                                 "Baris 1: Kartu pada baris 1 tidak memiliki nama (FN atau N).",
                                                 "Baris 5: Keterangan lebih dari 254 karakter"};
    }
    void refusesRowsItCannotStore()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, reasons);
        const auto result = import(write("file", bytes), transfer::importFormat(format));
        QVERIFY(result);
        QCOMPARE(stored(), rows);
        QStringList said;
        for (int language : {1, 0})
            for (const transfer::ImportMessage& reason : result->reasons)
                said << reason.in(language);
        QCOMPARE(said, reasons);
        QCOMPARE(result->refused, reasons.size() / 2);
    }

    // A card's properties without a place in the address book are counted as not imported, its
    // organisation goes into the description, and a value read with a guessed character set is
    // imported with a remark that says so.
    void contactsSayWhatTheyLeaveOut()
    {
        const QByteArray cards = "BEGIN:VCARD\r\n"
                                 "VERSION:2.1\r\n"
                                 "FN:Rudi\r\n"
                                 "ORG:Toko Maju;Gudang\r\n"
                                 "TITLE:Kepala Gudang\r\n"
                                 "PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQ\r\n"
                                 "UID:1234\r\n"
                                 "NOTE;CHARSET=X-KUNO;ENCODING=QUOTED-PRINTABLE:rekan=20lama\r\n"
                                 "END:VCARD\r\n";
        const auto result = import(write("contacts.vcf", cards), transfer::importFormat("vcard"));
        QVERIFY(result);
        QCOMPARE(stored(), QStringList{"tbBukuAlamat: Rudi | - | - | - | - | - | - | - | - | - | [Toko Maju, Gudang] "
                                       "rekan lama"});
        QCOMPARE(result->notImported, 2);
        QCOMPARE(result->refused, 0);
        QCOMPARE(result->remarked, 1);
        QCOMPARE(result->remarks.size(), 1);
        QCOMPARE(result->remarks[0].in(1),
                 QStringLiteral("Line 1: The character set \"X-KUNO\" on line 8 is unknown; it was read as UTF-8."));
    }

    // A file that cannot be imported gets its message, and nothing is written.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");      // how the name is made: a file, "pipe", "link to pipe", ...
        QTest::addColumn<QByteArray>("readAs"); // the format the person chose; none: the one detected
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("indonesian"); // when the import plan words it

        const QString file = QStringLiteral("file");
        const QString notText = "Line 3 holds a NUL byte: this is not a text file, or it is UTF-16 text without a "
                                "byte-order mark (BOM).";
        const QByteArray header = "name,url,username,password,note\n";
        const QByteArray good = "Baik,https://ok.example.com,budi,Baik-Kunci-14,\n";
        QTest::newRow("NUL bytes") << "passwords.csv" << header + good + QByteArray("Nul,x,\0,y,\n", 11) << file
                                   << QByteArray() << notText << QString();
        QTest::newRow("invalid UTF-8")
            << "passwords.csv" << header + good + "Caf\xE9,https://cafe.example.com,u,Kafe-Kunci-1,\n"
            << file << QByteArray()
            << "Line 3 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again." << QString();
        QTest::newRow("unknown header")
            << "export.csv" << QByteArray("site;login;pass\nx;y;z\n") << file << QByteArray()
            << "The format of this file is not known. Its first line:\nsite;login;pass\n\nFormats taken: Browser CSV "
               "(Chrome, Edge, Brave, Opera, Vivaldi); Firefox CSV; Safari CSV; KeePassXC CSV; Bitwarden CSV; "
               "Bitwarden JSON (not encrypted); ktn CSV (one file per category); vCard (.vcf) 2.1, 3.0, 4.0."
            << "Format berkas ini tidak dikenali. Baris pertamanya:\nsite;login;pass\n\nFormat yang diterima: CSV "
               "peramban "
               "(Chrome, Edge, Brave, Opera, Vivaldi); CSV Firefox; CSV Safari; CSV KeePassXC; CSV Bitwarden; JSON "
               "Bitwarden (tidak dienkripsi); CSV ktn (satu berkas per kategori); vCard (.vcf) 2.1, 3.0, 4.0.";
        QTest::newRow("empty file") << "passwords.csv" << QByteArray() << file << QByteArray() << "The file is empty."
                                    << "Berkas ini kosong.";
        QTest::newRow("only blank lines")
            << "passwords.csv" << QByteArray("\xEF\xBB\xBF\r\n\r\n") << file << QByteArray() << "The file is empty."
            << "Berkas ini kosong.";
        QTest::newRow("another format chosen")
            << "passwords.csv" << header + good << file << QByteArray("firefox-csv")
            << "This file is in the Browser CSV (Chrome, Edge, Brave, Opera, Vivaldi) format, not Firefox CSV. Choose "
               "its format from the list."
            << "Berkas ini berformat CSV peramban (Chrome, Edge, Brave, Opera, Vivaldi), bukan CSV Firefox. Pilih "
               "formatnya dari daftar.";
        QTest::newRow("a password file chosen as cards")
            << "passwords.csv" << header + good << file << QByteArray("vcard") << "The file holds no records."
            << "Berkas ini tidak memuat data.";
        QTest::newRow("another program's JSON")
            << "settings.json" << QByteArray("{\"theme\": \"dark\"}") << file << QByteArray()
            << "The file is not a Bitwarden JSON export (it has no \"items\" list)." << QString();
        QTest::newRow("a pipe") << "pipe.csv" << QByteArray() << "pipe" << QByteArray()
                                << "pipe.csv is not an ordinary file (but a pipe, a socket or a device), so it was not "
                                   "read."
                                << QString();
        QTest::newRow("a link to a pipe")
            << "link.csv" << QByteArray() << "link to pipe" << QByteArray()
            << "link.csv is not an ordinary file (but a pipe, a socket or a device), so it was not read." << QString();
        QTest::newRow("a link to nothing") << "link.csv" << QByteArray() << "dangling link" << QByteArray()
                                           << "The file link.csv was not found." << QString();
        // 100 MB that take no room (all but their start NUL bytes): the reader must not take
        // them in whole to find out.
        QTest::newRow("100 MB of cards") << "contacts.vcf"
                                         << "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:" + QByteArray(80 * 1024, 'n') + "\r\n"
                                         << "sparse" << QByteArray()
                                         << "The file contacts.vcf is too large to import (over 64 MB)." << QString();
        QTest::newRow("100 MB of passwords, the rest not text")
            << "passwords.csv" << header + good << "sparse" << QByteArray() << notText << QString();
    }
    void refusesBadFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(QByteArray, readAs);
        QFETCH(QString, english);
        QFETCH(QString, indonesian);

        const QString path = files->filePath(name);
        const QByteArray pipe = QFile::encodeName(files->filePath(QStringLiteral("fifo")));
        if (kind == QLatin1String("file") || kind == QLatin1String("sparse"))
            write(name, bytes);
        if (kind == QLatin1String("sparse"))
            QCOMPARE(::truncate(QFile::encodeName(path).constData(), 100 * 1024 * 1024), 0);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("link to pipe")) {
            QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
            QVERIFY(QFile::link(QString::fromLocal8Bit(pipe), path));
        }
        if (kind == QLatin1String("dangling link"))
            QVERIFY(QFile::link(files->filePath(QStringLiteral("gone.csv")), path));

        const bool measured = testsupport::resetPeakMemory();
        const qint64 before = testsupport::peakKiB();
        // Nobody writes into a pipe: a reader that opened one would wait until the suite's time
        // limit ends the test.
        const QStringList refused = refusal([&] {
            const ImportFormat& detected = transfer::detectImportFormat(path);
            import(path, readAs.isEmpty() ? detected : transfer::importFormat(readAs));
        });
        if (measured)
            QVERIFY2(testsupport::peakKiB() - before < 32 * 1024,
                     qPrintable(QString::number(testsupport::peakKiB() - before)));
        QCOMPARE(refused.value(0), english);
        if (!indonesian.isEmpty())
            QCOMPARE(refused.value(1), indonesian);
        QCOMPARE(stored(), QStringList());
        QCOMPARE(history(), QStringList());
    }

    // A link to an ordinary file is what it leads to, read once like the file itself.
    void readsThroughALink()
    {
        const QString target = write(QStringLiteral("passwords.csv"), kBrowserCsv);
        const QString link = files->filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(transfer::detectImportFormat(link).key(), "browser-csv");
        QVERIFY(import(link, transfer::importFormat("browser-csv")));
        QCOMPARE(stored(), kBrowserRows);
    }

    // A file of 100 MB is read as a stream: what the import holds does not grow with the file.
    void readsAHugeFileInBoundedMemory()
    {
        const QString path = files->filePath(QStringLiteral("huge.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("name,url,username,password,note\n"
                    "Awal,https://first.example.com,budi,Awal-Kunci-1,\n");
            // Blank lines, which a reader passes over.
            const QByteArray blank(1024 * 1024, '\n');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(f.write(blank), blank.size());
            f.write("Akhir,https://last.example.com,budi,Akhir-Kunci-2,\n");
        }
        if (!testsupport::resetPeakMemory())
            QSKIP("the peak memory of this process cannot be reset here");
        const qint64 before = testsupport::peakKiB();
        QCOMPARE(transfer::detectImportFormat(path).key(), "browser-csv");
        const auto result = import(path, transfer::importFormat("browser-csv"));
        QVERIFY2(testsupport::peakKiB() - before < 32 * 1024,
                 qPrintable(QString::number(testsupport::peakKiB() - before)));
        QVERIFY(result);
        QCOMPARE(
            stored(),
            (QStringList{"tbJejaringSosial: Awal | budi | - | Awal-Kunci-1 | https://first.example.com | - | - | -",
                         "tbJejaringSosial: Akhir | budi | - | Akhir-Kunci-2 | https://last.example.com | - | - | "
                         "-"}));
    }

    // A million rows of a browser's export (over 60 MB) are read and planned against the stored
    // records in bounded memory: a plan holds each value once.
    void aMillionRowsArePlannedInBoundedMemory()
    {
        const QString path = files->filePath(QStringLiteral("million.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray chunk = "name,url,username,password,note\r\n";
            for (int i = 0; i < 1'000'000; ++i) {
                const QByteArray n = QByteArray::number(i);
                chunk += "site" + n + ".example.com,https://site" + n + ".example.com/login,user" + n + ",Kunci-" + n +
                         "!x,\"Akun " + n + ", dibuat di rumah\"\r\n";
                if (chunk.size() > 1 << 20) {
                    QCOMPARE(f.write(chunk), chunk.size());
                    chunk.clear();
                }
            }
            QCOMPARE(f.write(chunk), chunk.size());
        }
        if (!testsupport::resetPeakMemory())
            QSKIP("the peak memory of this process cannot be reset here");
        transfer::ImportPlan plan(transfer::readImportFile(path, transfer::importFormat("browser-csv")), {});
        plan.markStored(core::UserConnection());
        const qint64 peak = testsupport::peakKiB();
        QVERIFY2(peak < 500 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024)));
        QCOMPARE(plan.includedCount(), 1'000'000);
        QCOMPARE(plan.values(999'999),
                 (QStringList{"site999999.example.com", "user999999", "-", "Kunci-999999!x",
                              "https://site999999.example.com/login", "-", "-", "Akun 999999, dibuat di rumah"}));
    }

    // A cancel while the rows are written, at the first report or when every row is written
    // but not yet committed, leaves nothing behind; so does one while the file is read.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("atTheEnd");
        QTest::newRow("at the first report") << false;
        QTest::newRow("when every row is written") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, atTheEnd);
        const QString path = write("many.csv", manyLogins(1300, 10));
        QList<QPair<int, int>> reports;
        const auto result = import(path, transfer::importFormat("browser-csv"), {}, [&](int written, int total) {
            reports.append({written, total});
            return atTheEnd ? written < total : false;
        });
        QVERIFY(!result);
        QVERIFY(!reports.isEmpty());
        QVERIFY(reports.first().first > 0); // rows were written before the cancel took them back
        if (atTheEnd)
            QCOMPARE(reports.last(), (QPair<int, int>(1300, 1300)));
        QCOMPARE(stored(), QStringList());
        QCOMPARE(history(), QStringList());

        QVERIFY_THROWS_EXCEPTION(transfer::ImportCancelled,
                                 transfer::readImportFile(path, transfer::importFormat("browser-csv"),
                                                          [](qint64, qint64) { return false; }));
    }

    // A write refused half-way, in the first category written or in another, leaves nothing
    // behind and tells why.
    void failedWriteWritesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("in the target category")
            << "BEFORE INSERT ON tbJejaringSosial WHEN NEW.Nama_Jejaring = 'site701.example.com' BEGIN SELECT "
               "RAISE(ABORT, 'disk penuh'); END";
        QTest::newRow("in the FTP category, late")
            << "BEFORE INSERT ON tbFTP WHEN NEW.Nama_Host = 'site1200.example.com' BEGIN SELECT RAISE(ABORT, 'disk "
               "penuh'); END";
    }
    void failedWriteWritesNothing()
    {
        QFETCH(QString, trigger);
        const QString path = write("many.csv", manyLogins(1300, 10));
        testsupport::TemporaryTrigger refuse(trigger);
        refuse.on(core::UserConnection());
        QString error;
        try {
            import(path, transfer::importFormat("browser-csv"));
        } catch (const db::Error& e) {
            error = e.description();
        }
        QVERIFY2(error.contains(QLatin1String("disk penuh")), qPrintable(error));
        QCOMPARE(stored(), QStringList());
        QCOMPARE(history(), QStringList());
    }

    // Once the rows are committed, a history that cannot be written is told as such: the rows
    // stay, and nothing invites importing them again.
    void historyFailureAfterTheWriteIsTold()
    {
        const QString path = write("passwords.csv", kBrowserCsv);
        core::ActivityHistory::instance().ensureBound();
        testsupport::TemporaryTrigger refuse(
            "BEFORE INSERT ON tbRiwayat BEGIN SELECT RAISE(ABORT, 'riwayat ditolak'); END");
        refuse.on(core::ActivityHistory::instance().connection());
        const auto result = import(path, transfer::importFormat("browser-csv"));
        QVERIFY(result);
        QCOMPARE(result->total(), 5);
        QVERIFY2(result->historyProblem.contains(QLatin1String("riwayat ditolak")), qPrintable(result->historyProblem));
        QCOMPARE(stored(), kBrowserRows);
        QCOMPARE(history(), QStringList());
    }

    // One entry per category written to, in the logging language whatever the interface shows,
    // and none while the history is off.
    void historyEntries_data()
    {
        QTest::addColumn<int>("logging");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("Indonesian") << 0 << true
                                    << QStringList{"Impor 3 data ke Jejaring Sosial", "Impor 2 data ke FTP"};
        QTest::newRow("English") << 1 << true
                                 << QStringList{"Imported 3 records into Social Network",
                                                "Imported 2 records into FTP"};
        QTest::newRow("history off") << 1 << false << QStringList();
    }
    void historyEntries()
    {
        QFETCH(int, logging);
        QFETCH(bool, recording);
        QFETCH(QStringList, history);
        QVERIFY(core::SaveLoggingLanguage(logging));
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1 - logging));
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cekRiwayatAktivitas, recording ? 1 : 0));
        QVERIFY(import(write("passwords.csv", kBrowserCsv), transfer::importFormat("browser-csv")));
        QCOMPARE(this->history(), history);
    }

    // Moving rows: a row moved by hand keeps its place when the target changes, an FTP address
    // stays with FTP, and a row with nothing to store stays refused wherever it is moved.
    void movedRowsKeepWhatTheyAre()
    {
        const QByteArray csv = "name,url,username,password\n"
                               "Satu,https://one.example.com,ani,Satu-Kunci-1\n"
                               "Dua,https://two.example.com,ani,Dua-Kunci-2\n"
                               "Berkas,ftp://files.example.com,ani,Berkas-Kunci-3\n"
                               ",,,\n";
        transfer::ImportPlan plan(
            transfer::readImportFile(write("moves.csv", csv), transfer::importFormat("browser-csv")), {});
        plan.markStored(core::UserConnection());
        plan.setCategory(1, DataCategory::Blogging);
        plan.setCategory(3, DataCategory::ForumInternet);
        plan.setIncluded(0, false);
        plan.setWebTarget(DataCategory::ElectronicMail);

        QStringList seen;
        for (const transfer::PlannedRow& row : plan.rows())
            seen << QStringLiteral("%1 %2 %3")
                        .arg(QLatin1String(core::descriptor(row.category).table))
                        .arg(row.status == RowStatus::Refused ? "refused" : "new")
                        .arg(row.included ? "in" : "out");
        QCOMPARE(seen, (QStringList{"tbElectronicMail new out", "tbBlogging new in", "tbFTP new in",
                                    "tbForumInternet refused out"}));
        QCOMPARE(plan.values(0).first(), QStringLiteral("Satu"));
        QCOMPARE(plan.values(0).size(), qsizetype(core::descriptor(DataCategory::ElectronicMail).columns.size()));
    }

    // A login is checked against the records of every web category once the plan is made: moved
    // (by hand or with the target) onto a category that holds it already, it is already there.
    void aMovedLoginIsCheckedWhereItGoes_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::newRow("moved by hand") << true;
        QTest::newRow("moved with the target") << false;
    }
    void aMovedLoginIsCheckedWhereItGoes()
    {
        QFETCH(bool, byHand);
        const QByteArray csv = "name,url,username,password\nSatu,https://one.example.com,ani,Satu-Kunci-1\n";
        QVERIFY(import(write("blog.csv", csv), transfer::importFormat("browser-csv"),
                       {.webTarget = DataCategory::Blogging}));
        transfer::ImportPlan plan(
            transfer::readImportFile(write("again.csv", csv), transfer::importFormat("browser-csv")), {});
        plan.markStored(core::UserConnection());
        QCOMPARE(plan.row(0).status, RowStatus::New);
        if (byHand)
            plan.setCategory(0, DataCategory::Blogging);
        else
            plan.setWebTarget(DataCategory::Blogging);
        QCOMPARE(plan.row(0).category, DataCategory::Blogging);
        QCOMPARE(plan.row(0).status, RowStatus::AlreadyThere);
        QCOMPARE(plan.row(0).included, false);
    }

    // The write needs the record key: after the key is wiped (a log-out, a lock) it refuses
    // rather than storing the passwords empty.
    void refusesToWriteWithoutTheKey()
    {
        transfer::ImportPlan plan(
            transfer::readImportFile(write("passwords.csv", kBrowserCsv), transfer::importFormat("browser-csv")), {});
        plan.markStored(core::UserConnection());
        const db::Database connection = core::UserConnection();
        core::Session::instance().logOut();
        QVERIFY_THROWS_EXCEPTION(db::Error, transfer::writeImport(connection, plan));
        QVERIFY(env->logIn(QStringLiteral("pengimpor"), QStringLiteral("rahasia-1")));
        QCOMPARE(stored(), QStringList());
    }
};

QTEST_MAIN(TestImportPlan)
#include "tst_importplan.moc"
