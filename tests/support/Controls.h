#pragma once
// Driving a window's controls by their objectNames, as a person would. Header-only.

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Clicks the button `button` of `window`; a missing one fails the test.
inline void click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QAbstractButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    b->click();
}

// Puts `text` into the box `box` of `window`; a missing one fails the test.
inline void type(QWidget* window, const char* box, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(QLatin1String(box));
    QVERIFY2(edit, box);
    edit->setText(text);
}

} // namespace testsupport
