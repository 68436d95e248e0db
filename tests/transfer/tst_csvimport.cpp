// The import readers without their window: text decoding, the file a person picked, the CSV
// formats and Bitwarden's JSON, on sample files made for the purpose, broken ones and fuzzed ones.

#include "support/FuzzRandom.h"
#include "support/PeakMemory.h"
#include "transfer/BitwardenJson.h"
#include "transfer/CsvImport.h"
#include "transfer/ImportText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace transfer;

namespace {
// A login as one line, so that a table of expected rows reads as the file does.
QString shown(const WebLogin& l)
{
    return QStringList{l.title,
                       l.url,
                       l.username,
                       l.password,
                       l.notes,
                       l.group,
                       QString::number(l.notImported),
                       QString::number(l.line),
                       l.problem ? l.problem->in(1) : QString()}
        .join(u'|');
}

// Comparing whole lists also catches a login that is missing, extra or out of order.
QStringList shown(const QList<WebLogin>& logins)
{
    QStringList lines;
    for (const WebLogin& l : logins)
        lines << shown(l);
    return lines;
}

// The chunk is the size of the pieces the source hands out; a small one makes cuts fall inside
// quotes, line ends and characters. An ImportError passes through to the caller.
CsvContent parse(const QByteArray& bytes, qsizetype chunk = 64 * 1024)
{
    MemorySource source(bytes, chunk);
    return readCsv(source);
}

// The English and Indonesian texts of what `work` throws; empty when it throws nothing.
template <class Work> QStringList refusal(Work work)
{
    // Only ImportError counts as a refusal. Another exception goes on up and fails the test.
    try {
        work();
    } catch (const ImportError& error) {
        // English comes first here, though in() numbers the languages the other way round: 0 is
        // Indonesian, 1 English.
        return {error.message().in(1), error.message().in(0)};
    }
    // Callers read the list with value(0), which gives an empty string here, so an expected text
    // of "" means that the input was accepted.
    return {};
}

// Writes the byte-order mark, then two bytes for each code unit, so a character beyond U+FFFF goes
// out as its two surrogates. An é (U+00E9) is E9 00 in little endian and 00 E9 in big endian.
QByteArray utf16(const QString& text, bool little)
{
    QByteArray out = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        // Taken by shift and mask, so the result does not depend on the byte order of the machine.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += little ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

// Replaces what the file held before; refusesFileChangedWhileRead() relies on that when it writes
// the same path a second time.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One sample file of each format, made up with example.com names.
const QByteArray kBrowserCsv =
    "name,url,username,password,note\r\n"
    "example.com,https://example.com/login,budi,rahasia1,\r\n"
    "\"Mail, \"\"work\"\"\",https://mail.example.com/,budi@example.com,\"p,a;s\ts\",\"line one\r\n"
    "line two\"\r\n"
    "Formula,https://sheet.example.com/,=cmd|' /C calc'!A0,\"=HYPERLINK(\"\"x\"\")\",@SUM(1)\r\n";
// This format has no title column, and its empty cells come both quoted and bare. The second login
// has no user name, which is no problem for the reader.
const QByteArray kFirefoxCsv =
    "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\",\"timeLastUsed\","
    "\"timePasswordChanged\"\n"
    "\"https://forum.example.com\",\"ani\",\"s3cret\",,\"https://forum.example.com\",\"{1}\",\"1600000000000\","
    "\"1600000000000\",\"1600000000000\"\n"
    "\"ftp://files.example.com\",\"\",\"pw\",\"files\",,\"{2}\",\"1\",\"1\",\"1\"\n";
// The second row fills the one-time code column; the tests expect it not to be counted as
// something left out.
const QByteArray kSafariCsv = "Title,URL,Username,Password,Notes,OTPAuth\n"
                              "Blog (example.com),https://blog.example.com/,citra,b10g,my blog,\n"
                              "Bank,https://bank.example.com/,citra,b4nk,,otpauth://totp/Bank?secret=JBSWY3DP\n";
// Group holds a path, which is kept whole: "Root/Social", not "Social".
const QByteArray kKeePassXCCsv =
    "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n"
    "\"Root/Social\",\"Friends\",\"dewi\",\"f1\",\"https://friends.example.com\",\"\",\"\",\"0\","
    "\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n"
    "\"Root\",\"Shop\",\"dewi\",\"s2\",\"https://shop.example.com\",\"note\",\"otpauth://totp/"
    "x?secret=ABC\",\"0\",\"\",\"\"\n";
const QByteArray kBitwardenCsv =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
    "Work,1,login,Wiki,,\"pin: 1234\nteam: blue\",0,\"https://wiki.example.com,https://w.example.com\",eko,w1k1,"
    "JBSWY3DP\n"
    ",,note,Shopping list,eggs,,0,,,,\n";
// Values as a file may hold them: line ends of each kind inside quotes (the rows end with CR LF,
// a lone CR and LF), a U+FEFF at a value's start, and the header line again further down.
const QByteArray kAwkwardCsv = "name,url,username,password,note\r\n"
                               "A,https://a.example.com,u,\"\xEF\xBB\xBFpw\",\"one\r\ntwo\"\r\n"
                               "B,https://b.example.com,u,\"p\rq\",\"x\ny\"\r"
                               "C,https://c.example.com,u,\xEF\xBB\xBF\xEF\xBB\xBF"
                               "bare,\n"
                               "NAME,Url, username ,password,note\n"
                               "D,https://d.example.com,u,p,\"\r\"\n";
// ktn's own CSV with a record's fields and files in its JSON column, and Bitwarden's fields of
// each type: what the fuzz below mutates into cells of the wrong shape, size or encoding.
const QByteArray kExtrasCsv =
    "Nama_Jejaring,Nama_Pengguna,Alamat_Email,Password,URL,Pemilik_Akun,Tanggal,Keterangan,"
    "Rahasia_2FA,Data_Tambahan\r\n"
    "Ani,u,-,p,-,-,-,-,,\"{\"\"isian\"\": [{\"\"name\"\": \"\"PIN\"\", \"\"value\"\": \"\"1\"\", "
    "\"\"secret\"\": true}], \"\"berkas\"\": [{\"\"name\"\": \"\"a\"\", \"\"added\"\": "
    "\"\"2026-12-17T10:30:00.000Z\"\", \"\"bytes\"\": \"\"aGFsbw==\"\"}]}\"\r\n";
// The values are text, a JSON true and a null, so that the mutations start from differing value
// types.
const QByteArray kFieldsJson = R"({"items": [{"type": 1, "name": "Ani", "login": {}, "fields": [
    {"name": "a", "value": "1", "type": 0}, {"name": "b", "value": "2", "type": 1},
    {"name": "c", "value": true, "type": 2}, {"name": "d", "value": null, "type": 3, "linkedId": 101}]}]})";
// Items whose values are of other types than text, or hold a NUL.
const QByteArray kWrongValuesJson = R"({"items": [
    {"type": 1, "name": "Angka", "login": {"username": "u", "password": 1234}},
    {"type": 1, "name": "Daftar", "login": {"username": "u", "password": ["a", "b"]}},
    {"type": 1, "name": "Kosong", "login": {"username": null, "password": null}},
    {"type": 1, "name": "Objek", "login": {"username": {"x": 1}, "password": "p"}},
    {"type": 1, "name": "Benar", "notes": true, "login": {"password": "p"}},
    {"type": 1, "name": "Nul", "login": {"username": "u", "password": "a\u0000b"}},
    {"type": 1, "name": "N\u0000ama", "login": {"password": "p"}},
    {"type": 1, "name": 7, "login": {"password": "a\u0000b"}}
]})";
// Four kinds of item: a login in a folder with two addresses, a login without folder or address, a
// secure note, and a card whose folderId matches no folder in the list.
const QByteArray kBitwardenJson =
    "{\n"
    "  \"encrypted\": false,\n"
    "  \"folders\": [{\"id\": \"f-1\", \"name\": \"Work\"}],\n"
    "  \"items\": [\n"
    "    {\"id\": \"i-1\", \"folderId\": \"f-1\", \"type\": 1, \"name\": \"Wiki\", \"notes\": null, \"favorite\": "
    "false,\n"
    "     \"fields\": [{\"name\": \"pin\", \"value\": \"1234\", \"type\": 1}],\n"
    "     \"login\": {\"uris\": [{\"match\": null, \"uri\": \"https://wiki.example.com\"}, {\"uri\": "
    "\"https://w.example.com\"}],\n"
    "               \"username\": \"eko\", \"password\": \"w1k1\", \"totp\": \"JBSWY3DP\", \"fido2Credentials\": "
    "[]}},\n"
    "    {\"id\": \"i-2\", \"folderId\": null, \"type\": 1, \"name\": \"Mail\", \"notes\": \"=cmd|' /C calc'!A0\",\n"
    "     \"login\": {\"uris\": [], \"username\": \"eko@example.com\", \"password\": \"m41l\", \"totp\": null}},\n"
    "    {\"id\": \"i-3\", \"folderId\": \"f-1\", \"type\": 2, \"name\": \"Shopping list\", \"notes\": \"eggs\", "
    "\"secureNote\": {\"type\": 0}},\n"
    "    {\"id\": \"i-4\", \"folderId\": \"gone\", \"type\": 3, \"name\": \"Card\", \"card\": {}}\n"
    "  ]\n"
    "}";
} // namespace

// Most tests come as a data function with the cases and a test function of the same name that runs
// each of them. Nothing is shared between tests but the constant samples above; files are made in
// a temporary folder that goes away with the test using it. Refusals are compared by their full
// text, so a changed message has to be changed here too.
class TestCsvImport : public QObject {
    Q_OBJECT

private slots:
    void decodesText_data();
    void decodesText();
    void readsEachFormat_data();
    void readsEachFormat();
    void takesEveryDelimiterAndEncoding_data();
    void takesEveryDelimiterAndEncoding();
    void readsKtnCategoryCsv();
    void refusesBadCsv_data();
    void refusesBadCsv();
    void readsBitwardenJson();
    void refusesJsonItemsWithWrongValues();
    void refusesBadJson_data();
    void refusesBadJson();
    void opensOnlyOrdinaryFiles();
    void refusesFileChangedWhileRead();
    void readsLargeFileAsStream();
    void survivesFuzzedInput();
};

void TestCsvImport::decodesText_data()
{
    // A case has either a text or a problem. The text is UTF-8 whatever the bytes were, without
    // the byte-order mark.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");
    const QString none;
    QTest::newRow("UTF-8") << QByteArray("a\xC3\xA9\n\xF0\x9F\x94\x91") << QByteArray("a\xC3\xA9\n\xF0\x9F\x94\x91")
                           << none;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFname") << QByteArray("name") << none;
    // The length is given because the bytes hold NULs, at which a plain string constructor would
    // stop. The last four are the surrogates D83D DD11, together U+1F511, four bytes in UTF-8.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEn\0\xE9\0\n\0=\xD8\x11\xDD", 12)
                               << QByteArray("n\xC3\xA9\n\xF0\x9F\x94\x91") << none;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0n\0\xE9", 6) << QByteArray("n\xC3\xA9") << none;
    // Shorter than a byte-order mark, so nothing after it settles whether one was coming; the byte
    // must come out all the same.
    QTest::newRow("one byte") << QByteArray("a") << QByteArray("a") << none;
    // No error at this level: it is the CSV reader that refuses an empty file.
    QTest::newRow("empty") << QByteArray() << QByteArray() << none;
    QTest::newRow("NUL") << QByteArray("a\nb\0c", 5) << QByteArray()
                         << "Line 2 holds a NUL byte: this is not a text file, or it is UTF-16 text without a "
                            "byte-order mark (BOM).";
    // Without a mark the bytes are taken as UTF-8, where the zero half of the first letter is a
    // NUL; that is why the message names both causes.
    QTest::newRow("UTF-16 without mark") << QByteArray("n\0a\0", 4) << QByteArray()
                                         << "Line 1 holds a NUL byte: this is not a text file, or it is UTF-16 text "
                                            "without a byte-order mark (BOM).";
    QTest::newRow("Latin-1") << QByteArray("a\n\nCaf\xE9\n") << QByteArray()
                             << "Line 3 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.";
    // C0 AF would decode to 2F, the slash, which has a one-byte form; UTF-8 allows just the
    // shortest.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QByteArray()
                              << "Line 1 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.";
    // The same slash spread over three bytes, which takes a check on the second byte, as E0 itself
    // can begin a valid character.
    QTest::newRow("overlong in three bytes")
        << QByteArray("\xE0\x80\xAF") << QByteArray()
        << "Line 1 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.";
    // These bytes would give U+D800, half of a UTF-16 pair and not a character.
    QTest::newRow("surrogate in UTF-8")
        << QByteArray("\xED\xA0\x80") << QByteArray()
        << "Line 1 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.";
    // The first two bytes of a three-byte character. More could still follow, so this can come to
    // light only in finish().
    QTest::newRow("cut at the end") << QByteArray("ok\xE2\x82") << QByteArray()
                                    << "Line 1 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try "
                                       "again.";
    // U+DC00 is the second half of a pair with no first half before it.
    QTest::newRow("lone UTF-16 surrogate")
        << QByteArray("\xFF\xFE\x00\xDC", 4) << QByteArray() << "Line 1 is not valid UTF-16 text.";
    // Three bytes follow the mark: one whole code unit and half of another.
    QTest::newRow("odd UTF-16 length") << QByteArray("\xFF\xFEn\0a", 5) << QByteArray()
                                       << "Line 1 is not valid UTF-16 text.";
}

void TestCsvImport::decodesText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    // Whole, and a byte at a time: a mark or a character cut between pieces is the same text.
    for (qsizetype chunk : {qsizetype(1), bytes.size() + 1}) {
        // A decoder remembers a cut character and the line it has reached, so each pass starts
        // with a new one.
        TextDecoder decoder;
        QByteArray out;
        const QStringList refused = refusal([&] {
            // With a step of size + 1 the whole input goes in as one piece. Empty input makes no
            // decode() call at all, just finish().
            for (qsizetype i = 0; i < bytes.size(); i += chunk)
                decoder.decode(QByteArrayView(bytes).sliced(i, std::min(chunk, bytes.size() - i)), out);
            // Called inside refusal() too, since an incomplete last character is reported here.
            decoder.finish(out);
        });
        QCOMPARE(refused.value(0), problem);
        // After a refusal, out may hold the text decoded up to the bad byte, so it is compared
        // only for accepted input.
        if (problem.isEmpty())
            QCOMPARE(out, text);
    }
}

void TestCsvImport::readsEachFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("logins");
    QTest::newRow("browser") << kBrowserCsv << int(CsvFormat::Browser)
                             << QStringList{"example.com|https://example.com/login|budi|rahasia1|||0|2|",
                                            "Mail, \"work\"|https://mail.example.com/|budi@example.com|p,a;s\ts|"
                                            "line one\r\nline two||0|3|",
                                            "Formula|https://sheet.example.com/|=cmd|' /C calc'!A0|=HYPERLINK(\"x\")|"
                                            "@SUM(1)||0|5|"};
    // The title stays empty; it is not made up from the address.
    QTest::newRow("Firefox") << kFirefoxCsv << int(CsvFormat::Firefox)
                             << QStringList{"|https://forum.example.com|ani|s3cret|||0|2|",
                                            "|ftp://files.example.com||pw|||0|3|"};
    QTest::newRow("Safari") << kSafariCsv << int(CsvFormat::Safari)
                            << QStringList{"Blog (example.com)|https://blog.example.com/|citra|b10g|my blog||0|2|",
                                           "Bank|https://bank.example.com/|citra|b4nk|||0|3|"};
    QTest::newRow("KeePassXC") << kKeePassXCCsv << int(CsvFormat::KeePassXC)
                               << QStringList{"Friends|https://friends.example.com|dewi|f1||Root/Social|0|2|",
                                              "Shop|https://shop.example.com|dewi|s2|note|Root|0|3|"};
    // The first of the two addresses becomes the URL, and the count of things left out is 1. The
    // note is not dropped but returned with a problem, so that it can be reported.
    QTest::newRow("Bitwarden") << kBitwardenCsv << int(CsvFormat::Bitwarden)
                               << QStringList{"Wiki|https://wiki.example.com|eko|w1k1||Work|1|2|",
                                              "Shopping list||||eggs||0|4|Not a login (type \"note\")"};
    QTest::newRow("ragged rows") << QByteArray("name,url,username,password\n"
                                               "a,https://a.example.com,u,p,extra\n"
                                               "b,https://b.example.com\n"
                                               "\n"
                                               "c,https://c.example.com,u,p\n")
                                 << int(CsvFormat::Browser)
                                 << QStringList{"a|https://a.example.com|u|p|||0|2|5 fields where the header has 4",
                                                "b|https://b.example.com|||||0|3|2 fields where the header has 4",
                                                "c|https://c.example.com|u|p|||0|5|"};
    QTest::newRow("values kept exactly") << kAwkwardCsv << int(CsvFormat::Browser)
                                         << QStringList{
                                                QStringLiteral("A|https://a.example.com|u|\uFEFFpw|one\r\ntwo||0|2|"),
                                                "B|https://b.example.com|u|p\rq|x\ny||0|4|",
                                                QStringLiteral("C|https://c.example.com|u|\uFEFF\uFEFFbare|||0|7|"),
                                                "NAME|Url| username |password|note||0|8|The header line again; skipped",
                                                "D|https://d.example.com|u|p|\r||0|9|"};
    // The mark before the first heading must not become part of its name, and the last row counts
    // without a line end.
    QTest::newRow("headings in any case and order")
        << QByteArray("\xEF\xBB\xBFPASSWORD , Url,NAME,UserName\nsecret,https://x.example.com,X,me")
        << int(CsvFormat::Browser) << QStringList{"X|https://x.example.com|me|secret|||0|2|"};
}

void TestCsvImport::readsEachFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(int, format);
    QFETCH(QStringList, logins);
    // Pieces of three bytes cut through headings, doubled quotes and CR LF pairs; the result must
    // equal that of the whole file in one piece.
    for (qsizetype chunk : {qsizetype(3), qsizetype(64 * 1024)}) {
        const CsvContent content = parse(file, chunk);
        QCOMPARE(int(content.header.format), format);
        QCOMPARE(shown(content.logins), logins);
        // Password exports fill logins; rows are for ktn's own category files.
        QVERIFY(content.rows.isEmpty());
    }
}

void TestCsvImport::takesEveryDelimiterAndEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<char>("delimiter");
    // The title holds a semicolon, so it has to be quoted here. In the comma and tab files the
    // same semicolon is plain text, and counting it as a delimiter would give the wrong answer.
    const QString text = QStringLiteral("name;url;username;password\r\n\"Caf\u00e9; bar\";https://cafe.example.com;"
                                        "ana;\"x\"\"y\"\r\n");
    QTest::newRow("comma") << QByteArray("name,url,username,password\n\"Caf\xC3\xA9; bar\",https://cafe.example.com,"
                                         "ana,\"x\"\"y\"\n")
                           << ',';
    QTest::newRow("semicolon") << text.toUtf8() << ';';
    QTest::newRow("tab") << QByteArray("name\turl\tusername\tpassword\n\"Caf\xC3\xA9; bar\"\thttps://cafe.example.com\t"
                                       "ana\t\"x\"\"y\"\n")
                         << '\t';
    // The mark stands before the first heading and must disturb neither the headings nor the
    // choice of delimiter.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << ';';
    QTest::newRow("UTF-16 LE") << utf16(text, true) << ';';
    QTest::newRow("UTF-16 BE") << utf16(text, false) << ';';
}

void TestCsvImport::takesEveryDelimiterAndEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(char, delimiter);
    // Five is odd, so in the UTF-16 files pieces end in the middle of a code unit.
    const CsvContent content = parse(file, 5);
    QCOMPARE(content.header.delimiter, delimiter);
    // One expected login serves every case, as the files differ in delimiter and encoding but not
    // in content.
    QCOMPARE(shown(content.logins),
             QStringList{QStringLiteral("Caf\u00e9; bar|https://cafe.example.com|ana|x\"y|||0|2|")});
}

void TestCsvImport::readsKtnCategoryCsv()
{
    // The headings are shuffled and in mixed case; they still tell the format and the category.
    const CsvContent content = parse("keterangan,url,PASSWORD,e_mail,Nama_Pengguna,nama_penyedia_blog,tanggal\n"
                                     "my blog,https://blog.example.com,b10g,c@example.com,citra,Blog Example,1/2/2024\n"
                                     "short,row\n"
                                     "Keterangan,URL,Password,E_Mail,Nama_Pengguna,Nama_Penyedia_Blog,Tanggal\n");
    QCOMPARE(int(content.header.format), int(CsvFormat::Ktn));
    QCOMPARE(content.header.category, core::DataCategory::Blogging);
    // A category file gives rows of values instead of logins.
    QVERIFY(content.logins.isEmpty());
    QCOMPARE(content.rows.size(), 3);
    // The values come in the category's own column order, not the file's: "Blog Example" is sixth
    // in the file and first here.
    QCOMPARE(content.rows[0].values, (QStringList{"Blog Example", "citra", "c@example.com", "b10g",
                                                  "https://blog.example.com", "1/2/2024", "my blog"}));
    QCOMPARE(content.rows[0].line, 2);
    QVERIFY(!content.rows[0].problem);
    // The two cells belong to the file's first two headings, keterangan and url, so they land in
    // the last and the fifth place and the others stay empty.
    QCOMPARE(content.rows[1].values, (QStringList{"", "", "", "", "row", "", "short"}));
    QCOMPARE(content.rows[1].problem->in(0), QStringLiteral("2 kolom, padahal judulnya 7 kolom"));
    // The header line again is kept as a row with a problem, just as in the other formats.
    QCOMPARE(content.rows[2].line, 4);
    QCOMPARE(content.rows[2].problem->in(0), QStringLiteral("Baris judul kolom muncul lagi; dilewati"));
}

void TestCsvImport::refusesBadCsv_data()
{
    // An empty Indonesian text means that it is not compared for that case.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("indonesian");
    QTest::newRow("empty") << QByteArray() << "The file is empty."
                           << "Berkas ini kosong.";
    // A byte-order mark and blank lines are no content, so this counts as empty and not as an
    // unknown header.
    QTest::newRow("only a mark and blank lines") << QByteArray("\xEF\xBB\xBF\r\n\r\n") << "The file is empty."
                                                 << "Berkas ini kosong.";
    // The message quotes the heading line as it stands in the file, semicolons included, so that a
    // person can see what was read.
    QTest::newRow("unknown header")
        << QByteArray("site;login;pass\nx;y;z\n")
        << "The column headings of this file are not known:\nsite;login;pass\n\nCSV formats taken: Browser CSV "
           "(Chrome, Edge, Brave, Opera, Vivaldi), Firefox CSV, Safari CSV, KeePassXC CSV, Bitwarden CSV, ktn CSV "
           "(one file per category)."
        << "Judul kolom berkas ini tidak dikenali:\nsite;login;pass\n\nFormat CSV yang diterima: CSV peramban "
           "(Chrome, Edge, Brave, Opera, Vivaldi), CSV Firefox, CSV Safari, CSV KeePassXC, CSV Bitwarden, CSV ktn "
           "(satu berkas per kategori).";
    // Each heading is known, but with url twice it would be unclear which column to take.
    QTest::newRow("a column twice") << QByteArray("name,url,url,username,password\n")
                                    << "The column headings of this file are not known:\nname,url,url,username,"
                                       "password\n\nCSV formats taken: Browser CSV (Chrome, Edge, Brave, Opera, "
                                       "Vivaldi), Firefox CSV, Safari CSV, KeePassXC CSV, Bitwarden CSV, ktn CSV (one "
                                       "file per category)."
                                    << QString();
    // The quotation mark comes after the b of a field that did not begin with one.
    QTest::newRow("misplaced quote") << QByteArray("name,url,username,password\na,b,c,d\na,b\"c,d,e\n")
                                     << "Line 3: a quotation mark out of place. A field that holds quotation marks "
                                        "must be quoted whole, with the marks inside it doubled."
                                     << "Baris 3: tanda kutip salah tempat. Kolom yang memuat tanda kutip harus "
                                        "diapit tanda kutip seluruhnya, dengan tanda kutip di dalamnya ditulis dua "
                                        "kali.";
    QTest::newRow("quote never closed") << QByteArray("name,url,username,password\na,b,c,d\n\na,\"b,c\nd\n")
                                        << "Line 4: a quotation mark opens a field that is never closed."
                                        << "Baris 4: tanda kutip pembuka sebuah kolom tidak pernah ditutup.";
    // The limit stops the reading before the end of the file, so a forgotten mark does not gather
    // the rest of a large file into one field.
    QTest::newRow("field over 1 MB") << QByteArray("name,url,username,password\na,\"") + QByteArray(1100000, 'x')
                                     << "Line 2: a field is longer than 1 MB; perhaps its quotation mark is never "
                                        "closed."
                                     << QString();
    // The length is explicit because of the NUL inside. The decoder's message reaches the caller
    // of the CSV reader unchanged, with the line in the whole file.
    QTest::newRow("NUL") << QByteArray("name,url,username,password\na,b,c,\0d\n", 37)
                         << "Line 2 holds a NUL byte: this is not a text file, or it is UTF-16 text without a "
                            "byte-order mark (BOM)."
                         << QString();
    // The byte FF does not occur in UTF-8 at all. The valid rows before it do not save the file:
    // it is refused as a whole.
    QTest::newRow("invalid UTF-8") << QByteArray("name,url,username,password\na,b,c,d\ne,f,g,\xFFh\n")
                                   << "Line 3 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try "
                                      "again."
                                   << "Baris 3 bukan teks UTF-8 yang sah. Simpan berkas sebagai UTF-8 atau UTF-16, "
                                      "lalu coba lagi.";
}

void TestCsvImport::refusesBadCsv()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, english);
    QFETCH(QString, indonesian);
    // The content is thrown away. If the file were accepted, value(0) would be empty and differ
    // from the expected text.
    const QStringList refused = refusal([&] { parse(file); });
    QCOMPARE(refused.value(0), english);
    if (!indonesian.isEmpty())
        QCOMPARE(refused.value(1), indonesian);
}

void TestCsvImport::readsBitwardenJson()
{
    // For JSON the line is the number of the item in the list, from 1. The folder's name is found
    // through folderId; the card's id matches none, so its group is empty.
    QCOMPARE(shown(readBitwardenJson(kBitwardenJson)),
             (QStringList{"Wiki|https://wiki.example.com|eko|w1k1||Work|1|1|",
                          "Mail||eko@example.com|m41l|=cmd|' /C calc'!A0||0|2|",
                          "Shopping list||||eggs|Work|0|3|Not a login (type \"secure note\")",
                          "Card||||||0|4|Not a login (type \"card\")"}));
    // The same export saved as UTF-16 by an editor.
    QCOMPARE(readBitwardenJson(utf16(QString::fromUtf8(kBitwardenJson), true)).size(), 4);
}

void TestCsvImport::refusesJsonItemsWithWrongValues()
{
    // Each value that becomes a record's must be text: null is no value, anything else refuses the
    // item, and so does a NUL, which no text file can carry back out.
    const QList<WebLogin> logins = readBitwardenJson(kWrongValuesJson);
    // A value of the wrong type is left empty while the others are kept, as the password of
    // "Objek" shows. The last item has two faults, and the one in its name is reported. QChar(0)
    // is joined in separately because a plain literal would end at the NUL when turned into a
    // QString.
    QCOMPARE(shown(logins),
             (QStringList{"Angka||u||||0|1|The password is not text but a number",
                          "Daftar||u||||0|2|The password is not text but a list", "Kosong||||||0|3|",
                          "Objek|||p|||0|4|The user name is not text but an object",
                          "Benar|||p|||0|5|The note is not text but true or false",
                          QStringLiteral("Nul||u|a") + QChar(0) +
                              "b|||0|6|The password holds a NUL character (\\u0000), which cannot be kept as text",
                          QStringLiteral("N") + QChar(0) +
                              "ama|||p|||0|7|The name holds a NUL character (\\u0000), which cannot be kept as text",
                          QStringLiteral("|||a") + QChar(0) + "b|||0|8|The name is not text but a number"}));
    QCOMPARE(logins[0].problem->in(0), QStringLiteral("Password bukan teks, melainkan angka"));
}

void TestCsvImport::refusesBadJson_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("english");
    // There is no "items" list here either, yet the message must be about the encryption, which
    // tells the person what to do.
    QTest::newRow("encrypted with a password")
        << QByteArray("{\"encrypted\": true, \"passwordProtected\": true, \"salt\": \"c2FsdA==\", \"kdfType\": 0,\n"
                      "                        \"data\": \"2.abc|def|ghi\"}")
        << "This Bitwarden export is encrypted, so it cannot be read. Export again from Bitwarden in the \".json\" "
           "format, not \".json (Encrypted)\".";
    // This one has the usual shape with encrypted texts inside, so only the "encrypted" flag gives
    // it away. Without that check, the name "2.x|y|z" would be imported as a title.
    QTest::newRow("encrypted with the account key")
        << QByteArray("{\"encrypted\": true, \"folders\": [], \"items\": [{\"type\": 1, \"name\": \"2.x|y|z\"}]}")
        << "This Bitwarden export is encrypted, so it cannot be read. Export again from Bitwarden in the \".json\" "
           "format, not \".json (Encrypted)\".";
    QTest::newRow("not JSON") << QByteArray("{\n\"items\": [\n,]}")
                              << "The file is not valid JSON (an error on line 3).";
    // Valid JSON, but a list at the top, where an object is expected.
    QTest::newRow("other JSON") << QByteArray("[1, 2]")
                                << "The file is not a Bitwarden JSON export (it has no \"items\" list).";
    // The JSON ahead of the NUL is complete and valid; the file is refused all the same, with the
    // message the CSV reader gives.
    QTest::newRow("NUL") << QByteArray("{\"items\": []}\0", 14)
                         << "Line 1 holds a NUL byte: this is not a text file, or it is UTF-16 text without a "
                            "byte-order mark (BOM).";
}

void TestCsvImport::refusesBadJson()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, english);
    // The same wrapper as for CSV: an accepted file gives an empty text and fails the comparison.
    QCOMPARE(refusal([&] { readBitwardenJson(file); }).value(0), english);
}

void TestCsvImport::opensOnlyOrdinaryFiles()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("logins.csv");
    writeFile(csv, kSafariCsv);
    QVERIFY(QFile::link(csv, dir.filePath("link.csv")));
    // mkfifo() is a C call that takes the path in the system's file name encoding, and returns 0
    // when the pipe was made.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.csv")).constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath("pipe.csv"), dir.filePath("link-to-pipe.csv")));
    // The target does not have to exist for a link to be made; opening it later is what finds
    // nothing.
    QVERIFY(QFile::link(dir.filePath("missing.csv"), dir.filePath("dangling.csv")));
    QVERIFY(QDir(dir.path()).mkdir("folder.csv"));

    // A link to an ordinary file is what it leads to.
    QCOMPARE(readCsvFile(dir.filePath("link.csv")).logins.size(), 2);

    // The message shows the name as picked, without its folder, and for a link the link's own
    // name, not its target's.
    struct Case {
        QString name;
        QString english;
    };
    const Case cases[] = {
        {"pipe.csv", "pipe.csv is not an ordinary file (but a pipe, a socket or a device), so it was not read."},
        {"link-to-pipe.csv",
         "link-to-pipe.csv is not an ordinary file (but a pipe, a socket or a device), so it was not read."},
        {"dangling.csv", "The file dangling.csv was not found."},
        {"nothing.csv", "The file nothing.csv was not found."},
        {"folder.csv", "folder.csv is a folder, not a file."},
    };
    // Nobody writes into the pipe: a reader that opened it would wait until the suite's time
    // limit ends the test.
    for (const Case& c : cases) {
        QCOMPARE(refusal([&] { readCsvFile(dir.filePath(c.name)); }).value(0), c.english);
        // Both readers must refuse with the same words: what kind of file it is gets settled
        // before the format matters.
        QCOMPARE(refusal([&] { readBitwardenJsonFile(dir.filePath(c.name)); }).value(0), c.english);
    }
}

void TestCsvImport::refusesFileChangedWhileRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("growing.csv");
    // More than three pieces of 64 KiB, so the reader is still in the middle of the file when it
    // grows.
    writeFile(path, "name,url,username,password\n" + QByteArray(200 * 1024, 'a'));
    ImportFile file(path);
    // Reads one piece first, so that the change falls between two reads and not before the file
    // was opened.
    QCOMPARE(file.next().size(), 64 * 1024);
    QFile appender(path);
    QVERIFY(appender.open(QIODevice::Append));
    appender.write(QByteArray(100, 'b'));
    // QFile buffers its writes; closing makes sure that the 100 bytes are in the file before
    // reading goes on.
    appender.close();
    const QStringList refused = refusal([&] {
        // Reads on to the empty piece that marks the end, so the change may be noticed at any
        // piece up to the last.
        while (!file.next().isEmpty()) {
        }
    });
    QCOMPARE(refused.value(0), QStringLiteral("The file growing.csv changed while it was being read. Wait until the "
                                              "program writing it has finished, then try again."));

    // 70 MB of the letter x are not JSON either, so getting this message shows that the size is
    // checked before the content is parsed.
    writeFile(path, QByteArray(70 * 1024 * 1024, 'x'));
    QCOMPARE(refusal([&] { readBitwardenJsonFile(path); }).value(0),
             QStringLiteral("The file growing.csv is too large to import (over 64 MB)."));
}

void TestCsvImport::readsLargeFileAsStream()
{
    // A large export is read a piece at a time: what the reader holds does not grow with the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("large.csv");
    // A row takes about 152 bytes, which makes a file of some 45 million bytes.
    constexpr int rows = 300000;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("name,url,username,password,note\n");
        const QByteArray note(60, 'n');
        for (int i = 0; i < rows; ++i)
            f.write("site" + QByteArray::number(i) + ".example.com,https://site" + QByteArray::number(i) +
                    ".example.com/login,user" + QByteArray::number(i) + ",\"pass,word" + QByteArray::number(i) +
                    "\",\"" + note + "\"\n");
    }
    // Checks the size itself, because a small file would pass the memory limit below even if it
    // were held whole.
    QVERIFY(QFileInfo(path).size() > 40 * 1024 * 1024);
    // Writing the file may already have raised the peak, so it is reset before measuring. Where
    // the system does not allow that, the test is skipped, not failed.
    if (!testsupport::resetPeakMemory())
        QSKIP("the peak memory of this process cannot be reset here");
    const qint64 before = testsupport::peakKiB();
    ImportFile file(path);
    qint64 count = 0;
    WebLogin last;
    // The callback counts and keeps just the latest login, so the test does not gather the memory
    // it is measuring. The other two callbacks are left unset.
    readCsv(file, {.header = {}, .login = [&](WebLogin&& l) { ++count, last = std::move(l); }, .row = {}});
    QCOMPARE(count, rows);
    QCOMPARE(shown(last), QStringLiteral("site299999.example.com|https://site299999.example.com/login|user299999|"
                                         "pass,word299999|nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
                                         "||0|300001|"));
    // The peak may rise by less than 8 MiB over a file of more than 40 MiB, so holding the whole
    // file would fail.
    QVERIFY2(testsupport::peakKiB() - before < 8 * 1024, qPrintable(QString::number(testsupport::peakKiB() - before)));
}

void TestCsvImport::survivesFuzzedInput()
{
    // Mutated samples must be read or refused with an ImportError, never crash or hang.
    testsupport::FuzzRandom random;
    const auto below = [&](qsizetype n) { return random.below(n); };
    // CSV and JSON samples are mixed on purpose, as each mutated input goes to both readers.
    const QByteArray samples[] = {kBrowserCsv,    kAwkwardCsv,      kFirefoxCsv,
                                  kSafariCsv,     kKeePassXCCsv,    kBitwardenCsv,
                                  kBitwardenJson, kWrongValuesJson, utf16(QString::fromUtf8(kSafariCsv), true),
                                  kExtrasCsv,     kFieldsJson};
    // Bytes that mean something to a reader: quotes, delimiters, line ends, NUL, parts of
    // byte-order marks, the start of a longer UTF-8 character and JSON's punctuation. Random bytes
    // would seldom hit these.
    const char interesting[] = {'"',    ',',    ';', '\t', '\n', '\r', '\0', '\xFF', '\xFE',
                                '\xEF', '\xC3', '{', '}',  '[',  ']',  ':',  '\\',   'a'};
    for (int round = 0; round < 4000; ++round) {
        // Works on a copy: changing a QByteArray detaches it, so the sample stays whole for later
        // rounds.
        QByteArray input = samples[below(std::size(samples))];
        for (int m = 0, mutations = 1 + int(below(8)); m < mutations; ++m) {
            // One more than the size, so that an insertion can also fall after the last byte.
            const qsizetype at = below(input.size() + 1);
            switch (below(5)) {
            case 0: input.insert(at, interesting[below(sizeof interesting)]); break;
            case 1: input.remove(at, below(16)); break;
            // Flips a single bit. The position may be just past the end, where there is no byte to
            // change.
            case 2:
                if (at < input.size())
                    input[at] = char(input[at] ^ char(1 << below(8)));
                break;
            // Repeats up to 63 bytes of the input at another place, which can double a heading, a
            // quote or a bracket.
            case 3: input.insert(at, input.mid(below(input.size()), below(64))); break;
            // Cuts the input short, possibly to nothing, as a broken download would.
            case 4: input.truncate(at); break;
            }
        }
        try {
            // The size of the pieces varies from 1 to 300, so the cuts change along with the
            // content.
            parse(input, 1 + below(300));
        } catch (const ImportError&) {
        }
        // A block of its own, so that a refusal by the CSV reader does not skip the JSON reader.
        try {
            readBitwardenJson(input);
        } catch (const ImportError&) {
        }
    }
}

// The readers need no window, so the test runs with a plain QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
