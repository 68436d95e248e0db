// "More Data": a record's fields of its own and its files, edited over the editor's draft. The
// fields as listed after each change; names and values held to their bounds with a message that
// names the field; a secret masked, shown once, copied through the guard and its old value kept
// at OK; Cancel leaving the draft as it was. Files refused before a byte is read (too large for
// the file or the record, too many, not a regular file), read under a progress that can be
// cancelled, dropped on the list; Save As after its warning, owner-only and never through a link;
// Open's clear copy gone at the lock, the log-out and the end, and a crash's at the next start.

#include "common/LogOutRun.h"
#include "common/SessionLock.h"
#include "common/Worker.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "desktop/MessageBox.h"
#include "editors/base/ExtraDataRules.h"
#include "editors/base/FormDataTambahan.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/OpenedFiles.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using editors::ExtraDraft;
using editors::FormDataTambahan;
using Icon = platform::MessageBox::Icon;

namespace {

// A qint64 rather than an int, so that 16 * kMiB has the type of the qint64 columns it is streamed
// into; a data row must give each column exactly the type it was declared with.
constexpr qint64 kMiB = 1024 * 1024;
// Eight marks whatever the value's length: the four characters of "4321" and the ten of "kota
// lahir" are both listed as this, so a masked row does not tell how long its secret is.
const QString kMasked = QString::fromUtf8("●●●●●●●●");
// A day before the test's clock: 16 Dec 2026 10:20:30 here.
const qint64 kDayBefore = testsupport::TestEnvironment::fixedNow().addDays(-1).toMSecsSinceEpoch();

// Three fields, the last one a secret with one earlier value.
ExtraDraft threeFields()
{
    ExtraDraft draft;
    // Order matters to the tests, which pick fields by row: row 0 is clear, row 1 is the secret
    // with a past, and row 2 is clear with no past. The one earlier value carries kDayBefore,
    // which historyOfASecret expects to read as a date.
    draft.fields = {{"Nomor Nasabah", "778-01", false, {}},
                    {"PIN", "4321", true, {{"1234", kDayBefore}}},
                    {"Pertanyaan", "kota lahir", false, {}}};
    return draft;
}

db::Attachment newFile(const QString& name, const QByteArray& bytes)
{
    // No row is given, so the file counts as one the database does not hold yet and its bytes are
    // all there is of it. The size is taken from the bytes, so the two cannot disagree.
    return {.name = name, .size = bytes.size(), .addedMs = 1'800'000'000'000, .bytes = bytes};
}

QPushButton* button(QWidget& window, const char* name)
{
    // The lookup is by object name, not caption, so the same test works in both languages.
    QPushButton* b = window.findChild<QPushButton*>(name);
    // Callers click the result without testing it. The warning puts the missing name in the log
    // before the null pointer ends the run.
    if (!b)
        qWarning("no button %s", name);
    return b;
}

// The list's rows as shown: "<cell> | <cell> ...".
QStringList shownRows(QWidget& window, const char* list)
{
    QAbstractItemModel* model = window.findChild<QTableView*>(list)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        // The display role is read, which is the text a person sees. A masked secret therefore
        // comes back as its marks, and shown rows can be compared before and after Show.
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(" | ");
    }
    return rows;
}

void choose(QWidget& window, const char* list, int row)
{
    // Selecting a row is what puts a field in the value box or makes a file the one the buttons
    // act on, so tests call this before they click.
    window.findChild<QTableView*>(list)->selectRow(row);
}

// Each control a person reaches by Tab that has no accessible name, or one another such control
// has too.
QStringList misnamedControls(QWidget& window)
{
    // Two passes are needed: a name is known to be shared only once all controls have been
    // counted. With "Add" on two buttons, uses["Add"] ends at 2 and both are reported, the first
    // one included.
    QHash<QString, int> uses;
    QList<std::pair<QWidget*, QString>> reached;
    for (QWidget* c : window.findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()) {
            // Only visible controls get this far, so the caller has to bring each tab to the front
            // in turn. Controls with a focus proxy are passed over, as the focus goes to the
            // proxy.
            const QString name = QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
            reached.append({c, name});
            ++uses[name];
        }
    QStringList misnamed;
    for (const auto& [control, name] : reached)
        if (name.isEmpty() || uses[name] > 1)
            misnamed << control->objectName() + " \"" + name + "\"";
    return misnamed;
}

QStringList names(const QList<db::CustomField>& fields)
{
    QStringList out;
    for (const db::CustomField& f : fields)
        out << f.name;
    return out;
}

// Answers the next name prompt with `name`.
void answerName(const QString& name)
{
    // Must be called before the click that opens the prompt: that click does not return until the
    // prompt closes, so nothing after it could fill the prompt in.
    testsupport::runOnNextModal([name](QWidget* prompt) {
        prompt->findChild<QLineEdit*>("textNamaIsian")->setText(name);
        prompt->findChild<QPushButton*>("cmOK")->click();
    });
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is closed, and what is buffered written out, when this local goes out of scope. The
    // path returned therefore names a complete file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// A file of `size` bytes that takes no room on the disk.
QString sparseFile(const QString& path, qint64 size)
{
    // Growing an empty file by resize writes no data, so sizes of many MiB cost neither time nor
    // space. Reading it gives zero bytes.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        qWarning("cannot make %s", qPrintable(path));
    return path;
}

int modeOf(const QString& path)
{
    // lstat describes a link itself and not the file it points to, so a link left in place cannot
    // pass for the file that should have replaced it. A path that does not exist gives -1, which
    // no mode equals.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. That is enough for the tests, which compare
    // against content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test, and each row of its data, starts with a new environment, a logged-in account and an
// empty folder for its files. The window runs on real drafts, while file dialogs, message boxes
// and launches are answered or recorded through the environment, so their answers must be queued
// before the click that asks for them.
class TestFormDataTambahan : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // The folder the tests pick files from and save to, apart from the environment's own folders.
    std::unique_ptr<QTemporaryDir> files;

    std::unique_ptr<FormDataTambahan> windowOn(const ExtraDraft& draft, int language = 0)
    {
        // The language is set before the window is built, so that its captions come out in it: 0
        // gives Indonesian and 1 English.
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        // The record id is empty, so the window stands for a record with nothing in the database.
        // Drafts opened this way must bring the bytes of any file that is to be opened or saved.
        auto window =
            std::make_unique<FormDataTambahan>(core::UserConnection(), db::RecordId(), "Bank Kita", draft, nullptr);
        // It has to be shown, as misnamedControls looks only at visible controls and a focus or
        // key event needs a window on the screen.
        window->show();
        return window;
    }
    QString path(const QString& name) const { return files->filePath(name); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(files->isValid());
    }
    void cleanup()
    {
        // The hook belongs to Worker and outlives a test, while the one readCancelled sets holds a
        // reference to a semaphore on that test's stack. It is removed here even when the test
        // stopped early.
        common::Worker::setJobHookForTests({});
        env.reset();
        files.reset();
    }

    // The title names the record; the two parts, their lists and every button speak both languages,
    // and every control a person reaches says what it is for.
    void captionsInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("note");
        // The 12 B is the size of "gambar depan", the content the test gives its one file. The
        // decimal sign follows the language: 64,0 here and 64.0 in the English row.
        QTest::newRow("id") << 0 << "Data Tambahan - Bank Kita" << QStringList{"&Isian", "&Lampiran"}
                            << "File: 1, 12 B dari 64,0 MiB. Tarik file ke daftar untuk menambahkannya. \"Buka\" "
                               "menaruh salinan tanpa sandi di folder pribadi, yang dihapus saat ktn dikunci, logout "
                               "atau ditutup.";
        QTest::newRow("en") << 1 << "More Data - Bank Kita" << QStringList{"&Fields", "F&iles"}
                            << "Files: 1, 12 B of 64.0 MiB. Drop files on the list to add them. \"Open\" puts a clear "
                               "copy in a private folder, removed when ktn locks, logs out or closes.";
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QStringList, tabs);
        QFETCH(QString, note);
        ExtraDraft draft = threeFields();
        draft.attachments = {newFile("ktp-depan.jpg", "gambar depan")};
        const auto window = windowOn(draft, language);
        QCOMPARE(window->windowTitle(), title);
        auto* tabWidget = window->findChild<QTabWidget*>("tabDataTambahan");
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro. Other list comparisons here have them for the same reason.
        QCOMPARE((QStringList{tabWidget->tabText(0), tabWidget->tabText(1)}), tabs);
        QCOMPARE(window->findChild<QLabel*>("LabelCatatanLampiran")->text(), note);
        // Controls on the tab behind are not visible and would not be counted, so each tab is made
        // current and checked by itself.
        for (int tab : {0, 1}) {
            tabWidget->setCurrentIndex(tab);
            QCOMPARE(misnamedControls(*window), QStringList());
        }
        tabWidget->setCurrentIndex(0);
        // The secret's row is chosen so that the picture shows the masked value in both the list
        // and the value box.
        window->findChild<QTableView*>("listIsian")->selectRow(1);
        QVERIFY(testsupport::saveShot(window.get(), QStringLiteral("extras-%1-fields").arg(language ? "en" : "id")));
        tabWidget->setCurrentIndex(1);
        QVERIFY(testsupport::saveShot(window.get(), QStringLiteral("extras-%1-files").arg(language ? "en" : "id")));
    }

    // Each change of the fields, as the list shows it and as OK keeps it.
    void fieldsChangeAsListed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name"); // what the name prompt is answered with
        QTest::addColumn<QStringList>("listed");
        // Row 0 is selected, yet the new field is expected at the end: Add appends and does not
        // insert beside the selection. It starts with an empty value, hence the row that ends in
        // the bare separator.
        QTest::newRow("add") << "cmTambahIsian" << 0 << "Kode Pemulihan"
                             << QStringList{"Nomor Nasabah | 778-01", "PIN | " + kMasked, "Pertanyaan | kota lahir",
                                            "Kode Pemulihan | "};
        QTest::newRow("rename") << "cmGantiNamaIsian" << 2 << "Pertanyaan Rahasia"
                                << QStringList{"Nomor Nasabah | 778-01", "PIN | " + kMasked,
                                               "Pertanyaan Rahasia | kota lahir"};
        // Names are compared without regard to case, so "pin" would clash with "PIN" if the field
        // being renamed were compared with itself. The secret's mark and place stay as they were.
        QTest::newRow("rename to itself in other letters")
            << "cmGantiNamaIsian" << 1 << "pin"
            << QStringList{"Nomor Nasabah | 778-01", "pin | " + kMasked, "Pertanyaan | kota lahir"};
        // An empty name in a row means that the button opens no name prompt, so none is answered.
        QTest::newRow("remove") << "cmHapusIsian" << 1 << ""
                                << QStringList{"Nomor Nasabah | 778-01", "Pertanyaan | kota lahir"};
        // Row 2 changes places with row 1 and the rest keep their order. Moving row 0 down, in the
        // next row, is the same exchange seen from the other side.
        QTest::newRow("move up") << "cmNaikIsian" << 2 << ""
                                 << QStringList{"Nomor Nasabah | 778-01", "Pertanyaan | kota lahir",
                                                "PIN | " + kMasked};
        QTest::newRow("move down") << "cmTurunIsian" << 0 << ""
                                   << QStringList{"PIN | " + kMasked, "Nomor Nasabah | 778-01",
                                                  "Pertanyaan | kota lahir"};
    }
    void fieldsChangeAsListed()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QStringList, listed);
        const auto window = windowOn(threeFields());
        // The row is chosen and the prompt's answer laid ready before the click, as the button
        // acts on the selection and returns only when any prompt has closed.
        choose(*window, "listIsian", row);
        if (!name.isEmpty())
            answerName(name);
        ::button(*window, qPrintable(button))->click();
        // Nothing left waiting means that the prompt really came up and took its answer. Without
        // this, an Add that asked for nothing would leave a step behind to answer some later
        // window.
        QCOMPARE(env->pendingModalSteps(), 0);
        QCOMPARE(shownRows(*window, "listIsian"), listed);
        QVERIFY(window->changedAnything());
        // The names expected in the result are cut from the listed rows, so "PIN | " and its marks
        // gives "PIN". The list and the draft are thus held to the same names in the same order.
        QStringList kept;
        for (const QString& line : listed)
            kept << line.section(" | ", 0, 0);
        QCOMPARE(names(window->result().fields), kept);
    }

    // A record keeps at most 100 fields: Add says so and asks for no name.
    void fieldsHeldToTheirNumber()
    {
        ExtraDraft draft;
        // The hundred names differ, "isian 0" to "isian 99", so that only the number of fields can
        // be the cause of the refusal.
        for (int i = 0; i < 100; ++i)
            draft.fields << db::CustomField{QString("isian %1").arg(i), "", false, {}};
        const auto window = windowOn(draft, 1);
        // No name is laid ready here, because the refusal has to come before the prompt opens.
        env->expectBox(Icon::Exclamation, "Add Field", platform::MessageBox::Ok,
                       QString("This record already has 100 fields, as many as it may."));
        button(*window, "cmTambahIsian")->click();
        QCOMPARE(window->result().fields.size(), qsizetype(100));
    }

    // A name that cannot be kept is refused in the prompt with the field named, which stays open;
    // the fields stay as they were.
    void namesRefused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The spaces round the typed name are dropped and its case ignored, so "  pertanyaan "
        // meets the field "Pertanyaan". The message gives the name trimmed but in the letters that
        // were typed.
        QTest::newRow("taken id") << 0 << "cmTambahIsian"
                                  << "  pertanyaan "
                                  << "Tambah Isian"
                                  << "Data ini sudah punya isian bernama \"pertanyaan\".";
        // The field being renamed is row 0, "Nomor Nasabah", so "PIN" belongs to another field and
        // is taken, unlike a rename to itself in other letters.
        QTest::newRow("taken en") << 1 << "cmGantiNamaIsian"
                                  << "PIN"
                                  << "Rename Field"
                                  << "This record already has a field named \"PIN\".";
        // Three spaces are nothing once trimmed, so they get the same refusal as an empty box.
        QTest::newRow("empty id") << 0 << "cmGantiNamaIsian"
                                  << "   "
                                  << "Ganti Nama Isian"
                                  << "Nama isian tidak boleh kosong.";
        QTest::newRow("empty en") << 1 << "cmTambahIsian"
                                  << ""
                                  << "Add Field"
                                  << "A field's name cannot be empty.";
    }
    void namesRefused()
    {
        QFETCH(int, language);
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        const auto window = windowOn(threeFields(), language);
        choose(*window, "listIsian", 0);
        // The box comes up inside the click on OK within the prompt, so its answer must be ready
        // before the prompt is opened.
        env->expectBox(Icon::Exclamation, title, platform::MessageBox::Ok, message);
        bool stayed = false;
        // By the time click returns, the refusal box has been answered. If the prompt is still
        // visible then, it refused the name without closing. Cancel is pressed afterwards because
        // the outer click waits for the prompt to end.
        testsupport::runOnNextModal([&](QWidget* prompt) {
            prompt->findChild<QLineEdit*>("textNamaIsian")->setText(typed);
            prompt->findChild<QPushButton*>("cmOK")->click();
            stayed = prompt->isVisible();
            prompt->findChild<QPushButton*>("cmBatal")->click();
        });
        ::button(*window, qPrintable(button))->click();
        // Checked out here and not in the callback, since a failing QVERIFY returns only from the
        // function it stands in.
        QVERIFY(stayed);
        QCOMPARE(names(window->result().fields), (QStringList{"Nomor Nasabah", "PIN", "Pertanyaan"}));
    }

    // A field's name is a person's text: a placeholder in it is said as it is, with the bound.
    void aRefusalNamesTheFieldAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<QString>("message");
        // The name holds "%2" itself. If the message were filled in one argument after another,
        // the bound would land inside the name, so this row fails unless both are put in at once.
        // 4097 is one character past the bound.
        QTest::newRow("a value too long") << "PIN %2" << 4097 << "Nilai isian \"PIN %2\" lebih dari 4096 karakter.";
        // "%1" and 63 letters make 65 characters, one too many. The message quotes only the first
        // 64, which is "%1" and 62 letters, so an overlong name cannot stretch the box without
        // end.
        QTest::newRow("a name too long") << "%1" + QString(63, 'a') << 1
                                         << "Nama isian \"%1" + QString(62, 'a') + "\" lebih dari 64 karakter.";
    }
    void aRefusalNamesTheFieldAsTyped()
    {
        QFETCH(QString, name);
        QFETCH(int, valueLength);
        QFETCH(QString, message);
        db::CustomField field;
        field.name = name;
        field.value = QString(valueLength, '1');
        // The rule is called directly because the window cannot bring these cases about: its boxes
        // cut the text at the bounds, as boxesHoldTheBounds shows. The rule still has to hold for
        // fields that come by another way.
        QCOMPARE(editors::fieldRefusal({field}, 0, 0), message);
    }

    // The name box and the value box take no more than the bounds.
    void boxesHoldTheBounds_data()
    {
        QTest::addColumn<bool>("nameBox");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        // Each box is tried at its bound and past it: 64 must pass whole, which shows that the
        // limit is not one too low, and 65 must be cut to 64.
        QTest::newRow("name at the bound") << true << 64 << 64;
        QTest::newRow("name past it") << true << 65 << 64;
        QTest::newRow("value at the bound") << false << 4096 << 4096;
        QTest::newRow("value past it") << false << 5000 << 4096;
    }
    void boxesHoldTheBounds()
    {
        QFETCH(bool, nameBox);
        QFETCH(int, typed);
        QFETCH(int, kept);
        const auto window = windowOn(threeFields());
        choose(*window, "listIsian", 0);
        int length = -1;
        if (nameBox) {
            testsupport::runOnNextModal([&](QWidget* prompt) {
                auto* box = prompt->findChild<QLineEdit*>("textNamaIsian");
                // A line edit with a maximum length cuts what setText gives it, so the length read
                // back next is what the box really held.
                box->setText(QString(typed, u'n'));
                length = int(box->text().size());
                prompt->findChild<QPushButton*>("cmOK")->click();
            });
            button(*window, "cmGantiNamaIsian")->click();
            QCOMPARE(window->result().fields.at(0).name.size(), kept);
        } else {
            auto* box = window->findChild<QLineEdit*>("textNilaiIsian");
            // insert replaces the selection. Without it the new text would be put beside the old
            // "778-01" and share the room with it.
            box->selectAll();
            box->insert(QString(typed, u'v')); // as typed or pasted: the window hears of it
            length = int(box->text().size());
            QCOMPARE(window->result().fields.at(0).value.size(), kept);
        }
        QCOMPARE(length, kept);
    }

    // A secret shows masked in the list and its box; Show shows that one until the selection moves;
    // Copy goes through the guard; a changed secret keeps the value it had, a clear field none.
    void secretsMaskedShownCopiedAndKept()
    {
        const auto window = windowOn(threeFields());
        auto* box = window->findChild<QLineEdit*>("textNilaiIsian");
        choose(*window, "listIsian", 1);
        // The box and the list are checked separately, as each does its own masking: the box by
        // its echo mode, the list by the text of its cell.
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QVERIFY(window->findChild<QCheckBox*>("checkRahasia")->isChecked());
        QCOMPARE(shownRows(*window, "listIsian").at(1), "PIN | " + kMasked);
        button(*window, "cmTampilkan")->click();
        QCOMPARE(shownRows(*window, "listIsian").at(1), QString("PIN | 4321"));
        QCOMPARE(box->echoMode(), QLineEdit::Normal);
        // Leaving the row and coming back must mask the value again, so showing a secret lasts
        // only for that one selection.
        choose(*window, "listIsian", 0);
        choose(*window, "listIsian", 1);
        QCOMPARE(shownRows(*window, "listIsian").at(1), "PIN | " + kMasked);
        QCOMPARE(box->echoMode(), QLineEdit::Password);

        // The value is masked at this point, and Copy still has to put the real text on the
        // clipboard, not the marks.
        button(*window, "cmSalin")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("4321"));
        QVERIFY(core::SecretClipboard::instance().isPending());
        // Runs the guard's end at once in place of waiting for its time, after which the clipboard
        // must no longer hold the secret.
        core::SecretClipboard::instance().expire();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        box->selectAll();
        box->insert("9876");
        // Moving to another row with the edit just made checks that the new PIN is kept without
        // any further step, and that the box now writes to the row it moved to.
        choose(*window, "listIsian", 0);
        box->selectAll();
        box->insert("778-02");
        // A clear field made secret: from then on masked.
        choose(*window, "listIsian", 2);
        window->findChild<QCheckBox*>("checkRahasia")->click();
        QCOMPARE(shownRows(*window, "listIsian"),
                 (QStringList{"Nomor Nasabah | 778-02", "PIN | " + kMasked, "Pertanyaan | " + kMasked}));

        // The test's clock stands still, so the time at which "4321" was replaced is known exactly
        // and can be compared as a whole value.
        const qint64 now = testsupport::TestEnvironment::fixedNow().toMSecsSinceEpoch();
        const QList<db::CustomField> kept = window->result().fields;
        // The replaced value goes in front, so the past runs from newest to oldest: "4321" now,
        // then "1234" a day before. "778-01" leaves no past because its field is clear, and "kota
        // lahir" none because its field was made secret without its value changing.
        QCOMPARE(kept, (QList<db::CustomField>{{"Nomor Nasabah", "778-02", false, {}},
                                               {"PIN", "9876", true, {{"4321", now}, {"1234", kDayBefore}}},
                                               {"Pertanyaan", "kota lahir", true, {}}}));
    }

    // History lists a secret's earlier values masked; Use again puts one back as the value.
    void historyOfASecret()
    {
        const auto window = windowOn(threeFields());
        // A clear field has no past to show, so the button is off for it and comes on only at the
        // secret's row.
        choose(*window, "listIsian", 0);
        QVERIFY(!button(*window, "cmRiwayat")->isEnabled());
        choose(*window, "listIsian", 1);
        QVERIFY(button(*window, "cmRiwayat")->isEnabled());
        QStringList listed;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* history = qobject_cast<editors::FormRiwayatPassword*>(modal);
            // A failure here leaves only the callback, but `listed` then stays empty and the
            // comparison after the click fails too.
            QVERIFY(history);
            listed = shownRows(*history, "listRiwayat");
            history->findChild<QPushButton*>("cmPakaiLagi")->click();
        });
        button(*window, "cmRiwayat")->click();
        // The time is kDayBefore shown to the minute. This list masks with another character than
        // kMasked, so the constant cannot be used here.
        QCOMPARE(listed, (QStringList{QString::fromUtf8("16 Des 2026 10:20 | ••••••••")}));
        // Use again has to write the earlier value into the field itself, and result() shows that
        // it arrived.
        QCOMPARE(window->result().fields.at(1).value, QString("1234"));
    }

    // OK keeps the changes in the draft and marks it changed; Cancel, Escape and closing the
    // window leave it exactly as it came.
    void okKeepsAndCancelDrops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ok") << "ok" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("close") << "close" << false;
    }
    void okKeepsAndCancelDrops()
    {
        QFETCH(QString, how);
        QFETCH(bool, kept);
        ExtraDraft draft = threeFields();
        draft.attachments = {newFile("a.txt", "satu"), newFile("b.txt", "dua")};
        // A copy taken before the editor runs, because editExtraData works on the draft it is
        // given and there would be nothing left to compare with.
        const ExtraDraft before = draft;
        // Laid ready first, since editExtraData returns only after its window has closed. All four
        // ways out make the same two changes beforehand: the first field removed and the second
        // file moved up.
        testsupport::runOnNextModal([how](QWidget* modal) {
            auto* window = static_cast<FormDataTambahan*>(modal);
            choose(*window, "listIsian", 0);
            window->findChild<QPushButton*>("cmHapusIsian")->click();
            choose(*window, "listLampiran", 1);
            window->findChild<QPushButton*>("cmNaikLampiran")->click();
            if (how == "ok")
                window->findChild<QPushButton*>("cmOK")->click();
            else if (how == "cancel")
                window->findChild<QPushButton*>("cmBatal")->click();
            else if (how == "escape")
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
        // The return value and draft.changed must agree: both true after OK, both false after any
        // other way out.
        QCOMPARE(editors::editExtraData(nullptr, core::UserConnection(), db::RecordId(), "Bank Kita", draft), kept);
        QCOMPARE(draft.changed, kept);
        if (kept) {
            // Removing row 0 leaves the other two fields in order. "b.txt" now comes first and
            // brings its own bytes "dua", so a move takes the whole file along and not just its
            // name.
            QCOMPARE(names(draft.fields), (QStringList{"PIN", "Pertanyaan"}));
            QCOMPARE(draft.attachments.at(0).name, QString("b.txt"));
            QCOMPARE(draft.attachments.at(0).bytes, QByteArray("dua"));
        } else {
            QCOMPARE(draft.fields, before.fields);
            QCOMPARE(draft.attachments.size(), 2);
            QCOMPARE(draft.attachments.at(0).name, QString("a.txt"));
        }
        // Whichever way the window closed, it must not go on counting as unsaved typing for the
        // session lock.
        QVERIFY(!common::SessionLock::anyTypedWork());
    }

    // A file is refused before it is read, with a message saying why; the list stays as it was.
    void filesRefused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stored");        // stored files the record has already
        QTest::addColumn<qint64>("storedSize"); // each
        QTest::addColumn<QString>("message");
        // The "17 MiB" is only a key: the file made for it is 16 MiB and one byte, the smallest
        // size refused. To one decimal that is still 16,0 MiB, so the message shows the same
        // figure twice.
        QTest::newRow("past a file's bound")
            << 0 << "17 MiB" << 0 << qint64(0) << "\"besar.bin\" berukuran 16,0 MiB; satu file paling besar 16,0 MiB.";
        QTest::newRow("past a file's bound en")
            << 1 << "17 MiB" << 0 << qint64(0) << "\"besar.bin\" is 16.0 MiB; one file may be at most 16.0 MiB.";
        // Four files of 16 MiB fill the record to exactly 64 MiB. The fifth is well within a
        // file's own bound, so only the record's total can refuse it: 64 + 1 = 65 MiB.
        QTest::newRow("past the record's bound")
            << 0 << "1 MiB" << 4 << 16 * kMiB
            << "Dengan \"besar.bin\" (1,0 MiB) file data ini melebihi 64,0 MiB seluruhnya.";
        QTest::newRow("past the record's bound en")
            << 1 << "1 MiB" << 4 << 16 * kMiB
            << "With \"besar.bin\" (1.0 MiB) this record's files would come to more than 64.0 MiB in all.";
        // The hundred files are one byte each, far from the record's total, so it is their number
        // that refuses the next one.
        QTest::newRow("too many") << 0 << "1 MiB" << 100 << qint64(1)
                                  << "Data ini sudah menyimpan 100 file, sebanyak yang boleh.";
        QTest::newRow("folder") << 0 << "folder" << 0 << qint64(0)
                                << "\"arsip\" bukan file biasa (folder, perangkat atau FIFO), jadi tidak ditambahkan.";
        // The link is judged by what it leads to, while the message uses the link's own name, the
        // one the person picked.
        QTest::newRow("link to a folder en")
            << 1 << "link to folder" << 0 << qint64(0)
            << "\"ke-arsip\" is not a regular file (a folder, a device or a FIFO), so it was not added.";
        // Opening a FIFO for reading waits until someone writes to it, so its kind must be known
        // before it is opened or the window would hang.
        QTest::newRow("fifo") << 0 << "fifo" << 0 << qint64(0)
                              << "\"pipa\" bukan file biasa (folder, perangkat atau FIFO), jadi tidak ditambahkan.";
        QTest::newRow("device en")
            << 1 << "device" << 0 << qint64(0)
            << "\"null\" is not a regular file (a folder, a device or a FIFO), so it was not added.";
        // The reason at the end is the system's own error text, which is why it stays English
        // inside an Indonesian message.
        QTest::newRow("missing") << 0 << "missing" << 0 << qint64(0)
                                 << "\"hilang.txt\" tidak bisa dibaca: No such file or directory.";
    }
    void filesRefused()
    {
        QFETCH(int, language);
        QFETCH(QString, kind);
        QFETCH(int, stored);
        QFETCH(qint64, storedSize);
        QFETCH(QString, message);
        QString chosen;
        if (kind == "17 MiB")
            chosen = sparseFile(path("besar.bin"), 16 * kMiB + 1);
        else if (kind == "1 MiB")
            chosen = sparseFile(path("besar.bin"), kMiB);
        else if (kind == "folder" || kind == "link to folder") {
            QVERIFY(QDir(files->path()).mkdir("arsip"));
            chosen = path("arsip");
            if (kind == "link to folder") {
                QVERIFY(QFile::link(chosen, path("ke-arsip")));
                chosen = path("ke-arsip");
            }
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path("pipa")).constData(), 0600), 0);
            chosen = path("pipa");
        } else if (kind == "device") {
            chosen = "/dev/null";
        } else {
            chosen = path("hilang.txt");
        }
        ExtraDraft draft;
        // These stand for files already in the database: they have a row of their own and a size,
        // but no bytes. The bounds must therefore be reckoned from `size`, as the byte arrays here
        // are all empty.
        for (int i = 0; i < stored; ++i)
            draft.attachments << db::Attachment{
                .row = i + 1, .name = QString("f%1").arg(i), .size = storedSize, .addedMs = 0, .bytes = {}};
        const auto window = windowOn(draft, language);
        // Stands in for the person's choice in the file dialog, so it has to be queued before the
        // button is clicked.
        env->queueOpen(chosen);
        env->expectBox(Icon::Exclamation, language ? "Add File" : "Tambah File", platform::MessageBox::Ok, message);
        button(*window, "cmTambahLampiran")->click();
        QCOMPARE(window->result().attachments.size(), qsizetype(stored));
        // A refusal must not mark the draft as changed, or closing the window would look like
        // dropping work.
        QVERIFY(!window->changedAnything());
    }

    // A file within the bounds is read and listed with its size and when it was added; a link is
    // taken for the file it names; a file dropped on the list comes the same way.
    void filesAdded_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("listed");
        // 1300 / 1024 is 1.27, shown as 1,3 KiB. The time is the test's fixed clock, so it shows
        // when the file was added and not the file's own date.
        QTest::newRow("small") << "dialog" << qint64(1300) << "catatan.txt | 1,3 KiB | 17 Des 2026 10:20";
        QTest::newRow("one byte") << "dialog" << qint64(1) << "catatan.txt | 1 B | 17 Des 2026 10:20";
        // Exactly 16 MiB is still taken. With the refusal at one byte more in filesRefused, this
        // fixes the bound on both sides.
        QTest::newRow("at the bound") << "dialog" << 16 * kMiB << "catatan.txt | 16,0 MiB | 17 Des 2026 10:20";
        // The name listed is the link's, while the size and the bytes are those of the file it
        // leads to.
        QTest::newRow("through a link") << "link" << qint64(2048) << "tautan.txt | 2,0 KiB | 17 Des 2026 10:20";
        QTest::newRow("dropped") << "drop" << qint64(10) << "catatan.txt | 10 B | 17 Des 2026 10:20";
    }
    void filesAdded()
    {
        QFETCH(QString, how);
        QFETCH(qint64, size);
        QFETCH(QString, listed);
        QByteArray bytes(size, 'k');
        // The first byte differs from the rest, so content that starts at the wrong place would
        // not compare equal. Each row has a size of at least 1, which this index needs.
        bytes[0] = 'A';
        QString chosen = writeFile(path("catatan.txt"), bytes);
        if (how == "link") {
            QVERIFY(QFile::link(chosen, path("tautan.txt")));
            chosen = path("tautan.txt");
        }
        // The record has a file already, so the new one is expected at row 1, after it, and the
        // old one is not replaced.
        ExtraDraft draft;
        draft.attachments = {newFile("lama.pdf", "pdf")};
        const auto window = windowOn(draft);
        if (how == "drop") {
            // An item view gets its drag and drop events through its viewport, so they are sent
            // there and not to the table itself.
            QWidget* target = window->findChild<QTableView*>("listLampiran")->viewport();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(chosen)});
            // The events are sent directly, which skips the window system, so entering must come
            // first and be accepted as in a real drag. Both events point to `data`, which has to
            // live until the drop has been handled.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
        } else {
            env->queueOpen(chosen);
            button(*window, "cmTambahLampiran")->click();
        }
        // The read is done by a worker, and after a drop nothing here waits for it, so the list is
        // asked again until the second row appears.
        QTRY_COMPARE(shownRows(*window, "listLampiran").size(), 2);
        QCOMPARE(shownRows(*window, "listLampiran").at(1), listed);
        const db::Attachment added = window->result().attachments.at(1);
        // Row 0 marks a file the database does not have yet, so its bytes have to stay with the
        // draft until the record is saved.
        QCOMPARE(added.row, qint64(0));
        QCOMPARE(added.size, size);
        QVERIFY(added.bytes == bytes);
        QVERIFY(window->changedAnything());
    }

    // The read's progress offers Cancel; cancelled, nothing is added.
    void readCancelled()
    {
        const QString chosen = sparseFile(path("besar.bin"), 8 * kMiB);
        const auto window = windowOn({});
        // Holds the read at its start until the dialog has been cancelled. Otherwise the job might
        // finish first and the test would pass or fail by chance.
        QSemaphore release;
        common::Worker::setJobHookForTests([&release] { release.acquire(); });
        testsupport::runOnNextModal([&release](QWidget* modal) {
            auto* progress = qobject_cast<QProgressDialog*>(modal);
            QVERIFY(progress);
            // Cancel comes before the release, so the job finds itself cancelled when it goes on.
            // The other way round it could deliver the file.
            progress->cancel();
            release.release();
        });
        env->queueOpen(chosen);
        button(*window, "cmTambahLampiran")->click();
        QCOMPARE(window->result().attachments.size(), qsizetype(0));
        QVERIFY(!window->changedAnything());
    }

    // Save As warns first; answered Yes, the file is written whole and owner-only, and a link at
    // the name is replaced, never written through; answered No, nothing is asked or written.
    void saveAs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("linkThere");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("warning");
        // One row writes to a new name, one to a name where a link stands, and one answers No. The
        // warning names the file as the record has it, "kunci.pem", not the name it is saved
        // under.
        QTest::newRow("id") << 0 << false << true
                            << "\"kunci.pem\" akan ditulis tanpa sandi ke disk: siapa pun yang bisa membaca folder "
                               "tujuannya (atau cadangannya) bisa membaca isinya. Lanjutkan?";
        QTest::newRow("en over a link") << 1 << true << true
                                        << "\"kunci.pem\" will be written to the disk in clear: whoever can read the "
                                           "folder it goes to (or a backup of it) can read what it holds. Go on?";
        QTest::newRow("no") << 0 << false << false
                            << "\"kunci.pem\" akan ditulis tanpa sandi ke disk: siapa pun yang bisa membaca folder "
                               "tujuannya (atau cadangannya) bisa membaca isinya. Lanjutkan?";
    }
    void saveAs()
    {
        QFETCH(int, language);
        QFETCH(bool, linkThere);
        QFETCH(bool, yes);
        QFETCH(QString, warning);
        // This file is where the link leads. Its content must be the same in all rows, which shows
        // that saving never wrote through the link.
        const QString target = writeFile(path("lain.txt"), "milik orang lain");
        const QString out = path("kunci-keluar.pem");
        if (linkThere)
            QVERIFY(QFile::link(target, out));
        ExtraDraft draft;
        draft.attachments = {newFile("kunci.pem", "-----BEGIN KEY-----")};
        const auto window = windowOn(draft, language);
        choose(*window, "listLampiran", 0);
        env->expectBox(Icon::Question, language ? "Save As" : "Simpan Sebagai",
                       yes ? platform::MessageBox::Yes : platform::MessageBox::No, warning);
        // A place to save is queued only after a Yes, since after a No the save dialog must not
        // come up at all. The count of requests after the click checks just that.
        if (yes)
            env->queueSave({out, 1});
        button(*window, "cmSimpanSebagai")->click();
        QCOMPARE(env->saveRequests().size(), yes ? 1 : 0);
        QCOMPARE(contentOf(target), QByteArray("milik orang lain"));
        if (!yes) {
            QVERIFY(!QFileInfo::exists(out));
            return;
        }
        // The link has to be gone from the name, with a file of its own in its place. Comparing
        // content alone would not show this, because reading follows a link.
        QVERIFY(!QFileInfo(out).isSymLink());
        // Owner-only exactly. A link would show its own mode here, as modeOf does not follow it.
        QCOMPARE(modeOf(out), 0600);
        QCOMPARE(contentOf(out), QByteArray("-----BEGIN KEY-----"));
    }

    // A file the record keeps already is read from the database for Open and Save As.
    void storedFileReadFromTheDatabase()
    {
        db::Recordset rs(core::UserConnection());
        rs.open(db::Query::all("tbJejaringSosial"));
        rs.addNew({"Bank Kita", "-", "-", "sandi", "-", "-", "-", "-"});
        // Attachments hang on the record's own id, which recordFacts finds from the rowid of the
        // row just added.
        const auto facts = db::recordFacts(core::UserConnection(), "tbJejaringSosial", rs.rowidAt(rs.position()));
        QVERIFY(facts);
        db::writeAttachments(core::UserConnection(), facts->id, {newFile("ktp.pdf", "%PDF-1.4 tersimpan")});
        const ExtraDraft draft = editors::readExtraDraft(core::UserConnection(), facts->id);
        QCOMPARE(draft.attachments.size(), qsizetype(1));
        // A draft read from the database lists the files without their bytes, so opening the
        // editor does not load up to 64 MiB. Open and Save As must therefore fetch the content by
        // the row.
        QVERIFY(draft.attachments.at(0).bytes.isEmpty());
        // Built directly and not through windowOn, which passes an empty record id: here the
        // window needs the real one to find the stored bytes.
        FormDataTambahan window(core::UserConnection(), facts->id, "Bank Kita", draft, nullptr);
        window.show();
        choose(window, "listLampiran", 0);
        button(window, "cmBuka")->click();
        // value(0) gives an empty path when no copy was placed, so the comparison fails in the
        // ordinary way and does not index past the end.
        QCOMPARE(contentOf(editors::OpenedFiles::instance().placed().value(0)), QByteArray("%PDF-1.4 tersimpan"));
        env->expectBox(platform::MessageBox::Yes);
        env->queueSave({path("keluar.pdf"), 1});
        button(window, "cmSimpanSebagai")->click();
        QCOMPARE(contentOf(path("keluar.pdf")), QByteArray("%PDF-1.4 tersimpan"));
        // Opening and saving only read. The file keeps its row and its bytes stay empty in the
        // result, so it still counts as stored and is not written again as new.
        QCOMPARE(window.result().attachments.at(0).row, draft.attachments.at(0).row);
        QVERIFY(window.result().attachments.at(0).bytes.isEmpty());
    }

    // Open hands the desktop a clear copy (0600 in a folder of its own, 0700); a kind the desktop
    // would run is refused with a message.
    void openHandsAPrivateCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opened");
        QTest::newRow("text") << "catatan.txt" << QByteArray("halo") << true;
        QTest::newRow("picture") << "ktp.png" << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << true;
        QTest::newRow("desktop entry") << "mulai.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n")
                                       << false;
        // The name says picture and the bytes say program, so the check has to look at the
        // content. The literal is split after "\x7f" because the E that follows would be read as
        // another hex digit, and the length is given because the zero bytes would otherwise end it
        // early.
        QTest::newRow("program under a harmless name")
            << "foto.jpg"
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00",
                          18)
            << false;
    }
    void openHandsAPrivateCopy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opened);
        ExtraDraft draft;
        draft.attachments = {newFile(name, bytes)};
        const auto window = windowOn(draft);
        choose(*window, "listLampiran", 0);
        if (!opened)
            env->expectBox(Icon::Exclamation, "Buka File");
        button(*window, "cmBuka")->click();
        // The environment records what is handed to the desktop, so nothing is really launched. A
        // refused kind must leave the record empty.
        QCOMPARE(env->launches().size(), opened ? 1 : 0);
        const QStringList placed = editors::OpenedFiles::instance().placed();
        // One copy is expected in the refused rows as well: it is placed before the refusal, and
        // so it too must have the private modes checked below.
        QCOMPARE(placed.size(), 1);
        const QString copy = placed.first();
        QCOMPARE(QFileInfo(copy).fileName(), name);
        // Going up twice from the copy leads to the shared folder, which shows that each copy has
        // a folder to itself. Two files of one name can then both keep it.
        QCOMPARE(QFileInfo(QFileInfo(copy).path()).path(), env->runtimeFolder() + "/ktn/opened");
        QCOMPARE(modeOf(copy), 0600);
        QCOMPARE(modeOf(QFileInfo(copy).path()), 0700);
        QCOMPARE(contentOf(copy), bytes);
        if (opened)
            QCOMPARE(env->launches().first().target, QUrl::fromLocalFile(copy).toString());
    }

    // The copies go at the lock, the log-out and the program's end.
    void copiesGoWhenTheSessionCloses_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("lock") << "lock";
        QTest::newRow("log-out") << "log-out";
        QTest::newRow("end") << "end";
    }
    void copiesGoWhenTheSessionCloses()
    {
        QFETCH(QString, moment);
        // Emptied before the new one is made: assigning straight away would build the second
        // environment while the first still existed. The main window held below does its own
        // log-in, so it needs one where nobody is logged in yet.
        env.reset();
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::LoggedInMainWindow held(*env);
        QVERIFY(held.logIn(0));
        QVERIFY(held.show("budiman"));
        // Ties the removal of the copies to the lock, the log-out and the program's end, as the
        // program does at its start. It must come before the moment under test.
        editors::installOpenedFiles();
        ExtraDraft draft;
        draft.attachments = {newFile("rahasia.txt", "isi rahasia")};
        auto window = windowOn(draft);
        choose(*window, "listLampiran", 0);
        button(*window, "cmBuka")->click();
        const QString copy = editors::OpenedFiles::instance().placed().value(0);
        QVERIFY(QFileInfo::exists(copy));
        // The editor is closed first and the copy must still go afterwards, so its removal hangs
        // on the session and not on the window that made it.
        window.reset();
        if (moment == "lock") {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else if (moment == "log-out") {
            common::runLogOutServices(nullptr);
        } else {
            // Raised by name, so the handlers run as they would at the end while the application
            // itself goes on for the tests that follow. The direct connection has them finished
            // before the checks.
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        }
        QVERIFY(!QFileInfo::exists(copy));
        // The folder made for the copy has to go too, or empty folders would pile up under
        // "opened".
        QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));
        QVERIFY(editors::OpenedFiles::instance().placed().isEmpty());
    }

    // What a crash left is removed when the program starts and when a session starts; a link
    // left there is removed as a link, never followed.
    void leftoversGoAtTheStart_data()
    {
        QTest::addColumn<bool>("programStart");
        QTest::newRow("program") << true;
        QTest::newRow("session") << false;
    }
    void leftoversGoAtTheStart()
    {
        QFETCH(bool, programStart);
        editors::OpenedFiles::instance(); // registered, as the program's start does
        const QString base = env->runtimeFolder() + "/ktn/opened";
        QVERIFY(QDir().mkpath(base + "/a1b2c3d4"));
        writeFile(base + "/a1b2c3d4/scan.pdf", "tertinggal");
        const QString outside = writeFile(path("tetap.txt"), "jangan dihapus");
        // The link leads to the folder that holds tetap.txt. A removal that went through it would
        // take that file along, which the last check would show.
        QVERIFY(QFile::link(path("."), base + "/tautan"));
        if (programStart)
            editors::installOpenedFiles();
        else
            common::startSessionServices(nullptr);
        // System is among the filters because a link whose target is missing is listed only with
        // it. An empty list then means that the folder holds nothing at all, hidden entries and
        // dead links included.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(contentOf(outside), QByteArray("jangan dihapus"));
    }
};

// Makes the application object that the widgets and the clipboard need, then runs every slot with
// its data rows. The include after it is needed because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestFormDataTambahan)
#include "tst_formdatatambahan.moc"
