// The export window: its captions in both languages, the check list of categories, the refusals
// before anything is written, the question before files with secrets in clear, the closing box
// with the files written and what was left out, a file that cannot be written, and the main
// window's menu item that opens it.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/WindowHooks.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "support/LoggedInMainWindow.h"
#include "support/NewAccount.h"
#include "support/TestEnvironment.h"
#include "transfer/FormEksporData.h"
#include "transfer/WindowRows.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using core::DataCategory;
using Icon = platform::MessageBox::Icon;
using platform::MessageBox;
using testsupport::setLanguage;
using transfer::FormEksporData;

Q_DECLARE_METATYPE(DataCategory)

namespace {

template <class T = QWidget> T* at(QWidget& w, const char* name)
{
    T* control = w.findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

void click(QWidget& w, const char* name)
{
    QTest::mouseClick(at<QPushButton>(w, name), Qt::LeftButton);
}

QString captionOf(QWidget& w, const QString& name)
{
    if (name == w.objectName())
        return w.windowTitle();
    QObject* o = w.findChild<QObject*>(name);
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    return QStringLiteral("<no control>");
}

// Checks exactly `categories` in the window's list, by clicking their check boxes as a person would.
void checkOnly(FormEksporData& w, const QList<DataCategory>& categories)
{
    click(w, "cmKosongkan");
    auto* list = at<QListView>(w, "lstKategori");
    for (DataCategory c : categories)
        list->model()->setData(list->model()->index(int(c), 0), Qt::Checked, Qt::CheckStateRole);
}

void store(DataCategory category, const QStringList& row)
{
    db::Recordset records(core::UserConnection());
    records.open(db::Query::all(QString::fromLatin1(core::descriptor(category).table)));
    records.addNew(row);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<QTemporaryDir> folder;

    void logIn()
    {
        env->createAccount(QStringLiteral("budi"), QStringLiteral("rahasia-1"));
        QVERIFY(env->logIn(QStringLiteral("budi"), QStringLiteral("rahasia-1")));
    }
    void chooseFolder(FormEksporData& w, const QString& path)
    {
        env->queueFolder(path);
        click(w, "cmBrowse");
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        folder.reset();
        env.reset();
    }

    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        QTest::newRow("window") << "FormEksporData"
                                << "Ekspor Data"
                                << "Export Data";
        QTest::newRow("list label") << "Label1"
                                    << "Kategori yang diekspor"
                                    << "Categories to export";
        QTest::newRow("all") << "cmPilihSemua"
                             << "Pilih &Semua"
                             << "Select &All";
        QTest::newRow("none") << "cmKosongkan"
                              << "&Kosongkan"
                              << "Select &None";
        QTest::newRow("frame") << "FrameFormatWeb"
                               << "Format akun web"
                               << "Web accounts' format";
        QTest::newRow("browser CSV") << "cekCsvPeramban"
                                     << "CSV peramban (name, url, username, password, note)"
                                     << "Browser CSV (name, url, username, password, note)";
        QTest::newRow("ktn CSV") << "cekCsvKtn"
                                 << "CSV ktn (semua kolom, dapat diimpor kembali)"
                                 << "ktn CSV (every column, imports back exactly)";
        QTest::newRow("other formats")
            << "LabelFormatLain"
            << "Buku Alamat: vCard (.vcf)\nUlang Tahun dan Agenda: iCalendar (.ics)\nIdentitas Pribadi dan Serial "
               "Software: CSV ktn"
            << "Address Book: vCard (.vcf)\nBirthday and Agenda: iCalendar (.ics)\nPersonal Biodata and Software "
               "Serial: ktn CSV";
        QTest::newRow("folder label") << "Label2"
                                      << "Folder tujuan"
                                      << "Destination folder";
        QTest::newRow("folder hint") << "TextLokasi"
                                     << "Klik tombol 'Jelajahi...'"
                                     << "Click 'Browse...'";
        QTest::newRow("browse") << "cmBrowse"
                                << "Jelajahi..."
                                << "Browse...";
        QTest::newRow("cancel") << "cmBatal"
                                << "&Batal"
                                << "&Cancel";
        QTest::newRow("export") << "cmEkspor"
                                << "&Ekspor"
                                << "&Export";
    }
    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        setLanguage(0);
        FormEksporData w;
        QCOMPARE(captionOf(w, control), indonesian);
        setLanguage(1);
        w.updateCaptions();
        QCOMPARE(captionOf(w, control), english);
    }

    void theListNamesTheTenCategories_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("id") << 0
                            << QStringList{
                                   "Identitas Pribadi", "Buku Alamat", "Ulang Tahun",    "Agenda", "Serial Software",
                                   "Jejaring Sosial",   "E-Mail",      "Forum Internet", "FTP",    "Blogging/Site"};
        QTest::newRow("en") << 1 << QStringList{"Personal Biodata", "Address Book",    "Birthday",
                                                "Agenda",           "Software Serial", "Social Network",
                                                "Electronic Mail",  "Internet Forum",  "FTP",
                                                "Blogging/Site"};
    }
    void theListNamesTheTenCategories()
    {
        QFETCH(int, language);
        QFETCH(QStringList, items);
        setLanguage(language);
        FormEksporData w;
        QAbstractItemModel* model = at<QListView>(w, "lstKategori")->model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r) {
            shown << model->index(r, 0).data().toString();
            QCOMPARE(model->index(r, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        }
        QCOMPARE(shown, items);
        QCOMPARE(w.choice().categories.size(), 10);
        click(w, "cmKosongkan");
        QCOMPARE(w.choice().categories, QList<DataCategory>());
        model->setData(model->index(8, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(w.choice().categories, QList<DataCategory>{DataCategory::FTP});
        click(w, "cmPilihSemua");
        QCOMPARE(w.choice().categories.size(), 10);
    }

    // Nothing is written, and the box says what is missing.
    void refusals_data()
    {
        QTest::addColumn<QList<DataCategory>>("categories");
        QTest::addColumn<bool>("formats");
        QTest::addColumn<bool>("folderChosen");
        QTest::addColumn<QString>("text");
        QTest::newRow("no category") << QList<DataCategory>{} << true << true
                                     << "Silahkan pilih sedikitnya satu kategori!";
        QTest::newRow("web without a format")
            << QList<DataCategory>{DataCategory::BukuAlamat, DataCategory::FTP} << false << true
            << "Silahkan pilih sedikitnya satu format untuk akun web!";
        QTest::newRow("no folder") << QList<DataCategory>{DataCategory::BukuAlamat} << true << false
                                   << "Silahkan klik 'Jelajahi...' untuk menentukan folder tujuan!";
    }
    void refusals()
    {
        QFETCH(QList<DataCategory>, categories);
        QFETCH(bool, formats);
        QFETCH(bool, folderChosen);
        QFETCH(QString, text);
        setLanguage(0);
        logIn();
        store(DataCategory::BukuAlamat, {"Ani", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"});
        FormEksporData w;
        checkOnly(w, categories);
        at<QCheckBox>(w, "cekCsvPeramban")->setChecked(formats);
        at<QCheckBox>(w, "cekCsvKtn")->setChecked(formats);
        if (folderChosen)
            chooseFolder(w, folder->path());
        env->expectBox(Icon::Exclamation, "", MessageBox::Ok, text);
        click(w, "cmEkspor");
        QCOMPARE(filesIn(folder->path()), QStringList());
    }

    // A category without secret columns whose record keeps a secret field of its own is
    // announced too, its fields and files named among what goes in clear.
    void secretFieldsAreAskedFirst()
    {
        setLanguage(1);
        logIn();
        const core::CategoryDescriptor& d = core::descriptor(DataCategory::IdentitasPribadi);
        QStringList row(qsizetype(d.columns.size()), "-");
        row[0] = "Ani";
        store(DataCategory::IdentitasPribadi, row);
        db::Recordset records(core::UserConnection());
        records.open(db::Query::all(QString::fromLatin1(d.table)));
        db::writeCustomFields(
            core::UserConnection(),
            db::recordFacts(core::UserConnection(), QString::fromLatin1(d.table), records.rowidAt(0))->id,
            {{"PIN", "1234", true, {}}});
        FormEksporData w;
        checkOnly(w, {DataCategory::IdentitasPribadi});
        chooseFolder(w, folder->path());
        env->expectBox(Icon::Question, "Passwords Not Encrypted", MessageBox::No,
                       "These files will hold passwords, security answers, serial keys, 2FA secrets, secret fields or "
                       "records' files NOT encrypted. Anyone who can open them can read them:\n"
                       "ktn-tbIdentitasPribadi.csv\n\nGo on with the export?");
        click(w, "cmEkspor");
        QCOMPARE(filesIn(folder->path()), QStringList());
    }

    // Passwords in clear are announced first; a No writes nothing, a Yes writes every file.
    void clearSecretsAreAskedFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(MessageBox::No);
        QTest::newRow("yes") << int(MessageBox::Yes);
    }
    void clearSecretsAreAskedFirst()
    {
        QFETCH(int, answer);
        setLanguage(1);
        logIn();
        store(DataCategory::FTP, {"Kantor", "21", "ftp.example.com", "budi", "-", "rahasia", "-", "-"});
        store(DataCategory::RegistrasiSoftware, {"Editor", "-", "-", "-", "ABC-123", "-", "-"});
        store(DataCategory::Agenda, {"AG-1", "Rapat", "-", "besok", "-", "-", "-", "-"});
        FormEksporData w;
        checkOnly(w,
                  {DataCategory::FTP, DataCategory::RegistrasiSoftware, DataCategory::Agenda, DataCategory::Blogging});
        chooseFolder(w, folder->path());
        env->expectBox(Icon::Question, "Passwords Not Encrypted", MessageBox::Answer(answer),
                       "These files will hold passwords, security answers, serial keys or 2FA secrets NOT encrypted. "
                       "Anyone who can open them can read them:\nktn-tbRegistrasiSoftware.csv\nktn-tbFTP-browser.csv\n"
                       "ktn-tbFTP.csv\nktn-tbBlogging-browser.csv\nktn-tbBlogging.csv\n\nGo on with the export?");
        if (answer == MessageBox::Yes) {
            const QString f = folder->path();
            env->expectBox(Icon::Information, "Export Data", MessageBox::Ok,
                           "The data was exported. Files written:\n" + f + "/ktn-tbRegistrasiSoftware.csv\n" + f +
                               "/ktn-tbFTP-browser.csv\n" + f +
                               "/ktn-tbFTP.csv\n\nLeft out:\nBlogging/Site: no records, no file was written.\n"
                               "Agenda: \"Rapat\" was left out, because the date \"besok\" cannot be read.");
        }
        click(w, "cmEkspor");
        if (answer == MessageBox::No) {
            QCOMPARE(filesIn(folder->path()), QStringList());
            return;
        }
        QCOMPARE(filesIn(folder->path()),
                 (QStringList{"ktn-tbFTP-browser.csv", "ktn-tbFTP.csv", "ktn-tbRegistrasiSoftware.csv"}));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // A file of the export's already in the folder is replaced only after a question naming it
    // (asked before anything is written; No writes nothing); one of a category without records
    // is not written, so not asked about.
    void asksBeforeReplacingFiles_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(MessageBox::No);
        QTest::newRow("yes") << int(MessageBox::Yes);
    }
    void asksBeforeReplacingFiles()
    {
        QFETCH(int, answer);
        setLanguage(1);
        logIn();
        store(DataCategory::BukuAlamat, {"Ani", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"});
        const QString f = folder->path();
        for (const char* name : {"ktn-buku-alamat.vcf", "ktn-ulang-tahun.ics"}) {
            QFile older(f + '/' + name);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("lama");
        }
        FormEksporData w;
        checkOnly(w, {DataCategory::BukuAlamat, DataCategory::UlangTahun});
        chooseFolder(w, f);
        env->expectBox(Icon::Question, "Replace Files?", MessageBox::Answer(answer),
                       "These files are already in that folder and would be replaced:\n" + f +
                           "/ktn-buku-alamat.vcf\n\nReplace them?");
        if (answer == MessageBox::Yes)
            env->expectBox(Icon::Information, "Export Data");
        click(w, "cmEkspor");
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(filesIn(f), QStringList({"ktn-buku-alamat.vcf", "ktn-ulang-tahun.ics"}));
        QFile birthdays(f + "/ktn-ulang-tahun.ics");
        QVERIFY(birthdays.open(QIODevice::ReadOnly));
        QCOMPARE(birthdays.readAll(), QByteArray("lama"));
        QFile kept(f + "/ktn-buku-alamat.vcf");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll() == "lama", answer == MessageBox::No);
    }

    // A file that cannot be written stops the export; the files before it stay and are named.
    void aFileThatCannotBeWritten()
    {
        setLanguage(0);
        logIn();
        store(DataCategory::BukuAlamat, {"Ani", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"});
        store(DataCategory::RegistrasiSoftware, {"Editor", "-", "-", "-", "ABC-123", "-", "-"});
        store(DataCategory::FTP, {"Kantor", "21", "ftp.example.com", "budi", "-", "rahasia", "-", "-"});
        const QString f = folder->path();
        QVERIFY(QDir(f).mkdir("ktn-tbRegistrasiSoftware.csv")); // a folder where the file goes
        FormEksporData w;
        checkOnly(w, {DataCategory::BukuAlamat, DataCategory::RegistrasiSoftware, DataCategory::FTP});
        at<QCheckBox>(w, "cekCsvPeramban")->setChecked(false);
        chooseFolder(w, f);
        env->expectBox(Icon::Question, "Password Tanpa Enkripsi", MessageBox::Yes);
        env->expectBox(Icon::Critical, "Ekspor Data", MessageBox::Ok);
        click(w, "cmEkspor");
        const QString text = env->boxes().last().text;
        QVERIFY2(
            text.startsWith("Berkas " + f +
                            "/ktn-tbRegistrasiSoftware.csv tidak dapat ditulis:\nsebuah folder memakai nama itu\n\n"),
            qPrintable(text));
        QVERIFY2(text.endsWith("\n\nBerkas yang sudah ditulis tetap ada:\n" + f +
                               "/ktn-buku-alamat.vcf\n\nBerkas yang tidak ditulis:\n" + f + "/ktn-tbFTP.csv"),
                 qPrintable(text));
        QCOMPARE(filesIn(f), (QStringList{"ktn-buku-alamat.vcf", "ktn-tbRegistrasiSoftware.csv"}));
    }

    // The main window's "Menu" item opens the window modal over it.
    void theMenuItemOpensIt()
    {
        transfer::installWindowRows();
        testsupport::LoggedInMainWindow main(*env);
        auto* window = main.open(0);
        QVERIFY(window);
        QWidget* seen = nullptr;
        QWidget* owner = nullptr;
        testsupport::runOnNextModal([&](QWidget* modal) {
            seen = modal;
            owner = modal->parentWidget();
            QCOMPARE(modal->objectName(), QStringLiteral("FormEksporData"));
            static_cast<QDialog*>(modal)->reject();
        });
        window->findChild<QAction*>(QStringLiteral("menuEksporData"))->trigger();
        QVERIFY(seen);
        QCOMPARE(owner, window);
    }

    // Pictures of the window in both languages when KTN_SHOTS names a folder; every caption
    // fits its control.
    void theLook_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("id") << 0;
        QTest::newRow("en") << 1;
    }
    void theLook()
    {
        QFETCH(int, language);
        setLanguage(language);
        FormEksporData w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        const QString lang = language == 1 ? "en" : "id";
        if (!shots.isEmpty() && QDir().mkpath(shots)) {
            QVERIFY(w.grab().save(QStringLiteral("%1/eksporData-%2-hint.png").arg(shots, lang)));
            chooseFolder(w, "/home/ani/Dokumen/Cadangan Data Pribadi");
            QVERIFY(w.grab().save(QStringLiteral("%1/eksporData-%2-chosen.png").arg(shots, lang)));
        }
        for (QPushButton* b : w.findChildren<QPushButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QCheckBox* c : w.findChildren<QCheckBox*>())
            QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->text()));
        for (QLabel* l : w.findChildren<QLabel*>())
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
        auto* list = at<QListView>(w, "lstKategori");
        QVERIFY(list->sizeHintForRow(0) * 10 <= list->viewport()->height());
        for (int r = 0; r < 10; ++r)
            QVERIFY(list->sizeHintForIndex(list->model()->index(r, 0)).width() <= list->viewport()->width());
    }
};

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
