// The manage window: the grid of the current category, the table lock, the commands and their
// refusals, the right-click menu, the row-height zoom, Edit through the category's editor and
// Delete of exactly the current row.

#include "core/CategoryListing.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/RecordEditors.h"
#include "core/RecordPastSettings.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Error.h"
#include "db/Recordset.h"
#include "editors/accounts/AccountEditors.h"
#include "editors/personal/PersonalEditors.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormManage.h"
#include "manage/ManageGridModel.h"
#include "manage/ManageWindow.h"
#include "manage/ZoomEntry.h"
#include "support/FakeMainWindow.h"
#include "support/LoggedInMainWindow.h"
#include "support/Pictures.h"
#include "support/ReadsFailAfterWrite.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <memory>

using core::DataCategory;
using main_window::FORM_UTAMA;
using manage::FormManage;
using Icon = platform::MessageBox::Icon;
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

const QString kUser = QStringLiteral("budiman");

// Stores `rows` in `table` through the data layer (secrets encrypted as the program stores them).
void store(const QString& table, const QList<QStringList>& rows)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    for (const QStringList& r : rows)
        rs.addNew(r);
}

// One row of `table` whose every field holds its column name and `mark`.
QStringList markedRow(const QString& table, const QString& mark)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    QStringList values;
    for (const QString& f : rs.fieldNames())
        values << f + QLatin1Char('-') + mark;
    return values;
}

// An editor of the kind the record editors are: it takes the current record of the grid's
// data control and keeps what it was given.
class FakeEditor : public QDialog, public core::RecordEditorUpdate {
public:
    using QDialog::QDialog;
    void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) override
    {
        if (!source.hasCurrent())
            throw db::Error::noCurrentRecord();
        values = source.values();
        rowid = source.rowidAt(source.position());
        update = std::move(afterUpdate);
    }
    QStringList values;
    qint64 rowid = 0;
    std::function<void()> update;
};

} // namespace

class TestFormManage : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    QList<QStringList> stored(const QString& table, testsupport::Secrets secrets = testsupport::Secrets::Clear)
    {
        return env->rows(core::UserConnection(), table, secrets);
    }
    static QString cell(FormManage& w, int row, int column)
    {
        return w.DataGrid1()->model()->index(row, column).data().toString();
    }
    // Every category's editor row made by `make`, which is told the category.
    static void setEditors(const std::function<QDialog*(DataCategory, QWidget*)>& make)
    {
        for (const core::CategoryDescriptor& c : core::kCategories)
            core::windowHooks().editors[std::size_t(c.category)] = [make, category = c.category](QWidget* owner) {
                return make(category, owner);
            };
    }
    static ui::ThemedButton* button(QWidget& w, const char* name)
    {
        return w.findChild<ui::ThemedButton*>(QLatin1String(name));
    }
    // Opens the grid's editor on a cell, as a double-click does; null when none opens.
    static QLineEdit* editCell(FormManage& w, int row, int column)
    {
        QTableView* grid = w.DataGrid1();
        const QModelIndex index = grid->model()->index(row, column);
        grid->setCurrentIndex(index);
        grid->edit(index);
        return qobject_cast<QLineEdit*>(grid->indexWidget(index));
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // As the program does.
        editors::installWindowRows();
        editors::personal::installWindowRows();
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // Each category: every column of its table in the default order (secrets in clear), the
    // caption with the user and the category's name, and the properties' counts.
    void bindsTheCurrentCategory_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sortKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("secret"); // a secret column, -1: none
        const auto row = [](const char* tag, DataCategory c, int language, const char* table, const char* key,
                            const char* name, int secret) {
            QTest::newRow(tag) << c << language << QString(table) << QString(key) << QString(name) << secret;
        };
        row("social id", DataCategory::JejaringSosial, 0, "tbJejaringSosial", "Nama_Jejaring", "Jejaring Sosial", 3);
        row("social en", DataCategory::JejaringSosial, 1, "tbJejaringSosial", "Nama_Jejaring", "Social Network", 3);
        row("mail id", DataCategory::ElectronicMail, 0, "tbElectronicMail", "Nama_Server", "E-Mail", 5);
        row("mail en", DataCategory::ElectronicMail, 1, "tbElectronicMail", "Nama_Server", "Electronic Mail", 3);
        row("forum id", DataCategory::ForumInternet, 0, "tbForumInternet", "Nama_Forum", "Forum Internet", 3);
        row("forum en", DataCategory::ForumInternet, 1, "tbForumInternet", "Nama_Forum", "Internet Forum", 3);
        row("ftp en", DataCategory::FTP, 1, "tbFTP", "Nama_Host", "FTP", 5);
        row("blog id", DataCategory::Blogging, 0, "tbBlogging", "Nama_Penyedia_Blog", "Blogging/Site", 3);
        row("software id", DataCategory::RegistrasiSoftware, 0, "tbRegistrasiSoftware", "Nama_Software",
            "Serial Software", 4);
        row("agenda en", DataCategory::Agenda, 1, "tbAgenda", "Nama_Agenda", "Agenda", -1);
        row("birthday en", DataCategory::UlangTahun, 1, "tbUlangTahun", "Nama", "Birthday", -1);
        row("address id", DataCategory::BukuAlamat, 0, "tbBukuAlamat", "Nama_Kontak", "Buku Alamat", -1);
        row("identity en", DataCategory::IdentitasPribadi, 1, "tbIdentitasPribadi", "Nama_Lengkap", "Personal Biodata",
            -1);
    }
    void bindsTheCurrentCategory()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(QString, table);
        QFETCH(QString, sortKey);
        QFETCH(QString, name);
        QFETCH(int, secret);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        // Stored out of order; the agenda sorts by its second column.
        store(table, {markedRow(table, "c"), markedRow(table, "a"), markedRow(table, "b")});
        main->loadCategory(category);

        FormManage w(main);
        QCOMPARE(w.AdodcMain().query().text(), QString("Select * From %1 Order by %2 asc;").arg(table, sortKey));
        QCOMPARE(w.windowTitle(), QString("Manage Data : @[budiman(#%1)]").arg(name));
        QAbstractItemModel* grid = w.DataGrid1()->model();
        const QStringList fields = w.AdodcMain().fieldNames();
        QCOMPARE(grid->columnCount(), fields.size());
        for (int c = 0; c < fields.size(); ++c)
            QCOMPARE(grid->headerData(c, Qt::Horizontal).toString(), fields[c]);
        QCOMPARE(grid->rowCount(), 3);
        const int key = fields.indexOf(sortKey);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cell(w, r, key), sortKey + "-" + QString("abc").at(r));
        if (secret >= 0) // in clear in the grid, encrypted in the file
            QCOMPARE(cell(w, 0, secret), fields[secret] + "-a");
        QCOMPARE(w.AdodcMain().position(), 0);

        const int cells = 3 * int(fields.size());
        const QString text = language == 0
                                 ? QString("Nama Pengguna : budiman\nJumlah Data  : 3\nJumlah Cell  : %1").arg(cells)
                                 : QString("User Name : budiman\nData Count  : 3\nCell Count  : %1").arg(cells);
        env->expectBox(Icon::Information, language == 0 ? "Propertis" : "Properties", platform::MessageBox::Ok, text);
        w.Properties_Click();
    }

    // The main window's Manage command shows the window modally over the main window.
    void theManageCommandShowsTheWindow()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        manage::installWindowRows();
        store("tbUlangTahun", {markedRow("tbUlangTahun", "a")});
        main->loadCategory(DataCategory::UlangTahun);
        QString title;
        QWidget* parent = nullptr;
        testsupport::runOnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            parent = modal->parentWidget();
            button(*modal, "cmTutup")->click();
        });
        main->cmManage_Click();
        QCOMPARE(title, QString("Manage Data : @[budiman(#Ulang Tahun)]"));
        QCOMPARE(parent, main);
    }

    // Another account's database put in place of the user's while the manage window stands: its
    // Refresh finds it out, says so in the login's words and ends the session; the window over
    // the main window closes with it, and the other account's file is not written.
    void aDatabaseSwappedInUnderTheWindowEndsTheSession()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        int loginShown = 0;
        core::windowHooks().loginWindow = [&loginShown] { ++loginShown; };
        manage::installWindowRows();
        store("tbUlangTahun", {markedRow("tbUlangTahun", "a")});
        main->loadCategory(DataCategory::UlangTahun);
        const QString own = loggedIn->account().databasePath;
        const QString other = env->createAccount("ani", "anipunya1").databasePath;
        const auto bytesOf = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QByteArray otherBefore;
        bool stillShown = true;
        testsupport::runOnNextModal([&](QWidget* modal) {
            QVERIFY(QFile::remove(own));
            QVERIFY(QFile::copy(other, own));
            otherBefore = bytesOf(other);
            env->expectBox(Icon::Critical, "Database Pengguna", platform::MessageBox::Ok,
                           "Maaf, database pengguna 'budiman' tidak dapat dibuka atau tidak lengkap!\nThe database "
                           "file does not open with this account's key: it is damaged, belongs to another account, "
                           "or is not a database (" +
                               own + "). Nothing was written.\nSilahkan coba lagi atau hubungi administrator Anda.");
            static_cast<FormManage*>(modal)->menuRefresh_Click();
            stillShown = modal->isVisible();
        });
        main->cmManage_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(!stillShown);
        QCOMPARE(loginShown, 1);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY(!main->isVisible());
        QCOMPARE(bytesOf(other), otherBefore);
    }

    // Locked: no cell takes a change. Unlocked: a changed cell is stored in that row alone,
    // found by its rowid among equal rows; a secret is stored encrypted.
    void theTableLock_data()
    {
        QTest::addColumn<int>("lock");
        QTest::newRow("locked") << 1;
        QTest::newRow("unlocked") << 0;
    }
    void theTableLock()
    {
        QFETCH(int, lock);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, lock);
        const QStringList same = markedRow("tbJejaringSosial", "x");
        store("tbJejaringSosial", {same, same});
        main->loadCategory(DataCategory::JejaringSosial);
        FormManage w(main);
        QAbstractItemModel* grid = w.DataGrid1()->model();
        const QModelIndex password = grid->index(1, 3);
        QCOMPARE(bool(grid->flags(password) & Qt::ItemIsEditable), lock == 0);
        QCOMPARE(w.DataGrid1()->editTriggers() == QAbstractItemView::NoEditTriggers, lock == 1);

        const bool taken = grid->setData(password, "baru");
        QCOMPARE(taken, lock == 0);
        const QList<QStringList> rows = stored("tbJejaringSosial");
        QCOMPARE(rows.size(), 2);
        if (lock == 1) {
            QCOMPARE(rows, (QList<QStringList>{same, same}));
            return;
        }
        QStringList changed = same;
        changed[3] = "baru";
        QCOMPARE(rows.count(same), 1);
        QCOMPARE(rows.count(changed), 1);
        QCOMPARE(cell(w, 1, 3), QString("baru"));
        const QList<QStringList> raw = stored("tbJejaringSosial", testsupport::Secrets::Stored);
        for (const QStringList& r : raw)
            QVERIFY(r[3].startsWith("enc1:"));

        // A cell over the limit is refused by the data layer; nothing changes.
        env->expectBox(Icon::Critical, "Error");
        QVERIFY(!grid->setData(grid->index(0, 0), QString(255, 'a')));
        QCOMPARE(stored("tbJejaringSosial"), rows);
    }

    // A row changed (through another window's edit) or deleted since the grid read it is
    // refused with the data layer's message, which tells which; the grid and the main list then
    // show the table as stored.
    void aRecordChangedMeanwhileIsRefused_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("gone"); // deleted meanwhile, else changed
        QTest::addColumn<QString>("message");
        const QString changed = "The record has been changed by another window; please refresh the list.\n3021";
        const QString deleted = "The record has been deleted by another window; please refresh the list.\n3021";
        QTest::newRow("cell edit of a changed record") << false << false << changed;
        QTest::newRow("delete of a changed record") << true << false << changed;
        QTest::newRow("cell edit of a deleted record") << false << true << deleted;
        QTest::newRow("delete of a deleted record") << true << true << deleted;
    }
    void aRecordChangedMeanwhileIsRefused()
    {
        QFETCH(bool, deleting);
        QFETCH(bool, gone);
        QFETCH(QString, message);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0);
        store("tbUlangTahun", {{"Ani", "1 - 1 - 2000", "x"}});
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        {
            db::Recordset other(core::UserConnection());
            other.open(db::Query::all("tbUlangTahun"));
            if (gone)
                other.deleteCurrent();
            else
                other.replaceCurrent({"Ani", "2 - 2 - 2002", "x"});
        }
        if (deleting)
            env->expectBox(Icon::Question, "Hapus data dengan 'Nama : Ani' ?", platform::MessageBox::Yes);
        env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok, message);
        if (deleting)
            w.cmHapus_Click();
        else
            w.DataGrid1()->model()->setData(w.DataGrid1()->model()->index(0, 2), "y");
        QCOMPARE(env->pendingAnswers(), 0);
        const QList<QStringList> expected =
            gone ? QList<QStringList>{} : QList<QStringList>{{"Ani", "2 - 2 - 2002", "x"}};
        QCOMPARE(stored("tbUlangTahun"), expected);
        QCOMPARE(w.DataGrid1()->model()->rowCount(), int(expected.size()));
        QCOMPARE(main->ADODC_UTAMA().recordCount(), int(expected.size()));
        if (!gone) {
            QCOMPARE(cell(w, 0, 1), QString("2 - 2 - 2002"));
            QCOMPARE(main->ADODC_UTAMA().field("TTL"), QString("2 - 2 - 2002"));
        }
    }

    // Delete takes the record its question listed, or none: a cell edit still open is written
    // (or refused) before the question is put, and a record another program deletes, changes or
    // replaces while the question stands is left to it. A real box takes the keyboard focus
    // from an open cell editor; the scripted boxes are made to do the same.
    void deleteTakesTheListedRecordOrNone_data()
    {
        QTest::addColumn<QString>("pending"); // a cell edit left open: "", "written", "refused"
        // While the question stands: "", "moved" (the grid), "deleted", "changed", "replaced"; with
        // " refreshed", the grid is then read again (its Refresh command).
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("question"); // the record's lines; empty: no question
        QTest::addColumn<QString>("error");    // the error box's text; empty: the success box
        QTest::addColumn<QList<QStringList>>("remaining");
        const QString changed = "The record has been changed by another window; please refresh the list.\n3021";
        const QString deleted = "The record has been deleted by another window; please refresh the list.\n3021";
        const QStringList ani{"Ani", "1", "a"}, cici{"Cici", "3", "c"}, budi{"Budi", "2", "b"};
        const QString budiLines = "Nama : Budi\nTTL : 2\nKeterangan : b";
        QTest::newRow("a cell edit that is written") << "written"
                                                     << ""
                                                     << "Nama : Budi\nTTL : 2\nKeterangan : typed"
                                                     << "" << QList<QStringList>{ani, cici};
        QTest::newRow("a cell edit that is refused")
            << "refused"
            << ""
            << "" << changed << QList<QStringList>{ani, cici, {"Budi", "22", "b"}};
        QTest::newRow("the grid moved while asked") << ""
                                                    << "moved" << budiLines << "" << QList<QStringList>{ani, cici};
        QTest::newRow("deleted while asked") << ""
                                             << "deleted" << budiLines << deleted << QList<QStringList>{ani, cici};
        QTest::newRow("changed while asked")
            << ""
            << "changed" << budiLines << changed << QList<QStringList>{ani, cici, {"Budi", "22", "b"}};
        QTest::newRow("its rowid given to a new record while asked")
            << ""
            << "replaced" << budiLines << changed << QList<QStringList>{ani, cici, {"Dodi", "4", "d"}};
        // The grid read again holds the new record at the listed rowid: only the values the
        // question listed tell it from the record that was asked about.
        QTest::newRow("its rowid given to a new record, the grid refreshed while asked")
            << ""
            << "replaced refreshed" << budiLines << changed << QList<QStringList>{ani, cici, {"Dodi", "4", "d"}};
        QTest::newRow("changed, the grid refreshed while asked")
            << ""
            << "changed refreshed" << budiLines << changed << QList<QStringList>{ani, cici, {"Budi", "22", "b"}};
    }
    void deleteTakesTheListedRecordOrNone()
    {
        QFETCH(QString, pending);
        QFETCH(QString, meanwhile);
        QFETCH(QString, question);
        QFETCH(QString, error);
        QFETCH(QList<QStringList>, remaining);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0);
        // Budi is stored last, so a new record takes his rowid once he is gone.
        store("tbUlangTahun", {{"Ani", "1", "a"}, {"Cici", "3", "c"}, {"Budi", "2", "b"}});
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.gridModel()->setCurrentRow(1); // Budi, in the order of names

        db::Database second; // another program's connection
        testsupport::openSealed(second, loggedIn->account().databasePath);
        const auto change = [&](const QString& meanwhile) {
            const QString what = meanwhile.section(' ', 0, 0);
            if (what == "moved")
                w.gridModel()->setCurrentRow(0);
            if (what == "deleted" || what == "replaced")
                second.exec("DELETE FROM tbUlangTahun WHERE Nama = 'Budi'");
            if (what == "replaced")
                second.exec("INSERT INTO tbUlangTahun VALUES ('Dodi', '4', 'd')");
            if (what == "changed")
                second.exec("UPDATE tbUlangTahun SET TTL = '22' WHERE Nama = 'Budi'");
            if (meanwhile.endsWith(" refreshed"))
                w.menuRefresh_Click();
        };
        if (!pending.isEmpty()) {
            QLineEdit* editor = editCell(w, 1, 2);
            QVERIFY(editor);
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            editor->setText("typed");
            if (pending == "refused")
                change("changed");
            env->whenNextBoxShows([] {
                if (QWidget* focused = QApplication::focusWidget())
                    focused->clearFocus();
            });
        } else {
            env->whenNextBoxShows([&] { change(meanwhile); });
        }
        if (!question.isEmpty())
            env->expectBox(Icon::Question, "Hapus data dengan 'Nama : Budi' ?", platform::MessageBox::Yes,
                           "Apakah Anda yakin ingin menghapus data ini?\n\n===KETERANGAN===\n" + question +
                               "\n================\n\nData ini dipindahkan ke \"Data Terhapus\" dan dapat "
                               "dipulihkan dari sana selama 30 hari. Yakin ingin menghapus data ini?");
        if (error.isEmpty())
            env->expectBox(Icon::Information, "Berhasil Dihapus");
        else
            env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok, error);
        w.cmHapus_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(stored("tbUlangTahun"), remaining);
        // The grid and the main list show what is stored.
        QCOMPARE(w.DataGrid1()->model()->rowCount(), int(remaining.size()));
        QCOMPARE(main->ADODC_UTAMA().recordCount(), int(remaining.size()));
        w.hide();
    }

    // A cell edit still open is written before Edit reads the record: the editor gets the
    // record as stored.
    void editTakesTheRecordAsStored()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0);
        store("tbUlangTahun", {{"Ani", "1", "a"}, {"Budi", "2", "b"}});
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        FakeEditor* made = nullptr;
        setEditors([&](DataCategory, QWidget* owner) -> QDialog* {
            made = new FakeEditor(owner);
            return made;
        });
        QLineEdit* editor = editCell(w, 1, 2);
        QVERIFY(editor);
        editor->setText("typed");
        QStringList given;
        testsupport::runOnNextModal([&](QWidget* modal) {
            given = made->values;
            static_cast<QDialog*>(modal)->reject();
        });
        w.cmEdit_Click();
        QCOMPARE(given, (QStringList{"Budi", "2", "typed"}));
        QCOMPARE(stored("tbUlangTahun"), (QList<QStringList>{{"Ani", "1", "a"}, {"Budi", "2", "typed"}}));
    }

    // A delete that was stored is done, also when the lists cannot be read again right after it
    // (the file busy in another program): the success box and the note, then a box that says
    // the list may be out of date. The grid stands on no record, so a second Delete takes none.
    void aStoredDeleteIsDoneWhenTheReloadFails()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        store("tbUlangTahun", {{"Ani", "1", "a"}, {"Budi", "2", "b"}, {"Cici", "3", "c"}});
        main->loadCategory(DataCategory::UlangTahun);
        testsupport::ReadsFailAfterWrite busy("tbUlangTahun");
        FormManage w(main);
        w.gridModel()->setCurrentRow(1);
        env->expectBox(Icon::Question, "Hapus data dengan 'Nama : Budi' ?", platform::MessageBox::Yes);
        env->expectBox(Icon::Information, "Berhasil Dihapus");
        env->expectBox(Icon::Exclamation, "Info", platform::MessageBox::Ok,
                       QString("Data berhasil dihapus, tetapi daftar data tidak dapat dimuat ulang.\n"
                               "Daftar yang tampil mungkin belum menunjukkan data terbaru."));
        w.cmHapus_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(busy.refusing()); // the reload did fail
        QVERIFY(main->panelText(1).startsWith("Data pada akun 'Ulang Tahun' telah dihapus pada "));
        QVERIFY(!w.AdodcMain().hasCurrent());
        QCOMPARE(w.DataGrid1()->model()->rowCount(), 0); // it could not read the table again

        env->expectBox(Icon::Exclamation, "Info", platform::MessageBox::Ok,
                       QString("Maaf, tidak ada data yang dapat dihapus!"));
        w.cmHapus_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        busy.allowReads();
        QCOMPARE(stored("tbUlangTahun"), (QList<QStringList>{{"Ani", "1", "a"}, {"Cici", "3", "c"}}));
    }

    // A value longer than a field takes, written by another program, stays whole through the
    // edit of another cell of its row, and its own cell opens with all of it.
    void aLongStoredValueIsKeptThroughACellEdit()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0);
        store("tbUlangTahun", {{"Ani", "1 - 1 - 2000", "-"}});
        const QString longText(1000, QLatin1Char('k'));
        db::Statement put = core::UserConnection().prepare("UPDATE tbUlangTahun SET Keterangan = ?1");
        put.bind(1, longText);
        put.step();
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        QAbstractItemModel* grid = w.DataGrid1()->model();
        QVERIFY(grid->setData(grid->index(0, 1), "2 - 2 - 2002"));
        QCOMPARE(stored("tbUlangTahun"), (QList<QStringList>{{"Ani", "2 - 2 - 2002", longText}}));

        QLineEdit* editor = editCell(w, 0, 2);
        QVERIFY(editor);
        QCOMPARE(editor->text(), longText);
    }

    // The question lists the whole record as the category frames it, and closes with where the
    // record goes: the bin, for as many days as it keeps records (0: until deleted for good).
    void theDeleteQuestion_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("binDays");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("social id") << DataCategory::JejaringSosial << 0 << 30
                                   << "Hapus data dengan 'Nama_Jejaring : Nama_Jejaring-x' ?"
                                   << "Apakah Anda yakin ingin menghapus data ini?\n\n===KETERANGAN===\n"
                                      "Nama_Jejaring : Nama_Jejaring-x\nNama_Pengguna : Nama_Pengguna-x\n"
                                      "Alamat_Email : Alamat_Email-x\nPassword : Password-x\nURL : URL-x\n"
                                      "Pemilik_Akun : Pemilik_Akun-x\nTanggal : Tanggal-x\nKeterangan : "
                                      "Keterangan-x\n================\n\n"
                                      "Data ini dipindahkan ke \"Data Terhapus\" dan dapat dipulihkan dari sana "
                                      "selama 30 hari. Yakin ingin menghapus data ini?";
        QTest::newRow("birthday en") << DataCategory::UlangTahun << 1 << 30 << "Delete data with 'Nama : Nama-x' ?"
                                     << "Are you sure want to delete this data?\n\n===DESCRIPTION===\n"
                                        "Nama : Nama-x\nTTL : TTL-x\nKeterangan : Keterangan-x\n================\n\n"
                                        "The record goes to \"Deleted Records\" and can be restored there for 30 "
                                        "days. Sure you want to delete this data?";
        QTest::newRow("birthday en, one day")
            << DataCategory::UlangTahun << 1 << 1 << "Delete data with 'Nama : Nama-x' ?"
            << "Are you sure want to delete this data?\n\n===DESCRIPTION===\n"
               "Nama : Nama-x\nTTL : TTL-x\nKeterangan : Keterangan-x\n================\n\n"
               "The record goes to \"Deleted Records\" and can be restored there for 1 day. Sure you want to "
               "delete this data?";
        QTest::newRow("birthday id, a week")
            << DataCategory::UlangTahun << 0 << 7 << "Hapus data dengan 'Nama : Nama-x' ?"
            << "Apakah Anda yakin ingin menghapus data ini?\n\n===KETERANGAN===\n"
               "Nama : Nama-x\nTTL : TTL-x\nKeterangan : Keterangan-x\n"
               "================\n\nData ini dipindahkan ke \"Data Terhapus\" dan "
               "dapat dipulihkan dari sana selama 7 hari. Yakin ingin menghapus "
               "data ini?";
        QTest::newRow("birthday id, kept for good")
            << DataCategory::UlangTahun << 0 << 0 << "Hapus data dengan 'Nama : Nama-x' ?"
            << "Apakah Anda yakin ingin menghapus data ini?\n\n===KETERANGAN===\nNama : Nama-x\nTTL : TTL-x\n"
               "Keterangan : Keterangan-x\n================\n\nData ini dipindahkan ke \"Data Terhapus\" dan dapat "
               "dipulihkan dari sana sampai dihapus permanen. Yakin ingin menghapus data ini?";
        QTest::newRow("birthday en, kept for good")
            << DataCategory::UlangTahun << 1 << 0 << "Delete data with 'Nama : Nama-x' ?"
            << "Are you sure want to delete this data?\n\n===DESCRIPTION===\n"
               "Nama : Nama-x\nTTL : TTL-x\nKeterangan : Keterangan-x\n================\n\n"
               "The record goes to \"Deleted Records\" and can be restored there until it is deleted permanently. "
               "Sure you want to delete this data?";
        QTest::newRow("identity en") << DataCategory::IdentitasPribadi << 1 << 30
                                     << "Delete data with 'Nama_Lengkap : Nama_Lengkap-x' ?" << QString();
    }
    void theDeleteQuestion()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(int, binDays);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(core::saveRecordPastSettings({core::RecordPastSettings::kDefaultHistoryDepth, binDays}));
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        const QString table = QString::fromUtf8(core::descriptor(category).table);
        if (text.isEmpty()) { // the identity record: its 23 lines, no frame
            QStringList lines{"Are you sure want to delete this data?", ""};
            db::Recordset rs(core::UserConnection());
            rs.open(db::Query::all(table));
            QCOMPARE(rs.fieldCount(), 23);
            for (const QString& f : rs.fieldNames())
                lines << f + " : " + f + "-x";
            lines << "The record goes to \"Deleted Records\" and can be restored there for 30 days. Sure you want "
                     "to delete this data?";
            text = lines.join('\n');
        }
        store(table, {markedRow(table, "x")});
        main->loadCategory(category);
        FormManage w(main);
        env->expectBox(Icon::Question, title, platform::MessageBox::No, text);
        w.cmHapus_Click();
        QCOMPARE(stored(table).size(), 1);
        QCOMPARE(env->boxes().size(), 1);
    }

    // Yes deletes the current row alone (its equal stays), rebinds the grid, reloads the main
    // list, confirms and writes the note into panel 1, with the time of day in the locale's long
    // format and without a time-zone name.
    void deleteRemovesExactlyTheCurrentRow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("time"); // of TestEnvironment::fixedNow()
        QTest::newRow("id") << 0 << "id_ID"
                            << "10.20.30";
        QTest::newRow("en") << 1 << "en_US"
                            << "10:20:30 AM";
    }
    void deleteRemovesExactlyTheCurrentRow()
    {
        QFETCH(int, language);
        QFETCH(QString, locale);
        QFETCH(QString, time);
        env->useLocale(locale);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        const QStringList same = markedRow("tbForumInternet", "x");
        const QStringList other = markedRow("tbForumInternet", "y");
        store("tbForumInternet", {same, other, same});
        main->loadCategory(DataCategory::ForumInternet);
        FormManage w(main);
        w.gridModel()->setCurrentRow(1); // the second of the two equal rows
        const qint64 gone = w.gridModel()->currentRowid();
        env->expectBox(Icon::Question,
                       (language == 0 ? "Hapus data dengan '" : "Delete data with '") +
                           QString("Nama_Forum : Nama_Forum-x' ?"),
                       platform::MessageBox::Yes);
        env->expectBox(Icon::Information, language == 0 ? "Berhasil Dihapus" : "Successfully Removed",
                       platform::MessageBox::Ok, language == 0 ? "Data Berhasil Dihapus" : "Data Successfully Removed");
        w.cmHapus_Click();
        QCOMPARE(env->boxes().size(), 2);
        const QList<QStringList> rows = stored("tbForumInternet");
        QCOMPARE(rows, (QList<QStringList>{same, other}));
        QCOMPARE(w.AdodcMain().rowOfRowid(gone), -1);
        QCOMPARE(w.DataGrid1()->model()->rowCount(), 2);
        QCOMPARE(w.AdodcMain().position(), 0);
        QCOMPARE(main->ADODC_UTAMA().recordCount(), 2);
        QCOMPARE(main->panelText(3), QString("2"));
        const QString note = language == 0 ? "Data pada akun 'Forum Internet' telah dihapus pada " + time
                                           : "Data on 'Internet Forum' accounts was removed at " + time;
        QCOMPARE(main->panelText(1), note);
        QCOMPARE(main->panel(1)->toolTip(), note);
    }

    // The window asks the main window only through its port: the caption from the name as typed
    // and the category's caption; after a delete, the category listed again and the note shown.
    // A listing that fails is told, and the note still shows.
    void aDeleteIsToldToTheMainWindowThroughItsPort_data()
    {
        QTest::addColumn<bool>("listingFails");
        QTest::newRow("listed again") << false;
        QTest::newRow("listing fails") << true;
    }
    void aDeleteIsToldToTheMainWindowThroughItsPort()
    {
        QFETCH(bool, listingFails);
        env->useLocale("id_ID");
        env->createAccount(kUser, "rahasia-1");
        QVERIFY(env->logIn(kUser, "rahasia-1"));
        store("tbUlangTahun", {{"Ani", "1", "a"}, {"Budi", "2", "b"}});
        testsupport::FakeMainWindow main;
        main.category = DataCategory::UlangTahun;
        main.typedName = "BUDIMAN";
        if (listingFails)
            main.onLoad = [](DataCategory) { throw db::Error("busy"); };
        FormManage w(&main);
        QCOMPARE(w.windowTitle(), QString("Manage Data : @[BUDIMAN(#Ulang Tahun)]"));
        QCOMPARE(w.parentWidget(), &main);
        env->expectBox(Icon::Question, "Hapus data dengan 'Nama : Ani' ?", platform::MessageBox::Yes);
        env->expectBox(Icon::Information, "Berhasil Dihapus");
        if (listingFails)
            env->expectBox(Icon::Exclamation, "Info", platform::MessageBox::Ok,
                           QString("Data berhasil dihapus, tetapi daftar data tidak dapat dimuat ulang.\n"
                                   "Daftar yang tampil mungkin belum menunjukkan data terbaru."));
        w.cmHapus_Click();
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(main.loads, QList<DataCategory>{DataCategory::UlangTahun});
        QCOMPARE(main.notes, QStringList{"Data pada akun 'Ulang Tahun' telah dihapus pada 10.20.30"});
        QCOMPARE(stored("tbUlangTahun"), (QList<QStringList>{{"Budi", "2", "b"}}));
    }

    // The refusals of an empty table; Search opens whatever the count, with its caption.
    void theCommandsOnAnEmptyTable_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::newRow("id") << 0 << "Maaf, tidak ada data yang dapat diedit."
                            << "Maaf, tidak ada data yang dapat dihapus!"
                            << "Maaf, tidak ada data yang dapat disorot"
                            << "Maaf, tidak ada data yang dapat difilter"
                            << "Cari Data (@budiman(#FTP))";
        QTest::newRow("en") << 1 << "Sorry, there is no data that can be edited."
                            << "Sorry, there is no data that can be deleted!"
                            << "Sory, no data to sort"
                            << "Sory, no data to filtered"
                            << "Search Data (@budiman(#FTP))";
    }
    void theCommandsOnAnEmptyTable()
    {
        QFETCH(int, language);
        QFETCH(QString, edit);
        QFETCH(QString, remove);
        QFETCH(QString, sort);
        QFETCH(QString, filter);
        QFETCH(QString, search);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        main->loadCategory(DataCategory::FTP);
        int opened = 0;
        QString searchCaption;
        setEditors([&](DataCategory, QWidget*) -> QDialog* {
            ++opened;
            return nullptr;
        });
        core::windowHooks().sortDialog = [&](core::GridPort&) { ++opened; };
        core::windowHooks().filterDialog = [&](core::GridPort&) { ++opened; };
        core::windowHooks().searchDialog = [&](core::GridPort&, const QString& caption) { searchCaption = caption; };
        FormManage w(main);
        env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, edit);
        env->expectBox(Icon::Exclamation, "Info", platform::MessageBox::Ok, remove);
        env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, sort);
        env->expectBox(Icon::Exclamation, QString(), platform::MessageBox::Ok, filter);
        w.cmEdit_Click();
        w.cmHapus_Click();
        w.cmSorot_Click();
        w.cmFilter_Click();
        w.cmCari_Click();
        QCOMPARE(opened, 0);
        QCOMPARE(searchCaption, search);
        env->expectBox(Icon::Information, language == 0 ? "Propertis" : "Properties", platform::MessageBox::Ok,
                       language == 0 ? "Nama Pengguna : budiman\nJumlah Data  : 0\nJumlah Cell  : 0"
                                     : "User Name : budiman\nData Count  : 0\nCell Count  : 0");
        w.Properties_Click();
    }

    // Edit hands the current record to the category's editor with the edit caption and shows
    // it over the manage window; the editor's update rebinds the grid in its default order.
    void editOpensTheCategorysEditor()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 1);
        QVERIFY(main);
        const QStringList a = markedRow("tbElectronicMail", "a");
        store("tbElectronicMail", {markedRow("tbElectronicMail", "b"), a, a});
        main->loadCategory(DataCategory::ElectronicMail);
        FormManage w(main);
        FakeEditor* made = nullptr;
        DataCategory askedFor = DataCategory::IdentitasPribadi;
        setEditors([&](DataCategory c, QWidget* owner) -> QDialog* {
            askedFor = c;
            made = new FakeEditor(owner);
            return made;
        });
        w.gridModel()->sort(0, Qt::DescendingOrder); // as a sort would leave it
        w.gridModel()->setCurrentRow(2);             // the second of the equal rows
        const qint64 current = w.gridModel()->currentRowid();
        QString title;
        QWidget* owner = nullptr;
        QStringList given;
        qint64 givenRowid = 0;
        testsupport::runOnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            owner = modal->parentWidget();
            given = made->values;
            givenRowid = made->rowid;
            made->update(); // what the editor's save in update mode ends with
            static_cast<QDialog*>(modal)->reject();
        });
        w.cmEdit_Click();
        QCOMPARE(askedFor, DataCategory::ElectronicMail);
        QCOMPARE(title, QString("Edit Data - Electronic Mail [@budiman(#Electronic Mail)]"));
        QCOMPARE(owner, &w);
        QCOMPARE(given, a); // the secrets in clear
        QCOMPARE(givenRowid, current);
        QCOMPARE(w.DataGrid1()->model()->rowCount(), 3);
        QCOMPARE(w.DataGrid1()->model()->columnCount(), 10);
        QCOMPARE(cell(w, 0, 0), QString("Nama_Server-a")); // the default order again
        QCOMPARE(cell(w, 2, 0), QString("Nama_Server-b"));
        QCOMPARE(env->pendingModalSteps(), 0);

        // A category whose row makes no editor: Edit opens nothing and says nothing.
        core::windowHooks().editors[std::size_t(DataCategory::ElectronicMail)] = nullptr;
        w.cmEdit_Click();
        QVERIFY(env->boxes().isEmpty());
    }

    // A typed zoom: the value applied, or the box corrected and left open.
    void readsATypedZoom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<int>("value");
        const auto row = [](const char* typed, bool apply, int value) {
            QTest::newRow(typed[0] ? typed : "(empty)") << QString(typed) << apply << value;
        };
        row("250", true, 250);
        row("10", true, 10);
        row("700", true, 700);
        row("5", false, 10);
        row("1000", false, 700);
        row("", false, 10);
        row(",", false, 10);
        row(".", false, 10);
        row("9.5", false, 10);
        row("700.4", false, 700);
        row("150,5", true, 150);
        row("150.5", true, 150);
        row("151.5", true, 152);
        row("10.5", true, 10);
        row("699.5", true, 700);
        row("150.49", true, 150);
        row("150.51", true, 151);
        row("150.", true, 150);
        row("1.50.5", false, 10);
        row("00150", true, 150);
        row("15,0", true, 15);
        row("99999999999999999999", false, 700);
    }
    void readsATypedZoom()
    {
        QFETCH(QString, typed);
        QFETCH(bool, apply);
        QFETCH(int, value);
        const manage::ZoomEntry entry = manage::readZoomEntry(typed);
        QCOMPARE(entry.apply, apply);
        QCOMPARE(entry.value, value);
    }

    // The zoom on the window: the slider, "-" and "+" within 10..700, and the typing box that
    // a double-click opens and a key that types no digit, comma or period ends.
    void theZoomControls()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 1);
        QVERIFY(main);
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        w.show();
        auto* slider = w.findChild<QSlider*>("Slider1");
        auto* label = w.findChild<QLabel*>("LabelPersen");
        auto* box = w.findChild<QLineEdit*>("textPersen");
        QHeaderView* rows = w.DataGrid1()->verticalHeader();
        QCOMPARE(w.zoom(), rows->defaultSectionSize() * 15);
        QCOMPARE(label->text(), QString("Zoom : %1 %").arg(w.zoom()));
        QCOMPARE(label->toolTip(), QString("Double-Click to changes value"));
        QCOMPARE(slider->toolTip(), QString("Scroll to changes value or click the navigation button"));

        slider->setValue(450);
        QCOMPARE(rows->defaultSectionSize(), 30);
        QCOMPARE(label->text(), QString("Zoom : 450 %"));
        QTest::mouseClick(button(w, "cmTambah"), Qt::LeftButton);
        QCOMPARE(label->text(), QString("Zoom : 451 %"));
        slider->setValue(700);
        button(w, "cmTambah")->click();
        QCOMPARE(w.zoom(), 700);
        slider->setValue(10);
        button(w, "cmKurang")->click();
        QCOMPARE(w.zoom(), 10);
        QCOMPARE(rows->defaultSectionSize(), 1);

        QTest::mouseDClick(label, Qt::LeftButton);
        QVERIFY(box->isVisible());
        QVERIFY(!label->isVisible());
        QCOMPARE(box->text(), QString("10"));
        QCOMPARE(box->toolTip(), QString("Press ENTER to apply the value"));
        box->clear();
        QTest::keyClicks(box, "5");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString("10")); // corrected, still open
        QVERIFY(box->isVisible());
        box->clear();
        QTest::keyClicks(box, "151.5");
        QTest::keyClick(box, Qt::Key_A); // any key that types something else ends the typing
        QVERIFY(!box->isVisible());
        QVERIFY(label->isVisible());
        QCOMPARE(w.zoom(), 152);
        QCOMPARE(label->text(), QString("Zoom : 152 %"));
        QCOMPARE(rows->defaultSectionSize(), 10);

        QTest::mouseDClick(label, Qt::LeftButton);
        box->clear();
        QTest::keyClicks(box, "250");
        QTest::keyClick(box, Qt::Key_Left); // types nothing: the typing goes on
        QVERIFY(box->isVisible());
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(!box->isVisible());
        QCOMPARE(w.zoom(), 250);
        w.hide();
    }

    // The right button on the grid or on the window opens the menu; the left one does not.
    // Refresh puts the default binding back and turns the four record commands on again.
    void theRightClickMenu()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        store("tbUlangTahun", {{"b", "", ""}, {"a", "", ""}});
        main->loadCategory(DataCategory::UlangTahun);
        FormManage w(main);
        w.show();
        auto* menu = w.findChild<QMenu*>("menuTersembunyi");
        QTest::mouseClick(w.DataGrid1()->viewport(), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        QTest::mousePress(w.DataGrid1()->viewport(), Qt::RightButton);
        QVERIFY(menu->isVisible());
        menu->hide();
        QTest::mousePress(&w, Qt::RightButton, {}, QPoint(w.width() - 5, 5));
        QVERIFY(menu->isVisible());
        menu->hide();

        w.gridModel()->sort(0, Qt::DescendingOrder);
        w.setRecordCommandsEnabled(false);
        QVERIFY(button(w, "cmFilter")->isEnabled());
        for (const char* item : {"menuRefresh", "menuBS"}) {
            w.setRecordCommandsEnabled(false);
            w.findChild<QAction*>(item)->trigger();
            for (const char* name : {"cmEdit", "cmHapus", "cmSorot", "cmCari"})
                QVERIFY2(button(w, name)->isEnabled(), name);
            QCOMPARE(cell(w, 0, 0), QString("a"));
        }
        w.hide();
    }

    // Captions in both languages, and the colours of theme 2 (this window's own) and theme 8;
    // each command shows its picture (the program's own: tests have no icon theme) above its
    // caption, both whole.
    void captionsAndColours_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QStringList>("captions"); // the seven commands, then the three menu items
        QTest::addColumn<int>("style");
        QTest::addColumn<quint32>("buttons");
        QTest::newRow("id, theme 2") << 0 << 2
                                     << QStringList{"&Edit",    "&Hapus", "&Sorot",   "&Filter",         "&Cari",
                                                    "&Bantuan", "&Tutup", "Segarkan", "Bersihkan Sorot", "Properties"}
                                     << 5 << 0xBA9EA0u;
        QTest::newRow("en, theme 8") << 1 << 8
                                     << QStringList{"&Edit", "&Delete", "&Sort",   "&Filter",         "&Search",
                                                    "&Help", "&Close",  "Refresh", "Clear Highlight", "Properties"}
                                     << 11 << 0x12BCFFu;
    }
    void captionsAndColours()
    {
        QFETCH(int, language);
        QFETCH(int, theme);
        QFETCH(QStringList, captions);
        QFETCH(int, style);
        QFETCH(quint32, buttons);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        core::MainSettings::instance().setValue(core::Setting::cmbWarnaTampilan, 3);
        core::MainSettings::instance().setValue(core::Setting::cmbTemaTampilan, theme);
        main->loadCategory(DataCategory::Agenda);
        FormManage w(main);
        const char* const commands[] = {"cmEdit", "cmSorot", "cmHapus", "cmFilter", "cmCari", "cmBantuan", "cmTutup"};
        const QStringList texts{button(w, "cmEdit")->text(),
                                button(w, "cmHapus")->text(),
                                button(w, "cmSorot")->text(),
                                button(w, "cmFilter")->text(),
                                button(w, "cmCari")->text(),
                                button(w, "cmBantuan")->text(),
                                button(w, "cmTutup")->text(),
                                w.findChild<QAction*>("menuRefresh")->text(),
                                w.findChild<QAction*>("menuBS")->text(),
                                w.findChild<QAction*>("Properties")->text()};
        QCOMPARE(texts, captions);
        for (const char* name : commands) {
            QCOMPARE(button(w, name)->buttonStyle(), style);
            QCOMPARE(ui::toBgr(button(w, name)->backColour()), buttons);
            QCOMPARE(button(w, name)->iconSize(), QSize(32, 32));
            QCOMPARE(button(w, name)->picturePlace(), ui::ThemedButton::PicturePlace::AboveCaption);
            QCOMPARE(testsupport::pictureFault(button(w, name)), QString());
        }
        for (const char* name : {"cmKurang", "cmTambah"}) {
            QCOMPARE(button(w, name)->buttonStyle(), style);
            QCOMPARE(ui::toBgr(button(w, name)->backColour()), buttons);
        }
        QCOMPARE(ui::toBgr(ui::backColour(&w)), 0xFF00u); // the scheme's colour
        QCOMPARE(ui::toBgr(ui::backColour(w.findChild<QWidget*>("AeroGroupBox1"))), 0xFF00u);
    }

    // Help opens the page of the interface language, or tells that it is missing.
    void helpOpensThePage()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 1);
        QVERIFY(main);
        main->loadCategory(DataCategory::Agenda);
        FormManage w(main);
        env->expectBox(Icon::Critical, "Error", platform::MessageBox::Ok,
                       QString("Sorry, the file to display the help manual can not be found!\n"
                               "Please reinstall this application."));
        w.cmBantuan_Click();
        QFile page(env->programFolder() + "/bantuan/html/Manage1.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        w.cmBantuan_Click();
        QCOMPARE(env->launches().size(), 1);
    }

    // Edit through the real editors: every field in its box (secrets in clear), the edit
    // caption, the update caption, modal over the manage window; the save replaces exactly the
    // row shown, among equal rows, and the grid is bound again in the default order.
    void editThroughTheEditor_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("update");
        QTest::newRow("social id") << DataCategory::JejaringSosial << 0 << "Form_JEJARING_SOSIAL"
                                   << "Edit Data - Jejaring Sosial [@budiman(#Jejaring Sosial)]"
                                   << "&Perbarui";
        QTest::newRow("mail en") << DataCategory::ElectronicMail << 1 << "Form_ELECTRONIC_MAIL"
                                 << "Edit Data - Electronic Mail [@budiman(#Electronic Mail)]"
                                 << "&Update";
        QTest::newRow("forum id") << DataCategory::ForumInternet << 0 << "Form_FORUM_INTERNET"
                                  << "Edit Data - Forum Internet [@budiman(#Forum Internet)]"
                                  << "&Perbarui";
        QTest::newRow("ftp en") << DataCategory::FTP << 1 << "Form_FTP"
                                << "Edit Data - FTP [@budiman(#FTP)]"
                                << "&Update";
        QTest::newRow("blog id") << DataCategory::Blogging << 0 << "Form_BLOGGING_WEBSITE"
                                 << "Edit Data - Blogging/Site [@budiman(#Blogging/Site)]"
                                 << "&Perbarui";
        QTest::newRow("address book en") << DataCategory::BukuAlamat << 1 << "Form_BUKU_ALAMAT"
                                         << "Edit Data - Address Book [@budiman(#Address Book)]"
                                         << "&Update";
        QTest::newRow("birthday id") << DataCategory::UlangTahun << 0 << "Form_ULANG_TAHUN"
                                     << "Edit Data - Ulang Tahun [@budiman(#Ulang Tahun)]"
                                     << "&Perbarui";
        QTest::newRow("software en") << DataCategory::RegistrasiSoftware << 1 << "Form_REGISTRASI_SOFTWARE"
                                     << "Edit Data - Software Serial [@budiman(#Software Serial)]"
                                     << "&Update";
    }
    void editThroughTheEditor()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, language);
        QFETCH(QString, editor);
        QFETCH(QString, title);
        QFETCH(QString, update);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, language);
        QVERIFY(main);
        core::MainSettings& settings = core::MainSettings::instance();
        settings.setValue(core::Setting::cekPesanKonfirmasi, 0);
        settings.setValue(core::Setting::cekTampilkanPesanSimpan, 0);
        settings.setValue(core::Setting::CekTutupForm, 1);
        const QString table = QString::fromUtf8(core::descriptor(category).table);
        const QStringList a = markedRow(table, "a");
        const QStringList b = markedRow(table, "b");
        store(table, {b, a, a});
        main->loadCategory(category);
        FormManage w(main);
        w.gridModel()->setCurrentRow(1); // one of the two equal rows
        QString seenName, seenTitle, seenUpdate;
        QStringList seenBoxes;
        QWidget* owner = nullptr;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* e = qobject_cast<editors::RecordEditor*>(modal);
            QVERIFY(e);
            seenName = e->objectName();
            seenTitle = e->windowTitle();
            seenUpdate = e->findChild<QPushButton*>("cmSimpan")->text();
            owner = e->parentWidget();
            seenBoxes = e->record();
            e->textBox(0)->setText("zz-edited");
            e->findChild<QPushButton*>("cmSimpan")->click();
        });
        w.cmEdit_Click();
        QCOMPARE(env->pendingModalSteps(), 0);
        QCOMPARE(seenName, editor);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenUpdate, update);
        QCOMPARE(owner, &w);
        QCOMPARE(seenBoxes, a);

        QStringList edited = a;
        edited[0] = "zz-edited";
        const QList<QStringList> rows = stored(table);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.count(a), 1);
        QCOMPARE(rows.count(b), 1);
        QCOMPARE(rows.count(edited), 1);
        QCOMPARE(cell(w, 0, 0), a[0]);
        QCOMPARE(cell(w, 2, 0), QString("zz-edited"));
    }
};

QTEST_MAIN(TestFormManage)
#include "tst_formmanage.moc"
