#include "core/SecuritySettings.h"
#include "guard/PasswordGenerator.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QHash>
#include <QSet>
#include <QTest>
#include <cmath>
#include <memory>

using guard::CharKind;
using guard::GeneratorOptions;

namespace {
GeneratorOptions optionsOf(int length, const QString& kinds, bool leaveOutLookAlikes)
{
    GeneratorOptions o;
    o.length = length;
    const char letters[] = "luds"; // lower, upper, digits, symbols
    for (int k = 0; k < guard::kCharKindCount; ++k)
        o.kinds[k] = kinds.contains(QLatin1Char(letters[k]));
    o.leaveOutLookAlikes = leaveOutLookAlikes;
    return o;
}

// The chi-square value below which a fair draw stays with all but a one-in-a-million chance
// (Wilson and Hilferty's approximation of the quantile, z = 4.75).
double generousLimit(int degreesOfFreedom)
{
    const double k = degreesOfFreedom;
    const double z = 4.75;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}
} // namespace

class TestPasswordGenerator : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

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
                if (leaveOut)
                    QVERIFY2(!QStringLiteral("0O1lI|").contains(c), qPrintable(password));
                seen.insert(guard::kindOf(c));
            }
            for (int k = 0; k < guard::kCharKindCount; ++k)
                QCOMPARE(seen.contains(CharKind(k)), options.kinds[k]);
        }
    }

    void invalidOptionsGiveNothing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("too short") << 7 << "luds";
        QTest::newRow("too long") << 129 << "luds";
        QTest::newRow("no kind") << 20 << "";
    }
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
        for (int k = 0; k < guard::kCharKindCount; ++k) {
            const QString chars = guard::charactersOf(CharKind(k), options);
            int total = 0;
            for (QChar c : chars)
                total += counts.value(c);
            const double expected = double(total) / chars.size();
            double chiSquare = 0;
            for (QChar c : chars)
                chiSquare += std::pow(counts.value(c) - expected, 2) / expected;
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
    void entropy()
    {
        QFETCH(int, length);
        QFETCH(QString, kinds);
        QFETCH(bool, leaveOut);
        QFETCH(double, bits);
        QVERIFY2(std::abs(guard::entropyBits(optionsOf(length, kinds, leaveOut)) - bits) < 0.001,
                 qPrintable(QString::number(guard::entropyBits(optionsOf(length, kinds, leaveOut)), 'f', 4)));
    }

    void defaultsComeFromTheSecuritySettings()
    {
        GeneratorOptions o = guard::defaultGeneratorOptions();
        QCOMPARE(o.length, 20);
        QCOMPARE(QList<bool>(std::begin(o.kinds), std::end(o.kinds)), (QList<bool>{true, true, true, true}));
        QVERIFY(o.leaveOutLookAlikes);

        QVERIFY(platform::SettingsStore::write(
            "keamanan", {{"spinPanjangPassword", "32"}, {"cekSimbol", "0"}, {"cekTanpaMiripBentuk", "0"}}));
        core::SecuritySettings::discard();
        o = guard::defaultGeneratorOptions();
        QCOMPARE(o.length, 32);
        QCOMPARE(QList<bool>(std::begin(o.kinds), std::end(o.kinds)), (QList<bool>{true, true, true, false}));
        QVERIFY(!o.leaveOutLookAlikes);
    }
};

QTEST_MAIN(TestPasswordGenerator)
#include "tst_passwordgenerator.moc"
