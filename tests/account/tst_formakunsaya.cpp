// The account's own window: a table of changes saved and refused, read back from the login
// database (the sealed columns opening under the session's key, the answer's hash), the main
// window's caption following the real name, an entry that does not open kept as stored, a write
// that fails half-way leaving both databases as they were, typed work holding off a lock, and the
// window in both languages, whole.
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include "account/FormAkunSaya.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using Icon = testsupport::TestEnvironment::Icon;

namespace {

// One message box a save must show. The click's caller hands these to the environment before
// clicking.
struct ExpectedBox {
    Icon icon;
    QString title;
    QString text;
};
using Boxes = QList<ExpectedBox>;
using Typed = QList<QPair<QString, QString>>;

const QString kSaved = "Data akun Anda berhasil disimpan!";
// The second box in the rows where a field fails its check; it follows the box that names the
// field.
const QString kAdvice = "Jika memang ingin dikosongkan, silahkan klik Verifikasi";

// The account's tbLogin row as stored, column by column.
QMap<QString, QString> storedRow(const QString& userName)
{
    // A connection of its own, so the row is read as committed and not as the session's connection
    // may hold it in an open transaction. A name without a row gives an empty map.
    db::Database login;
    login.open(db::loginDatabasePath());
    db::Statement row = login.prepare("SELECT * FROM tbLogin WHERE Nama_Pengguna = ?1");
    row.bind(1, userName);
    QMap<QString, QString> values;
    if (row.step())
        for (int c = 0; c < row.columnCount(); ++c)
            values.insert(row.columnName(c), row.text(c));
    return values;
}

// A sealed column of the account's row in clear, opened under the session's key.
QString opened(const QMap<QString, QString>& row, const QString& column)
{
    // The table and column go in beside the value, the same pair that is given to encryptField()
    // when a test seals a value itself.
    return crypto::decryptField(core::Session::instance().recordKey(), "tbLogin", column, row.value(column));
}

QString storedRealName(testsupport::TestEnvironment& env, const QString& databasePath)
{
    // The third column of the first row, the user database's own copy of the real name. value()
    // gives an empty string when there is no such row, so a comparison fails instead of crashing.
    return env.rows(databasePath, "tbDataLogin").value(0).value(2);
}

void click(QWidget& window, const char* button)
{
    QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
}

void type(QWidget& window, const Typed& typed)
{
    // Goes through key presses and not setText(), so the window sees the edits as a person's
    // typing.
    for (const auto& [box, text] : typed) {
        auto* edit = window.findChild<QLineEdit*>(box);
        QVERIFY2(edit, qPrintable(box));
        // Selecting first makes the typed text replace what the load put there instead of adding
        // to it.
        edit->selectAll();
        // keyClicks() with an empty text would press nothing and leave the old content, so
        // emptying a box needs a Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
}

} // namespace

// Lets the list of boxes travel through a QVariant, as a column of the test table must.
Q_DECLARE_METATYPE(Boxes)

class TestFormAkunSaya : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Built on *env, so it is declared after it and has to go first, both here and in cleanup().
    std::unique_ptr<testsupport::LoggedInMainWindow> held;
    // Not owned: it comes from held->open() and must not be used once held is reset.
    main_window::FORM_UTAMA* main = nullptr;

private slots:
    // Qt Test calls this before each test function and each row of its table, so a row starts from
    // a new environment and login and cannot see what an earlier row saved.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        held = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        main = held->open(0);
        QVERIFY(main);
    }
    void cleanup()
    {
        // The login window goes while the environment it was given still exists; the other order
        // would leave it with a dangling reference.
        held.reset();
        env.reset();
    }

    // What Save writes, or refuses with its boxes and writes nothing at all.
    void saveWritesWhatChanged_data()
    {
        // The columns fall into three groups: what is done to the window (typed, question), how
        // the window responds (boxes, written, closes), and what must be found afterwards in both
        // databases and the caption.
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("question"); // empty: the one shown
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("realName");
        QTest::addColumn<QString>("hobby");
        QTest::addColumn<QString>("storedQuestion");
        QTest::addColumn<QString>("answerTaken"); // what the stored answer's hash takes
        QTest::addColumn<QString>("caption");

        // The account starts as "Pengguna budiman" with the hobby "Membaca", this question and the
        // answer "Kucing". Rows that are refused expect just these values again.
        const QString oldQuestion = "Apa nama hewan peliharaan pertama Anda?";
        const QString oldCaption = "Kestrana - Pengguna budiman (Identitas Pribadi)";
        const Boxes saved{{Icon::Information, "Sukses!", kSaved}};
        QTest::newRow("full name") << Typed{{"textNamaAsli", "Budiman Wirawan"}} << QString() << saved << true << true
                                   << "Budiman Wirawan"
                                   << "Membaca" << oldQuestion << "Kucing"
                                   << "Kestrana - Budiman Wirawan (Identitas Pribadi)";
        QTest::newRow("answer boxes empty keep question and answer")
            << Typed{{"textHobby", "Berenang"}} << QString() << saved << true << true << "Pengguna budiman"
            << "Berenang" << oldQuestion << "Kucing" << oldCaption;
        QTest::newRow("question changed with its answer twice")
            << Typed{{"textJawaban", "Sari Dewi"}, {"textKonfirmasiJawaban", "Sari Dewi"}} << "Siapa nama ibu Anda?"
            << saved << true << true << "Pengguna budiman"
            << "Membaca"
            << "Siapa nama ibu Anda?"
            << "Sari Dewi" << oldCaption;
        QTest::newRow("new answer to the same question")
            << Typed{{"textJawaban", "Harimau"}, {"textKonfirmasiJawaban", "Harimau"}} << QString() << saved << true
            << true << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Harimau" << oldCaption;
        // The one row that closes the window without writing: having nothing to save is no error,
        // and the stored row must still be the same in all its columns.
        QTest::newRow("nothing changed writes nothing")
            << Typed{} << QString() << Boxes{{Icon::Information, "Sukses!", "Tidak ada yang diubah."}} << false << true
            << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
        QTest::newRow("an empty field fails its check")
            << Typed{{"textHobby", ""}} << QString()
            << Boxes{{Icon::Exclamation, "", "Silahkan isi hobby Anda!"}, {Icon::Information, "", kAdvice}} << false
            << false << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
        // "Budi" has 4 characters where the box asks for at least 6.
        QTest::newRow("a short real name fails its check")
            << Typed{{"textNamaAsli", "Budi"}} << QString()
            << Boxes{{Icon::Exclamation, "", "Nama Asli setidaknya minimal 6 karakter!"},
                     {Icon::Information, "", kAdvice}}
            << false << false << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
        // The valid new name is there on purpose: a refusal over the answers must keep it from
        // being written too, in either database.
        QTest::newRow("answers differ")
            << Typed{{"textNamaAsli", "Budiman Wirawan"}, {"textJawaban", "Sari"}, {"textKonfirmasiJawaban", "Sara"}}
            << "Siapa nama ibu Anda?"
            << Boxes{{Icon::Critical, "", "Maaf, Konfirmasi jawaban tidak sesuai dengan jawaban baru yang diinputkan!"}}
            << false << false << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
        // The empty answer box is compared with "Sari" and differs, so this gets the same box as
        // two answers that do not match. An empty answer alone does not mean "keep the old one".
        QTest::newRow("only the confirmation typed")
            << Typed{{"textKonfirmasiJawaban", "Sari"}} << QString()
            << Boxes{{Icon::Critical, "", "Maaf, Konfirmasi jawaban tidak sesuai dengan jawaban baru yang diinputkan!"}}
            << false << false << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
        // Only the list is changed. Accepting this would pair the new question with the hash of
        // the old question's answer.
        QTest::newRow("a new question without its answer")
            << Typed{} << "Siapa nama ibu Anda?"
            << Boxes{{Icon::Exclamation, "",
                      "Pertanyaan rahasia yang baru memerlukan jawabannya: silahkan isi Jawaban Baru dan "
                      "konfirmasinya!"}}
            << false << false << "Pengguna budiman"
            << "Membaca" << oldQuestion << "Kucing" << oldCaption;
    }
    void saveWritesWhatChanged()
    {
        QFETCH(Typed, typed);
        QFETCH(QString, question);
        QFETCH(Boxes, boxes);
        QFETCH(bool, written);
        QFETCH(bool, closes);
        QFETCH(QString, realName);
        QFETCH(QString, hobby);
        QFETCH(QString, storedQuestion);
        QFETCH(QString, answerTaken);
        QFETCH(QString, caption);
        const testsupport::Account& account = held->account();
        // Taken before the window exists, as the baseline for the comparisons of stored text
        // below.
        const QMap<QString, QString> before = storedRow(account.userName);

        account::FormAkunSaya w(main);
        w.show();
        type(w, typed);
        if (!question.isEmpty()) {
            auto* list = w.findChild<QComboBox*>("cmbPertanyaanRahasia");
            // findText() gives -1 for a question that is not in the list; the comparison after it
            // then ends the row instead of letting it run on with no question chosen.
            list->setCurrentIndex(list->findText(question));
            QCOMPARE(list->currentText(), question);
        }
        // Queued before the click, because the boxes come up while the save runs.
        for (const ExpectedBox& box : boxes)
            env->expectBox(box.icon, box.title, platform::MessageBox::Ok, box.text);
        click(w, "cmSimpan");
        // The save may still be going on when the click returns, so the stored row is read only
        // once it has ended.
        QTRY_VERIFY(!w.isSaving());
        // Nothing left over means that the boxes expected above were in fact shown.
        QCOMPARE(env->pendingAnswers(), 0);
        QCOMPARE(w.isVisible(), !closes);

        const QMap<QString, QString> after = storedRow(account.userName);
        if (!written)
            QCOMPARE(after, before);
        // Sealed under the session's key, padded, and opening there.
        for (const char* column : {"Real_Name", "Hobby", "Secret_Question"})
            QVERIFY2(after.value(column).startsWith("enc2:"), column);
        QCOMPARE(opened(after, "Real_Name"), realName);
        QCOMPARE(opened(after, "Hobby"), hobby);
        QCOMPARE(opened(after, "Secret_Question"), storedQuestion);
        // The answer is kept as a hash and cannot be opened, so it is tested by what it accepts.
        QVERIFY(crypto::verifyPassword(after.value("Secret_Answer"), answerTaken));
        // "Kucing" marks the rows that leave question and answer alone. For those the stored text
        // itself must be unchanged, not merely mean the same; for the others the old answer must
        // no longer be accepted.
        if (answerTaken == "Kucing") {
            QCOMPARE(after.value("Secret_Answer"), before.value("Secret_Answer"));
            QCOMPARE(after.value("Secret_Question"), before.value("Secret_Question"));
        } else
            QVERIFY(!crypto::verifyPassword(after.value("Secret_Answer"), "Kucing"));
        // Nothing else of the row changed: the name, the verifier, the other columns' stored bytes.
        for (const char* kept : {"Nama_Pengguna", "Password", "Birth_Place", "Address", "Gender"})
            QCOMPARE(after.value(kept), before.value(kept));
        // The name lives in two databases and in the caption. In the "full name" row all three
        // turn to "Budiman Wirawan"; in a refused row all three keep the old name.
        QCOMPARE(storedRealName(*env, account.databasePath), realName);
        QCOMPARE(main->windowTitle(), caption);
    }

    // A stored entry that does not open under the key shows empty and, left as shown, stays as it
    // is stored while the rest of the change is written.
    void anEntryThatDoesNotOpenStaysAsStored()
    {
        const testsupport::Account& account = held->account();
        // Sealed for the right table and column but under another key, so the key is the only
        // reason it does not open.
        const QString foreign = crypto::encryptField(crypto::RecordKey::fromBytes(QByteArray(32, 'x')), "tbLogin",
                                                     "Gender", "Perempuan", crypto::FieldPadding::Bucket);
        {
            // Stored before the window is built, so its load meets the foreign value. The inner
            // block ends the statement before the window starts working with the login database.
            db::Statement seal =
                core::LoginConnection().prepare("UPDATE tbLogin SET Gender = ?1 WHERE Nama_Pengguna = ?2");
            seal.bind(1, foreign);
            seal.bind(2, account.userName);
            seal.step();
        }
        account::FormAkunSaya w(main);
        w.show();
        // The person is told that an entry could not be read; an empty box alone would look like
        // an entry never filled in.
        QVERIFY(w.findChild<QLabel*>("LabelTakTerbaca")->isVisible());
        type(w, {{"textNamaAsli", "Budiman Wirawan"}});
        env->expectBox(Icon::Information, "Sukses!", platform::MessageBox::Ok, kSaved);
        click(w, "cmSimpan");
        const QMap<QString, QString> after = storedRow(account.userName);
        // Compared as stored text. Had the empty box been saved in its place, the sealed value
        // would be lost for good, even to someone who holds its key.
        QCOMPARE(after.value("Gender"), foreign);
        QCOMPARE(opened(after, "Real_Name"), QString("Budiman Wirawan"));
    }

    // The login database refuses the write after the user database's login record took the new
    // name: neither keeps anything of the change.
    void aWriteFailingHalfWayWritesNothing()
    {
        const testsupport::Account& account = held->account();
        const QMap<QString, QString> before = storedRow(account.userName);
        // Aborts an update of tbLogin on the session's login connection. Reading is not touched,
        // so storedRow() still works while the trigger stands.
        testsupport::TemporaryTrigger refuse("BEFORE UPDATE ON tbLogin BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        refuse.on(core::LoginConnection());
        account::FormAkunSaya w(main);
        w.show();
        // Name and answer are both changed, so the comparison of the whole row below covers a
        // sealed column and the hash as well as the name's copy in the other database.
        type(w,
             {{"textNamaAsli", "Budiman Wirawan"}, {"textJawaban", "Harimau"}, {"textKonfirmasiJawaban", "Harimau"}});
        env->expectBox(Icon::Critical, "Error");
        click(w, "cmSimpan");
        QTRY_VERIFY(!w.isSaving());
        QCOMPARE(env->pendingAnswers(), 0);
        // The window stays open and, as the last check shows, keeps the typed name, so that the
        // person can try again without typing it anew.
        QVERIFY(w.isVisible());
        QCOMPARE(storedRow(account.userName), before);
        QCOMPARE(storedRealName(*env, account.databasePath), QString("Pengguna budiman"));
        // The caption may follow the name only after a save that succeeded.
        QCOMPARE(main->windowTitle(), QString("Kestrana - Pengguna budiman (Identitas Pribadi)"));
        QCOMPARE(w.findChild<QLineEdit*>("textNamaAsli")->text(), QString("Budiman Wirawan"));
    }

    // The login database has committed when the user database cannot take the new name (another
    // connection reads it): the change stands and is told saved, with the name's copy said to wait.
    void aNameTheDataFileCannotTakeIsNoFailedSave()
    {
        const testsupport::Account& account = held->account();
        db::Database reader;
        testsupport::openSealed(reader, account.databasePath);
        db::Statement reading = reader.prepare("SELECT Nama_Asli FROM tbDataLogin");
        // One step without a reset leaves the statement in the middle of its read. It has to stay
        // so until the save is over, or the user database would take the name after all.
        QVERIFY(reading.step());
        account::FormAkunSaya w(main);
        w.show();
        type(w, {{"textNamaAsli", "Budiman Wirawan"}});
        // The warning about the name's copy comes in addition to the usual box of a save, not in
        // its place.
        env->expectBox(Icon::Exclamation, "Sukses!");
        env->expectBox(Icon::Information, "Sukses!", platform::MessageBox::Ok, "Data akun Anda berhasil disimpan!");
        click(w, "cmSimpan");
        QTRY_VERIFY(!w.isSaving());
        QCOMPARE(env->pendingAnswers(), 0);
        // Closed, unlike after a failed save: what the login database holds is what decides
        // whether the save counts.
        QVERIFY(!w.isVisible());
        QCOMPARE(opened(storedRow(account.userName), "Real_Name"), QString("Budiman Wirawan"));
        // Ends the read that held the user database, before its content is looked up. The copy
        // there is still the old name, while the login database already has the new one.
        reading.reset();
        QCOMPARE(storedRealName(*env, account.databasePath), QString("Pengguna budiman"));
    }

    // What the load shows holds nothing; what the person types holds off a lock until the window
    // is left.
    void typedChangesHoldOffALock()
    {
        account::FormAkunSaya w(main);
        w.show();
        // Filling the boxes from the database must not count as typing, or merely opening the
        // window would keep the session from locking.
        QVERIFY(!common::SessionLock::anyTypedWork());
        QTest::keyClicks(w.findChild<QLineEdit*>("textHobby"), " dan menulis");
        QVERIFY(common::SessionLock::anyTypedWork());
        // Leaving by Cancel has to take the hold away as well, otherwise the session could no
        // longer lock after the window is gone.
        click(w, "cmBatal");
        QVERIFY(!w.isVisible());
        QVERIFY(!common::SessionLock::anyTypedWork());
    }

    // Verify puts "-" into the empty biography boxes once the real name is there.
    void verifyFillsTheEmptyBoxes()
    {
        account::FormAkunSaya w(main);
        w.show();
        // Both boxes are emptied so that the first Verify is refused for want of a name. The hobby
        // must then still be empty, which shows that the refusal comes before any filling.
        type(w, {{"textNamaAsli", ""}, {"textHobby", ""}});
        env->expectBox(Icon::Exclamation, "Stop!", platform::MessageBox::Ok,
                       "Tidak dapat mem-verifikasi input. \nSilahkan isi Nama Asli Anda!");
        click(w, "cmVerifikasi");
        QCOMPARE(w.findChild<QLineEdit*>("textHobby")->text(), QString());
        type(w, {{"textNamaAsli", "Budiman Wirawan"}});
        click(w, "cmVerifikasi");
        QCOMPARE(w.findChild<QLineEdit*>("textHobby")->text(), QString("-"));
        // A box that already has content keeps it: only the hobby, emptied above, turns to "-".
        QCOMPARE(w.findChild<QLineEdit*>("textTempat")->text(), QString("Jakarta"));
    }

    // The window in both languages: its title, the removal's button, nothing cut off; a picture of
    // each for a person to look at.
    void looksWholeInBothLanguages_data()
    {
        // 0 is Indonesian and 1 is English, as the setting cmbBahasa takes them.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("removal");
        QTest::newRow("id") << 0 << "Akun Saya"
                            << "&Hapus Akun...";
        QTest::newRow("en") << 1 << "My Account"
                            << "&Remove Account...";
    }
    void looksWholeInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, removal);
        // Set before the window is built, so that the window comes up in the row's language.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        account::FormAkunSaya w(main);
        w.show();
        // Sizes are settled only once the window is on the screen; the picture and the search for
        // cut-off texts both depend on them.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.findChild<QAbstractButton*>("cmHapusAkun")->text(), removal);
        QCOMPARE(w.findChild<QLineEdit*>("textNamaPengguna")->text(), QString("budiman"));
        // The user name is shown but cannot be edited here; storedRow() finds the account by it.
        QVERIFY(w.findChild<QLineEdit*>("textNamaPengguna")->isReadOnly());
        // Saved before the check for cut-off texts, so a row that fails there still leaves its
        // picture to look at.
        QVERIFY(testsupport::saveShot(&w, language == 0 ? "myaccount-id" : "myaccount-en"));
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the code moc makes for
// it has to be included at the end.
QTEST_MAIN(TestFormAkunSaya)
#include "tst_formakunsaya.moc"
