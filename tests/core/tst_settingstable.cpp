// The settings template: one section of the settings file as a table of rows, each stored value
// checked against its row on load (a missing key, a text of the wrong kind or a value out of
// range reads as the default), and every row written in one write that refuses what it could
// not read back.
#include "core/SettingsTable.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {
using Stored = QList<QPair<QString, QString>>;
using core::SettingValue;

const QString kSection = QStringLiteral("contoh");

bool takesNameWithoutSlash(const QString& text)
{
    return !text.contains(QLatin1Char('/'));
}

// A row of each kind; the text row's default is not empty, so an empty stored text shows apart.
constexpr const char* kSwitch[] = {"mati", "hidup"};
constexpr core::SettingRow kRows[] = {
    core::numberRow("Angka", 5, -1, 9),
    core::choiceRow("Sakelar", kSwitch, 1),
    core::textRow("Nama", takesNameWithoutSlash, "bawaan"),
};
constexpr core::SettingsTable kTable{"contoh", kRows};

QList<SettingValue> values(int number, int choice, const QString& text)
{
    return {{number, {}}, {choice, {}}, {0, text}};
}
} // namespace

Q_DECLARE_METATYPE(core::SettingValue)
Q_DECLARE_METATYPE(QList<std::optional<core::SettingValue>>)

class TestSettingsTable : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void loadChecksEachStoredText_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing stored") << Stored{} << 5 << 1 << "bawaan";
        QTest::newRow("each kind in range")
            << Stored{{"Angka", "7"}, {"Sakelar", "mati"}, {"Nama", "kotak"}} << 7 << 0 << "kotak";
        QTest::newRow("lowest number") << Stored{{"Angka", "-1"}} << -1 << 1 << "bawaan";
        QTest::newRow("highest number") << Stored{{"Angka", "9"}} << 9 << 1 << "bawaan";
        QTest::newRow("number below") << Stored{{"Angka", "-2"}} << 5 << 1 << "bawaan";
        QTest::newRow("number above") << Stored{{"Angka", "10"}} << 5 << 1 << "bawaan";
        QTest::newRow("number far out of int") << Stored{{"Angka", "99999999999999999999"}} << 5 << 1 << "bawaan";
        QTest::newRow("blanks around a number") << Stored{{"Angka", " 3 "}} << 3 << 1 << "bawaan";
        QTest::newRow("no-break spaces around a number")
            << Stored{{"Angka", QStringLiteral("\u00a03\u00a0")}} << 3 << 1 << "bawaan";
        QTest::newRow("number in words") << Stored{{"Angka", "tiga"}} << 5 << 1 << "bawaan";
        QTest::newRow("number with a point") << Stored{{"Angka", "3.0"}} << 5 << 1 << "bawaan";
        QTest::newRow("number empty") << Stored{{"Angka", ""}} << 5 << 1 << "bawaan";
        QTest::newRow("choice with a blank") << Stored{{"Sakelar", "mati "}} << 5 << 1 << "bawaan";
        QTest::newRow("choice in other case") << Stored{{"Sakelar", "Mati"}} << 5 << 1 << "bawaan";
        QTest::newRow("choice by its place") << Stored{{"Sakelar", "0"}} << 5 << 1 << "bawaan";
        QTest::newRow("text refused") << Stored{{"Nama", "a/b"}} << 5 << 1 << "bawaan";
        QTest::newRow("text stored empty") << Stored{{"Nama", ""}} << 5 << 1 << "";
    }
    void loadChecksEachStoredText()
    {
        QFETCH(Stored, stored);
        QFETCH(int, number);
        QFETCH(int, choice);
        QFETCH(QString, text);
        if (!stored.isEmpty())
            QVERIFY(platform::SettingsStore::write(kSection, stored));
        // The same keys in another section are no business of this table.
        QVERIFY(platform::SettingsStore::write(QStringLiteral("lain"), Stored{{"Angka", "8"}, {"Nama", "lain"}}));
        QCOMPARE(kTable.load(), values(number, choice, text));
    }

    void saveWritesEveryRowAndReadsBack()
    {
        QVERIFY(kTable.save(values(-1, 0, "kotak")));
        QCOMPARE(platform::SettingsStore::read(kSection, "Angka"), QStringLiteral("-1"));
        QCOMPARE(platform::SettingsStore::read(kSection, "Sakelar"), QStringLiteral("mati"));
        QCOMPARE(platform::SettingsStore::read(kSection, "Nama"), QStringLiteral("kotak"));
        QCOMPARE(kTable.load(), values(-1, 0, "kotak"));

        // An empty text is a value of its own, not the default.
        QVERIFY(kTable.save(values(9, 1, "")));
        QCOMPARE(kTable.load(), values(9, 1, ""));
    }

    // What could not be read back is never stored: the section keeps what it held.
    void saveRefusesWhatTheRowsDoNotTake_data()
    {
        QTest::addColumn<QList<SettingValue>>("refused");
        QTest::newRow("number below") << values(-2, 1, "kotak");
        QTest::newRow("number above") << values(10, 1, "kotak");
        QTest::newRow("no such choice") << values(3, 2, "kotak");
        QTest::newRow("choice below") << values(3, -1, "kotak");
        QTest::newRow("text refused") << values(3, 1, "a/b");
        QTest::newRow("a value short") << values(3, 1, "kotak").mid(0, 2);
        QTest::newRow("a value over") << values(3, 1, "kotak") + QList<SettingValue>{{1, {}}};
    }
    void saveRefusesWhatTheRowsDoNotTake()
    {
        QFETCH(QList<SettingValue>, refused);
        QVERIFY(kTable.save(values(4, 0, "lama")));
        QVERIFY(!kTable.save(refused));
        QCOMPARE(kTable.load(), values(4, 0, "lama"));
    }

    // Where "not stored" matters to the caller, a missing key and a value the row does not take
    // read as nothing, never as the default.
    void loadStoredTellsWhatIsNotStored_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QList<std::optional<SettingValue>>>("expected");
        const std::optional<SettingValue> none;
        QTest::newRow("nothing stored") << Stored{} << QList{none, none, none};
        QTest::newRow("each kind stored")
            << Stored{{"Angka", "5"}, {"Sakelar", "hidup"}, {"Nama", "bawaan"}}
            << QList<std::optional<SettingValue>>{SettingValue{5, {}}, SettingValue{1, {}}, SettingValue{0, "bawaan"}};
        QTest::newRow("out of range and refused")
            << Stored{{"Angka", "10"}, {"Sakelar", "Hidup"}, {"Nama", "a/b"}} << QList{none, none, none};
        QTest::newRow("empty text is stored")
            << Stored{{"Nama", ""}} << QList<std::optional<SettingValue>>{none, none, SettingValue{0, ""}};
    }
    void loadStoredTellsWhatIsNotStored()
    {
        QFETCH(Stored, stored);
        QFETCH(QList<std::optional<SettingValue>>, expected);
        if (!stored.isEmpty())
            QVERIFY(platform::SettingsStore::write(kSection, stored));
        QCOMPARE(kTable.loadStored(), expected);
    }

    void saveStoredTakesOutTheRowsWithoutAValue()
    {
        QVERIFY(kTable.save(values(4, 0, "lama")));
        QVERIFY(platform::SettingsStore::write(kSection, "Lain", "tetap"));
        QVERIFY(kTable.saveStored({SettingValue{7, {}}, std::nullopt, std::nullopt}));
        QCOMPARE(platform::SettingsStore::read(kSection, "Angka"), QStringLiteral("7"));
        QVERIFY(!platform::SettingsStore::contains(kSection, "Sakelar"));
        QVERIFY(!platform::SettingsStore::contains(kSection, "Nama"));
        QCOMPARE(platform::SettingsStore::read(kSection, "Lain"), QStringLiteral("tetap")); // not a row's
        QCOMPARE(kTable.load(), values(7, 1, "bawaan"));

        // A refused value leaves the section as it was, the keys to take out included.
        QVERIFY(kTable.save(values(4, 0, "lama")));
        QVERIFY(!kTable.saveStored({SettingValue{10, {}}, std::nullopt, std::nullopt}));
        QCOMPARE(kTable.load(), values(4, 0, "lama"));
    }
};

QTEST_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"
