// A secret's earlier values in the editors: "History..." beside the secret's copy button, on
// only while a saved record with such a value is edited; the dialog that lists them masked,
// newest first, and copies one through the clipboard guard, shows one until the selection moves
// or puts one back into the editor's box; and when the edited record was created and changed.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "editors/base/FormRiwayatPassword.h"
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

// The list's rows as shown: "<replaced> | <value>".
QStringList shownRows(FormRiwayatPassword& dialog)
{
    QAbstractItemModel* model = listOf(dialog)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString() + " | " + model->index(r, 1).data().toString();
    return rows;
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
    std::unique_ptr<FormRiwayatPassword> dialogOn(const QString& id)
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

        const std::unique_ptr<RecordEditor> editor = editorOn(kSocial.category, rowid);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCOMPARE(editor->historyButton(kSocial.row)->text(),
                 language == 0 ? QString("Riwayat...") : QString("History..."));
        QCOMPARE(testsupport::clippedTexts(editor.get()), QStringList());
        QVERIFY(testsupport::saveShot(editor.get(), QStringLiteral("history-editor-%1").arg(language)));
    }
};

QTEST_MAIN(TestSecretHistory)
#include "tst_secrethistory.moc"
