#include "CopyWatch.h"

#include "common/CopyGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>

namespace testsupport {
namespace {
QString describe(const QWidget* widget)
{
    const QWidget* window = widget->window();
    return QStringLiteral("%1/%2 %3 %4")
        .arg(QLatin1String(window->metaObject()->className()), window->objectName(),
             QLatin1String(widget->metaObject()->className()), widget->objectName());
}

// Whether `widget`, just shown, copies past the guard.
bool copiesUnguarded(const QWidget* widget)
{
    // A drop-down's or a completer's list is a popup of its box, showing the box's choices; Qt's
    // own file dialog and calendar show file names and days.
    if (widget->window()->windowType() == Qt::Popup || qobject_cast<const QFileDialog*>(widget->window()))
        return false;
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(up))
            return false;
    // A header shows the columns' titles.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        view && !qobject_cast<const QHeaderView*>(view))
        return !common::CopyGuard::isGuardedView(view);
    if (const auto* box = qobject_cast<const QLineEdit*>(widget))
        return box->echoMode() != QLineEdit::Normal && !common::CopyGuard::isGuardedBox(box);
    return false;
}
} // namespace

CopyWatch::CopyWatch()
{
    qApp->installEventFilter(this);
}

CopyWatch::~CopyWatch()
{
    qApp->removeEventFilter(this);
}

bool CopyWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (copiesUnguarded(widget))
            if (const QString seen = describe(widget); !unguarded_.contains(seen))
                unguarded_ << seen;
    }
    return false;
}

} // namespace testsupport
