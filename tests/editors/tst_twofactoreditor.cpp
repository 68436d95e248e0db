// "2FA..." in the five web editors: at the end of the password's row, it sets, replaces or
// removes the record's two-factor secret, which is written with the record when it is saved (a
// new record's in the same transaction) and dropped with the editor's Cancel.
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "support/Editors.h"
#include "support/Looks.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "twofactor/FormDuaFaktor.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using core::DataCategory;
using editors::RecordEditor;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using twofactor::FormDuaFaktor;

namespace {

// Both addresses are written the way they come back from the database, so tests can compare them
// with a stored secret directly: the colon escaped as %3A, the secret in capitals, and algorithm,
// digits and period all spelled out.
const QString kFirst = QStringLiteral(
    "otpauth://totp/Contoh%3Abudi?secret=JBFHX9CSUMMI2IFV&issuer=Contoh&algorithm=SHA1&digits=6&period=30");
// Differs from kFirst in issuer, secret, algorithm and digits, so a replacement that kept part of
// the old secret would show up in the comparison.
const QString kSecond = QStringLiteral(
    "otpauth://totp/Lain%3Abudi?secret=GEZDGNBVGY3TQOJQ&issuer=Lain&algorithm=SHA256&digits=8&period=30");

// What the table-driven tests need to know about one editor: where its records are stored and
// which of its rows holds the password.
struct WebEditor {
    const char* tag;
    DataCategory category;
    const char* table;
    // How many values addRow writes, so it has to match the number of values a record of this
    // table takes.
    int columns;
    // The editor's own row index, as isPasswordRow() and box() take it; it is not the row in the
    // grid layout, which theButtonEndsThePasswordRow looks up separately.
    int passwordRow;
};
// Test data passes positions in this array, and kSocial is bound to the first one, so the social
// entry has to stay in front.
const WebEditor kWebEditors[] = {
    {"social", DataCategory::JejaringSosial, "tbJejaringSosial", 8, 3},
    {"mail", DataCategory::ElectronicMail, "tbElectronicMail", 10, 3},
    {"forum", DataCategory::ForumInternet, "tbForumInternet", 9, 3},
    {"ftp", DataCategory::FTP, "tbFTP", 8, 5},
    {"blog", DataCategory::Blogging, "tbBlogging", 7, 3},
};
const WebEditor& kSocial = kWebEditors[0];

// Stores a record without going through an editor, with the values "isi 0", "isi 1" and so on. The
// rowid is read at the recordset's current position, so this relies on addNew leaving it on the
// row just added.
qint64 addRow(const WebEditor& e)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(e.table)));
    QStringList values;
    for (int i = 0; i < e.columns; ++i)
        values << QStringLiteral("isi %1").arg(i);
    rs.addNew(values);
    return rs.rowidAt(rs.position());
}

// Secrets are kept by RecordId while editors are opened by rowid, so tests on saved records need
// both. A row that is not found gives a default RecordId.
db::RecordId idOf(const WebEditor& e, qint64 rowid)
{
    const auto facts = db::recordFacts(core::UserConnection(), QLatin1String(e.table), rowid);
    return facts ? facts->id : db::RecordId();
}

qsizetype rowCount(testsupport::TestEnvironment& env, const char* table)
{
    db::Database database = core::UserConnection();
    return env.rows(database, QLatin1String(table)).size();
}

// Asks the database and not the editor, which is how the tests tell a pending change from a saved
// one. It gives nullopt when no secret is kept.
std::optional<QString> secretOf(const db::RecordId& id)
{
    return db::twoFactorSecret(core::UserConnection(), id);
}

std::unique_ptr<RecordEditor> editorOn(const WebEditor& e, qint64 rowid)
{
    return testsupport::editorOn(e.category, rowid);
}

QPushButton* twoFactorButton(RecordEditor& editor)
{
    return editor.findChild<QPushButton*>("cmDuaFaktor");
}

// Opens the editor's dialog and does `step` in it.
void inDialog(testsupport::TestEnvironment& env, RecordEditor& editor, std::function<void(FormDuaFaktor&)> step)
{
    bool ran = false;
    // The step has to be registered before the click: `ran` is checked as soon as click() returns,
    // so the dialog must have opened and been handled within that call. Another kind of modal
    // window leaves `ran` false.
    env.runOnNextModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<FormDuaFaktor*>(modal)) {
            step(*dialog);
            ran = true;
        }
    });
    twoFactorButton(editor)->click();
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // carries on with its next line.
    QVERIFY(ran);
}

// Leaves the text pending in the editor. Nothing reaches the database until the caller also clicks
// the editor's save.
void pasteAndOk(testsupport::TestEnvironment& env, RecordEditor& editor, const QString& text)
{
    inDialog(env, editor, [&](FormDuaFaktor& dialog) {
        dialog.findChild<QLineEdit*>("textRahasia")->setText(text);
        dialog.findChild<QPushButton*>("cmOK")->click();
    });
}

void removeInDialog(testsupport::TestEnvironment& env, RecordEditor& editor)
{
    // The question comes up while cmHapus is being clicked, so its answer has to be queued before
    // the dialog is opened.
    env.expectBox(Icon::Question, "Hapus 2FA", MessageBox::Yes);
    inDialog(env, editor, [](FormDuaFaktor& dialog) { dialog.findChild<QPushButton*>("cmHapus")->click(); });
}

} // namespace

class TestTwoFactorEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Every test, and every data row, starts with a new environment and a logged-in account,
    // because the helpers above work through the user's connection.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        testsupport::quietSaves();
    }
    // Destroys the old environment before the next init builds one; assigning over it there would
    // construct the new environment while the old one still existed.
    void cleanup() { env.reset(); }

    // Each web editor has the button at the end of its password's row.
    void theButtonEndsThePasswordRow_data()
    {
        QTest::addColumn<int>("editor");
        for (int i = 0; i < int(std::size(kWebEditors)); ++i)
            QTest::newRow(kWebEditors[i].tag) << i;
    }
    void theButtonEndsThePasswordRow()
    {
        QFETCH(int, editor);
        const WebEditor& e = kWebEditors[editor];
        const std::unique_ptr<RecordEditor> made(testsupport::makeEditor(e.category, nullptr));
        QPushButton* button = twoFactorButton(*made);
        QVERIFY(button);
        QVERIFY(made->isPasswordRow(e.passwordRow));
        // The grid is taken from the button's parent, so the password box must lie in the same
        // layout for its position to be comparable. Only the rows are compared; the column and
        // spans are fetched because getItemPosition wants somewhere to put them.
        auto* grid = qobject_cast<QGridLayout*>(button->parentWidget()->layout());
        QVERIFY(grid);
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        int boxRow = -1;
        grid->getItemPosition(grid->indexOf(made->box(e.passwordRow)), &boxRow, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, boxRow);
        QCOMPARE(button->text(), QString("2FA..."));
    }

    // A new record's secret is written with it when it is saved, and not before.
    void aNewRecordIsSavedWithItsSecret()
    {
        const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(kSocial.category, nullptr));
        for (int i = 0; i < editor->rowCount(); ++i)
            editor->textBox(i)->setText(QStringLiteral("isi %1").arg(i));
        // Pasted untidily on purpose: spaces at both ends, a bare colon, a secret in small letters
        // and no algorithm, digits or period. It must be stored as kFirst, so trimmed, in capitals
        // and with SHA1, 6 and 30 filled in.
        pasteAndOk(*env, *editor, QStringLiteral(" otpauth://totp/Contoh:budi?secret=jbakq3syrdoz7pza&issuer=Contoh "));
        QCOMPARE(twoFactorButton(*editor)->text(), QString::fromUtf8("2FA ✓..."));
        QCOMPARE(db::recordIdsWithTwoFactor(core::UserConnection()).size(), std::size_t(0));

        editor->cmSimpan_Click();
        QCOMPARE(rowCount(*env, kSocial.table), 1);
        // The test never learns the new record's id from the editor, so it takes the id from the
        // list of records with a secret, which must hold exactly one.
        const std::vector<db::RecordId> ids = db::recordIdsWithTwoFactor(core::UserConnection());
        QCOMPARE(ids.size(), std::size_t(1));
        QCOMPARE(secretOf(ids[0]), std::optional<QString>(kFirst));
        // The editor makes another new record at its next save, without the secret.
        QCOMPARE(twoFactorButton(*editor)->text(), QString("2FA..."));
    }

    // A secret that cannot be stored takes its new record with it: one transaction.
    void aNewRecordWhoseSecretFailsIsNotSaved()
    {
        // SQLite's ABORT undoes just the failing statement and leaves an open transaction open.
        // The record's own row therefore vanishes only if the save rolls back the whole
        // transaction, which the row count of 0 proves.
        testsupport::TemporaryTrigger refuse(
            "BEFORE INSERT ON tbRahasia2FA BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
        refuse.on(core::UserConnection());
        const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(kSocial.category, nullptr));
        for (int i = 0; i < editor->rowCount(); ++i)
            editor->textBox(i)->setText(QStringLiteral("isi %1").arg(i));
        pasteAndOk(*env, *editor, kFirst);
        env->expectBox(Icon::Critical, "Error", MessageBox::Ok);
        editor->cmSimpan_Click();
        QCOMPARE(rowCount(*env, kSocial.table), 0);
        // Still pending: the person may save again.
        QCOMPARE(twoFactorButton(*editor)->text(), QString::fromUtf8("2FA ✓..."));
    }

    // An edited record's secret is replaced or removed by its save; each web editor alike.
    void aSavedRecordsSecretChanges_data() { theButtonEndsThePasswordRow_data(); }
    void aSavedRecordsSecretChanges()
    {
        QFETCH(int, editor);
        const WebEditor& e = kWebEditors[editor];
        const qint64 rowid = addRow(e);
        const db::RecordId id = idOf(e, rowid);
        QVERIFY(!id.isNull());
        // Stored before the editor is opened, so that the editor finds it on loading and shows the
        // tick in its caption.
        db::setTwoFactorSecret(core::UserConnection(), id, kFirst);

        std::unique_ptr<RecordEditor> edit = editorOn(e, rowid);
        QCOMPARE(twoFactorButton(*edit)->text(), QString::fromUtf8("2FA ✓..."));
        QString shown;
        inDialog(*env, *edit, [&](FormDuaFaktor& dialog) {
            // Copied out and compared after the dialog has closed, because a failing QCOMPARE
            // inside the lambda would leave just the lambda.
            shown = dialog.findChild<QLineEdit*>("textRahasia")->text();
            dialog.findChild<QLineEdit*>("textRahasia")->setText(kSecond);
            dialog.findChild<QPushButton*>("cmOK")->click();
        });
        QCOMPARE(shown, kFirst);
        QCOMPARE(secretOf(id), std::optional<QString>(kFirst)); // not before the save
        edit->cmSimpan_Click();
        QCOMPARE(secretOf(id), std::optional<QString>(kSecond));

        // Goes on in the same editor after its first save, so this also shows that a saved change
        // does not stop a later one from being pending and then written.
        removeInDialog(*env, *edit);
        QCOMPARE(twoFactorButton(*edit)->text(), QString("2FA..."));
        QCOMPARE(secretOf(id), std::optional<QString>(kSecond));
        edit->cmSimpan_Click();
        QCOMPARE(secretOf(id), std::nullopt);
        QCOMPARE(twoFactorButton(*edit)->text(), QString("2FA..."));
    }

    // The editor's Cancel drops what the dialog changed: set on a new record, replaced or
    // removed on a saved one.
    void cancelDropsTheChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("replaced") << "replace";
        QTest::newRow("removed") << "remove";
    }
    void cancelDropsTheChange()
    {
        QFETCH(QString, change);
        const qint64 rowid = addRow(kSocial);
        const db::RecordId id = idOf(kSocial, rowid);
        db::setTwoFactorSecret(core::UserConnection(), id, kFirst);
        std::unique_ptr<RecordEditor> edit = editorOn(kSocial, rowid);
        if (change == "replace")
            pasteAndOk(*env, *edit, kSecond);
        else
            removeInDialog(*env, *edit);
        // Both cases end with kFirst still stored: neither the pending replacement nor the pending
        // removal may reach the database.
        edit->findChild<QPushButton*>("cmBatal")->click();
        QCOMPARE(secretOf(id), std::optional<QString>(kFirst));
    }
    void cancelDropsANewRecordsSecret()
    {
        const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(kSocial.category, nullptr));
        // The starting point: an untouched editor counts as no work. No box is filled in below, so
        // the later true can come from the pending secret alone.
        QVERIFY(!common::SessionLock::anyTypedWork());
        pasteAndOk(*env, *editor, kFirst);
        // Unsaved, the secret is work a lock waits for like typed text.
        QVERIFY(common::SessionLock::anyTypedWork());
        editor->findChild<QPushButton*>("cmBatal")->click();
        QVERIFY(!common::SessionLock::anyTypedWork());
        QCOMPARE(rowCount(*env, kSocial.table), 0);
        QCOMPARE(db::recordIdsWithTwoFactor(core::UserConnection()).size(), std::size_t(0));
    }

    // The button's captions in both languages, not cut short, on an editor with a secret kept.
    void captionsInBothLanguages_data() { testsupport::addLanguageRows(); }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        // Set before the editor is made, so its captions are built in the language under test: 0
        // expects the Indonesian description, the other language the English one.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        const qint64 rowid = addRow(kSocial);
        db::setTwoFactorSecret(core::UserConnection(), idOf(kSocial, rowid), kFirst);
        std::unique_ptr<RecordEditor> edit = editorOn(kSocial, rowid);
        edit->show();
        // Captions are measured after the window is on screen, when the layout has given the
        // widgets their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        QCOMPARE(twoFactorButton(*edit)->text(), QString::fromUtf8("2FA ✓..."));
        QCOMPARE(twoFactorButton(*edit)->accessibleDescription(),
                 language == 0 ? QString("Rahasia 2FA tersimpan") : QString("A 2FA secret is kept"));
        QCOMPARE(testsupport::clippedTexts(edit.get()), QStringList());
        QVERIFY(testsupport::saveShot(edit.get(), QStringLiteral("twofactor-editor-%1").arg(language)));
    }
};

QTEST_MAIN(TestTwoFactorEditor)
#include "tst_twofactoreditor.moc"
