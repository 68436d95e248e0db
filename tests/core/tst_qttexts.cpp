// The texts Qt draws itself follow the interface language: the save dialog with its "replace?"
// question, a question box's buttons, a box's details button and the edit boxes' right-click
// menus.

#include "core/MainSettings.h"
#include "core/QtTexts.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// These are the values the cmbBahasa setting takes, so they can be passed to setValue() and
// compared with value() directly.
constexpr int kIndonesian = 0;
constexpr int kEnglish = 1;

// Changes only the live settings; nothing is stored until save() is called. A failing QVERIFY
// marks the test as failed but returns only from this helper, so the caller goes on.
void useLanguage(int language)
{
    QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
}

// Keeps the "&" that marks the access key, so the expected texts must contain it too.
QStringList buttonTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList texts;
    for (const QAbstractButton* b : buttons)
        texts << b->text();
    return texts;
}

// A menu's items as a person reads them: separators left out, the shortcut after the tab too.
QStringList itemTexts(const QMenu& menu)
{
    // For example, "&Undo" followed by a tab and "Ctrl+Z" gives "&Undo"; a text without a tab
    // stays whole. Disabled items are listed as well.
    QStringList texts;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}
} // namespace

// The dialogs and boxes block their caller until closed. Each such test therefore sets the
// language, hands runOnNextModal() a callback, and only then opens the window. The callback copies
// the shown texts into locals of the test and presses a button, and the comparisons follow once
// the blocking call has returned.
class TestQtTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The program's save dialog, untitled as Qt titles it, then the question it asks when the
    // chosen file exists (answered No, so the dialog stays and nothing is chosen).
    void saveDialog_data()
    {
        // The order inside the lists is the order in which the callbacks collect the texts: title,
        // three labels and buttons for the dialog; title, message and buttons for the question.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("dialog");
        QTest::addColumn<QStringList>("question");
        QTest::newRow("Indonesian") << kIndonesian << QStringList{"Simpan Sebagai", "Lihat di:", "&Nama berkas:",
                                                                  "Jenis berkas:",  "&Simpan",   "Batal"}
                                    << QStringList{"Simpan Sebagai",
                                                   "catatan.txt sudah ada.\nApakah Anda ingin menggantinya?", "&Ya",
                                                   "&Tidak"};
        QTest::newRow("English")
            << kEnglish << QStringList{"Save As", "Look in:", "File &name:", "Files of type:", "&Save", "Cancel"}
            << QStringList{"Save As", "catatan.txt already exists.\nDo you want to replace it?", "&Yes", "&No"};
    }
    void saveDialog()
    {
        QFETCH(int, language);
        QFETCH(QStringList, dialog);
        QFETCH(QStringList, question);
        useLanguage(language);
        const QString folder = env->dataRoot();
        // Left empty, as only its existence matters: it makes the dialog ask before replacing. The
        // same folder is passed to save(), so the bare name typed later refers to this file.
        QFile existing(folder + "/catatan.txt");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        platform::FileDialogs::setHooks({}); // the real dialog

        QStringList shownDialog, shownQuestion;
        // Capturing the locals by reference works because save() below does not return until the
        // dialog has closed.
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* fileDialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(fileDialog);
            shownDialog << fileDialog->windowTitle();
            for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                shownDialog << fileDialog->findChild<QLabel*>(label)->text();
            shownDialog << buttonTexts(fileDialog->findChild<QDialogButtonBox*>("buttonBox")->buttons());
            // When KTN_SHOTS names a folder, a picture of the dialog is saved there under the
            // row's name, such as savedialog-English.png. Unset or empty, it changes nothing.
            if (const QString shots = qEnvironmentVariable("KTN_SHOTS"); !shots.isEmpty())
                fileDialog->grab().save(shots + QStringLiteral("/savedialog-%1.png").arg(QTest::currentDataTag()));

            // Registered before the dialog is accepted, because the question then blocks in its
            // turn. The fileDialog pointer is captured by value: it is a local of the outer
            // callback, which has returned by the time the question appears.
            testsupport::runOnNextModal([&, fileDialog](QWidget* box) {
                auto* messageBox = qobject_cast<QMessageBox*>(box);
                QVERIFY(messageBox);
                shownQuestion << messageBox->windowTitle() << messageBox->text() << buttonTexts(messageBox->buttons());
                messageBox->button(QMessageBox::No)->click();
                // After No the save dialog stays open and save() would never return. The rejection
                // waits for the event loop, so it does not run in the middle of the click.
                QTimer::singleShot(0, fileDialog, &QDialog::reject);
            });
            fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText("catatan.txt");
            // Queued, so that this callback ends before accept() opens the question and blocks. It
            // is invoked by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(fileDialog, "accept", Qt::QueuedConnection);
        });
        const platform::FileDialogs::SaveAnswer answer =
            platform::FileDialogs::save(nullptr, {{}, {"Text Files (*.txt)"}, 1, folder, {}});
        // A cancelled dialog gives an empty path, even though a name had been typed.
        QCOMPARE(answer.path, QString());
        QCOMPARE(shownDialog, dialog);
        QCOMPARE(shownQuestion, question);
    }

    void questionBox_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("Indonesian") << kIndonesian << QStringList{"&Ya", "&Tidak"};
        QTest::newRow("English") << kEnglish << QStringList{"&Yes", "&No"};
    }
    void questionBox()
    {
        QFETCH(int, language);
        QFETCH(QStringList, buttons);
        useLanguage(language);
        platform::MessageBox::setHook({}); // the real box
        QStringList shown;
        // Only the buttons are compared: the title and the message come from the caller and do not
        // depend on the language. Clicking No also ends the box, and question() must return that
        // same answer.
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = buttonTexts(box->buttons());
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(platform::MessageBox::question(nullptr, "Konfirmasi", "Hapus?"), platform::MessageBox::No);
        QCOMPARE(shown, buttons);
    }

    // A box with details behind its button: the button's text, and the details as given.
    void detailsBox_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("Indonesian") << kIndonesian << QStringList{"OK", "Tampilkan Rincian..."};
        QTest::newRow("English") << kEnglish << QStringList{"OK", "Show Details..."};
    }
    void detailsBox()
    {
        QFETCH(int, language);
        QFETCH(QStringList, buttons);
        useLanguage(language);
        platform::MessageBox::setHook({}); // the real box
        QStringList shown;
        QString details;
        testsupport::runOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            for (const QPushButton* b : box->findChildren<QPushButton*>())
                shown << b->text();
            // findChildren() does not promise the order on screen, so the texts are sorted. "OK"
            // comes before both "Show Details..." and "Tampilkan Rincian...", which is the order
            // the data rows use.
            shown.sort();
            // The details must come through unchanged, line break included, whatever the language.
            details = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        platform::MessageBox::information(nullptr, "Pulihkan Data", "Isian ditambahkan: 2", "tbAgama: A\ntbAgama: B");
        QCOMPARE(shown, buttons);
        QCOMPARE(details, QStringLiteral("tbAgama: A\ntbAgama: B"));
    }

    // Both kinds of edit box the program uses: a one-line box and a text box.
    void editMenu_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QStringList>("items");
        // One list per language serves both kinds of box, so they must offer the same items in the
        // same order.
        const QStringList indonesian{"&Urungkan", "U&lang", "&Potong", "&Salin", "T&empel", "Hapus", "Pilih Semua"};
        const QStringList english{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
        QTest::newRow("line, Indonesian") << kIndonesian << false << indonesian;
        QTest::newRow("line, English") << kEnglish << false << english;
        QTest::newRow("text, Indonesian") << kIndonesian << true << indonesian;
        QTest::newRow("text, English") << kEnglish << true << english;
    }
    void editMenu()
    {
        QFETCH(int, language);
        QFETCH(bool, multiLine);
        QFETCH(QStringList, items);
        useLanguage(language);
        QLineEdit line("teks");
        QPlainTextEdit text("teks");
        // Created after the language is set, as the items take their texts when the menu is built.
        // The caller owns the menu; being declared after the boxes, it is destroyed before them.
        const std::unique_ptr<QMenu> menu(multiLine ? text.createStandardContextMenu()
                                                    : line.createStandardContextMenu());
        QCOMPARE(itemTexts(*menu), items);
    }

    // The switch happens at run time, both ways, and also when the live settings are thrown
    // away and the stored language is read again.
    void followsTheSwitch()
    {
        // Looks the text up anew on each call, so it shows the language in force at that moment.
        // Without a translation, translate() returns the source text, which is why English gives
        // "&Yes".
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        useLanguage(kIndonesian);
        QVERIFY(core::qtTextsInIndonesian());
        QCOMPARE(yes(), QStringLiteral("&Ya"));
        useLanguage(kEnglish);
        QVERIFY(!core::qtTextsInIndonesian());
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        // Makes the stored and the live language differ: English is saved here, while the
        // Indonesian set next stays unsaved.
        QVERIFY(core::MainSettings::instance().save()); // English stored
        useLanguage(kIndonesian);
        QCOMPARE(yes(), QStringLiteral("&Ya"));
        // Drops the unsaved Indonesian. The value read back is the stored English, and the Qt
        // texts must have followed without another setValue().
        core::MainSettings::discard();
        QCOMPARE(core::MainSettings::instance().value(core::Setting::cmbBahasa), kEnglish);
        QCOMPARE(yes(), QStringLiteral("&Yes"));
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
