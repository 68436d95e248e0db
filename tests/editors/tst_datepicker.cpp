// The date picker as the editors' Set button opens it: its captions, today's date, the preview
// following the calendar, and what OK and Cancel leave in each editor's date row.

#include "core/MainSettings.h"
#include "editors/base/FormKalender.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/Pictures.h"
#include "support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using core::DataCategory;
using editors::FormKalender;
using editors::RecordEditor;
using main_window::FORM_UTAMA;
using Icon = platform::MessageBox::Icon;

namespace {

// The editors with a date row, and what a person sees in that row before a date is set.
struct DateCase {
    const char* tag;
    DataCategory category;
    const char* dateBox;
    ui::Phrase dateHint;
    int rowsAfterDate = 1; // the description at least
    int firstHinted = 0;   // the first row that shows a hint
};

const DateCase kEditors[] = {
    {"social",
     DataCategory::JejaringSosial,
     "textJejaringSosial(6)",
     {"(Klik 'Set' untuk mengatur..._", "(Click 'Set' for set date...)"}},
    {"mail",
     DataCategory::ElectronicMail,
     "textTanggal",
     {"(Tanggal saat membuat akun email)...", "(Date of created the email)..."}},
    {"forum",
     DataCategory::ForumInternet,
     "textTanggal",
     {"(Tanggal saat membuat akun di forum)...", "(Date as creating account on forum)..."}},
    {"ftp",
     DataCategory::FTP,
     "textTanggal",
     {"(Tanggal saat membuat akun di FTP)...", "(Date as creating account on FTP)..."}},
    {"blog",
     DataCategory::Blogging,
     "textTanggal",
     {"(Tanggal saat Anda membuat blog)...", "(Date on your create the blog)..."}},
    {"birthday", DataCategory::UlangTahun, "textTTL", {"(Tempat Tanggal Lahir)...", "(Place and Born Day)..."}},
    {"agenda",
     DataCategory::Agenda,
     "textTanggal",
     {"(Cth: 01-01-2013 atau klik 'Set')...", "(Eg: 01-01-2013 or click 'Set')..."},
     4,
     1},
};

QString buttonText(const QWidget& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name))->text();
}

} // namespace

class TestDatePicker : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    std::unique_ptr<RecordEditor> editor;

    // A logged-in main window with `current` as its category (none: no category yet) and the
    // editor of `editorCategory` shown and active over it.
    RecordEditor* shownEditor(int language, DataCategory editorCategory, std::optional<DataCategory> current)
    {
        // With no start category the window has none current until a category is loaded.
        core::MainSettings::instance().setValue(core::Setting::CmbDefaultTampilkanData, -1);
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        FORM_UTAMA* w = loggedIn->open(language);
        if (!w)
            return nullptr;
        if (current)
            w->loadCategory(*current);
        if (w->currentCategory() != current)
            return nullptr;
        editor.reset(testsupport::makeEditor(editorCategory, w));
        editor->show();
        QApplication::setActiveWindow(editor.get());
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        return editor.get();
    }
    RecordEditor* shownEditor(int language, const DateCase& e) { return shownEditor(language, e.category, e.category); }

    // Runs `step` on the picker that Set opens. A picker that the step left open is closed
    // with Cancel afterwards, so a failing step never hangs the test; leftOpen tells.
    void onPicker(RecordEditor& ed, const std::function<void(FormKalender&)>& step, bool* leftOpen = nullptr)
    {
        bool ran = false;
        bool open = false;
        testsupport::runOnNextModal([&](QWidget* modal) {
            ran = true;
            if (auto* picker = qobject_cast<FormKalender*>(modal))
                step(*picker);
            open = modal->isVisible();
            if (open)
                static_cast<QDialog*>(modal)->reject();
        });
        ed.findChild<QPushButton*>("cmSet")->click();
        QVERIFY(ran);
        if (leftOpen)
            *leftOpen = open;
    }
    static void perEditor(const char* name, const std::function<void(QTestData&)>& more = {})
    {
        for (int i = 0; i < int(std::size(kEditors)); ++i) {
            QTestData& row = QTest::newRow(QStringLiteral("%1: %2").arg(kEditors[i].tag, name).toUtf8());
            row << i;
            if (more)
                more(row);
        }
    }
    static void perEditorAndLanguage()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language");
        perEditor("indonesian", [](QTestData& row) { row << 0; });
        perEditor("english", [](QTestData& row) { row << 1; });
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        editor.reset();
        loggedIn.reset();
        env.reset();
    }

    // The captions in the interface language, and today's date (the fixed clock's), also when
    // the date row already holds another date.
    void opensAtTodayWithItsCaptions_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("cancel");
        perEditor("indonesian", [](QTestData& row) {
            row << 0 << QString("Set Tanggal") << QString("Pra Lihat :") << QString("&Batal");
        });
        perEditor("english", [](QTestData& row) {
            row << 1 << QString("Setting Date") << QString("Preview :") << QString("&Cancel");
        });
    }
    void opensAtTodayWithItsCaptions()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, preview);
        QFETCH(QString, cancel);
        const DateCase& e = kEditors[editor];
        RecordEditor* ed = shownEditor(language, e);
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(e.dateBox);
        dateRow->setText("1 - 1 - 2000");
        QString seenTitle, seenLabel, seenCancel, seenOk, seenPreview;
        QDate seenDate;
        QStringList pictureFaults;
        onPicker(*ed, [&](FormKalender& picker) {
            seenTitle = picker.windowTitle();
            seenLabel = picker.findChild<QLabel*>("Label1")->text();
            seenCancel = buttonText(picker, "cmBatal");
            seenOk = buttonText(picker, "cmOK");
            seenPreview = picker.preview()->text();
            seenDate = picker.calendar()->selectedDate();
            for (const char* name : {"cmBatal", "cmOK"})
                pictureFaults << testsupport::pictureFault(picker.findChild<ui::ThemedButton*>(name));
        });
        // Each button shows its picture (the program's own: tests have no icon theme) beside its
        // caption, both whole.
        QCOMPARE(pictureFaults, QStringList({QString(), QString()}));
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenLabel, preview);
        QCOMPARE(seenCancel, cancel);
        QCOMPARE(seenOk, QString("&OK"));
        QCOMPARE(seenDate, QDate(2026, 12, 17));
        QCOMPARE(seenPreview, QString("17 - 12 - 2026"));
        QCOMPARE(dateRow->text(), QString("1 - 1 - 2000")); // cancelled: nothing written
    }

    // The preview is the date text of the calendar's choice: no leading zeros, " - " between.
    void thePreviewFollowsTheCalendar_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 March 2014") << QDate(2014, 3, 5) << QString("5 - 3 - 2014");
        QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << QString("31 - 12 - 1999");
        QTest::newRow("29 February 2012") << QDate(2012, 2, 29) << QString("29 - 2 - 2012");
    }
    void thePreviewFollowsTheCalendar()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        RecordEditor* ed = shownEditor(0, kEditors[0]);
        QVERIFY(ed);
        QString seen;
        onPicker(*ed, [&](FormKalender& picker) {
            picker.calendar()->setSelectedDate(date);
            seen = picker.preview()->text();
        });
        QCOMPARE(seen, text);
    }

    // OK writes the preview into the current category's editor: the date row, black, with the
    // focus; the picker is gone and the other rows keep their hints.
    void okWritesTheDateIntoTheDateRow_data() { perEditorAndLanguage(); }
    void okWritesTheDateIntoTheDateRow()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        const DateCase& e = kEditors[editor];
        RecordEditor* ed = shownEditor(language, e);
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(e.dateBox);
        QVERIFY(dateRow);
        QCOMPARE(dateRow->text(), QString(e.dateHint.in(language)));
        bool leftOpen = true;
        onPicker(
            *ed,
            [](FormKalender& picker) {
                picker.calendar()->setSelectedDate(QDate(2014, 3, 5));
                picker.findChild<QPushButton*>("cmOK")->click();
            },
            &leftOpen);
        QVERIFY(!leftOpen);
        QCOMPARE(dateRow->text(), QString("5 - 3 - 2014"));
        const int row = ed->rowCount() - 1 - e.rowsAfterDate;
        QCOMPARE(ed->textBox(row), dateRow);
        QVERIFY(!ed->showsHintColour(row));
        // The focus is the date row's once the editor is the active window again (the
        // offscreen platform does not hand the activation back by itself).
        QCOMPARE(ed->focusWidget(), dateRow);
        QApplication::setActiveWindow(ed);
        QTRY_VERIFY(dateRow->hasFocus());
        QCOMPARE(dateRow->text(), QString("5 - 3 - 2014")); // the focus left the date alone
        // The first box, which had the focus when the picker opened, has been left: its hint is
        // back.
        QCOMPARE(ed->textBox(e.firstHinted)->text(), QString(ed->definition().rows[e.firstHinted].hint.in(language)));
        QVERIFY(ed->showsHintColour(e.firstHinted));
    }

    // OK replaces whatever the date row held, a typed place and date as well, with the date
    // alone.
    void okReplacesTheWholeText_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("place and date typed");
    }
    void okReplacesTheWholeText()
    {
        QFETCH(int, editor);
        const DateCase& e = kEditors[editor];
        RecordEditor* ed = shownEditor(0, e);
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(e.dateBox);
        dateRow->setFocus();
        dateRow->setText("Medan, 1 Mei 1980");
        dateRow->setCursorPosition(7);
        onPicker(*ed, [](FormKalender& picker) {
            picker.calendar()->setSelectedDate(QDate(1985, 7, 7));
            picker.findChild<QPushButton*>("cmOK")->click();
        });
        QCOMPARE(dateRow->text(), QString("7 - 7 - 1985"));
        QVERIFY(!ed->showsHintColour(ed->rowCount() - 1 - e.rowsAfterDate));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("editor");
        perEditor("date row with its hint");
    }
    void cancelWritesNothing()
    {
        QFETCH(int, editor);
        const DateCase& e = kEditors[editor];
        RecordEditor* ed = shownEditor(1, e);
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(e.dateBox);
        bool leftOpen = true;
        onPicker(
            *ed,
            [](FormKalender& picker) {
                picker.calendar()->setSelectedDate(QDate(2014, 3, 5));
                picker.findChild<QPushButton*>("cmBatal")->click();
            },
            &leftOpen);
        QVERIFY(!leftOpen);
        QCOMPARE(dateRow->text(), QString(e.dateHint.in(1)));
        QVERIFY(ed->showsHintColour(ed->rowCount() - 1 - e.rowsAfterDate));
    }

    // A preview of a calendar without a date is refused with the critical box; the picker
    // stays open and nothing is written.
    void aDateOfZerosIsRefused_data() { perEditorAndLanguage(); }
    void aDateOfZerosIsRefused()
    {
        QFETCH(int, editor);
        QFETCH(int, language);
        const DateCase& e = kEditors[editor];
        RecordEditor* ed = shownEditor(language, e);
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(e.dateBox);
        env->expectBox(Icon::Critical, QString(), platform::MessageBox::Ok,
                       QString(language ? "Wrong Time!" : "Tanggal Salah!"));
        bool stillShown = false;
        QDate dateAfter;
        bool leftOpen = false;
        onPicker(
            *ed,
            [&](FormKalender& picker) {
                // The calendar always holds a date; the preview is what OK reads.
                picker.preview()->setText("0 - 0 - 0");
                picker.findChild<QPushButton*>("cmOK")->click();
                stillShown = picker.isVisible();
                dateAfter = picker.calendar()->selectedDate();
            },
            &leftOpen);
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(stillShown);
        QVERIFY(leftOpen);
        QCOMPARE(dateAfter, QDate(2026, 12, 17));
        QCOMPARE(dateRow->text(), QString(e.dateHint.in(language)));
    }

    // Without a date category current, OK does nothing at all: no box, no write, still open.
    void okWithoutADateCategoryDoesNothing_data()
    {
        QTest::addColumn<int>("current"); // a DataCategory, -1: none yet
        QTest::newRow("no category yet") << -1;
        QTest::newRow("address book") << int(DataCategory::BukuAlamat);
        QTest::newRow("software registration") << int(DataCategory::RegistrasiSoftware);
    }
    void okWithoutADateCategoryDoesNothing()
    {
        QFETCH(int, current);
        RecordEditor* ed = shownEditor(0, DataCategory::JejaringSosial,
                                       current < 0 ? std::nullopt : std::optional(DataCategory(current)));
        QVERIFY(ed);
        auto* dateRow = ed->findChild<QLineEdit*>(kEditors[0].dateBox);
        bool stillShown = false;
        bool leftOpen = false;
        onPicker(
            *ed,
            [&](FormKalender& picker) {
                picker.calendar()->setSelectedDate(QDate(2014, 3, 5));
                picker.findChild<QPushButton*>("cmOK")->click();
                stillShown = picker.isVisible();
            },
            &leftOpen);
        QVERIFY(stillShown);
        QVERIFY(leftOpen);
        QCOMPARE(dateRow->text(), QString(kEditors[0].dateHint.in(0)));
        QCOMPARE(env->boxes().size(), 0);
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
