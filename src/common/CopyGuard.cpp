#include "common/CopyGuard.h"

#include "core/SecretClipboard.h"
#include "db/RecordsetModel.h"
#include "ui/RowListModel.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <vector>

namespace common {

using namespace core;
namespace {
const char kGuardedProperty[] = "ktnSecretBox";
const char kGuardedViewProperty[] = "ktnGuardedCopies";
// A list a window keeps itself says a cell is secret as a record list does.
static_assert(ui::RowListModel::SecretRole == db::RecordsetModel::SecretRole);

bool isCopyKey(QEvent* event)
{
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
}

bool isCutKey(QEvent* event)
{
    return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cut);
}

// The copy key of a list or grid.
class ViewCopies : public QObject {
public:
    explicit ViewCopies(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != view_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) ||
            !isCopyKey(event))
            return false;
        // The key is the view's, whatever shortcut the window has.
        event->accept();
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid())
            return true;
        const QString text = current.data(Qt::DisplayRole).toString();
        if (current.data(db::RecordsetModel::SecretRole).toBool() && !text.isEmpty())
            SecretClipboard::copySecret(text);
        else
            SecretClipboard::copyPlain(text);
        return true;
    }

private:
    QAbstractItemView* view_;
};

// The text a box has selected, as Qt would copy it; none from a box that masks its text.
QString selectedTextOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->echoMode() == QLineEdit::Normal ? line->selectedText() : QString();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->textCursor().selection().toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->textCursor().selection().toPlainText();
    return {};
}

bool isReadOnly(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->isReadOnly();
    return true;
}

// Copy or cut, as the box's own command would (a box that cannot be edited cuts nothing), but
// through the guard.
void copyOut(QWidget* box, bool cut)
{
    const QString text = selectedTextOf(box);
    if (text.isEmpty() || (cut && isReadOnly(box)))
        return;
    SecretClipboard::copySecret(text);
    if (!cut)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->del(); // as typed: the box tells of the edit
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->textCursor().removeSelectedText();
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->textCursor().removeSelectedText();
}

// The box's right-click menu as Qt makes it. Its Copy and Cut put the text on the clipboard
// themselves (Qt names no item of a line box's menu): while the menu lives, a text on the
// clipboard that is this box's selection is taken over as a secret copy inside the same call,
// before the event loop could hand the plain one to another program.
void showGuardedMenu(QWidget* box, const QContextMenuEvent* event)
{
    QMenu* menu = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        menu = line->createStandardContextMenu();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        menu = plain->createStandardContextMenu(plain->viewport()->mapFrom(box, event->pos()));
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        menu = rich->createStandardContextMenu(rich->viewport()->mapFrom(box, event->pos()));
    if (!menu)
        return;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, menu, [box = QPointer<QWidget>(box)] {
        const QMimeData* held = QGuiApplication::clipboard()->mimeData();
        if (!box || !held || !held->hasText() || held->hasFormat(SecretClipboard::hintFormat()))
            return;
        if (const QString text = selectedTextOf(box); !text.isEmpty() && held->text() == text)
            SecretClipboard::copySecret(text);
    });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Copy, cut and the right-click menu of a guarded box (and of its viewport, where a text view's
// menu is asked for).
class BoxCopies : public QObject {
public:
    explicit BoxCopies(QWidget* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (!CopyGuard::isGuardedBox(box_))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const bool cut = isCutKey(event);
            if (!cut && !isCopyKey(event))
                return false;
            event->accept();
            if (event->type() == QEvent::KeyPress)
                copyOut(box_, cut);
            return true;
        }
        case QEvent::ContextMenu: {
            auto* asked = static_cast<QContextMenuEvent*>(event);
            const QContextMenuEvent inBox(asked->reason(), box_->mapFromGlobal(asked->globalPos()), asked->globalPos(),
                                          asked->modifiers());
            showGuardedMenu(box_, &inBox);
            return true;
        }
        default: return false;
        }
    }

private:
    QWidget* box_;
};

// The boxes guarded now, whose selection is taken back from the primary selection.
struct GuardedBoxes {
    std::vector<QPointer<QWidget>> boxes;
    bool selectionWatched = false;
};

GuardedBoxes& guardedBoxes()
{
    static GuardedBoxes boxes;
    return boxes;
}

void takeBackSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::vector<QPointer<QWidget>>& boxes = guardedBoxes().boxes;
    std::erase_if(boxes, [](const QPointer<QWidget>& b) { return b.isNull(); });
    QStringList selected;
    for (const QPointer<QWidget>& box : boxes)
        if (CopyGuard::isGuardedBox(box))
            if (const QString text = selectedTextOf(box); !text.isEmpty())
                selected << text;
    // Only a text this program put there is looked at: another program's is never fetched.
    if (selected.isEmpty() || !clipboard->ownsSelection())
        return;
    const QMimeData* held = clipboard->mimeData(QClipboard::Selection);
    if (held && held->hasText() && selected.contains(held->text()))
        clipboard->clear(QClipboard::Selection);
}
} // namespace

void CopyGuard::guardCopies(QAbstractItemView* view)
{
    if (!view || isGuardedView(view))
        return;
    view->setProperty(kGuardedViewProperty, true);
    view->installEventFilter(new ViewCopies(view));
}

void CopyGuard::guardBox(QWidget* box, bool holds)
{
    if (!box)
        return;
    box->setProperty(kGuardedProperty, holds);
    GuardedBoxes& self = guardedBoxes();
    std::erase_if(self.boxes, [](const QPointer<QWidget>& b) { return b.isNull(); });
    if (!holds || std::find(self.boxes.begin(), self.boxes.end(), box) != self.boxes.end())
        return;
    self.boxes.emplace_back(box);
    auto* filter = new BoxCopies(box);
    box->installEventFilter(filter);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        area->viewport()->installEventFilter(filter);
    if (!self.selectionWatched) {
        // Qt hands a box's selection to the primary selection from inside the box's own
        // handler, and tells of it before it returns to the event loop: taken back here, the
        // text is never there for another program to ask for.
        QClipboard* clipboard = QGuiApplication::clipboard();
        QObject::connect(clipboard, &QClipboard::selectionChanged, clipboard, &takeBackSelection);
        self.selectionWatched = true;
    }
}

bool CopyGuard::isGuardedView(const QAbstractItemView* view)
{
    return view && view->property(kGuardedViewProperty).toBool();
}

bool CopyGuard::isGuardedBox(const QWidget* box)
{
    return box && box->property(kGuardedProperty).toBool();
}

} // namespace common
