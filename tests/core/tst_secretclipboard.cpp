// The clipboard that forgets: a secret goes on it with the hint clipboard managers read and is
// cleared after the set time, at log-out and at exit, but only while it is still there; other
// copies are left as they are. Then every copy the windows make of a secret goes that way.
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "core/Session.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "editors/base/RecordEditor.h"
#include "main/FORM_UTAMA.h"
#include "manage/FormHasilPencarian.h"
#include "manage/FormManage.h"
#include "platform/SettingsStore.h"
#include "search/SortSearch.h"
#include "support/Editors.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <memory>

using core::DataCategory;
using core::SecretClipboard;

namespace {
const QString kHint = QStringLiteral("x-kde-passwordManagerHint");

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// The hint the clipboard holds ("" without one).
QByteArray clipboardHint()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(kHint) : QByteArray();
}

void storeSeconds(const QString& seconds)
{
    QVERIFY(platform::SettingsStore::write("keamanan", "spinDetikClipboard", seconds));
    core::SecuritySettings::discard();
}

// The column of `view` headed `header`; -1 for none.
int columnHeaded(const QTableView* view, const QString& header)
{
    const QAbstractItemModel* model = view->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

// Uses the item `action` ("&Copy", "Cu&t", as Qt names it before its translation) of the box's
// right-click menu, as a person would: the menu is asked for where Qt asks for it (a text view's
// viewport), and closed after.
void useBoxMenu(QWidget* box, const char* action)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(box);
    QWidget* target = area ? area->viewport() : box;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), target->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const QString caption = QCoreApplication::translate(area ? "QWidgetTextControl" : "QLineEdit", action);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == caption)
            item = a;
    QVERIFY2(item && item->isEnabled(), action);
    item->trigger();
    menu->close();
}

// The five ways a person copies out of a box.
void copyOutOf(QWidget* box, const QString& how)
{
    if (how == "Ctrl+C")
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    else if (how == "Ctrl+Insert")
        QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
    else if (how == "Ctrl+X")
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    else if (how == "menu Copy")
        useBoxMenu(box, "&Copy");
    else
        useBoxMenu(box, "Cu&t");
}

QString textOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(box)->toPlainText();
}
} // namespace

class TestSecretClipboard : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        env.reset();
        QVERIFY(!SecretClipboard::instance().isPending());
        QVERIFY(!SecretClipboard::instance().timer().isActive());
    }

    void aSecretCarriesTheHintAndAPlainCopyNone_data()
    {
        QTest::addColumn<bool>("secret");
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("secret") << true << QByteArray("secret");
        QTest::newRow("plain") << false << QByteArray();
    }
    void aSecretCarriesTheHintAndAPlainCopyNone()
    {
        QFETCH(bool, secret);
        QFETCH(QByteArray, hint);
        if (secret)
            SecretClipboard::copySecret("k4t4-s4nd1");
        else
            SecretClipboard::copyPlain("k4t4-s4nd1");
        QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
        QCOMPARE(clipboardHint(), hint);
        QCOMPARE(SecretClipboard::instance().isPending(), secret);
        QCOMPARE(SecretClipboard::instance().timer().isActive(), secret);
    }

    // The timer runs for the stored seconds (10 when nothing or nonsense is stored); when it
    // fires, the secret is gone. 0 keeps it.
    void clearedAfterTheSetTime_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<int>("interval");   // -1: no timer
        QTest::newRow("default") << "-" << 10000;
        QTest::newRow("30 seconds") << "30" << 30000;
        QTest::newRow("one second") << "1" << 1000;
        QTest::newRow("garbage") << "soon" << 10000;
        QTest::newRow("too long") << "601" << 10000;
        QTest::newRow("never") << "0" << -1;
    }
    void clearedAfterTheSetTime()
    {
        QFETCH(QString, stored);
        QFETCH(int, interval);
        if (stored != "-")
            storeSeconds(stored);
        SecretClipboard::copySecret("k4t4-s4nd1");
        const QTimer& timer = SecretClipboard::instance().timer();
        QCOMPARE(timer.isActive(), interval > 0);
        if (interval < 0) {
            QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
            return;
        }
        QCOMPARE(timer.interval(), interval);
        QVERIFY(timer.isSingleShot());
        QCOMPARE(clipboardText(), QString("k4t4-s4nd1"));
        SecretClipboard::instance().expire(); // what the timer runs when it fires
        QCOMPARE(clipboardText(), QString());
        QVERIFY(!SecretClipboard::instance().isPending());
    }

    // The timer really runs: a one-second setting clears within the event loop.
    void theTimerFires()
    {
        storeSeconds("1");
        SecretClipboard::copySecret("k4t4-s4nd1");
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), QString(), 3000);
    }

    // What the person copied since, here or in another program, stays: the time, the log-out
    // and the exit clear only the secret.
    void whatWasCopiedSinceIsLeftAlone_data()
    {
        QTest::addColumn<QString>("since");
        QTest::newRow("another program's text") << "alamat rumah";
        QTest::newRow("a plain copy here") << "budiman";
    }
    void whatWasCopiedSinceIsLeftAlone()
    {
        QFETCH(QString, since);
        SecretClipboard::copySecret("k4t4-s4nd1");
        if (QTest::currentDataTag() == QByteArray("a plain copy here"))
            SecretClipboard::copyPlain(since);
        else
            QGuiApplication::clipboard()->setText(since);
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), since);
        SecretClipboard::copySecret("k4t4-s4nd1");
        QGuiApplication::clipboard()->setText(since);
        core::Session::instance().logOut();
        QCOMPARE(clipboardText(), since);
    }

    // A second secret replaces the first: the one on the clipboard is the one cleared.
    void theLastSecretIsTheOneCleared()
    {
        SecretClipboard::copySecret("pertama");
        SecretClipboard::copySecret("kedua");
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), QString());
    }

    void clearedAtLogOutAndExit_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("log-out") << false;
        QTest::newRow("exit") << true;
    }
    void clearedAtLogOutAndExit()
    {
        QFETCH(bool, exit);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        SecretClipboard::copySecret("k4t4-s4nd1");
        if (exit)
            emit qApp->aboutToQuit({}); // what quitting the program emits last
        else
            core::Session::instance().logOut();
        QCOMPARE(clipboardText(), QString());
        QVERIFY(!SecretClipboard::instance().timer().isActive());
    }

    // A plain copy is still there after the log-out.
    void aPlainCopyOutlivesTheLogOut()
    {
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        SecretClipboard::copyPlain("budiman");
        core::Session::instance().logOut();
        QCOMPARE(clipboardText(), QString("budiman"));
    }

    // ---- the windows' copies ----

    // The editors' copy buttons: the rows of record secrets copy a secret, the others plain text.
    void editorCopyButtons_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("secret");
        QTest::newRow("social password") << DataCategory::JejaringSosial << "textJejaringSosial(3)" << true;
        QTest::newRow("social user name") << DataCategory::JejaringSosial << "textJejaringSosial(1)" << false;
        QTest::newRow("mail password") << DataCategory::ElectronicMail << "textPassword" << true;
        QTest::newRow("mail secret answer") << DataCategory::ElectronicMail << "textJawabanPertanyaan" << true;
        QTest::newRow("mail secret question") << DataCategory::ElectronicMail << "textPertanyaanRahasia" << false;
        QTest::newRow("ftp password") << DataCategory::FTP << "textPassword" << true;
        QTest::newRow("serial key") << DataCategory::RegistrasiSoftware << "TextSerialKey" << true;
        QTest::newRow("software user name") << DataCategory::RegistrasiSoftware << "TextUsername" << false;
        QTest::newRow("address book name") << DataCategory::BukuAlamat << "textNamaKontak" << false;
    }
    void editorCopyButtons()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, box);
        QFETCH(bool, secret);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        std::unique_ptr<editors::RecordEditor> editor(testsupport::makeEditor(category, nullptr));
        QVERIFY(editor);
        int row = -1;
        for (int i = 0; i < editor->rowCount(); ++i)
            if (QLatin1String(editor->rowDefinition(i).box) == box)
                row = i;
        QVERIFY2(row >= 0, qPrintable(box));
        editor->GotFocus(row);
        editor->textBox(row)->setText("Isi-Rahasia 42");
        QVERIFY(editor->copyButton(row));
        editor->copyButton(row)->click();
        QCOMPARE(clipboardText(), QString("Isi-Rahasia 42"));
        QCOMPARE(clipboardHint(), secret ? QByteArray("secret") : QByteArray());
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), secret ? QString() : QString("Isi-Rahasia 42"));
    }

    // Ctrl+C in a list or a grid copies the current cell: as a secret where it shows one in clear
    // (the shown passwords of the main list, the manage grid, the serial keys a software list
    // shows), as plain text elsewhere.
    void theCopyKeyInListsAndGrids_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secret");
        QTest::newRow("main list, shown password") << "LV" << DataCategory::JejaringSosial << "Password"
                                                   << "sandi-kawan" << true;
        QTest::newRow("main list, user name") << "LV" << DataCategory::JejaringSosial << "Nama Pengguna"
                                              << "kawan.lama" << false;
        QTest::newRow("main list, serial key") << "LV" << DataCategory::RegistrasiSoftware << "Serial/Key/Code"
                                               << "KUNCI-7" << true;
        QTest::newRow("manage grid, password") << "DataGrid1" << DataCategory::JejaringSosial << "Password"
                                               << "sandi-kawan" << true;
        QTest::newRow("manage grid, user name") << "DataGrid1" << DataCategory::JejaringSosial << "Nama_Pengguna"
                                                << "kawan.lama" << false;
    }
    void theCopyKeyInListsAndGrids()
    {
        QFETCH(QString, view);
        QFETCH(DataCategory, category);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, secret);
        testsupport::LoggedInMainWindow loggedIn(*env);
        main_window::FORM_UTAMA* w = loggedIn.open(0);
        QVERIFY(w);
        {
            db::Recordset rs(core::UserConnection());
            rs.open(editors::RecordEditor::fullQuery(category));
            QStringList values(rs.fieldCount(), QString("-"));
            values[0] = "Kawan";
            for (const auto& [field, value] :
                 {std::pair{"Password", "sandi-kawan"}, std::pair{"Nama_Pengguna", "kawan.lama"},
                  std::pair{"Serial_Key", "KUNCI-7"}})
                if (const int f = rs.fieldIndex(field); f >= 0)
                    values[f] = value;
            rs.addNew(values);
        }
        w->loadCategory(category);
        std::unique_ptr<manage::FormManage> manage;
        QTableView* table = nullptr;
        if (view == "LV") {
            if (category == DataCategory::JejaringSosial) {
                env->expectBox(testsupport::TestEnvironment::Icon::Question, "Tampilkan Password?",
                               platform::MessageBox::Yes);
                w->menuTampilkanPassword_Click();
            }
            table = w->findChild<QTableView*>("LV");
        } else {
            manage = std::make_unique<manage::FormManage>(w);
            table = manage->DataGrid1();
        }
        QVERIFY(table);
        const int c = columnHeaded(table, column);
        QVERIFY2(c >= 0, qPrintable(column));
        table->setCurrentIndex(table->model()->index(0, c));
        QGuiApplication::clipboard()->setText("sebelumnya");
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), text);
        QCOMPARE(clipboardHint(), secret ? QByteArray("secret") : QByteArray());
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), secret ? QString() : text);
    }

    // A box that shows a secret in clear hands it out only as a secret: copy and cut, by key
    // or by the box's own menu. A box that holds no secret copies as Qt does.
    void copiesOutOfASecretBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("hint");
        QTest::addColumn<QString>("left"); // the box's text afterwards
        for (const char* how : {"Ctrl+C", "Ctrl+Insert", "Ctrl+X", "menu Copy", "menu Cut"}) {
            const bool cut = QByteArray(how).contains("X") || QByteArray(how).contains("Cut");
            QTest::addRow("editor's password, %s", how)
                << "password" << how << QByteArray("secret") << (cut ? "" : "Rahasia-42");
            if (!cut) // it cannot be edited: nothing to cut, and its menu has no Cut
                QTest::addRow("search result, %s", how) << "result" << how << QByteArray("secret") << "Rahasia-42";
        }
        QTest::newRow("manage grid's password cell, Ctrl+C") << "cell"
                                                             << "Ctrl+C" << QByteArray("secret") << "Rahasia-42";
        QTest::newRow("editor's user name, Ctrl+C") << "user"
                                                    << "Ctrl+C" << QByteArray() << "Rahasia-42";
        QTest::newRow("editor's user name, menu Copy") << "user"
                                                       << "menu Copy" << QByteArray() << "Rahasia-42";
    }
    void copiesOutOfASecretBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QByteArray, hint);
        QFETCH(QString, left);
        testsupport::LoggedInMainWindow loggedIn(*env);
        main_window::FORM_UTAMA* w = loggedIn.open(0);
        QVERIFY(w);
        std::unique_ptr<QWidget> window;
        // Hidden before it goes, as a window that closes is: an open cell is then written while
        // the manage window still has its grid.
        const auto hideFirst = qScopeGuard([&window] {
            if (window)
                window->hide();
        });
        QWidget* target = nullptr;
        if (box == "password" || box == "user") {
            auto* editor = testsupport::makeEditor(DataCategory::JejaringSosial, nullptr);
            window.reset(editor);
            auto* line = editor->textBox(box == "password" ? 3 : 1);
            editor->GotFocus(box == "password" ? 3 : 1);
            line->setText("Rahasia-42");
            line->selectAll();
            target = line;
        } else if (box == "result") {
            auto* result = new manage::FormHasilPencarian;
            window.reset(result);
            result->setText("Rahasia-42", true);
            result->TextDitemukan()->selectAll();
            target = result->TextDitemukan();
        } else {
            {
                db::Recordset rs(core::UserConnection());
                rs.open(editors::RecordEditor::fullQuery(DataCategory::JejaringSosial));
                QStringList values(rs.fieldCount(), QString("-"));
                values[rs.fieldIndex("Password")] = "Rahasia-42";
                rs.addNew(values);
            }
            w->loadCategory(DataCategory::JejaringSosial);
            core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0); // cells take typing
            auto* manage = new manage::FormManage(w);
            window.reset(manage);
            manage->show();
            QTableView* grid = manage->DataGrid1();
            const QModelIndex cell = grid->model()->index(0, columnHeaded(grid, "Password"));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto* line = grid->viewport()->findChild<QLineEdit*>();
            QVERIFY(line);
            line->selectAll();
            target = line;
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QGuiApplication::clipboard()->setText("sebelumnya");
        copyOutOf(target, how);
        QCOMPARE(clipboardText(), QString("Rahasia-42"));
        QCOMPARE(clipboardHint(), hint);
        QCOMPARE(textOf(target), left);
        SecretClipboard::instance().expire();
        QCOMPARE(clipboardText(), hint.isEmpty() ? QString("Rahasia-42") : QString());
    }

    // The search result copies its text as a secret when the found record shows one.
    void searchResultHoldsASecretWhereTheCategoryHasOne_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<bool>("secret");
        QTest::newRow("blogging") << DataCategory::Blogging << true;
        QTest::newRow("software") << DataCategory::RegistrasiSoftware << true;
        QTest::newRow("birthdays") << DataCategory::UlangTahun << false;
    }
    void searchResultHoldsASecretWhereTheCategoryHasOne()
    {
        QFETCH(DataCategory, category);
        QFETCH(bool, secret);
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        db::Recordset rows;
        rows.setConnection(core::UserConnection());
        rows.open(editors::RecordEditor::fullQuery(category));
        QStringList values;
        for (int i = 0; i < rows.fieldNames().size(); ++i)
            values << QStringLiteral("isi %1").arg(i);
        rows.addNew(values);
        QCOMPARE(search::searchResultHoldsSecret(rows), secret);

        manage::FormHasilPencarian result;
        result.setText(search::searchResultText(rows), search::searchResultHoldsSecret(rows));
        result.findChild<QAbstractButton*>("cmSalin")->click();
        QCOMPARE(clipboardText(), search::searchResultText(rows));
        QCOMPARE(clipboardHint(), secret ? QByteArray("secret") : QByteArray());
    }
};

QTEST_MAIN(TestSecretClipboard)
#include "tst_secretclipboard.moc"
