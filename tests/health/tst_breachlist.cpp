/*
 * Builds breach lists in a temporary directory and reads them back through health::BreachList, to
 * pin which hashes are found, with what count, and which files are refused. sortedList makes a
 * well-formed list: the look-up rows use it whole, and two of the refusal rows spoil its end. Each
 * _data slot fills the table from which the slot of the same name fetches one row per run. A
 * refusal arrives as a BreachListError, whose text is compared in Indonesian through in(0) and in
 * English through in(1).
 */
#include "health/BreachList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
// Hashes of passwords the tests look up, and the file's first and last lines.
const QByteArray kFirst = "0000000000000000000000000000000000000001";
const QByteArray kPassword = "5B471832015FA1C0345C6DCA049587F81D97175B"; // "password"
const QByteArray k123456 = "7C4A8D09CA3762AF61E59520943DC26494F8941B";   // "123456"
const QByteArray kLast = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";

// A sorted list of many lines, so a look-up searches rather than walks: filler hashes spread
// over the whole range (none of them the looked-up ones) and the four above.
QByteArray sortedList(const QByteArray& lineEnd, bool endsWithLineEnd = true)
{
    QList<QByteArray> lines;
    for (int i = 1; i < 4000; ++i) {
        // The factor is just under 2^64 / 4000, so the largest i, 3999, still fits in 64 bits
        // without wrapping. For i = 1 the digits are 0010624DD2F1A9FB; the padding keeps the
        // leading zeros, without which text order would not be numeric order.
        QByteArray hash = QByteArray::number(quint64(i) * 4611686018427387ULL, 16).rightJustified(16, '0').toUpper();
        lines << hash + QByteArray(24, 'A') + ':' + QByteArray::number(i);
    }
    lines << kFirst + ":5" << kPassword + ":9545824" << k123456 + ":37359195" << kLast + ":2";
    // Sorting the text sorts the hashes: each has 40 upper-case digits, and in ASCII the digits
    // come before the letters.
    std::sort(lines.begin(), lines.end());
    QByteArray file = lines.join(lineEnd);
    // join() puts line ends between the lines only, so without this step the last line stops at
    // its count.
    if (endsWithLineEnd)
        file += lineEnd;
    return file;
}

// The QFile closes as the function returns, so the bytes are on disk before the caller opens the
// path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}
} // namespace

class TestBreachList : public QObject {
    Q_OBJECT
private slots:
    void findsListedHashes_data();
    void findsListedHashes();
    void refusesWhatIsNotAList_data();
    void refusesWhatIsNotAList();
    void refusesWhatIsNotARegularFile();
    void hashesPasswordsAsTheListDoes();
};

void TestBreachList::findsListedHashes_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("endsWithLineEnd");
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<qint64>("count"); // -1: not listed

    const QList<std::tuple<const char*, QByteArray, bool>> files = {
        {"LF", "\n", true}, {"CRLF", "\r\n", true}, {"CRLF, no end", "\r\n", false}};
    for (const auto& [name, lineEnd, ends] : files) {
        // Starts a row with the two columns that describe the file; the caller streams the hash
        // and the count, in the order the columns were added.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s: %s", name, what) << lineEnd << ends;
        };
        row("first line") << kFirst << qint64(5);
        row("last line") << kLast << qint64(2);
        row("in the middle") << kPassword << qint64(9545824);
        row("another") << k123456 << qint64(37359195);
        row("between two lines") << QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D") << qint64(-1);
        row("before the first") << QByteArray(40, '0') << qint64(-1);
        // Differs from the filler of i = 1 in its last digit alone, so a match on a leading part
        // of the hash would be caught. The row after it looks up that filler itself, whose count
        // is its i, 1.
        row("a filler's neighbour") << QByteArray("0010624DD2F1A9FBAAAAAAAAAAAAAAAAAAAAAAAB") << qint64(-1);
        row("a filler") << QByteArray("0010624DD2F1A9FBAAAAAAAAAAAAAAAAAAAAAAAA") << qint64(1);
    }
}

void TestBreachList::findsListedHashes()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, endsWithLineEnd);
    QFETCH(QByteArray, hash);
    QFETCH(qint64, count);
    QTemporaryDir dir;
    const health::BreachList list(writeFile(dir, "pwned.txt", sortedList(lineEnd, endsWithLineEnd)));
    const std::optional<quint64> found = list.count(QByteArray::fromHex(hash));
    // A count of -1 stands for no value at all, which differs from a hash listed with some count.
    QCOMPARE(found.has_value(), count >= 0);
    if (found)
        QCOMPARE(qint64(*found), count);
}

void TestBreachList::refusesWhatIsNotAList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refusedAtOpen"); // or at the first look-up

    const QByteArray good = sortedList("\n");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("a text") << QByteArray("Dear diary,\nsomething happened today and it was long enough.\n") << true;
    QTest::newRow("no count") << kFirst + ":\n" + kLast + ":2\n" << true;
    QTest::newRow("no colon") << kFirst + " 5\n" + kLast + ":2\n" << true;
    QTest::newRow("short hash") << kFirst.left(39) + ":5\n" + kLast + ":2\n" << true;
    QTest::newRow("count too long") << kFirst + ":" + QByteArray(30, '9') + "\n" + kLast + ":2\n" << true;
    QTest::newRow("out of order") << kLast + ":2\n" + kFirst + ":5\n" << true;
    // The file ends 20 digits into one more line, with no line end.
    QTest::newRow("last line cut") << good + kLast.left(20) << true;
    // The final line end is taken off first, so the sevens lengthen the count of the last line: 40
    // digits, a colon, the 2 and 300 sevens make 342 bytes.
    QTest::newRow("last line too long") << good.left(good.size() - 1) + QByteArray(300, '7') + "\n" << true;
    QTest::newRow("NUL bytes") << QByteArray(20000, '\0') << true;
    // First and last lines right, the middle not a list: the search meets it.
    QByteArray middle = kFirst + ":5\n";
    // Each of these lines has 40 characters, the length of a hash, but no hexadecimal content and
    // no colon.
    for (int i = 0; i < 2000; ++i)
        middle += "this line is no hash at all, yet it ends\n";
    QTest::newRow("middle not a list") << middle + kLast + ":2\n" << false;
    QTest::newRow("middle one long line") << kFirst + ":5\n" + QByteArray(50000, 'B') + "\n" + kLast + ":2\n" << false;
}

void TestBreachList::refusesWhatIsNotAList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refusedAtOpen);
    QTemporaryDir dir;
    const QString path = writeFile(dir, "list.txt", bytes);
    const QString english = QStringLiteral("The file %1 is not a breach list: each of its lines must hold a SHA-1 "
                                           "hash (40 hexadecimal digits), a colon and a count, ordered by hash.")
                                .arg(path);
    try {
        const health::BreachList list(path);
        // Rows refused at open must have thrown by now. The others go on to the look-up, which has
        // to throw before QFAIL is reached.
        QVERIFY2(!refusedAtOpen, "opened");
        list.count(QByteArray::fromHex(kPassword));
        QFAIL("a malformed list was searched without a refusal");
    } catch (const health::BreachListError& error) {
        QCOMPARE(error.in(1), english);
        QVERIFY(error.in(0).startsWith(QStringLiteral("Berkas %1 bukan daftar password bocor").arg(path)));
    }
}

void TestBreachList::refusesWhatIsNotARegularFile()
{
    QTemporaryDir dir;
    const QString target = writeFile(dir, "pwned.txt", sortedList("\n"));
    const QString link = dir.filePath("link.txt");
    // The link leads to a well-formed list, so only its being a link can be the reason for the
    // refusal.
    QVERIFY(QFile::link(target, link));
    const QString fifo = dir.filePath("fifo");
    // Nobody writes to this pipe, and a plain blocking open for reading would wait for a writer
    // without end; the refusal must come without such a wait.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {link, fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        try {
            health::BreachList list(path);
            QFAIL(qPrintable(path + " was opened"));
        } catch (const health::BreachListError& error) {
            QCOMPARE(error.in(1),
                     QStringLiteral("The file %1 is not a regular file: a link, a pipe or a device is not read as "
                                    "a breach list.")
                         .arg(path));
        }
    }
    try {
        health::BreachList list(dir.filePath("missing.txt"));
        QFAIL("a missing file was opened");
    } catch (const health::BreachListError& error) {
        QCOMPARE(error.in(0),
                 QStringLiteral("Berkas %1 tidak dapat dibuka untuk dibaca.").arg(dir.filePath("missing.txt")));
    }
}

void TestBreachList::hashesPasswordsAsTheListDoes()
{
    // sha1Of gives raw bytes and toHex writes lower case, hence toUpper before comparing with the
    // list's spelling.
    QCOMPARE(health::BreachList::sha1Of(QStringLiteral("password")).toHex().toUpper(), kPassword);
    // UTF-8 bytes, as the list was made from.
    QCOMPARE(health::BreachList::sha1Of(QStringLiteral("é")).toHex(),
             QByteArray("bf15be717ac1b080b4f1c456692825891ff5073d"));
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestBreachList)
#include "tst_breachlist.moc"
