/*
 * Checks that ui::maskAsPassword puts a line edit into password mode with "*" as its mask
 * character, so that the seven letters of "rahasia" show as seven stars.
 */
#include "ui/StarMask.h"

#include <QLineEdit>
#include <QStyle>
#include <QTest>

// Passwords are masked with "*" on every platform style.
class TestStarMask : public QObject {
    Q_OBJECT
private slots:
    void passwordBoxesShowStars()
    {
        QLineEdit box;
        ui::maskAsPassword(&box);
        QCOMPARE(box.echoMode(), QLineEdit::Password);
        QCOMPARE(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box), int('*'));
        box.setText("rahasia");
        QCOMPARE(box.displayText(), QString("*******"));
    }
};

QTEST_MAIN(TestStarMask)
#include "tst_starmask.moc"
