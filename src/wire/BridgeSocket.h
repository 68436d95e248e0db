#pragma once
// Where the running ktn listens for the browser's host, and who may talk to it. The socket is
// `$XDG_RUNTIME_DIR/ktn/browser-bridge` (the desktop's own private folder of this user, emptied at
// each boot); without XDG_RUNTIME_DIR there is no bridge (never a folder in /tmp that another user
// could make first). ktn's folder there is 0700 and owned by this user; one that is a link, owned
// by another, or open to others is refused, never used or changed. Each connection's peer is
// checked with SO_PEERCRED: a process of another user is closed before a byte is read.
//
// The host and ktn speak the frames of MessageFrames.h on the socket, the same frames the browser
// writes to the host, so the host passes them on unchanged. The same folder holds the socket on
// which ktn takes a copy handed over by ktn-cli (`clipboard`, CopyHandOver.h); FolderListener.h
// listens on either.

#include <QString>

namespace wire {

// The folder and the socket's path; empty when XDG_RUNTIME_DIR is not set or not absolute.
QString bridgeFolder();
QString bridgeSocketPath();
QString clipboardSocketPath();

// Makes the folder (0700) if it is missing and checks it as above. False with `why` (a sentence
// for the person, in English: the caller words its own message) when it cannot be used.
bool prepareBridgeFolder(QString* why);

// Whether the process at the other end of the connected Unix socket `descriptor` runs as this
// process's user. False when it cannot be told.
bool peerIsSameUser(qintptr descriptor);

} // namespace wire
