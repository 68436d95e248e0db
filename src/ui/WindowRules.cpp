#include "ui/WindowRules.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>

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

void setFlagKeepingVisibility(QWidget* window, Qt::WindowFlags flags)
{
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    if (visible)
        window->show();
}
} // namespace

void removeCloseCommand(QWidget* window)
{
    if (!window || hasCloseCommand(window) == false)
        return;
    Qt::WindowFlags f = window->windowFlags();
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    f &= ~Qt::WindowCloseButtonHint;
    setFlagKeepingVisibility(window, f);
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
    setFlagKeepingVisibility(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
}

} // namespace ui
