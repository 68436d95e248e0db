/*
 * Puts texts on the system clipboard and later takes secrets off it again. A secret copy leaves a
 * digest and, if seconds are given, a running timer; timer, log-out and exit all end in the same
 * forget step, which clears the clipboard only if its text still has that digest. A non-empty
 * digest is the sole sign that a secret is pending, so each copy must replace or empty it. The
 * state sits in one shared object behind static functions.
 */
#include "core/SecretClipboard.h"

#include "core/SecuritySettings.h"
#include "crypto/Wipe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <sodium.h>
#include <utility>

namespace core {
namespace {

// The UTF-8 bytes are a second copy of the secret, so they are overwritten before the buffer is
// freed. An empty text gives a full-length digest too, which keeps "nothing pending" distinct from
// it.
QByteArray digestOf(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    QByteArray digest(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(utf8.constData()), std::size_t(utf8.size()), nullptr, 0);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    return digest;
}

} // namespace

SecretClipboard::SecretClipboard()
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SecretClipboard::expire);
}

QString SecretClipboard::hintFormat()
{
    return QStringLiteral("x-kde-passwordManagerHint");
}

SecretClipboard& SecretClipboard::instance()
{
    static SecretClipboard clipboard;
    return clipboard;
}

void SecretClipboard::copySecret(const QString& text)
{
    copySecret(text, securityValue(Security::spinDetikClipboard));
}

void SecretClipboard::copySecret(const QString& text, int seconds)
{
    SecretClipboard& self = instance();
    // Hooked at the first secret copy and only once, since a further connection would run forget()
    // again at exit. It needs the application object to exist by then.
    if (!self.exitHooked_) {
        // The program's every way out passes here; a secret is not left behind for the next one.
        connect(qApp, &QCoreApplication::aboutToQuit, &self, &SecretClipboard::forget);
        self.exitHooked_ = true;
    }
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(hintFormat(), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of `data`, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    self.digest_ = digestOf(text);
    // An earlier copy's timer must not run on and clear this one too soon. With 0 seconds it stays
    // stopped; with 10 it fires after 10000 ms.
    self.timer_.stop();
    if (seconds > 0)
        self.timer_.start(seconds * 1000);
}

void SecretClipboard::copyPlain(const QString& text)
{
    SecretClipboard& self = instance();
    // Timer and digest go together: the earlier secret is no longer on the clipboard, and a later
    // forget() must find nothing to do.
    self.timer_.stop();
    self.digest_.clear();
    QGuiApplication::clipboard()->setText(text);
}

bool SecretClipboard::forget()
{
    SecretClipboard& self = instance();
    self.timer_.stop();
    if (self.digest_.isEmpty())
        return false;
    // Taking the digest out first means the secret counts as forgotten whichever way the check
    // below goes.
    const QByteArray digest = std::exchange(self.digest_, {});
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* held = clipboard->mimeData();
    // Compares digests, so a text copied since, here or in another program, is left alone unless
    // it is the same text.
    if (held && held->hasText() && digestOf(held->text()) == digest) {
        // The clipboard's own copy is overwritten once Qt has let go of it.
        QString text = held->text();
        clipboard->clear();
        crypto::wipeIfLast(text);
        return true;
    }
    return false;
}

} // namespace core
