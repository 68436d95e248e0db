#pragma once
// Where ktn takes a copy that ktn-cli hands over while this session is unlocked, so that the copy
// is ktn's own: held and cleared by its clipboard guard (core::SecretClipboard, the security
// settings' seconds), as a copy made in a window is, and ktn-cli need not stay to clear it. At the
// session's start and at each unlock it listens on wire::clipboardSocketPath() (wire/FolderListener.h:
// the private folder, a dead socket replaced, nothing else touched); the lock, the log-out, the
// session's end and the reset close it and remove the socket, so a locked ktn is never asked and
// ktn-cli then copies on its own. Each connection's peer must run as this user (wire::peerIsSameUser)
// before a byte is read; it is sent a fresh challenge, and its one question (wire/CopyHandOver.h:
// the account, the record's id, the column or the two-factor code, never the secret, and the proof
// over the challenge that its sender holds this session's record key) gets one answer and the
// connection ends. A question without that proof copies nothing: another program of the same user
// cannot have ktn hand it a secret it could not read itself. The
// value is read from the session's own connection: refused for another account (another user
// name, or the same name over another folder of databases), a record it does not have (or one in
// the bin), a column the record lacks or a value that cannot be read, a record without a
// two-factor secret. No history entry, as none of the windows' copies writes one.

#include "core/SessionService.h"
#include "wire/CopyHandOver.h"
#include "wire/MessageFrames.h"

#include <QObject>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace browser {

class ClipboardHandOver : public QObject, public core::SessionService {
    Q_OBJECT
public:
    // Registered as the session's service when first reached.
    static ClipboardHandOver& instance();

    void started() override { listen(); }
    void aboutToLock() override { stop(); }
    void unlocked() override { listen(); }
    void loggingOut(QWidget*) override { stop(); }
    void ended() override { stop(); }
    bool inUse() const override { return server_ != nullptr || !links_.empty(); }
    void reset() override { stop(); }

    void listen();
    void stop();
    bool isListening() const;

private:
    ClipboardHandOver();
    ~ClipboardHandOver() override;
    void takeConnection();
    void readFrom(QLocalSocket* socket);
    void close(QLocalSocket* socket);
    wire::CopyAnswer copy(const wire::CopyQuestion& question);

    std::unique_ptr<QLocalServer> server_;
    struct Link {
        wire::FrameReader reader;
        QByteArray challenge;
    };
    std::map<QLocalSocket*, Link> links_;
};

} // namespace browser
