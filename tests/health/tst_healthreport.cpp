/*
 * Runs the health report against a scratch user database and checks the lines, counts and texts it
 * yields. Before each test one record is written, the clock goes 400 days on and eight more
 * follow; together they hold eight secrets. A test sets its options, calls compute and compares
 * one string for each line, so the order of the report is checked along with its content. Scores,
 * crack times and problem texts are tested from plain values, without computing a report.
 */
#include "db/Database.h"
#include "db/RecordWriter.h"
#include "health/HealthReport.h"
#include "health/HealthSettings.h"
#include "health/ProblemText.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"
#include "support/WrittenExtras.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {
// A record for each table: its columns by name and its values.
struct Record {
    const char* table;
    QStringList columns;
    // Runs parallel to columns: values[i] goes into columns[i], so both lists need the same
    // length.
    QStringList values;
};

// Hands the records to one RecordWriter, which pulls them row by row through the callback. QVERIFY
// returns from this function alone; a failure is recorded, but the calling init goes on.
void write(db::Database& database, const QList<Record>& records)
{
    db::RecordWriter writer(database);
    // tables[i] is what addTable returned for records[i]. A table named by two records, as
    // tbElectronicMail is in init, is added twice, so the position in both lists stays the same.
    QList<int> tables;
    for (const Record& r : records)
        tables << writer.addTable(QString::fromLatin1(r.table), r.columns);
    int at = 0;
    QVERIFY(writer.write(records.size(), [&](db::RecordWriter::Row& row) {
        // Returning false tells the writer that the rows are at an end. The test comes before the
        // read, so an index past the last record is never used.
        if (at == records.size())
            return false;
        row = {tables[at], records[at].values};
        ++at;
        return true;
    }));
}

// The breach list of the fixture: "password" (its first line), "123456", "letmein" (its last).
// "Jakarta1990", which the account holds too, sorts between two of its lines.
QByteArray breachList(const QByteArray& lineEnd)
{
    // Each line is a hash in upper-case hex, a colon and a count. The lines ascend by hash (5BAA,
    // 7C4A, B7A8), and the counts come back in the report, as in "b9545824". The last line carries
    // its line end as well.
    return "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8:9545824" + lineEnd +
           "7C4A8D09CA3762AF61E59520943DC26494F8941B:37359195" + lineEnd +
           "B7A875FC1EA228B9061041B7CEC4BD3C52AB3CE3:3567488" + lineEnd;
}

// Overwrites a file of the same name. It returns a value, so QVERIFY can't be used in it and
// qFatal ends the run instead. The file is closed when the function returns, so the caller can
// hand the path straight to compute.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return file.fileName();
}

// A line as "table name column problems strength reused age breaches score", a field's name in
// brackets in place of a column.
QString lineText(const health::HealthLine& line)
{
    // Each bit is tested on its own and in a fixed order, so a line with several problems always
    // reads the same way, as in "weak,reused,breached".
    QStringList problems;
    if (line.problems & health::Weak)
        problems << "weak";
    if (line.problems & health::Reused)
        problems << "reused";
    if (line.problems & health::Old)
        problems << "old";
    if (line.problems & health::Breached)
        problems << "breached";
    // The four strings fill %1 to %4 in one pass; each later call then fills the lowest marker
    // left, from %5 to %9. The "d" after %7 is plain text, so 400 days reads "400d".
    return QStringLiteral("%1 %2 %3 [%4] s%5 r%6 %7d b%8 = %9")
        .arg(core::descriptor(line.category).table, line.name,
             line.field.isEmpty() ? QString::fromLatin1(line.column) : "(" + line.field + ")", problems.join(','))
        .arg(line.strengthScore)
        .arg(line.reusedWith)
        .arg(line.ageDays)
        .arg(line.breachCount)
        .arg(line.score);
}

// Keeps the report's own order, so a comparison with a list of strings also checks the sorting.
QStringList linesOf(const health::HealthReport& report)
{
    QStringList lines;
    for (const health::HealthLine& line : report.lines())
        lines << lineText(line);
    return lines;
}
} // namespace

class TestHealthReport : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Opened in init and closed in cleanup, before the environment it was opened under goes away.
    db::Database database;
    // One folder for the whole run, not one for each test: "pwned.txt" is written over by each
    // test that needs it.
    QTemporaryDir files;

private slots:
    void init();
    void cleanup();
    void reportsEverySecretWorstFirst_data();
    void reportsEverySecretWorstFirst();
    void checksTheRecordsSecretFields();
    void goesOnWithoutARefusedBreachList();
    void cancelsAndDrops();
    void makesOnlyTheChecksAsked();
    void keepsItsSettings();
    void scoresWhatCanBeGuessedBelowWhatIsReused_data();
    void scoresWhatCanBeGuessedBelowWhatIsReused();
    void isOldPastItsDays_data();
    void isOldPastItsDays();
    void tellsTheTimeToCrack_data();
    void tellsTheTimeToCrack();
    void namesTheOtherHoldersAsTyped_data();
    void namesTheOtherHoldersAsTyped();
};

// Runs before each test and before each data row, so a test may add to the records or move the
// clock without touching the next one.
void TestHealthReport::init()
{
    env = std::make_unique<testsupport::TestEnvironment>();
    testsupport::openScratchUserDatabase(database);
    const QStringList web{"Nama_Jejaring", "Password"};
    const QStringList mail{"Nama_Server", "Password", "Jawaban_Pertanyaan"};
    // Written 400 days before the rest.
    write(database, {{"tbJejaringSosial", web, {"Facebook", "c0rrect-h0rse-Battery-staple-91"}}});
    // Must stand between the two writes: it is what makes the Facebook record 400 days old while
    // the others are 0 days old.
    env->advanceClock(400 * 24h);
    // Gmail and Kaskus share a password, the one reused pair. Gmail's empty answer, Yahoo's empty
    // password and Budi, a record of a name alone, give no line, which leaves seven secrets here
    // and eight with Facebook's.
    write(database,
          {
              {"tbJejaringSosial", web, {"Twitter", "password"}},
              {"tbElectronicMail", mail, {"Gmail", "Vq8#mT2!xLp9zR4w", ""}},
              {"tbElectronicMail", mail, {"Yahoo", "", "Jakarta1990"}},
              {"tbForumInternet", {"Nama_Forum", "Password"}, {"Kaskus", "Vq8#mT2!xLp9zR4w"}},
              {"tbFTP", {"Nama_Host", "Password"}, {"nas", "123456"}},
              {"tbBlogging", {"Nama_Penyedia_Blog", "Password"}, {"Blogspot", "letmein"}},
              {"tbRegistrasiSoftware", {"Nama_Software", "Serial_Key"}, {"Editor", "K7Q2-M9XW-4HPT-88ZR-VN3D"}},
              {"tbIdentitasPribadi", {"Nama_Lengkap"}, {"Budi"}},
          });
}

void TestHealthReport::cleanup()
{
    database.close();
    env.reset();
}

void TestHealthReport::reportsEverySecretWorstFirst_data()
{
    // The same report is expected for both line ends, so a carriage return must not end up in the
    // count or shift the search from line to line.
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

void TestHealthReport::reportsEverySecretWorstFirst()
{
    QFETCH(QByteArray, lineEnd);
    health::HealthOptions options;
    options.breachListPath = writeFile(files, "pwned.txt", breachList(lineEnd));
    const std::optional<health::HealthReport> report = health::HealthReport::compute(database, options);
    QVERIFY(report);
    QVERIFY(report->breachChecked());
    // Lowest score first. Twitter is weak at strength 0 (minus 60) and breached (minus 60), which
    // stops at 0; Yahoo is weak at 2 (minus 40), giving 60; a reused secret loses 25 and an old
    // one 10. Lines of equal score keep a fixed order too, since the whole list is compared.
    QCOMPARE(linesOf(*report), QStringList({
                                   "tbJejaringSosial Twitter Password [weak,breached] s0 r0 0d b9545824 = 0",
                                   "tbFTP nas Password [weak,breached] s0 r0 0d b37359195 = 0",
                                   "tbBlogging Blogspot Password [weak,breached] s0 r0 0d b3567488 = 0",
                                   "tbElectronicMail Yahoo Jawaban_Pertanyaan [weak] s2 r0 0d b0 = 60",
                                   "tbElectronicMail Gmail Password [reused] s4 r1 0d b0 = 75",
                                   "tbForumInternet Kaskus Password [reused] s4 r1 0d b0 = 75",
                                   "tbJejaringSosial Facebook Password [old] s4 r0 400d b0 = 90",
                                   "tbRegistrasiSoftware Editor Serial_Key [] s4 r0 0d b0 = 100",
                               }));
    // The two that share a value know each other, in the report's order; the others hold alone.
    const std::vector<std::size_t> sharing{4, 5};
    QCOMPARE(report->holders(report->lines()[4]), sharing);
    QCOMPARE(report->holders(report->lines()[5]), sharing);
    // A value held once gives an empty list, not a list of its own position.
    QCOMPARE(report->holders(report->lines()[3]), std::vector<std::size_t>{});
    // A line counts once under each of its problems, so the four counts add up to 10 although
    // there are 8 lines: Twitter, nas and Blogspot are both weak and breached.
    const health::HealthCounts counts = report->counts();
    QCOMPARE(counts.weak, 4);
    QCOMPARE(counts.reused, 2);
    QCOMPARE(counts.old, 1);
    QCOMPARE(counts.breached, 3);
    QCOMPARE(counts.total, 8);
    // Each line knows its record for the editor to open.
    for (const health::HealthLine& line : report->lines())
        QVERIFY(line.rowid > 0 && line.id.text().size() == 36);
}

// A record's own secret field is checked as its secret columns are, in any category, its value
// reused against theirs and the other fields'; a clear field's value is not checked.
void TestHealthReport::checksTheRecordsSecretFields()
{
    // Rowid 1 is Budi, the first and only record of its table. The third value of a field marks it
    // as secret: "Catatan" holds Twitter's password in clear, yet it gets no line and Twitter
    // stays at r0.
    testsupport::writeExtras(database, "tbIdentitasPribadi", 1,
                             {{"PIN", "123456", true, {}}, {"Catatan", "password", false, {}}});
    // A third holder of the password that Gmail and Kaskus share, so all three show r2. Their
    // score stays at 75: the deduction for reuse does not grow with the number of holders.
    testsupport::writeExtras(database, "tbForumInternet", 1, {{"Jawaban", "Vq8#mT2!xLp9zR4w", true, {}}});
    health::HealthOptions options;
    options.breachListPath = writeFile(files, "pwned.txt", breachList("\n"));
    const std::optional<health::HealthReport> report = health::HealthReport::compute(database, options);
    QVERIFY(report);
    QCOMPARE(linesOf(*report), QStringList({
                                   "tbIdentitasPribadi Budi (PIN) [weak,reused,breached] s0 r1 0d b37359195 = 0",
                                   "tbJejaringSosial Twitter Password [weak,breached] s0 r0 0d b9545824 = 0",
                                   "tbFTP nas Password [weak,reused,breached] s0 r1 0d b37359195 = 0",
                                   "tbBlogging Blogspot Password [weak,breached] s0 r0 0d b3567488 = 0",
                                   "tbElectronicMail Yahoo Jawaban_Pertanyaan [weak] s2 r0 0d b0 = 60",
                                   "tbElectronicMail Gmail Password [reused] s4 r2 0d b0 = 75",
                                   "tbForumInternet Kaskus Password [reused] s4 r2 0d b0 = 75",
                                   "tbForumInternet Kaskus (Jawaban) [reused] s4 r2 0d b0 = 75",
                                   "tbJejaringSosial Facebook Password [old] s4 r0 400d b0 = 90",
                                   "tbRegistrasiSoftware Editor Serial_Key [] s4 r0 0d b0 = 100",
                               }));
    // Named by its record and its own name, as its window and the command line name it.
    const health::HealthLine& pin = report->lines()[0];
    QCOMPARE(health::shownName(pin), QString("Budi (PIN)"));
    // Language 0 is Indonesian. The text counts this record too, so reusedWith 1 becomes "2 data",
    // and the breach count is grouped with dots here and with commas in English.
    QCOMPARE(
        health::problemText(pin, 0, {health::shownName(report->lines()[2])}),
        QString("lemah (ditebak dalam kurang dari 1 detik), dipakai di 2 data (juga nas), bocor (37.359.195 kali)"));
    QCOMPARE(health::problemText(report->lines()[2], 1, {health::shownName(pin)}),
             QString("weak (cracked in less than a second), used in 2 records (also Budi (PIN)), breached "
                     "(37,359,195 times)"));
    QCOMPARE(report->holders(report->lines()[7]), (std::vector<std::size_t>{5, 6, 7}));
}

void TestHealthReport::goesOnWithoutARefusedBreachList()
{
    const QString list = writeFile(files, "pwned.txt", breachList("\n"));
    // A link to a list that would itself be accepted, so the refusal can only come from the path
    // being a link.
    const QString link = files.filePath("link.txt");
    QVERIFY(QFile::link(list, link));
    health::HealthOptions options;
    options.breachListPath = link;
    options.oldDays = 500;
    const std::optional<health::HealthReport> report = health::HealthReport::compute(database, options);
    QVERIFY(report);
    QVERIFY(!report->breachChecked());
    // A refused list does not make compute fail: the report is there, breachChecked is false and
    // the reason is kept with it in both languages.
    QVERIFY(report->breachListRefusal());
    QCOMPARE(report->breachListRefusal()->in(1),
             "The file " + link + " is not a regular file: a link, a pipe or a device is not read as a breach list.");
    const health::HealthCounts counts = report->counts();
    QCOMPARE(counts.breached, 0);
    QCOMPARE(counts.old, 0); // 400 days is not old under 500
    QCOMPARE(counts.weak, 4);
    QCOMPARE(counts.total, 8);
}

void TestHealthReport::cancelsAndDrops()
{
    int asked = 0;
    // Returning false from the callback cancels. It does so once the total is 8, the number of
    // secrets in the fixture, and compute then returns nothing.
    QVERIFY(!health::HealthReport::compute(database, {}, [&](qint64, qint64 total) {
        ++asked;
        return total != 8;
    }));
    // Shows that the callback was really asked, so the empty result above came from the
    // cancellation.
    QVERIFY(asked > 0);

    std::optional<health::HealthReport> report = health::HealthReport::compute(database, {});
    QVERIFY(report);
    QCOMPARE(report->counts().total, 8);
    // Empties the report in place: the object can still be asked, and both its lines and its
    // counts are then zero.
    report->drop();
    QVERIFY(report->lines().empty());
    QCOMPARE(report->counts().total, 0);
}

void TestHealthReport::makesOnlyTheChecksAsked()
{
    health::HealthOptions options;
    options.breachListPath = writeFile(files, "pwned.txt", breachList("\n"));
    // Expected counts in the order weak, reused, old, breached. Each case asks for one check and
    // must leave the other three at 0, although the fixture has something for each of them to
    // find.
    const QList<std::pair<unsigned, QList<int>>> cases = {
        {health::Weak, {4, 0, 0, 0}},
        {health::Reused, {0, 2, 0, 0}},
        {health::Old, {0, 0, 1, 0}},
        {health::Breached, {0, 0, 0, 3}},
    };
    for (const auto& [checks, expected] : cases) {
        options.checks = checks;
        const std::optional<health::HealthReport> report = health::HealthReport::compute(database, options);
        QVERIFY(report);
        const health::HealthCounts counts = report->counts();
        QCOMPARE(QList<int>({counts.weak, counts.reused, counts.old, counts.breached}), expected);
        // The total counts the secrets looked at, not the problems, so it stays at 8 whichever
        // check is asked.
        QCOMPARE(counts.total, 8);
    }
}

void TestHealthReport::keepsItsSettings()
{
    // What is loaded before anything was saved: no list, and 365 days. This relies on the new
    // environment that init makes.
    QCOMPARE(health::loadHealthSettings(), (health::HealthSettings{"", 365}));
    QVERIFY(health::saveHealthSettings({"/srv/lists/pwned.txt", 30}));
    QCOMPARE(health::loadHealthSettings(), (health::HealthSettings{"/srv/lists/pwned.txt", 30}));
    // One day below the least (30), one above the most (3650), a relative path, and a path with a
    // line break. The neighbours 30 and 3650 are accepted in this same test.
    const QList<health::HealthSettings> refused = {
        {"/srv/lists/pwned.txt", 29}, {"/srv/lists/pwned.txt", 3651}, {"pwned.txt", 365}, {"/srv/a\nb", 365}};
    for (const health::HealthSettings& settings : refused) {
        QVERIFY(!health::saveHealthSettings(settings));
        // A refused save changes nothing: the pair saved before is still loaded whole, not with
        // one half replaced.
        QCOMPARE(health::loadHealthSettings(), (health::HealthSettings{"/srv/lists/pwned.txt", 30}));
    }
    QVERIFY(health::saveHealthSettings({"", 3650}));
    QCOMPARE(health::loadHealthSettings(), (health::HealthSettings{"", 3650}));
}

// A secret that can be guessed or is known already scores below every one that is only reused,
// old too or not ("abc123", guessed at once, once scored 70 beside a strong reused one's 75).
void TestHealthReport::scoresWhatCanBeGuessedBelowWhatIsReused_data()
{
    QTest::addColumn<unsigned>("problems");
    QTest::addColumn<int>("strength");
    QTest::addColumn<int>("score");
    using namespace health;
    // The rows spell out the deductions from 100: 10 for old, 25 for reused, 60 for breached, and
    // for weak 40, 50 or 60 at strength 2, 1 or 0. The casts give each cell the column's exact
    // type, which QTest insists on.
    QTest::newRow("fine") << 0u << 4 << 100;
    QTest::newRow("old") << unsigned(Old) << 4 << 90;
    QTest::newRow("reused") << unsigned(Reused) << 4 << 75;
    QTest::newRow("reused and old") << unsigned(Reused | Old) << 4 << 65;
    QTest::newRow("weak at 2") << unsigned(Weak) << 2 << 60;
    QTest::newRow("weak at 1") << unsigned(Weak) << 1 << 50;
    QTest::newRow("weak at 0") << unsigned(Weak) << 0 << 40;
    QTest::newRow("breached, strong") << unsigned(Breached) << 4 << 40;
    QTest::newRow("weak at 2 and old") << unsigned(Weak | Old) << 2 << 50;
    // Deductions add up: 100 - 40 - 25 = 35.
    QTest::newRow("weak at 2 and reused") << unsigned(Weak | Reused) << 2 << 35;
    QTest::newRow("breached and reused") << unsigned(Breached | Reused) << 4 << 15;
    // 100 - 60 - 60 would be -20; the score stops at 0.
    QTest::newRow("weak at 0 and breached") << unsigned(Weak | Breached) << 0 << 0;
    QTest::newRow("everything") << unsigned(Weak | Reused | Old | Breached) << 0 << 0;
}

void TestHealthReport::scoresWhatCanBeGuessedBelowWhatIsReused()
{
    QFETCH(unsigned, problems);
    QFETCH(int, strength);
    QFETCH(int, score);
    health::HealthLine line;
    line.problems = problems;
    line.strengthScore = strength;
    QCOMPARE(health::healthScore(line), score);
}

// A secret is old once it has gone unchanged for more days than the setting says, not at them.
void TestHealthReport::isOldPastItsDays_data()
{
    QTest::addColumn<int>("oldDays");
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<QString>("facebook");
    QTest::addColumn<qint64>("changedMs"); // 0: as written
    // The fixture's 400 days equal the setting, so the secret is not old yet; one day more, or a
    // setting one day less, makes it old.
    QTest::newRow("400 days under 400") << 400 << 0 << "tbJejaringSosial Facebook Password [] s4 r0 400d b0 = 100"
                                        << qint64(0);
    QTest::newRow("401 days under 400") << 400 << 1 << "tbJejaringSosial Facebook Password [old] s4 r0 401d b0 = 90"
                                        << qint64(0);
    QTest::newRow("400 days under 399") << 399 << 0 << "tbJejaringSosial Facebook Password [old] s4 r0 400d b0 = 90"
                                        << qint64(0);
    // Times an earlier release's merge could keep from a copy's wrong clock.
    QTest::newRow("changed at the first moment a time holds")
        << 400 << 0 << "tbJejaringSosial Facebook Password [old] s4 r0 2147483647d b0 = 90"
        << std::numeric_limits<qint64>::min();
    // A change time in the future counts as 0 days, not as a negative age. The row before shows
    // the other end: an age too great for an int is held at 2147483647.
    QTest::newRow("changed at the last moment a time holds")
        << 400 << 0 << "tbJejaringSosial Facebook Password [] s4 r0 0d b0 = 100" << std::numeric_limits<qint64>::max();
}

void TestHealthReport::isOldPastItsDays()
{
    QFETCH(int, oldDays);
    QFETCH(int, daysLater);
    QFETCH(QString, facebook);
    QFETCH(qint64, changedMs);
    // Writes the change time straight into the facts row, which is found by table name and rowid.
    // 0 stands for "leave it", so a real time of 0 can't be tested by this column.
    if (changedMs != 0) {
        db::Statement changed = database.prepare(QStringLiteral(
            "UPDATE tbFaktaData SET Diubah = ?1 WHERE Tabel = 'tbJejaringSosial' AND Baris = (SELECT rowid FROM "
            "tbJejaringSosial WHERE Nama_Jejaring = 'Facebook')"));
        changed.bindInt(1, changedMs);
        changed.step();
    }
    env->advanceClock(std::chrono::hours(24 * daysLater));
    health::HealthOptions options;
    options.oldDays = oldDays;
    // With this check alone the expected score is 100 or 90. The strength is still told, as the s4
    // in the expected lines shows.
    options.checks = health::Old;
    const std::optional<health::HealthReport> report = health::HealthReport::compute(database, options);
    QVERIFY(report);
    QVERIFY2(linesOf(*report).contains(facebook), qPrintable(linesOf(*report).join('\n')));
}

// Amounts are cut, not rounded: 59.9 seconds is 59, 7300 seconds is 2 hours and 3.5 days is 3
// days. Past a certain length, here 1e15 seconds, no number is given at all.
void TestHealthReport::tellsTheTimeToCrack_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("indonesian");
    QTest::addColumn<QString>("english");
    QTest::newRow("instant") << 0.2 << "kurang dari 1 detik"
                             << "less than a second";
    QTest::newRow("a second") << 1.0 << "1 detik"
                              << "1 second";
    QTest::newRow("seconds") << 59.9 << "59 detik"
                             << "59 seconds";
    QTest::newRow("a minute") << 60.0 << "1 menit"
                              << "1 minute";
    QTest::newRow("hours") << 7300.0 << "2 jam"
                           << "2 hours";
    QTest::newRow("days") << 3.5 * 86400 << "3 hari"
                          << "3 days";
    QTest::newRow("months") << 65.0 * 86400 << "2 bulan"
                            << "2 months";
    QTest::newRow("a year") << 400.0 * 86400 << "1 tahun"
                            << "1 year";
    QTest::newRow("centuries") << 250.0 * 365 * 86400 << "2 abad"
                               << "2 centuries";
    QTest::newRow("beyond") << 1e15 << "berabad-abad"
                            << "centuries";
}

void TestHealthReport::tellsTheTimeToCrack()
{
    QFETCH(double, seconds);
    QFETCH(QString, indonesian);
    QFETCH(QString, english);
    QCOMPARE(health::crackTimeText(seconds, 0), indonesian);
    QCOMPARE(health::crackTimeText(seconds, 1), english);
}

// The other holders' names are a person's text: a "%2" in one is said as it is, not counted.
void TestHealthReport::namesTheOtherHoldersAsTyped_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("text");
    // Five others make six records; two are named, so 5 - 2 = 3 remain. If the names were filled
    // in one after the other, the "%2" inside the first would be taken for the place of the
    // second.
    QTest::newRow("a placeholder in a name")
        << QStringList{"Budi %2", "nas"} << "dipakai di 6 data (juga Budi %2, nas dan 3 lainnya)";
    QTest::newRow("the first placeholder")
        << QStringList{"%1", "nas"} << "dipakai di 6 data (juga %1, nas dan 3 lainnya)";
}

void TestHealthReport::namesTheOtherHoldersAsTyped()
{
    QFETCH(QStringList, others);
    QFETCH(QString, text);
    health::HealthLine line;
    line.problems = health::Reused;
    line.reusedWith = 5;
    QCOMPARE(health::problemText(line, 0, others), text);
}

// Starts a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestHealthReport)
#include "tst_healthreport.moc"
