#pragma once
// Typing on GNOME under Wayland, through the desktop portal's remote desktop
// (org.freedesktop.portal.RemoteDesktop on the session bus), keyboard only.
//
// The road: CreateSession, SelectDevices (the keyboard, persist_mode 2 "until revoked", the
// restore token kept from the last time), Start (the desktop asks the person once; with a restore
// token it does not ask again), then NotifyKeyboardKeysym press and release for each key. Each of
// the first three is a portal request: ktn names it with a handle_token of its own, listens on the
// request's path (/org/freedesktop/portal/desktop/request/<sender>/<token>) before it calls, follows
// the handle the portal returns if that differs, and waits for the Request's Response (0 granted,
// 1 the person refused, 2 failed) at most a portal's wait (the person's wait for Start). The
// session is kept while the typist lives and closed with it: keep one typist for the program's
// run, or the desktop asks again wherever the portal gives no restore token (version 1, as
// Debian 12's). A session the person stopped fails the next key, and the next typing asks anew.
//
// The restore token Start returns (portal version 2 and later; a new one each time: a token is
// good for one restore) is kept in clear in the settings file, section "keamanan", key
// "tokenPortalKetik" (core::SecuritySettings::keepPortalToken): it is no secret of the records
// (it holds none of them), but it lets an unsandboxed program that shows it take ktn's remote
// keyboard without being asked, so it is as safe as the settings file.
//
// A Shift press and release goes first: the desktop drops the first keys of a new virtual
// keyboard otherwise. The portal sends key symbols and the desktop looks each one up in the
// current layout, pressing Shift or AltGr by itself; a symbol that layout lacks is dropped without
// a word, and a key at a higher level (Shift+AltGr) is pressed without its modifiers. So a
// character is untypable when no key symbol stands for it or, where the compositor's keymap can be
// read (WAYLAND_DISPLAY), when the keymap's first layout has it on no key at levels 1 to 3. With
// several layouts the first is checked; the desktop types with the one in use.

#include "autotype/Typist.h"

#include <QDBusConnection>
#include <QVariantMap>

namespace autotype {

// How long the typist waits for the portal's answers.
struct PortalWaits {
    int portalMs = 10000;  // a request the portal answers by itself
    int personMs = 120000; // Start, which may wait for the person's answer
};

class PortalTypist : public Typist {
public:
    explicit PortalTypist(const QDBusConnection& bus = QDBusConnection::sessionBus(), PortalWaits waits = {});
    ~PortalTypist() override;

    QString name() const override;
    std::optional<QString> untypable(const QString& text) override;
    Typed type(const QList<Step>& steps, const std::function<bool()>& stop, QString* error) override;

    // Whether the portal on `bus` offers a remote keyboard; the reason in `why` when not.
    static bool offered(const QDBusConnection& bus, QString* why);

private:
    bool startSession(QString* error);
    std::optional<QVariantMap> ask(const QString& method, QVariantList arguments, int waitMs, QString* error);
    bool sendKeysym(quint32 keysym, QString* error);
    void closeSession();

    QDBusConnection bus_;
    PortalWaits waits_;
    QString session_;
    std::optional<QByteArray> keymap_;
};

} // namespace autotype
