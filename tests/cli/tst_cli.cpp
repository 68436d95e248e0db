// ktn-cli run as a script runs it: on a data root filled through the program's own roads, the
// password on a descriptor, the program's exit code and its two outputs compared whole.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Locations.h"
#include "db/RecordStore.h"
#include "db/TwoFactor.h"
#include "login/RememberedLogin.h"
#include "support/CliRunner.h"
#include "support/SessionRecords.h"
#include "support/WrittenExtras.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

using Run = testsupport::CliRun;

// Starts ktn-cli as a separate process for each case and compares its exit code, standard output
// and standard error with what is expected. initTestCase fills one data root with records, a
// two-factor secret, a binned record and a breach list, and closes the session before the first
// run. All tests share that data root and run in the order they are declared, with verbs last, so
// a test that changes a record or a setting must put it back. Passwords reach the program through
// a descriptor or a pseudo-terminal, never through its arguments.
class TestCli : public QObject {
    Q_OBJECT

    testsupport::CliRunner cli_;
    QString breachList_; // lists "sandi-2" as breached 42 times
    QString binnedId_;   // a record removed to the bin

    // The added arguments name budi as the user and descriptor 0 for the password, so a run with
    // them needs the password on its input.
    static QStringList withLogin(const QStringList& arguments) { return testsupport::CliRunner::withLogin(arguments); }
    // Without an input the program finds nothing to read on descriptor 0.
    Run run(const QStringList& arguments, const QByteArray& input = {}) { return cli_.run(arguments, input); }
    // Gives back the parsed document alone. A test that must also see the exit code, such as the 2
    // of analyze, goes through run.
    QJsonObject runJson(const QStringList& arguments) { return cli_.runJson(arguments); }

    // Gives "Teman Kantor" fields and files of its own (none: takes them back).
    void giveTemanExtras(const QList<db::CustomField>& fields, const QList<db::Attachment>& files)
    {
        // The extras are written straight into budi's database on a connection of this method's
        // own, because the session was closed at the end of initTestCase.
        const QString path = db::userDatabasePath("budi");
        db::Database connection;
        connection.open(path, db::Database::OpenMode::ReadWrite, cli_.env().keyFor(path));
        // Row 2 is Teman Kantor, the record added right after Kawan Lama, which is row 1. The
        // lists given replace what the record had, so two empty lists take everything back.
        testsupport::writeExtras(connection, "tbJejaringSosial", 2, fields, files);
        // Closed here so that the program, started next, does not meet a connection still open on
        // the same file.
        connection.close();
    }
    // What the tests of a record's own fields and files give "Teman Kantor": a secret field, a
    // clear one, one named as a column is, and two files.
    void giveTemanExtras()
    {
        // The field named URL shares its name with a column, which lets the tests tell --attribute
        // from --field. The sizes 7 and 3 are the lengths of the two contents. The two times lie
        // 43,200,000 ms apart, twelve hours, and show up as 00:00 and 12:00 UTC in the expected
        // output.
        giveTemanExtras(
            {{"PIN", "4321", true, {}}, {"Nomor Nasabah", "0099-1234", false, {}}, {"URL", "field-url", false, {}}},
            {{0, "ktp.pdf", 7, 1766620800000, "kambing"}, {0, "kunci.txt", 3, 1766664000000, "abc"}});
    }

    // Ids are random, so a test that expects one asks for it by the record's name. Each call runs
    // the program once. An unknown name gives a null string, which then fails the caller's
    // comparison.
    QString idOf(const QString& name)
    {
        const QJsonObject listed = runJson(withLogin({"ls", "JejaringSosial", "--json"}));
        for (const QJsonValue& r : listed.value("records").toArray())
            if (r.toObject().value("fields").toObject().value("Nama_Jejaring").toString() == name)
                return r.toObject().value("id").toString();
        return {};
    }

private slots:
    void initTestCase()
    {
        // Comes first: the records below are written through the user connection that this makes
        // ready.
        cli_.setUpAccounts();
        testsupport::addSocialRecord("Teman Kantor", "sandi-2");
        {
            // Row 1 is Kawan Lama. It alone gets a two-factor secret, so totp can be tried on a
            // record with one and, with Teman Kantor, on a record without. The braces end the
            // store before the session is closed.
            db::RecordStore store(core::UserConnection());
            db::setTwoFactorSecret(core::UserConnection(), store.idOf("tbJejaringSosial", 1),
                                   "otpauth://totp/Kawan?secret=JBFHX9CSUMMI2IFV");
        }
        // A third record, made only to be removed. Its name holds both "a" and "n", so it would
        // show up in several searches below if the bin were not left out.
        testsupport::addSocialRecord("Akun Dibuang", "sandi-3");
        {
            db::Recordset binned(core::UserConnection());
            binned.open(db::Query::all("tbJejaringSosial").where("Nama_Jejaring = 'Akun Dibuang'"));
            // The id is read while the row is still there; after the deletion it could no longer
            // be found through this recordset.
            binnedId_ = db::RecordStore(core::UserConnection()).idOf("tbJejaringSosial", binned.rowidAt(0)).text();
            // deleteCurrent works on the row the cursor is at, so the cursor is put on the single
            // match first.
            binned.moveFirst();
            binned.deleteCurrent();
        }
        // The list lies beside the data root, not in it, so it is not among the program's own
        // files.
        breachList_ = cli_.env().dataRoot() + "/../bocor.txt";
        QFile list(breachList_);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // Each line holds 40 hexadecimal digits, a colon and a count, ended by CR LF. Only the
        // second line meets a stored password, and its 42 comes back in the report; the first line
        // must match nothing.
        list.write("778DA8D257BE4EB38F79B50EC51F963AE88B45CF:3\r\n"
                   "7EB81E592E139B65ADACC0697EA2D04B84518933:42\r\n");
        // Closing flushes the text to disk, where another process will read it.
        list.close();
        // Last of all, so that the program opens the databases with nothing of the test's session
        // still holding them.
        testsupport::CliRunner::closeSession();
    }

    void cleanupTestCase() { cli_.tearDown(); }

    // Each verb's main road, its refusals and its usage errors, with both outputs whole.
    void verbs_data()
    {
        // This table is built after initTestCase has run, so its rows can use binnedId_ and
        // breachList_.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("password");
        // 0 is success, also for a search without hits. 1 means the request could not be met:
        // login refused, no single record, an unreadable list. 2 is a usage error, and for analyze
        // also the sign that problems were found.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QByteArray right("rahasia\n");
        const QByteArray wrong("salah\n");
        // The help rows end with the options common to all verbs. Their text is taken from the
        // runner, 0 for Indonesian and 1 for English, so it is not repeated in each row.
        const QString commonId = testsupport::CliRunner::commonHelp(0);
        const QString commonEn = testsupport::CliRunner::commonHelp(1);
        // Social Network counts 2 although three records were added: the one in the bin is left
        // out.
        QTest::newRow("ls counts") << withLogin({"ls", "--language", "en"}) << right << 0
                                   << QString("Category          Table               Records\n"
                                              "Personal Biodata  IdentitasPribadi    0\n"
                                              "Address Book      BukuAlamat          0\n"
                                              "Birthday          UlangTahun          0\n"
                                              "Agenda            Agenda              0\n"
                                              "Software Serial   RegistrasiSoftware  0\n"
                                              "Social Network    JejaringSosial      2\n"
                                              "Electronic Mail   ElectronicMail      0\n"
                                              "Internet Forum    ForumInternet       0\n"
                                              "FTP               FTP                 0\n"
                                              "Blogging/Site     Blogging            0\n")
                                   << QString("");
        // The heading has no Password column: ls does not even show a masked one. Trailing blanks
        // are cut, so a record with only a name is a line with just that name.
        QTest::newRow("ls one category")
            << withLogin({"ls", "JejaringSosial", "--language", "id"}) << right << 0
            << QString("Nama Jejaring  Nama Pengguna  Alamat E-Mail  URL  Pemilik Akun  Tanggal  Keterangan\n"
                       "Kawan Lama\n"
                       "Teman Kantor\n")
            << QString("");
        // A category can be named by its caption in any letter case, given as one argument. The
        // row also tries the --option=value form.
        QTest::newRow("ls by caption")
            << withLogin({"ls", "social network", "--language=en"}) << right << 0
            << QString("Social Name   User Name  E-Mail Address  URL  Account Owner  Date  Description\n"
                       "Kawan Lama\n"
                       "Teman Kantor\n")
            << QString("");
        // The mask is eight asterisks whatever the password's length: the 15 characters here and
        // the 7 of Teman Kantor look the same.
        QTest::newRow("show masked") << withLogin({"show", "kawan", "--language", "en"}) << right << 0
                                     << QString("Category       Social Network\n"
                                                "Id             <id>\n"
                                                "Nama_Jejaring  Kawan Lama\n"
                                                "Nama_Pengguna\n"
                                                "Alamat_Email\n"
                                                "Password       ********\n"
                                                "URL\n"
                                                "Pemilik_Akun\n"
                                                "Tanggal\n"
                                                "Keterangan\n")
                                     << QString("");
        // The column is found in spite of the letter case. Naming it is not enough to see a
        // secret: the value stays masked.
        QTest::newRow("show attribute") << withLogin({"show", "Kawan", "--attribute", "password"}) << right << 0
                                        << QString("********\n") << QString("");
        // Several words narrow the search together, and only --show-secret lifts the mask.
        QTest::newRow("show secret") << withLogin({"show", "Kawan", "Lama", "--attribute", "Password", "--show-secret"})
                                     << right << 0 << QString("sandi-rahasia-1\n") << QString("");
        // Both live names hold an "a". The program refuses to choose and prints no record. The
        // binned record holds one too, yet the count stays 2.
        QTest::newRow("show two match") << withLogin({"show", "a", "--language", "en"}) << right << 1 << QString("")
                                        << QString("ktn-cli: 2 records match; give more words or an id (ls --ids)\n");
        // Each word is found in some record, but no single record has both.
        QTest::newRow("show none match") << withLogin({"show", "Kawan", "Kantor", "--language", "id"}) << right << 1
                                         << QString("") << QString("ktn-cli: tidak ada data yang cocok\n");
        // The word is the whole password of Teman Kantor. Secrets are not searched, so show cannot
        // be used to try out guesses.
        QTest::newRow("show words in a secret") << withLogin({"show", "sandi-2", "--language", "en"}) << right << 1
                                                << QString("") << QString("ktn-cli: no record matches\n");
        // A well-formed id that no record bears gets the same answer as words that match nothing.
        QTest::newRow("show id of none") << withLogin(
                                                {"show", "00000000-0000-4000-8000-000000000000", "--language", "en"})
                                         << right << 1 << QString("") << QString("ktn-cli: no record matches\n");
        // The record still exists in the bin, but its id is answered like one that was never given
        // out.
        QTest::newRow("show id in the bin") << withLogin({"show", binnedId_, "--language", "en"}) << right << 1
                                            << QString("") << QString("ktn-cli: no record matches\n");
        QTest::newRow("show unknown column")
            << withLogin({"show", "Teman", "--attribute", "Warna", "--language", "en"}) << right << 2 << QString("")
            << QString("ktn-cli: unknown column: Warna\n");
        QTest::newRow("ls unknown category") << withLogin({"ls", "Resep", "--language", "en"}) << right << 2
                                             << QString("") << QString("ktn-cli: unknown category: Resep\n");
        // Teman Kantor has no secret of this kind, so the record is found and the refusal comes
        // from totp itself.
        QTest::newRow("totp without secret")
            << withLogin({"totp", "Teman", "--language", "en"}) << right << 1 << QString("")
            << QString("ktn-cli: this record keeps no two-factor secret\n");
        QTest::newRow("wrong password id")
            << withLogin({"info", "--language", "id"}) << wrong << 1 << QString("")
            << QString("ktn-cli: Nama Pengguna atau Password salah, atau akun tidak terdaftar.\n");
        QTest::newRow("wrong password en")
            << withLogin({"info", "--language", "en"}) << wrong << 1 << QString("")
            << QString("ktn-cli: The user name or password is wrong, or the account is not registered.\n");
        // The password is right for ani, as the analyze row for that user shows, but it must not
        // open budi's account.
        QTest::newRow("another's password")
            << withLogin({"info", "--language", "en"}) << QByteArray("kunci-ani\n") << 1 << QString("")
            << QString("ktn-cli: The user name or password is wrong, or the account is not registered.\n");
        // The text is the same as for a wrong password, so the output does not tell whether an
        // account of that name exists.
        QTest::newRow("unknown user")
            << QStringList{"info", "--user", "citra", "--password-fd", "0", "--language", "en"} << right << 1
            << QString("")
            << QString("ktn-cli: The user name or password is wrong, or the account is not registered.\n");
        // An input that ends at once is reported as such and not as a wrong password.
        QTest::newRow("empty descriptor") << withLogin({"info", "--language", "en"}) << QByteArray() << 1 << QString("")
                                          << QString("ktn-cli: no password on descriptor 0\n");
        // The right password waits on the standard input, yet the program does not fall back to it
        // when the descriptor named is not open.
        QTest::newRow("closed descriptor")
            << QStringList{"info", "--user", "budi", "--password-fd", "9", "--language", "en"} << right << 1
            << QString("") << QString("ktn-cli: descriptor --password-fd 9 is not open\n");
        // Without --password-fd the program wants a terminal. It does not quietly read the
        // standard input, although the password is there.
        QTest::newRow("no terminal")
            << QStringList{"info", "--user", "budi", "--language", "id"} << right << 1 << QString("")
            << QString("ktn-cli: tidak ada terminal untuk menanyakan password: berikan --password-fd N\n");
        // Most usage rows from here on name no user: the arguments are judged before any login, so
        // a mistake is reported without asking for a password.
        QTest::newRow("unknown verb") << QStringList{"hapus", "--language", "en"} << right << 2 << QString("")
                                      << QString("ktn-cli: unknown command: hapus\n");
        QTest::newRow("no verb") << QStringList{"--json", "--language", "id"} << right << 2 << QString("")
                                 << QString("ktn-cli: tidak ada perintah (lihat ktn-cli --help)\n");
        QTest::newRow("unknown option") << QStringList{"ls", "--semua", "--language", "en"} << right << 2 << QString("")
                                        << QString("ktn-cli: unknown option: --semua\n");
        // Options are checked for each verb: --ids belongs to ls, and info does not know it.
        QTest::newRow("another verb's option") << QStringList{"info", "--ids", "--language", "en"} << right << 2
                                               << QString("") << QString("ktn-cli: unknown option: --ids\n");
        // No --language is given, so the message comes in the program's own language, Indonesian.
        // This row relies on fromSettings having put that setting back.
        QTest::newRow("missing value") << QStringList{"show", "Kawan", "--attribute"} << right << 2 << QString("")
                                       << QString("ktn-cli: opsi --attribute memerlukan nilai\n");
        // A flag given a value is refused, not read as a plain --json.
        QTest::newRow("flag with value") << QStringList{"ls", "--json=yes", "--language", "en"} << right << 2
                                         << QString("") << QString("ktn-cli: option --json takes no value\n");
        QTest::newRow("too many words")
            << QStringList{"info", "lebih", "--language", "en"} << right << 2 << QString("")
            << QString("ktn-cli: wrong number of arguments for info (see ktn-cli info --help)\n");
        QTest::newRow("no record named")
            << QStringList{"show", "--language", "id"} << right << 2 << QString("")
            << QString("ktn-cli: jumlah argumen salah untuk show (lihat ktn-cli show --help)\n");
        // A refused language cannot be used for the message about it, so the text comes in the
        // program's own language.
        QTest::newRow("bad language") << QStringList{"ls", "--language", "fr"} << right << 2 << QString("")
                                      << QString("ktn-cli: bahasa harus id atau en\n");
        // One below the lowest length. The bounds in the message are the same 8 and 128 that the
        // help of generate gives.
        QTest::newRow("length too short")
            << QStringList{"generate", "--length", "7", "--language", "en"} << right << 2 << QString("")
            << QString("ktn-cli: --length must be a number from 8 to 128\n");
        // One below the least number of words, 3.
        QTest::newRow("too few words")
            << QStringList{"passphrase", "--words", "2", "--language", "en"} << right << 2 << QString("")
            << QString("ktn-cli: --words must be a number from 3 to 20\n");
        // Four characters, one more than allowed. The message also gives the condition for an
        // empty separator, under which capital letters mark where each word starts.
        QTest::newRow("separator too long")
            << QStringList{"passphrase", "--separator", "----", "--language", "id"} << right << 2 << QString("")
            << QString("ktn-cli: --separator paling banyak 3 karakter yang tampak, dan kosong hanya bila setiap "
                       "kata berhuruf besar di awal\n");
        // A search looks through all categories, so each hit names its own. The middle column
        // stays blank because the record has no user name.
        QTest::newRow("search one") << withLogin({"search", "kawan", "--language", "en"}) << right << 0
                                    << QString("Name        User / Phone  Category\n"
                                               "Kawan Lama                Social Network\n")
                                    << QString("");
        // Every word must be in the record, in any place: both names hold an "a" and an "n". The
        // binned record does too and is absent.
        QTest::newRow("search every word") << withLogin({"search", "a", "n", "--language", "id"}) << right << 0
                                           << QString("Nama          Pengguna / Telepon  Kategori\n"
                                                      "Kawan Lama                        Jejaring Sosial\n"
                                                      "Teman Kantor                      Jejaring Sosial\n")
                                           << QString("");
        // Finding nothing is an answer, not a failure: exit 0 and both outputs empty, where show
        // ends with 1 for the same words.
        QTest::newRow("search words of two records")
            << withLogin({"search", "kawan", "kantor"}) << right << 0 << QString("") << QString("");
        // Both stored passwords contain this word, and still there is no hit.
        QTest::newRow("search not in a secret")
            << withLogin({"search", "sandi"}) << right << 0 << QString("") << QString("");
        QTest::newRow("search without words")
            << QStringList{"search", "--language", "en"} << right << 2 << QString("")
            << QString("ktn-cli: wrong number of arguments for search (see ktn-cli search --help)\n");
        // The dash after Breached means that no list was checked, which is not the same as 0. The
        // lines run from the lowest score to the highest, 60 before 100, and one weak password is
        // enough for exit 2.
        QTest::newRow("analyze problems en")
            << withLogin({"analyze", "--language", "en"}) << right << 2
            << QString("Weak 1 \u00B7 Reused 0 \u00B7 Old 0 \u00B7 Breached - of 2\n"
                       "\n"
                       "Category        Name          Score  Problems\n"
                       "Social Network  Teman Kantor  60     weak (cracked in 16 minutes)\n"
                       "Social Network  Kawan Lama    100    fine\n")
            << QString("");
        // The same record falls from 60 to 0 once its password is found in the list. Both of its
        // problems are named, with the 42 taken from the list.
        QTest::newRow("analyze breached id")
            << withLogin({"analyze", "--breach-list", breachList_, "--language", "id"}) << right << 2
            << QString("Lemah 1 \u00B7 Dipakai ulang 0 \u00B7 Lama 0 \u00B7 Bocor 1 dari 2\n"
                       "\n"
                       "Kategori         Nama          Skor  Masalah\n"
                       "Jejaring Sosial  Teman Kantor  0     lemah (ditebak dalam 16 menit), bocor (42 kali)\n"
                       "Jejaring Sosial  Kawan Lama    100   baik\n")
            << QString("");
        // ani has no records, so there is nothing to complain about: exit 0, and the counts stand
        // alone without a table under them.
        QTest::newRow("analyze clean") << QStringList{"analyze", "--user",     "ani", "--password-fd",
                                                      "0",       "--language", "en"}
                                       << QByteArray("kunci-ani\n") << 0
                                       << QString("Weak 0 \u00B7 Reused 0 \u00B7 Old 0 \u00B7 Breached - of 0\n")
                                       << QString("");
        // A list that was asked for and cannot be read stops the run. No report is printed that
        // could pass for a check against it.
        QTest::newRow("analyze unreadable list")
            << withLogin({"analyze", "--breach-list", "/tidak-ada/bocor.txt", "--language", "en"}) << right << 1
            << QString("") << QString("ktn-cli: The file /tidak-ada/bocor.txt cannot be opened for reading.\n");
        // Help goes to the standard output with exit 0 and needs neither a user nor a login.
        QTest::newRow("analyze help en")
            << QStringList{"analyze", "--help", "--language", "en"} << right << 0
            << QString("Usage: ktn-cli analyze [OPTIONS]\n"
                       "\n"
                       "The password health, worst first, with its counts (exit 2 when problems were found).\n"
                       "\n"
                       "Options:\n"
                       "  --breach-list FILE    the list of breached passwords (else the one the program's settings "
                       "name)\n"
                       "\n" +
                       commonEn)
            << QString("");
        // search has no options of its own, so its help goes from the description straight to the
        // common ones.
        QTest::newRow("search help id") << QStringList{"search", "--help", "--language", "id"} << right << 0
                                        << QString(
                                               "Pemakaian: ktn-cli search WORDS... [OPSI]\n"
                                               "\n"
                                               "Data yang memuat semua kata, di setiap kategori, seperti Cari Cepat.\n"
                                               "\n" +
                                               commonId)
                                        << QString("");
        QTest::newRow("generate help id") << QStringList{"generate", "--help", "--language", "id"} << right << 0
                                          << QString("Pemakaian: ktn-cli generate [OPSI]\n"
                                                     "\n"
                                                     "Password baru dari pembuat password dengan pengaturannya.\n"
                                                     "\n"
                                                     "Opsi:\n"
                                                     "  --length N            panjang password (8 sampai 128)\n"
                                                     "\n" +
                                                     commonId)
                                          << QString("");
        QTest::newRow("generate help en") << QStringList{"generate", "--help", "--language", "en"} << right << 0
                                          << QString("Usage: ktn-cli generate [OPTIONS]\n"
                                                     "\n"
                                                     "A new password from the generator with its settings.\n"
                                                     "\n"
                                                     "Options:\n"
                                                     "  --length N            the password's length (8 to 128)\n"
                                                     "\n" +
                                                     commonEn)
                                          << QString("");
    }
    // The documented fields of each --json document, with their types and values.
    void jsonShapes()
    {
        const QJsonObject info = runJson(withLogin({"info", "--json", "--language", "id"}));
        // QJsonObject gives its keys in alphabetical order, whatever order they were written in.
        // Comparing the whole list also catches a field that was added without being documented.
        QCOMPARE(info.keys(), QStringList({"categories", "device", "lastBackup", "schemaVersion", "sync", "user"}));
        QCOMPARE(info.value("user").toString(), QString("budi"));
        // Tied to the database schema: when its version is raised, this number has to follow.
        QCOMPARE(info.value("schemaVersion").toInt(), 8);
        const QJsonArray categories = info.value("categories").toArray();
        QCOMPARE(categories.size(), 10);
        // The table goes by its name without the tb prefix it has in the database. It is the
        // stable key for a script, while name follows the language.
        QCOMPARE(categories.at(5).toObject(),
                 QJsonObject({{"table", "JejaringSosial"}, {"name", "Jejaring Sosial"}, {"records", 2}}));
        QCOMPARE(categories.at(0).toObject(),
                 QJsonObject({{"table", "IdentitasPribadi"}, {"name", "Identitas Pribadi"}, {"records", 0}}));

        const QJsonObject listed = runJson(withLogin({"ls", "JejaringSosial", "--json", "--language", "en"}));
        QCOMPARE(listed.keys(), QStringList({"name", "records", "table"}));
        QCOMPARE(listed.value("name").toString(), QString("Social Network"));
        const QJsonArray records = listed.value("records").toArray();
        QCOMPARE(records.size(), 2);
        const QJsonObject first = records.at(0).toObject();
        QCOMPARE(first.keys(), QStringList({"fields", "id"}));
        // Ids are random, so only the form can be checked: the 4 that opens the third group marks
        // a random UUID.
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(first.value("id").toString())
                     .hasMatch(),
                 qPrintable(first.value("id").toString()));
        // Compared whole, which shows that ls leaves Password out even in JSON, and that an empty
        // column is an empty string and not a missing key or null.
        QCOMPARE(first.value("fields").toObject(), QJsonObject({{"Nama_Jejaring", "Kawan Lama"},
                                                                {"Nama_Pengguna", ""},
                                                                {"Alamat_Email", ""},
                                                                {"URL", ""},
                                                                {"Pemilik_Akun", ""},
                                                                {"Tanggal", ""},
                                                                {"Keterangan", ""}}));

        // The id ls gives names the record for show.
        const QString id = first.value("id").toString();
        const QJsonObject shown = runJson(withLogin({"show", id, "--json"}));
        QCOMPARE(shown.value("id").toString(), id);
        QCOMPARE(shown.value("table").toString(), QString("JejaringSosial"));
        const QJsonObject fields = shown.value("fields").toObject();
        // The seven columns that ls gives, and Password, which is there but masked.
        QCOMPARE(fields.size(), 8);
        QCOMPARE(fields.value("Nama_Jejaring").toString(), QString("Kawan Lama"));
        QCOMPARE(fields.value("Password").toString(), QString("********"));
        // Asking for one column changes the shape: a single value beside the id and the column,
        // without the fields object.
        const QJsonObject secret =
            runJson(withLogin({"show", id, "--attribute", "Password", "--show-secret", "--json"}));
        QCOMPARE(secret, QJsonObject({{"id", id}, {"column", "Password"}, {"value", "sandi-rahasia-1"}}));

        const QJsonObject found = runJson(withLogin({"search", "teman", "--json"}));
        QCOMPARE(found, QJsonObject({{"results", QJsonArray({QJsonObject({{"id", idOf("Teman Kantor")},
                                                                          {"table", "JejaringSosial"},
                                                                          {"name", "Teman Kantor"},
                                                                          {"detail", ""}})})},
                                     {"more", 0}}));
        // Without hits the document keeps both keys, so a script can read results without checking
        // for it first.
        QCOMPARE(runJson(withLogin({"search", "sandi", "--json"})),
                 QJsonObject({{"results", QJsonArray()}, {"more", 0}}));

        // Goes through run and not runJson because the exit code is checked as well.
        const Run analyzed =
            run(withLogin({"analyze", "--breach-list", breachList_, "--json", "--language", "en"}), "rahasia\n");
        QCOMPARE(analyzed.code, 2);
        const QJsonObject health = QJsonDocument::fromJson(analyzed.out.toUtf8()).object();
        QCOMPARE(health.value("counts").toObject(),
                 QJsonObject({{"weak", 1}, {"reused", 0}, {"old", 0}, {"breached", 1}, {"total", 2}}));
        const QJsonArray healthLines = health.value("lines").toArray();
        QCOMPARE(healthLines.size(), 2);
        // problems holds short codes for a script and text the sentence for a reader. The counts
        // of 16 minutes and 42 times are in the sentence alone.
        QCOMPARE(healthLines.at(0).toObject(),
                 QJsonObject({{"id", idOf("Teman Kantor")},
                              {"table", "JejaringSosial"},
                              {"name", "Teman Kantor"},
                              {"column", "Password"},
                              {"score", 0},
                              {"problems", QJsonArray({"weak", "breached"})},
                              {"text", "weak (cracked in 16 minutes), breached (42 times)"}}));
        QCOMPARE(healthLines.at(1).toObject().value("problems").toArray(), QJsonArray());
        // Without a list breached is null, so a script can tell "not checked" from "none found".
        const QJsonObject unchecked = runJson(withLogin({"analyze", "--json"}));
        QCOMPARE(unchecked.value("counts").toObject().value("breached"), QJsonValue(QJsonValue::Null));

        // generate needs no account, so no login arguments are given.
        const QJsonObject generated = runJson({"generate", "--length", "24", "--json"});
        QCOMPARE(generated.keys(), QStringList({"length", "password"}));
        QCOMPARE(generated.value("length").toInt(), 24);
        QCOMPARE(generated.value("password").toString().size(), 24);

        // 6 words of the Indonesian list: 6 x log2(21770) bits.
        const QJsonObject phrase = runJson({"passphrase", "--words", "6", "--separator", ".", "--json"});
        QCOMPARE(phrase.keys(), QStringList({"entropy", "passphrase", "separator", "words"}));
        QCOMPARE(phrase.value("words").toInt(), 6);
        QCOMPARE(phrase.value("separator").toString(), QString("."));
        // The product is about 86.4603, so the document holds it rounded to two decimals. The
        // unrounded value would fail here, since the comparison allows only a tiny relative
        // difference.
        QCOMPARE(phrase.value("entropy").toDouble(), 86.46);
        const QString words = phrase.value("passphrase").toString();
        // One word of 4 to 8 small letters, then five more, each behind the chosen separator: six
        // in all.
        QVERIFY2(QRegularExpression("^[a-z]{4,8}(\\.[a-z]{4,8}){5}$").match(words).hasMatch(), qPrintable(words));

        const QJsonObject code = runJson(withLogin({"totp", "Kawan", "--json"}));
        QCOMPARE(code.keys(), QStringList({"code", "secondsLeft"}));
        // The code is a string, because a number would lose its leading zeros.
        QVERIFY2(QRegularExpression("^[0-9]{6}$").match(code.value("code").toString()).hasMatch(),
                 qPrintable(code.value("code").toString()));
        const int left = code.value("secondsLeft").toInt();
        // A code lives for 30 seconds, both ends included here: 30 when it has just begun, and 1
        // at the last, since at 0 the next code would already count.
        QVERIFY2(left >= 1 && left <= 30, qPrintable(QString::number(left)));
    }

    // While the program waits for the password on its descriptor, neither its arguments nor its
    // environment hold it, and the password it then reads logs in.
    void passwordNeverVisible()
    {
        // Started without writing anything to it, which holds the program at the reading of its
        // password while its /proc entries are looked at.
        std::unique_ptr<QProcess> p = cli_.start(withLogin({"info"}));
        QVERIFY(p->waitForStarted());
        const QString proc = QString("/proc/%1/").arg(p->processId());
        QByteArray arguments;
        QByteArray environment;
        // Just after the start the command line can still be empty or that of the process before
        // exec, so it is read again until it shows the verb.
        QTRY_VERIFY(!(arguments = testsupport::CliRunner::readProc(proc + "cmdline")).isEmpty() && arguments.contains("info"));
        environment = testsupport::CliRunner::readProc(proc + "environ");
        // An environment that could not be read would be empty, and the check below would then
        // pass without having looked at anything.
        QVERIFY(!environment.isEmpty());
        QVERIFY(!arguments.contains("rahasia"));
        QVERIFY(!environment.contains("rahasia"));
        p->write("rahasia\n");
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(60000));
        // Success shows that the program really was waiting for this password, and had not already
        // ended when /proc was read.
        QCOMPARE(p->exitCode(), 0);
    }

    // Without a descriptor the password is asked on the terminal, and what is typed is not echoed.
    void promptWithoutEcho()
    {
        testsupport::PseudoTerminal terminal;
        QVERIFY(terminal.isOpen());
        // The pseudo-terminal becomes the child's controlling terminal, which is where the program
        // asks when no descriptor is named.
        std::unique_ptr<QProcess> p =
            cli_.start({"info", "--user", "budi", "--language", "en"}, terminal.asControlling());
        QVERIFY(p->waitForStarted());
        // Typing has to wait for the prompt: characters sent while the terminal still echoes would
        // appear in its output and fail the comparison below.
        QTRY_VERIFY_WITH_TIMEOUT(terminal.shown().contains("Password for budi: "), 20000);
        QVERIFY(terminal.type("rahasia\n"));
        QVERIFY(p->waitForFinished(60000));
        // The whole of what the terminal showed: the prompt and one line end, nothing of what was
        // typed. The terminal turns the line feed into CR LF.
        QCOMPARE(terminal.shown(), QByteArray("Password for budi: \r\n"));
        QCOMPARE(p->exitCode(), 0);
        // The first line of standard output is already the report, so the prompt went to the
        // terminal alone and a pipe behind the program stays free of it.
        QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()).section('\n', 0, 0), QString("User            budi"));
    }

    // --data-root names the databases' folder where the environment names none.
    void dataRootOption()
    {
        // The last argument takes KTN_DATA_ROOT out of the child's environment. With it in place
        // the option could be ignored and the test would still pass.
        std::unique_ptr<QProcess> p = cli_.start(withLogin({"ls", "--data-root", cli_.env().dataRoot(), "--json"}),
                                                 testsupport::CliRunner::withoutTerminal, {"KTN_DATA_ROOT"});
        QVERIFY(p->waitForStarted());
        p->write("rahasia\n");
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->readAllStandardError(), QByteArray());
        QCOMPARE(p->exitCode(), 0);
        const QJsonArray categories =
            QJsonDocument::fromJson(p->readAllStandardOutput()).object().value("categories").toArray();
        // Index 5 is JejaringSosial. Its 2 records show that the test's own folder was opened and
        // not an empty one elsewhere.
        QCOMPARE(categories.at(5).toObject().value("records").toInt(), 2);
    }

    // Without --user the name the login remembers is used; without --language, the program's.
    void fromSettings()
    {
        // Only the user name matters here; the password is left empty, so the login still depends
        // on the descriptor.
        QHash<QString, QString> remembered{{"menuIHNP", "True"}, {"menuIHP", "False"}, {"menuIK", "False"},
                                           {"menuJIA", "False"}, {"menuKB", "False"},  {"textPengguna", "budi"},
                                           {"textPassword", ""}};
        QCOMPARE(login::writeRemembered(remembered, "budi"), login::RememberedWrite::Written);
        // 1 is English, which differs from the Indonesian the other tests rely on. It must be
        // saved, since the program is another process and reads the setting from disk.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        QVERIFY(core::MainSettings::instance().save());
        // A wrong password on purpose: the refusal is a message, and its language shows which
        // setting was used. The next run, with the right one, shows that the remembered user was
        // taken.
        const Run r = run({"show", "Teman", "--attribute", "Nama_Jejaring", "--password-fd", "0"}, "salah\n");
        const Run named = run({"show", "Teman", "--attribute", "Nama_Jejaring", "--password-fd", "0"}, "rahasia\n");
        // Settings and remembered name are put back before the two results are compared. A failed
        // comparison leaves the function at once, and the tests after it would then run in English
        // with budi remembered.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 0);
        QVERIFY(core::MainSettings::instance().save());
        remembered["textPengguna"] = "";
        QCOMPARE(login::writeRemembered(remembered, "budi"), login::RememberedWrite::Written);
        QCOMPARE(r.err, QString("ktn-cli: The user name or password is wrong, or the account is not registered.\n"));
        QCOMPARE(r.code, 1);
        QCOMPARE(named.out, QString("Teman Kantor\n"));
        QCOMPARE(named.code, 0);
    }

    // show lists a record's own fields (a secret one masked unless asked) and files after its
    // columns; --attribute reaches a field no column is called as, --field any field.
    void ownFieldsAndFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Own fields and files follow the columns as two further tables. URL stands in both parts,
        // empty as a column and filled as a field, and only the field marked secret is masked.
        QTest::newRow("show, en") << QStringList{"show", "Teman", "--language", "en"} << 0
                                  << QString("Category       Social Network\n"
                                             "Id             <id>\n"
                                             "Nama_Jejaring  Teman Kantor\n"
                                             "Nama_Pengguna\n"
                                             "Alamat_Email\n"
                                             "Password       ********\n"
                                             "URL\n"
                                             "Pemilik_Akun\n"
                                             "Tanggal\n"
                                             "Keterangan\n"
                                             "\n"
                                             "Field          Value\n"
                                             "PIN            ********\n"
                                             "Nomor Nasabah  0099-1234\n"
                                             "URL            field-url\n"
                                             "\n"
                                             "File       Size (bytes)  Added\n"
                                             "ktp.pdf    7             2025-12-25 00:00:00 UTC\n"
                                             "kunci.txt  3             2025-12-25 12:00:00 UTC\n")
                                  << QString();
        // One --show-secret lifts both masks, that of the Password column and that of the secret
        // field.
        QTest::newRow("show a secret, id") << QStringList{"show", "Teman", "--show-secret", "--language", "id"} << 0
                                           << QString("Kategori       Jejaring Sosial\n"
                                                      "Id             <id>\n"
                                                      "Nama_Jejaring  Teman Kantor\n"
                                                      "Nama_Pengguna\n"
                                                      "Alamat_Email\n"
                                                      "Password       sandi-2\n"
                                                      "URL\n"
                                                      "Pemilik_Akun\n"
                                                      "Tanggal\n"
                                                      "Keterangan\n"
                                                      "\n"
                                                      "Isian          Nilai\n"
                                                      "PIN            4321\n"
                                                      "Nomor Nasabah  0099-1234\n"
                                                      "URL            field-url\n"
                                                      "\n"
                                                      "Berkas     Ukuran (bita)  Ditambahkan\n"
                                                      "ktp.pdf    7              2025-12-25 00:00:00 UTC\n"
                                                      "kunci.txt  3              2025-12-25 12:00:00 UTC\n")
                                           << QString();
        // The name is found in small letters although the field was written with capitals.
        QTest::newRow("a field by --attribute")
            << QStringList{"show", "Teman", "--attribute", "nomor nasabah"} << 0 << QString("0099-1234\n") << QString();
        // The record has a column and a field of this name, and the column wins even though it is
        // empty: one blank line, not the field's value.
        QTest::newRow("a column first") << QStringList{"show", "Teman", "--attribute", "url"} << 0 << QString("\n")
                                        << QString();
        // The road to a field that a column hides from --attribute.
        QTest::newRow("--field behind a column")
            << QStringList{"show", "Teman", "--field", "url"} << 0 << QString("field-url\n") << QString();
        // A secret field is masked on this road as well, just as a secret column is.
        QTest::newRow("a secret field masked")
            << QStringList{"show", "Teman", "--attribute", "PIN"} << 0 << QString("********\n") << QString();
        QTest::newRow("a secret field shown")
            << QStringList{"show", "Teman", "--field", "pin", "--show-secret"} << 0 << QString("4321\n") << QString();
        // A name that fits nothing is a usage error, 2, and not the 1 of a record that was not
        // found.
        QTest::newRow("neither a column nor a field")
            << QStringList{"show", "Teman", "--attribute", "Warna", "--language", "id"} << 2 << QString()
            << QString("ktn-cli: tidak ada kolom atau isian bernama Warna\n");
        // --field looks among the record's own fields alone, so even an existing column is unknown
        // to it.
        QTest::newRow("--field is no column") << QStringList{"show", "Teman", "--field", "Password", "--language", "en"}
                                              << 2 << QString() << QString("ktn-cli: unknown field: Password\n");
        // Refused although both name the same field: the pair is judged by its presence, not by
        // what it would find.
        QTest::newRow("both at once") << QStringList{"show",    "Teman", "--attribute", "PIN",
                                                     "--field", "PIN",   "--language",  "en"}
                                      << 2 << QString()
                                      << QString("ktn-cli: --attribute and --field cannot be given together\n");
    }
    void ownFieldsAndFiles()
    {
        QFETCH(QStringList, arguments);
        giveTemanExtras();
        // A failed QTEST returns at once, so the extras are taken back by a guard that runs on
        // every way out. Left behind, they would add a line for the PIN field to the analyze rows
        // of verbs and change their counts.
        const auto takenBack = qScopeGuard([this] { giveTemanExtras({}, {}); });
        const Run r = run(withLogin(arguments), "rahasia\n");
        QTEST(r.err, "err");
        // The id is random, so it is replaced by a fixed word before the text is compared.
        QTEST(QString(r.out).replace(QRegularExpression("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
                                     "<id>"),
              "out");
        QTEST(r.code, "code");
    }

    // The --json documents of show with a record's own fields and files.
    void ownFieldsAndFilesAsJson()
    {
        giveTemanExtras();
        // Taken back on every way out, a failed comparison included, because verbs still runs
        // after this test.
        const auto takenBack = qScopeGuard([this] { giveTemanExtras({}, {}); });
        const QJsonObject shown = runJson(withLogin({"show", "Teman", "--json"}));
        QCOMPARE(shown.keys(), QStringList({"attachments", "customFields", "fields", "id", "table"}));
        // An array, so the fields keep the order they were written in. Each entry says whether it
        // is secret, which lets a script tell a masked value from a field that really holds
        // asterisks.
        QCOMPARE(shown.value("customFields").toArray(),
                 QJsonArray({QJsonObject{{"name", "PIN"}, {"value", "********"}, {"secret", true}},
                             QJsonObject{{"name", "Nomor Nasabah"}, {"value", "0099-1234"}, {"secret", false}},
                             QJsonObject{{"name", "URL"}, {"value", "field-url"}, {"secret", false}}}));
        // Sizes are numbers and times are in ISO form with T and Z, unlike the spaced form of the
        // printed table.
        QCOMPARE(shown.value("attachments").toArray(),
                 QJsonArray({QJsonObject{{"name", "ktp.pdf"}, {"size", 7}, {"added", "2025-12-25T00:00:00Z"}},
                             QJsonObject{{"name", "kunci.txt"}, {"size", 3}, {"added", "2025-12-25T12:00:00Z"}}}));
        // The answer has the key field where a column's answer has column, so a script can see
        // which of the two it was given.
        QCOMPARE(runJson(withLogin({"show", "Teman", "--field", "PIN", "--show-secret", "--json"})),
                 QJsonObject({{"id", idOf("Teman Kantor")}, {"field", "PIN"}, {"value", "4321"}}));
        // analyze names a secret field by its name beside a null column.
        const Run analyzed = run(withLogin({"analyze", "--json", "--language", "en"}), "rahasia\n");
        QCOMPARE(analyzed.code, 2);
        QJsonObject pin;
        // Only secret fields are judged, and this record has one, so a single line carries the
        // key. If none did, pin would stay empty and the comparison below would fail.
        for (const QJsonValue& line : QJsonDocument::fromJson(analyzed.out.toUtf8()).object().value("lines").toArray())
            if (line.toObject().contains("field"))
                pin = line.toObject();
        QCOMPARE(pin, QJsonObject({{"id", idOf("Teman Kantor")},
                                   {"table", "JejaringSosial"},
                                   {"name", "Teman Kantor"},
                                   {"column", QJsonValue()},
                                   {"field", "PIN"},
                                   {"score", 40},
                                   {"problems", QJsonArray({"weak"})},
                                   {"text", "weak (cracked in less than a second)"}}));
        // A record without any has none of either.
        const QJsonObject kawan = runJson(withLogin({"show", "Kawan", "--json"}));
        // Compared as QJsonValue and not through toArray, which would turn a missing key into an
        // empty array and hide that it is missing.
        QCOMPARE(kawan.value("customFields"), QJsonValue(QJsonArray()));
        QCOMPARE(kawan.value("attachments"), QJsonValue(QJsonArray()));
    }

    void verbs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, password);
        // The password is offered on the input in every row, also where the program is expected
        // not to read it.
        const Run r = run(arguments, password);
        // Standard error is compared first: when a run goes wrong, the failure then shows the
        // program's own message and not just a missing output.
        QTEST(r.err, "err");
        // Ids are random: each stands as <id>.
        QTEST(QString(r.out).replace(QRegularExpression("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
                                     "<id>"),
              "out");
        QTEST(r.code, "code");
    }
};

} // namespace

// Needs no display, since the program under test and this test both work without a window.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
