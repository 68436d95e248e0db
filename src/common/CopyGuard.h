#pragma once
// Every list and grid installs guardCopies (the main list, the manage grid, the history, the
// password history, Quick Find, the bin, the health report, the import's preview...); guardBox
// marks every box that shows a secret in clear (an editor's secret rows, the grid's cell editor on
// a secret column, the search result and the summary that hold one, the generator, and every
// password box, made one by ui::maskAsPassword, masked from the start so screen readers are told).
// A text a box hands to the primary selection is taken back inside the same call (Qt tells of it
// through QClipboard::selectionChanged before it returns to the event loop), so no other program
// can ask for it. The test environment fails any test that shows a list, a grid or a password box
// copying past the guard (tests/support/CopyWatch), and tests/app/tst_startup walks the windows a
// person reaches from the main window under that watch, checking that every control reached by
// Tab has an accessible name of its own.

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
