#pragma once
// The road of every copy: copySecret for a password, a secret answer or a serial key (an editor's
// copy buttons ask RecordEditor::holdsSecret, which reads the descriptor's ColumnKind::Secret; the
// account summary and a search result that shows a secret field), copyPlain for everything else;
// Qt's own copies of lists, grids and boxes come through common/CopyGuard. The hint a secret
// carries is "x-kde-passwordManagerHint: secret"; the clipboard is cleared by a single-shot timer
// of the security settings' seconds, by the session's end (Session::logOut) and by aboutToQuit.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace core {

// Every copy the program makes goes through here. A secret (a password, a secret answer, a
// serial key, or a text that holds one) goes on the clipboard with the hint desktop clipboard
// managers read to keep it out of their history, and is cleared after the seconds the security
// settings give (0: never), at log-out and at exit; each time only when the clipboard still
// holds that very text, so whatever the person copied since is left alone. Only a digest of
// the secret is kept to recognise it, never the text.
//
// The timer is a plain single-shot QTimer that tests fire through expire(). Qt's own copies
// from a window's lists and boxes come here through common/CopyGuard.
class SecretClipboard : public QObject {
    Q_OBJECT
public:
    static SecretClipboard& instance();

    static void copySecret(const QString& text);
    // The same, cleared after `seconds` in place of the security settings' (0: never): ktn-cli's
    // --timeout.
    static void copySecret(const QString& text, int seconds);
    // A copy that holds no secret: no hint, never cleared. It replaces a pending secret, which
    // is then no longer there to clear.
    static void copyPlain(const QString& text);
    // Clears the clipboard when it still holds the secret copied last; forgets that secret
    // either way (log-out, exit). True when it cleared it; false when nothing waited or another
    // copy had replaced it.
    static bool forget();

    // The MIME format of the hint that marks a secret copy.
    static QString hintFormat();

    // Whether a secret copy waits to be cleared.
    bool isPending() const { return !digest_.isEmpty(); }
    const QTimer& timer() const { return timer_; }
    // What the timer does when it fires.
    void expire() { emit expired(forget()); }

signals:
    // The timer fired; `cleared`: the clipboard still held the secret and was cleared.
    void expired(bool cleared);

private:
    SecretClipboard();
    QByteArray digest_;
    QTimer timer_;
    bool exitHooked_ = false;
};

} // namespace core
