/*
 * Holds password strength to fixed samples at three points: the level of a text, the level of a
 * number of bits, and the widget that shows the level of a line edit. The argument type picks the
 * strengthOf overload, a QString for the first and a double for the second. The meter table reuses
 * passwords from the first table, so a shift in the estimate shows up in both.
 */
#include "core/MainSettings.h"
#include "guard/PasswordStrength.h"
#include "guard/StrengthMeter.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <memory>

using guard::Strength;

class TestPasswordStrength : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Known passwords and the level zxcvbn's estimate puts them on.
    void levelsOfKnownPasswords_data()
    {
        // Levels travel as int, so a failed comparison prints both numbers.
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::newRow("a common password") << "password" << int(Strength::VeryWeak);
        QTest::newRow("l33t of a common one") << "P@ssw0rd" << int(Strength::VeryWeak);
        QTest::newRow("keyboard row") << "qwerty" << int(Strength::VeryWeak);
        // Length alone does not decide: this password and "hjU7&kl90Pw" both have 11 characters
        // but lie two levels apart. The levels rest on zxcvbn's estimate, so a change of that
        // library can move a row.
        QTest::newRow("word and year") << "summer2024!" << int(Strength::VeryWeak);
        QTest::newRow("two words and a number") << "bluecarrot42" << int(Strength::Weak);
        QTest::newRow("dictionary word in l33t") << "Tr0ub4dor" << int(Strength::Weak);
        QTest::newRow("four common words") << "correcthorsebatterystaple" << int(Strength::Fair);
        QTest::newRow("eleven mixed") << "hjU7&kl90Pw" << int(Strength::Fair);
        QTest::newRow("twelve random") << "kX9#mQ2$vL7!" << int(Strength::Strong);
        QTest::newRow("twenty random") << "aZ3$kP9@wQ7!xR5%tY1^" << int(Strength::VeryStrong);
    }
    void levelsOfKnownPasswords()
    {
        QFETCH(QString, password);
        QFETCH(int, level);
        QCOMPARE(int(guard::strengthOf(password)), level);
    }

    // The boundaries of the levels, in bits.
    void levelsOfBits_data()
    {
        // Each limit belongs to the level above it: 35.9 is still Weak, 36 is already Fair. The
        // rows come in pairs around 20, 36, 60 and 80, so a < turned into <= fails at once.
        QTest::addColumn<double>("bits");
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0.0 << int(Strength::VeryWeak);
        QTest::newRow("19.9") << 19.9 << int(Strength::VeryWeak);
        QTest::newRow("20") << 20.0 << int(Strength::Weak);
        QTest::newRow("35.9") << 35.9 << int(Strength::Weak);
        QTest::newRow("36") << 36.0 << int(Strength::Fair);
        QTest::newRow("59.9") << 59.9 << int(Strength::Fair);
        QTest::newRow("60") << 60.0 << int(Strength::Strong);
        QTest::newRow("79.9") << 79.9 << int(Strength::Strong);
        QTest::newRow("80") << 80.0 << int(Strength::VeryStrong);
        QTest::newRow("500") << 500.0 << int(Strength::VeryStrong);
    }
    void levelsOfBits()
    {
        QFETCH(double, bits);
        QFETCH(int, level);
        QCOMPARE(int(guard::strengthOf(bits)), level);
    }

    // The meter follows its box: a bar and the level's word in the interface language, nothing
    // for an empty box.
    void theMeterFollowsItsBox_data()
    {
        // Language 0 expects the Indonesian words and 1 the English ones. The bar stands one above
        // the level's place in the order, from 1 for very weak to 5 for very strong, which leaves
        // 0 for an empty box.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("word");
        QTest::newRow("empty") << 0 << "" << 0 << "";
        QTest::newRow("id very weak") << 0 << "password" << 1 << "Sangat lemah";
        QTest::newRow("id weak") << 0 << "bluecarrot42" << 2 << "Lemah";
        QTest::newRow("id fair") << 0 << "hjU7&kl90Pw" << 3 << "Cukup";
        QTest::newRow("id strong") << 0 << "kX9#mQ2$vL7!" << 4 << "Kuat";
        QTest::newRow("id very strong") << 0 << "aZ3$kP9@wQ7!xR5%tY1^" << 5 << "Sangat kuat";
        QTest::newRow("en very weak") << 1 << "password" << 1 << "Very weak";
        QTest::newRow("en weak") << 1 << "bluecarrot42" << 2 << "Weak";
        QTest::newRow("en fair") << 1 << "hjU7&kl90Pw" << 3 << "Fair";
        QTest::newRow("en strong") << 1 << "kX9#mQ2$vL7!" << 4 << "Strong";
        QTest::newRow("en very strong") << 1 << "aZ3$kP9@wQ7!xR5%tY1^" << 5 << "Very strong";
    }
    void theMeterFollowsItsBox()
    {
        QFETCH(int, language);
        QFETCH(QString, password);
        QFETCH(int, bar);
        QFETCH(QString, word);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        // The box starts with a text because QLineEdit emits textChanged only on a real change;
        // starting empty, the empty row would signal nothing. It is declared before the meter, so
        // it outlives the meter that watches it.
        QLineEdit box("x");
        guard::StrengthMeter meter;
        meter.watch(&box);
        box.setText(password);
        // findChild looks the widgets up by object name and returns null for an unknown one, which
        // is dereferenced here at once, so renaming either widget means changing these strings
        // too.
        QCOMPARE(meter.findChild<QProgressBar*>("barKekuatan")->value(), bar);
        QCOMPARE(meter.findChild<QLabel*>("labelKekuatan")->text(), word);
    }
};

QTEST_MAIN(TestPasswordStrength)
#include "tst_passwordstrength.moc"
