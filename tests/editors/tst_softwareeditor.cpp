// The software-registration editor: its two pick-list rows (placeholder, the move to the first
// entry, Reset reading the lists again), the seven checks in order, Verify and the lists' "-",
// insert and update with the serial key stored encrypted and shown in clear, a stored entry
// its pick-list no longer holds, and a login database held locked by another program.

#include "core/Connections.h"
#include "core/LookupTable.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "editors/personal/FormTambahCMBPada_RegistrasiSoftware.h"
#include "editors/personal/Form_REGISTRASI_SOFTWARE.h"
#include "editors/personal/PersonalEditors.h"
#include "support/ReadOnlyDatabase.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using editors::Form_REGISTRASI_SOFTWARE;
using Icon = platform::MessageBox::Icon;
using Id = core::LookupTable::Id;
using platform::MessageBox;

namespace {

const char* const kLanguageNames[] = {"id", "en"};

const QStringList kLabels[] = {
    {"Nama Software", "Kategori", "Developer", "UserName", "Serial/Key", "Jenis Lisensi", "Keterangan"},
    {"Software Name", "Category", "Developer", "UserName", "Serial/Key", "License", "Decsription"}};
// What each row shows after the load: the hints, and the first entry of each seeded list.
const QStringList kLoaded[] = {
    {"(Contoh : Veltrano Kestrana)...", "-", "(Nama Perusahaan/Orang pembuat soft)...",
     "(Username anda pada registrasi soft)...", "(Nomor serial/key saat anda registrasi soft)...", "-",
     "(Tambahkan keterangan lain)..."},
    {"(e.g : Veltrano Kestrana)...", "-", "(Software developer)...", "(Your username at register the software)...",
     "(your serial or key as register the soft)...", "-", "(Add the other description)..."}};
const QString kPlaceholders[2][2] = {{"(Pilih Kategori)...", "(Pilih Jenis Lisensi)..."},
                                     {"(Choose Category)...", "(Choose License)..."}};
const QStringList kChecks[] = {
    {"Silahkan isi Nama Software!", "Silahkan pili kategori software!", "Silahkan isi nama developer pembuat sofwtare!",
     "Silahkan isi username anda!", "Silahkan isi serial atau key saat anda registrasi software!",
     "Silahkan pilih jenis lisensi dari software!", "Silahkan isi keterangan tambahan (jika ada)"},
    {"Please write the Software Name!", "Please write software categories!", "Please write the developer name!",
     "Please write the username!", "Please write the serial or key at register the software!",
     "Please choose the license of software!", "Please write the other descriptions"}};
const QString kAdvice[] = {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
                           "If you want be emptied, insert the symbol '-' or click 'Verify"};

void setEntries(Id id, const QStringList& texts)
{
    core::OpenLoginDatabase();
    const core::LookupTable& table = core::LookupTable::of(id);
    for (const core::LookupTable::Entry& e : table.entries(core::LoginConnection()))
        table.remove(core::LoginConnection(), e.rowid);
    for (const QString& text : texts)
        table.append(core::LoginConnection(), text);
}

QStringList items(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

} // namespace

class TestSoftwareEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    testsupport::Account account;
    std::unique_ptr<Form_REGISTRASI_SOFTWARE> editor;

    // Logs in (once per test) and loads the editor as New does, in `lang`; saves are quiet.
    Form_REGISTRASI_SOFTWARE* open(int lang)
    {
        core::MainSettings& settings = core::MainSettings::instance();
        settings.setValue(core::Setting::cmbBahasa, lang);
        if (account.userName.isEmpty()) {
            account = env->createAccount("budiman", "rahasia-1");
            if (!env->logIn("budiman", "rahasia-1"))
                return nullptr;
        }
        for (core::Setting s :
             {core::Setting::cekPesanKonfirmasi, core::Setting::cekAutoRefresh, core::Setting::cekTampilkanPesanSimpan,
              core::Setting::cekKosongkanInput, core::Setting::CekTutupForm})
            settings.setValue(s, 0);
        editor = std::make_unique<Form_REGISTRASI_SOFTWARE>(nullptr);
        return editor.get();
    }
    QComboBox* category() const { return editor->pickList(Form_REGISTRASI_SOFTWARE::kCategoryRow); }
    QComboBox* licence() const { return editor->pickList(Form_REGISTRASI_SOFTWARE::kLicenceRow); }
    QStringList shown() const
    {
        QStringList t;
        for (int i = 0; i < editor->rowCount(); ++i)
            t << (editor->textBox(i) ? editor->textBox(i)->text() : editor->pickList(i)->currentText());
        return t;
    }
    void type(int row, const QString& text)
    {
        editor->GotFocus(row);
        editor->textBox(row)->setText(text);
    }
    void typeFields(const QStringList& values)
    {
        for (int row : {0, 2, 3, 4, 6})
            type(row, values.at(row));
    }
    QList<QStringList> stored(testsupport::Secrets secrets = testsupport::Secrets::Stored)
    {
        return env->rows(account.databasePath, "tbRegistrasiSoftware", secrets);
    }
    static void byLanguage()
    {
        QTest::addColumn<int>("lang");
        for (int lang : {0, 1})
            QTest::newRow(kLanguageNames[lang]) << lang;
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        editor.reset();
        account = {};
        env.reset();
    }

    // The load: labels, hints, both lists filled behind their placeholder and showing their
    // first entry, the pick-list rows' copy and clear disabled, and their "+" buttons.
    void theLoad_data() { byLanguage(); }
    void theLoad()
    {
        QFETCH(int, lang);
        QVERIFY(open(lang));
        for (int i = 0; i < editor->rowCount(); ++i)
            QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1))->text(), kLabels[lang].at(i));
        QCOMPARE(shown(), kLoaded[lang]);
        QCOMPARE(items(category()),
                 QStringList({kPlaceholders[lang][0], "-", "Sistem Operasi", "Perkantoran", "Multimedia", "Grafis",
                              "Pengembangan", "Internet", "Keamanan", "Utilitas", "Permainan"}));
        QCOMPARE(items(licence()), QStringList({kPlaceholders[lang][1], "-", "Freeware", "Shareware", "Trial",
                                                "Komersial", "Open Source"}));
        for (int row : {1, 5}) {
            QVERIFY(!editor->copyButton(row)->isEnabled());
            QVERIFY(!editor->clearButton(row)->isEnabled());
            QCOMPARE(editor->toolButton(row)->text(), QString("+"));
        }
        QCOMPARE(editor->toolButton(1)->objectName(), QString("cmTambahKategori"));
        QCOMPARE(editor->toolButton(5)->objectName(), QString("cmTambahJenisLisensi"));
        for (int row : {0, 2, 3, 4, 6})
            QVERIFY(editor->copyButton(row)->isEnabled());
        for (const char* list : {"cmbDataLalu1", "cmbDataLalu3", "cmbDataLalu4", "cmbDataLalu5", "cmbDataLalu7"})
            QVERIFY2(editor->findChild<QComboBox*>(list), list);
    }

    // Choosing the placeholder, by the user or by code, shows the first entry again; an empty
    // table leaves the placeholder; Reset reads both tables again.
    void thePlaceholderGivesWayToTheFirstEntry()
    {
        QVERIFY(open(0));
        category()->setCurrentIndex(4);
        category()->setCurrentIndex(0);
        QCOMPARE(category()->currentIndex(), 1);
        QCOMPARE(category()->currentText(), QString("-"));

        setEntries(Id::tbKategoriSoftware, {"Kantor", "Game"});
        setEntries(Id::tbJenisLisensi, {});
        licence()->setCurrentIndex(3);
        editor->cmReset_Click();
        QCOMPARE(items(category()), QStringList({"(Pilih Kategori)...", "Kantor", "Game"}));
        QCOMPARE(category()->currentText(), QString("Kantor"));
        QCOMPARE(items(licence()), QStringList({"(Pilih Jenis Lisensi)..."}));
        QCOMPARE(licence()->currentIndex(), 0);
    }

    // Save tests the rows in order and stops at the first one missing, with its message; a
    // pick-list row is missing while its placeholder is chosen. With every row passing, the
    // save goes on to its question.
    void theSevenChecksInOrder_data() { byLanguage(); }
    void theSevenChecksInOrder()
    {
        QFETCH(int, lang);
        account = env->createAccount("budiman", "rahasia-1");
        setEntries(Id::tbKategoriSoftware, {});
        setEntries(Id::tbJenisLisensi, {});
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        QVERIFY(open(lang));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        for (int row = 0; row < editor->rowCount(); ++row) {
            env->expectBox(Icon::Exclamation, QString(), MessageBox::Ok, kChecks[lang].at(row) + "\n" + kAdvice[lang]);
            editor->cmSimpan_Click();
            QCOMPARE(env->pendingAnswers(), 0);
            QVERIFY2(editor->box(row)->hasFocus(), qPrintable(QString("row %1").arg(row)));
            if (row == 1) {
                setEntries(Id::tbKategoriSoftware, {"Kantor"});
                editor->IsiCMBKategori();
            } else if (row == 5) {
                setEntries(Id::tbJenisLisensi, {"Trial"});
                editor->IsiCMBJenisLisensi();
            } else {
                editor->textBox(row)->setText("-");
            }
        }
        core::MainSettings::instance().setValue(core::Setting::cekPesanKonfirmasi, 1);
        env->expectBox(Icon::Question, lang ? "Confirmation" : "Konfirmasi", MessageBox::No);
        editor->cmSimpan_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(stored().isEmpty());
    }

    // Verify fills the empty and grey boxes with "-" and chooses "-" in both lists; with the
    // name empty it asks first, and No changes nothing, the lists included. A list without
    // "-" keeps its choice.
    void verify_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("licenceHasDash");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("name filled") << 0 << "Kestrana" << -1 << true
                                     << QStringList{"Kestrana", "-", "-", "Budi", "-", "-", "-"};
        QTest::newRow("empty name, yes") << 1 << "" << int(MessageBox::Yes) << true
                                         << QStringList{"-", "-", "-", "Budi", "-", "-", "-"};
        QTest::newRow("empty name, no") << 0 << "" << int(MessageBox::No) << true
                                        << QStringList{"(Contoh : Veltrano Kestrana)...",
                                                       "Grafis",
                                                       "(Nama Perusahaan/Orang pembuat soft)...",
                                                       "Budi",
                                                       "(Nomor serial/key saat anda registrasi soft)...",
                                                       "Trial",
                                                       "(Tambahkan keterangan lain)..."};
        QTest::newRow("no '-' in the licences")
            << 1 << "Kestrana" << -1 << false << QStringList{"Kestrana", "-", "-", "Budi", "-", "Trial", "-"};
    }
    void verify()
    {
        QFETCH(int, lang);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, licenceHasDash);
        QFETCH(QStringList, after);
        account = env->createAccount("budiman", "rahasia-1");
        if (!licenceHasDash)
            setEntries(Id::tbJenisLisensi, {"Freeware", "Trial"});
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        QVERIFY(open(lang));
        if (!name.isEmpty())
            type(0, name);
        type(3, "Budi");
        category()->setCurrentIndex(category()->findText("Grafis"));
        licence()->setCurrentIndex(licence()->findText("Trial"));
        if (answer >= 0)
            env->expectBox(Icon::Question, lang ? "software Name?" : "Nama Software", MessageBox::Answer(answer),
                           QString(lang ? "Software Name is Empty!, Are you sure to Verify entry?"
                                        : "Nama Softwae belum terisi, yakin ingin mem-verifikasi?"));
        editor->cmVerifikasi_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(shown(), after);
    }

    // Insert writes the seven fields; the serial key never stands in clear in the file, while
    // the past-values list and Edit show it in clear. Update replaces the record it opened.
    void insertThenEditTheSerialKey()
    {
        QVERIFY(open(1));
        const QStringList record{"Kestrana", "Grafis", "Veltrano", "budi", "ABCD-1234-EFGH", "Trial", "lisensi kantor"};
        typeFields(record);
        category()->setCurrentIndex(category()->findText("Grafis"));
        licence()->setCurrentIndex(licence()->findText("Trial"));
        editor->cmSimpan_Click();
        QCOMPARE(stored(testsupport::Secrets::Clear), QList<QStringList>{record});
        const QStringList raw = stored().value(0);
        QVERIFY2(raw.value(4).startsWith("enc1:"), qPrintable(raw.value(4)));
        QVERIFY(!raw.value(4).contains("ABCD"));
        QCOMPARE(editor->list(4)->itemText(0), QString("ABCD-1234-EFGH"));

        db::Recordset source(core::UserConnection());
        source.open(editors::RecordEditor::fullQuery(core::DataCategory::RegistrasiSoftware));
        Form_REGISTRASI_SOFTWARE edit(nullptr);
        int rebinds = 0;
        edit.editRecord(source, [&rebinds] { ++rebinds; });
        QCOMPARE(edit.record(), record);
        QCOMPARE(edit.textBox(4)->text(), QString("ABCD-1234-EFGH"));
        edit.textBox(4)->setText("WXYZ-9876");
        edit.cmSimpan_Click();
        QCOMPARE(rebinds, 1);
        QStringList changed = record;
        changed[4] = "WXYZ-9876";
        QCOMPARE(stored(testsupport::Secrets::Clear), QList<QStringList>{changed});
        QVERIFY(!stored().value(0).value(4).contains("WXYZ"));
    }

    // A stored category or licence that its pick-list no longer holds is offered on Edit and
    // chosen, so that an unchanged save writes it back; Reset then lists the tables alone.
    void aStoredEntryGoneFromItsListIsKept()
    {
        QVERIFY(open(0));
        const QStringList record{"Kestrana", "Lama", "Veltrano", "budi", "KEY-1", "Warisan", "-"};
        db::Recordset rows(core::UserConnection());
        rows.open(db::Query::all("tbRegistrasiSoftware"));
        rows.addNew(record);
        db::Recordset source(core::UserConnection());
        source.open(editors::RecordEditor::fullQuery(core::DataCategory::RegistrasiSoftware));
        editor->editRecord(source, {});
        QCOMPARE(shown(), record);
        QCOMPARE(items(category()).last(), QString("Lama"));
        editor->cmSimpan_Click();
        QCOMPARE(stored(testsupport::Secrets::Clear), QList<QStringList>{record});
        editor->cmReset_Click();
        QVERIFY(!items(category()).contains("Lama"));
        QVERIFY(!items(licence()).contains("Warisan"));
    }

    // Shown in each language: every caption whole, the "+" buttons beside their lists. With
    // KTN_SHOTS set, a picture of it goes into that folder.
    void theLook_data() { byLanguage(); }
    void theLook()
    {
        QFETCH(int, lang);
        QVERIFY(open(lang));
        editor->setWindowTitle(lang ? "New Data - Software Serial" : "Software Serial - Data Baru");
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        for (QLabel* label : editor->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        for (QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (int row : {1, 5}) {
            QCOMPARE(editor->toolButton(row)->y(), editor->box(row)->y());
            QVERIFY(editor->toolButton(row)->x() > editor->box(row)->x() + editor->box(row)->width());
        }
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            QVERIFY(editor->grab().save(QStringLiteral("%1/software-%2.png").arg(shots, kLanguageNames[lang])));
    }

    // A login database that another program holds locked: the load and Reset read both
    // pick-lists in one go, so each waits out the database's busy time once and shows one box
    // (two waits would take twice the time). At the load each list shows its placeholder;
    // Reset leaves the lists with the entries they showed.
    void aLockedLoginDatabaseIsWaitedForOnce()
    {
        account = env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        std::optional<db::Database> holder(std::in_place);
        holder->open(db::loginDatabasePath());
        holder->exec("BEGIN EXCLUSIVE");
        env->expectBox(Icon::Critical, "Error");
        QElapsedTimer waited;
        waited.start();
        QVERIFY(open(0));
        QVERIFY2(waited.elapsed() < 9000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(items(category()), QStringList{"(Pilih Kategori)..."});
        QCOMPARE(items(licence()), QStringList{"(Pilih Jenis Lisensi)..."});

        holder.reset(); // released: the next editor reads both lists
        QVERIFY(open(0));
        const QStringList categories = items(category());
        const QStringList licences = items(licence());
        QCOMPARE(categories.size(), 11);
        holder.emplace();
        holder->open(db::loginDatabasePath());
        holder->exec("BEGIN EXCLUSIVE");
        env->clearBoxes();
        env->expectBox(Icon::Critical, "Error");
        waited.restart();
        editor->cmReset_Click();
        QVERIFY2(waited.elapsed() < 9000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(items(category()), categories);
        QCOMPARE(items(licence()), licences);
        QCOMPARE(shown(), kLoaded[0]);
    }

    // ---- the add dialog ----

    // "+" opens the dialog of its list, texts by marker and language; Yes appends the text as
    // typed, the editor's list is read again and shows it, the other list is untouched, and the
    // dialog closes.
    void addDialogAppends_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("texts"); // title, Label1, cmBatal, cmOK, LabelPenanda
        QTest::addColumn<QString>("question");
        QTest::newRow("category, id") << 1 << 0 << "Basis Data"
                                      << QStringList{"Tambah Kategori Baru", "Kategori Baru", "&Batal", "&OK/Simpan",
                                                     "1"}
                                      << "Anda yakin ingin menambahkan 'Basis Data' sebagai kategori baru?";
        QTest::newRow("category, en, quotes")
            << 1 << 1 << "Bob's 'Tools'" << QStringList{"Add New Category", "New Category", "&Cancel", "&OK/Save", "1"}
            << "Are you sure to add 'Bob's 'Tools'' as new categori?";
        QTest::newRow("licence, id, blanks")
            << 5 << 0 << "  " << QStringList{"Tambah Lisensi Baru", "Lisensi Baru", "&Batal", "&OK/Simpan", "2"}
            << "Anda yakin ingin menambahkan '  ' sebagai lisensi baru?";
        QTest::newRow("licence, en") << 5 << 1 << "GPL"
                                     << QStringList{"Add New License", "New License", "&Cancel", "&OK/Save", "2"}
                                     << "Are you sure to add 'GPL' as new license?";
    }
    void addDialogAppends()
    {
        QFETCH(int, row);
        QFETCH(int, lang);
        QFETCH(QString, typed);
        QFETCH(QStringList, texts);
        QFETCH(QString, question);
        QVERIFY(open(lang));
        const int other = row == 1 ? 5 : 1;
        editor->pickList(other)->setCurrentIndex(2);
        const QStringList otherItems = items(editor->pickList(other));
        const QStringList before = items(editor->pickList(row));
        const Id table = Form_REGISTRASI_SOFTWARE::tableOf(row);

        QStringList seen;
        bool closed = false;
        env->runOnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<editors::PickListAddDialog*>(modal);
            if (!dialog)
                return;
            seen << dialog->windowTitle() << dialog->findChild<QLabel*>("Label1")->text()
                 << dialog->findChild<QPushButton*>("cmBatal")->text()
                 << dialog->findChild<QPushButton*>("cmOK")->text()
                 << dialog->findChild<QLabel*>("LabelPenanda")->text();
            dialog->findChild<QLineEdit*>("textTambah")->setText(typed);
            env->expectBox(Icon::Question, lang ? "Confirmation?" : "Konfirmasi?", MessageBox::Yes, question);
            dialog->findChild<QPushButton*>("cmOK")->click();
            closed = !dialog->isVisible();
        });
        editor->toolButton(row)->click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(seen, texts);
        QVERIFY(closed);
        QCOMPARE(items(editor->pickList(row)), QStringList(before) << typed);
        QCOMPARE(editor->pickList(row)->currentIndex(), int(before.size()));
        QCOMPARE(items(editor->pickList(other)), otherItems);
        QCOMPARE(editor->pickList(other)->currentIndex(), 2);
        core::OpenLoginDatabase();
        QCOMPARE(core::LookupTable::of(table).entries(core::LoginConnection()).last().text, typed);
    }

    // An empty box gets its marker's warning and No writes nothing: the dialog stays open with
    // its text each time. An entry typed twice is listed twice and the older one is chosen.
    void addDialogRefusesAndRepeats_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("warning");
        QTest::newRow("category, id") << 1 << 0 << "Silahkan isi Nama Kategori baru yang akan ditambahkan!";
        QTest::newRow("category, en") << 1 << 1 << "Please write the name of New Category!";
        QTest::newRow("licence, id") << 5 << 0 << "Silahkan isi Nama Lisensi baru yang akan ditambahkan!";
        QTest::newRow("licence, en") << 5 << 1 << "Please write the name of New License!";
    }
    void addDialogRefusesAndRepeats()
    {
        QFETCH(int, row);
        QFETCH(int, lang);
        QFETCH(QString, warning);
        QVERIFY(open(lang));
        const QStringList before = items(editor->pickList(row));
        const std::unique_ptr<editors::PickListAddDialog> dialog(editors::makeSoftwareAddDialog(*editor, row));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* box = dialog->findChild<QLineEdit*>("textTambah");
        QCOMPARE(box->text(), QString());
        env->expectBox(Icon::Exclamation, QString(), MessageBox::Ok, warning);
        dialog->findChild<QPushButton*>("cmOK")->setFocus(); // as a click on it leaves it
        dialog->cmOK_Click();
        QVERIFY(dialog->isVisible());
        QVERIFY(box->hasFocus());
        box->setText("Kantor");
        env->expectBox(Icon::Question, lang ? "Confirmation?" : "Konfirmasi?", MessageBox::No);
        dialog->cmOK_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(box->text(), QString("Kantor"));
        QCOMPARE(items(editor->pickList(row)), before);

        for (int time = 0; time < 2; ++time) {
            const std::unique_ptr<editors::PickListAddDialog> again(editors::makeSoftwareAddDialog(*editor, row));
            again->findChild<QLineEdit*>("textTambah")->setText("Kantor");
            env->expectBox(Icon::Question, lang ? "Confirmation?" : "Konfirmasi?", MessageBox::Yes);
            again->cmOK_Click();
        }
        QCOMPARE(items(editor->pickList(row)), QStringList(before) << "Kantor"
                                                                   << "Kantor");
        QCOMPARE(editor->pickList(row)->currentIndex(), int(before.size()));
    }

    // The dialog of each list in each language: prompt, ":" and box on one line, captions
    // whole, cancel left of OK below the box. With KTN_SHOTS set, a picture of it.
    void addDialogLook_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("lang");
        for (int row : {1, 5})
            for (int lang : {0, 1})
                QTest::addRow("%s %s", row == 1 ? "category" : "licence", kLanguageNames[lang]) << row << lang;
    }
    void addDialogLook()
    {
        QFETCH(int, row);
        QFETCH(int, lang);
        QVERIFY(open(lang));
        const std::unique_ptr<editors::PickListAddDialog> dialog(editors::makeSoftwareAddDialog(*editor, row));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* prompt = dialog->findChild<QLabel*>("Label1");
        auto* colon = dialog->findChild<QLabel*>("Label2");
        auto* box = dialog->findChild<QLineEdit*>("textTambah");
        auto* cancel = dialog->findChild<QPushButton*>("cmBatal");
        auto* ok = dialog->findChild<QPushButton*>("cmOK");
        QVERIFY(colon);
        QCOMPARE(colon->text(), QString(":"));
        QVERIFY(prompt->x() < colon->x() && colon->x() < box->x());
        QVERIFY(qAbs(prompt->geometry().center().y() - box->geometry().center().y()) <= 2);
        QVERIFY(prompt->sizeHint().width() <= prompt->width());
        QVERIFY(cancel->y() > box->y() && cancel->y() == ok->y() && cancel->x() < ok->x());
        for (QPushButton* b : {cancel, ok})
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        QVERIFY(!dialog->findChild<QLabel*>("LabelPenanda")->isVisible());
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            QVERIFY(dialog->grab().save(QStringLiteral("%1/software-add-%2-%3.png")
                                            .arg(shots, row == 1 ? "category" : "licence", kLanguageNames[lang])));
    }

    // A login database that cannot be written: the failure box, the dialog open with its
    // text, the editor's list as it was.
    void addDialogOnAReadOnlyLoginDatabase()
    {
        QVERIFY(open(0));
        editor->pickList(1)->setCurrentIndex(3);
        const QStringList before = items(editor->pickList(1));
        const std::unique_ptr<editors::PickListAddDialog> dialog(editors::makeSoftwareAddDialog(*editor, 1));
        dialog->show();
        dialog->findChild<QLineEdit*>("textTambah")->setText("Basis Data");
        testsupport::ReadOnlyDatabase readOnly(db::loginDatabasePath());
        core::OpenLoginDatabase();
        env->expectBox(Icon::Question, "Konfirmasi?", MessageBox::Yes);
        env->expectBox(Icon::Exclamation, "MainSystem-Error", MessageBox::Ok,
                       QString("Maaf, ada kesalahan internet. Silahkan ulangi perintah Anda!"));
        dialog->cmOK_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit*>("textTambah")->text(), QString("Basis Data"));
        QCOMPARE(items(editor->pickList(1)), before);
        QCOMPARE(editor->pickList(1)->currentIndex(), 3);
    }

    // New and the manage window's Edit make this editor through the category's hook.
    void theCategoryMakesThisEditor()
    {
        QVERIFY(open(0));
        editor.reset();
        editors::personal::installWindowRows();
        std::unique_ptr<QDialog> made(core::makeRecordEditor(core::DataCategory::RegistrasiSoftware, nullptr));
        QVERIFY(qobject_cast<Form_REGISTRASI_SOFTWARE*>(made.get()));
        QVERIFY(core::RecordEditorUpdate::of(made.get()));
    }
};

QTEST_MAIN(TestSoftwareEditor)
#include "tst_softwareeditor.moc"
