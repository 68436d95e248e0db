// The record editors' save: insert through the main window's New command, the after-save
// settings, failed writes, update mode by rowid, stored secrets that no longer decrypt, the
// past-values lists, and the whole road from login to the list with the passwords shown.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "db/Error.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/ModelRows.h"
#include "support/ReadsFailAfterWrite.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using core::DataCategory;
using core::Setting;
using editors::RecordEditor;
using main_window::FORM_UTAMA;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;

namespace {

// One of the editors as the tests see it. The texts are the ones a person reads, written
// out here rather than taken from the editors' own tables.
struct EditorCase {
    const char* tag;
    const editors::EditorDefinition& (*definition)();
    DataCategory category;
    const char* table;
    int columns;
    QList<int> secrets; // the columns stored encrypted
    ui::Phrase firstHint;
    ui::Phrase lastHint;
    const char* passwordRequired; // the Indonesian required-field box of the password row, if any
    // The past-values lists are read again after every save command (also after No or a
    // failure), not only after a save that wrote.
    bool refillsAfterEveryCommand = true;
};

const EditorCase kEditors[] = {
    {"social",
     editors::socialNetworkEditor,
     DataCategory::JejaringSosial,
     "tbJejaringSosial",
     8,
     {3},
     {"Misal : Facebook...", "Eg : Facebook..."},
     {"(Tambahkan keterangan lainnya)...", "(Add other description)..."},
     "Mohon isi Password Akun!\nJika ingin dikosongkan tambahkan tanda '-' atau klik tombol 'Verifikasi'"},
    {"mail",
     editors::electronicMailEditor,
     DataCategory::ElectronicMail,
     "tbElectronicMail",
     10,
     {3, 5},
     {"(Contoh : Yahoo, RocketMail dll)...", "(Example : Yahoo, RocketMail etc)..."},
     {"(Keterangan-Keterangan lain)...", "(Others description)..."},
     "Silahkan isi Password anda!\nJika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'"},
    {"forum",
     editors::forumInternetEditor,
     DataCategory::ForumInternet,
     "tbForumInternet",
     9,
     {3},
     {"(Contoh : Kaskus, Yahoo Answer dll)...", "(Example : Kaskus, Yahoo Answer etc)..."},
     {"(Keterangan-Keterangan lain)...", "(Others Description)..."},
     "Silahkan isi Password anda!\nJika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'"},
    {"ftp",
     editors::ftpEditor,
     DataCategory::FTP,
     "tbFTP",
     8,
     {5},
     {"(Contoh : ftp.example.com, files.example.net dll)...", "(Example : ftp.example.com, files.example.net dll)..."},
     {"(Tambahkan keterangan lain)...", "(Add others description)..."},
     "Silahkan isi Password Anda !\nJika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
     false},
    {"blog",
     editors::bloggingEditor,
     DataCategory::Blogging,
     "tbBlogging",
     7,
     {3},
     {"(Contoh : Blogspot, Wordpress dll)...", "(Example : Blogspot, Wordpress dll)..."},
     {"(Tambahkan keterangan lain)...", "(Add other description)..."},
     "Silahkan isi Password anda!\nJika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'"},
    {"address book",
     editors::addressBookEditor,
     DataCategory::BukuAlamat,
     "tbBukuAlamat",
     11,
     {},
     {"(Cth : Tarvo Quennel)...", "(Eg : Tarvo Quennel)..."},
     {"(Keterangan-Keterangan lain)...", "(Others description)..."},
     nullptr},
    {"birthday",
     editors::birthdayEditor,
     DataCategory::UlangTahun,
     "tbUlangTahun",
     3,
     {},
     {"(Contoh : Tarvo Quennel)...", "(Example : Tarvo Quennel)..."},
     {"(Keterangan lain)...", "(Others Description)..."},
     nullptr},
};

// A record for an editor: "<tag> <column>" in every column, the first column as given.
QStringList record(const EditorCase& e, const QString& first, const QString& tag)
{
    QStringList values{first};
    for (int i = 1; i < e.columns; ++i)
        values << QStringLiteral("%1 %2").arg(tag).arg(i);
    return values;
}

// What the user would type: into each box as it takes the focus.
void fill(RecordEditor& editor, const QStringList& values)
{
    for (int i = 0; i < editor.rowCount(); ++i) {
        editor.GotFocus(i);
        editor.textBox(i)->setText(values.at(i));
    }
}

QStringList boxTexts(const RecordEditor& editor)
{
    QStringList texts;
    for (int i = 0; i < editor.rowCount(); ++i)
        texts << editor.textBox(i)->text();
    return texts;
}

QStringList listItems(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

QString buttonText(const RecordEditor& editor, const char* name)
{
    return editor.findChild<QPushButton*>(QLatin1String(name))->text();
}

// The rows of a table in stored order, each with its rowid, secrets decrypted.
QStringList storedRows(const EditorCase& e)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(e.table)));
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r)
        rows << QStringLiteral("%1: %2").arg(rs.rowidAt(r)).arg(rs.rowAt(r).join(QLatin1Char('|')));
    return rows;
}

QString described(qint64 rowid, const QStringList& values)
{
    return QStringLiteral("%1: %2").arg(rowid).arg(values.join(QLatin1Char('|')));
}

// Appends a row as the program writes it (secrets encrypted); gives its rowid.
qint64 addRow(const EditorCase& e, const QStringList& values)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(QLatin1String(e.table)));
    rs.addNew(values);
    return rs.rowidAt(rs.position());
}

// An editor in update mode on the stored row `rowid` of its table; it counts in `afterUpdate`
// the updates it reports.
std::unique_ptr<RecordEditor> editorOnRow(const EditorCase& e, FORM_UTAMA* w, qint64 rowid, int& afterUpdate)
{
    db::Recordset source(core::UserConnection());
    source.open(RecordEditor::fullQuery(e.category));
    source.move(source.rowOfRowid(rowid));
    std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
    ed->editRecord(source, [&afterUpdate] { ++afterUpdate; });
    return ed;
}

void execSql(const QString& sql, const QStringList& parameters = {})
{
    db::Statement st = core::UserConnection().prepare(sql);
    for (int i = 0; i < parameters.size(); ++i)
        st.bind(i + 1, parameters.at(i));
    st.step();
}

QString columnName(const EditorCase& e, int column)
{
    return core::UserConnection().columnNames(QLatin1String(e.table)).at(column);
}

// The five switches that decide what follows a save.
void setAfterSave(bool confirm, bool refresh, bool message, bool reset, bool close)
{
    core::MainSettings& s = core::MainSettings::instance();
    s.setValue(Setting::cekPesanKonfirmasi, confirm ? 1 : 0);
    s.setValue(Setting::cekAutoRefresh, refresh ? 1 : 0);
    s.setValue(Setting::cekTampilkanPesanSimpan, message ? 1 : 0);
    s.setValue(Setting::cekKosongkanInput, reset ? 1 : 0);
    s.setValue(Setting::CekTutupForm, close ? 1 : 0);
}

void quietSaves()
{
    setAfterSave(false, false, false, false, false);
}

} // namespace

class TestEditorSave : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    FORM_UTAMA* mainWindow(int language)
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        return loggedIn->open(language);
    }
    // The banners the New command loads for the editors that have one.
    void placeBanners()
    {
        QDir().mkpath(env->programFolder() + "/image");
        for (const EditorCase& e : kEditors) {
            const ui::Phrase banner = core::descriptor(e.category).banner;
            if (!banner.indonesian)
                continue;
            for (int language : {0, 1}) {
                QImage picture(40, 20, QImage::Format_RGB32);
                picture.fill(Qt::darkBlue);
                QVERIFY(picture.save(env->programFolder() + "/" + banner.in(language), "BMP"));
            }
        }
    }
    // A table row per editor (or per editor with a secret column): its index in kEditors.
    static void perEditor(const char* name, const std::function<void(QTestData&)>& more = {},
                          bool withSecretsOnly = false)
    {
        for (int i = 0; i < int(std::size(kEditors)); ++i) {
            if (withSecretsOnly && kEditors[i].secrets.isEmpty())
                continue;
            QTestData& row = QTest::newRow(QStringLiteral("%1: %2").arg(kEditors[i].tag, name).toUtf8());
            row << i;
            if (more)
                more(row);
        }
    }
    void expectConfirmation(int language, MessageBox::Answer answer)
    {
        env->expectBox(Icon::Question, language ? "Confirmation" : "Konfirmasi", answer,
                       QString(language ? "Are you sure with your entry?" : "Anda yakin isian Anda sudah benar?"));
    }
    void expectSuccess(int language)
    {
        env->expectBox(Icon::Information, language ? "Success" : "Sukses", MessageBox::Ok,
                       QString(language ? "Data saved successed!" : "Data berhasil disimpan!"));
    }
    // The cells of the main list's rows.
    QList<QStringList> mainList() const { return testsupport::shownRows(*loggedIn->window()->listModel()); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        editors::installWindowRows();
        editors::personal::installWindowRows();
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // The New command opens the editor; the record goes in by position, the secrets encrypted
    // and every other column in clear.
    void insertThroughTheNewCommand_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language");
        perEditor("indonesian", [](QTestData& row) { row << 0; });
        perEditor("english", [](QTestData& row) { row << 1; });
    }
    void insertThroughTheNewCommand()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        const EditorCase& e = kEditors[editor];
        placeBanners();
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        w->loadCategory(e.category);
        const QStringList values = record(e, "Alpha", "typed");
        bool ran = false;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* editorWindow = qobject_cast<RecordEditor*>(modal);
            QVERIFY(editorWindow);
            QCOMPARE(&editorWindow->definition(), &e.definition());
            ran = true;
            fill(*editorWindow, values);
            expectConfirmation(language, MessageBox::Yes);
            expectSuccess(language);
            editorWindow->findChild<QPushButton*>("cmSimpan")->click();
            editorWindow->findChild<QPushButton*>("cmBatal")->click();
        });
        w->cmBaru_Click();
        QVERIFY(ran);
        QCOMPARE(env->pendingAnswers(), 0);

        const QList<QStringList> stored = env->rows(loggedIn->account().databasePath, e.table);
        QCOMPARE(stored.size(), 1);
        for (int i = 0; i < e.columns; ++i) {
            if (e.secrets.contains(i)) {
                QVERIFY2(stored[0][i].startsWith("enc1:"), qPrintable(stored[0][i]));
                QVERIFY(!stored[0][i].contains(values[i]));
            } else {
                QCOMPARE(stored[0][i], values[i]);
            }
        }
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table, testsupport::Secrets::Clear),
                 QList<QStringList>{values});
    }

    // The combinations of the five switches that change what follows a save. The main window
    // stands on another category first, so a reload shows as the editor's category coming up.
    void afterSaveSettings_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("confirm"); // -1 off, else the answer: 0 No, 1 Yes
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("saves");
        // What follows:
        QTest::addColumn<int>("rowsAdded");
        QTest::addColumn<bool>("listReloaded");
        QTest::addColumn<bool>("successBox");
        QTest::addColumn<bool>("hintsBack");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("cancelCaption");
        const auto row = [](const char* name, int language, int confirm, bool refresh, bool message, bool reset,
                            bool close, int saves, int added, bool reloaded, bool success, bool hints, bool closed,
                            const char* caption) {
            perEditor(name, [=](QTestData& r) {
                r << language << confirm << refresh << message << reset << close << saves << added << reloaded
                  << success << hints << closed << QString(caption);
            });
        };
        row("confirmation refused", 0, 0, true, true, true, true, 1, 0, false, false, false, false, "&Batal");
        row("the defaults in english", 1, 1, true, true, true, false, 1, 1, true, true, true, false, "&Close");
        row("silent, inputs kept, twice", 0, -1, false, false, false, false, 2, 2, false, false, false, false,
            "&Tutup");
        row("success box then close", 0, -1, false, true, false, true, 1, 1, false, true, false, true, "&Batal");
        row("reload and close in english", 1, 1, true, false, true, true, 1, 1, true, false, true, true, "&Cancel");
    }
    void afterSaveSettings()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        QFETCH(int, confirm);
        QFETCH(bool, refresh);
        QFETCH(bool, message);
        QFETCH(bool, reset);
        QFETCH(bool, close);
        QFETCH(int, saves);
        QFETCH(int, rowsAdded);
        QFETCH(bool, listReloaded);
        QFETCH(bool, successBox);
        QFETCH(bool, hintsBack);
        QFETCH(bool, closed);
        QFETCH(QString, cancelCaption);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        w->loadCategory(DataCategory::Agenda);
        setAfterSave(confirm >= 0, refresh, message, reset, close);
        const QStringList old = record(e, "Lama", "old");
        addRow(e, old);

        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        ed->show();
        QCOMPARE(listItems(ed->list(0)), QStringList("Lama"));
        // Written after the editor loaded its lists: a refill shows it.
        const QStringList meanwhile = record(e, "Sementara", "meanwhile");
        addRow(e, meanwhile);
        const QStringList values = record(e, "Baru", "new");
        fill(*ed, values);
        for (int s = 0; s < saves; ++s) {
            if (confirm >= 0)
                expectConfirmation(language, confirm ? MessageBox::Yes : MessageBox::No);
            if (successBox)
                expectSuccess(language);
            ed->cmSimpan_Click();
        }
        QCOMPARE(env->pendingAnswers(), 0);

        QList<QStringList> expected{old, meanwhile};
        for (int s = 0; s < rowsAdded; ++s)
            expected << values;
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table, testsupport::Secrets::Clear), expected);

        if (listReloaded) {
            QCOMPARE(w->currentCategory(), std::optional(e.category));
            const QList<QStringList> listed = mainList();
            QCOMPARE(listed.size(), 3);
            QCOMPARE(listed.at(0).at(0), QString("Baru")); // in the order of the first column
        } else {
            QCOMPARE(w->currentCategory(), std::optional(DataCategory::Agenda));
        }

        QCOMPARE(ed->isVisible(), !closed);
        QCOMPARE(buttonText(*ed, "cmBatal"), cancelCaption);
        QVERIFY(!ed->isUpdateMode());
        if (hintsBack) {
            QCOMPARE(ed->textBox(0)->text(), QString(e.firstHint.in(language)));
            if (!e.secrets.isEmpty())
                QCOMPARE(ed->textBox(e.secrets.first())->text(), QString()); // the password row has no hint
            QCOMPARE(ed->textBox(e.columns - 1)->text(), QString(e.lastHint.in(language)));
            for (int i = 0; i < e.columns; ++i)
                QVERIFY(ed->showsHintColour(i));
        } else {
            QCOMPARE(boxTexts(*ed), values);
        }
        if (!closed) {
            // Refilled after a save that wrote; after one that did not only by an editor that
            // refills after every save command.
            QStringList firsts{"Lama"};
            if (rowsAdded || e.refillsAfterEveryCommand)
                firsts << "Sementara";
            for (int s = 0; s < rowsAdded; ++s)
                firsts.prepend("Baru");
            QCOMPARE(listItems(ed->list(0)), firsts);
            QCOMPARE(ed->list(e.columns - 1)->count(), firsts.size());
            if (!e.secrets.isEmpty())
                QCOMPARE(ed->list(e.secrets.first())->count(), firsts.size());
        }
    }

    // A write that fails shows the error box and changes nothing: the stored rows, the boxes
    // and the mode stay; no success box, no reset, no relabelling.
    void aFailedInsertChangesNothing_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("tooLong");
        perEditor("text over 254 characters", [](QTestData& row) { row << true; });
        perEditor("the database refuses the row", [](QTestData& row) { row << false; });
    }
    void aFailedInsertChangesNothing()
    {
        QFETCH(int, editor);
        QFETCH(bool, tooLong);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        w->loadCategory(e.category);
        setAfterSave(true, true, true, true, false);
        std::optional<testsupport::TemporaryTrigger> refuse;
        const QStringList first = record(e, "Satu", "one");
        addRow(e, first);
        addRow(e, first);

        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        QCOMPARE(listItems(ed->list(0)), (QStringList{"Satu", "Satu"}));
        addRow(e, record(e, "Antara", "between")); // behind the editor's back
        const QList<QStringList> before = env->rows(loggedIn->account().databasePath, e.table);
        QStringList values = record(e, "Dua", "two");
        if (tooLong) {
            values.last() = QString(255, QLatin1Char('x'));
            ed->textBox(e.columns - 1)->setMaxLength(1000); // as a paste that got past the limit
        } else {
            refuse.emplace(QStringLiteral("BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'the disk said no'); END")
                               .arg(QLatin1String(e.table)));
            refuse->on(core::UserConnection());
        }
        fill(*ed, values);
        QCOMPARE(boxTexts(*ed), values);
        expectConfirmation(0, MessageBox::Yes);
        env->expectBox(Icon::Critical, "Error");
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        if (!tooLong)
            QVERIFY2(env->boxes().last().text.contains("the disk said no"), qPrintable(env->boxes().last().text));

        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table), before);
        QCOMPARE(boxTexts(*ed), values);
        QVERIFY(!ed->isUpdateMode());
        QCOMPARE(buttonText(*ed, "cmSimpan"), QString("&Simpan"));
        QCOMPARE(buttonText(*ed, "cmBatal"), QString("&Batal"));
        const QStringList listed =
            e.refillsAfterEveryCommand ? QStringList{"Antara", "Satu", "Satu"} : QStringList{"Satu", "Satu"};
        QCOMPARE(listItems(ed->list(0)), listed);
    }

    // The lists read again after a refused confirmation: when that read fails, the error box
    // says so and the editor stays open with what was typed. An editor that refills only after
    // a save that wrote reads nothing and shows nothing.
    void aFailedRefillAfterNoShowsTheErrorBox_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("table gone");
    }
    void aFailedRefillAfterNoShowsTheErrorBox()
    {
        QFETCH(int, editor);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(1);
        QVERIFY(w);
        setAfterSave(true, false, false, false, false);
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        ed->show();
        QCOMPARE(ed->list(0)->count(), 0);
        const QStringList values = record(e, "Baru", "new");
        fill(*ed, values);
        execSql(QStringLiteral("ALTER TABLE %1 RENAME TO moved;").arg(QLatin1String(e.table)));
        expectConfirmation(1, MessageBox::No);
        if (e.refillsAfterEveryCommand)
            env->expectBox(Icon::Critical, "Error");
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->boxes().size(), e.refillsAfterEveryCommand ? 2 : 1);
        QVERIFY(ed->isVisible());
        QCOMPARE(boxTexts(*ed), values);
        QCOMPARE(buttonText(*ed, "cmBatal"), QString("&Cancel"));
    }

    // Update mode replaces exactly the row the manage grid stood on, by rowid, even with an
    // equal row beside it; the editor left open replaces the row it wrote on the next save.
    void updateReplacesTheEditedRowByRowid_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("second"); // which of the two equal rows is edited
        perEditor("the first of two equal rows", [](QTestData& row) { row << false; });
        perEditor("the second of two equal rows", [](QTestData& row) { row << true; });
    }
    void updateReplacesTheEditedRowByRowid()
    {
        QFETCH(int, editor);
        QFETCH(bool, second);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        quietSaves();
        const QStringList equal = record(e, "Sama", "same");
        const QStringList other = record(e, "Awal", "other");
        const qint64 firstEqual = addRow(e, equal);
        const qint64 otherRow = addRow(e, other);
        const qint64 secondEqual = addRow(e, equal);
        const qint64 edited = second ? secondEqual : firstEqual;
        const qint64 kept = second ? firstEqual : secondEqual;
        const QString keptSecrets = env->rows(loggedIn->account().databasePath, e.table).at(second ? 0 : 2).join('|');

        int afterUpdate = 0;
        const std::unique_ptr<RecordEditor> ed = editorOnRow(e, w, edited, afterUpdate);
        QVERIFY(ed->isUpdateMode());
        QCOMPARE(buttonText(*ed, "cmSimpan"), QString("&Perbarui"));
        QCOMPARE(boxTexts(*ed), equal); // the secrets in clear

        QStringList changed = equal;
        changed[1] = "diubah";
        ed->textBox(1)->setText(changed[1]);
        ed->cmSimpan_Click();
        QCOMPARE(afterUpdate, 1);
        QStringList rows = storedRows(e);
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.contains(described(kept, equal)));
        QVERIFY(rows.contains(described(otherRow, other)));
        QVERIFY(!rows.contains(described(edited, equal))); // its rowid may come back for the new row
        rows.removeOne(described(kept, equal));
        rows.removeOne(described(otherRow, other));
        const QString written = rows.at(0);
        QVERIFY2(written.endsWith(": " + changed.join('|')), qPrintable(written));
        // The equal row beside it keeps its stored bytes, secrets included.
        QVERIFY(env->rows(loggedIn->account().databasePath, e.table).contains(keptSecrets.split('|')));

        // Still open, still in update mode: the next save replaces the row just written.
        QVERIFY(ed->isUpdateMode());
        changed[1] = "diubah lagi";
        ed->textBox(1)->setText(changed[1]);
        ed->cmSimpan_Click();
        QCOMPARE(afterUpdate, 2);
        rows = storedRows(e);
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.contains(described(kept, equal)));
        QVERIFY(rows.contains(described(otherRow, other)));
        QVERIFY(!rows.contains(written));
        rows.removeOne(described(kept, equal));
        rows.removeOne(described(otherRow, other));
        QVERIFY2(rows.at(0).endsWith(": " + changed.join('|')), qPrintable(rows.at(0)));
    }

    // A language change while the editor replaces a record keeps it replacing: the save and
    // cancel captions follow the language and the editor's state, and the next save replaces
    // the same row again instead of adding one.
    void aLanguageChangeKeepsUpdateMode_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language"); // before the change
        perEditor("indonesian to english", [](QTestData& row) { row << 0; });
        perEditor("english to indonesian", [](QTestData& row) { row << 1; });
    }
    void aLanguageChangeKeepsUpdateMode()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        quietSaves(); // the editor stays open after a save
        const QStringList other = record(e, "Lain", "other");
        const qint64 otherRow = addRow(e, other);
        QStringList values = record(e, "Awal", "first");
        const qint64 target = addRow(e, values);
        int afterUpdate = 0;
        const std::unique_ptr<RecordEditor> ed = editorOnRow(e, w, target, afterUpdate);
        values[1] = "sekali";
        ed->textBox(1)->setText(values[1]);
        ed->cmSimpan_Click();
        QCOMPARE(buttonText(*ed, "cmBatal"), QString(language == 0 ? "&Tutup" : "&Close"));

        core::MainSettings::instance().setValue(Setting::cmbBahasa, 1 - language);
        ed->PENGATURAN_BAHASA();
        QVERIFY(ed->isUpdateMode());
        QCOMPARE(buttonText(*ed, "cmSimpan"), QString(language == 0 ? "&Update" : "&Perbarui"));
        QCOMPARE(buttonText(*ed, "cmBatal"), QString(language == 0 ? "&Close" : "&Tutup"));

        values[1] = "dua kali";
        ed->textBox(1)->setText(values[1]);
        ed->cmSimpan_Click();
        QCOMPARE(afterUpdate, 2);
        QStringList rows = storedRows(e);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.removeOne(described(otherRow, other)));
        QVERIFY2(rows.at(0).endsWith(": " + values.join('|')), qPrintable(rows.at(0)));
    }

    // A row changed or deleted by someone else after the grid read it is not overwritten:
    // refused when the editor loads it, or with the error box when the save comes; the message
    // tells which.
    void aRowChangedMeanwhileIsRefused_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("beforeSave"); // changed after the editor loaded it
        QTest::addColumn<bool>("gone");       // deleted, not changed
        QTest::addColumn<QString>("message");
        const QString changed = "The record has been changed by another window; please refresh the list.";
        const QString deleted = "The record has been deleted by another window; please refresh the list.";
        perEditor("changed before the edit", [&](QTestData& row) { row << false << false << changed; });
        perEditor("changed before the save", [&](QTestData& row) { row << true << false << changed; });
        perEditor("deleted before the edit", [&](QTestData& row) { row << false << true << deleted; });
        perEditor("deleted before the save", [&](QTestData& row) { row << true << true << deleted; });
    }
    void aRowChangedMeanwhileIsRefused()
    {
        QFETCH(int, editor);
        QFETCH(bool, beforeSave);
        QFETCH(bool, gone);
        QFETCH(QString, message);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        quietSaves();
        const QStringList equal = record(e, "Sama", "same");
        addRow(e, equal);
        const qint64 target = addRow(e, equal);
        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(e.category));
        source.move(source.rowOfRowid(target));
        const auto meddle = [&] {
            if (gone)
                execSql(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1;").arg(QLatin1String(e.table)),
                        {QString::number(target)});
            else
                execSql(QStringLiteral("UPDATE %1 SET %2 = 'elsewhere' WHERE rowid = ?1;")
                            .arg(QLatin1String(e.table), columnName(e, 1)),
                        {QString::number(target)});
        };

        int afterUpdate = 0;
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        if (!beforeSave) {
            meddle();
            const QList<QStringList> rows = env->rows(loggedIn->account().databasePath, e.table);
            long number = 0;
            QString description;
            try {
                ed->editRecord(source, [&afterUpdate] { ++afterUpdate; });
            } catch (const db::Error& error) {
                number = error.number();
                description = error.description();
            }
            QCOMPARE(number, 3021L);
            QCOMPARE(description, message);
            QVERIFY(!ed->isUpdateMode());
            QCOMPARE(env->rows(loggedIn->account().databasePath, e.table), rows);
            return;
        }
        ed->editRecord(source, [&afterUpdate] { ++afterUpdate; });
        meddle();
        const QList<QStringList> rows = env->rows(loggedIn->account().databasePath, e.table);
        QStringList values = equal;
        values[2] = "mine";
        ed->textBox(2)->setText(values[2]);
        env->expectBox(Icon::Critical, "Error", MessageBox::Ok, message + "\n3021");
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table), rows);
        QCOMPARE(afterUpdate, 0);
        QVERIFY(ed->isUpdateMode());
        QCOMPARE(boxTexts(*ed), values);
    }

    void aFailedUpdateKeepsTheOldRow_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("text over 254 characters");
    }
    void aFailedUpdateKeepsTheOldRow()
    {
        QFETCH(int, editor);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(1);
        QVERIFY(w);
        quietSaves();
        const qint64 target = addRow(e, record(e, "Satu", "one"));
        addRow(e, record(e, "Dua", "two"));
        const QList<QStringList> before = env->rows(loggedIn->account().databasePath, e.table);
        int afterUpdate = 0;
        const std::unique_ptr<RecordEditor> ed = editorOnRow(e, w, target, afterUpdate);
        QCOMPARE(buttonText(*ed, "cmSimpan"), QString("&Update"));
        ed->textBox(0)->setMaxLength(1000);
        ed->textBox(0)->setText(QString(300, QLatin1Char('y')));
        env->expectBox(Icon::Critical, "Error");
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table), before);
        QCOMPARE(afterUpdate, 0);
        QVERIFY(ed->isUpdateMode());
        QCOMPARE(ed->textBox(0)->text().size(), 300);
    }

    // A stored secret that does not open (a damaged byte) is shown as unreadable, in the
    // interface language. It counts as filled for the check and for Verify, and is written back
    // with its stored bytes, also when the other language's marker stands in its box; only a
    // value the user types replaces it.
    void anUnreadableSecretIsShownAsSuchAndKept_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("otherMarker");
        perEditor(
            "indonesian",
            [](QTestData& row) { row << 0 << QString("<tidak dapat dibaca>") << QString("<cannot be read>"); }, true);
        perEditor(
            "english",
            [](QTestData& row) { row << 1 << QString("<cannot be read>") << QString("<tidak dapat dibaca>"); }, true);
    }
    void anUnreadableSecretIsShownAsSuchAndKept()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        QFETCH(QString, marker);
        QFETCH(QString, otherMarker);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        quietSaves();
        const qint64 target = addRow(e, record(e, "Rusak", "broken"));
        QStringList damaged;
        for (int column : e.secrets) {
            QString stored = env->rows(loggedIn->account().databasePath, e.table).at(0).at(column);
            stored[stored.size() - 3] = stored[stored.size() - 3] == 'A' ? 'B' : 'A';
            execSql(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2;")
                        .arg(QLatin1String(e.table), columnName(e, column)),
                    {stored, QString::number(target)});
            damaged << stored;
        }
        const auto storedSecrets = [&] {
            QStringList secrets;
            for (int column : e.secrets)
                secrets << env->rows(loggedIn->account().databasePath, e.table).at(0).at(column);
            return secrets;
        };

        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(e.category));
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        ed->editRecord(source, {});
        for (int column : e.secrets) {
            QCOMPARE(ed->textBox(column)->text(), marker);
            QVERIFY(!ed->showsHintColour(column));
        }

        // Filled for the check (no box asks for the password) and for Verify.
        ed->cmVerifikasi_Click();
        for (int column : e.secrets)
            QCOMPARE(ed->textBox(column)->text(), marker);
        ed->textBox(1)->setText("ganti");
        ed->cmSimpan_Click();
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table).at(0).at(1), QString("ganti"));
        QCOMPARE(storedSecrets(), damaged);

        // The marker is never a value: not in the other language either.
        for (int column : e.secrets)
            ed->textBox(column)->setText(otherMarker);
        ed->textBox(1)->setText("lagi");
        ed->cmSimpan_Click();
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table).at(0).at(1), QString("lagi"));
        QCOMPARE(storedSecrets(), damaged);

        // An emptied box is missing, as any other.
        ed->textBox(e.secrets.first())->clear();
        env->expectBox(Icon::Exclamation, QString(), MessageBox::Ok,
                       language == 0 ? std::optional<QString>(e.passwordRequired) : std::nullopt);
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(storedSecrets(), damaged);

        // A typed value replaces the stored one.
        for (int column : e.secrets)
            ed->textBox(column)->setText(QStringLiteral("baru %1").arg(column));
        ed->cmSimpan_Click();
        const QStringList clear =
            env->rows(loggedIn->account().databasePath, e.table, testsupport::Secrets::Clear).at(0);
        for (int column : e.secrets)
            QCOMPARE(clear.at(column), QStringLiteral("baru %1").arg(column));
    }

    // A write that was stored is a save that is done, also when the lists cannot be read again
    // right after it (the file busy in another program): the success box, then a box that says
    // the list may be out of date, and the editor as after any save, so that a second Save adds
    // nothing (the defaults empty the boxes) or writes the same row again.
    void aStoredWriteIsDoneWhenTheReloadFails_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("update");
        perEditor("insert", [](QTestData& row) { row << false; });
        perEditor("update", [](QTestData& row) { row << true; });
    }
    void aStoredWriteIsDoneWhenTheReloadFails()
    {
        QFETCH(int, editor);
        QFETCH(bool, update);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        w->loadCategory(e.category);
        setAfterSave(!update, true, true, !update, false);
        const QStringList old = record(e, "Lama", "old");
        addRow(e, old);
        const QStringList values = record(e, "Baru", "new");

        // The insert's reloads read the file; the update's is the manage window's rebinding.
        std::optional<testsupport::ReadsFailAfterWrite> busy;
        if (!update)
            busy.emplace(QLatin1String(e.table));
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        db::Recordset source(core::UserConnection());
        int afterUpdate = 0;
        if (update) {
            source.open(RecordEditor::fullQuery(e.category));
            ed->editRecord(source, [&afterUpdate] {
                ++afterUpdate;
                throw db::Error("The database is in use by another program; please try again.");
            });
            for (int i = 0; i < e.columns; ++i)
                ed->textBox(i)->setText(values.at(i));
        } else {
            fill(*ed, values);
            expectConfirmation(0, MessageBox::Yes);
        }
        expectSuccess(0);
        env->expectBox(Icon::Exclamation, "Info", MessageBox::Ok,
                       QString("Data berhasil disimpan, tetapi daftar data tidak dapat dimuat ulang.\n"
                               "Daftar yang tampil mungkin belum menunjukkan data terbaru."));
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(update || busy->refusing()); // the reload did fail
        QCOMPARE(buttonText(*ed, "cmBatal"), QString("&Tutup"));
        QCOMPARE(ed->isUpdateMode(), update);

        if (update) {
            expectSuccess(0);
            env->expectBox(Icon::Exclamation, "Info");
        } else {
            QCOMPARE(ed->textBox(0)->text(), QString(e.firstHint.in(0))); // the boxes are empty again
            env->expectBox(Icon::Exclamation, QString());                 // the first row is missing
        }
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(afterUpdate, update ? 2 : 0);
        busy.reset();
        const QList<QStringList> expected = update ? QList<QStringList>{values} : QList<QStringList>{old, values};
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table, testsupport::Secrets::Clear), expected);
    }

    // A value longer than a field takes, written by another program, is shown whole and written
    // back exactly as stored when another field is changed; the limit applies to what is typed.
    void aLongStoredValueIsKeptThroughAnEdit_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("1000 characters in the last column");
    }
    void aLongStoredValueIsKeptThroughAnEdit()
    {
        QFETCH(int, editor);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        quietSaves();
        const qint64 target = addRow(e, record(e, "Panjang", "long"));
        const QString longText(1000, QLatin1Char('k'));
        execSql(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid = ?2;")
                    .arg(QLatin1String(e.table), columnName(e, e.columns - 1)),
                {longText, QString::number(target)});

        db::Recordset source(core::UserConnection());
        source.open(RecordEditor::fullQuery(e.category));
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        ed->editRecord(source, {});
        QCOMPARE(ed->textBox(e.columns - 1)->text(), longText);
        ed->textBox(1)->setText("diubah");
        ed->cmSimpan_Click();
        QList<QStringList> stored = env->rows(loggedIn->account().databasePath, e.table);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).at(1), QString("diubah"));
        QCOMPARE(stored.at(0).at(e.columns - 1), longText);

        // Typed into that box, the text is held to the limit.
        ed->textBox(e.columns - 1)->setText(longText.left(255));
        env->expectBox(Icon::Critical, "Error");
        ed->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table), stored);
        ed->textBox(e.columns - 1)->setText("pendek");
        ed->cmSimpan_Click();
        QCOMPARE(env->rows(loggedIn->account().databasePath, e.table).at(0).at(e.columns - 1), QString("pendek"));
    }

    // Each list holds its column of every stored record in the listing order (by the first
    // column, case ignored, ties in stored order), duplicates kept, secrets decrypted; a save
    // with the editor left open refills them.
    void pastValuesLists_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("stored records");
    }
    void pastValuesLists()
    {
        QFETCH(int, editor);
        const EditorCase& e = kEditors[editor];
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        quietSaves();
        // Stored as 0..4; record 4 repeats record 1; record 2 holds "-" in every other column.
        const QStringList firsts{"mango", "Apple", "banana", "apple", "Apple"};
        for (int k = 0; k < firsts.size(); ++k) {
            QStringList values = record(e, firsts[k], QStringLiteral("r%1").arg(k == 4 ? 1 : k));
            if (k == 2)
                for (int i = 1; i < e.columns; ++i)
                    values[i] = "-";
            addRow(e, values);
        }
        std::unique_ptr<RecordEditor> ed(testsupport::makeEditor(e.category, w));
        QCOMPARE(listItems(ed->list(0)), (QStringList{"Apple", "apple", "Apple", "banana", "mango"}));
        for (int i = 1; i < e.columns; ++i) {
            const QStringList expected{QStringLiteral("r1 %1").arg(i), QStringLiteral("r3 %1").arg(i),
                                       QStringLiteral("r1 %1").arg(i), "-", QStringLiteral("r0 %1").arg(i)};
            QCOMPARE(listItems(ed->list(i)), expected);
        }

        fill(*ed, record(e, "Banana", "r5"));
        ed->cmSimpan_Click();
        QCOMPARE(listItems(ed->list(0)), (QStringList{"Apple", "apple", "Apple", "banana", "Banana", "mango"}));
        for (int column : e.secrets)
            QCOMPARE(ed->list(column)->itemText(4), QStringLiteral("r5 %1").arg(column));
    }

    // The whole road: an account, its login, New in the social network, the saved row in the
    // main list, and the password in clear once the passwords are shown.
    void fromLoginToTheShownPassword()
    {
        placeBanners();
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        w->findChild<QPushButton*>("cmJejaringSosial")->click();
        QCOMPARE(w->currentCategory(), std::optional(DataCategory::JejaringSosial));
        const QStringList values{"Jejaring",   "budi.user", "budi@contoh.com", "kata-sandi-7",
                                 "contoh.com", "Budi",      "5 - 3 - 2014",    "akun utama"};
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* ed = qobject_cast<RecordEditor*>(modal);
            QVERIFY(ed);
            for (int i = 0; i < ed->rowCount(); ++i) {
                ed->textBox(i)->setFocus(Qt::MouseFocusReason);
                ed->GotFocus(i);
                QTest::keyClicks(ed->textBox(i), values[i]);
            }
            QCOMPARE(boxTexts(*ed), values);
            expectConfirmation(0, MessageBox::Yes);
            expectSuccess(0);
            QTest::mouseClick(ed->findChild<QPushButton*>("cmSimpan"), Qt::LeftButton);
            QTest::mouseClick(ed->findChild<QPushButton*>("cmBatal"), Qt::LeftButton);
        });
        w->cmBaru_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QList<QStringList> listed = mainList();
        QCOMPARE(listed.size(), 1);
        QStringList withoutPassword = values;
        withoutPassword.removeAt(3);
        QCOMPARE(listed.at(0), withoutPassword);

        env->expectBox(Icon::Question, "Tampilkan Password?", MessageBox::Yes);
        w->menuTampilkanPassword_Click();
        listed = mainList();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0), values);
    }
};

QTEST_MAIN(TestEditorSave)
#include "tst_editorsave.moc"
