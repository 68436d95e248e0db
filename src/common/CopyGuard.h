#pragma once

class QAbstractItemView;
class QWidget;

namespace common {

// Qt's own copies of what a window shows, taken through SecretClipboard: installed once per
// view or box, and gone with it.
class CopyGuard {
public:
    // The copy key (Ctrl+C, Ctrl+Insert) of a list or grid: the current cell goes through
    // copySecret when it shows a secret in clear (its model answers
    // db::RecordsetModel::SecretRole true: a column the category descriptor marks as a secret),
    // through copyPlain otherwise. Installed once by each view; it goes with the view.
    // (ui::RowListModel answers the same role for a column marked secret.)
    static void guardCopies(QAbstractItemView* view);
    static bool isGuardedView(const QAbstractItemView* view);
    // A box that shows a secret in clear (a QLineEdit in normal echo, a QPlainTextEdit or
    // QTextEdit): its copy and cut, by key or by its right-click menu, go through copySecret;
    // and what it hands to the primary selection (text selected with the mouse or Shift+keys,
    // where the desktop has one) is taken back at once, so a middle-click never pastes it.
    // `holds` false makes it an ordinary box again.
    static void guardBox(QWidget* box, bool holds = true);
    static bool isGuardedBox(const QWidget* box);
};

} // namespace common
