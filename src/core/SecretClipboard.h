#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

class QAbstractItemView;

namespace core {

// Every copy the program makes goes through here. A secret (a password, a secret answer, a
// serial key, or a text that holds one) goes on the clipboard with the hint desktop clipboard
// managers read to keep it out of their history, and is cleared after the seconds the security
// settings give (0: never), at log-out and at exit; each time only when the clipboard still
// holds that very text, so whatever the person copied since is left alone. Only a digest of
// the secret is kept to recognise it, never the text.
//
// The timer is a plain single-shot QTimer that tests fire through expire().
class SecretClipboard : public QObject {
    Q_OBJECT
public:
    static SecretClipboard& instance();

    static void copySecret(const QString& text);
    // A copy that holds no secret: no hint, never cleared. It replaces a pending secret, which
    // is then no longer there to clear.
    static void copyPlain(const QString& text);
    // Clears the clipboard when it still holds the secret copied last; forgets that secret
    // either way (log-out, exit).
    static void forget();

    // The copy key (Ctrl+C, Ctrl+Insert) of a list or grid: the current cell goes through
    // copySecret when it shows a secret in clear (its model answers
    // db::RecordsetModel::SecretRole true: a column the category descriptor marks as a secret),
    // through copyPlain otherwise. Installed once by each view; it goes with the view.
    static void guardCopies(QAbstractItemView* view);
    // A box that shows a secret in clear (a QLineEdit in normal echo, a QPlainTextEdit or
    // QTextEdit): its copy and cut, by key or by its right-click menu, go through copySecret;
    // and what it hands to the primary selection (text selected with the mouse or Shift+keys,
    // where the desktop has one) is taken back at once, so a middle-click never pastes it.
    // `holds` false makes it an ordinary box again.
    static void guardBox(QWidget* box, bool holds = true);
    static bool isGuardedBox(const QWidget* box);

    // Whether a secret copy waits to be cleared.
    bool isPending() const { return !digest_.isEmpty(); }
    const QTimer& timer() const { return timer_; }
    // What the timer does when it fires.
    void expire() { forget(); }

private:
    SecretClipboard();
    void selectionChanged();
    QByteArray digest_;
    QTimer timer_;
    bool exitHooked_ = false;
    bool selectionWatched_ = false;
    std::vector<QPointer<QWidget>> boxes_;
};

} // namespace core
