#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// The four message boxes of the program. A hook replaces the real box (tests script the
// answers and record every box); without a hook a QMessageBox is shown.
class MessageBox {
public:
    enum class Icon { Critical, Exclamation, Question, Information };
    enum Answer { Ok = 1, Yes = 6, No = 7 };

    static void critical(QWidget* parent, const QString& title, const QString& text);
    static void exclamation(QWidget* parent, const QString& title, const QString& text);
    static void information(QWidget* parent, const QString& title, const QString& text);
    // Yes/No question; the answer is also left in ConfirmAnswer.
    static Answer question(QWidget* parent, const QString& title, const QString& text);

    using Hook = std::function<Answer(Icon, const QString& title, const QString& text)>;
    static void setHook(Hook hook);

private:
    static Answer show(QWidget* parent, Icon icon, const QString& title, const QString& text);
};

// The answer of the last Yes/No question of any window (6 = Yes).
inline int ConfirmAnswer = 0;

} // namespace platform
