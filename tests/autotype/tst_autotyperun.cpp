// One auto-type's road with a fake Typist: what is refused before the first key (a locked
// session, ktn's own window, a focus that does not come back, a character the layout lacks, a
// record without a secret), what stops the typing between keys (the focus, the lock, Escape),
// and what is typed of a record when nothing does.
#include "support/FakeTypist.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "autotype/AutoTypeRun.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"

#include <QTest>

using autotype::AutoTypeRun;
using autotype::Outcome;
using autotype::Step;

// The data columns carry this enum through Qt's meta-type system; the macro has to stand at global
// scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(Outcome::Kind)

namespace {

// The id the own-window predicate of the tests answers true for. The data rows write 7 and 42 as
// plain numbers in their focus lists, so a changed constant means changing those too.
constexpr quint64 kOwnWindow = 7;
constexpr quint64 kTarget = 42;

// The result is unwrapped without a check, so the table must already hold the record; init()
// writes a single row into each table used here.
db::RecordId idOf(const char* table)
{
    return db::recordFacts(core::UserConnection(), QLatin1String(table), 1).value().id;
}

// Flattens the steps into strings, so that one list comparison covers kind, order and content, and
// a failure reads plainly: a Delay step of 5 becomes "delay 5". The switch has no default, so a
// kind added later would leave no line until it gets a case here.
QStringList told(const QList<Step>& steps)
{
    QStringList lines;
    for (const Step& step : steps)
        switch (step.kind) {
        case Step::Kind::Text: lines << QStringLiteral("text ") + step.text; break;
        case Step::Kind::Tab: lines << QStringLiteral("tab"); break;
        case Step::Kind::Enter: lines << QStringLiteral("enter"); break;
        case Step::Kind::Delay: lines << QStringLiteral("delay %1").arg(step.delayMs); break;
        }
    return lines;
}

} // namespace

class TestAutoTypeRun : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // QtTest calls this before each data row, not once per function, so a lock or a changed record
    // in one row does not reach the next. The login precedes the writes, which go through the
    // user's connection.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        // The password holds U+03A9 so that the same record serves both the ordinary rows and
        // those where the layout lacks that character.
        testsupport::writeRows(core::UserConnection(), "tbJejaringSosial",
                               {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                               {{"Tokopedia", "siti.rahayu", "sandi-\u03A9-toko", "tokopedia.com"}});
        testsupport::writeRows(core::UserConnection(), "tbRegistrasiSoftware",
                               {"Nama_Software", "Username", "Serial_Key"}, {{"Kalkulator", "siti", "SERIAL-123"}});
        // This table gets a name and a birthplace but no secret, which is what the refusal in "a
        // record without a secret" rests on.
        testsupport::writeRows(core::UserConnection(), "tbUlangTahun", {"Nama", "TTL"}, {{"Siti", "Bandung"}});
    }
    void cleanup() { env.reset(); }

    void road_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("locked");         // the session locked before the run
        QTest::addColumn<qint64>("target");       // the window asked for; 0: the first not ktn's own
        QTest::addColumn<QList<qint64>>("focus"); // the focus's answers (the last repeated)
        QTest::addColumn<QString>("cannot");      // what the layout cannot type
        QTest::addColumn<int>("eventAt");         // before which key the event comes; -1: none
        QTest::addColumn<QString>("event");       // "focus", "lock", "escape"
        QTest::addColumn<Outcome::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("language");

        const QStringList nothing;
        // What the default sequence makes of the tbJejaringSosial record: user name, Tab,
        // password, Enter. Rows that stop early expect a leading part of this list.
        const QStringList all{"text siti.rahayu", "tab", "text sandi-\u03A9-toko", "enter"};
        const QString focusBack = "Jendela tujuan tidak kembali mendapat fokus";
        using K = Outcome::Kind;
        QTest::newRow("done") << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "" << -1 << ""
                              << K::Done << "Tokopedia diketik." << all << 0;
        QTest::newRow("a program's serial key")
            << "tbRegistrasiSoftware" << false << qint64(0) << QList<qint64>{42} << "" << -1 << "" << K::Done
            << "Kalkulator diketik." << QStringList{"text siti", "tab", "text SERIAL-123", "enter"} << 0;
        // The first two answers are ktn's own window and the third is the target, so the run has
        // to keep asking for the focus instead of giving up at the first wrong answer.
        QTest::newRow("the focus comes back after ktn's window")
            << "tbJejaringSosial" << false << qint64(kTarget) << QList<qint64>{7, 7, 42} << "" << -1 << "" << K::Done
            << "Tokopedia diketik." << all << 0;
        // A lock before the run is Refused, while the same lock between keys, further down, is
        // Stopped.
        QTest::newRow("locked") << "tbJejaringSosial" << true << qint64(0) << QList<qint64>{42} << "" << -1 << ""
                                << K::Refused << "ktn terkunci: tidak ada yang diketik." << nothing << 0;
        QTest::newRow("ktn's own window asked for")
            << "tbJejaringSosial" << false << qint64(kOwnWindow) << QList<qint64>{7} << "" << -1 << "" << K::Refused
            << "Jendela tujuan adalah jendela ktn sendiri: tidak ada yang diketik." << nothing << 0;
        QTest::newRow("the focus stays on ktn") << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{7} << ""
                                                << -1 << "" << K::Stopped << focusBack << nothing << 0;
        // 99 is not ktn's window, yet it does not do either: once a target is set, the focus has
        // to be on exactly that window.
        QTest::newRow("the focus goes to another window")
            << "tbJejaringSosial" << false << qint64(kTarget) << QList<qint64>{99} << "" << -1 << "" << K::Stopped
            << focusBack << nothing << 0;
        // The 0 here stands for no answer at all; road() turns it into std::nullopt before the
        // fake gets it.
        QTest::newRow("no window has the focus") << "tbJejaringSosial" << false << qint64(kTarget) << QList<qint64>{0}
                                                 << "" << -1 << "" << K::Stopped << focusBack << nothing << 0;
        // The character sits in the password, the third step, yet not even the user name is typed:
        // the whole sequence is checked before the first key.
        QTest::newRow("a character the layout lacks")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "\u03A9" << -1 << "" << K::Refused
            << "Tata letak papan ketik tidak dapat mengetik '\u03A9'" << nothing << 0;
        // Keys count from 0 and each step is one: key 0 is the user name, key 1 the Tab, and the
        // event comes before key 2, so the password is not typed.
        QTest::newRow("the focus moves mid-sequence")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "" << 2 << "focus" << K::Stopped
            << "Pengetikan berhenti: fokus pindah ke jendela lain." << QStringList{"text siti.rahayu", "tab"} << 0;
        QTest::newRow("a lock mid-sequence")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "" << 2 << "lock" << K::Stopped
            << "Pengetikan berhenti: ktn terkunci." << QStringList{"text siti.rahayu", "tab"} << 0;
        // With the event before key 1, only key 0, the user name, has gone out.
        QTest::newRow("Escape mid-sequence")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "" << 1 << "escape" << K::Stopped
            << "Pengetikan berhenti: Escape ditekan." << QStringList{"text siti.rahayu"} << 0;
        QTest::newRow("a record without a secret")
            << "tbUlangTahun" << false << qint64(0) << QList<qint64>{42} << "" << -1 << "" << K::Refused
            << "Catatan ini tidak menyimpan password." << nothing << 0;
        QTest::newRow("the focus stays on ktn, English")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{7} << "" << -1 << "" << K::Stopped
            << "The target window did not get the focus back" << nothing << 1;
        QTest::newRow("a character the layout lacks, English")
            << "tbJejaringSosial" << false << qint64(0) << QList<qint64>{42} << "\u03A9" << -1 << "" << K::Refused
            << "The keyboard layout cannot type '\u03A9'" << nothing << 1;
    }

    void road()
    {
        QFETCH(QString, table);
        QFETCH(bool, locked);
        QFETCH(qint64, target);
        QFETCH(QList<qint64>, focus);
        QFETCH(QString, cannot);
        QFETCH(int, eventAt);
        QFETCH(QString, event);
        QFETCH(int, language);
        // Set for each row, 0 included, and before the run, because the expected messages depend
        // on the language.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);

        // Looked up before the row's lock is applied, so that the lock meets the run itself and
        // not this lookup.
        const db::RecordId id = idOf(table.toLatin1().constData());
        testsupport::FakeTypist typist;
        typist.environment = env.get();
        typist.cannot = cannot;
        // Drops whatever answers the fake starts with, so that the row's list is the only one.
        typist.focus.clear();
        for (qint64 window : focus)
            typist.focus << (window ? std::optional<quint64>(quint64(window)) : std::nullopt);
        // Declared ahead of the run because both lambdas below hold it by reference and are called
        // while the run types.
        bool escaped = false;
        // Fires the row's event from inside the typing, just before the given key. With eventAt at
        // -1 no key matches and nothing happens. Any name other than "focus" or "lock" counts as
        // Escape, so a new event needs its own branch.
        typist.beforeKey = [&](int key) {
            if (key != eventAt)
                return;
            if (event == "focus")
                typist.focus = {99};
            else if (event == "lock")
                core::Session::instance().lock();
            else
                escaped = true;
        };
        if (locked)
            core::Session::instance().lock();

        AutoTypeRun run(typist);
        // A target of 0 means setTarget() is not called at all, which leaves the run to find the
        // window by itself.
        if (target)
            run.setTarget(quint64(target));
        run.setOwnWindows([](quint64 window) { return window == kOwnWindow; });
        run.setEscaped([&] { return escaped; });
        const Outcome outcome = run.run(id);

        // QTEST returns from the function at the first mismatch, so a wrong kind is reported
        // before the message and the typed steps are looked at.
        QTEST(outcome.kind, "kind");
        QTEST(outcome.message, "message");
        QTEST(told(typist.typed), "typed");
    }

    // A record's own sequence, its "Auto-Type" field, is what is typed; one the parser refuses,
    // or a {TOTP} the record has no code for, is refused before the first key.
    void aRecordsOwnSequence_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<Outcome::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("typed");
        using K = Outcome::Kind;
        QTest::newRow("its own") << "{PASSWORD}{DELAY 5}{ENTER}" << K::Done << "Tokopedia diketik."
                                 << QStringList{"text sandi-\u03A9-toko", "delay 5", "enter"};
        // The literal "id:" and the user name come out as one text step, and no Enter follows,
        // since a record's own sequence gets nothing added to it.
        QTest::newRow("literal text beside a value")
            << "id:{USERNAME}{TAB}" << K::Done << "Tokopedia diketik." << QStringList{"text id:siti.rahayu", "tab"};
        QTest::newRow("blank: the default") << "" << K::Done << "Tokopedia diketik."
                                            << QStringList{"text siti.rahayu", "tab", "text sandi-\u03A9-toko", "enter"};
        // The valid {USERNAME} comes first and is still not typed, because the sequence is parsed
        // as a whole beforehand.
        QTest::newRow("an unknown placeholder")
            << "{USERNAME}{FOO}" << K::Refused << "Penanda tidak dikenal: {FOO}" << QStringList{};
        QTest::newRow("a code the record has none of")
            << "{TOTP}" << K::Refused << "Data ini tidak menyimpan rahasia 2FA untuk {TOTP}." << QStringList{};
    }
    void aRecordsOwnSequence()
    {
        QFETCH(QString, sequence);
        const db::RecordId id = idOf("tbJejaringSosial");
        {
            // The inner scope ends the transaction before the run starts, so the run reads a
            // committed field.
            db::Database::Transaction transaction(core::UserConnection());
            // The name is written in lower case, so the row "its own" also shows that the field is
            // found whatever its case.
            db::writeCustomFields(core::UserConnection(), id, {{"auto-type", sequence, false, {}}});
            transaction.commit();
        }
        testsupport::FakeTypist typist;
        typist.environment = env.get();
        // One answer is enough, as the last one repeats; no target is set, so the run takes this
        // window as the first that is not ktn's.
        typist.focus = {kTarget};
        AutoTypeRun run(typist);
        run.setOwnWindows([](quint64 window) { return window == kOwnWindow; });
        const Outcome outcome = run.run(id);
        QTEST(outcome.kind, "kind");
        QTEST(outcome.message, "message");
        QTEST(told(typist.typed), "typed");
    }

    // A record that is gone (removed since the list showed it) is said so; nothing is typed.
    void aRecordGoneIsRefused()
    {
        testsupport::FakeTypist typist;
        AutoTypeRun run(typist);
        // A random id matches no stored record, which stands in for one removed meanwhile.
        const Outcome outcome = run.run(db::RecordId::random());
        QCOMPARE(outcome.kind, Outcome::Kind::Refused);
        QCOMPARE(outcome.message, QString("Catatan ini sudah tidak ada."));
        QVERIFY(typist.typed.isEmpty());
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestAutoTypeRun)
#include "tst_autotyperun.moc"
