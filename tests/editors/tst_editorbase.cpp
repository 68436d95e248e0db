// The editor base on rows of every kind, on made-up definitions over the agenda table: a locked
// code row before the first field, a text row with its list and buttons (whose copy and clear
// elements are one step off the row), a text row without list or buttons, a pick-list row with
// an own "+" tool, and a place-and-date row; with hints and without. Then the refill timing,
// and an editor whose load fails.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "db/Recordset.h"
#include "editors/accounts/AccountEditors.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"
#include "support/LoggedInMainWindow.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using core::Setting;
using editors::EditorDefinition;
using editors::EditorPolicy;
using editors::FieldRow;
using editors::RecordEditor;
using editors::RowKind;
using editors::RowTool;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

namespace {

// A row's position in this array is the row number the tests pass around: 0 code, 1 Nama, 2 Tema,
// 3 pick-list, 4 place and date. Inserting or reordering rows shifts those numbers in the tests.
// The last row starts at column 4 but fills four columns: place in 4, then day, month and year in
// 5 to 7, which makes a record eight values long.
const FieldRow kRows[] = {
    {.kind = RowKind::LockedCode, .box = "textKode", .label = "Label1", .caption = {"Kode", "Code"}, .column = 0},
    {.box = "textNama",
     .label = "Label2",
     .caption = {"Nama", "Name"},
     .hint = {"(Nama)...", "(Name)..."},
     .required = {"Isi Nama!", "Write the Name!"},
     .column = 1,
     .list = "cmbDataLalu1",
     .copy = "cmSalin(0)",
     .clear = "cmHapus(0)"},
    {.box = "textTema",
     .label = "Label3",
     .caption = {"Tema", "Theme"},
     .hint = {"(Tema)...", "(Theme)..."},
     .required = {"Isi Tema!", "Write the Theme!"},
     .column = 2},
    {.kind = RowKind::PickList,
     .box = "cmbPilihan",
     .label = "Label4",
     .caption = {"Pilihan", "Choice"},
     .column = 3,
     .copy = "cmSalin(3)",
     .clear = "cmHapus(3)",
     .tool = RowTool::Own,
     .toolName = "cmTambahPilihan",
     .toolCaption = {"+", "+"},
     .buttonsEnabled = false},
    {.kind = RowKind::PlaceAndDate,
     .box = "textTempat",
     .label = "Label5",
     .caption = {"T.T.L", "Place/Date"},
     .required = {"Isi Tempat!", "Write the Place!"},
     .column = 4,
     .tool = RowTool::SetDate,
     .toolName = "cmSet"},
};

constexpr ui::Phrase kHelp[] = {{"Agenda.html", "Agenda1.html"}};

// Without hints, the help caption goes without its access key too.
EditorDefinition madeUp(EditorPolicy::Hints hints, EditorPolicy::Refill refill)
{
    // Only the hints, the help access key and the refill depend on the arguments, so two editors
    // built from different calls can differ only through them. The question belongs to row 1 and
    // comes up only while that row holds nothing; the advice closes the message about missing
    // fields.
    return {.category = core::DataCategory::Agenda,
            .windowName = "Form_BUATAN",
            .look = editors::recordEditorLook(kHelp),
            .rows = kRows,
            .policy = {.hints = hints,
                       .verifyQuestion = EditorPolicy::Question{{"Nama", "Name?"}, {"Nama kosong?", "Name empty?"}},
                       .verifyQuestionRow = 1,
                       .advice = {"Isi '-'", "Put '-'"},
                       .helpAccessKey = hints != EditorPolicy::Hints::None,
                       .refill = refill}};
}

// These stand after kRows and kHelp because objects in one source file are initialised in the
// order they are defined, and madeUp() reads both.
const EditorDefinition kHinted = madeUp(EditorPolicy::Hints::InterfaceLanguage, EditorPolicy::Refill::AfterSaveCommand);
const EditorDefinition kNoHints = madeUp(EditorPolicy::Hints::None, EditorPolicy::Refill::AfterSaveCommand);
// Differs from kHinted in the refill alone, which lets refillTiming() put a different list count
// down to that policy.
const EditorDefinition kAfterWrite = madeUp(EditorPolicy::Hints::InterfaceLanguage, EditorPolicy::Refill::AfterWrite);

// The pick-list's items and the code come from the editor itself, as a later editor's would.
class MadeUpEditor : public RecordEditor {
public:
    explicit MadeUpEditor(const EditorDefinition& definition) : RecordEditor(definition, nullptr)
    {
        // The first item added to an empty combo box becomes the current one, hence the "Satu" the
        // tests expect wherever nobody chose otherwise.
        pickList(3)->addItems({"Satu", "Dua"});
        textBox(0)->setText("AG-001");
        // Runs after the code is set and must leave it standing: the "load" rows expect "AG-001"
        // beside freshly placed hints.
        KosongkanTextBox();
    }
    // Stays -1 until a tool runs, so a click that never reaches runTool() cannot pass for row 0.
    int toolRow = -1;

protected:
    void runTool(int row) override { toolRow = row; }
};

// As a person types: entering the box takes its hint away.
void type(RecordEditor& editor, int row, const QString& text)
{
    // The focus handler is called directly, so the helper also works on an editor that was never
    // shown and cannot receive real focus.
    editor.GotFocus(row);
    editor.textBox(row)->setText(text);
}

// A pick-list row has no text box, so its current item is read instead. This relies on each row
// having one or the other, as the five in kRows do.
QStringList boxTexts(const RecordEditor& editor)
{
    QStringList texts;
    for (int i = 0; i < editor.rowCount(); ++i)
        texts << (editor.textBox(i) ? editor.textBox(i)->text() : editor.pickList(i)->currentText());
    return texts;
}

// One letter per row, in row order. "bgg.b" reads as: code black, Nama and Tema showing grey
// hints, the pick-list skipped, and the place black because its row defines no hint.
QString looks(const RecordEditor& editor)
{
    QString marks;
    for (int i = 0; i < editor.rowCount(); ++i)
        marks += !editor.textBox(i) ? '.' : editor.showsHintColour(i) ? 'g' : 'b';
    return marks;
}

// Writes past the editor, straight through the user's connection, so a test must log in first. The
// values go in column order, eight for this table.
void addAgendaRow(const QStringList& values)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all("tbAgenda"));
    rs.addNew(values);
}

void withAndWithoutHints()
{
    QTest::addColumn<bool>("hints");
    QTest::newRow("hints") << true;
    QTest::newRow("none") << false;
}

// Only the confirmation varies; the other four are forced to 0 so that no default decides what
// follows a save. With true, a save has to be given an answer to its "Konfirmasi" question
// beforehand; with false none is expected.
void setAfterSave(bool confirm)
{
    core::MainSettings& s = core::MainSettings::instance();
    s.setValue(Setting::cekPesanKonfirmasi, confirm ? 1 : 0);
    s.setValue(Setting::cekAutoRefresh, 0);
    s.setValue(Setting::cekTampilkanPesanSimpan, 0);
    s.setValue(Setting::cekKosongkanInput, 0);
    s.setValue(Setting::CekTutupForm, 0);
}

} // namespace

class TestEditorBase : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Built on a reference to the environment, so it has to go first. Declaring it after env gives
    // that order on destruction as well.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    testsupport::Account account;

    // Returns the outcome rather than checking it here, because a failing QVERIFY leaves only the
    // function it stands in; the test itself has to stop.
    bool logIn()
    {
        account = env->createAccount("budiman", "rahasia-1");
        return env->logIn("budiman", "rahasia-1");
    }

private slots:
    // Qt Test calls this before each data row, not once per function, so no row sees the accounts,
    // records or settings of another.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        // The main window is released before the environment it was made from.
        loggedIn.reset();
        env.reset();
    }

    // Each row's controls, by the names the other windows and the tests find.
    void theRowsControls_data()
    {
        // The expected object names for one row; an empty string means the row has no such
        // control.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("tool");
        QTest::newRow("locked code") << 0 << "textKode"
                                     << ""
                                     << ""
                                     << ""
                                     << "";
        // The element number in a name is not the row number: row 1 owns cmSalin(0) and
        // cmHapus(0), while row 3 owns cmSalin(3). Looking a button up by row has to go through
        // the definition.
        QTest::newRow("text, elements one step off") << 1 << "textNama"
                                                     << "cmSalin(0)"
                                                     << "cmHapus(0)"
                                                     << "cmbDataLalu1"
                                                     << "";
        QTest::newRow("text without list or buttons") << 2 << "textTema"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "";
        QTest::newRow("pick-list with +") << 3 << "cmbPilihan"
                                          << "cmSalin(3)"
                                          << "cmHapus(3)"
                                          << ""
                                          << "cmTambahPilihan";
        // box() gives the holder of the whole row here, named textTempatRow, and not the text box
        // textTempat inside it.
        QTest::newRow("place and date") << 4 << "textTempatRow"
                                        << ""
                                        << ""
                                        << ""
                                        << "cmSet";
    }
    void theRowsControls()
    {
        QFETCH(int, row);
        QFETCH(QString, box);
        QFETCH(QString, copy);
        QFETCH(QString, clear);
        QFETCH(QString, list);
        QFETCH(QString, tool);
        QVERIFY(logIn());
        MadeUpEditor editor(kHinted);
        // A missing control gives a null string, which Qt compares equal to the empty one in the
        // data.
        const auto name = [](const QObject* o) { return o ? o->objectName() : QString(); };
        QCOMPARE(name(editor.box(row)), box);
        QCOMPARE(name(editor.copyButton(row)), copy);
        QCOMPARE(name(editor.clearButton(row)), clear);
        QCOMPARE(name(editor.list(row)), list);
        QCOMPARE(name(editor.toolButton(row)), tool);
        // Only rows 1 and 3 have a copy button. Row 3 sets buttonsEnabled to false, so its button
        // must exist but be off.
        if (editor.copyButton(row))
            QCOMPARE(editor.copyButton(row)->isEnabled(), row != 3);
        if (tool == "cmTambahPilihan") {
            QCOMPARE(editor.toolButton(row)->text(), QString("+"));
            editor.toolButton(row)->click();
            QCOMPARE(editor.toolRow, 3);
        }
    }

    // F4 in a box drops its row's list, with hints or without; a row without a list has none.
    void theListDropsUnderItsBox_data() { withAndWithoutHints(); }
    void theListDropsUnderItsBox()
    {
        QFETCH(bool, hints);
        QVERIFY(logIn());
        // Stored before the editor is built, because the lists are filled while it loads; a row
        // added later would not be there yet.
        addAgendaRow({"AG-900", "Lain", "Tema", "Satu", "Solo", "1", "01", "2020"});
        MadeUpEditor editor(hints ? kHinted : kNoHints);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.textBox(1)->setFocus();
        QTest::keyClick(editor.textBox(1), Qt::Key_F4);
        QVERIFY(editor.list(1)->view()->isVisible());
        QCOMPARE(editor.list(1)->itemText(0), QString("Lain"));
        // Closed before the next key press, since the last check looks for a popup anywhere in the
        // application and would find this one.
        editor.list(1)->hidePopup();
        QTest::keyClick(editor.textBox(2), Qt::Key_F4);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // What the load, Reset, Verify (asked or not) and Clear leave in each row; "g" a grey hint,
    // "b" black text, "." a pick-list.
    void whatTheCommandsDoToEachRow_data()
    {
        QTest::addColumn<bool>("hints");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("colours");
        // The place is empty even with hints, as its row defines none.
        const QStringList loaded{"AG-001", "(Nama)...", "(Tema)...", "Satu", ""};
        const QStringList bare{"AG-001", "", "", "Satu", ""};
        QTest::newRow("hints: load") << true << "load" << loaded << "bgg.b";
        QTest::newRow("none: load") << false << "load" << bare << "bbb.b";
        QTest::newRow("hints: reset keeps the code") << true << "reset" << loaded << "bgg.b";
        QTest::newRow("none: reset keeps the code") << false << "reset" << bare << "bbb.b";
        // Verify keeps what was typed and puts "-" in the rows without a value. A hint counts as
        // no value: Tema goes from "(Tema)..." in grey to "-" in black.
        QTest::newRow("hints: verify") << true << "verify" << QStringList{"AG-001", "Budi", "-", "Satu", "-"}
                                       << "bbb.b";
        QTest::newRow("none: verify") << false << "verify" << QStringList{"AG-001", "Budi", "-", "Satu", "-"}
                                      << "bbb.b";
        QTest::newRow("hints: verify asks for row 1")
            << true << "verify asks" << QStringList{"AG-001", "-", "-", "Satu", "-"} << "bbb.b";
        QTest::newRow("none: verify asks for row 1")
            << false << "verify asks" << QStringList{"AG-001", "-", "-", "Satu", "-"} << "bbb.b";
        // Clearing the typed "Budi" leaves an empty black box, without bringing the hint back. Row
        // 2 still shows its hint, and clearing leaves that as it is.
        QTest::newRow("hints: clear") << true << "clear" << QStringList{"AG-001", "", "(Tema)...", "Satu", ""}
                                      << "bbg.b";
        QTest::newRow("none: clear") << false << "clear" << QStringList{"AG-001", "", "", "Satu", ""} << "bbb.b";
    }
    void whatTheCommandsDoToEachRow()
    {
        QFETCH(bool, hints);
        QFETCH(QString, action);
        QFETCH(QStringList, texts);
        QFETCH(QString, colours);
        QVERIFY(logIn());
        // "load" matches none of the branches below, so it checks the state the constructor
        // leaves.
        MadeUpEditor editor(hints ? kHinted : kNoHints);
        if (action == "reset") {
            type(editor, 1, "Budi");
            type(editor, 2, "Rapat");
            editor.pickList(3)->setCurrentIndex(1);
            type(editor, 4, "Solo");
            editor.cmReset_Click();
        } else if (action == "verify") {
            type(editor, 1, "Budi");
            editor.cmVerifikasi_Click();
        } else if (action == "verify asks") {
            // The answer is queued first because the question opens inside the click and waits for
            // it. The plain "verify" case queues nothing, since its row 1 is filled.
            env->expectBox(Icon::Question, "Nama", MessageBox::Yes, QString("Nama kosong?"));
            editor.cmVerifikasi_Click();
        } else if (action == "clear") {
            type(editor, 1, "Budi");
            editor.cmHapus_Click(1);
            editor.cmHapus_Click(2);
        }
        // Zero means each queued box really appeared; a question that was never asked would leave
        // its answer behind.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(boxTexts(editor), texts);
        QCOMPARE(looks(editor), colours);
        QVERIFY(editor.textBox(0)->isReadOnly());
        QCOMPARE(editor.findChild<QPushButton*>("cmBantuan")->text(), QString(hints ? "&Bantuan" : "Bantuan"));
    }

    // The save checks the rows that have a message (never the code), then writes every column
    // from its control; Edit puts a stored record back into the same controls.
    void theRecordByColumn_data() { withAndWithoutHints(); }
    void theRecordByColumn()
    {
        QFETCH(bool, hints);
        QVERIFY(logIn());
        setAfterSave(false);
        MadeUpEditor editor(hints ? kHinted : kNoHints);
        // Emptied so that a check on the code would show: the message expected below names Tema
        // alone, and the record is later stored with an empty code.
        editor.textBox(0)->clear();
        type(editor, 1, "Budi");
        editor.pickList(3)->setCurrentIndex(1);
        type(editor, 4, "Solo");
        editor.receiveDate(17, 8, 1945, "17 - 8 - 1945");
        // Nama and the place are filled, so only the message of row 2 remains, followed by the
        // advice on a line of its own. With hints on, the grey "(Tema)..." must not pass as a
        // value.
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok, QString("Isi Tema!\nIsi '-'"));
        editor.cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(env->rows(account.databasePath, "tbAgenda").isEmpty());

        type(editor, 2, "Rapat");
        // The date arrives as the numbers 17, 8 and 1945 and is stored as three texts, the month
        // padded to "08".
        const QStringList written{"", "Budi", "Rapat", "Dua", "Solo", "17", "08", "1945"};
        QCOMPARE(editor.record(), written);
        editor.cmSimpan_Click();
        QCOMPARE(env->rows(account.databasePath, "tbAgenda"), QList<QStringList>{written});

        // "Dua" is not the item a new editor starts on, so finding it again shows that the
        // pick-list was set from the record.
        const QStringList stored{"AG-777", "Ani", "Arisan", "Dua", "Klaten", "29", "02", "2024"};
        addAgendaRow(stored);
        db::Recordset source(core::UserConnection());
        source.open(db::Query::all("tbAgenda"));
        // The record saved above comes first in the table; this moves on to the second, AG-777.
        source.move(1);
        MadeUpEditor other(hints ? kHinted : kNoHints);
        other.editRecord(source, {});
        // The code can be changed on a stored record, whereas a new editor keeps it read-only.
        QVERIFY(!other.textBox(0)->isReadOnly());
        QCOMPARE(other.record(), stored);
        QCOMPARE(looks(other), QString("bbb.b"));
    }

    // A row written behind the editor's back shows in the lists after a refused or failed save
    // only when the lists are refilled by the save command.
    void refillTiming_data()
    {
        QTest::addColumn<bool>("afterWrite");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("listed");
        // The last value is how many entries the list holds after the save ends without writing: 1
        // when the command itself refills, 0 when only a successful write does.
        QTest::newRow("after save command: No") << false << false << 1;
        QTest::newRow("after save command: failed insert") << false << true << 1;
        QTest::newRow("after write: No") << true << false << 0;
        QTest::newRow("after write: failed insert") << true << true << 0;
    }
    void refillTiming()
    {
        QFETCH(bool, afterWrite);
        QFETCH(bool, fails);
        QFETCH(int, listed);
        QVERIFY(logIn());
        setAfterSave(true);
        MadeUpEditor editor(afterWrite ? kAfterWrite : kHinted);
        QCOMPARE(editor.list(1)->count(), 0);
        // Added once the editor has loaded, so only a refill can bring it into the list that was
        // just found empty.
        addAgendaRow({"AG-900", "Lain", "Tema", "Satu", "Solo", "1", "01", "2020"});
        // Each row with a required message is filled; otherwise the save would stop at the missing
        // fields and never reach the confirmation.
        type(editor, 1, "Budi");
        type(editor, 2, "Rapat");
        type(editor, 4, "Solo");
        // Declared outside the branch so that the trigger outlives it and is still in place when
        // the save runs.
        std::optional<testsupport::TemporaryTrigger> refuse;
        if (fails) {
            // RAISE(ABORT) makes SQLite fail the insert and undo it. The trigger comes after
            // addAgendaRow(), whose own insert it would refuse as well.
            refuse.emplace("BEFORE INSERT ON tbAgenda BEGIN SELECT RAISE(ABORT, 'no'); END");
            refuse->on(core::UserConnection());
            env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
            env->expectBox(Icon::Critical, "Error");
        } else {
            // Answering No ends the save before any write, so no error box is queued.
            env->expectBox(Icon::Question, "Konfirmasi", MessageBox::No);
        }
        editor.cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(editor.list(1)->count(), listed);
        QCOMPARE(editor.findChild<QPushButton*>("cmBatal")->text(), QString("&Batal"));
    }

    // An editor whose table cannot be read is not shown half-made: New and Edit say why.
    void aFailingLoadShowsNoEditor_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("New") << false;
        QTest::newRow("Edit") << true;
    }
    void aFailingLoadShowsNoEditor()
    {
        QFETCH(bool, edit);
        editors::installWindowRows();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* main = loggedIn->open(0);
        QVERIFY(main);
        account = loggedIn->account();
        const core::DataCategory category = core::DataCategory::JejaringSosial;
        db::Recordset rs(core::UserConnection());
        rs.open(db::Query::all("tbJejaringSosial"));
        rs.addNew({"a", "b", "c", "d", "e", "f", "g", "h"});
        // The category and the manage window load while the database is still readable, so the
        // damage done below is first met by New or Edit.
        main->loadCategory(category);
        manage::FormManage manage(main);
        // The banner New puts up is there; the user's database is not one any more.
        QDir().mkpath(env->programFolder() + "/image");
        const ui::Phrase banner = core::descriptor(category).banner;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        // The format is named outright, so the picture is written as a BMP whatever the extension
        // of the banner's file name.
        QVERIFY(picture.save(env->programFolder() + "/" + banner.in(0), "BMP"));
        // Moved aside, then replaced at the same path by 4096 bytes of 'x': the file exists but
        // cannot be opened as a database, which is a different case from a missing one.
        QVERIFY(QFile::rename(account.databasePath, account.databasePath + ".old"));
        QFile garbage(account.databasePath);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();

        bool shown = false;
        // A zero timer fires in whichever event loop runs next, including that of a modal dialog.
        // Should an editor appear, it is noted and rejected, so the test fails at the check
        // instead of hanging in the dialog.
        QTimer::singleShot(0, [&] {
            if (auto* editor = qobject_cast<RecordEditor*>(QApplication::activeModalWidget())) {
                shown = true;
                editor->reject();
            }
        });
        // Sealed, a file that does not open under the account's key is not the account's file any
        // more, whatever else it is: the session ends with the user database's box.
        env->expectBox(Icon::Critical, "Database Pengguna");
        if (edit)
            manage.cmEdit_Click();
        else
            main->cmBaru_Click();
        // Gives the timer a chance to fire if no box or dialog ran an event loop. Its callback
        // writes to the local `shown`, so it must not still be pending when the function returns.
        QTest::qWait(1);
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(!shown);
        // Looks for an editor left behind unseen as well, under either window that could own it.
        QVERIFY(main->findChildren<RecordEditor*>().isEmpty());
        QVERIFY(manage.findChildren<RecordEditor*>().isEmpty());
    }
};

// Supplies main() with an application object that can show widgets. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditorBase)
#include "tst_editorbase.moc"
