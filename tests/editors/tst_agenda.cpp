// The agenda editor: its code made from the clock and the moments a new one is made, the
// history entries of its save, reset and verify in both logging languages, the order of the
// entries a save appends (also when the save closed the editor), update mode, the required
// rows in order, history entries that cannot be written, and the window in both languages.

#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Recordset.h"
#include "editors/personal/Form_AGENDA.h"
#include "editors/personal/PersonalEditors.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"
#include "platform/SystemInfo.h"
#include "support/FakeMainWindow.h"
#include "support/LoggedInMainWindow.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using core::Setting;
using editors::AgendaEvent;
using editors::Form_AGENDA;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
Q_DECLARE_METATYPE(AgendaEvent)

namespace {

const char* const kBoxes[] = {"textKodeAgenda", "textNamaAgenda", "textTema",   "textTanggal",
                              "textWaktuMulai", "textWaktuAkhir", "textTempat", "textKeterangan"};

// The codes of the test clock (17 December 2026, 10:20:30) and of one second later.
const QString kLoadCode = QStringLiteral("30AG1034-120");
const QString kNextCode = QStringLiteral("31AG1034-124");

const QString kSaveEntry[] = {"Data akun untuk kategori Agenda berhasil disimpan",
                              "Account file for Agenda's Category saved successed"};
const QString kResetEntry[] = {"Input data akun untuk kategori Agenda direset",
                               "Input file for Agenda's Category has clean up"};
const QString kVerifyEntry[] = {"Input data akun untuk kategori Agenda diverifikasi",
                                "Input file for Agenda's Category has verified"};
const QString kViewEntry[] = {"Data Agenda ditampilkan", "The Agenda files viewed"};

const QStringList kRecord = {"KODE-1", "Reuni SMA", "Temu kangen", "17 - 8 - 2013",
                             "19.00",  "22.00",     "Aula",        "Bawa makanan"};

void set(Setting setting, int value)
{
    QVERIFY(core::MainSettings::instance().setValue(setting, value));
}

// The five switches that decide what follows a save, and the history switch.
void setAfterSave(bool confirm, bool refresh, bool reset, bool close, bool history)
{
    set(Setting::cekPesanKonfirmasi, confirm ? 1 : 0);
    set(Setting::cekAutoRefresh, refresh ? 1 : 0);
    set(Setting::cekTampilkanPesanSimpan, 0);
    set(Setting::cekKosongkanInput, reset ? 1 : 0);
    set(Setting::CekTutupForm, close ? 1 : 0);
    set(Setting::cekRiwayatAktivitas, history ? 1 : 0);
}

QLineEdit* box(const QWidget& editor, int row)
{
    return editor.findChild<QLineEdit*>(kBoxes[row]);
}

QPushButton* button(const QWidget& editor, const char* name)
{
    return editor.findChild<QPushButton*>(name);
}

quint32 textColour(const QLineEdit* b)
{
    return ui::toBgr(b->palette().color(QPalette::Text));
}

quint32 backColour(const QLineEdit* b)
{
    return ui::toBgr(b->palette().color(QPalette::Base));
}

// Rows 1 to 7 as a person types them (entering a box takes its hint away).
void fill(Form_AGENDA& editor, const QStringList& values)
{
    for (int row = 1; row < 8; ++row) {
        editor.GotFocus(row);
        box(editor, row)->setText(values.value(row));
    }
}

} // namespace

class TestAgenda : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    std::unique_ptr<testsupport::FakeMainWindow> fakeMain;
    testsupport::Account account;

    // A logged-in user and a stand-in main window to own the editor.
    void logIn(int language)
    {
        set(Setting::cmbBahasa, language);
        account = env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        fakeMain = std::make_unique<testsupport::FakeMainWindow>();
    }
    QList<QStringList> history() { return env->rows(account.databasePath, "tbRiwayat"); }
    QStringList activities(qsizetype from)
    {
        QStringList texts;
        const QList<QStringList> rows = history();
        for (qsizetype i = from; i < rows.size(); ++i)
            texts << rows[i][6];
        return texts;
    }
    // Every history entry from now on is refused with "ditolak".
    // Every history entry refused, on the open connection and on those opened while it lives.
    [[nodiscard]] static std::unique_ptr<testsupport::TemporaryTrigger> refuseHistoryEntries()
    {
        auto refuse = std::make_unique<testsupport::TemporaryTrigger>(
            "BEFORE INSERT ON tbRiwayat BEGIN SELECT RAISE(ABORT, 'ditolak'); END");
        refuse->on(core::UserConnection());
        return refuse;
    }
    void expectVerifyQuestion(int language, MessageBox::Answer answer)
    {
        env->expectBox(Icon::Question, language ? "Agenda's Name?" : "Nama Agenda", answer,
                       QString(language ? "Agenda's Name is Empty!, Are you sure to Verify entry?"
                                        : "NAma Agenda belum terisi, yakin ingin mem-verifikasi?"));
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        fakeMain.reset();
        loggedIn.reset();
        env.reset();
    }

    // The code is the seconds, "AG", the hour, twice the day and "-" four times the seconds; the
    // editor's "Refresh Kode" makes it from the clock, so two different moments can give one code.
    void codeFromTheClock_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("code");
        QTest::newRow("09:05:07 on the 3rd") << QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7)) << "7AG96-28";
        QTest::newRow("midnight on the 1st") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << "0AG02-0";
        QTest::newRow("23:59:59 on the 31st") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "59AG2362-236";
        QTest::newRow("01:30:01 on the 11th") << QDateTime(QDate(2025, 6, 11), QTime(1, 30, 1)) << "1AG122-4";
        QTest::newRow("12:30:01 on the 1st") << QDateTime(QDate(2025, 7, 1), QTime(12, 30, 1)) << "1AG122-4";
    }
    void codeFromTheClock()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, code);
        QCOMPARE(editors::agendaCode(moment), code);

        logIn(0);
        Form_AGENDA editor(fakeMain.get());
        platform::Clock::setFixed(moment);
        button(editor, "cmRefreshKode")->click();
        QCOMPARE(box(editor, 0)->text(), code);
    }

    // Each event's entry in the logging language, whatever the interface shows, stamped with
    // the clock and the computer; its text then stands in the status line. Nothing at all while
    // the history switch is off.
    void entriesInTheLoggingLanguage_data()
    {
        QTest::addColumn<AgendaEvent>("event");
        QTest::addColumn<int>("logging");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("text");
        QTest::newRow("save, indonesian") << AgendaEvent::Save << 0 << true << kSaveEntry[0];
        QTest::newRow("save, english") << AgendaEvent::Save << 1 << true << kSaveEntry[1];
        QTest::newRow("reset, indonesian") << AgendaEvent::Reset << 0 << true << kResetEntry[0];
        QTest::newRow("reset, english") << AgendaEvent::Reset << 1 << true << kResetEntry[1];
        QTest::newRow("verify, indonesian") << AgendaEvent::Verify << 0 << true << kVerifyEntry[0];
        QTest::newRow("verify, english") << AgendaEvent::Verify << 1 << true << kVerifyEntry[1];
        QTest::newRow("save, not recording") << AgendaEvent::Save << 0 << false << QString();
        QTest::newRow("reset, not recording") << AgendaEvent::Reset << 1 << false << QString();
        QTest::newRow("verify, not recording") << AgendaEvent::Verify << 0 << false << QString();
    }
    void entriesInTheLoggingLanguage()
    {
        QFETCH(AgendaEvent, event);
        QFETCH(int, logging);
        QFETCH(bool, recording);
        QFETCH(QString, text);
        logIn(1 - logging);
        QVERIFY(core::SaveLoggingLanguage(logging));
        set(Setting::cekRiwayatAktivitas, recording ? 1 : 0);

        editors::appendAgendaEntry(event, fakeMain.get());

        const QList<QStringList> expected =
            text.isEmpty() ? QList<QStringList>{}
                           : QList<QStringList>{{"17", "12", "2026", "10", "20", "30", text, "TESTPC"}};
        QCOMPARE(history(), expected);
        QCOMPARE(fakeMain->notes, text.isEmpty() ? QStringList{} : QStringList{text});
    }

    // The load makes the first code, black on the design's grey whatever the colour scheme, and
    // locks the box; a later code stands on the scheme's colour.
    void theLoadMakesTheFirstCode_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<quint32>("schemeColour");
        QTest::newRow("ungu natural") << 0 << quint32(0xFF80FF);
        QTest::newRow("orange") << 7 << quint32(0x80C0FF);
    }
    void theLoadMakesTheFirstCode()
    {
        QFETCH(int, scheme);
        QFETCH(quint32, schemeColour);
        logIn(0);
        set(Setting::cmbWarnaTampilan, scheme);
        Form_AGENDA editor(fakeMain.get());
        QLineEdit* code = box(editor, 0);
        QCOMPARE(code->text(), kLoadCode);
        QCOMPARE(textColour(code), quint32(0x000000));
        QCOMPARE(backColour(code), quint32(0xE0E0E0));
        QVERIFY(code->isReadOnly());
        for (int row = 1; row < 8; ++row)
            QCOMPARE(textColour(box(editor, row)), quint32(0xC0C0C0));

        env->advanceClock(std::chrono::seconds(1));
        editor.AcakKodeAgenda();
        QCOMPARE(code->text(), kNextCode);
        QCOMPARE(backColour(code), schemeColour);
    }

    // Which actions make a new code, and which write an entry into the history and the status
    // line: a save that wrote, "Refresh Kode" and Verify renew the code; a No, a refused save
    // and Reset keep it (Reset greys it). Verify writes its entry only when it did not ask.
    void whenANewCodeIsMade_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("records");
        const quint32 black = 0x000000, grey = 0xC0C0C0;
        QTest::newRow("refresh") << "refresh" << 0 << kNextCode << black << QStringList{} << 0;
        QTest::newRow("save") << "save" << 0 << kNextCode << black << QStringList{kSaveEntry[0]} << 1;
        QTest::newRow("save answered no") << "save no" << 1 << kLoadCode << black << QStringList{} << 0;
        QTest::newRow("save of an empty name") << "save empty" << 0 << kLoadCode << black << QStringList{} << 0;
        QTest::newRow("reset") << "reset" << 0 << kLoadCode << grey << QStringList{kResetEntry[0]} << 0;
        QTest::newRow("verify with a name") << "verify" << 0 << kNextCode << black << QStringList{kVerifyEntry[0]} << 0;
        QTest::newRow("verify without a name, yes") << "verify yes" << 1 << kNextCode << black << QStringList{} << 0;
        QTest::newRow("verify without a name, indonesian yes")
            << "verify yes" << 0 << kNextCode << black << QStringList{} << 0;
        QTest::newRow("verify without a name, no") << "verify no" << 1 << kLoadCode << black << QStringList{} << 0;
        QTest::newRow("reset, then save: the grey code is stored")
            << "reset save" << 0 << kNextCode << black << QStringList{kResetEntry[0], kSaveEntry[0]} << 1;
        QTest::newRow("reset, then verify")
            << "reset verify" << 0 << kNextCode << black << QStringList{kResetEntry[0], kVerifyEntry[0]} << 0;
    }
    void whenANewCodeIsMade()
    {
        QFETCH(QString, action);
        QFETCH(int, language);
        QFETCH(QString, code);
        QFETCH(quint32, colour);
        QFETCH(QStringList, entries);
        QFETCH(int, records);
        logIn(language);
        setAfterSave(true, false, false, false, true);
        Form_AGENDA editor(fakeMain.get());
        editor.show();
        env->advanceClock(std::chrono::seconds(1));
        const bool named = !action.startsWith("verify ") && action != "save empty";
        if (named)
            fill(editor, kRecord);

        if (action == "refresh") {
            button(editor, "cmRefreshKode")->click();
            QCOMPARE(editor.focusWidget(), box(editor, 1));
        } else if (action.startsWith("save")) {
            if (action == "save empty")
                env->expectBox(Icon::Exclamation, "");
            else
                env->expectBox(Icon::Question, language ? "Confirmation" : "Konfirmasi",
                               action == "save no" ? MessageBox::No : MessageBox::Yes);
            button(editor, "cmSimpan")->click();
        } else if (action.startsWith("reset")) {
            button(editor, "cmReset")->click();
            if (action != "reset")
                fill(editor, kRecord);
            if (action == "reset verify")
                button(editor, "cmVerifikasi")->click();
            if (action == "reset save") {
                env->expectBox(Icon::Question, "Konfirmasi", MessageBox::Yes);
                button(editor, "cmSimpan")->click();
            }
        } else {
            if (action != "verify")
                expectVerifyQuestion(language, action == "verify no" ? MessageBox::No : MessageBox::Yes);
            button(editor, "cmVerifikasi")->click();
            if (action == "verify yes")
                QCOMPARE(box(editor, 1)->text(), "-");
        }

        QCOMPARE(box(editor, 0)->text(), code);
        QCOMPARE(textColour(box(editor, 0)), colour);
        QVERIFY(box(editor, 0)->isReadOnly());
        QCOMPARE(fakeMain->notes, entries);
        QCOMPARE(activities(0), entries);
        QCOMPARE(env->rows(account.databasePath, "tbAgenda").size(), records);
        if (records)
            QCOMPARE(env->rows(account.databasePath, "tbAgenda")[0][0], kLoadCode);
    }

    // A save through the main window: the loader's view entry, then the reset entry, then the
    // save entry, which the status line ends with, also when the save closed the editor.
    void aSaveAppendsItsEntriesInOrder_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("logging");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<quint32>("codeColour");
        QTest::newRow("reset on") << 0 << 0 << true << false << true
                                  << QStringList{kViewEntry[0], kResetEntry[0], kSaveEntry[0]} << quint32(0xC0C0C0);
        QTest::newRow("reset off") << 0 << 0 << false << false << true << QStringList{kViewEntry[0], kSaveEntry[0]}
                                   << quint32(0x000000);
        QTest::newRow("closing") << 0 << 0 << true << true << true
                                 << QStringList{kViewEntry[0], kResetEntry[0], kSaveEntry[0]} << quint32(0xC0C0C0);
        QTest::newRow("english entries, indonesian window")
            << 0 << 1 << true << true << true << QStringList{kViewEntry[1], kResetEntry[1], kSaveEntry[1]}
            << quint32(0xC0C0C0);
        QTest::newRow("indonesian entries, english window")
            << 1 << 0 << false << true << true << QStringList{kViewEntry[0], kSaveEntry[0]} << quint32(0x000000);
        QTest::newRow("not recording") << 0 << 0 << true << true << false << QStringList{} << quint32(0xC0C0C0);
    }
    void aSaveAppendsItsEntriesInOrder()
    {
        QFETCH(int, language);
        QFETCH(int, logging);
        QFETCH(bool, reset);
        QFETCH(bool, close);
        QFETCH(bool, recording);
        QFETCH(QStringList, entries);
        QFETCH(quint32, codeColour);
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(language);
        QVERIFY(w);
        account = loggedIn->account();
        QVERIFY(core::SaveLoggingLanguage(logging));
        setAfterSave(false, true, reset, close, recording);
        const qsizetype before = history().size();

        Form_AGENDA editor(w);
        editor.show();
        fill(editor, kRecord);
        env->advanceClock(std::chrono::seconds(1));
        button(editor, "cmSimpan")->click();

        QCOMPARE(activities(before), entries);
        QCOMPARE(w->panelText(1), recording ? entries.last() : QStringLiteral("Agenda"));
        QCOMPARE(editor.isVisible(), !close);
        QCOMPARE(button(editor, "cmBatal")->text(),
                 close ? (language ? "&Cancel" : "&Batal") : (language ? "&Close" : "&Tutup"));
        QCOMPARE(box(editor, 0)->text(), kNextCode);
        QCOMPARE(textColour(box(editor, 0)), codeColour);
        QCOMPARE(env->rows(account.databasePath, "tbAgenda"),
                 (QList<QStringList>{QStringList{kLoadCode} + kRecord.mid(1)}));
    }

    // New and the manage window's Edit open the agenda editor through the window hooks: New in
    // insert mode, its own entry after the editor's, which closed itself after the save; Edit in
    // update mode with the stored code unlocked.
    void newAndEditOpenTheEditor()
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main_window::FORM_UTAMA* w = loggedIn->open(0);
        QVERIFY(w);
        account = loggedIn->account();
        editors::personal::installWindowRows();
        setAfterSave(false, true, false, true, true);
        w->loadCategory(core::DataCategory::Agenda);
        const qsizetype before = history().size();
        QString title;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* agenda = qobject_cast<Form_AGENDA*>(modal);
            if (!agenda)
                return;
            title = agenda->windowTitle();
            fill(*agenda, kRecord);
            button(*agenda, "cmSimpan")->click();
        });
        w->cmBaru_Click();
        QCOMPARE(title, "Agenda - Data Baru");
        QCOMPARE(activities(before), (QStringList{kViewEntry[0], kSaveEntry[0], "Jendela input Agenda ditampilkan"}));

        manage::FormManage manage(w);
        QStringList seen;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* agenda = qobject_cast<Form_AGENDA*>(modal);
            if (!agenda)
                return;
            seen << box(*agenda, 0)->text() << box(*agenda, 1)->text() << button(*agenda, "cmSimpan")->text()
                 << (box(*agenda, 0)->isReadOnly() ? "locked" : "open");
            agenda->reject();
        });
        manage.cmEdit_Click();
        QCOMPARE(seen, (QStringList{kLoadCode, "Reuni SMA", "&Perbarui", "open"}));
    }

    // Edit opens the code unlocked with the stored code; the save writes the code as the box
    // holds it (typed, or renewed by Verify), replaces the record, appends the same save entry
    // as an insert and locks the box again under a new code.
    void updateMode_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed code") << false << false << "KODE-BARU";
        QTest::newRow("verify renews the code") << true << false << kNextCode;
        QTest::newRow("the reset after the save keeps the lock") << false << true << "KODE-BARU";
    }
    void updateMode()
    {
        QFETCH(bool, verify);
        QFETCH(bool, reset);
        QFETCH(QString, stored);
        logIn(0);
        setAfterSave(false, false, reset, false, true);
        db::Recordset source(core::UserConnection());
        source.open(db::Query::all("tbAgenda"));
        source.addNew(kRecord);
        source.open(db::Query::all("tbAgenda"));

        Form_AGENDA editor(fakeMain.get());
        editor.editRecord(source, [] {});
        QLineEdit* code = box(editor, 0);
        QCOMPARE(code->text(), "KODE-1");
        QVERIFY(!code->isReadOnly());
        QCOMPARE(textColour(code), quint32(0x000000));
        env->advanceClock(std::chrono::seconds(1));
        if (verify)
            button(editor, "cmVerifikasi")->click();
        else
            code->setText("KODE-BARU");
        env->advanceClock(std::chrono::seconds(1));
        button(editor, "cmSimpan")->click();

        QCOMPARE(env->rows(account.databasePath, "tbAgenda"),
                 (QList<QStringList>{QStringList{stored} + kRecord.mid(1)}));
        QCOMPARE(code->text(), "32AG1034-128");
        QVERIFY(code->isReadOnly());
        QCOMPARE(textColour(code), reset ? quint32(0xC0C0C0) : quint32(0x000000));
        QCOMPARE(fakeMain->notes.last(), kSaveEntry[0]);
        QCOMPARE(button(editor, "cmSimpan")->text(), "&Perbarui");
    }

    // The save tests rows 1 to 7 in order and stops at the first one empty or hinted, with its
    // message and the focus in its box; the code row is never tested.
    void requiredRowsInOrder_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        const QString advice[] = {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
                                  "If you want be emptied, insert the symbol '-' or click 'Verify"};
        const QStringList messages[] = {
            {"Silahkan isi Nama Agenda!", "Silahkan isi Tema Agenda!", "Silahkan isi Tanggal!",
             "Silahkan isi Waktu Mulai!", "Silahkan isi Waktu Akhir!",
             "Silahkan isi Lokasi tempat dilaksanakan kegiatan agenda!", "Silahkan isi Keterangan!"},
            {"Please write the Agenda's Name!", "Please write the Agenda's Thema!", "Please write the Agenda's Date!",
             "Please write the Begin's Time!", "Please write End of Agenda's Time!",
             "Please write the location of agenda's activity!", "Please write the Other description!"}};
        for (int language : {0, 1})
            for (int row = 1; row < 8; ++row)
                QTest::addRow("%s row %d", language ? "english" : "indonesian", row)
                    << language << row << messages[language][row - 1] + "\n" + advice[language];
        QTest::newRow("empty code") << 0 << 0 << QString();
    }
    void requiredRowsInOrder()
    {
        QFETCH(int, language);
        QFETCH(int, missing);
        QFETCH(QString, message);
        logIn(language);
        setAfterSave(false, false, false, false, false);
        Form_AGENDA editor(fakeMain.get());
        editor.show();
        fill(editor, kRecord);
        if (missing == 0) {
            box(editor, 0)->clear();
        } else {
            // The other language's hint counts as empty too; the rows after it are empty.
            box(editor, missing)->setText(editor.rowDefinition(missing).hint.in(1 - language));
            for (int row = missing + 1; row < 8; ++row)
                box(editor, row)->clear();
            env->expectBox(Icon::Exclamation, "", MessageBox::Ok, message);
        }
        button(editor, "cmSimpan")->click();
        QCOMPARE(env->rows(account.databasePath, "tbAgenda").size(), missing == 0 ? 1 : 0);
        if (missing)
            QCOMPARE(editor.focusWidget(), box(editor, missing));
    }

    // An entry that cannot be written is shown in the error box. In a save the record stays
    // written once and the save is done: its other steps run (the close too), and the box that
    // ends it says the record is saved and its history entry is not.
    void anEntryThatFailsIsShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("save, reset entry") << "save";
        QTest::newRow("save, save entry") << "save without reset";
        QTest::newRow("reset") << "reset";
        QTest::newRow("verify") << "verify";
    }
    void anEntryThatFailsIsShown()
    {
        QFETCH(QString, action);
        logIn(0);
        setAfterSave(false, false, action == "save", true, true);
        const auto refuse = refuseHistoryEntries();
        Form_AGENDA editor(fakeMain.get());
        editor.show();
        fill(editor, kRecord);
        env->advanceClock(std::chrono::seconds(1));
        const bool saved = action.startsWith("save");
        if (saved)
            env->expectBox(Icon::Exclamation, "Info", MessageBox::Ok,
                           "Data berhasil disimpan, tetapi:\nRiwayat aktivitas tidak dapat dicatat: The database call "
                           "failed: ditolak (" +
                               account.databasePath + ")");
        else
            env->expectBox(Icon::Critical, "Error");
        if (saved)
            button(editor, "cmSimpan")->click();
        else if (action == "reset")
            button(editor, "cmReset")->click();
        else
            button(editor, "cmVerifikasi")->click();

        QCOMPARE(env->boxes().size(), 1);
        QVERIFY2(env->boxes()[0].text.contains("ditolak"), qPrintable(env->boxes()[0].text));
        QCOMPARE(fakeMain->notes, QStringList{});
        QCOMPARE(history(), QList<QStringList>{});
        QCOMPARE(env->rows(account.databasePath, "tbAgenda").size(), saved ? 1 : 0);
        // A failed reset entry does not keep a save that is done from closing the editor.
        QCOMPARE(editor.isVisible(), !saved);
        QCOMPARE(box(editor, 0)->text(), action == "reset" ? kLoadCode : kNextCode);
        QCOMPARE(box(editor, 1)->text(),
                 action == "reset" || action == "save" ? "(Cth: Reuni, Arisan dll)..." : "Reuni SMA");
    }

    // With the success box off, a save whose history entries cannot be written is still said as
    // saved, in one box, and the editor is as after any save: the boxes back to their hints, a
    // new code, "Tutup". So a second Save stores nothing: the name is missing again.
    void aSaveWhoseHistoryFailsIsSaidAsSaved_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("said"); // before the database's own words
        QTest::addColumn<QString>("missing");
        QTest::newRow("id") << 0 << "Data berhasil disimpan, tetapi:\nRiwayat aktivitas tidak dapat dicatat: "
                            << "Silahkan isi Nama Agenda!\nJika ingin dikosongkan, tambahkan tanda '-' atau klik "
                               "'Verifikasi'";
        QTest::newRow("en") << 1 << "Data saved successfully, but:\nThe activity history could not be written: "
                            << "Please write the Agenda's Name!\nIf you want be emptied, insert the symbol '-' or "
                               "click 'Verify";
    }
    void aSaveWhoseHistoryFailsIsSaidAsSaved()
    {
        QFETCH(int, language);
        QFETCH(QString, said);
        QFETCH(QString, missing);
        logIn(language);
        setAfterSave(false, false, true, false, true);
        QCOMPARE(core::MainSettings::instance().value(Setting::cekTampilkanPesanSimpan), 0);
        const auto refuse = refuseHistoryEntries();
        Form_AGENDA editor(fakeMain.get());
        editor.show();
        fill(editor, kRecord);
        env->advanceClock(std::chrono::seconds(1));
        env->expectBox(Icon::Exclamation, "Info", MessageBox::Ok,
                       said + "The database call failed: ditolak (" + account.databasePath + ")");
        button(editor, "cmSimpan")->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(env->rows(account.databasePath, "tbAgenda"),
                 (QList<QStringList>{QStringList{kLoadCode} + kRecord.mid(1)}));
        QCOMPARE(button(editor, "cmBatal")->text(), language ? "&Close" : "&Tutup");
        QCOMPARE(box(editor, 0)->text(), kNextCode);
        QCOMPARE(box(editor, 1)->text(),
                 language ? "(Eg: Reunion, Family Gathering etc)..." : "(Cth: Reuni, Arisan dll)...");

        env->expectBox(Icon::Exclamation, "", MessageBox::Ok, missing);
        button(editor, "cmSimpan")->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->rows(account.databasePath, "tbAgenda").size(), 1);
        QCOMPARE(history(), QList<QStringList>{});
    }

    // The code row has "Refresh Kode" in place of copy and clear, and no list; copy and clear
    // element e act on row e + 1.
    void rowToolsAreOneStepOff()
    {
        logIn(0);
        Form_AGENDA editor(fakeMain.get());
        editor.show();
        QVERIFY(!editor.copyButton(0) && !editor.clearButton(0) && !editor.list(0));
        fill(editor, kRecord);
        button(editor, "cmSalin(0)")->click();
        QCOMPARE(QApplication::clipboard()->text(), "Reuni SMA");
        button(editor, "cmHapus(2)")->click();
        QCOMPARE(box(editor, 3)->text(), "");
        QCOMPARE(editor.focusWidget(), box(editor, 3));
        QCOMPARE(box(editor, 2)->text(), "Temu kangen");
    }

    // Captions in both languages: the help button has no access key; the code row's button.
    void captions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("buttons"); // save, reset, verify, help, cancel, refresh, copy, clear
        QTest::newRow("indonesian") << 0 << QStringList{"Kode Agenda", "Nama Agenda", "Tema",   "Tanggal",
                                                        "Waktu Mulai", "Waktu Akhir", "Tempat", "Keterangan Lain"}
                                    << QStringList{"&Simpan", "&Reset",       "&Verifikasi", "Bantuan",
                                                   "&Batal",  "Refresh Kode", "&Salin",      "&Hapus"};
        QTest::newRow("english") << 1 << QStringList{"Agenda Code", "Agenda Name", "Thema", "Date",
                                                     "Begin Time",  "End Time",    "Place", "Other Description"}
                                 << QStringList{"&Save",   "&Reset",       "&Verify", "Help",
                                                "&Cancel", "Refresh Code", "&Copy",   "&Delete"};
    }
    void captions()
    {
        QFETCH(int, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, buttons);
        logIn(language);
        Form_AGENDA editor(fakeMain.get());
        editor.setWindowTitle(language ? "New Data - Agenda" : "Agenda - Data Baru");
        editor.show();
        QStringList shownLabels;
        for (int i = 1; i <= 8; ++i)
            shownLabels << editor.findChild<QLabel*>(QStringLiteral("Label%1").arg(i))->text();
        QCOMPARE(shownLabels, labels);
        QStringList shownButtons;
        for (const char* name : {"cmSimpan", "cmReset", "cmVerifikasi", "cmBantuan", "cmBatal", "cmRefreshKode",
                                 "cmSalin(6)", "cmHapus(6)"})
            shownButtons << button(editor, name)->text();
        QCOMPARE(shownButtons, buttons);

        for (QPushButton* b : editor.findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        // Pictures only when asked for (KTN_SHOTS names the folder).
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots)) {
            const QString stem = QStringLiteral("%1/agenda-%2-").arg(shots, language ? "english" : "indonesian");
            QVERIFY(editor.grab().save(stem + "hints.png"));
            fill(editor, kRecord);
            button(editor, "cmReset")->click();
            QVERIFY(editor.grab().save(stem + "reset.png"));
        }
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
