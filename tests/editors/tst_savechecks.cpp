// The record editor's checks and save plan without a window: hints and the required-field
// check by policy, what Verify fills, what an update would empty, the secret that did not open
// written back as stored, the steps of a save by the settings, and the box that ends a save
// which left something undone.

#include "editors/base/SaveChecks.h"

#include <QTest>

using editors::EditorDefinition;
using editors::EditorPolicy;
using editors::FieldRow;
using editors::RowKind;
using editors::SaveStep;
using Hints = editors::EditorPolicy::Hints;

// These types travel through test columns, which hold values by Qt's meta-type system, so each
// must be declared.
Q_DECLARE_METATYPE(std::vector<SaveStep>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(editors::SaveSettings)

namespace {

// A small social-network editor: its column 3 is the account's password (a secret).
const FieldRow kRows[] = {
    {.box = "TextNama", .caption = {"Nama", "Name"}, .hint = {"Misal : Facebook...", "Eg : Facebook..."},
     .required = {"Isi nama!", "Put in the name!"}, .column = 0},
    {.kind = RowKind::LockedCode, .box = "TextKode", .caption = {"Kode", "Code"}, .column = 1},
    {.kind = RowKind::PickList, .box = "cmbJenis", .caption = {"Jenis", "Kind"}, .column = 2},
    {.box = "TextPassword", .caption = {"Password", "Password"}, .hint = {"(Password)...", "(Password)..."},
     .required = {"Isi password!", "Put in the password!"}, .column = 3},
    // A place box never shows its hint: only a text row does.
    {.kind = RowKind::PlaceAndDate, .box = "TextTempat", .caption = {"Tempat", "Place"},
     .hint = {"(Tempat)...", "(Place)..."}, .column = 4},
};

// The rows are the static kRows, which outlive any definition made here. Each row's column equals
// its index, so the numbers in the tests can be read as either.
EditorDefinition definition(EditorPolicy policy)
{
    return {.category = core::DataCategory::JejaringSosial, .windowName = "FormTest", .look = {}, .rows = kRows,
            .policy = policy};
}

// Changes the hints alone and leaves the rest of the policy at its defaults, so a result can be
// put down to the hints.
EditorPolicy withHints(Hints hints)
{
    EditorPolicy policy;
    policy.hints = hints;
    return policy;
}

// The policy of an editor whose Verify asks before it fills, with the title and the question in
// Indonesian and English.
EditorPolicy asking()
{
    return editors::bothLanguagesPolicy({{"Tanya", "Ask"}, {"Kosongkan?", "Empty them?"}});
}

} // namespace

// Calls the check and plan functions directly with texts, flags and settings, and compares what
// they return; no window, database or application object takes part. Nearly every test has a data
// function whose rows are the cases, and the test itself only turns the columns into a policy or
// definition and makes the call. No state passes from one test to the next, so they can run in any
// order or alone. Language 0 is Indonesian and 1 English throughout.
class TestSaveChecks : public QObject {
    Q_OBJECT
private slots:
    void emptyOrHinted_data();
    void emptyOrHinted();
    void requiredMessage();
    void verifyPlan_data();
    void verifyPlan();
    void updateEmpties_data();
    void updateEmpties();
    void unreadableKept();
    void savePlan_data();
    void savePlan();
    void refillAfterCommand_data();
    void refillAfterCommand();
    void leftUndone();
};

void TestSaveChecks::emptyOrHinted_data()
{
    QTest::addColumn<int>("hints");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("emptyOrHinted");
    QTest::addColumn<bool>("missing");
    // The hint modes travel as ints, so the enum needs no meta-type of its own; the test casts
    // them back.
    const int none = int(Hints::None), one = int(Hints::InterfaceLanguage), both = int(Hints::BothLanguages);
    QTest::newRow("empty, no hints") << none << 0 << "" << 0 << true << true;
    // Without hints the box never shows this text by itself, so the same words must be a value and
    // be stored.
    QTest::newRow("hint text without hints is typed") << none << 0 << "Misal : Facebook..." << 0 << false << false;
    QTest::newRow("own language's hint") << one << 0 << "Misal : Facebook..." << 0 << true << true;
    // With one language, only the hint of the language passed in counts. The English hint under
    // language 0 is therefore data here, and a hint again in the next row.
    QTest::newRow("other language's hint, one language") << one << 0 << "Eg : Facebook..." << 0 << false << false;
    QTest::newRow("other language's hint, both languages") << both << 0 << "Eg : Facebook..." << 0 << true << true;
    QTest::newRow("typed") << both << 0 << "Facebook" << 1 << false << false;
    // The dash satisfies a required field: it is how a person says that the field is meant to be
    // blank, and what the required message advises.
    QTest::newRow("dash is a value") << both << 0 << "-" << 1 << false << false;
    QTest::newRow("a code has no hint") << both << 1 << "" << 0 << true << false;
    // Both languages are allowed here, so it is the row's kind and not the policy that makes the
    // text a value.
    QTest::newRow("a place box's hint text is typed") << both << 4 << "(Tempat)..." << 0 << false << false;
    // Empty and missing part ways here: missing also needs a required message, and the pick-list
    // has none.
    QTest::newRow("a row without a message is never missing") << both << 2 << "" << 0 << true << false;
}

void TestSaveChecks::emptyOrHinted()
{
    QFETCH(int, hints);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, language);
    QFETCH(bool, emptyOrHinted);
    QFETCH(bool, missing);
    const EditorPolicy policy = withHints(Hints(hints));
    // Both are asked about the same text, since the second builds on the first: in no case of the
    // table is a field missing without being empty or hinted.
    QCOMPARE(editors::isEmptyOrHinted(policy, kRows[row], text, language), emptyOrHinted);
    QCOMPARE(editors::isRequiredMissing(policy, kRows[row], text, language), missing);
}

void TestSaveChecks::requiredMessage()
{
    const EditorPolicy policy = asking();
    // The row's own message comes first, then a line break and the policy's advice on leaving the
    // field blank, both in the language asked for.
    QCOMPARE(editors::requiredMessage(policy, kRows[3], 0),
             QStringLiteral("Isi password!\nJika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'"));
    QCOMPARE(editors::requiredMessage(policy, kRows[3], 1),
             QStringLiteral("Put in the password!\nIf you want be emptied, insert the symbol '-' or click 'Verify"));
}

void TestSaveChecks::verifyPlan_data()
{
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("grey");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<std::vector<int>>("fills");
    const QList<bool> noneGrey{false, false, false, false, false};
    // The pick-list (2) is never filled, nor the code (1), even when empty.
    QTest::newRow("no question: empty and hinted")
        << false << QStringList{"Misal : Facebook...", "", "", "", ""} << noneGrey << false << std::vector<int>{0, 3, 4};
    QTest::newRow("no question: typed rows kept")
        << false << QStringList{"Facebook", "K1", "", "rahasia", "Jakarta"} << noneGrey << false << std::vector<int>{};
    // Row 0 is grey, so the editor asks. Grey rows 0 and 3 are filled, row 4 was typed and stays,
    // and the empty rows 1 and 2 are of kinds that Verify leaves alone.
    QTest::newRow("question: first row hinted asks, grey rows filled")
        << true << QStringList{"Eg : Facebook...", "", "", "(Password)...", "Jakarta"}
        << QList<bool>{true, false, false, true, false} << true << std::vector<int>{0, 3};
    // A hint text shown black was typed: an asking editor goes by the colour.
    QTest::newRow("question: typed first row, a black hint text kept")
        << true << QStringList{"Facebook", "K1", "", "(Password)...", ""} << noneGrey << false << std::vector<int>{4};
}

void TestSaveChecks::verifyPlan()
{
    QFETCH(bool, asks);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, grey);
    QFETCH(bool, ask);
    QFETCH(std::vector<int>, fills);
    // The editor that does not ask gets the hints of one language, which matches the language 0
    // passed below.
    const EditorDefinition d = definition(asks ? asking() : withHints(Hints::InterfaceLanguage));
    // The flags travel as a QList and are copied into the vector the function takes, one for each
    // row and in the same order.
    const editors::VerifyPlan plan = editors::verifyPlan(d, texts, std::vector<bool>(grey.begin(), grey.end()), 0);
    QCOMPARE(plan.ask, ask);
    // Compared even when the plan asks: fills then says what a yes would fill.
    QCOMPARE(plan.fills, fills);
}

void TestSaveChecks::updateEmpties_data()
{
    QTest::addColumn<QStringList>("next");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("lost");
    const QStringList stored{"Facebook", "K1", "Pribadi", "rahasia", "Jakarta"};
    // A lone space counts as blank just like "-", so rows 0 and 4 both lose their value and are
    // named with it. The new password does not save the record from the question, because secrets
    // are not counted.
    QTest::newRow("every typed field blank") << QStringList{"-", "K1", "Pribadi", "baru", " "} << stored
                                             << QStringList{"Nama: Facebook", "Tempat: Jakarta"};
    // The name is lost here too, but "Bandung" in row 4 is enough: the list is for an update that
    // leaves no typed field at all, not for a single one cleared.
    QTest::newRow("one typed field kept") << QStringList{"-", "", "", "", "Bandung"} << stored << QStringList{};
    // The secret, the code and the list never count: only what a person types in the boxes.
    QTest::newRow("nothing stored to lose") << QStringList{"", "", "", "", "-"}
                                            << QStringList{" - ", "K1", "Pribadi", "rahasia", ""} << QStringList{};
}

void TestSaveChecks::updateEmpties()
{
    QFETCH(QStringList, next);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, lost);
    QCOMPARE(editors::whatTheUpdateEmpties(definition(asking()), next, stored, 0), lost);
}

void TestSaveChecks::unreadableKept()
{
    // Each answer carries its column number, so a value fetched for the wrong column would show.
    const auto stored = [](int column) { return QStringLiteral("sealed %1").arg(column); };
    const QStringList shown{"<tidak dapat dibaca>", "<cannot be read>", "<cannot be read>", "typed"};
    // Columns 0 and 1 did not open and still show so in either language; column 2 opened and
    // holds that text as its value; column 3 did not open and was typed over.
    QCOMPARE(editors::keepUnreadable(shown, {true, true, false, true}, stored),
             (QStringList{"sealed 0", "sealed 1", "<cannot be read>", "typed"}));
    QCOMPARE(editors::unreadableText(1), QStringLiteral("<cannot be read>"));
}

void TestSaveChecks::savePlan_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<editors::SaveSettings>("settings");
    QTest::addColumn<std::vector<SaveStep>>("steps");
    using S = SaveStep;
    // The steps that no setting removes. The lock is looked at after the write, so a locked
    // session ends the save only once the data is stored.
    QTest::newRow("insert, every setting off")
        << false << editors::SaveSettings{} << std::vector<S>{S::Write, S::EndIfLocked, S::StayOpen};
    // The question about emptied fields comes from updating alone, not from the confirm setting,
    // and stands before it; the last case has it with confirm off.
    QTest::newRow("update asks what it empties first")
        << true << editors::SaveSettings{.confirm = true}
        << std::vector<S>{S::AskWhatUpdateEmpties, S::AskConfirmation, S::Write, S::EndIfLocked, S::StayOpen};
    // An insert has nothing stored to empty, so that question is absent even with everything on.
    // Emptying and closing come after the lock check, and Close takes the place of StayOpen.
    QTest::newRow("every setting on")
        << false
        << editors::SaveSettings{.confirm = true, .reloadMainList = true, .tellSaved = true, .emptyInputs = true,
                                 .closeAfter = true}
        << std::vector<S>{S::AskConfirmation, S::Write, S::ReloadMainList, S::TellSaved, S::EndIfLocked,
                          S::EmptyInputs, S::Close};
    QTest::newRow("told and emptied, stays open")
        << true << editors::SaveSettings{.tellSaved = true, .emptyInputs = true}
        << std::vector<S>{S::AskWhatUpdateEmpties, S::Write, S::TellSaved, S::EndIfLocked, S::EmptyInputs,
                          S::StayOpen};
}

void TestSaveChecks::savePlan()
{
    QFETCH(bool, update);
    QFETCH(editors::SaveSettings, settings);
    QFETCH(std::vector<SaveStep>, steps);
    // Compares the order as well as the steps, so a write moved ahead of its questions fails.
    QCOMPARE(editors::savePlan(update, settings), steps);
}

void TestSaveChecks::refillAfterCommand_data()
{
    QTest::addColumn<bool>("afterEveryCommand");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("refills");
    // The one case that refills: the policy asks for it after every save command, nothing was
    // written and the window stays.
    QTest::newRow("not written, open") << true << false << false << true;
    QTest::newRow("written: refilled by the save") << true << true << false << false;
    // A window about to close has no use for fresh contents.
    QTest::newRow("closing") << true << false << true << false;
    // The same command as in the first case, but this policy waits for a write and there was none.
    QTest::newRow("only after a write") << false << false << false << false;
}

void TestSaveChecks::refillAfterCommand()
{
    QFETCH(bool, afterEveryCommand);
    QFETCH(bool, written);
    QFETCH(bool, closing);
    QFETCH(bool, refills);
    EditorPolicy policy;
    policy.refill = afterEveryCommand ? EditorPolicy::Refill::AfterSaveCommand : EditorPolicy::Refill::AfterWrite;
    QCOMPARE(editors::refillsAfterSaveCommand(policy, written, closing), refills);
}

void TestSaveChecks::leftUndone()
{
    // Nothing undone: no such box (a stale list alone has a box of its own).
    QVERIFY(!editors::leftUndoneText({}, true, 0).has_value());
    // The repeated reason is told once and the others keep their order: three reasons give two
    // lines. Should no text come back, value_or turns it into an empty string that fails the
    // comparison.
    QCOMPARE(editors::leftUndoneText({"Riwayat: disk penuh", "Riwayat: disk penuh", "Tanda: terkunci"}, false, 0)
                 .value_or(QString()),
             QStringLiteral("Data berhasil disimpan, tetapi:\nRiwayat: disk penuh\nTanda: terkunci"));
    // The flag for a stale list adds its line after the reasons, but only because there is a
    // reason to tell.
    QCOMPARE(editors::leftUndoneText({"History: disk full"}, true, 1).value_or(QString()),
             QStringLiteral("Data saved successfully, but:\nHistory: disk full\n"
                            "The data list could not be reloaded; the list shown may not show the latest data yet."));
}

// Runs without an application object, so the functions tested here must keep working without one.
QTEST_APPLESS_MAIN(TestSaveChecks)
#include "tst_savechecks.moc"
