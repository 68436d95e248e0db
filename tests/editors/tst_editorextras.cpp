// "More..." in every record editor: where it stands, when it is on, its caption with the count of
// the record's fields and files, and the save that writes the draft with the record in the
// record's own transaction (Cancel and Reset dropping it, a lock waiting for it). The window it
// opens is stood in for through the editor's opener.
#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "editors/base/ExtraDraft.h"
#include "support/Editors.h"
#include "support/Looks.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"
#include "twofactor/FormDuaFaktor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using core::DataCategory;
using editors::ExtraDraft;
using editors::RecordEditor;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

Q_DECLARE_METATYPE(core::DataCategory)

namespace {

constexpr DataCategory kSocial = DataCategory::JejaringSosial;

// The first row a person types in: each category's name row.
int nameRow(const RecordEditor& editor)
{
    for (int i = 0; i < editor.rowCount(); ++i)
        if (QLineEdit* box = editor.textBox(i); box && !box->isReadOnly() && box->isEnabled())
            return i;
    return -1;
}

// The name typed (into the box as it takes the focus), every other row as Verify fills it.
void fill(RecordEditor& editor, const QString& name)
{
    editor.GotFocus(nameRow(editor));
    editor.textBox(nameRow(editor))->setText(name);
    editor.cmVerifikasi_Click();
}

qint64 newestRowid(DataCategory category)
{
    db::Recordset rs(core::UserConnection());
    rs.open(RecordEditor::fullQuery(category));
    qint64 newest = 0;
    for (int i = 0; i < rs.recordCount(); ++i)
        newest = std::max(newest, rs.rowidAt(i));
    return newest;
}

// A record saved through its editor; its rowid.
qint64 saveNew(DataCategory category, const QString& name)
{
    const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(category, nullptr));
    fill(*editor, name);
    editor->cmSimpan_Click();
    return newestRowid(category);
}

db::RecordFacts factsOf(DataCategory category, qint64 rowid)
{
    return db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(category).table), rowid).value();
}

QStringList storedNames(const db::RecordId& id)
{
    QStringList names;
    for (const db::CustomField& field : db::customFields(core::UserConnection(), id))
        names << field.name;
    for (const db::Attachment& file : db::attachments(core::UserConnection(), id))
        names << file.name;
    return names;
}

qsizetype rowsOf(testsupport::TestEnvironment& env, const char* table)
{
    db::Database database = core::UserConnection();
    return env.rows(database, QLatin1String(table)).size();
}

// Stands in for the window of the record's fields and files: says what it was given and, when
// it keeps, puts `change` into the draft.
struct StandIn {
    int opened = 0;
    QWidget* owner = nullptr;
    db::RecordId id;
    QString name;
    QStringList given; // the draft's fields' and files' names, a file not stored yet marked so
    bool keeps = true;
    std::function<void(ExtraDraft&)> change = [](ExtraDraft& draft) {
        draft.fields.append({QStringLiteral("PIN"), QStringLiteral("1234"), true, {}});
        draft.attachments.append({0, QStringLiteral("kartu.txt"), 10, 1'700'000'000'000, QByteArray("isi berkas")});
    };

    void on(RecordEditor& editor)
    {
        editor.setExtraDataOpener([this](QWidget* w, const db::Database&, const db::RecordId& recordId,
                                         const QString& recordName, ExtraDraft& draft) {
            ++opened;
            owner = w;
            id = recordId;
            name = recordName;
            given.clear();
            for (const db::CustomField& field : draft.fields)
                given << field.name;
            for (const db::Attachment& file : draft.attachments)
                given << (file.row ? file.name : file.name + QStringLiteral(" (baru)"));
            if (!keeps)
                return false;
            change(draft);
            draft.changed = true;
            return true;
        });
    }
};

} // namespace

class TestEditorExtras : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    static QString captionOf(RecordEditor& editor) { return editor.moreButton()->text(); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        testsupport::quietSaves();
    }
    void cleanup() { env.reset(); }

    // Every editor: the button on a row of its own under Save, off for a new record until the
    // save would find no field missing, on for a saved one whatever its boxes hold; the window
    // gets the editor, the record's id and its name.
    void theButtonAndWhenItIsOn_data()
    {
        QTest::addColumn<DataCategory>("category");
        for (const core::CategoryDescriptor& c : core::kCategories)
            QTest::addRow("%s", c.button) << c.category;
    }
    void theButtonAndWhenItIsOn()
    {
        QFETCH(DataCategory, category);
        const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(category, nullptr));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QAbstractButton* more = editor->moreButton();
        QVERIFY(more);
        QCOMPARE(more->objectName(), QString("cmLainnya"));
        auto* save = editor->findChild<QPushButton*>("cmSimpan");
        auto* cancel = editor->findChild<QPushButton*>("cmBatal");
        QCOMPARE(more->x(), save->x());
        QVERIFY(more->y() >= save->y() + save->height());
        QCOMPARE(cancel->y(), save->y());
        QVERIFY(more->isVisible());
        QVERIFY(!more->accessibleName().isEmpty());

        QVERIFY(!more->isEnabled());
        editor->textBox(nameRow(*editor))->setText("Nama uji");
        QVERIFY(!more->isEnabled()); // the other fields still missing
        editor->cmVerifikasi_Click();
        QVERIFY(more->isEnabled());
        QCOMPARE(cancel->nextInFocusChain(), more); // Tab reaches it after the commands
        editor->textBox(nameRow(*editor))->setText("");
        QVERIFY(!more->isEnabled());
        editor->textBox(nameRow(*editor))->setText("Nama uji");
        QVERIFY(more->isEnabled());
        StandIn window;
        window.keeps = false;
        window.on(*editor);
        more->click();
        QCOMPARE(window.opened, 1);
        QCOMPARE(window.owner, editor.get());
        QVERIFY(window.id.isNull());
        QCOMPARE(window.name, QString("Nama uji"));
        editor->cmReset_Click();
        QVERIFY(!more->isEnabled());

        const qint64 rowid = saveNew(category, "Tersimpan");
        const std::unique_ptr<RecordEditor> edit = testsupport::editorOn(category, rowid);
        QVERIFY(edit->moreButton()->isEnabled());
        edit->cmReset_Click(); // the boxes emptied: still the saved record's
        QVERIFY(edit->moreButton()->isEnabled());
        window.on(*edit);
        edit->moreButton()->click();
        QCOMPARE(window.id, factsOf(category, rowid).id);
        QCOMPARE(window.name, QString("Tersimpan")); // the stored name while its box is empty
    }

    // The caption counts the record's fields and files, in both languages, and shows whole.
    void theCaptionCountsFieldsAndFiles_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("withSome");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("id, none") << 0 << false << "Lainnya..." << "Isian dan berkas lain data ini";
        QTest::newRow("id, two fields and a file") << 0 << true << "Lainnya (3)..." << "Isian dan berkas lain data ini";
        QTest::newRow("en, none") << 1 << false << "More..." << "This record's other fields and files";
        QTest::newRow("en, two fields and a file")
            << 1 << true << "More (3)..." << "This record's other fields and files";
    }
    void theCaptionCountsFieldsAndFiles()
    {
        QFETCH(int, language);
        QFETCH(bool, withSome);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        const qint64 rowid = saveNew(kSocial, "Situs");
        const db::RecordId id = factsOf(kSocial, rowid).id;
        if (withSome) {
            db::writeCustomFields(core::UserConnection(), id,
                                  {{"Nomor nasabah", "778899", false, {}}, {"PIN", "1234", true, {}}});
            db::writeAttachments(core::UserConnection(), id, {{0, "ktp.png", 3, 1'700'000'000'000, "abc"}});
        }
        const std::unique_ptr<RecordEditor> edit = testsupport::editorOn(kSocial, rowid);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        QCOMPARE(captionOf(*edit), caption);
        QCOMPARE(edit->moreButton()->accessibleName(), name);
        QCOMPARE(testsupport::clippedTexts(edit.get()), QStringList());
        QVERIFY(testsupport::saveShot(edit.get(), QStringLiteral("editor-more-%1-%2").arg(language).arg(withSome)));
    }

    // The save writes the fields and the file with the record: a new record's in its insert, a
    // saved one's also when nothing else changed, which still changes the record. A second save
    // keeps the stored file rather than adding it again.
    void theSaveWritesTheDraft_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("new record") << false;
        QTest::newRow("saved record, nothing else changed") << true;
    }
    void theSaveWritesTheDraft()
    {
        QFETCH(bool, saved);
        std::unique_ptr<RecordEditor> editor;
        qint64 rowid = 0;
        if (saved) {
            rowid = saveNew(kSocial, "Situs");
            editor = testsupport::editorOn(kSocial, rowid);
        } else {
            editor.reset(testsupport::makeEditor(kSocial, nullptr));
            fill(*editor, "Situs");
        }
        StandIn window;
        window.on(*editor);
        editor->moreButton()->click();
        QCOMPARE(captionOf(*editor), QString("Lainnya (2)..."));
        QVERIFY(common::SessionLock::anyTypedWork());
        QCOMPARE(rowsOf(*env, "tbIsianTambahan"), 0); // not before the save

        env->advanceClock(1h);
        editor->cmSimpan_Click();
        QVERIFY(!common::SessionLock::anyTypedWork());
        if (!saved)
            rowid = newestRowid(kSocial);
        const db::RecordFacts facts = factsOf(kSocial, rowid);
        const QList<db::CustomField> fields = db::customFields(core::UserConnection(), facts.id);
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.at(0), (db::CustomField{"PIN", "1234", true, {}}));
        const QList<db::Attachment> files = db::attachments(core::UserConnection(), facts.id);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.at(0).name, QString("kartu.txt"));
        QCOMPARE(db::attachmentBytes(core::UserConnection(), facts.id, files.at(0).row), QByteArray("isi berkas"));
        if (!saved) {
            // The editor's next save makes another new record, without them.
            QCOMPARE(captionOf(*editor), QString("Lainnya..."));
            return;
        }
        QCOMPARE(facts.changedMs - facts.createdMs, qint64(3'600'000)); // changed by this save
        QCOMPARE(captionOf(*editor), QString("Lainnya (2)..."));

        window.change = [](ExtraDraft& draft) { draft.fields.clear(); };
        editor->moreButton()->click();
        QCOMPARE(window.given, (QStringList{"PIN", "kartu.txt"})); // the file as stored, not again
        editor->cmSimpan_Click();
        QCOMPARE(storedNames(facts.id), QStringList{"kartu.txt"});
        QCOMPARE(captionOf(*editor), QString("Lainnya (1)..."));
    }

    // A draft that cannot be written takes the record's write with it: nothing of either is
    // stored, the failure is shown, and the draft waits for another save.
    void aDraftThatFailsWritesNothing_data() { theSaveWritesTheDraft_data(); }
    void aDraftThatFailsWritesNothing()
    {
        QFETCH(bool, saved);
        std::unique_ptr<RecordEditor> editor;
        const qint64 rowid = saved ? saveNew(kSocial, "Situs") : 0;
        // On the open connection the record is read on, and on any the editor opens.
        testsupport::TemporaryTrigger refuse("BEFORE INSERT ON tbLampiran BEGIN SELECT RAISE(ABORT, 'disk penuh'); END");
        refuse.on(core::UserConnection());
        if (saved) {
            editor = testsupport::editorOn(kSocial, rowid);
            editor->textBox(0)->setText("Situs baru");
        } else {
            editor.reset(testsupport::makeEditor(kSocial, nullptr));
            fill(*editor, "Situs");
        }
        db::Database database = core::UserConnection();
        const QList<QStringList> before = env->rows(database, QStringLiteral("tbJejaringSosial"));
        StandIn window;
        window.on(*editor);
        editor->moreButton()->click();
        env->advanceClock(1h);
        env->expectBox(Icon::Critical, "Error", MessageBox::Ok);
        editor->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->rows(database, QStringLiteral("tbJejaringSosial")), before);
        QCOMPARE(rowsOf(*env, "tbIsianTambahan"), 0);
        QCOMPARE(rowsOf(*env, "tbLampiran"), 0);
        if (saved) {
            const db::RecordFacts facts = factsOf(kSocial, rowid);
            QCOMPARE(facts.changedMs, facts.createdMs);
        }
        QCOMPARE(captionOf(*editor), QString("Lainnya (2)..."));
        QVERIFY(common::SessionLock::anyTypedWork());
    }

    // How a changed draft of a saved record ends: the save keeps it, Cancel and Reset drop it (the
    // stored one is in the window again after Reset), a window closed without keeping changes
    // nothing; a lock waits only while a change is unsaved.
    void howAChangedDraftEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("save") << "save" << QStringList{"Nomor nasabah", "PIN", "kartu.txt"};
        QTest::newRow("cancel") << "cancel" << QStringList{"Nomor nasabah"};
        QTest::newRow("reset") << "reset" << QStringList{"Nomor nasabah"};
        QTest::newRow("window not kept") << "not kept" << QStringList{"Nomor nasabah"};
    }
    void howAChangedDraftEnds()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, stored);
        const qint64 rowid = saveNew(kSocial, "Situs");
        const db::RecordId id = factsOf(kSocial, rowid).id;
        db::writeCustomFields(core::UserConnection(), id, {{"Nomor nasabah", "778899", false, {}}});
        const std::unique_ptr<RecordEditor> edit = testsupport::editorOn(kSocial, rowid);
        edit->show();
        StandIn window;
        window.keeps = end != "not kept";
        window.on(*edit);
        edit->moreButton()->click();
        QCOMPARE(window.given, QStringList{"Nomor nasabah"});
        QCOMPARE(common::SessionLock::anyTypedWork(), window.keeps);
        env->advanceClock(1h);
        if (end == "save")
            edit->cmSimpan_Click();
        else if (end == "cancel")
            edit->findChild<QPushButton*>("cmBatal")->click();
        else if (end == "reset")
            edit->cmReset_Click();
        QVERIFY(!common::SessionLock::anyTypedWork());
        QCOMPARE(storedNames(id), stored);
        const db::RecordFacts facts = factsOf(kSocial, rowid);
        QCOMPARE(facts.changedMs - facts.createdMs, end == "save" ? qint64(3'600'000) : qint64(0));
        if (end == "reset") {
            QCOMPARE(captionOf(*edit), QString("Lainnya (1)..."));
            window.keeps = false;
            edit->moreButton()->click();
            QCOMPARE(window.given, QStringList{"Nomor nasabah"});
        }
    }

    // A web record's 2FA secret is still written beside it, in the same save as the draft.
    void theTwoFactorSecretIsWrittenBesideIt()
    {
        const std::unique_ptr<RecordEditor> editor(testsupport::makeEditor(kSocial, nullptr));
        fill(*editor, "Situs");
        const QString uri = QStringLiteral(
            "otpauth://totp/Contoh%3Abudi?secret=JBSWY3DPEHPK3PXP&issuer=Contoh&algorithm=SHA1&digits=6&period=30");
        env->runOnNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<twofactor::FormDuaFaktor*>(modal)) {
                dialog->findChild<QLineEdit*>("textRahasia")->setText(uri);
                dialog->findChild<QPushButton*>("cmOK")->click();
            }
        });
        editor->findChild<QPushButton*>("cmDuaFaktor")->click();
        StandIn window;
        window.on(*editor);
        editor->moreButton()->click();
        editor->cmSimpan_Click();
        const db::RecordId id = factsOf(kSocial, newestRowid(kSocial)).id;
        QCOMPARE(db::twoFactorSecret(core::UserConnection(), id), std::optional<QString>(uri));
        QCOMPARE(storedNames(id), (QStringList{"PIN", "kartu.txt"}));
    }

    // A record whose fields do not open still opens in its editor and saves; "More..." is off,
    // says why, and what is stored stays.
    void fieldsThatDoNotOpenLeaveMoreOff()
    {
        const qint64 rowid = saveNew(kSocial, "Situs");
        const db::RecordId id = factsOf(kSocial, rowid).id;
        db::writeCustomFields(core::UserConnection(), id, {{"PIN", "1234", true, {}}});
        core::UserConnection().prepare(QStringLiteral("UPDATE tbIsianTambahan SET Nama = 'enc1:AAAA'")).step();
        const std::unique_ptr<RecordEditor> edit = testsupport::editorOn(kSocial, rowid);
        QVERIFY(!edit->moreButton()->isEnabled());
        QCOMPARE(edit->moreButton()->accessibleDescription(),
                 QString("Isian dan berkas lain data ini tidak dapat dibuka."));
        edit->textBox(0)->setText("Situs baru");
        edit->cmSimpan_Click();
        QCOMPARE(edit->record().at(0), QString("Situs baru"));
        QCOMPARE(env->boxes().size(), 0);
        QCOMPARE(rowsOf(*env, "tbIsianTambahan"), 1);
    }
};

QTEST_MAIN(TestEditorExtras)
#include "tst_editorextras.moc"
