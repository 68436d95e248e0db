// The search-result window: its captions, the copy of the whole text and the save into a file
// chosen in the save dialog, with the line breaks kept as they are.

#include "core/MainSettings.h"
#include "manage/FormHasilPencarian.h"
#include "support/Pictures.h"
#include "support/TestEnvironment.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <memory>

using manage::FormHasilPencarian;
using Icon = platform::MessageBox::Icon;

namespace {
const QString kFound = QString::fromUtf8("Nama : Ani Widyastuti\r\nTTL : Malang, 1 - 5 - 1990\r\nKeterangan : "
                                         "café");

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
} // namespace

class TestFormHasilPencarian : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    static void click(FormHasilPencarian& w, const char* name)
    {
        QTest::mouseClick(w.findChild<ui::ThemedButton*>(QLatin1String(name)), Qt::LeftButton);
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void captions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("id") << 0 << QStringList{"&Simpan", "&Salin", "&Tutup"};
        QTest::newRow("en") << 1 << QStringList{"&Save", "&Copy All", "&Close"};
    }
    void captions()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        FormHasilPencarian w;
        QStringList seen;
        for (const char* name : {"cmSimpan", "cmSalin", "cmTutup"}) {
            auto* b = w.findChild<ui::ThemedButton*>(QLatin1String(name));
            seen << b->text();
            // Its picture (the program's own: tests have no icon theme) beside it, both whole.
            QCOMPARE(b->iconSize(), QSize(16, 16));
            QCOMPARE(testsupport::pictureFault(b), QString());
        }
        QCOMPARE(seen, captions);
        QCOMPARE(w.windowTitle(), QString("Hasil Pencarian"));
        QVERIFY(w.TextDitemukan()->isReadOnly());
    }

    // The file holds the text as shown and one CR LF, owner-only; a second save replaces it,
    // and a cancelled dialog writes nothing. The dialog preselects the default format.
    void saveWritesTheTextWhole()
    {
        core::MainSettings::instance().setValue(core::Setting::cmbDefaultFormat, 2);
        FormHasilPencarian w;
        w.setText(kFound);
        const QString path = env->dataRoot() + "/hasil"; // no extension is added
        env->queueSave({path, 4});
        click(w, "cmSimpan");
        QCOMPARE(contentOf(path), (kFound + "\r\n").toUtf8());
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(env->saveRequests().size(), 1);
        const platform::FileDialogs::SaveRequest& request = env->saveRequests().first();
        QCOMPARE(request.filters.size(), 7);
        QCOMPARE(request.filters.first(), QString("All Files (*.*)"));
        QCOMPARE(request.selectedFilter, 4);

        w.setText("Nama : Budi");
        env->queueSave({path, 4});
        click(w, "cmSimpan");
        QCOMPARE(contentOf(path), QByteArray("Nama : Budi\r\n"));
        QCOMPARE(env->saveRequests().last().directory, path); // the last file chosen

        click(w, "cmSimpan"); // cancelled
        QCOMPARE(contentOf(path), QByteArray("Nama : Budi\r\n"));
        QVERIFY(env->boxes().isEmpty());
    }

    void anEmptyTextStops()
    {
        FormHasilPencarian w;
        w.setText(QString());
        env->expectBox(Icon::Critical, "Stop!", platform::MessageBox::Ok, QString("Stop!"));
        click(w, "cmSimpan");
        QVERIFY(env->saveRequests().isEmpty());
    }

    // A file that cannot be written is reported rather than passed over in silence.
    void aFailedSaveIsReported()
    {
        FormHasilPencarian w;
        w.setText(kFound);
        const QString path = env->dataRoot() + "/no/such/folder/hasil.txt";
        env->queueSave({path, 4});
        env->expectBox(Icon::Critical, "Error");
        click(w, "cmSimpan");
        QVERIFY(!QFile::exists(path));
    }

    // Copy puts the exact text on the clipboard and selects all of it; what was there before is
    // gone even when the text is empty.
    void copyTakesTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("record") << kFound;
        QTest::newRow("empty") << QString();
    }
    void copyTakesTheWholeText()
    {
        QFETCH(QString, text);
        QApplication::clipboard()->setText("earlier");
        FormHasilPencarian w;
        w.setText(text);
        click(w, "cmSalin");
        QCOMPARE(QApplication::clipboard()->text(), text);
        const QTextCursor selection = w.TextDitemukan()->textCursor();
        QCOMPARE(selection.selectionStart(), 0);
        QCOMPARE(selection.selectionEnd(), w.TextDitemukan()->document()->characterCount() - 1);
    }
};

QTEST_MAIN(TestFormHasilPencarian)
#include "tst_formhasilpencarian.moc"
