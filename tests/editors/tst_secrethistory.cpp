// A secret's earlier values in the editors: "History..." beside the secret's copy button, on
// only while the boxes hold a saved record with such a value; the dialog that lists them masked,
// newest first, and copies one through the clipboard guard, shows one until the selection moves
// or puts one back into the editor's box; when the edited record was created and changed; a
// record's earlier versions, which an update that would empty it names first, and which the
// editor puts back.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "desktop/MessageBox.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/FormVersiData.h"
#include "support/Editors.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <memory>

using core::DataCategory;
using editors::FormRiwayatPassword;
using editors::FormVersiData;
using Icon = platform::MessageBox::Icon;
using editors::RecordEditor;
using namespace std::chrono_literals;
using testsupport::editorOn;
using testsupport::quietSaves;

namespace {

const QString kMasked = QString::fromUtf8("••••••••");

// A secret of an editor: its table and the row (and column) that holds it.
struct SecretRow {
    const char* tag;
    DataCategory category;
    const char* table;
    int columns;
    int row;
};
const SecretRow kSecretRows[] = {
    {"social password", DataCategory::JejaringSosial, "tbJejaringSosial", 8, 3},
    {"mail password", DataCategory::ElectronicMail, "tbElectronicMail", 10, 3},
    {"mail answer", DataCategory::ElectronicMail, "tbElectronicMail", 10, 5},
    {"forum password", DataCategory::ForumInternet, "tbForumInternet", 9, 3},
    {"ftp password", DataCategory::FTP, "tbFTP", 8, 5},
    {"blog password", DataCategory::Blogging, "tbBlogging", 7, 3},
    {"software serial key", DataCategory::RegistrasiSoftware, "tbRegistrasiSoftware", 7, 4},
};
const SecretRow& kSocial = kSecretRows[0];

QStringList record(const SecretRow& s, const QString& secret)
{
    QStringList values;
    for (int i = 0; i < s.columns; ++i)
        values << (i == s.row ? secret : QStringLiteral("isi %1").arg(i));
    return values;
}

qint64 addRow(const SecretRow& s, const QString& secret)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(s.table)));
    rs.addNew(record(s, secret));
    return rs.rowidAt(rs.position());
}

// The stored row's secret replaced by `secret` as a save does; its rowid after the write.
qint64 changeSecret(const SecretRow& s, qint64 rowid, const QString& secret)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(s.table)));
    rs.move(rs.rowOfRowid(rowid));
    QStringList values = rs.values();
    values[s.row] = secret;
    rs.replaceCurrent(values);
    return rs.rowidAt(rs.position());
}

QTableView* listOf(FormRiwayatPassword& dialog)
{
    return dialog.findChild<QTableView*>("listRiwayat");
}
QTableView* listOf(FormVersiData& dialog)
{
    return dialog.findChild<QTableView*>("listVersi");
}

// A list's rows as shown: "<replaced> | <value>" (a version's contents).
template <class Dialog> QStringList shownRows(Dialog& dialog)
{
    QAbstractItemModel* model = listOf(dialog)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + " | " + model->index(r, 1).data().toString();
    return rows;
}

// The stored record at `rowid`, value by value.
QStringList storedRecord(const SecretRow& s, qint64 rowid)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(s.table)));
    rs.move(rs.rowOfRowid(rowid));
    return rs.values();
}

QPushButton* button(QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(name);
}

QString storedSecret(const SecretRow& s, qint64 rowid)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(s.table)));
    rs.move(rs.rowOfRowid(rowid));
    return rs.values().at(s.row);
}

} // namespace

class TestSecretHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // The social record whose password was "pertama" (17 Dec 2026 10:20), then "kedua" (a day
    // later) and is "sekarang" (two days later); its rowid.
    qint64 socialWithPast()
    {
        qint64 rowid = addRow(kSocial, "pertama");
        env->advanceClock(24h);
        rowid = changeSecret(kSocial, rowid, "kedua");
        env->advanceClock(24h + 3h);
        return changeSecret(kSocial, rowid, "sekarang");
    }
    // The dialog on the social record's password, by the record's id or its rowid now.
    std::unique_ptr<FormRiwayatPassword> dialogOn(const db::RecordId& id)
    {
        auto dialog =
            std::make_unique<FormRiwayatPassword>(core::UserConnection(), id, "Password", "Password", nullptr, nullptr);
        dialog->show();
        return dialog;
    }
    std::unique_ptr<FormRiwayatPassword> dialogOn(qint64 rowid)
    {
        const auto facts = db::recordFacts(core::UserConnection(), "tbJejaringSosial", rowid);
        return facts ? dialogOn(facts->id) : nullptr;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        quietSaves();
    }
    void cleanup() { env.reset(); }

    // Each secret of the web accounts and the software has History beside its copy button, off
    // for a new record and for a record without a past, on once a save replaced the secret.
    void historyIsOnOnlyForASavedRecordWithAPast_data()
    {
        QTest::addColumn<int>("secret");
        for (int i = 0; i < int(std::size(kSecretRows)); ++i)
            QTest::newRow(kSecretRows[i].tag) << i;
    }
    void historyIsOnOnlyForASavedRecordWithAPast()
    {
        QFETCH(int, secret);
        const SecretRow& s = kSecretRows[secret];

        const std::unique_ptr<RecordEditor> fresh(testsupport::makeEditor(s.category, nullptr));
        QAbstractButton* history = fresh->historyButton(s.row);
        QVERIFY(history);
        QCOMPARE(history->objectName(), QStringLiteral("cmRiwayat(%1)").arg(s.row));
        QVERIFY(!history->isEnabled());
        for (int row = 0; row < fresh->rowCount(); ++row)
            QCOMPARE(fresh->historyButton(row) != nullptr, fresh->holdsSecret(row));

        const qint64 rowid = addRow(s, "lama");
        const std::unique_ptr<RecordEditor> editor = editorOn(s.category, rowid);
        QVERIFY(!editor->historyButton(s.row)->isEnabled());
        editor->textBox(s.row)->setText("baru");
        editor->cmSimpan_Click();
        QVERIFY(editor->isUpdateMode());
        QVERIFY(editor->historyButton(s.row)->isEnabled());
        // Another secret of the same record has no past of its own.
        for (int row = 0; row < editor->rowCount(); ++row)
            if (row != s.row && editor->historyButton(row))
                QVERIFY(!editor->historyButton(row)->isEnabled());
    }

    // History follows the record the boxes hold: on after a save that keeps the boxes, off once
    // they are emptied (by the save's setting or by Reset), on again when a version of the record
    // is put back. The record's versions stay within reach all along.
    void historyFollowsTheRecordTheBoxesHold_data()
    {
        QTest::addColumn<bool>("emptied"); // the save empties the boxes
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("history");
        QTest::newRow("boxes kept") << false << "" << true;
        QTest::newRow("boxes emptied") << true << "" << false;
        QTest::newRow("reset") << false << "reset" << false;
        QTest::newRow("emptied, then a version put back") << true << "version" << true;
    }
    void historyFollowsTheRecordTheBoxesHold()
    {
        QFETCH(bool, emptied);
        QFETCH(QString, then);
        QFETCH(bool, history);
        core::MainSettings::instance().setValue(core::Setting::cekKosongkanInput, emptied ? 1 : 0);
        const qint64 rowid = socialWithPast();
        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        editor->textBox(kSocial.row)->setText("baru");
        editor->cmSimpan_Click();
        if (then == "reset") {
            editor->cmReset_Click();
        } else if (then == "version") {
            env->runOnNextModal([](QWidget* modal) {
                if (auto* dialog = qobject_cast<FormVersiData*>(modal))
                    button(*dialog, "cmPakaiLagi")->click();
            });
            editor->versionsButton()->click();
            QCOMPARE(editor->record(), record(kSocial, "sekarang"));
        }
        QCOMPARE(editor->historyButton(kSocial.row)->isEnabled(), history);
        QVERIFY(!editor->versionsButton()->isHidden());
        QVERIFY(editor->versionsButton()->isEnabled());
    }

    // An update that would leave nothing of the record but its secrets ("-" or nothing in every
    // other box, as Verify fills an emptied editor) names what goes and asks, No by default; No
    // writes nothing, Yes writes it and the record's earlier version brings everything back. A
    // box that keeps a value asks nothing.
    void anUpdateThatEmptiesTheRecordAsksFirst_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("kept"); // the row that keeps its value, or -1
        QTest::addColumn<int>("answer");
        QTest::newRow("no id") << 0 << -1 << int(platform::MessageBox::No);
        QTest::newRow("yes en") << 1 << -1 << int(platform::MessageBox::Yes);
        QTest::newRow("one box kept") << 0 << 7 << -1;
    }
    void anUpdateThatEmptiesTheRecordAsksFirst()
    {
        QFETCH(int, language);
        QFETCH(int, kept);
        QFETCH(int, answer);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        core::MainSettings::instance().setValue(core::Setting::cekKosongkanInput, 1);
        const qint64 rowid = addRow(kSocial, "lama");
        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        editor->textBox(kSocial.row)->setText("baru");
        editor->cmSimpan_Click();
        const QStringList before = storedRecord(kSocial, rowid);
        QCOMPARE(before, record(kSocial, "baru"));
        // The emptied editor as Verify leaves it, the password typed again.
        editor->cmVerifikasi_Click();
        QStringList emptied = before;
        for (int row = 0; row < editor->rowCount(); ++row)
            if (row != kSocial.row) {
                emptied[row] = row == kept ? before[row] : QString("-");
                editor->textBox(row)->setText(emptied[row]);
            }
        editor->textBox(kSocial.row)->setText("baru");
        if (answer >= 0)
            env->expectBox(
                Icon::Question, language == 0 ? "Isian Akan Hilang" : "Entries Will Be Lost",
                platform::MessageBox::Answer(answer),
                language == 0
                    ? "Perbarui akan mengganti isian data ini dengan \"-\". Yang hilang:\nNama Jejaring: isi 0\n"
                      "Nama Pengguna: isi 1\nAlamat E-Mail: isi 2\nURL: isi 4\nPemilik Akun: isi 5\nTanggal: isi 6\n"
                      "Keterangan: isi 7\n\nIsian lama dapat dikembalikan lewat \"Versi Lama...\". Tetap perbarui?"
                    : "Update will replace this record's entries with \"-\". What goes:\nSocial Name: isi 0\n"
                      "User Name: isi 1\nMail Address: isi 2\nURL: isi 4\nAccount Owner: isi 5\nDate: isi 6\n"
                      "Description: isi 7\n\nThe old entries can be brought back through \"Earlier Versions...\". "
                      "Update anyway?");
        editor->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        if (answer >= 0)
            QCOMPARE(int(platform::MessageBox::lastQuestionDefault()), int(platform::MessageBox::No));
        if (answer == int(platform::MessageBox::No)) {
            QCOMPARE(storedRecord(kSocial, rowid), before);
            return;
        }
        QCOMPARE(storedRecord(kSocial, rowid), emptied);
        // Nothing is lost for good: the version the update replaced comes back into the boxes.
        env->runOnNextModal([](QWidget* modal) {
            if (auto* dialog = qobject_cast<FormVersiData*>(modal))
                button(*dialog, "cmPakaiLagi")->click();
        });
        editor->versionsButton()->click();
        QCOMPARE(editor->record(), before);
        editor->cmSimpan_Click();
        QCOMPARE(storedRecord(kSocial, rowid), before);
    }

    // The old values masked, each with the date it was replaced, newest first; none is read in
    // clear until asked for.
    void listsTheOldValuesMaskedNewestFirst()
    {
        const auto dialog = dialogOn(socialWithPast());
        QVERIFY(dialog);
        QCOMPARE(shownRows(*dialog), QStringList({"19 Des 2026 13:20 | " + kMasked, "18 Des 2026 10:20 | " + kMasked}));
        QCOMPARE(listOf(*dialog)->selectionModel()->selectedRows().value(0).row(), 0);
    }

    // Copy puts the chosen old value on the clipboard as a secret the guard clears.
    void copyGoesThroughTheClipboardGuard()
    {
        core::SecuritySettings::instance().setValue(core::Security::spinDetikClipboard, 10);
        const auto dialog = dialogOn(socialWithPast());
        QVERIFY(dialog);
        QGuiApplication::clipboard()->clear();
        listOf(*dialog)->selectRow(1);
        button(*dialog, "cmSalin")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("pertama"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->data(core::SecretClipboard::hintFormat()).isEmpty());
        QCOMPARE(dialog->findChild<QLabel*>("LabelStatus")->text(),
                 QString("Disalin; dihapus dari clipboard setelah waktu yang diatur."));
        QCOMPARE(shownRows(*dialog).at(1), "18 Des 2026 10:20 | " + kMasked); // copied, not shown
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // The list's own copy keys, on a value shown, copy it as Copy does: a secret the guard
    // clears, never a plain text left behind.
    void theListsCopyKeysGoThroughTheGuard_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::ControlModifier | Qt::Key_C);
        QTest::newRow("Ctrl+Insert") << QKeySequence(Qt::ControlModifier | Qt::Key_Insert);
    }
    void theListsCopyKeysGoThroughTheGuard()
    {
        QFETCH(QKeySequence, keys);
        core::SecuritySettings::instance().setValue(core::Security::spinDetikClipboard, 10);
        const auto dialog = dialogOn(socialWithPast());
        QVERIFY(dialog);
        QGuiApplication::clipboard()->clear();
        QTableView* list = listOf(*dialog);
        list->setCurrentIndex(list->model()->index(1, 1)); // the old value of the older row
        button(*dialog, "cmTampilkan")->click();
        QTest::keySequence(list, keys);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("pertama"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->data(core::SecretClipboard::hintFormat()).isEmpty());
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // Show shows the one chosen value in its row; another choice masks it again.
    void showsOneValueUntilTheSelectionMoves()
    {
        const auto dialog = dialogOn(socialWithPast());
        QVERIFY(dialog);
        button(*dialog, "cmTampilkan")->click();
        QCOMPARE(shownRows(*dialog), QStringList({"19 Des 2026 13:20 | kedua", "18 Des 2026 10:20 | " + kMasked}));
        listOf(*dialog)->selectRow(1);
        QCOMPARE(shownRows(*dialog), QStringList({"19 Des 2026 13:20 | " + kMasked, "18 Des 2026 10:20 | " + kMasked}));
        button(*dialog, "cmTampilkan")->click();
        QCOMPARE(shownRows(*dialog), QStringList({"19 Des 2026 13:20 | " + kMasked, "18 Des 2026 10:20 | pertama"}));
    }

    // Use again, from the editor: the old value goes into the secret's box and the dialog closes;
    // the save that follows stores it and keeps the value it replaced.
    void useAgainPutsTheValueInTheEditorsBox()
    {
        const qint64 rowid = socialWithPast();
        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        QVERIFY(editor->historyButton(kSocial.row)->isEnabled());
        bool closed = false;
        env->runOnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<FormRiwayatPassword*>(modal);
            if (!dialog)
                return;
            listOf(*dialog)->selectRow(1);
            button(*dialog, "cmPakaiLagi")->click();
            closed = !dialog->isVisible();
        });
        editor->historyButton(kSocial.row)->click();
        QVERIFY(closed);
        QCOMPARE(editor->textBox(kSocial.row)->text(), QString("pertama"));
        QCOMPARE(storedSecret(kSocial, rowid), QString("sekarang")); // nothing written yet

        const auto facts = db::recordFacts(core::UserConnection(), "tbJejaringSosial", rowid);
        QVERIFY(facts);
        editor->cmSimpan_Click();
        const auto dialog = dialogOn(facts->id);
        QCOMPARE(shownRows(*dialog).size(), 3);
        button(*dialog, "cmTampilkan")->click();
        QCOMPARE(shownRows(*dialog).at(0).section(" | ", 1), QString("sekarang"));
    }

    // The status line of an edited record: when it was created and last changed, in the
    // interface language; a new record has none.
    void theStatusLineTellsTheRecordsTimes_data() { testsupport::addLanguageRows(); }
    void theStatusLineTellsTheRecordsTimes()
    {
        QFETCH(int, language);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        const qint64 rowid = socialWithPast();
        const std::unique_ptr<RecordEditor> fresh(testsupport::makeEditor(kSocial.category, nullptr));
        fresh->show();
        QVERIFY(!fresh->findChild<QLabel*>("LabelWaktuData")->isVisible());

        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        editor->show();
        QLabel* times = editor->findChild<QLabel*>("LabelWaktuData");
        QVERIFY(times->isVisible());
        QCOMPARE(times->text(), language == 0 ? QString("dibuat 17 Des 2026 10:20, diubah 19 Des 2026 13:20")
                                              : QString("created 17 Dec 2026 10:20, changed 19 Dec 2026 13:20"));
        env->advanceClock(3h);
        editor->textBox(0)->setText("Jejaring baru");
        editor->cmSimpan_Click();
        QCOMPARE(times->text(), language == 0 ? QString("dibuat 17 Des 2026 10:20, diubah 19 Des 2026 16:20")
                                              : QString("created 17 Dec 2026 10:20, changed 19 Dec 2026 16:20"));
    }

    // Every caption of the dialog and of History in both languages, none of them cut short.
    void captionsInBothLanguages_data() { testsupport::addLanguageRows(); }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        const qint64 rowid = socialWithPast();
        const auto dialog = dialogOn(rowid);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QStringList shown{dialog->windowTitle()};
        for (const char* name : {"cmSalin", "cmTampilkan", "cmPakaiLagi", "cmTutup"})
            shown << button(*dialog, name)->text();
        for (int c = 0; c < 2; ++c)
            shown << listOf(*dialog)->model()->headerData(c, Qt::Horizontal).toString();
        const QStringList expected =
            language == 0
                ? QStringList{"Riwayat Password", "&Salin",  "T&ampilkan", "&Pakai lagi",
                              "&Tutup",           "Diganti", "Nilai lama"}
                : QStringList{"Password History", "&Copy", "&Show", "&Use again", "C&lose", "Replaced", "Old value"};
        QCOMPARE(shown, expected);
        QCOMPARE(testsupport::clippedTexts(dialog.get()), QStringList());
        QVERIFY(testsupport::saveShot(dialog.get(), QStringLiteral("history-dialog-%1").arg(language)));

        FormVersiData versions(core::UserConnection(),
                               db::recordFacts(core::UserConnection(), kSocial.table, rowid)->id, nullptr, nullptr);
        versions.show();
        QVERIFY(QTest::qWaitForWindowExposed(&versions));
        const QString contents = "isi 0 | isi 1 | isi 2 | isi 4 | isi 5 | isi 6 | isi 7"; // no secret
        const QStringList versionTexts{versions.windowTitle(), button(versions, "cmPakaiLagi")->text(),
                                       button(versions, "cmTutup")->text(),
                                       listOf(versions)->model()->headerData(0, Qt::Horizontal).toString(),
                                       listOf(versions)->model()->headerData(1, Qt::Horizontal).toString()};
        const QStringList expectedTexts =
            language == 0
                ? QStringList{"Versi Lama Data", "&Pakai lagi", "&Tutup", "Diganti", "Isi"}
                : QStringList{"Earlier Versions of the Record", "&Use again", "C&lose", "Replaced", "Contents"};
        QCOMPARE(versionTexts, expectedTexts);
        const QStringList expectedRows =
            language == 0 ? QStringList{"19 Des 2026 13:20 | " + contents, "18 Des 2026 10:20 | " + contents}
                          : QStringList{"19 Dec 2026 13:20 | " + contents, "18 Dec 2026 10:20 | " + contents};
        QCOMPARE(shownRows(versions), expectedRows);
        QCOMPARE(testsupport::clippedTexts(&versions), QStringList());
        QVERIFY(testsupport::saveShot(&versions, QStringLiteral("versions-dialog-%1").arg(language)));

        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCOMPARE(editor->historyButton(kSocial.row)->text(),
                 language == 0 ? QString("Riwayat...") : QString("History..."));
        QCOMPARE(editor->versionsButton()->text(),
                 language == 0 ? QString("Versi Lama...") : QString("Earlier Versions..."));
        QCOMPARE(testsupport::clippedTexts(editor.get()), QStringList());
        QVERIFY(testsupport::saveShot(editor.get(), QStringLiteral("history-editor-%1").arg(language)));
    }
};

QTEST_MAIN(TestSecretHistory)
#include "tst_secrethistory.moc"
