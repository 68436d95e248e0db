/*
 * Looks up the maker's addresses in the settings section "Website", with a built-in placeholder as
 * the fallback for each, and opens them through the platform launcher.
 */
#include "core/MakerWebsite.h"

#include "core/SharedState.h"
#include "platform/Launcher.h"
#include "platform/SettingsStore.h"

#include <QUrl>

namespace core {
namespace {

struct EndpointRow {
    const char* key;
    const char* placeholder;
};

// In MakerEndpoint order.
constexpr EndpointRow kEndpoints[] = {
    {"Alamat", "https://www.example.org/"},
    {"Software", "https://www.example.org/software/"},
    {"Profil", "https://social.example.org/author"},
    {"EMail", "developer@example.org"},
};

} // namespace

QString MakerEndpointAddress(MakerEndpoint endpoint)
{
    const EndpointRow& row = kEndpoints[std::size_t(endpoint)];
    return platform::SettingsStore::read(QStringLiteral("Website"), QLatin1String(row.key),
                                         QLatin1String(row.placeholder));
}

void OpenMakerEndpoint(MakerEndpoint endpoint)
{
    // The address is left in the shared LaunchPath, and the launch below reads it from there, so
    // it must be set first.
    LaunchPath = MakerEndpointAddress(endpoint);
    // The mail address goes to openMail as plain text; the others are parsed strictly, so a
    // malformed one gives an invalid QUrl instead of a corrected one.
    if (endpoint == MakerEndpoint::MailAddress)
        platform::Launcher::openMail(LaunchPath);
    else
        platform::Launcher::openUrl(QUrl(LaunchPath, QUrl::StrictMode));
}

QString MakerWebsiteAddress()
{
    return MakerEndpointAddress(MakerEndpoint::HomePage);
}

} // namespace core
