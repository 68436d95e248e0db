/*
 * Checks the password and passphrase generators against fixed tables and against statistics over
 * many draws. Two small builders turn a table row into an options value, and that value goes on to
 * the generator, the validity check or the entropy figure. The shape tests inspect each draw by
 * itself, while the evenness tests add up counts over thousands of draws and hold them to a
 * chi-square limit. Qt Test feeds the rows of a slot ending in _data to the slot of the same name
 * without that ending, one run per row, and each run gets its own test environment.
 */
#include "core/SecuritySettings.h"
#include "guard/PasswordGenerator.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

using guard::CharKind;
using guard::GeneratorOptions;
using guard::PassphraseOptions;
using guard::WordList;

namespace {
// Reads kinds as a set of letters whose order does not matter: "ds" and "sd" both give {false,
// false, true, true}. A letter outside "luds" is ignored, so a typing slip in a row switches a
// kind off without any error.
GeneratorOptions optionsOf(int length, const QString& kinds, bool leaveOutLookAlikes)
{
    GeneratorOptions o;
    o.length = length;
    // The position of a letter is the index into kinds, and the tests cast that same index to
    // CharKind, so the order has to follow the enum. A further kind needs a letter here too, or
    // the loop would read on into the terminating null.
    const char letters[] = "luds"; // lower, upper, digits, symbols
    for (int k = 0; k < guard::kCharKindCount; ++k)
        o.kinds[k] = kinds.contains(QLatin1Char(letters[k]));
    o.leaveOutLookAlikes = leaveOutLookAlikes;
    return o;
}

// The two bools stand side by side, so swapping capital and digit in a call still compiles; keep
// the order in step with the table columns.
PassphraseOptions phraseOf(int words, WordList list, const QString& separator, bool capital, bool digit)
{
    PassphraseOptions o;
    o.words = words;
    o.list = list;
    o.separator = separator;
    o.capital = capital;
    o.digit = digit;
    return o;
}

// The chi-square value below which a fair draw stays with all but a one-in-a-million chance
// (Wilson and Hilferty's approximation of the quantile, z = 4.75).
double generousLimit(int degreesOfFreedom)
{
    // The conversion to double keeps 2 / (9 * k) from being an integer division, which would give
    // 0. For 9 degrees of freedom the bracket is 1 - 0.0247 + 0.7464 = 1.7217, its cube 5.10, and
    // the limit about 45.9. Zero degrees would give NaN, and a comparison with NaN is false, so a
    // check against it fails instead of passing.
    const double k = degreesOfFreedom;
    const double z = 4.75;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}
} // namespace

class TestPasswordGenerator : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Qt Test calls init() before and cleanup() after each data row, even when the row fails.
    // Resetting in cleanup() ends the old environment before the next one is built; the assignment
    // in init() alone would construct the new one while the old one still exists.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The alphabet is compared as a whole string, so its order counts as well as its content:
    // digits come before symbols, and the characters of a kind stand in ASCII order.
    void alphabets_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("leaveOut");
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("lower") << "l" << false << "abcdefghijklmnopqrstuvwxyz";
        QTest::newRow("lower without l") << "l" << true << "abcdefghijkmnopqrstuvwxyz";
        QTest::newRow("upper without O I") << "u" << true << "ABCDEFGHJKLMNPQRSTUVWXYZ";
        QTest::newRow("digits") << "d" << false << "0123456789";
        QTest::newRow("digits without 0 1") << "d" << true << "23456789";
        QTest::newRow("symbols") << "s" << false << "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
        QTest::newRow("symbols without |") << "s" << true << "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~";
        QTest::newRow("digits and symbols") << "ds" << true << "23456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~";
    }
    void alphabets()
    {
        QFETCH(QString, kinds);
        QFETCH(bool, leaveOut);
        QFETCH(QString, alphabet);
        QCOMPARE(guard::alphabetOf(optionsOf(20, kinds, leaveOut)), alphabet);
    }

    // Every password has the asked length, only characters of the chosen kinds, at least one of
    // each, and no look-alike when they are left out.
    void lengthsAndKinds_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("leaveOut");
        // Eight places for four kinds is the tightest case. With 94 characters drawn freely,
        // (84/94)^8, or about 41% of the passwords, would have no digit, so 300 draws would soon
        // expose a generator that does not enforce one of each kind.
        QTest::newRow("shortest, every kind") << 8 << "luds" << false;
        QTest::newRow("shortest, every kind, no look-alikes") << 8 << "luds" << true;
        QTest::newRow("default") << 20 << "luds" << true;
        QTest::newRow("longest") << 128 << "luds" << false;
        QTest::newRow("lower only") << 12 << "l" << true;
        QTest::newRow("digits only") << 8 << "d" << true;
        QTest::newRow("upper and symbols") << 9 << "us" << false;
        QTest::newRow("lower and digits") << 33 << "ld" << true;
    }
    void lengthsAndKinds()
    {
        QFETCH(int, length);
        QFETCH(QString, kinds);
        QFETCH(bool, leaveOut);
        const GeneratorOptions options = optionsOf(length, kinds, leaveOut);
        const QString alphabet = guard::alphabetOf(options);
        for (int draw = 0; draw < 300; ++draw) {
            const QString password = guard::generatePassword(options);
            QCOMPARE(password.size(), length);
            QSet<CharKind> seen;
            for (QChar c : password) {
                QVERIFY2(alphabet.contains(c), qPrintable(password));
                // Checked apart from the alphabet, because alphabetOf is itself under test: a
                // look-alike it failed to drop would pass the check above.
                if (leaveOut)
                    QVERIFY2(!QStringLiteral("0O1lI|").contains(c), qPrintable(password));
                seen.insert(guard::kindOf(c));
            }
            // The comparison works in both directions: a chosen kind that is missing fails, and so
            // does a kind that shows up without being chosen.
            for (int k = 0; k < guard::kCharKindCount; ++k)
                QCOMPARE(seen.contains(CharKind(k)), options.kinds[k]);
        }
    }

    void invalidOptionsGiveNothing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kinds");
        // 7 and 129 lie one step outside the lengths 8 and 128 that lengthsAndKinds accepts, so
        // the two tables together pin both ends of the range.
        QTest::newRow("too short") << 7 << "luds";
        QTest::newRow("too long") << 129 << "luds";
        QTest::newRow("no kind") << 20 << "";
    }
    // A bad request has to yield an empty result and zero bits, not a password of a corrected
    // length. QCOMPARE treats a null and an empty QString as equal, so either will do.
    void invalidOptionsGiveNothing()
    {
        QFETCH(int, length);
        QFETCH(QString, kinds);
        const GeneratorOptions options = optionsOf(length, kinds, false);
        QVERIFY(!options.isValid());
        QCOMPARE(guard::generatePassword(options), QString());
        QCOMPARE(guard::entropyBits(options), 0.0);
    }

    // Within each kind every character is equally likely: the draws do not favour the start of
    // the alphabet (modulo bias) or any character. randombytes cannot be seeded, so the check is
    // made safe instead of replayable: 4,000 passwords of 20 characters, and a limit that a fair
    // generator passes but once in a million runs, while a bias of a few percent fails it.
    void charactersAreDrawnEvenly()
    {
        const GeneratorOptions options = optionsOf(20, "luds", false);
        QHash<QChar, int> counts;
        for (int draw = 0; draw < 4000; ++draw)
            for (QChar c : guard::generatePassword(options))
                ++counts[c];
        // Each kind is measured against its own total, since requiring one of each kind can shift
        // the shares between the kinds without making the draw within a kind uneven.
        for (int k = 0; k < guard::kCharKindCount; ++k) {
            const QString chars = guard::charactersOf(CharKind(k), options);
            int total = 0;
            // value() returns 0 for a character that was never drawn, so such a character still
            // takes part and adds the full expected count to the sum below.
            for (QChar c : chars)
                total += counts.value(c);
            // If the digits came to 8,000 in all, each would be expected 800 times, and one seen
            // 860 times would add 60^2 / 800 = 4.5. With a total of zero the sum becomes NaN and
            // the check fails.
            const double expected = double(total) / chars.size();
            double chiSquare = 0;
            for (QChar c : chars)
                chiSquare += std::pow(counts.value(c) - expected, 2) / expected;
            // The counts of a kind must add up to its total, so one of them is not free: ten
            // digits leave 9 degrees of freedom.
            QVERIFY2(chiSquare < generousLimit(int(chars.size()) - 1),
                     qPrintable(QStringLiteral("%1: chi-square %2").arg(chars).arg(chiSquare)));
        }
    }

    // log2 of how many passwords the options allow, counted by hand for small cases.
    void entropy_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("leaveOut");
        QTest::addColumn<double>("bits");
        // One kind: every string counts, 26^8.
        QTest::newRow("lower, 8") << 8 << "l" << false << 8 * std::log2(26.0);
        // Digits with 0 and 1 left out: 8^10.
        QTest::newRow("digits without look-alikes, 10") << 10 << "d" << true << 30.0;
        // Lower and digits, 8: 36^8 - 26^8 - 10^8 (no digit, no letter).
        QTest::newRow("lower and digits, 8") << 8 << "ld" << false << std::log2(2821109907456.0 - 208827064576.0 - 1e8);
        // The default: 20 of 88 (25 + 24 + 8 + 31); the passwords missing a kind take little off.
        QTest::newRow("default") << 20 << "luds" << true << 128.9515;
    }
    // The tolerance is fine enough to notice the passwords that lack a kind. For the default, 20 x
    // log2(88) would be 129.1886, about 0.24 bits above the expected 128.9515; for lower and
    // digits at length 8, leaving out the subtraction gives 41.36 instead of 41.25.
    void entropy()
    {
        QFETCH(int, length);
        QFETCH(QString, kinds);
        QFETCH(bool, leaveOut);
        QFETCH(double, bits);
        QVERIFY2(std::abs(guard::entropyBits(optionsOf(length, kinds, leaveOut)) - bits) < 0.001,
                 qPrintable(QString::number(guard::entropyBits(optionsOf(length, kinds, leaveOut)), 'f', 4)));
    }

    // Every passphrase has the asked words of the list joined by the separator, a capital at the
    // start of every word when asked, and exactly one digit, at the end of a word, when asked.
    void passphraseShapes_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<WordList>("list");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("capital");
        QTest::addColumn<bool>("digit");
        QTest::newRow("default") << 5 << WordList::Indonesian << "-" << false << false;
        QTest::newRow("fewest, English, space") << 3 << WordList::English << " " << false << false;
        QTest::newRow("most, capitals and digit") << 20 << WordList::Indonesian << "." << true << true;
        QTest::newRow("English, digit") << 6 << WordList::English << "_" << false << true;
        QTest::newRow("no separator, capitals") << 4 << WordList::English << "" << true << false;
        // Three characters is the longest separator accepted; the table of invalid options refuses
        // four.
        QTest::newRow("long separator") << 3 << WordList::Indonesian << "+=+" << true << true;
    }
    void passphraseShapes()
    {
        QFETCH(int, words);
        QFETCH(WordList, list);
        QFETCH(QString, separator);
        QFETCH(bool, capital);
        QFETCH(bool, digit);
        const PassphraseOptions options = phraseOf(words, list, separator, capital, digit);
        // begin() and end() come from two separate calls, so wordsOf has to return the same list
        // both times.
        const QSet<QString> known(guard::wordsOf(list).begin(), guard::wordsOf(list).end());
        // Without a separator the capitals show where each word starts.
        const QRegularExpression wordStart(QStringLiteral("(?=[A-Z])"));
        for (int draw = 0; draw < 200; ++draw) {
            const QString phrase = guard::generatePassphrase(options);
            // The lookahead matches without consuming anything, so each capital stays with its
            // word. It also matches before the first word, which yields an empty part that
            // SkipEmptyParts drops: "AbacusZoom" gives "Abacus" and "Zoom". With a separator empty
            // parts are kept, so a doubled separator would upset the word count.
            const QStringList parts = separator.isEmpty() ? phrase.split(wordStart, Qt::SkipEmptyParts)
                                                          : phrase.split(separator);
            QCOMPARE(parts.size(), words);
            int digits = 0;
            for (QString part : parts) {
                // Only one digit is cut off, from a copy of the part: "Zoom7" becomes "Zoom" and
                // is looked up as "zoom". A second digit would stay on and make the lookup fail.
                if (part.back().isDigit()) {
                    ++digits;
                    part.chop(1);
                }
                QVERIFY2(part.size() >= 3, qPrintable(phrase));
                QCOMPARE(part[0].isUpper(), capital);
                QVERIFY2(known.contains(part.toLower()), qPrintable(phrase));
                // The lookup lowers the whole word and would accept "ZOom", so capitals after the
                // first letter need a check of their own.
                QCOMPARE(part.mid(1), part.mid(1).toLower());
            }
            QCOMPARE(digits, digit ? 1 : 0);
        }
    }

    void invalidPassphraseOptionsGiveNothing_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("capital");
        QTest::newRow("too few words") << 2 << "-" << false;
        QTest::newRow("too many words") << 21 << "-" << false;
        QTest::newRow("separator too long") << 5 << "----" << false;
        QTest::newRow("no separator, no capitals") << 5 << "" << false;
        // Capitals are on in this row and the next, so the control character is the only thing
        // left to refuse.
        QTest::newRow("tab separator") << 5 << "\t" << true;
        QTest::newRow("line break separator") << 5 << "\n" << true;
    }
    void invalidPassphraseOptionsGiveNothing()
    {
        QFETCH(int, words);
        QFETCH(QString, separator);
        QFETCH(bool, capital);
        const PassphraseOptions options = phraseOf(words, WordList::Indonesian, separator, capital, true);
        QVERIFY(!options.isValid());
        QCOMPARE(guard::generatePassphrase(options), QString());
        QCOMPARE(guard::passphraseEntropyBits(options), 0.0);
    }

    // Every word of the list, the digit and the word it follows are equally likely; the same
    // generous chi-square limit as for the characters (a fair draw fails once in a million).
    void passphraseDrawsAreEven()
    {
        // Twenty words a phrase give 80,000 words in 4,000 draws, about 10.3 for each of the 7,776
        // words, as well as 400 for each digit and 200 for each place.
        const PassphraseOptions options = phraseOf(20, WordList::English, " ", false, true);
        const QStringList& list = guard::wordsOf(WordList::English);
        QHash<QString, int> wordCounts;
        int digitCounts[10] = {};
        // One slot per word of the phrase; the size has to change together with the word count in
        // the options, as the place of the digit is used as an index.
        int placeCounts[20] = {};
        const int draws = 4000;
        for (int draw = 0; draw < draws; ++draw) {
            const QStringList parts = guard::generatePassphrase(options).split(u' ');
            for (int i = 0; i < int(parts.size()); ++i) {
                QString word = parts[i];
                if (word.back().isDigit()) {
                    ++digitCounts[word.back().digitValue()];
                    ++placeCounts[i];
                    word.chop(1);
                }
                ++wordCounts[word];
            }
        }
        // Generic so that it takes both the plain arrays and the QList. The reference keeps an
        // array from decaying to a pointer, which the range-for could not walk.
        auto chiSquare = [](const auto& counts, double expected) {
            double sum = 0;
            for (int c : counts)
                sum += std::pow(c - expected, 2) / expected;
            return sum;
        };
        // Goes through the list and not through the hash, so that a word never drawn counts as 0
        // instead of dropping out of the sum.
        QList<int> perWord;
        for (const QString& word : list)
            perWord << wordCounts.value(word);
        const double words = chiSquare(perWord, draws * 20.0 / double(list.size()));
        QVERIFY2(words < generousLimit(int(list.size()) - 1), qPrintable(QString::number(words)));
        const double digits = chiSquare(digitCounts, draws / 10.0);
        QVERIFY2(digits < generousLimit(9), qPrintable(QString::number(digits)));
        const double places = chiSquare(placeCounts, draws / 20.0);
        QVERIFY2(places < generousLimit(19), qPrintable(QString::number(places)));
    }

    void passphraseEntropy_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<WordList>("list");
        QTest::addColumn<bool>("capital");
        QTest::addColumn<bool>("digit");
        QTest::addColumn<double>("bits");
        // 5 x log2(7776): the dice list gives 12.92 bits a word.
        QTest::newRow("English, 5") << 5 << WordList::English << false << false << 64.6241;
        // Capitals are not drawn: nothing more.
        QTest::newRow("English, 5, capitals") << 5 << WordList::English << true << false << 64.6241;
        // 6 x log2(7776) + log2(10 x 6) for the digit and its place.
        QTest::newRow("English, 6, digit") << 6 << WordList::English << false << true << 83.4558;
        // 5 x log2(21770).
        QTest::newRow("Indonesian, 5") << 5 << WordList::Indonesian << false << false << 72.0503;
    }
    // The Indonesian figure is tied to the size of that list. One word more or less moves it by
    // about 0.0003 bits, which the tolerance lets pass, but four words move it by about 0.0013,
    // and then the expected value has to be worked out again.
    void passphraseEntropy()
    {
        QFETCH(int, words);
        QFETCH(WordList, list);
        QFETCH(bool, capital);
        QFETCH(bool, digit);
        QFETCH(double, bits);
        const double got = guard::passphraseEntropyBits(phraseOf(words, list, "-", capital, digit));
        QVERIFY2(std::abs(got - bits) < 0.001, qPrintable(QString::number(got, 'f', 4)));
    }

    // The lists as built in: the English dice list whole, and the Indonesian one by its rules.
    void wordLists()
    {
        const QStringList& english = guard::wordsOf(WordList::English);
        QCOMPARE(english.size(), 7776);
        QCOMPARE(english.first(), "abacus");
        QCOMPARE(english.last(), "zoom");
        // A set drops duplicates, so an unchanged size proves that the words are all different; a
        // repeated word would be drawn more often and make the entropy figure too high.
        QCOMPARE(QSet<QString>(english.begin(), english.end()).size(), 7776);

        const QStringList& indonesian = guard::wordsOf(WordList::Indonesian);
        const QSet<QString> unique(indonesian.begin(), indonesian.end());
        QCOMPARE(unique.size(), indonesian.size());
        // No weaker a word than the English list's.
        QVERIFY(indonesian.size() >= 7776);
        // Other tests lean on this shape: a digit at the end of a part can only be the drawn one,
        // and a capital A to Z can only be the start of a word.
        const QRegularExpression plain(QStringLiteral("^[a-z]{4,8}$"));
        for (const QString& word : indonesian)
            QVERIFY2(plain.match(word).hasMatch(), qPrintable(word));
        for (const char* word : {"rumah", "makan", "jalan"})
            QVERIFY2(unique.contains(QLatin1String(word)), word);

        // The macro has to expand to a string literal, because QStringLiteral accepts nothing
        // else.
        QFile deny(QStringLiteral(KTN_WORD_DENY_LIST));
        QVERIFY(deny.open(QIODevice::ReadOnly));
        int denied = 0;
        // Entries are compared exactly, so they have to be in lower case and end in a bare line
        // feed; a carriage return left on a line would keep it from matching.
        for (const QString& line : QString::fromUtf8(deny.readAll()).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            ++denied;
            QVERIFY2(!unique.contains(line), qPrintable(line));
        }
        // Without this count a file that is empty or holds nothing but comments would pass with no
        // word checked.
        QVERIFY(denied > 0);
    }

    void defaultsComeFromTheSecuritySettings()
    {
        GeneratorOptions o = guard::defaultGeneratorOptions();
        QCOMPARE(o.length, 20);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(QList<bool>(std::begin(o.kinds), std::end(o.kinds)), (QList<bool>{true, true, true, true}));
        QVERIFY(o.leaveOutLookAlikes);

        // Only three keys are written, so lower, upper and digits have to stay on while the
        // symbols go off. The values go straight to the store, which is why discard() comes before
        // the defaults are read again.
        QVERIFY(platform::SettingsStore::write(
            "keamanan", {{"spinPanjangPassword", "32"}, {"cekSimbol", "0"}, {"cekTanpaMiripBentuk", "0"}}));
        core::SecuritySettings::discard();
        o = guard::defaultGeneratorOptions();
        QCOMPARE(o.length, 32);
        QCOMPARE(QList<bool>(std::begin(o.kinds), std::end(o.kinds)), (QList<bool>{true, true, true, false}));
        QVERIFY(!o.leaveOutLookAlikes);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class, or the slots are not
// linked in.
QTEST_MAIN(TestPasswordGenerator)
#include "tst_passwordgenerator.moc"
