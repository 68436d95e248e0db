/*
 * Shows the program's message boxes, or hands their content to a hook when one is installed. The
 * box calls all go through show, which picks the owner window, remembers it and then either asks
 * the hook or runs a modal QMessageBox. The last owner and the last offered default stay in
 * function statics for later queries.
 */
#include "desktop/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace platform {
namespace {
MessageBox::Hook& hook()
{
    return MessageBox::installedHook();
}

MessageBox::Answer& lastDefault()
{
    static MessageBox::Answer answer = MessageBox::Yes;
    return answer;
}

QPointer<QWidget>& lastOwner()
{
    // QPointer turns null when the widget is destroyed, so lastParent never hands out a dangling
    // window.
    static QPointer<QWidget> owner;
    return owner;
}
} // namespace

QWidget* MessageBox::ownerFor(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QWidget* MessageBox::lastParent()
{
    return lastOwner();
}

void MessageBox::setHook(Hook h)
{
    hook() = std::move(h);
}

MessageBox::Answer MessageBox::show(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                    Answer preferred, const QString& details)
{
    parent = ownerFor(parent);
    lastOwner() = parent;
    // The owner is recorded first, so lastParent also answers for hooked boxes; the hook itself
    // gets neither the owner nor the preferred button.
    if (hook())
        return hook()(icon, title, text, details);
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    if (icon == Icon::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(preferred == No ? QMessageBox::No : QMessageBox::Yes);
        // Closing the box without pressing Yes counts as No.
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Ok;
}

void MessageBox::critical(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, Icon::Critical, title, text, Ok);
}

void MessageBox::exclamation(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, Icon::Exclamation, title, text, Ok);
}

void MessageBox::information(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    show(parent, Icon::Information, title, text, Ok, details);
}

MessageBox::Answer MessageBox::question(QWidget* parent, const QString& title, const QString& text, Answer preferred)
{
    // Stored before show runs, so a hook can already read it; anything but No becomes Yes, so Ok
    // offers Yes.
    lastDefault() = preferred == No ? No : Yes;
    const Answer a = show(parent, Icon::Question, title, text, lastDefault()) == Yes ? Yes : No;
    ConfirmAnswer = a;
    return a;
}

MessageBox::Answer MessageBox::lastQuestionDefault()
{
    return lastDefault();
}

} // namespace platform
