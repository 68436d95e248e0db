#pragma once
// The browsers' host manifests: the small JSON file by which a browser finds the program it
// starts for ktn's extension (ktn-browser-host) and knows which extension may start it. Chromium
// takes the extension's origin (its id is fixed by the key in browser/manifest.json), Firefox the
// add-on's id. The texts are the templates in resources/browser/, the same ones `cmake --install`
// fills in for the system's folders (src/browserhost/CMakeLists.txt), compiled in here so that
// `ktn --install-browser-host` and the end-to-end tests write the same file into a user's own
// folders or a test profile's.

#include <QString>

namespace browser {

enum class HostBrowser { Chromium, Firefox };

// The file's name in every folder: the host's name with ".json".
QString hostManifestFileName();

// The manifest's text for `browser`, naming the host program at `hostPath` (absolute).
QString hostManifest(HostBrowser browser, const QString& hostPath);

// Where a browser reads the user's own manifests: Chromium's NativeMessagingHosts in its folder
// under $XDG_CONFIG_HOME (~/.config/chromium/...), Firefox's ~/.mozilla/native-messaging-hosts.
// A Chromium started with its own user data folder (a test profile) reads that folder's
// NativeMessagingHosts instead.
QString userHostManifestFolder(HostBrowser browser);

// Writes the manifest into `folder` (made, the user's alone, where it is missing), whole or not
// at all and the user's alone; gives the file's path, or "" with `why` (an English sentence
// naming the file) when it cannot be written.
QString writeHostManifest(HostBrowser browser, const QString& folder, const QString& hostPath, QString* why);

} // namespace browser
