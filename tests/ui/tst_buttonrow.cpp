// ui::ButtonRow: the row of command buttons at a window's foot, one width for all of them.

#include "ui/ButtonRow.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

namespace {

// Where each shown button stands: "x/width", left to right.
QString geometryOf(const std::vector<QPushButton*>& buttons)
{
    // A changed caption merely posts a LayoutRequest for its layout. Delivering those requests
    // here places the buttons before they are read; without this line the second reading in a test
    // could still give the positions for the earlier captions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList shown;
    for (QPushButton* b : buttons)
        if (b->isVisible())
            shown << QStringLiteral("%1/%2").arg(b->x()).arg(b->width());
    return shown.join(u' ');
}

void setCaptions(const std::vector<QPushButton*>& buttons, const QStringList& captions)
{
    // Captions go to buttons by position, so the list must hold at least one per button. The test
    // makes its buttons from the Indonesian list, which means the English list has to be as long.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(captions[int(i)]);
}

} // namespace

class TestButtonRow : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. Button sizes depend on the style, so the pixel widths in
    // the rows below hold for Fusion alone.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    // In a window 480 pixels wide without margins, in DejaVu Sans 9: the first `leading`
    // buttons at the left, the others at the right, captioned in Indonesian and then, as a
    // language switch does it, in English. Button `hidden` (-1: none) is hidden.
    void oneWidthInEitherLanguage_data()
    {
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("hidden");
        QTest::addColumn<QStringList>("indonesian");
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QString>("geometryIndonesian");
        QTest::addColumn<QString>("geometryEnglish");
        QTest::newRow("two at the right, short captions")
            << 0 << -1 << QStringList{"&Buka", "Log Out"} << QStringList{"Unlock", "Log Out"} << "294/90 390/90"
            << "294/90 390/90";
        QTest::newRow("one at the left, two at the right")
            << 1 << -1 << QStringList{"Bantuan", "&Batal", "&OK"} << QStringList{"Help", "&Cancel", "&OK"}
            << "0/90 294/90 390/90"
            << "0/90 294/90 390/90";
        // With both captions short the width is 90: 294 + 90 + a gap of 6 = 390, and 390 + 90 =
        // 480, the window's edge. The long caption makes it 154 for both: 166 + 154 + 6 = 326, and
        // 326 + 154 = 480.
        QTest::newRow("a long caption widens the row, the short ones narrow it again")
            << 0 << -1 << QStringList{"&Pasangkan Browser Ini", "&Tolak"} << QStringList{"&Pair", "&Decline"}
            << "166/154 326/154"
            << "294/90 390/90";
        QTest::newRow("a long caption at the left widens the buttons at the right")
            << 1 << -1 << QStringList{"&Buat Password Lagi", "&Salin", "&Tutup"}
            << QStringList{"&Generate", "&Copy", "&Close"} << "0/135 204/135 345/135"
            << "0/90 294/90 390/90";
        // The hidden button leaves no entry in the geometry text, so two entries stand for three
        // buttons. The width stays 90 in spite of the long caption, and the last button still ends
        // at 390 + 90 = 480.
        QTest::newRow("a hidden button's caption counts for nothing")
            << 1 << 1 << QStringList{"&Buat Lagi", "&Pakai Password Ini Sekarang", "&Salin"}
            << QStringList{"&Generate", "&Use", "&Copy"} << "0/90 390/90"
            << "0/90 390/90";
    }
    void oneWidthInEitherLanguage()
    {
        QFETCH(int, leading);
        QFETCH(int, hidden);
        QFETCH(QStringList, indonesian);
        QFETCH(QStringList, english);
        QFETCH(QString, geometryIndonesian);
        QFETCH(QString, geometryEnglish);

        QWidget window;
        window.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        std::vector<QPushButton*> buttons;
        // The buttons start without a parent. Adding the row to the window's layout makes them the
        // window's children, which gives them its font and deletes them with it.
        for (qsizetype i = 0; i < indonesian.size(); ++i)
            buttons.push_back(new ui::ThemedButton);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // `leading` splits the list in two: 0 gives an empty left group, 1 puts the first button
        // at the left and the rest at the right.
        layout->addLayout(new ui::ButtonRow({buttons.begin(), buttons.begin() + leading},
                                            {buttons.begin() + leading, buttons.end()}));
        if (hidden >= 0)
            buttons[std::size_t(hidden)]->hide();
        setCaptions(buttons, indonesian);
        window.setFixedWidth(480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(geometryOf(buttons), geometryIndonesian);
        setCaptions(buttons, english);
        QCOMPARE(geometryOf(buttons), geometryEnglish);
    }
};

QTEST_MAIN(TestButtonRow)
#include "tst_buttonrow.moc"
