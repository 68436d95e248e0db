#include "ui/Captions.h"

#include "ui/SpokenLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace ui {
namespace {

// Whether `object` belongs to `window` rather than to another window that `window` owns. Menus
// are top-level popups of the window they belong to, so they do not end the walk.
bool belongsTo(const QObject* object, const QWidget* window)
{
    for (const QObject* p = object->parent(); p; p = p->parent()) {
        if (p == window)
            return true;
        const auto* widget = qobject_cast<const QWidget*>(p);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            return false;
    }
    return false;
}

QObject* controlNamed(QWidget* window, const QString& name)
{
    QObject* found = nullptr;
    for (QObject* object : window->findChildren<QObject*>(name)) {
        if (!belongsTo(object, window))
            continue;
        if (found) {
            qWarning("caption for control %s of %s: the name is not unique", qUtf8Printable(name),
                     qUtf8Printable(window->objectName()));
            break;
        }
        found = object;
    }
    return found;
}

// The label's text as a person reads it: without the access-key marks.
QString withoutAccessKeys(QString text)
{
    static const QString marker = QStringLiteral("\x01");
    text.replace(QLatin1String("&&"), marker);
    text.remove(QLatin1Char('&'));
    text.replace(marker, QLatin1String("&"));
    return text;
}

bool setCaption(QObject* control, const Caption& row, const QString& text)
{
    if (row.tab >= 0) {
        auto* tabs = qobject_cast<QTabWidget*>(control);
        if (!tabs || row.tab >= tabs->count())
            return false;
        tabs->setTabText(row.tab, text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        // The caption names its box; a label made its buddy (a count beside its caption) keeps
        // its own text in its name, after the caption, or a screen reader hears the caption alone.
        if (auto* shown = qobject_cast<QLabel*>(label->buddy()))
            nameFollowsText(shown, withoutAccessKeys(text), shown->accessibleDescription());
        else if (QWidget* input = label->buddy())
            input->setAccessibleName(withoutAccessKeys(text));
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
        return true;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
        return true;
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
        return true;
    }
    // A control that shows no caption of its own and stands beside no label (a list, a grid, a
    // slider, a set of tabs, a box): the caption is the name a screen reader says of it.
    if (qobject_cast<QAbstractItemView*>(control) || qobject_cast<QAbstractSlider*>(control) ||
        qobject_cast<QTabWidget*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
        qobject_cast<QLineEdit*>(control)) {
        static_cast<QWidget*>(control)->setAccessibleName(withoutAccessKeys(text));
        return true;
    }
    return false;
}

} // namespace

bool applyCaptions(QWidget* window, std::span<const Caption> captions, int language)
{
    if (!window)
        return false;
    bool complete = true;
    for (const Caption& row : captions) {
        const QString name = QLatin1String(row.control);
        const QString text = row.text.in(language);
        if (name == window->objectName() && row.tab < 0) {
            window->setWindowTitle(text);
            continue;
        }
        QObject* control = controlNamed(window, name);
        if (!control) {
            qWarning("caption for missing control %s of %s", qUtf8Printable(name),
                     qUtf8Printable(window->objectName()));
            complete = false;
        } else if (!setCaption(control, row, text)) {
            qWarning("caption for control %s of %s: it takes no caption%s", qUtf8Printable(name),
                     qUtf8Printable(window->objectName()), row.tab >= 0 ? " at that tab" : "");
            complete = false;
        }
    }
    return complete;
}

} // namespace ui
