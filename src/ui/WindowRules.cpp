#include "ui/WindowRules.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {
const char kNoClose[] = "ktnNoClose";

class NoCloseFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            return true;
        return false;
    }
};

// QWidget::setWindowFlags() re-creates a shown window: it hides it first, which also ends a
// dialog's running exec() with "Rejected", and leaves it hidden. A shown window therefore gets
// its new flags in place, through its QWindow; a hidden one gets them the ordinary way.
void changeWindowFlags(QWidget* window, Qt::WindowFlags flags)
{
    QWindow* handle = window->windowHandle();
    if (window->isVisible() && handle) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    window->setWindowFlags(flags);
}
} // namespace

void removeCloseCommand(QWidget* window)
{
    if (!window || hasCloseCommand(window) == false)
        return;
    Qt::WindowFlags f = window->windowFlags();
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    f &= ~Qt::WindowCloseButtonHint;
    changeWindowFlags(window, f);
    window->setProperty(kNoClose, true);
    window->installEventFilter(new NoCloseFilter(window));
}

bool hasCloseCommand(const QWidget* window)
{
    return window && !window->property(kNoClose).toBool();
}

void setStaysOnTop(QWidget* window, bool on)
{
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    changeWindowFlags(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
}

void setTabOrder(const QList<QWidget*>& order)
{
    QWidget* previous = nullptr;
    for (QWidget* next : order) {
        if (!next)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void bringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    else if (window->isHidden())
        window->show(); // kept in the tray
    window->raise();
    window->activateWindow();
}

} // namespace ui
