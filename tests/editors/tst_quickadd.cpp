// Quick Add: the small window that stores a web login from its name, user name and a generated
// password, every other row "-" as the editor's Verify fills it, an optional two-factor secret
// kept beside it; opened from the main window's menu, its key and Quick Find.
#include "common/SessionLock.h"
#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/MenuEntries.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "editors/accounts/AccountEditors.h"
#include "editors/accounts/FormTambahCepat.h"
#include "guard/LockWatch.h"
#include "guard/WindowRows.h"
#include "main/FORM_UTAMA.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/WindowRows.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using core::DataCategory;
using editors::FormTambahCepat;
using Icon = platform::MessageBox::Icon;

// QTest::addColumn and QFETCH carry the category through Qt's meta-type system, which needs the
// type declared.
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

// The callers use the result unchecked, so the name passed must be the object name of a line edit
// in the window.
QLineEdit* box(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(QLatin1String(name));
}

// Picks the entry by its data, the category as an int, so neither the order nor the language of
// the list matters. For a category the list does not offer, findData gives -1, which clears the
// choice.
void choose(FormTambahCepat& w, DataCategory category)
{
    auto* list = w.findChild<QComboBox*>(QStringLiteral("cmbKategori"));
    list->setCurrentIndex(list->findData(int(category)));
}

// Every stored row of the category, as the recordset reads it (secrets opened).
QList<QStringList> storedRows(DataCategory category)
{
    // A new recordset for each call, so the rows come from the database as it is now and not from
    // what a window holds.
    db::Recordset rs(core::UserConnection());
    rs.open(core::categoryQuery(category));
    QList<QStringList> rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows << rs.rowAt(i);
    return rows;
}

// Counts visible windows only: one that is hidden and still waiting to be deleted is left out. The
// pointers are good only until their window goes, so the tests ask again instead of keeping the
// list.
QList<FormTambahCepat*> openWindows()
{
    QList<FormTambahCepat*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FormTambahCepat*>(w); found && found->isVisible())
            open << found;
    return open;
}

// Algorithm, digits and period are spelled out, so the address can be expected back character for
// character; %3A is the colon inside its label.
const QString kUri = QStringLiteral(
    "otpauth://totp/Contoh%3Abudi?secret=JBFHX9CSUMMI2IFV&issuer=Contoh&algorithm=SHA1&digits=6&period=30");

} // namespace

// Drives the real window by its object names and then reads the database back, so a check never
// rests on what the window says of itself. The first test follows a save into the row, the
// two-factor secret and the record's editor, the second covers refusals, and the third goes
// through the main window and Quick Find by keyboard. Each test starts from a new account in a new
// environment, held in env, and any window still open afterwards is deleted before that
// environment goes.
class TestQuickAdd : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Qt Test runs this before every data row, not just once for each function. That is why the
    // tests can expect exactly one stored row after a save and none after a refusal.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        testsupport::quietSaves();
    }
    void cleanup()
    {
        // The windows have no parent, and a failed check returns from its test at once, so
        // whatever is still showing is deleted here. The loop runs over a list of its own, which
        // the deletions do not disturb.
        for (FormTambahCepat* w : openWindows())
            delete w;
        // Last, so that no window outlives the login and database it was opened on.
        env.reset();
    }

    // What the boxes hold becomes the row, every row the window does not show "-" (the
    // address too when left empty), and the 2FA secret the otpauth address the dialog keeps.
    void storesTheRow_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("uri");
        // In the social row the user name is at index 1, the password at 3 and the address at 4.
        QTest::newRow("social, no 2FA") << DataCategory::JejaringSosial << "https://sosial.example"
                                        << ""
                                        << QStringList{"Situs", "budi", "-", "Rahasia#9", "https://sosial.example",
                                                       "-",     "-",    "-"}
                                        << "";
        // The secret is typed in small letters with spaces; it is kept in capitals without them,
        // inside an address with an empty label, SHA1, 6 digits and 30 seconds.
        QTest::newRow("social, bare secret, no address")
            << DataCategory::JejaringSosial << ""
            << "jbsw y3dp ehpk 3pxp" << QStringList{"Situs", "budi", "-", "Rahasia#9", "-", "-", "-", "-"}
            << "otpauth://totp/?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&period=30";
        // A full otpauth address is kept as typed, label and issuer included. Mail has its web
        // address at index 6, not 4.
        QTest::newRow("mail, otpauth address")
            << DataCategory::ElectronicMail << "https://surat.example" << kUri
            << QStringList{"Situs", "budi", "-", "Rahasia#9", "-", "-", "https://surat.example", "-", "-", "-"} << kUri;
        QTest::newRow("forum") << DataCategory::ForumInternet << "https://forum.example"
                               << ""
                               << QStringList{"Situs", "budi", "-", "Rahasia#9", "-", "-", "https://forum.example",
                                              "-",     "-"}
                               << "";
        // FTP orders its columns differently: the user name is at index 3 and the password at 5,
        // where the other categories here have them at 1 and 3.
        QTest::newRow("ftp keeps no address")
            << DataCategory::FTP << ""
            << "" << QStringList{"Situs", "-", "-", "budi", "-", "Rahasia#9", "-", "-"} << "";
        QTest::newRow("blog") << DataCategory::Blogging << "https://blog.example"
                              << "" << QStringList{"Situs", "budi", "-", "Rahasia#9", "https://blog.example", "-", "-"}
                              << "";
    }
    void storesTheRow()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, address);
        QFETCH(QString, secret);
        QFETCH(QStringList, row);
        QFETCH(QString, uri);
        // The window deletes itself after a save. The QPointer then turns null, where a plain
        // pointer would dangle.
        QPointer<FormTambahCepat> w = new FormTambahCepat(nullptr);
        w->show();
        // The category comes first, because whether the address box can be typed in is asked only
        // after it is chosen.
        choose(*w, category);
        box(*w, "textNama")->setText("Situs");
        if (box(*w, "textAlamat")->isEnabled())
            box(*w, "textAlamat")->setText(address);
        box(*w, "textPengguna")->setText("budi");
        box(*w, "textPassword")->setText("Rahasia#9");
        box(*w, "textRahasia2FA")->setText(secret);
        w->findChild<QPushButton*>(QStringLiteral("cmSimpan"))->click();
        // The wait runs the event loop, which a deferred delete needs. A refused save would leave
        // the window alive and fail here by timeout.
        QTRY_VERIFY(!w);
        const QList<QStringList> rows = storedRows(category);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0), row);
        db::Recordset rs(core::UserConnection());
        rs.open(core::categoryQuery(category));
        // The recordset knows the row by its rowid, while the two-factor secret is filed under the
        // record's id; the facts lead from one to the other.
        const auto facts =
            db::recordFacts(core::UserConnection(), QLatin1String(core::descriptor(category).table), rs.rowidAt(0));
        QVERIFY(facts);
        // A record without a secret gives no value, read here as the empty string that the rows
        // without 2FA expect.
        QCOMPARE(db::twoFactorSecret(core::UserConnection(), facts->id).value_or(QString()), uri);

        // The record opens in its editor, with its fields and files within reach, and saves there
        // as it stands, without a question.
        const std::unique_ptr<editors::RecordEditor> editor = testsupport::editorOn(category, rs.rowidAt(0));
        QVERIFY(editor->moreButton()->isEnabled());
        // Saving an untouched record must change nothing: the "-" values have to pass the editor's
        // own required-field check and come back the same.
        editor->cmSimpan_Click();
        QCOMPARE(storedRows(category), rows);
        QCOMPARE(env->boxes().size(), 0);
    }

    // A required box left empty, or a 2FA secret that is none: the box says why, nothing is
    // written, and the window stays with what was typed.
    void refusesAndWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // An empty text column means that the wording is not compared. Here the message names the
        // social network, the category the window opens with, since this test never chooses one.
        QTest::newRow("no name") << ""
                                 << "budi"
                                 << ""
                                 << ""
                                 << "Mohon isi Nama Jejaring Sosial!";
        QTest::newRow("no user") << "Situs"
                                 << ""
                                 << ""
                                 << ""
                                 << "Mohon isi Nama Pengguna!";
        // The hyphen is harmless in a name but neither it nor "!" belongs to the Base32 alphabet.
        // Name and user are filled in, so that only the secret can be refused.
        QTest::newRow("bad 2FA secret") << "Situs"
                                        << "budi"
                                        << "bukan-rahasia!"
                                        << "Kode 2FA"
                                        << "";
    }
    void refusesAndWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, secret);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // A plain pointer will do, since a refused window stays open; cleanup deletes it. The
        // password box is left with what the window offers.
        auto* w = new FormTambahCepat(nullptr);
        w->show();
        box(*w, "textNama")->setText(name);
        box(*w, "textPengguna")->setText(user);
        box(*w, "textRahasia2FA")->setText(secret);
        // Queued before the click, because the box opens and must be answered while click() is
        // still running. No answer pending afterwards proves that it was shown.
        env->expectBox(Icon::Exclamation, title);
        w->findChild<QPushButton*>(QStringLiteral("cmSimpan"))->click();
        QCOMPARE(env->pendingAnswers(), 0);
        if (!text.isEmpty())
            QVERIFY2(env->boxes().last().text.startsWith(text), qPrintable(env->boxes().last().text));
        QVERIFY(w->isVisible());
        QCOMPARE(box(*w, "textNama")->text(), name);
        // Looks in the category the window would have saved to, so a row written in spite of the
        // message is found.
        QCOMPARE(storedRows(DataCategory::JejaringSosial).size(), 0);
    }

    // The main window's menu entry and key, and the key in Quick Find, open the window; Enter
    // from the password box saves what the window offered, and the main window, listing the
    // category, shows the new record.
    void opensFromTheMainWindowAndQuickFind()
    {
        editors::installWindowRows();
        guard::installWindowRows();
        quickfind::installWindowRows();
        guard::LockWatch::instance().start();
        testsupport::LoggedInMainWindow loggedIn(*env);
        QVERIFY(loggedIn.enter(0, "budiman", "rahasia-1"));
        main_window::FORM_UTAMA* main = loggedIn.show("budiman");
        QVERIFY(main);
        // The list is loaded before anything is saved, so the new record can show in it at the end
        // only if the save brings it up to date.
        main->loadCategory(DataCategory::JejaringSosial);

        main->findChild<QAction*>(QStringLiteral("menuTambahCepat"))->trigger();
        QCOMPARE(openWindows().size(), 1);
        // Deleted after each way of opening, so that the next count of one proves that a new
        // window came.
        delete openWindows().at(0);

        // A shortcut fires only in the active window, so each window is made active before its
        // keys are sent.
        QApplication::setActiveWindow(main);
        QTest::keySequence(main, QKeySequence("Ctrl+Shift+N"));
        QCOMPARE(openWindows().size(), 1);
        delete openWindows().at(0);

        quickfind::FormCariCepat::openOver(main);
        // The Quick Find window is looked up among the visible top-level windows, as the call that
        // opens it is not asked for one.
        QWidget* find = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<quickfind::FormCariCepat*>(t) && t->isVisible())
                find = t;
        QVERIFY(find);
        QApplication::setActiveWindow(find);
        // The keys go to the widget with the focus, as from a keyboard, so this also shows that
        // the search box does not swallow them.
        QTest::keySequence(find->focusWidget() ? find->focusWidget() : find, QKeySequence("Ctrl+Shift+N"));
        QCOMPARE(openWindows().size(), 1);
        // Only Quick Find is closed. The Quick Add window it opened must survive that, and the
        // rest of the test types into it.
        find->close();

        // The keys a person presses: the name, Tab, the user name, Tab, and Enter on the password
        // offered.
        FormTambahCepat* w = openWindows().at(0);
        QApplication::setActiveWindow(w);
        QCOMPARE(w->focusWidget(), box(*w, "textNama"));
        // The password offered on opening does not count as typed work; only what a person enters
        // does.
        QVERIFY(!common::SessionLock::anyTypedWork());
        QTest::keyClicks(w->focusWidget(), "Situs");
        QVERIFY(common::SessionLock::anyTypedWork()); // a lock waits for what is typed
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(w->focusWidget(), "budi");
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->focusWidget(), box(*w, "textPassword"));
        // Read before Enter, because the window is gone afterwards and the generated password
        // cannot be known in advance; the expected row is built from it.
        const QString offered = box(*w, "textPassword")->text();
        QVERIFY(!offered.isEmpty());
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(openWindows().size(), 0);
        // A wait of its own, because openWindows() already drops a window that is merely hidden.
        QTRY_VERIFY(!common::SessionLock::anyTypedWork());
        QCOMPARE(storedRows(DataCategory::JejaringSosial),
                 (QList<QStringList>{{"Situs", "budi", "-", offered, "-", "-", "-", "-"}}));
        auto* list = main->findChild<QTableView*>();
        QVERIFY(list);
        // No reload is asked for in between: the one row got here through the save itself.
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Situs"));
    }
};

QTEST_MAIN(TestQuickAdd)
#include "tst_quickadd.moc"
