#pragma once

#include "platform/ConfirmAnswer.h"

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The four message boxes of the program. A hook replaces the real box (tests script the
// answers and record every box); without a hook a QMessageBox is shown.
//
// A box given no parent stands over the active modal window, or else the active window: an
// unparented box could open behind a window that stays on top.
class MessageBox {
public:
    enum class Icon { Critical, Exclamation, Question, Information };
    enum Answer { Ok = 1, Yes = 6, No = 7 };

    static void critical(QWidget* parent, const QString& title, const QString& text);
    static void exclamation(QWidget* parent, const QString& title, const QString& text);
    // `details`, when given, waits behind the box's details button: a long list that would not
    // fit the box (the box itself says how many).
    static void information(QWidget* parent, const QString& title, const QString& text, const QString& details = {});
    // Yes/No question; the answer is also left in ConfirmAnswer.
    // `preferred` is the button Enter presses; "No" where a slip would lose something.
    static Answer question(QWidget* parent, const QString& title, const QString& text, Answer preferred = Yes);
    // The button the last question offered as its default (tests read it: the hook stands in for the box).
    static Answer lastQuestionDefault();

    // The window a box given `parent` stands over.
    static QWidget* ownerFor(QWidget* parent);
    // The window the last box stood over (null when it had none, or when it is gone).
    static QWidget* lastParent();

    using Hook = std::function<Answer(Icon, const QString& title, const QString& text, const QString& details)>;
    static void setHook(Hook hook);
    // What setHook put in place, kept in platform::desktopHooks(); empty in the program.
    static Hook& installedHook();

private:
    static Answer show(QWidget* parent, Icon icon, const QString& title, const QString& text, Answer preferred,
                       const QString& details = {});
};

} // namespace platform
