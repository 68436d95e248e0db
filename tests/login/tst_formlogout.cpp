// The log-out wait box: its set-up in both languages, the dot animation of its wait line and
// caption, the progress line the main window writes, and that the user cannot close it.

#include "core/MainSettings.h"
#include "login/FormLogOut.h"
#include "support/TestEnvironment.h"
#include "ui/Appearance.h"
#include "ui/WindowRules.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

using testsupport::TestEnvironment;

namespace {

// The value goes into the one shared settings instance. A test calls this before it constructs the
// box, because a change made afterwards does not re-word a box that already exists.
void setSetting(core::Setting setting, int value)
{
    core::MainSettings::instance().setValue(setting, value);
}

// A missing label gives a text naming it, such as "<no Label1>", so the comparison fails with a
// readable message instead of dereferencing null.
QString label(const login::FormLogOut& w, const char* name)
{
    const auto* l = w.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so no row inherits the settings or
// environment of the one before.
class TestFormLogOut : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        // Language 0 is Indonesian. Tests that set no language themselves, such as
        // aWaitLineOfTheOtherLanguageStays, rely on this.
        setSetting(core::Setting::cmbBahasa, 0);
    }
    // Resetting here ends the old environment before init() builds the next; the assignment there
    // alone would construct the new one while the old still lived.
    void cleanup() { env.reset(); }

    // Every line the box will show fits in it, whatever font it got.
    void everyLineFits()
    {
        for (const int language : {0, 1}) {
            setSetting(core::Setting::cmbBahasa, language);
            login::FormLogOut w;
            w.show();
            // 100 is the longest percentage, with three digits, so the progress line is measured
            // at its widest.
            w.setProgress(100);
            // Four passes cover the wait line's whole cycle: three dots as constructed, then none,
            // one and two. Measuring comes before the tick so that the starting text is checked
            // too.
            for (int step = 0; step < 4; ++step) {
                for (QLabel* l : w.findChildren<QLabel*>())
                    QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                             qPrintable(l->text()));
                w.tick();
            }
        }
    }

    void theLoadWritesTheWaitLineOnly_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("waitLine");
        QTest::newRow("Indonesian") << 0 << "Mohon tunggu. Sedang mengeluarkan . . .";
        QTest::newRow("English") << 1 << "Please wait. Logouting . . .";
    }
    void theLoadWritesTheWaitLineOnly()
    {
        QFETCH(int, language);
        QFETCH(QString, waitLine);
        setSetting(core::Setting::cmbBahasa, language);
        login::FormLogOut w;
        QCOMPARE(label(w, "Label1"), waitLine);
        // The caption and the progress line keep their design texts in both languages.
        QCOMPARE(w.windowTitle(), QStringLiteral("LogOuting"));
        QCOMPARE(label(w, "Label2"), QStringLiteral("Sedang menyimpan data . . . (100%)"));
        // Both labels take the program font at 11.
        for (const char* name : {"Label1", "Label2"}) {
            // The pointer needs no check: had either label been missing, the comparisons above
            // would already have ended the test.
            const QFont font = w.findChild<QLabel*>(QLatin1String(name))->font();
            QCOMPARE(font.family(), ui::programFont(11).family());
            QCOMPARE(font.pointSize(), 11);
        }
        const auto* timer = w.findChild<QTimer*>("TimerLabel1");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 300);
    }

    void eachTickMovesTheDotsOn_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("waitLines"); // after the 1st, 2nd ... tick
        // The box starts with three dots, so the first tick clears them and the fourth brings them
        // back.
        QTest::newRow("Indonesian") << 0 << QStringList{"Mohon tunggu. Sedang mengeluarkan",
                                                        "Mohon tunggu. Sedang mengeluarkan .",
                                                        "Mohon tunggu. Sedang mengeluarkan . .",
                                                        "Mohon tunggu. Sedang mengeluarkan . . .",
                                                        "Mohon tunggu. Sedang mengeluarkan",
                                                        "Mohon tunggu. Sedang mengeluarkan .",
                                                        "Mohon tunggu. Sedang mengeluarkan . ."};
        QTest::newRow("English") << 1 << QStringList{"Please wait. Logouting",     "Please wait. Logouting .",
                                                     "Please wait. Logouting . .", "Please wait. Logouting . . .",
                                                     "Please wait. Logouting",     "Please wait. Logouting .",
                                                     "Please wait. Logouting . ."};
    }
    void eachTickMovesTheDotsOn()
    {
        QFETCH(int, language);
        QFETCH(QStringList, waitLines);
        // The caption's dots are the same in both languages: six states, then round again.
        const QStringList captions = {"LogOuting .",         "LogOuting . .", "LogOuting . . .", "LogOuting . . . .",
                                      "LogOuting . . . . .", "LogOuting",     "LogOuting ."};
        setSetting(core::Setting::cmbBahasa, language);
        login::FormLogOut w;
        // Both lists hold seven entries and must stay equally long, since one index reads both.
        // Seven ticks take each cycle past its end: the fifth clears the wait line while the
        // caption has five dots, and the sixth clears the caption while the wait line has one.
        for (qsizetype i = 0; i < waitLines.size(); ++i) {
            w.tick();
            QCOMPARE(label(w, "Label1"), waitLines[i]);
            QCOMPARE(w.windowTitle(), captions[i]);
        }
    }

    void aWaitLineOfTheOtherLanguageStays()
    {
        login::FormLogOut w;
        // The switch comes after construction, so the box still holds the Indonesian line when the
        // tick runs under English.
        setSetting(core::Setting::cmbBahasa, 1);
        w.tick();
        // A tick in the matching language would have cleared these dots; the caption below, which
        // has no translation, still moves on.
        QCOMPARE(label(w, "Label1"), QStringLiteral("Mohon tunggu. Sedang mengeluarkan . . ."));
        QCOMPARE(w.windowTitle(), QStringLiteral("LogOuting ."));
    }

    void theProgressLine_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("text");
        // The written line differs from the design text "(100%)": it starts with a space and has
        // another before the percent sign.
        QTest::newRow("first step") << 0 << 1 << " Sedang menyimpan data . . . (1 %)";
        QTest::newRow("42") << 0 << 42 << " Sedang menyimpan data . . . (42 %)";
        QTest::newRow("English, last step") << 1 << 100 << " Saving all data . . . (100 %)";
    }
    void theProgressLine()
    {
        QFETCH(int, language);
        QFETCH(int, percent);
        QFETCH(QString, text);
        setSetting(core::Setting::cmbBahasa, language);
        login::FormLogOut w;
        w.setProgress(percent);
        QCOMPARE(label(w, "Label2"), text);
    }

    void theBoxCannotBeClosedByTheUser_data()
    {
        QTest::addColumn<int>("alwaysOnTop");
        QTest::newRow("on top") << 1;
        QTest::newRow("not on top") << 0;
    }
    void theBoxCannotBeClosedByTheUser()
    {
        QFETCH(int, alwaysOnTop);
        // Set before construction, so that the box is built with the window flags under test.
        setSetting(core::Setting::cekAlwaysOnTop, alwaysOnTop);
        login::FormLogOut w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!ui::hasCloseCommand(&w));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), alwaysOnTop == 1);
        // Escape dismisses an ordinary QDialog, so the box has to be still visible after it.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        // Its owner closes it.
        QVERIFY(w.close());
    }
};

// QTEST_MAIN creates the QApplication that widgets need.
QTEST_MAIN(TestFormLogOut)
#include "tst_formlogout.moc"
