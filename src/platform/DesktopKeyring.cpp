#include "platform/DesktopKeyring.h"

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sodium.h>
#include <thread>

// GLib's headers use "signals" as a name, which Qt may have made a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace platform {
namespace {

// Long enough for the desktop to start its keyring on the first call, short enough that a
// service that never answers costs the login window only a moment.
constexpr int kAnswerTimeoutMs = 1500;

// The program's own schema: the user name is the one attribute, the rest of the table is empty.
SecretSchema makeSchema()
{
    SecretSchema schema{};
    schema.name = "id.kestrana.ktn.RememberedLogin";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}
const SecretSchema kSchema = makeSchema();

// Whether the service answers a ping on the session bus; may take as long as the bus makes it.
bool pingService()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The shared connection libsecret uses too: a bus that goes away must not end the program.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // A call to the service's name starts it when the bus knows how to.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// The ping runs on a thread of its own, waited for only so long: connecting to a bus that
// accepts and then never speaks has no timeout of its own. A ping given up on ends by itself.
bool realAnswers()
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> value;
    };
    auto answer = std::make_shared<Answer>();
    std::thread([answer] {
        const bool found = pingService();
        {
            const std::lock_guard lock(answer->mutex);
            answer->value = found;
        }
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    return answer->done.wait_for(lock, std::chrono::milliseconds(kAnswerTimeoutMs), [&answer] {
        return answer->value.has_value();
    }) && *answer->value;
}

// The attributes that find the program's passwords: all of them, or one user name's.
GHashTable* attributesFor(const QString& userName)
{
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    if (!userName.isEmpty())
        g_hash_table_insert(attributes, g_strdup("user"), g_strdup(userName.toUtf8().constData()));
    return attributes;
}

bool realClear()
{
    GHashTable* all = attributesFor({});
    GError* error = nullptr;
    secret_password_clearv_sync(&kSchema, all, nullptr, &error); // false also when none was kept
    g_hash_table_unref(all);
    const bool cleared = !error;
    g_clear_error(&error);
    return cleared;
}

bool realStore(const QString& userName, const QString& password)
{
    if (!realClear())
        return false;
    GHashTable* attributes = attributesFor(userName);
    QByteArray secret = password.toUtf8();
    const QByteArray label = QStringLiteral("ktn \u2014 %1").arg(userName).toUtf8();
    GError* error = nullptr;
    const bool stored = secret_password_storev_sync(&kSchema, attributes, SECRET_COLLECTION_DEFAULT, label.constData(),
                                                    secret.constData(), nullptr, &error);
    sodium_memzero(secret.data(), size_t(secret.size()));
    g_hash_table_unref(attributes);
    g_clear_error(&error);
    return stored;
}

std::optional<QString> realLookUp(const QString& userName)
{
    GHashTable* attributes = attributesFor(userName);
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(&kSchema, attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    g_clear_error(&error);
    if (!secret)
        return std::nullopt;
    QString password = QString::fromUtf8(secret);
    secret_password_free(secret); // wipes it
    return password;
}

} // namespace

void DesktopKeyring::setHooks(Hooks hooks)
{
    installedHooks() = std::move(hooks);
}

bool DesktopKeyring::answers()
{
    const Hooks& hooks = installedHooks();
    return hooks.answers ? hooks.answers() : realAnswers();
}

bool DesktopKeyring::store(const QString& userName, const QString& password)
{
    const Hooks& hooks = installedHooks();
    if (hooks.answers)
        return hooks.answers() && hooks.store(userName, password);
    return realAnswers() && realStore(userName, password);
}

std::optional<QString> DesktopKeyring::lookUp(const QString& userName)
{
    const Hooks& hooks = installedHooks();
    if (hooks.answers)
        return hooks.answers() ? hooks.lookUp(userName) : std::nullopt;
    return realAnswers() ? realLookUp(userName) : std::nullopt;
}

bool DesktopKeyring::clear()
{
    const Hooks& hooks = installedHooks();
    if (hooks.answers)
        return hooks.answers() && hooks.clear();
    return realAnswers() && realClear();
}

} // namespace platform
