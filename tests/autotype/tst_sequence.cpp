// A record's auto-type sequence: read and filled with the record's values into the steps typed,
// refused whole with the placeholder as written, and taken from the record's own field.
#include "autotype/Sequence.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "support/ScratchFtpRecords.h"

#include <QTest>

namespace {
// The steps as one line: "text:..", "tab", "enter", "delay:n", joined by " | ".
QString stepLine(const QList<autotype::Step>& steps)
{
    // An empty list of steps joins to an empty string, which is what the "empty" row expects.
    QStringList parts;
    for (const autotype::Step& s : steps) {
        // There is no default case: a kind without a case of its own would add nothing here, and
        // its step would be missing from the compared line.
        switch (s.kind) {
        case autotype::Step::Kind::Text: parts << QStringLiteral("text:") + s.text; break;
        case autotype::Step::Kind::Tab: parts << QStringLiteral("tab"); break;
        case autotype::Step::Kind::Enter: parts << QStringLiteral("enter"); break;
        case autotype::Step::Kind::Delay: parts << QStringLiteral("delay:%1").arg(s.delayMs); break;
        }
    }
    return parts.join(QStringLiteral(" | "));
}
} // namespace

// Each _data slot fills the table for the slot of the same name, which QTest runs once per row.
// Sequences are tested in two halves, those that parse and those refused, and the last slot tests
// which sequence a stored record yields.
class TestSequence : public QObject {
    Q_OBJECT

private slots:
    void stepsOfASequence_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("needsTotp");
        QTest::addColumn<QString>("userName");
        // The password holds braces on purpose. Values go in after parsing, so "{42}" is typed as
        // it stands; read again as a sequence it would be refused as an unknown placeholder.
        QTest::newRow("the default") << "{USERNAME}{TAB}{PASSWORD}{ENTER}"
                                     << "text:budi | tab | text:Rahasia{42} | enter" << false << "budi";
        QTest::newRow("names in any case") << "{username}{Tab}{PassWord}{enter}"
                                           << "text:budi | tab | text:Rahasia{42} | enter" << false << "budi";
        // Neighbouring text and values merge: "login ", "budi" and "!" come out as one Text step,
        // and only the Enter starts another.
        QTest::newRow("text around values is one step") << "login {USERNAME}!{ENTER}"
                                                        << "text:login budi! | enter" << false << "budi";
        // "{{}" stands for "{" and "{}}" for "}", while a "}" outside any placeholder stands for
        // itself. So the row reads as "{", "a", "}", "b", "}".
        QTest::newRow("literal braces") << "{{}a{}}b}"
                                        << "text:{a}b}" << false << "budi";
        // Both ends of the delay's range are allowed, and a delay of 0 stays a step instead of
        // being dropped. This is the one row with {TOTP}, so the only one where needsTotp is true.
        QTest::newRow("the code and delays") << "{DELAY 250}{TOTP}{delay 0}{DELAY 10000}"
                                             << "delay:250 | text:123456 | delay:0 | delay:10000" << true << "budi";
        // With no user name the two tabs end up side by side, with no empty Text step between
        // them.
        QTest::newRow("an empty value types nothing") << "{TAB}{USERNAME}{TAB}"
                                                      << "tab | tab" << false << "";
        QTest::newRow("beyond Latin-1") << "Ω€ {PASSWORD}"
                                        << "text:Ω€ Rahasia{42}" << false << "budi";
        QTest::newRow("empty") << ""
                               << "" << false << "budi";
    }
    void stepsOfASequence()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, steps);
        QFETCH(bool, needsTotp);
        QFETCH(QString, userName);
        ui::KeptPhrase error;
        // Parsing sees no values of the record; they are first handed over in resolveSteps, so
        // needsTotp can be asked before a code exists.
        const std::optional<autotype::Sequence> read = autotype::parseSequence(sequence, &error);
        // A row that fails to parse stops here with the parser's own English reason, before the
        // optional is dereferenced below.
        QVERIFY2(read, qPrintable(error.in(1)));
        QCOMPARE(read->needsTotp(), needsTotp);
        // All three values are passed on every row, the code included, so a sequence without
        // {TOTP} must leave "123456" out.
        QCOMPARE(stepLine(autotype::resolveSteps(*read, {userName, "Rahasia{42}", "123456"})), steps);
    }

    void refusedWhole_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        // The placeholders before {FOO} are good, yet no part of the sequence is kept, and the
        // message quotes only the one at fault.
        QTest::newRow("unknown") << "{USERNAME}{TAB}{FOO}{ENTER}"
                                 << "Penanda tidak dikenal: {FOO}"
                                 << "Unknown placeholder: {FOO}";
        QTest::newRow("a name almost known") << "{PASS}"
                                             << "Penanda tidak dikenal: {PASS}"
                                             << "Unknown placeholder: {PASS}";
        // Blanks inside the braces are not trimmed, and the message keeps them as written.
        QTest::newRow("spaces inside") << "{ TAB }"
                                       << "Penanda tidak dikenal: { TAB }"
                                       << "Unknown placeholder: { TAB }";
        // "{}" is a literal brace only when another "}" follows. Here "b" follows, so it is a
        // placeholder with an empty name.
        QTest::newRow("nothing inside") << "a{}b"
                                        << "Penanda tidak dikenal: {}"
                                        << "Unknown placeholder: {}";
        // The message quotes from the brace left open to the end, not from the start of the
        // sequence.
        QTest::newRow("not closed") << "{USERNAME}{TAB"
                                    << "Penanda tidak ditutup dengan \"}\": {TAB"
                                    << "Placeholder not closed with \"}\": {TAB";
        QTest::newRow("delay past the bound")
            << "{DELAY 10001}"
            << "Jeda harus bilangan bulat milidetik dari 0 sampai 10000: {DELAY 10001}"
            << "A delay must be a whole number of milliseconds from 0 to 10000: {DELAY 10001}";
        // This number does not fit in 32 bits, so a failed conversion has to give the same refusal
        // as a number past the bound.
        QTest::newRow("delay of many digits")
            << "{DELAY 99999999999}"
            << "Jeda harus bilangan bulat milidetik dari 0 sampai 10000: {DELAY 99999999999}"
            << "A delay must be a whole number of milliseconds from 0 to 10000: {DELAY 99999999999}";
        QTest::newRow("negative delay") << "{DELAY -5}"
                                        << "Jeda harus bilangan bulat milidetik dari 0 sampai 10000: {DELAY -5}"
                                        << "A delay must be a whole number of milliseconds from 0 to 10000: {DELAY -5}";
        // DELAY is known even without its number, so the message is about the delay and not about
        // an unknown placeholder.
        QTest::newRow("delay without a number")
            << "{DELAY}"
            << "Jeda harus bilangan bulat milidetik dari 0 sampai 10000: {DELAY}"
            << "A delay must be a whole number of milliseconds from 0 to 10000: {DELAY}";
        QTest::newRow("delay not a number")
            << "{DELAY 1s}"
            << "Jeda harus bilangan bulat milidetik dari 0 sampai 10000: {DELAY 1s}"
            << "A delay must be a whole number of milliseconds from 0 to 10000: {DELAY 1s}";
    }
    void refusedWhole()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        ui::KeptPhrase error;
        QVERIFY(!autotype::parseSequence(sequence, &error));
        // The phrase keeps both languages, so one failed parse is enough to check each: 0 is
        // Indonesian, 1 is English.
        QCOMPARE(error.in(0), indonesian);
        QCOMPARE(error.in(1), english);
    }

    // The record's own sequence is the value of its field named "Auto-Type", the case of the name
    // ignored; without one, or with one left blank, it is the default.
    void aRecordsOwnSequence_data()
    {
        QTest::addColumn<QStringList>("fields"); // "name=value"
        QTest::addColumn<QString>("sequence");
        QTest::newRow("no fields") << QStringList{} << "{USERNAME}{TAB}{PASSWORD}{ENTER}";
        // The field is found by its name and not by its place, as another field comes before it.
        QTest::newRow("its own") << QStringList{"PIN=1234", "Auto-Type={PASSWORD}{ENTER}"} << "{PASSWORD}{ENTER}";
        QTest::newRow("name in another case") << QStringList{"auto-TYPE={USERNAME}"} << "{USERNAME}";
        QTest::newRow("left blank") << QStringList{"Auto-Type=  "} << "{USERNAME}{TAB}{PASSWORD}{ENTER}";
        // The whole name must agree; one that merely begins with "Auto-Type" does not count.
        QTest::newRow("a field named otherwise")
            << QStringList{"Auto-Typed={PASSWORD}"} << "{USERNAME}{TAB}{PASSWORD}{ENTER}";
    }
    void aRecordsOwnSequence()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, sequence);
        testsupport::ScratchFtpRecords scratch({"ftp.satu.id"});
        scratch.records->refresh();
        // The lookup has to succeed first, since the next statement takes the row id from the
        // list's current position.
        QVERIFY(scratch.records->find(0, "ftp.satu.id"));
        const db::RecordId id = db::recordFacts(scratch.database, testsupport::kScratchFtp,
                                                scratch.records->rowidAt(scratch.records->position()))
                                    ->id;
        QList<db::CustomField> kept;
        // Only the first "=" divides name from value, so a value may hold more of them, and the
        // blanks of "Auto-Type=  " reach the database as they are.
        for (const QString& f : fields)
            kept.append({f.section(u'=', 0, 0), f.section(u'=', 1), false, {}});
        db::writeCustomFields(scratch.database, id, kept);
        // The sequence is read back through the database by the record's id, not from the list
        // built above.
        QCOMPARE(autotype::sequenceOf(scratch.database, id), sequence);
    }
};

// No GUI application object is created, so this test runs without a display.
QTEST_GUILESS_MAIN(TestSequence)
#include "tst_sequence.moc"
