// The window kit of the core layer: dressing a window by its id, guarded handlers, the
// message boxes' default parent, the save dialog, text files, the category table.

#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/DataCategory.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/TextFile.h"
#include "db/Error.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "platform/SafeFiles.h"
#include "support/OutOfRoom.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

// Exercises the window kit against a TestEnvironment that is built before a test row and destroyed
// after it. Tests with many cases come in pairs: a _data function fills a table, and the function
// of the same name runs once per row and reads the columns with QFETCH. Settings go in through the
// MainSettings singleton, and expected message boxes and save-dialog answers are queued in the
// environment before the call under test. What was shown or asked is then read back from the
// environment, and files are checked by their bytes on disk. The declaration here lets CommitStep
// be a column type in such a table.
Q_DECLARE_METATYPE(platform::safefiles::CommitStep)

using core::Setting;

namespace {

// The three bytes differ, so swapping red and blue would show, and the value equals neither
// painted colour expected below (0xFF and 0xC0C0C0). A widget still showing it was therefore not
// painted.
constexpr quint32 kDesign = 0x102030;

// Looks of the kinds the windows have.
constexpr ui::WindowAppearance kLooks[] = {
    {},
    {.kind = ui::WindowKind::SettingsWindow,
     .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes | ui::ColourActiveTab},
    {.fonts = ui::FontKinds::ButtonsAndLabels, .removeClose = false},
    {.colouredKinds = 0, .hasColourPass = false},
    {.kind = ui::WindowKind::MainWindow,
     .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourXPFrames,
     .fonts = ui::FontKinds::ButtonsAndLabels},
};

// A window with a themed button, a label and a list, each in a design look of its own.
struct Window {
    // Must stay the first member: the initialisers below pass its address as parent, and members
    // are built in the order they are declared. As the parent it also deletes the three children,
    // which is why they are plain pointers.
    QWidget widget;
    ui::ThemedButton* button = new ui::ThemedButton("cmOK", &widget);
    QLabel* label = new QLabel("Label1", &widget);
    QComboBox* list = new QComboBox(&widget);

    // Gives colours and fonts that dressing has to replace, so that a test can tell a widget that
    // was dressed from one left alone.
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(button);
        layout->addWidget(label);
        layout->addWidget(list);
        // Works on a copy of the palette and changes the window role alone; the other roles keep
        // their values when the copy is set again.
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, ui::fromBgr(kDesign));
        widget.setPalette(palette);
        button->setBackColour(ui::fromBgr(kDesign));
        // Sets the font on the children themselves, because Qt lets a parent's font fill only what
        // a child has not set. A new font on the window would not reach them, so a changed child
        // font means the dressing went to that child.
        for (QWidget* w : widget.findChildren<QWidget*>())
            w->setFont(QFont("DejaVu Serif", 8));
    }
};

// Gives a marker text when the file cannot be opened, so that a missing file is not mistaken for
// an empty one in a comparison.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
// 0100600 & 07777 gives 0600. A failed stat gives -1, which no real mode equals. stat follows a
// symbolic link, so the mode is that of the target.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, except init,
// cleanup and the _data functions, which it calls around them. The tests share nothing of this
// object but env.
class TestWindowKit : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    // Runs before each row, not just once per function, so settings, queues and files set up
    // through the environment start anew for a row.
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Runs after a failed or skipped row too. Destroying the environment here means the old one is
    // gone before init builds the next; assigning over it in init would build the new one first
    // and let the two overlap.
    void cleanup() { env.reset(); }

    // The look column is an index into kLooks, so a change in the order of that array must be
    // followed here. The colours are numbers in blue-green-red order, with red in the lowest byte.
    void dressInALook_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("coloursOnly");
        QTest::addColumn<quint32>("back");
        QTest::addColumn<quint32>("buttons");
        QTest::addColumn<bool>("closeCommand");
        QTest::addColumn<bool>("listTakesFont");
        QTest::addColumn<bool>("labelTakesFont");
        // The settings below: scheme "Merah" (&HFF), theme 0, always on top.
        QTest::newRow("ordinary window") << 0 << false << 0xFFu << 0xC0C0C0u << false << true << true;
        // This look lists no ColourWindow, so the window keeps kDesign while the button takes the
        // scheme's 0xFF instead of the grey of an ordinary window.
        QTest::newRow("settings-window kind keeps its back colour and the scheme on its buttons")
            << 1 << false << kDesign << 0xFFu << false << true << true;
        // Two fields of the look show here: removeClose = false leaves the Close command, and
        // ButtonsAndLabels gives the label the program font but leaves the list with its 8-point
        // serif.
        QTest::newRow("a dialog that keeps Close, fonts on buttons and labels")
            << 2 << false << 0xFFu << 0xC0C0C0u << true << false << true;
        // Without a colour pass both colours stay kDesign, yet Close is still removed and the
        // fonts are still set: those steps do not depend on the colours.
        QTest::newRow("no colour procedure") << 3 << false << kDesign << kDesign << false << true << true;
        // The look itself asks for fonts on buttons and labels, but the shorter dressing skips
        // them, so the label keeps its own font, and Close stays as well. Colours are applied:
        // with ColourWindow listed, the window turns 0xFF.
        QTest::newRow("main-window kind again at the settings OK: colours and placement only")
            << 4 << true << 0xFFu << 0xFFu << true << false << false;
    }
    void dressInALook()
    {
        QFETCH(int, look);
        QFETCH(bool, coloursOnly);
        QFETCH(quint32, back);
        QFETCH(quint32, buttons);
        QFETCH(bool, closeCommand);
        QFETCH(bool, listTakesFont);
        QFETCH(bool, labelTakesFont);
        // The three settings have to be stored before Dress is called, since the expected colours
        // and the stay-on-top flag follow from them.
        core::MainSettings& s = core::MainSettings::instance();
        QVERIFY(s.setValue(Setting::cmbWarnaTampilan, 1));
        QVERIFY(s.setValue(Setting::cmbTemaTampilan, 0));
        QVERIFY(s.setValue(Setting::cekAlwaysOnTop, 1));
        Window w;

        common::Dress(&w.widget, kLooks[look], coloursOnly ? common::Dressing::ColoursAndPlacement : common::Dressing::Full);

        QCOMPARE(ui::toBgr(ui::backColour(&w.widget)), back);
        QCOMPARE(ui::toBgr(w.button->backColour()), buttons);
        QCOMPARE(ui::hasCloseCommand(&w.widget), closeCommand);
        // Expected in all rows, the colours-and-placement one included: staying on top belongs to
        // the placement, not to the full dressing alone.
        QVERIFY(w.widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Compares two truth values, so a row with false also fails if the list did take the
        // program font.
        QCOMPARE(w.list->font() == ui::programFont(11), listTakesFont);
        QCOMPARE(w.label->font() == ui::programFont(11), labelTakesFont);
    }

    void dressFollowsAlwaysOnTopOff()
    {
        QVERIFY(core::MainSettings::instance().setValue(Setting::cekAlwaysOnTop, 0));
        Window w;
        // The flag is set by hand first, so the test shows that Dress takes it away and not merely
        // that it fails to add it.
        ui::setStaysOnTop(&w.widget, true);
        common::Dress(&w.widget, kLooks[0]);
        QVERIFY(!w.widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // The expected text is the message, a line break and a number. A db::Error brings its own
    // number; the other two kinds get kGenericFailure.
    void guardedShowsTheErrorOverTheWindowAndGoesOn_data()
    {
        QTest::addColumn<int>("failure"); // 0 none, 1 db::Error, 2 std::exception, 3 anything else
        QTest::addColumn<QString>("text");
        QTest::newRow("no failure") << 0 << "";
        QTest::newRow("database error with its number") << 1 << "The database file is damaged.\n-2147217887";
        QTest::newRow("other error with the generic number")
            << 2 << "bad allocation somewhere\n" + QString::number(db::Error::kGenericFailure);
        // A thrown int has no what() to quote, so the box shows a fixed sentence in its place.
        QTest::newRow("not even an exception class")
            << 3 << "An unexpected error occurred.\n" + QString::number(db::Error::kGenericFailure);
    }
    void guardedShowsTheErrorOverTheWindowAndGoesOn()
    {
        QFETCH(int, failure);
        QFETCH(QString, text);
        QWidget window;
        bool reachedTheEnd = false;
        if (failure != 0)
            env->expectBox();

        // The result tells whether the handler ran to its end. An exception must stop inside
        // guarded: if it came through, the checks below would not be reached.
        const bool ran = common::guarded(&window, [&] {
            if (failure == 1)
                throw db::Error("The database file is damaged.", -2147217887);
            if (failure == 2)
                throw std::runtime_error("bad allocation somewhere");
            if (failure == 3)
                throw 42;
            // Passed only when nothing was thrown, so the flag shows that a failure really cut the
            // handler short and that a run without one was complete.
            reachedTheEnd = true;
        });

        QCOMPARE(ran, failure == 0);
        QCOMPARE(reachedTheEnd, failure == 0);
        if (failure == 0) {
            QVERIFY(env->boxes().isEmpty());
            return;
        }
        // Exactly one box: a failure must not be announced twice, for instance once by an inner
        // and once by an outer handler.
        QCOMPARE(env->boxes().size(), 1);
        QCOMPARE(env->boxes()[0].icon, platform::MessageBox::Icon::Critical);
        QCOMPARE(env->boxes()[0].title, QString("Error"));
        QCOMPARE(env->boxes()[0].text, text);
        QCOMPARE(platform::MessageBox::lastParent(), &window);
    }

    void duplicateBoxStandsOverItsParent()
    {
        QWidget window;
        env->expectBox();
        common::ShowDuplicateErrorBox(db::Error::kGenericFailure, &window);
        // value(0) gives a default entry when the list is empty, so a box that was not shown fails
        // this comparison instead of reading past the end.
        QCOMPARE(env->boxes().value(0).title, QString("Data Sudah Ada!"));
        QCOMPARE(platform::MessageBox::lastParent(), &window);
    }

    // The rows add one candidate at a time and so fix the precedence: a given parent, then the
    // modal dialog, then the active window, then none.
    void boxWithoutParentStandsOverTheActiveWindow_data()
    {
        QTest::addColumn<bool>("activeWindow");
        QTest::addColumn<bool>("modalDialog");
        QTest::addColumn<bool>("givenParent");
        QTest::addColumn<QString>("owner");
        QTest::newRow("nothing active: none") << false << false << false << "";
        QTest::newRow("the active window") << true << false << false << "main";
        QTest::newRow("a modal dialog before the active window") << true << true << false << "modal";
        QTest::newRow("a given parent before both") << true << true << true << "given";
    }
    void boxWithoutParentStandsOverTheActiveWindow()
    {
        QFETCH(bool, activeWindow);
        QFETCH(bool, modalDialog);
        QFETCH(bool, givenParent);
        QFETCH(QString, owner);
        QWidget main;
        main.setObjectName("main");
        QWidget given;
        given.setObjectName("given");
        // Declared after main on purpose. Locals are destroyed in reverse order, so modal leaves
        // its parent before main is destroyed; the other way round, main would delete an object
        // that lives on the stack.
        QDialog modal(&main);
        modal.setObjectName("modal");
        if (activeWindow) {
            main.show();
            // Showing and activating a window goes through the event loop and the window system,
            // so the test waits for exposure and then polls until the window counts as active.
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            QApplication::setActiveWindow(&main);
            QTRY_COMPARE(QApplication::activeWindow(), &main);
        }
        if (modalDialog) {
            // Has to come before show(): Qt does not apply a change of modality to a window that
            // is already visible.
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
            QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        }
        env->expectBox();

        platform::MessageBox::critical(givenParent ? &given : nullptr, "Error", "text");

        QWidget* parent = platform::MessageBox::lastParent();
        // No parent becomes an empty string, which equals the empty owner of the first row and
        // spares a null dereference.
        QCOMPARE(parent ? parent->objectName() : QString(), owner);
    }

    // The setting counts formats from 0, while the dialog counts filters from 1 and has "All
    // Files" in front, so the filter is the format plus 2: 0 gives 2 (vtc), 2 gives 4 (txt), 5
    // gives 7 (htm). By the same sum -1 gives 1, which is "All Files".
    void saveDialogPreselectsTheDefaultFormat_data()
    {
        QTest::addColumn<int>("defaultFormat");
        QTest::addColumn<int>("preselected");
        QTest::newRow("vtc") << 0 << 2;
        QTest::newRow("txt") << 2 << 4;
        QTest::newRow("htm") << 5 << 7;
        QTest::newRow("none chosen: all files") << -1 << 1;
    }
    void saveDialogPreselectsTheDefaultFormat()
    {
        QFETCH(int, defaultFormat);
        QFETCH(int, preselected);
        QVERIFY(core::MainSettings::instance().setValue(Setting::cmbDefaultFormat, defaultFormat));
        const QString chosen = env->dataRoot() + "/akun.txt";
        // The answer has to be queued before the dialog is asked for, since a dialog with nothing
        // queued counts as cancelled.
        env->queueSave({chosen, 4});

        QCOMPARE(common::AskSavePath(nullptr, "Simpan"), chosen);

        QCOMPARE(env->saveRequests().size(), 1);
        const platform::FileDialogs::SaveRequest& r = env->saveRequests()[0];
        QCOMPARE(r.title, QString("Simpan"));
        // The order of this list is part of the rule: selectedFilter is a position in it, so a
        // filter inserted in the middle would shift the preselection of those behind it.
        QCOMPARE(r.filters, QStringList({"All Files (*.*)", "Veltrano Catatan Files (*.vtc)",
                                         "Veltrano Mail Files (*.vtm)", "Text Files (*.txt)", "Word 2003 Files (*.doc)",
                                         "Excel 2003 Files (*.xls)", "HTML Files (*.htm)"}));
        QCOMPARE(r.selectedFilter, preselected);
    }

    void cancelledSaveDialogWritesNothing()
    {
        // The listing taken before the call is compared with one taken after it, so a file or
        // folder of whatever name would be noticed.
        const QStringList before = QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString path = common::AskSavePath(nullptr, "Simpan"); // nothing queued: cancelled
        QVERIFY(path.isEmpty());
        QString error;
        // A caller may hand on the empty path of a cancelled dialog: the write then fails with a
        // message and creates nothing.
        QVERIFY(!core::WriteTextFile(path, "Nama Pengguna\n", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // The language column, 0 for Indonesian and 1 for English, selects the language in which the
    // warning is expected.
    void aSaveDialogNameThatHidesItselfIsRefused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        const QString indonesian = "Nama File hanya berisi nama file: tanpa / atau \\, tanpa karakter kontrol atau "
                                   "pembalik arah teks, dan tidak hanya spasi, titik atau karakter tak terlihat!";
        // U+202E makes the text after it run from right to left: "cod.exe.txt" is displayed as
        // "txt.exe.doc", so the name seems to end in .doc although it ends in .txt.
        QTest::newRow("a right-to-left override") << 0 << QStringLiteral("invoice\u202Ecod.exe.txt") << indonesian;
        // The name has a length of 2 and yet shows nothing, so a test for an empty string alone
        // would let it through.
        QTest::newRow("zero-width spaces alone") << 0 << QStringLiteral("\u200B\u200B") << indonesian;
        QTest::newRow("ideographic spaces alone, English")
            << 1 << QStringLiteral("\u3000\u3000")
            << "The File Name takes a file name only: no / or \\, no control or text-direction characters, and not "
               "only blanks, dots or invisible characters!";
    }
    // A name typed in the save dialog is held to the rule of the export window's name box: the
    // warning, and no path, so nothing is written. The folders above it are the person's own.
    void aSaveDialogNameThatHidesItselfIsRefused()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, warning);
        core::MainSettings::instance().setValue(Setting::cmbBahasa, language);
        // The folder's own name is a lone ideographic space, which would be refused as a file
        // name. That the second call below succeeds shows that the rule is applied to the last
        // part of the path and not to the folders.
        const QString folder = env->dataRoot() + QStringLiteral("/\u3000");
        env->queueSave({folder + "/" + name, 1});
        env->expectBox(platform::MessageBox::Icon::Exclamation, "", platform::MessageBox::Ok, warning);
        QCOMPARE(common::AskSavePath(nullptr, "Simpan"), QString());
        // The same folder with an ordinary name: the path comes back unchanged, so the refusal
        // above was due to the name.
        env->queueSave({folder + "/ringkasan.txt", 1});
        QCOMPARE(common::AskSavePath(nullptr, "Simpan"), folder + "/ringkasan.txt");
    }

    void textFileIsUtf8WithCrLfAndPrivate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("existingFile");
        QTest::newRow("new file, LF lines") << "Nama: Budi\nKota: Bandung\n"
                                            << QByteArray("Nama: Budi\r\nKota: Bandung\r\n") << false;
        // A line end that is already CR LF must not become CR CR LF, a bare LF gains its CR, and
        // no line end is added after the final "c".
        QTest::newRow("CR LF kept single, last line open") << "a\r\nb\nc" << QByteArray("a\r\nb\r\nc") << false;
        // The bytes begin with "Caf", so nothing stands before the text; é takes two bytes, the
        // dash and the two Japanese characters three each.
        QTest::newRow("not ASCII: UTF-8 without a byte-order mark")
            << QString::fromUtf8("Café – 日本\n") << QByteArray("Caf\xc3\xa9 \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\r\n")
            << false;
        // The old content has 20 bytes and the new one 6, so a write over the file without cutting
        // it would leave a visible tail.
        QTest::newRow("over a readable file: replaced, and private") << "baru\n" << QByteArray("baru\r\n") << true;
    }
    void textFileIsUtf8WithCrLfAndPrivate()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, existingFile);
        const QString path = env->dataRoot() + "/akun.txt";
        if (existingFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("lama lama lama lama\n");
            old.close();
            // Makes the old file readable by group and others, so that 0600 afterwards shows that
            // its permissions were not carried over.
            QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QString error;
        QVERIFY2(core::WriteTextFile(path, text, &error), qPrintable(error));
        QCOMPARE(contentOf(path), bytes);
        QCOMPARE(modeOf(path), 0600);
        // Hidden files are listed too, since a temporary file left behind might have a name that
        // starts with a dot.
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::Files | QDir::Hidden), QStringList({"akun.txt"}));
    }

    // The text file writer does not make folders: a missing one is an error, like one that is a
    // file or may not be written to.
    void textFileFailureIsReported_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the data root, or absolute
        QTest::addColumn<bool>("needsPermissions");
        QTest::newRow("folder missing") << "tidak-ada" << false;
        QTest::newRow("a file where the folder should be") << "berkas" << false;
        QTest::newRow("folder nobody may write") << "/proc" << false;
        QTest::newRow("folder without write permission") << "terkunci" << true;
    }
    void textFileFailureIsReported()
    {
        QFETCH(QString, folder);
        QFETCH(bool, needsPermissions);
        // The file and the locked folder are made for all rows, although a row uses one of them at
        // most. An absolute folder such as "/proc" passes through filePath unchanged and is not
        // placed below the root.
        QDir root(env->dataRoot());
        QFile file(root.filePath("berkas"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(root.mkdir("terkunci"));
        // Read and execute without write: the folder can be entered and listed, but no entry can
        // be created in it.
        QVERIFY(QFile::setPermissions(root.filePath("terkunci"), QFile::ReadOwner | QFile::ExeOwner));
        const QString path = root.filePath(folder) + "/ktn-akun.txt";
        // A user such as root writes despite the permission bits, so the row would prove nothing
        // and is skipped. The permission is given back first, because QSKIP leaves the function at
        // once.
        if (needsPermissions && QFileInfo(root.filePath("terkunci")).isWritable()) {
            QFile::setPermissions(root.filePath("terkunci"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write anywhere");
        }

        QString error;
        QVERIFY(!core::WriteTextFile(path, "Password: rahasia\n", &error));

        QVERIFY(!error.isEmpty());
        // A failed write must not leave an empty or partial file under the name.
        QVERIFY(!QFileInfo::exists(path));
        // Gives the owner write permission again, without which entries in the folder could not be
        // created or removed.
        QFile::setPermissions(root.filePath("terkunci"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A short and a long text are tried for both causes, since running out of room can show up at
    // different moments: during the writing or only when the buffered rest goes out. The languages
    // alternate, so both versions of the messages are covered.
    void aFileOutOfRoomKeepsTheOldOne_data()
    {
        using testsupport::OutOfRoom;
        QTest::addColumn<OutOfRoom>("room");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("textBytes");
        QTest::addColumn<QString>("message"); // after the folder
        // A short text is one that Qt would have kept in its buffer until the commit.
        QTest::newRow("file-size limit, a short text")
            << OutOfRoom::FileSizeLimit << 0 << 1000
            << "/akun.csv tidak dapat ditulis: file terlalu besar (melebihi batas ukuran file).";
        QTest::newRow("file-size limit, a long text")
            << OutOfRoom::FileSizeLimit << 1 << 100000
            << "/akun.csv cannot be written: file too large (over the file-size limit).";
        QTest::newRow("full disk, a short text")
            << OutOfRoom::FullDisk << 0 << 1000 << "/akun.csv tidak dapat ditulis: disk penuh.";
        QTest::newRow("full disk, a long text")
            << OutOfRoom::FullDisk << 1 << 100000 << "/akun.csv cannot be written: disk full.";
    }
    // A write that runs out of room is never reported as written: the file that was there stays
    // byte for byte, nothing is left beside it, and the message names the cause.
    void aFileOutOfRoomKeepsTheOldOne()
    {
        QFETCH(testsupport::OutOfRoom, room);
        QFETCH(int, language);
        QFETCH(int, textBytes);
        QFETCH(QString, message);
        core::MainSettings::instance().setValue(Setting::cmbBahasa, language);
        const QString folder = env->dataRoot() + "/ekspor";
        // 717 bytes: 15 for the heading with its line end, 700 letters and 2 for the last line
        // end.
        const QByteArray old = QByteArray("Nama;Password\r\n") + QByteArray(700, 'o') + "\r\n";
        // The first function puts the old file in place, the second is the write under test. The
        // result holds the content before and after, what was left beside the file, and the
        // message.
        const testsupport::OutOfRoomWrite r = testsupport::writeOutOfRoom(
            room, folder, "akun.csv", 512,
            [&old](const QString& path) {
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(old);
            },
            [textBytes](const QString& path, QString* error) {
                // The letter x is one byte in UTF-8 and the text has no line ends to widen, so
                // textBytes characters make exactly as many bytes in the file.
                return core::WriteTextFile(path, QString(textBytes, u'x'), error);
            });
        if (!r.skipped.isEmpty())
            QSKIP(qPrintable("no file system of its own can be made here: " + r.skipped));
        // Checked after the skip and ahead of the results, so a set-up that broke fails with its
        // own text and not with a misleading comparison.
        QVERIFY2(r.broken.isEmpty(), qPrintable(r.broken));
        QVERIFY(!r.reportedWritten);
        // Confirms that the old file was really there; without this, the comparison of the content
        // afterwards could not show that it was kept.
        QCOMPARE(r.before, old);
        QCOMPARE(r.after, old);
        QCOMPARE(r.leftovers, QStringList());
        QCOMPARE(r.message, folder + message);
    }

    // The commit's flushes fail as a disk that finds no room only then, or that fails, does: the
    // old file stays byte for byte and the cause is named; a file system that has no flush to the
    // disk (EINVAL, EROFS) takes the file.
    void aFailingCommitKeepsTheOldOne_data()
    {
        using Step = platform::safefiles::CommitStep;
        // The alias stands in both functions so that the column and QFETCH name the same type; Qt
        // Test checks that they match at run time.
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("message"); // after the folder; none: written
        QTest::newRow("flush, full disk") << Step::Flush << ENOSPC << "/akun.txt tidak dapat ditulis: disk penuh.";
        QTest::newRow("flush, quota") << Step::Flush << EDQUOT
                                      << "/akun.txt tidak dapat ditulis: kuota disk Anda habis.";
        QTest::newRow("fsync, full disk") << Step::Sync << ENOSPC << "/akun.txt tidak dapat ditulis: disk penuh.";
        QTest::newRow("fsync, input/output error")
            << Step::Sync << EIO << "/akun.txt tidak dapat ditulis: disk melaporkan kesalahan baca-tulis.";
        // Here and in the next row the empty message stands for success: the error of the sync
        // step is passed over and the new text must be in place.
        QTest::newRow("fsync, nothing to flush to") << Step::Sync << EINVAL << "";
        QTest::newRow("fsync, read-only mount") << Step::Sync << EROFS << "";
    }
    void aFailingCommitKeepsTheOldOne()
    {
        using Step = platform::safefiles::CommitStep;
        QFETCH(Step, step);
        QFETCH(int, errorNumber);
        QFETCH(QString, message);
        const QString path = env->dataRoot() + "/akun.txt";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("lama lama lama lama\n");
        old.close();
        // The hook is asked at the commit's steps and answers with an error number to fail with,
        // or 0 to go on. Only the row's step fails, so a Sync row gets through the flush first.
        platform::safefiles::setCommitFaultHook([step, errorNumber](Step asked) { return asked == step ? errorNumber : 0; });

        QString error;
        const bool written = core::WriteTextFile(path, "Password: rahasia\n", &error);

        // One column decides three results: with an empty message there is no error, the write
        // reports success and the new bytes are found; otherwise the message follows the folder,
        // the write reports failure and the old bytes remain.
        QCOMPARE(error, message.isEmpty() ? QString() : env->dataRoot() + message);
        QCOMPARE(written, message.isEmpty());
        QCOMPARE(contentOf(path), message.isEmpty() ? QByteArray("Password: rahasia\r\n") : QByteArray("lama lama lama lama\n"));
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::Files | QDir::Hidden), QStringList({"akun.txt"}));
    }

    // Writing through the link would change a file elsewhere, so the new file has to take the
    // place of the link itself.
    void linkAtTheNameIsReplacedAndItsTargetUntouched()
    {
        QDir root(env->dataRoot());
        const QString target = root.filePath("lain.txt");
        const QString link = root.filePath("akun.txt");
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("milik orang lain");
        t.close();
        QVERIFY(QFile::link(target, link));

        QString error;
        QVERIFY2(core::WriteTextFile(link, "Password: rahasia\n", &error), qPrintable(error));

        // Needed beside the content check below: reading goes through a link, so the right bytes
        // alone would not show that the link is gone.
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(link), QByteArray("Password: rahasia\r\n"));
        QCOMPARE(contentOf(target), QByteArray("milik orang lain"));
    }

    // The position of a row is the expected index of its category, so the order of the rows is
    // tested too and must change together with the table.
    void categoryTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("captions");   // Indonesian, English
        QTest::addColumn<QStringList>("startItems"); // the settings list's items, Indonesian, English
        using C = core::DataCategory;
        // Captions and list items are kept apart because they can differ: RegistrasiSoftware has
        // the Indonesian caption "Serial Software" but the list item "Registrasi Software".
        const struct {
            C category;
            bool web;
            const char* button;
            const char *captionId, *captionEn, *itemId, *itemEn;
        } rows[] = {
            {C::IdentitasPribadi, false, "cmIdentitasPribadi", "Identitas Pribadi", "Personal Biodata",
             "Identitas Pribadi", "Personal Biodata"},
            {C::BukuAlamat, false, "cmBukuAlamat", "Buku Alamat", "Address Book", "Buku Alamat", "Address Book"},
            {C::UlangTahun, false, "cmUlangTahun", "Ulang Tahun", "Birthday", "Ulang Tahun", "Birthday"},
            {C::Agenda, false, "cmAgenda", "Agenda", "Agenda", "Agenda", "Agenda"},
            {C::RegistrasiSoftware, false, "cmRegistrasiSoftware", "Serial Software", "Software Serial",
             "Registrasi Software", "Software Serial"},
            {C::JejaringSosial, true, "cmJejaringSosial", "Jejaring Sosial", "Social Network", "Jejaring Sosial",
             "Social Network"},
            {C::ElectronicMail, true, "cmElectronicMail", "E-Mail", "Electronic Mail", "Electronic Mail",
             "Electronic Mail"},
            {C::ForumInternet, true, "cmForumInternet", "Forum Internet", "Internet Forum", "Forum Internet",
             "Internet Forums"},
            {C::FTP, true, "cmFTP", "FTP", "FTP", "File Transfer Protokol", "FTP"},
            {C::Blogging, true, "cmBlogging", "Blogging/Site", "Blogging/Site", "Blogging/Website", "Blogging/Site"},
        };
        int index = 0;
        for (const auto& r : rows) {
            // The enum is cast because the column is an int and Qt Test wants the streamed type to
            // match its column. The button's name also serves as the name of the row.
            QTest::addRow("%s", r.button) << index++ << int(r.category) << r.web << r.button
                                          << QStringList{r.captionId, r.captionEn} << QStringList{r.itemId, r.itemEn};
        }
    }
    void categoryTable()
    {
        QFETCH(int, index);
        QFETCH(int, category);
        QFETCH(bool, web);
        QFETCH(QString, button);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, startItems);
        // This line and the next check both directions, so that index to category and back gives
        // the same index.
        QCOMPARE(core::categoryAt(index), std::optional(core::DataCategory(category)));
        QCOMPARE(core::indexOf(core::DataCategory(category)), index);
        const core::CategoryDescriptor& info = core::descriptor(core::DataCategory(category));
        QCOMPARE(info.group == core::CategoryGroup::AkunWeb, web);
        QCOMPARE(QString(info.button), button);
        QCOMPARE(info.caption.in(0), captions[0]);
        QCOMPARE(info.caption.in(1), captions[1]);
        // Ties the settings list to the table: item n must name category n, since an index chosen
        // there would otherwise mean another category. For FTP, index 8, that is "File Transfer
        // Protokol" and "FTP". A list that is too short gives an empty string and fails the
        // comparison.
        for (int language : {0, 1})
            QCOMPARE(core::listItems(Setting::CmbDefaultTampilkanData, language).value(index), startItems[language]);
    }

    // The ten rows have indexes 0 to 9, so -1 and 10 are the nearest values outside at either end.
    void categoryOutsideTheTableIsNone()
    {
        for (int index : {-1, 10, 1000})
            QCOMPARE(core::categoryAt(index), std::nullopt);
    }

    void sessionKnowsNoCategoryUntilOneIsLoaded()
    {
        core::Session& session = core::Session::instance();
        QCOMPARE(session.category(), std::nullopt);
        session.setCategory(core::DataCategory::FTP);
        QCOMPARE(session.category(), std::optional(core::DataCategory::FTP));
        // Logging out must drop the category, or the session singleton would carry it into the
        // next login.
        session.logOut();
        QCOMPARE(session.category(), std::nullopt);
    }
};

// Supplies main() with an application object and runs the slots. The moc output is included below
// because a class with Q_OBJECT that is defined in a .cpp file needs its meta-object code in the
// same translation unit.
QTEST_MAIN(TestWindowKit)
#include "tst_windowkit.moc"
