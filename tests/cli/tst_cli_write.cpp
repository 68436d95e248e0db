// ktn-cli's verbs that write records, run as a script runs them, on a data root filled through the
// program's own roads: what each writes read back from the database, its refusals leaving the
// database as it was, a secret never on the command line, and the main window of a running ktn
// listing what the command line wrote.

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "guard/PasswordGenerator.h"
#include "main/FORM_UTAMA.h"
#include "quickfind/SessionIndex.h"
#include "support/CliRunner.h"
#include "support/LoggedInMainWindow.h"
#include "support/SessionRecords.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTableView>

#include <csignal>

namespace {

using Run = testsupport::CliRun;

// Unanchored, so one expression serves two uses: captured() takes the id out of a longer output,
// and replace() masks ids inside a table. Where nothing matches, captured() gives an empty string.
const QRegularExpression kId("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
// Matches the form with a space between date and time that the bin ls table prints. The JSON form
// has a T there and a closing Z, and binRoad checks it with a pattern of its own.
const QRegularExpression kLocalTime("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");

// All tests share one account and one database, and Qt Test runs the slots in the order they are
// declared, so records pile up from test to test. Each test therefore adds records under names of
// its own and looks them up by these. binRoad also relies on no earlier test having left anything
// in the bin. A new test should pick an unused name and keep out of the bin, or clear it
// afterwards.
class TestCliWrite : public QObject {
    Q_OBJECT

    testsupport::CliRunner cli_;
    // Set once in initTestCase. Lets the tests read the stored rows directly instead of trusting
    // what the command line reports about itself.
    QString database_; // budi's

    static QStringList withLogin(const QStringList& arguments) { return testsupport::CliRunner::withLogin(arguments); }
    // The default input is just the login password's line. A test that also sends a record's
    // secret through descriptor 0 puts it on the lines after that one.
    Run run(const QStringList& arguments, const QByteArray& input = "rahasia\n") { return cli_.run(arguments, input); }
    QJsonObject runJson(const QStringList& arguments, const QByteArray& input = "rahasia\n")
    {
        return cli_.runJson(arguments, input);
    }

    // What the writes touch, as stored.
    QList<QList<QStringList>> stored()
    {
        // The tables are always read in the same order, so two results can be compared whole with
        // ==. Only these five are watched: a refusal tried on another category needs that
        // category's table added here before the comparison says anything about it.
        QList<QList<QStringList>> tables;
        for (const char* table :
             {"tbJejaringSosial", "tbUlangTahun", "tbRiwayatSandi", "tbVersiData", "tbTempatSampah"})
            tables << cli_.env().rows(database_, table);
        return tables;
    }

    // One record's columns as `show --json --show-secret` gives them.
    QJsonObject fieldsOf(const QString& id)
    {
        // Runs the program anew with its own login, so the values come from what was saved, not
        // from the run that wrote them. An answer without "fields" becomes an empty object, which
        // then fails the caller's comparison.
        return runJson(withLogin({"show", id, "--show-secret", "--json"})).value("fields").toObject();
    }

    // The id an add wrote, from its one line of output.
    QString added(const QStringList& arguments, const QByteArray& input = "rahasia\n")
    {
        // Adds the login arguments itself, so callers pass the bare verb and its options.
        const Run r = run(withLogin(arguments), input);
        // QVERIFY cannot be used here because it returns without a value, so the program's error
        // is only logged. The failure reaches the test as an empty id, which the caller has to
        // check.
        if (r.code != 0)
            qWarning("%s", qPrintable(r.err));
        return kId.match(r.out).captured();
    }

private slots:
    // Order matters: the data root must exist before the account, and the account before the login
    // under which the record is added. The session is closed at the end, so the tests start with
    // none open in this process.
    void initTestCase()
    {
        cli_.setUp();
        database_ = cli_.env().createAccount("budi", "rahasia").databasePath;
        QVERIFY(cli_.env().logIn("budi", "rahasia"));
        // The one record present when the refusals run. They find it by part of its name, "Kawan",
        // so a second record with that word in its name would make those lookups ambiguous.
        testsupport::addSocialRecord("Kawan Lama", "sandi-rahasia-1");
        testsupport::CliRunner::closeSession();
    }

    void cleanupTestCase() { cli_.tearDown(); }

    // The refusals and usage errors, with both outputs whole; none of them writes anything.
    void refusals_data()
    {
        // The expected codes fall into two groups: 2 when the command line itself is wrong
        // (unknown names, missing values, options that contradict each other), 1 when a
        // well-formed command is refused over its values, its login, its descriptors or a record
        // not found. Nearly all rows fix --language, because the message is compared word for
        // word.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");

        const QByteArray login("rahasia\n");
        QTest::newRow("unknown category") << withLogin({"add", "Resep", "--language", "en"}) << login << 2
                                          << QString("ktn-cli: unknown category: Resep\n");
        // Nama_Server is a real column, but of ElectronicMail. The message therefore names the
        // category that lacks it, while a name that no category has, as in the next row, is
        // reported as an unknown option.
        QTest::newRow("another category's column")
            << withLogin({"add", "JejaringSosial", "--Nama_Server", "x", "--language", "en"}) << login << 2
            << QString("ktn-cli: Social Network has no column Nama_Server\n");
        QTest::newRow("no category's column")
            << withLogin({"add", "JejaringSosial", "--Warna", "x", "--language", "en"}) << login << 2
            << QString("ktn-cli: unknown option: --Warna\n");
        // Keterangan is a column of the matched record's category, yet show takes no column
        // options, so here it is as unknown as --Warna is to add.
        QTest::newRow("column to a verb without columns")
            << withLogin({"show", "Kawan", "--Keterangan", "x", "--language", "en"}) << login << 2
            << QString("ktn-cli: unknown option: --Keterangan\n");
        // --URL has to be the very last argument to be without a value, so the list is written out
        // as it stands, without withLogin.
        QTest::newRow("column without its value") << QStringList{"add", "JejaringSosial", "--language", "en", "--URL"}
                                                  << login << 2 << QString("ktn-cli: option --URL needs a value\n");
        // The option is given in lower case and with "=", and is still recognised as the Password
        // column, whose own spelling the message uses. The expected text is whole, so it also
        // proves that the value given is not repeated in the error.
        QTest::newRow("secret on the command line")
            << withLogin({"add", "JejaringSosial", "--password=sandi-di-baris", "--language", "en"}) << login << 2
            << QString("ktn-cli: --Password is a secret: its value is never taken from the command line (type it when "
                       "asked, or give --secret-fd N)\n");
        // A column given as empty is not the same as a column left out: the latter is filled with
        // "-", the former is refused when the column is required.
        QTest::newRow("empty required column")
            << withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "", "--language", "en"}) << login << 1
            << QString("ktn-cli: Please put in Social Network Name! If you want be clear the entry please insert '-' "
                       "or click the 'Verify' button\n");
        // The example text gets the same kind of "please fill in" answer as an empty name, so it
        // cannot end up stored as a name.
        QTest::newRow("hint for a value")
            << withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "Misal : Facebook...", "--language", "id"})
            << login << 1
            << QString("ktn-cli: Mohon isi Nama Jejaring Sosial! Jika ingin dikosongkan tambahkan tanda '-' atau klik "
                       "tombol 'Verifikasi'\n");
        // The input has two lines: the login password, then an empty one. A secret was thus
        // delivered but is empty, unlike the row "no secret on the descriptor", where the input
        // ends after the login line.
        QTest::newRow("empty secret") << withLogin({"add", "JejaringSosial", "--secret-fd", "0", "--language", "en"})
                                      << QByteArray("rahasia\n\n") << 1
                                      << QString("ktn-cli: Please write Passwords! If you want be clear the entry "
                                                 "please insert '-' or click the 'Verify' button\n");
        // 255 characters is one more than the 254 allowed, so this tests the limit at its edge.
        QTest::newRow("too long") << withLogin({"add", "JejaringSosial", "--Keterangan", QString(255, 'k'),
                                                "--language", "en"})
                                  << login << 1
                                  << QString("ktn-cli: A value is longer than 254 characters; nothing was saved.\n");
        QTest::newRow("no secret on the descriptor")
            << withLogin({"add", "JejaringSosial", "--secret-fd", "0", "--language", "en"}) << login << 1
            << QString("ktn-cli: no Passwords on descriptor 0\n");
        // Relies on descriptor 9 not being open in the started program.
        QTest::newRow("closed secret descriptor")
            << withLogin({"add", "JejaringSosial", "--secret-fd", "9", "--language", "en"}) << login << 1
            << QString("ktn-cli: descriptor --secret-fd 9 is not open\n");
        // Naming the secret without --secret-fd means asking for it on a terminal, and this run
        // has none. The login password still arrives on its descriptor, so the refusal concerns
        // the record's secret alone.
        QTest::newRow("no terminal for the secret")
            << withLogin({"add", "JejaringSosial", "--Password", "--language", "id"}) << login << 1
            << QString("ktn-cli: tidak ada terminal untuk menanyakan Password: berikan --secret-fd N\n");
        QTest::newRow("generate without a secret") << withLogin({"add", "UlangTahun", "--generate", "--language", "en"})
                                                   << login << 2 << QString("ktn-cli: Birthday keeps no secret\n");
        // Both options would fill Password, the category's first secret, so neither is given
        // precedence.
        QTest::newRow("generate and the secret named")
            << withLogin({"add", "JejaringSosial", "--generate", "--Password", "--language", "en"}) << login << 2
            << QString("ktn-cli: --generate and --Password name the same secret\n");
        // The rest of the command is a valid add, which leaves the wrong password as the only
        // reason to refuse it.
        QTest::newRow("wrong login password")
            << withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "Baru", "--language", "en"})
            << QByteArray("salah\n") << 1
            << QString("ktn-cli: The user name or password is wrong, or the account is not registered.\n");
        QTest::newRow("edit without a change") << withLogin({"edit", "Kawan", "--language", "en"}) << login << 2
                                               << QString("ktn-cli: nothing to change: give --COLUMN VALUE\n");
        QTest::newRow("edit of no record") << withLogin({"edit", "Musuh", "--URL", "x", "--language", "en"}) << login
                                           << 1 << QString("ktn-cli: no record matches\n");
        // Editing applies the same rule for required columns as adding does. The record is found
        // first, so this refusal comes from the value and not from the lookup.
        QTest::newRow("edit emptying a required column")
            << withLogin({"edit", "Kawan", "--Nama_Pengguna", "", "--language", "en"}) << login << 1
            << QString("ktn-cli: Please write User Name! If you want be clear the entry please insert '-' or click "
                       "the 'Verify' button\n");
        QTest::newRow("rm of no record") << withLogin({"rm", "Musuh", "--language", "id"}) << login << 1
                                         << QString("ktn-cli: tidak ada data yang cocok\n");
        QTest::newRow("bin without what") << withLogin({"bin", "kosongkan", "--language", "en"}) << login << 2
                                          << QString("ktn-cli: bin takes ls, restore RECORD or purge RECORD (see "
                                                     "ktn-cli bin --help)\n");
        // A live record matches "Kawan", but the bin verbs look only among the records in the bin.
        QTest::newRow("bin restore of nothing") << withLogin({"bin", "restore", "Kawan", "--language", "en"}) << login
                                                << 1 << QString("ktn-cli: no record in the bin matches\n");
        QTest::newRow("add without its category") << QStringList{"add", "--language", "en"} << login << 2
                                                  << QString("ktn-cli: wrong number of arguments for add (see ktn-cli "
                                                             "add --help)\n");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        // Taken for every row, since earlier rows and tests may have changed the database. The
        // comparison at the end is against this moment, not against a fixed content.
        const QList<QList<QStringList>> before = stored();
        const Run r = run(arguments, input);
        // Compared before the exit code: a failed check ends the test function, so an unexpected
        // refusal shows its message and not just a number.
        QTEST(r.err, "err");
        QCOMPARE(r.out, QString());
        QTEST(r.code, "code");
        QCOMPARE(stored(), before);
    }

    // The help of the verbs that write, with the column options the parser takes from the
    // categories.
    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // The argument picks the language of the closing part that every help text shares: 1 goes
        // with the English rows, 0 with the Indonesian ones.
        const QString commonEn = testsupport::CliRunner::commonHelp(1);
        const QString commonId = testsupport::CliRunner::commonHelp(0);
        // The options of add and edit, in each language.
        const QString optionsEn("Options:\n"
                                "  --secret-fd N         read the secrets from descriptor N, one line each (without "
                                "--SECRET: the category's first secret)\n"
                                "  --generate            fill the category's first secret from the password generator "
                                "with its settings\n"
                                "  --COLUMN VALUE        a column's value, by the name show gives it (--Nama_Jejaring "
                                "Budi)\n"
                                "  --SECRET              a secret column (--Password): typed when asked, without echo, "
                                "or read from --secret-fd\n"
                                "\n");
        const QString optionsId(
            "Opsi:\n"
            "  --secret-fd N         baca rahasia dari deskriptor N, satu baris setiap rahasia "
            "(tanpa --SECRET: rahasia pertama kategori)\n"
            "  --generate            isi rahasia pertama kategori dari pembuat password dengan "
            "pengaturannya\n"
            "  --COLUMN VALUE        nilai kolom, dengan nama yang ditampilkan show (--Nama_Jejaring "
            "Budi)\n"
            "  --SECRET              kolom rahasia (--Password): diketik saat ditanya tanpa gema, "
            "atau dari --secret-fd\n"
            "\n");
        // An expected help text is put together from parts in a fixed order: usage and purpose,
        // the options, the category's columns when a category is named, then the common part. A
        // changed wording is corrected once here for all rows that use it.
        const QString addEn("Usage: ktn-cli add CATEGORY [OPTIONS]\n"
                            "\n"
                            "A new record of the category; the columns not given are \"-\", as Verify fills them.\n"
                            "\n");
        const QString addId("Pemakaian: ktn-cli add CATEGORY [OPSI]\n"
                            "\n"
                            "Data baru di kategori; kolom yang tidak diberi diisi \"-\" seperti oleh Verifikasi.\n"
                            "\n");
        QTest::newRow("add en") << QStringList{"add", "--help", "--language", "en"} << addEn + optionsEn + commonEn;
        QTest::newRow("add id") << QStringList{"add", "--help", "--language", "id"} << addId + optionsId + commonId;
        // edit shares its whole options block with add, so only the usage and purpose are spelled
        // out.
        QTest::newRow("edit id") << QStringList{"edit", "--help", "--language", "id"}
                                 << QString("Pemakaian: ktn-cli edit RECORD [OPSI]\n"
                                            "\n"
                                            "Mengubah kolom yang diberi dari satu data; rahasia lama disimpan di "
                                            "riwayatnya.\n"
                                            "\n") +
                                        optionsId + commonId;
        // The category is written in lower case with a space and still resolves to UlangTahun.
        // Naming it inserts its list of columns between the options and the common part.
        QTest::newRow("add with its category id") << QStringList{"add", "ulang tahun", "--help", "--language", "id"}
                                                  << addId + optionsId +
                                                         "Kolom Ulang Tahun:\n"
                                                         "  --Nama VALUE\n"
                                                         "  --TTL VALUE\n"
                                                         "  --Keterangan VALUE\n"
                                                         "\n" +
                                                         commonId;
        // Serial_Key is marked "secret" where the other columns show VALUE, because its value is
        // not accepted on the command line.
        QTest::newRow("add with its secret column en")
            << QStringList{"add", "RegistrasiSoftware", "--help", "--language", "en"}
            << addEn + optionsEn +
                   "Columns of Software Serial:\n"
                   "  --Nama_Software VALUE\n"
                   "  --Kategori VALUE\n"
                   "  --Developer VALUE\n"
                   "  --Username VALUE\n"
                   "  --Serial_Key          secret\n"
                   "  --Jenis_Lisensi VALUE\n"
                   "  --Keterangan VALUE\n"
                   "\n" +
                   commonEn;
        // bin and rm take no options of their own, so the common part follows directly after the
        // purpose.
        QTest::newRow("bin en") << QStringList{"bin", "--help", "--language", "en"}
                                << QString("Usage: ktn-cli bin ls|restore RECORD|purge RECORD [OPTIONS]\n"
                                           "\n"
                                           "What the bin holds; puts one record back from it, or deletes it for good.\n"
                                           "\n" +
                                           commonEn);
        QTest::newRow("rm id") << QStringList{"rm", "--help", "--language", "id"}
                               << QString("Pemakaian: ktn-cli rm RECORD [OPSI]\n"
                                          "\n"
                                          "Memindahkan satu data ke tempat sampah.\n"
                                          "\n" +
                                          commonId);
    }
    void help()
    {
        // None of the rows carries login arguments: help has to be answered without an account, on
        // standard output and with code 0.
        QFETCH(QStringList, arguments);
        const Run r = run(arguments);
        QCOMPARE(r.err, QString());
        QTEST(r.out, "out");
        QCOMPARE(r.code, 0);
    }

    // A new record holds what was given, its secrets as read, and "-" wherever the editor's
    // Verify would have filled it; a list and a date's parts stay empty, a code the editor makes
    // is made.
    void addFillsAsVerify_data()
    {
        // The expected fields are the complete object, so a column that is missing, extra or
        // filled differently fails the row. The order in which they are written here does not
        // matter to the comparison.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QJsonObject>("fields");

        // --url in lower case ends up in the column URL. No secret is named, so the second input
        // line goes to the category's first secret, Password.
        QTest::newRow("social network, the secret on the descriptor")
            << QStringList{"add",   "JejaringSosial",        "--Nama_Jejaring", "Kebun",
                           "--url", "https://kebun.example", "--secret-fd",     "0"}
            << QByteArray("rahasia\nsandi-kebun\n") << QJsonObject{{"Nama_Jejaring", "Kebun"},
                                                                   {"Nama_Pengguna", "-"},
                                                                   {"Alamat_Email", "-"},
                                                                   {"Password", "sandi-kebun"},
                                                                   {"URL", "https://kebun.example"},
                                                                   {"Pemilik_Akun", "-"},
                                                                   {"Tanggal", "-"},
                                                                   {"Keterangan", "-"}};
        // Leaving the secret out is neither an error nor a question: Password gets "-" like the
        // other columns not given.
        QTest::newRow("social network, no secret asked")
            << QStringList{"add", "JejaringSosial", "--Nama_Jejaring", "Pasar"} << QByteArray("rahasia\n")
            << QJsonObject{{"Nama_Jejaring", "Pasar"}, {"Nama_Pengguna", "-"}, {"Alamat_Email", "-"},
                           {"Password", "-"},          {"URL", "-"},           {"Pemilik_Akun", "-"},
                           {"Tanggal", "-"},           {"Keterangan", "-"}};
        // The command line names Jawaban_Pertanyaan before Password, but the lines are handed out
        // in the table's column order: "sandi-pos" goes to Password and "jawaban-pos" to
        // Jawaban_Pertanyaan. Reading them in command line order would swap the two.
        QTest::newRow("mail, two secrets in the table's order")
            << QStringList{"add", "ElectronicMail", "--Jawaban_Pertanyaan", "--Nama_Server",
                           "Pos", "--Password",     "--secret-fd",          "0"}
            << QByteArray("rahasia\nsandi-pos\njawaban-pos\n")
            << QJsonObject{{"Nama_Server", "Pos"},
                           {"Nama_Pengguna", "-"},
                           {"Alamat_Email", "-"},
                           {"Password", "sandi-pos"},
                           {"Pertanyaan_Rahasia", "-"},
                           {"Jawaban_Pertanyaan", "jawaban-pos"},
                           {"URL", "-"},
                           {"Pemilik_Akun", "-"},
                           {"Tanggal", "-"},
                           {"Keterangan", "-"}};
        // Six columns not given stay empty instead of becoming "-": the three parts of the birth
        // date, Jenis_Kelamin, Golongan_Darah and Status_Hubungan.
        QTest::newRow("identity, lists and the date's parts")
            << QStringList{"add", "IdentitasPribadi", "--Nama_Lengkap", "Budi Santoso", "--Agama", "Islam"}
            << QByteArray("rahasia\n")
            << QJsonObject{{"Nama_Lengkap", "Budi Santoso"},
                           {"Nama_Panggilan", "-"},
                           {"TempatLahir", "-"},
                           {"TanggalLahir", ""},
                           {"BulanLahir", ""},
                           {"TahunLahir", ""},
                           {"Jenis_Kelamin", ""},
                           {"Agama", "Islam"},
                           {"Golongan_Darah", ""},
                           {"Pekerjaan", "-"},
                           {"Alamat_Rumah", "-"},
                           {"E_Mail", "-"},
                           {"Website", "-"},
                           {"Nomor_Telepon", "-"},
                           {"Kota_Asal", "-"},
                           {"Kota_Sekarang", "-"},
                           {"Kode_Pos", "-"},
                           {"Provinsi", "-"},
                           {"Kewarganegaraan", "-"},
                           {"Status_Pendidikan", "-"},
                           {"Status_Hubungan", ""},
                           {"Hobby", "-"},
                           {"Keterangan", "-"}};
        // Keep this row last. Its add leaves a note in the activity history of the shared
        // database, and the test checks for each row without a Kode_Agenda that this note is
        // absent, so such a row placed after this one would fail.
        QTest::newRow("agenda, its code made")
            << QStringList{"add", "Agenda", "--Nama_Agenda", "Rapat"} << QByteArray("rahasia\n")
            << QJsonObject{{"Kode_Agenda", "<code>"}, {"Nama_Agenda", "Rapat"}, {"Tema", "-"},
                           {"Tanggal", "-"},          {"Waktu_Mulai", "-"},     {"Waktu_Akhir", "-"},
                           {"Tempat", "-"},           {"Keterangan_Lain", "-"}};
    }
    void addFillsAsVerify()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        const QString id = added(arguments, input);
        QVERIFY(!id.isEmpty());
        QJsonObject fields = fieldsOf(id);
        // The code is made by the program and cannot be known beforehand. Its form is checked
        // first (digits, "AG", digits, a hyphen, digits) and only then is it replaced by the
        // placeholder the row expects, so the other fields can still be compared exactly.
        if (fields.contains("Kode_Agenda")) {
            const QString code = fields.value("Kode_Agenda").toString();
            QVERIFY2(QRegularExpression("^[0-9]+AG[0-9]+-[0-9]+$").match(code).hasMatch(), qPrintable(code));
            fields["Kode_Agenda"] = "<code>";
        }
        QTEST(fields, "fields");
        // The agenda's editor notes its save in the activity history; so does this.
        QCOMPARE(testsupport::historyTexts(cli_.env(), database_)
                     .contains("Data akun untuk kategori Agenda berhasil disimpan"),
                 fields.contains("Kode_Agenda"));
    }

    // --json of add and edit, field by field; an edit changes only what it names, keeps the
    // secret it replaced in the record's history and the row it overwrote as a version.
    void editKeepsThePast()
    {
        // The category is given with a space, while the answer names the table without one.
        const QJsonObject made = runJson(withLogin({"add", "Jejaring Sosial", "--Nama_Jejaring", "Sungai",
                                                    "--Nama_Pengguna", "budi", "--secret-fd", "0", "--json"}),
                                         "rahasia\nsandi-lama\n");
        // QJsonObject returns its keys sorted, so the list holds whatever order the program wrote
        // them in. It also proves that the answer carries nothing else, such as the secret.
        QCOMPARE(made.keys(), QStringList({"id", "table"}));
        QCOMPARE(made.value("table").toString(), QString("JejaringSosial"));
        const QString id = made.value("id").toString();
        QVERIFY(kId.match(id).hasMatch());

        // The record is found by its name this time, and the id in the answer must be the one add
        // returned: an edit keeps the record's identity.
        const QJsonObject edited =
            runJson(withLogin({"edit", "Sungai", "--Keterangan", "pindah", "--Password", "--secret-fd", "0", "--json"}),
                    "rahasia\nsandi-baru\n");
        // "changed" follows the table's column order, not the command line's: --Keterangan was
        // given first, yet Password is listed first.
        QCOMPARE(edited,
                 QJsonObject(
                     {{"id", id}, {"table", "JejaringSosial"}, {"changed", QJsonArray({"Password", "Keterangan"})}}));
        QCOMPARE(fieldsOf(id), QJsonObject({{"Nama_Jejaring", "Sungai"},
                                            {"Nama_Pengguna", "budi"},
                                            {"Alamat_Email", "-"},
                                            {"Password", "sandi-baru"},
                                            {"URL", "-"},
                                            {"Pemilik_Akun", "-"},
                                            {"Tanggal", "-"},
                                            {"Keterangan", "pindah"}}));

        // The past is read straight from the database with the account's key, since the command
        // line answers checked above show only the present values.
        db::Database connection;
        connection.open(database_, db::Database::OpenMode::ReadWrite, cli_.env().keyFor(database_));
        const db::RecordId recordId = db::RecordId::fromText(id);
        const std::vector<db::PastSecret> past = db::pastSecrets(connection, recordId);
        // Exactly one: storing the first secret leaves no past entry, and replacing it leaves the
        // replaced value, "sandi-lama".
        QCOMPARE(past.size(), std::size_t(1));
        QCOMPARE(past.front().column, QString("Password"));
        QCOMPARE(db::pastSecretValue(connection, past.front().entry), QString("sandi-lama"));
        // The edit changed two columns but overwrote the row once, so it leaves one version, not
        // two.
        QCOMPARE(db::pastVersions(connection, recordId).size(), std::size_t(1));
        // Closed before the next run of the program writes to the same database.
        connection.close();

        // A column left out keeps its value, the secret included.
        QCOMPARE(run(withLogin({"edit", id, "--URL", "https://sungai.example"})).out, id + "\n");
        // The edit named only URL, so the two values set by the edit before it must still be
        // there.
        const QJsonObject after = fieldsOf(id);
        QCOMPARE(after.value("Password").toString(), QString("sandi-baru"));
        QCOMPARE(after.value("Keterangan").toString(), QString("pindah"));
        QCOMPARE(after.value("URL").toString(), QString("https://sungai.example"));
    }

    // --generate fills the secret from the generator with its settings.
    void generatedSecret()
    {
        const QString id = added({"add", "JejaringSosial", "--Nama_Jejaring", "Danau", "--generate"});
        QVERIFY(!id.isEmpty());
        const QString password = fieldsOf(id).value("Password").toString();
        // Nothing in these tests changes the generator's settings for the account, so the default
        // length applies.
        QCOMPARE(password.size(), guard::defaultGeneratorOptions().length);
        // "-" is what an omitted secret is stored as, so finding it here would mean that
        // --generate was ignored.
        QVERIFY(password != "-");
    }

    // While add waits for the record's secret on its descriptor, neither its arguments nor its
    // environment hold it, and the secret it then reads is the one stored.
    void secretNeverVisible()
    {
        // start() returns while the program is still running with its input open, which is what
        // allows looking at it from outside before it has been sent anything.
        std::unique_ptr<QProcess> p =
            cli_.start(withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "Gunung", "--secret-fd", "0"}));
        QVERIFY(p->waitForStarted());
        const QString proc = QString("/proc/%1/").arg(p->processId());
        QByteArray arguments;
        // Polled until the record's name appears. An empty or premature read would not contain the
        // secret either, and the checks below would then pass without having looked at this
        // command's arguments.
        QTRY_VERIFY(!(arguments = testsupport::CliRunner::readProc(proc + "cmdline")).isEmpty() &&
                    arguments.contains("Gunung"));
        const QByteArray environment = testsupport::CliRunner::readProc(proc + "environ");
        // Guards the check on the environment in the same way: an unreadable file would give an
        // empty text, in which nothing is ever found.
        QVERIFY(!environment.isEmpty());
        QVERIFY(!arguments.contains("sandi-gunung"));
        QVERIFY(!environment.contains("sandi-gunung"));
        // The first bytes the program receives: the login password's line, then the secret's.
        p->write("rahasia\nsandi-gunung\n");
        // Ends the input, so the program cannot wait for further lines.
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        const QString id = kId.match(QString::fromUtf8(p->readAllStandardOutput())).captured();
        QCOMPARE(fieldsOf(id).value("Password").toString(), QString("sandi-gunung"));
    }

    // A secret named without --secret-fd is asked on the terminal, after the record's category
    // (the login's password came from its descriptor meanwhile), and what is typed is not echoed.
    // A run stopped at the prompt leaves the terminal echoing again, and writes nothing.
    void secretOnTheTerminal_data()
    {
        // The number is passed to kill() as it stands, and 0 selects the path where the secret is
        // typed to the end.
        QTest::addColumn<int>("signal"); // 0: the secret is typed
        QTest::newRow("typed") << 0;
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void secretOnTheTerminal()
    {
        QFETCH(int, signal);
        const QList<QList<QStringList>> before = stored();
        testsupport::PseudoTerminal terminal;
        QVERIFY(terminal.isOpen());
        // Establishes that the terminal echoes before the program starts. Without this, finding it
        // echoing at the end would not show that the program had restored it.
        QVERIFY(terminal.echoes());
        std::unique_ptr<QProcess> p = cli_.start(
            withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "Bukit", "--Password", "--language", "en"}),
            terminal.asControlling());
        QVERIFY(p->waitForStarted());
        // Only the login password goes through standard input, which is then closed, so the
        // record's secret can come from nowhere but the terminal.
        p->write("rahasia\n");
        p->closeWriteChannel();
        // The prompt appears only after the login has gone through, hence the generous wait. It
        // names the column and the category by their display names in the chosen language.
        QTRY_VERIFY_WITH_TIMEOUT(terminal.shown().contains("Passwords (Social Network): "), 20000);
        // Checked at once, without polling: echo must already be off when the prompt becomes
        // visible, since a user may start typing the moment it appears.
        QVERIFY(!terminal.echoes());
        if (signal) {
            QCOMPARE(::kill(pid_t(p->processId()), signal), 0);
            QVERIFY(p->waitForFinished(60000));
            // Restoring the terminal is the program's duty even when it is stopped: the setting
            // belongs to the terminal and outlives the process.
            QVERIFY(terminal.echoes());
            // Both ways of ending are accepted, dying from the signal itself or exiting with an
            // error code. Only a successful exit would be wrong.
            QVERIFY(p->exitStatus() == QProcess::CrashExit || p->exitCode() != 0);
            QCOMPARE(stored(), before);
            return;
        }
        // Typed only after echo was seen to be off; otherwise the terminal itself could show the
        // characters.
        QVERIFY(terminal.type("sandi-bukit\n"));
        QVERIFY(p->waitForFinished(60000));
        QVERIFY(terminal.echoes());
        QCOMPARE(terminal.shown(), QByteArray("Passwords (Social Network): \r\n"));
        QCOMPARE(p->exitCode(), 0);
        const QString id = kId.match(QString::fromUtf8(p->readAllStandardOutput())).captured();
        QCOMPARE(fieldsOf(id).value("Password").toString(), QString("sandi-bukit"));
    }

    // rm moves a record into the bin, bin ls lists it, restore brings it back with its id unless
    // the same record is there again, purge deletes it for good.
    void binRoad()
    {
        const QString id = added({"add", "JejaringSosial", "--Nama_Jejaring", "Lembah", "--secret-fd", "0"},
                                 "rahasia\nsandi-lembah\n");
        // rm takes the name but prints the id, which stays valid for the bin verbs below.
        QCOMPARE(run(withLogin({"rm", "Lembah"})).out, id + "\n");
        // A record in the bin is out of reach for show, even by its exact id.
        QCOMPARE(run(withLogin({"show", id})).code, 1);

        const Run listed = run(withLogin({"bin", "ls", "--language", "en"}));
        QCOMPARE(listed.code, 0);
        // Ids and times differ from run to run, so both are masked before comparing. The columns
        // are laid out for the unmasked values: "Social Network" has 14 characters and a gap of
        // two, so "Category" is padded to 16, and "Lembah" likewise pads "Name" to 8.
        QCOMPARE(QString(listed.out).replace(kId, "<id>").replace(kLocalTime, "<time>"),
                 QString("Id                                    Category        Name    Deleted\n"
                         "<id>  Social Network  Lembah  <time>\n"));
        const QJsonArray entries = runJson(withLogin({"bin", "ls", "--json"})).value("entries").toArray();
        QCOMPARE(entries.size(), 1);
        QJsonObject entry = entries.at(0).toObject();
        // The time varies, so only its form is checked here, with the T and the closing Z that
        // mark UTC. It is then removed so that the rest of the entry can be compared exactly.
        QVERIFY2(QRegularExpression("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$")
                     .match(entry.value("deleted").toString())
                     .hasMatch(),
                 qPrintable(entry.value("deleted").toString()));
        entry.remove("deleted");
        QCOMPARE(entry, QJsonObject({{"id", id}, {"table", "JejaringSosial"}, {"name", "Lembah"}}));

        QCOMPARE(runJson(withLogin({"bin", "restore", id, "--json"})),
                 QJsonObject({{"id", id}, {"table", "JejaringSosial"}, {"name", "Lembah"}}));
        // The secret went into the bin and came back with the record.
        QCOMPARE(fieldsOf(id).value("Password").toString(), QString("sandi-lembah"));
        const QStringList history = testsupport::historyTexts(cli_.env(), database_);
        // The restore must be the newest entry, so the show that fieldsOf ran in between may not
        // add one after it. value() returns an empty string for an index outside the list, so an
        // empty history fails the comparison instead of crashing.
        QCOMPARE(history.value(history.size() - 1), QString("Dipulihkan dari tempat sampah"));
        // An empty bin prints nothing at all in the plain form, not even the header.
        QCOMPARE(run(withLogin({"bin", "ls"})).out, QString());

        // The same record again in its category: the one in the bin stays there.
        QCOMPARE(run(withLogin({"rm", id})).code, 0);
        // This record has "-" as its password while the one in the bin has "sandi-lembah", and the
        // restore below is still refused. Two records therefore count as the same here without
        // their secrets being equal.
        QVERIFY(!added({"add", "JejaringSosial", "--Nama_Jejaring", "Lembah"}).isEmpty());
        const QList<QList<QStringList>> before = stored();
        // The name is given in lower case and still matches, while the message shows it as stored.
        const Run refused = run(withLogin({"bin", "restore", "lembah", "--language", "en"}));
        QCOMPARE(refused.err, QString("ktn-cli: \"Lembah\" cannot be restored: Social Network already holds the same "
                                      "record; it stays in the bin\n"));
        QCOMPARE(refused.code, 1);
        QCOMPARE(stored(), before);

        // "Lembah" now names both a live record and one in the bin. The id printed is that of the
        // one in the bin, so the purge did not touch the live record.
        QCOMPARE(run(withLogin({"bin", "purge", "Lembah"})).out, id + "\n");
        // Unlike the plain form, the JSON of an empty bin still has its "entries" array, so a
        // script can read it without a special case.
        QCOMPARE(runJson(withLogin({"bin", "ls", "--json"})), QJsonObject({{"entries", QJsonArray()}}));
        QCOMPARE(run(withLogin({"bin", "restore", id})).code, 1);
    }

    // A running ktn, unlocked, lists a record the command line added without being asked, and
    // Quick Find's index has read it by then: answered from what it holds, it finds the record.
    void mainWindowSeesTheWrite()
    {
        testsupport::LoggedInMainWindow held(cli_.env());
        QVERIFY(held.enter(1, "budi", "rahasia"));
        main_window::FORM_UTAMA* window = held.show("budi");
        QVERIFY(window);
        // The category is on display before the record is written, so the name can only appear
        // later if the window refreshes its list itself.
        window->loadCategory(core::DataCategory::JejaringSosial);
        // Fetches the view's model anew on each call, because the test polls this while the window
        // refreshes. Column 0 holds the names.
        auto listed = [window] {
            QStringList names;
            const QAbstractItemModel* model = window->findChild<QTableView*>()->model();
            for (int row = 0; row < model->rowCount(); ++row)
                names << model->index(row, 0).data().toString();
            return names;
        };
        QVERIFY(!listed().contains("Samudra"));
        quickfind::SessionIndex& index = quickfind::SessionIndex::instance();
        // The index is built before the write as well. Otherwise its first reading would already
        // include the new record, and the test would not show that it follows changes.
        index.start();
        QTRY_VERIFY(index.isReady());

        const Run r = run(withLogin({"add", "JejaringSosial", "--Nama_Jejaring", "Samudra"}));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // QTRY_VERIFY keeps the event loop running while it waits, which the window in this
        // process needs in order to notice the change and reload.
        QTRY_VERIFY(listed().contains("Samudra"));
        // Waits again, since the index may be reading the records anew after the write. Only then
        // is it asked, here with the name in lower case.
        QTRY_VERIFY(index.isReady());
        const std::optional<quickfind::Results> found = index.find("samudra");
        // find() may return no result at all, so this has to come before the hits are looked at.
        QVERIFY(found);
        QCOMPARE(found->hits.size(), std::size_t(1));
        QCOMPARE(found->hits.front().name, QString("Samudra"));
        // The index is a single instance that outlives this test, so what it holds is dropped
        // here.
        index.drop();
    }
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included at
// the end, after the class is complete.
QTEST_MAIN(TestCliWrite)
#include "tst_cli_write.moc"
