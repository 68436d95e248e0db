#pragma once
// A login as a person makes it: the name and password typed into the login window, "Login"
// clicked, its progress run to the end and the check waited for.

#include "login/FormLogin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {

inline void logInThrough(login::FormLogin& w, const QString& name, const QString& password)
{
    w.findChild<QLineEdit*>("textPengguna")->setText(name);
    w.findChild<QLineEdit*>("textPassword")->setText(password);
    QTest::mouseClick(w.findChild<QPushButton*>("cmLogin"), Qt::LeftButton);
    for (int i = 0; i < 100; ++i)
        w.tick();
    QVERIFY(QTest::qWaitFor([&w] { return !w.loginInProgress(); }, 10000));
}

} // namespace testsupport
