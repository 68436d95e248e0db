/*
 * Checks how the marks of sent reminders are kept as settings text: pieces of "yyyy-MM-dd/id"
 * joined by commas. One test writes raw text through SettingsStore and counts what loadSentMarks
 * makes of it. The other goes through saveSentMarks, then compares both the stored text and the
 * marks read back.
 */
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "today/SentReminders.h"

#include <QTest>
#include <memory>

namespace {
const QString kSection = QStringLiteral("PengingatTerkirim");
const QString kKey = QStringLiteral("Terkirim");
const QString kSiti = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kRapat = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
} // namespace

class TestSentReminders : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Qt Test runs init and cleanup around each data row, so every row gets an environment of its
    // own.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The file is outside input: a list with one bad mark reads as none, never as part of it.
    void storedMarksAreReadWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("marks");
        QTest::newRow("two") << "2026-12-17/" + kSiti + ",2026-12-18/" + kRapat << 2;
        QTest::newRow("an id without dashes") << "2026-12-17/0f8fad5bd9cb469fa16570867728950e" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("no day") << kSiti << 0;
        // Well formed, but February 2026 ends on the 28th: the day must exist, not just match the
        // pattern.
        QTest::newRow("no such day") << "2026-02-30/" + kSiti << 0;
        QTest::newRow("not an id") << "2026-12-17/siti" << 0;
        QTest::newRow("one bad among good") << "2026-12-17/" + kSiti + ",2026-12-18/" << 0;
        QTest::newRow("an empty piece") << "2026-12-17/" + kSiti + "," << 0;
        // 1001 valid marks, one over the limit: reading refuses the whole list, while saving cuts
        // it down.
        QTest::newRow("more than kept") << QStringList(1001, "2026-12-17/" + kSiti).join(',') << 0;
    }
    void storedMarksAreReadWholeOrNotAtAll()
    {
        QFETCH(QString, stored);
        QFETCH(int, marks);
        QVERIFY(platform::SettingsStore::write(kSection, kKey, stored));
        QCOMPARE(today::loadSentMarks().size(), marks);
    }

    // Saved marks read back; null ids and days are left out, and beyond the most kept the
    // earliest days go.
    void savedMarksReadBackLatestFirst()
    {
        const db::RecordId siti = db::RecordId::fromText(kSiti);
        const db::RecordId rapat = db::RecordId::fromText(kRapat);
        // Four marks go in by rising day and two come out, latest day first.
        QVERIFY(today::saveSentMarks({{siti, QDate(2026, 12, 17)}, {{}, QDate(2026, 12, 17)}, {rapat, QDate()},
                                      {rapat, QDate(2026, 12, 18)}}));
        QCOMPARE(platform::SettingsStore::read(kSection, kKey),
                 "2026-12-18/" + kRapat + ",2026-12-17/" + kSiti);
        QCOMPARE(today::loadSentMarks(),
                 (QList<today::SentMark>{{rapat, QDate(2026, 12, 18)}, {siti, QDate(2026, 12, 17)}}));

        // The list is already full with 1000 equal marks, so the later day appended at the end
        // survives only if the cut goes by day and not by position.
        QList<today::SentMark> many(today::kMostSentMarks, {siti, QDate(2026, 12, 17)});
        many.append({rapat, QDate(2026, 12, 19)});
        QVERIFY(today::saveSentMarks(many));
        const QList<today::SentMark> kept = today::loadSentMarks();
        QCOMPARE(kept.size(), 1000);
        QCOMPARE(kept.first(), (today::SentMark{rapat, QDate(2026, 12, 19)}));
    }
};

QTEST_MAIN(TestSentReminders)
#include "tst_sentreminders.moc"
